// The pictures of the town's games and counters, members of DATA\GRP.PAK: the
// panel board's background with its digit strip and the five level pictures,
// the training hall's picture and the training battle's background; and the
// ambush map's tileset "SAK_003g/o.CGR" in DATA\FIELD\MapData.PAK.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

// An 8-bit picture being drawn with a palette of its own.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  uint8_t rgbx[256][4] = {};
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  SampleInkTarget Ink() { return {px.data(), w, h}; }
  void Colour(int i, int r, int g, int b) {
    rgbx[i][0] = static_cast<uint8_t>(r);
    rgbx[i][1] = static_cast<uint8_t>(g);
    rgbx[i][2] = static_cast<uint8_t>(b);
  }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Fill(int x, int y, int fw, int fh, uint8_t c) {
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) Set(i, j, c);
  }
  void Disc(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
  }
  std::vector<uint8_t> Bytes() const {
    GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
    if (!image) return {};
    std::memcpy(image->Palette, rgbx, sizeof rgbx);
    std::memcpy(image->Pixels, px.data(), px.size());
    std::vector<uint8_t> bytes = ToolCgrBytes(image);
    GfxFreeImage(image);
    return bytes;
  }
};

bool Stage(const std::string& out, const char* archive, const char* name, const Picture& p) {
  const std::vector<uint8_t> bytes = p.Bytes();
  const bool ok = !bytes.empty() && SampleAddToArchive(out, archive, name, bytes);
  if (!ok) ToolFail(std::string("cannot stage ") + name + " for " + archive);
  return ok;
}

// Seven-segment digit d in a 48 x 80 cell at (x, y).
void Digit(Picture& p, int x, int y, int d, uint8_t c) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const uint8_t s = kSegments[d];
  if (s & 0x01) p.Fill(x + 10, y + 6, 28, 7, c);
  if (s & 0x02) p.Fill(x + 35, y + 10, 7, 28, c);
  if (s & 0x04) p.Fill(x + 35, y + 42, 7, 28, c);
  if (s & 0x08) p.Fill(x + 10, y + 67, 28, 7, c);
  if (s & 0x10) p.Fill(x + 6, y + 42, 7, 28, c);
  if (s & 0x20) p.Fill(x + 6, y + 10, 7, 28, c);
  if (s & 0x40) p.Fill(x + 10, y + 37, 28, 7, c);
}

// The board's background (576 x 336) over the strip of ten digits below it;
// the time's box is named above it.
Picture PanelBack() {
  Picture p(576, 416);
  p.Colour(1, 40, 32, 64);
  p.Colour(2, 72, 56, 104);
  p.Colour(3, 16, 12, 24);
  p.Colour(4, 248, 208, 72);
  p.Colour(5, 24, 20, 36);
  for (int y = 0; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, ((x / 24 + y / 24) % 2) ? 1 : 2);
  p.Fill(128, 8, 320, 320, 3);  // the board's well (the board is at 138, 18 here)
  p.Fill(16, 216, 112, 96, 5);  // the time's box, named above it
  SampleDrawTextCentred(p.Ink(), 16, 184, 112, 28, SampleBig5("剩餘時間"), 22, 4, 3, 700);
  p.Fill(0, 336, 576, 80, 3);
  for (int d = 0; d < 10; ++d) Digit(p, 48 * d, 336, d, 4);
  return p;
}

// A roof: a band widening from halfTop to halfBottom over h rows, its top at
// y, centred on cx.
void Roof(Picture& p, int cx, int y, int halfTop, int halfBottom, int h, uint8_t c) {
  for (int j = 0; j < h; ++j) {
    const int half = halfTop + (halfBottom - halfTop) * j / std::max(1, h - 1);
    p.Fill(cx - half, y + j, 2 * half + 1, 1, c);
  }
}

// Level picture n (300 x 300): a sky, a sun or moon and hills, each level its
// own colours, and on the hill the level's own landmark (a farmhouse, a
// shrine gate, a pine, a pagoda, a castle), so that every panel shows a part
// that belongs somewhere.
Picture LevelPicture(int n) {
  static const int kSky[5][3] = {{120, 176, 240}, {248, 168, 96}, {40, 48, 112}, {168, 216, 160}, {96, 32, 72}};
  enum : uint8_t { SUN = 30, HILL, HILL_DARK, WHITE, RED, ROOF, WALL, WOOD, PINE, STONE };
  Picture p(300, 300);
  for (int i = 0; i < 20; ++i)
    p.Colour(1 + i, kSky[n][0] * (20 + i) / 40, kSky[n][1] * (20 + i) / 40, kSky[n][2] * (20 + i) / 40);
  p.Colour(SUN, 248, 232, 120);
  p.Colour(HILL, 56 + 20 * n, 136 - 10 * n, 64);
  p.Colour(HILL_DARK, 32 + 10 * n, 88, 48);
  p.Colour(WHITE, 248, 248, 240);
  p.Colour(RED, 208, 48, 40);
  p.Colour(ROOF, 48, 52, 72);
  p.Colour(WALL, 236, 224, 196);
  p.Colour(WOOD, 112, 72, 40);
  p.Colour(PINE, 24, 72, 40);
  p.Colour(STONE, 136, 132, 124);
  for (int y = 0; y < 300; ++y) p.Fill(0, y, 300, 1, static_cast<uint8_t>(1 + y * 20 / 300));
  p.Disc(70 + 40 * n, 80, 34, SUN);
  auto ground = [n](int x) { return 190 + static_cast<int>(30 * std::sin((x + 60 * n) / 40.0)); };
  for (int x = 0; x < 300; ++x)
    for (int y = ground(x); y < 300; ++y) p.Set(x, y, y > ground(x) + 50 ? HILL_DARK : HILL);
  const int cx = n < 3 ? 210 : 90, base = ground(cx) + 16;  // clear of the sun
  switch (n) {
    case 0:  // a farmhouse under a deep roof
      p.Fill(cx - 30, base - 34, 60, 34, WALL);
      p.Fill(cx - 6, base - 22, 12, 22, WOOD);
      Roof(p, cx, base - 66, 4, 42, 34, ROOF);
      break;
    case 1:  // a shrine gate
      p.Fill(cx - 30, base - 80, 8, 80, RED);
      p.Fill(cx + 22, base - 80, 8, 80, RED);
      p.Fill(cx - 36, base - 64, 72, 7, RED);
      Roof(p, cx, base - 90, 38, 46, 10, ROOF);
      break;
    case 2:  // a pine
      p.Fill(cx - 5, base - 40, 10, 40, WOOD);
      for (int k = 0; k < 3; ++k) Roof(p, cx, base - 110 + 26 * k, 4, 26 + 8 * k, 36, PINE);
      break;
    case 3:  // a pagoda of three storeys
      for (int k = 0; k < 3; ++k) {
        const int w = 40 - 8 * k, y = base - 34 * (k + 1);
        p.Fill(cx - w / 2, y + 10, w, 24, WALL);
        Roof(p, cx, y, w / 2 - 4, w / 2 + 12, 10, ROOF);
      }
      p.Fill(cx - 1, base - 126, 3, 24, ROOF);  // the spire
      break;
    default:  // a castle keep on its stone base
      Roof(p, cx, base - 24, 30, 40, 24, STONE);
      p.Fill(cx - 26, base - 58, 52, 34, WALL);
      Roof(p, cx, base - 70, 12, 34, 12, ROOF);
      p.Fill(cx - 16, base - 90, 32, 20, WALL);
      Roof(p, cx, base - 102, 4, 24, 12, ROOF);
      for (int k = 0; k < 3; ++k) p.Fill(cx - 18 + 16 * k, base - 48, 6, 10, ROOF);  // windows
      break;
  }
  return p;
}

// The hall (576 x 336): a wooden floor, a wall with a narrow hanging scroll
// whose brushed words, read top down, name the hall's teaching. The hall's
// windows cover the wall left of x 248 (the prompt and the members) and from
// x 288 on (the spell's description and the list, whose pointer reaches 6
// pixels further left), so the scroll hangs in the band between them, seen
// in both views.
Picture Hall() {
  constexpr int kBandLeft = 248, kBandRight = 282;  // the wall no window covers
  constexpr int kScrollW = 24, kScrollX = (kBandLeft + kBandRight - kScrollW) / 2;
  Picture p(576, 336);
  p.Colour(1, 136, 96, 56);
  p.Colour(2, 112, 76, 44);
  p.Colour(3, 216, 200, 160);
  p.Colour(4, 240, 232, 208);
  p.Colour(5, 24, 20, 16);
  for (int y = 0; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, y < 200 ? 3 : ((x / 48 + y / 12) % 2 ? 1 : 2));
  p.Fill(kScrollX, 24, kScrollW, 132, 4);
  p.Fill(kScrollX - 3, 18, kScrollW + 6, 6, 5);  // the rods
  p.Fill(kScrollX - 3, 156, kScrollW + 6, 6, 5);
  const std::string words = SampleBig5("術法修行");
  for (int k = 0; k < 4; ++k)
    SampleDrawTextCentred(p.Ink(), kScrollX, 30 + 30 * k, kScrollW, 28, words.substr(2 * k, 2), 22, 5, 0, 700);
  return p;
}

// The training battle's ground (576 x 336): the hall's floor under a dark
// wall.
Picture TrainingGround() {
  Picture p(576, 336);
  p.Colour(1, 64, 48, 40);
  p.Colour(2, 136, 96, 56);
  p.Colour(3, 112, 76, 44);
  for (int y = 0; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, y < 140 ? 1 : ((x / 64 + (y - 140) / 16) % 2 ? 2 : 3));
  return p;
}

// The ambush map's tiles (256 x 16): 0 grass, 1 a path, 2 a hedge (a wall).
Picture AmbushTiles(bool upper) {
  Picture p(256, 16);
  p.Colour(1, 72, 144, 64);
  p.Colour(2, 56, 120, 48);
  p.Colour(3, 200, 176, 120);
  p.Colour(4, 32, 88, 40);
  p.Colour(5, 16, 56, 24);
  if (upper) return p;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      p.Set(x, y, (x * 7 + y * 3) % 11 ? 1 : 2);
      p.Set(16 + x, y, 3);
      p.Set(32 + x, y, (x + y) % 5 ? 4 : 5);
    }
  return p;
}

bool BuildTownGamePictures(const std::string&, const std::string& out) {
  if (!Stage(out, "DATA/GRP.PAK", "MG03Back.CGR", PanelBack())) return false;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "MG03Pic" + std::to_string(n) + ".CGR";
    if (!Stage(out, "DATA/GRP.PAK", name.c_str(), LevelPicture(n))) return false;
  }
  return Stage(out, "DATA/GRP.PAK", "M000I.CGR", Hall()) &&
         Stage(out, "DATA/GRP.PAK", "BAK_35.CGR", TrainingGround()) &&
         Stage(out, "DATA/FIELD/MapData.PAK", "SAK_003g.CGR", AmbushTiles(false)) &&
         Stage(out, "DATA/FIELD/MapData.PAK", "SAK_003o.CGR", AmbushTiles(true));
}

const SampleStep kTownGamePictures(33, "town game pictures", BuildTownGamePictures);

}  // namespace
