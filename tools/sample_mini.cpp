// The minigames' pictures of the sample tree, drawn here as members of
// DATA\GRP.PAK: the lottery's backdrop, the quiz's category board (its words
// drawn by the game's text renderer) and question board, and the shooting
// gallery's scene, scenery, interface pieces, cross-hair and closing doors
// with their caption; and the frames of its target figure.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/acf.h"
#include "tools/image.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

// Palette indices of the minigame pictures.
enum : uint8_t {
  CLEAR = 0,
  INK,
  WHITE,
  GREY,
  DARK,
  RED,
  DARK_RED,
  GOLD,
  BROWN,
  DARK_BROWN,
  SKY,
  DEEP_SKY,
  GREEN,
  DARK_GREEN,
  BLUE,
  YELLOW,
  SAND,
  SKIN,
  PURPLE,
  ORANGE,
  PAPER,
  COLOURS,
  CAPTION = 255,  // the gallery's caption, recoloured as it is drawn
};

constexpr uint8_t kRgb[COLOURS][3] = {
    {0, 0, 0},      {16, 12, 24},   {248, 248, 240}, {150, 150, 160}, {60, 60, 72},   {216, 40, 48},  {120, 16, 24},
    {232, 184, 48}, {152, 96, 48},  {88, 52, 24},    {128, 184, 240}, {56, 96, 184},  {72, 176, 72},  {32, 96, 40},
    {40, 64, 200},  {248, 224, 64}, {216, 192, 136}, {240, 200, 160}, {136, 72, 184}, {240, 136, 40}, {240, 232, 208},
};

// An 8-bit picture being drawn; pixels outside are ignored.
struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  SampleInkTarget Ink() { return {px.data(), w, h}; }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Fill(int x, int y, int fw, int fh, uint8_t c) {
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) Set(i, j, c);
  }
  void Box(int x, int y, int fw, int fh, uint8_t c, int t = 1) {
    Fill(x, y, fw, t, c);
    Fill(x, y + fh - t, fw, t, c);
    Fill(x, y, t, fh, c);
    Fill(x + fw - t, y, t, fh, c);
  }
  void Disc(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
  }
  void Ring(int cx, int cy, int r, int t, uint8_t c) {
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r && i * i + j * j > (r - t) * (r - t)) Set(cx + i, cy + j, c);
  }
};

bool Member(const std::string& out, const char* name, const Canvas& c) {
  uint8_t rgbx[256][4] = {};
  for (int i = 0; i < COLOURS; ++i) std::memcpy(rgbx[i], kRgb[i], 3);
  rgbx[CAPTION][0] = rgbx[CAPTION][1] = rgbx[CAPTION][2] = 255;
  GfxImage* image = GfxCreateImage(c.w, c.h, &rgbx[0][0]);
  if (!image) return false;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  std::memcpy(image->Pixels, c.px.data(), c.px.size());
  const std::vector<uint8_t> bytes = ToolCgrBytes(image);
  GfxFreeImage(image);
  const bool ok = !bytes.empty() && SampleAddToArchive(out, "DATA/GRP.PAK", name, bytes);
  if (!ok) ToolFail(std::string("cannot stage ") + name + " for DATA/GRP.PAK");
  return ok;
}

// A face 88 x 88 at (x, y): mood 0 calm ... 4 alarmed, 5 glad, 6 sorry.
void Face(Canvas& c, int x, int y, int mood) {
  c.Fill(x, y, 88, 88, mood == 5 ? GREEN : mood == 6 ? DARK : DEEP_SKY);
  c.Disc(x + 44, y + 46, 34, SKIN);
  c.Fill(x + 10, y + 8, 68, 20, INK);  // hair
  const int eye = mood >= 3 && mood < 5 ? 5 : 3;
  c.Disc(x + 30, y + 44, eye, INK);
  c.Disc(x + 58, y + 44, eye, INK);
  if (mood == 5) {
    c.Fill(x + 30, y + 62, 28, 4, RED);
    c.Fill(x + 28, y + 58, 4, 6, RED);
    c.Fill(x + 56, y + 58, 4, 6, RED);
  } else if (mood == 6) {
    c.Fill(x + 30, y + 64, 28, 4, INK);
    c.Fill(x + 28, y + 66, 4, 6, INK);
    c.Fill(x + 56, y + 66, 4, 6, INK);
  } else {
    c.Fill(x + 44 - 4 - 2 * mood, y + 62, 8 + 4 * mood, 2 + mood, INK);
  }
  for (int i = 0; i < mood && mood < 5; ++i) c.Disc(x + 76, y + 24 + 8 * i, 2, BLUE);  // sweat
}

Canvas LotteryBack() {
  Canvas c(576, 336, SKY);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 576; ++x) c.Set(x, y, (x / 48) % 2 ? RED : WHITE);  // the curtain
  for (int x = 0; x < 576; x += 24) c.Disc(x + 12, 200, 12, (x / 24) % 2 ? RED : WHITE);
  for (int y = 212; y < 336; ++y)
    for (int x = 0; x < 576; ++x) c.Set(x, y, (y - 212) % 24 == 0 ? DARK_BROWN : BROWN);  // the floor
  for (int x = 40; x < 576; x += 96) c.Disc(x, 40, 14, ORANGE);                           // lanterns
  return c;
}

// The quiz's nine categories, in the order of the question table's.
constexpr const char* kCategories[9] = {"季節曆法", "動物",     "植物大地", "食物", "忍者知識",
                                        "數字",     "工藝器具", "天空氣象", "諺語"};

// A category tile: a plate with the category's name, greyed when solved.
void Tile(Canvas& p, int x, int y, int c, bool solved) {
  p.Fill(x, y, 96, 48, solved ? GREY : PAPER);
  p.Box(x, y, 96, 48, solved ? DARK : GOLD, 3);
  SampleDrawTextCentred(p.Ink(), x + 3, y + 3, 90, 42, SampleBig5(kCategories[c]), 20, solved ? DARK : INK, 0, 700);
}

Canvas QuizSelect() {
  Canvas c(576, 504, DEEP_SKY);
  SampleDrawTextCentred(c.Ink(), 0, 20, 576, 40, SampleBig5("請選擇題目的種類"), 28, WHITE, INK, 700);
  c.Fill(96, 72, 384, 240, BLUE);
  for (int k = 0; k < 9; ++k) {
    Tile(c, 128 + 112 * (k % 3), 96 + 64 * (k / 3), k, false);
    Tile(c, 96 * (k % 3), 336 + 48 * (k / 3), k, true);
  }
  c.Fill(288, 336, 96, 48, CLEAR);  // the cursor, clear inside
  c.Box(288, 336, 96, 48, YELLOW, 4);
  c.Fill(288, 384, 96, 64, CLEAR);  // the stamp: a red seal that says the category is passed
  c.Ring(336, 416, 28, 4, RED);
  SampleDrawTextCentred(c.Ink(), 312, 404, 48, 24, SampleBig5("過關"), 20, RED, 0, 800);
  // The ticker, wrapping at 512: the board's rules on a dark band.
  c.Fill(0, 482, 512, 22, INK);
  const std::string rules = SampleBig5("◆請選擇題目的種類　◆十題全部答對就過關　◆每題限時七秒　");
  SampleDrawTextCentred(c.Ink(), 0, 482, 512, 22, rules, 16, YELLOW, 0);
  return c;
}

Canvas QuizBack() {
  Canvas c(576, 544, DEEP_SKY);
  c.Fill(88, 30, 448, 176, INK);
  c.Box(88, 30, 448, 176, GOLD, 3);
  c.Fill(140, 224, 396, 104, DARK);
  c.Box(140, 224, 396, 104, GOLD, 2);
  c.Fill(24, 24, 48, 192, DARK);
  for (int s = 0; s < 5; ++s) Face(c, 88 * s, 336, s == 0 ? 0 : s);
  Face(c, 440, 336, 4);
  Face(c, 392, 424, 5);
  Face(c, 480, 424, 6);
  c.Fill(0, 424, 392, 88, DEEP_SKY);
  for (int f = 0; f < 4; ++f) {  // the time icon: a full disc emptying in quarters
    c.Fill(32 * f, 512, 32, 32, CLEAR);
    c.Disc(32 * f + 16, 528, 13, GREY);
    for (int j = -13; j <= 13; ++j)
      for (int i = -13; i <= 13; ++i) {
        const double a = std::atan2(i, -j);
        if (i * i + j * j <= 169 && (a < 0 ? a + 2 * M_PI : a) < 2 * M_PI * (4 - f) / 4)
          c.Set(32 * f + 16 + i, 528 + j, YELLOW);
      }
  }
  return c;
}

// The gallery's scenery: a fence high up and bushes low down, which targets
// walk behind.
void Scenery(Canvas& c) {
  for (int x = 0; x < 640; ++x) {
    for (int y = 100; y < 156; ++y) c.Set(x, y, x % 40 < 8 ? DARK_BROWN : (y % 20 < 4 ? DARK_BROWN : BROWN));
    const int top = 356 + static_cast<int>(10 * std::sin(x * 0.08));
    for (int y = top; y < 440; ++y) c.Set(x, y, (x + y) % 11 ? DARK_GREEN : GREEN);
  }
}

Canvas GunBack() {
  Canvas c(640, 480, SKY);
  c.Fill(0, 0, 640, 60, DEEP_SKY);
  c.Fill(0, 156, 640, 200, SAND);
  c.Fill(0, 440, 640, 40, BROWN);
  for (int x = 60; x < 640; x += 140) c.Disc(x, 280, 24, GREEN);  // shrubs on the sand
  Scenery(c);
  return c;
}

Canvas GunFront() {
  Canvas c(640, 480, CLEAR);
  Scenery(c);
  return c;
}

Canvas GunOther() {
  Canvas c(72, 400, CLEAR);
  c.Box(0, 0, 24, 400, GOLD, 4);  // the time gauge around the 8-wide bar
  c.Box(4, 4, 16, 392, INK, 4);
  for (int k = 0; k < 12; ++k) {  // the hit mark: a burst
    const double a = k * M_PI / 6;
    for (int r = 0; r < 15; ++r)
      c.Set(48 + static_cast<int>(r * std::cos(a)), 16 + static_cast<int>(r * std::sin(a)), k % 2 ? YELLOW : ORANGE);
  }
  c.Disc(48, 16, 5, WHITE);
  c.Disc(38, 66, 10, RED);  // the life: a heart
  c.Disc(58, 66, 10, RED);
  for (int j = 0; j < 20; ++j) c.Fill(48 - 19 + j, 70 + j, 2 * (19 - j) + 1, 1, RED);
  return c;
}

Canvas CrossHair() {
  Canvas c(32, 32, CLEAR);
  c.Ring(16, 16, 12, 2, RED);
  c.Fill(15, 0, 2, 12, RED);
  c.Fill(15, 20, 2, 12, RED);
  c.Fill(0, 15, 12, 2, RED);
  c.Fill(20, 15, 12, 2, RED);
  return c;
}

// Door halves of planks with a ring each, and the caption strip below: the
// words that close the game, won or lost, in the colour that is recoloured as
// it is drawn.
Canvas Doors() {
  Canvas c(640, 544, CLEAR);
  for (int x = 0; x < 640; ++x)
    for (int y = 0; y < 480; ++y) c.Set(x, y, x % 32 < 2 || y % 120 < 3 ? DARK_BROWN : BROWN);
  c.Fill(318, 0, 4, 480, INK);
  c.Ring(290, 240, 14, 3, GOLD);
  c.Ring(350, 240, 14, 3, GOLD);
  SampleDrawTextCentred(c.Ink(), 0, 480, 640, 64, SampleBig5("射擊結束"), 48, CAPTION, 0, 800);
  return c;
}

bool BuildMinigamePictures(const std::string&, const std::string& out) {
  return Member(out, "GARABACK.CGR", LotteryBack()) && Member(out, "QSELECT.CGR", QuizSelect()) &&
         Member(out, "QBACK.CGR", QuizBack()) && Member(out, "GunBack.CGR", GunBack()) &&
         Member(out, "GunFront.CGR", GunFront()) && Member(out, "GunOther.CGR", GunOther()) &&
         Member(out, "GTarget.CGR", CrossHair()) && Member(out, "tobira.CGR", Doors());
}

const SampleStep kMinigamePictures(32, "minigame pictures", BuildMinigamePictures);

// A straw target figure 48 x 64 (hot spot at the feet): pose 0-1 walking
// towards the player, 2-3 to the right, 4-5 to the left, 6 struck, 7-8 taunting.
ToolAcfFrame Figure(int pose) {
  ToolAcfFrame f{48, 64, 24, 64, std::vector<uint8_t>(48 * 64, 0)};
  auto set = [&](int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < 48 && y < 64) f.pixels[static_cast<size_t>(y) * 48 + x] = c;
  };
  auto fill = [&](int x, int y, int w, int h, uint8_t c) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) set(i, j, c);
  };
  const int lean = pose == 2 || pose == 3 ? 3 : pose == 4 || pose == 5 ? -3 : 0;
  const int step = pose % 2 ? 4 : 0;
  if (pose == 6) {  // struck: tilted back with a cross on the face
    for (int j = 0; j < 40; ++j) fill(14 + j / 4, 20 + j, 20, 1, j < 16 ? 1 : 2);
    for (int i = 0; i < 10; ++i) {
      set(20 + i, 24 + i, 3);
      set(29 - i, 24 + i, 3);
    }
    return f;
  }
  fill(14 + lean, 4, 20, 18, 4);  // the head, a round target face
  fill(18 + lean, 8, 12, 10, 3);
  fill(22 + lean, 11, 4, 4, 5);
  fill(12, 22, 24, 24, 1);                                    // the body
  fill(6, 24 + (pose >= 7 ? -8 * (pose - 6) : 0), 6, 16, 1);  // arms, raised when taunting
  fill(36, 24 + (pose >= 7 ? -8 * (pose - 6) : 0), 6, 16, 1);
  fill(14 + step, 46, 6, 18, 2);  // legs
  fill(28 - step, 46, 6, 18, 2);
  return f;
}

}  // namespace

void ToolDrawGalleryFrames(ToolDrawnFrames* out) {
  for (int pose = 0; pose < 9; ++pose) (*out)["gmato" + std::to_string(pose)] = Figure(pose);
}
