// The pictures of the party screens in the sample tree: the label plates
// (status plates in rows 0-55, equipment labels from row 56), the name
// images, the element panel with its bar strips, the battle interface sheet
// (whose technique and magic icons are the page icons), the
// formation marker (members of DATA\GRP.PAK), the technique page's frame as a
// loose 8-bit BMP and the magic page's frame as a CGR member only.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

enum : uint8_t { CLEAR, INK, WHITE, GOLD, GOLD_DARK, NAVY, RED, BLUE, GREEN, BROWN, YELLOW, PURPLE, GREY, COLOURS };

constexpr uint8_t kRgb[COLOURS][3] = {
    {0, 0, 0},     {8, 8, 16},    {248, 248, 248}, {216, 176, 72}, {128, 88, 24},  {24, 32, 80},    {224, 48, 40},
    {56, 96, 216}, {64, 192, 72}, {152, 104, 48},  {248, 232, 64}, {160, 80, 200}, {128, 128, 140},
};
// The element strips: earth, water, fire, wind, thunder.
constexpr uint8_t kElementColours[5] = {BROWN, BLUE, RED, GREEN, YELLOW};

struct Canvas {
  GfxImage* image;
  Canvas(int w, int h) {
    uint8_t rgbx[256][4] = {};
    for (int i = 0; i < COLOURS; ++i) std::memcpy(rgbx[i], kRgb[i], 3);
    image = GfxCreateImage(w, h, &rgbx[0][0]);
    if (image) std::memcpy(image->Palette, rgbx, sizeof rgbx);
  }
  ~Canvas() { GfxFreeImage(image); }
  void Fill(int x, int y, int w, int h, uint8_t c) {
    if (!image) return;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        if (i >= 0 && j >= 0 && i < image->Width && j < image->Height) image->Pixels[j * image->Width + i] = c;
  }
  void Frame(int x, int y, int w, int h, uint8_t c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
  }
  // A plate: a ground with a gold border and n small marks that tell plates apart.
  void Plate(int x, int y, int w, int h, uint8_t ground, int n) {
    Fill(x + 1, y + 1, w - 2, h - 2, ground);
    Frame(x, y, w, h, GOLD);
    for (int k = 0; k < n; ++k) Fill(x + 5 + 5 * k, y + h / 2 - 1, 3, 3, WHITE);
  }
};

bool Stage(const std::string& out, const char* name, const Canvas& c) {
  const std::vector<uint8_t> bytes = c.image ? ToolCgrBytes(c.image) : std::vector<uint8_t>{};
  const bool ok = !bytes.empty() && SampleAddToArchive(out, "DATA/GRP.PAK", name, bytes);
  if (!ok) ToolFail(std::string("cannot stage ") + name + " for DATA/GRP.PAK");
  return ok;
}

// 528 x 102: twelve 88 x 28 status plates in rows 0-55; the attack and
// defence labels (32 x 28) at (0, 56) and (32, 56); the slot labels (80 x 18)
// at (80 i, 84) for weapon, armour, bracers, leggings, accessory, battle item.
Canvas MakePlates() {
  Canvas c(528, 102);
  for (int i = 0; i < 12; ++i) c.Plate(88 * (i % 6), 28 * (i / 6), 88, 28, i < 6 ? NAVY : PURPLE, i % 6 + 1);
  c.Plate(0, 56, 32, 28, RED, 1);
  c.Plate(32, 56, 32, 28, BLUE, 1);
  for (int i = 0; i < 6; ++i) c.Plate(80 * i, 84, 80, 18, GOLD_DARK, i + 1);
  return c;
}

// 168 x 192: the six main characters' name images, 168 x 32 each.
Canvas MakeNames() {
  Canvas c(168, 192);
  const uint8_t tints[6] = {RED, BLUE, GREEN, PURPLE, BROWN, YELLOW};
  for (int i = 0; i < 6; ++i) c.Plate(0, 32 * i, 168, 32, tints[i], i + 1);
  return c;
}

// 328 x 244: the element panel (328 x 184) with a groove per element, then
// five strips of 12 rows whose last four pixels (x 253) are the bar's cap.
Canvas MakeElements() {
  Canvas c(328, 244);
  c.Fill(0, 0, 328, 184, NAVY);
  c.Frame(0, 0, 328, 184, GOLD);
  for (int e = 0; e < 5; ++e) {
    c.Plate(8, 28 + 32 * e, 40, 20, kElementColours[e], 1);
    c.Fill(56, 32 + 32 * e, 261, 11, INK);
    c.Fill(0, 184 + 12 * e, 253, 11, kElementColours[e]);
    c.Fill(253, 184 + 12 * e, 4, 11, WHITE);
  }
  return c;
}

// 240 x 32: the battle interface sheet. The six command icons (attack,
// technique, magic, item, other action, flee) at x 32 k, each its own ground
// and k + 1 marks (the party screens' page icons are the technique's and the
// magic's); the target marker, a yellow wedge pointing down, at x 192; the
// list's scroll arrows up and down at (224, 0) and (224, 16).
Canvas MakeBattlePlate() {
  Canvas c(240, 32);
  const uint8_t grounds[6] = {GREY, BLUE, RED, GREEN, BROWN, PURPLE};
  for (int k = 0; k < 6; ++k) c.Plate(32 * k, 0, 32, 32, grounds[k], std::min(k + 1, 5));
  c.Fill(32 * 5 + 6, 24, 20, 3, WHITE);  // flee: a sixth mark, a bar under the five
  for (int j = 0; j < 14; ++j) {
    c.Fill(192 + 2 + j, 4 + j, 28 - 2 * j, 1, j == 0 ? GOLD_DARK : YELLOW);
    c.Fill(192 + 2 + j, 4 + j, 1, 1, GOLD_DARK);
    c.Fill(192 + 29 - j, 4 + j, 1, 1, GOLD_DARK);
  }
  for (int j = 0; j < 7; ++j) {
    c.Fill(224 + 7 - j, 4 + j, 2 + 2 * j, 1, WHITE);        // up: the point on top
    c.Fill(224 + 1 + j, 16 + 5 + j, 14 - 2 * j, 1, WHITE);  // down: the point below
  }
  return c;
}

// 32 x 50: a battle position's marker, a disc outline under the chip's feet.
Canvas MakeMark() {
  Canvas c(32, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - 16, dy = (y - 42) * 2;
      const int d = dx * dx + dy * dy;
      if (d < 15 * 15 && d >= 12 * 12) c.Fill(x, y, 1, 1, YELLOW);
    }
  return c;
}

// 640 x 400: a page frame, a gold border around the 576 x 336 page at (32, 32)
// and a line under the header; index 0 elsewhere (transparent).
Canvas MakePageFrame(uint8_t line) {
  Canvas c(640, 400);
  for (int k = 0; k < 3; ++k) c.Frame(36 + k, 36 + k, 568 - 2 * k, 328 - 2 * k, k == 1 ? GOLD : GOLD_DARK);
  c.Fill(48, 96, 544, 2, line);
  return c;
}

bool BuildPartyScreens(const std::string&, const std::string& out) {
  if (!Stage(out, "SPLATE.CGR", MakePlates()) || !Stage(out, "SNAME.CGR", MakeNames()) ||
      !Stage(out, "SZOKUSEI.CGR", MakeElements()) || !Stage(out, "BPLATE.CGR", MakeBattlePlate()) ||
      !Stage(out, "TMARK.CGR", MakeMark()) || !Stage(out, "JUTUWAKU.CGR", MakePageFrame(RED)))
    return false;
  const Canvas tech = MakePageFrame(BLUE);
  const std::string folder = SampleFolder(out, "DATA\\GRP");
  const std::vector<uint8_t> bmp =
      tech.image ? ToolBmp8Bytes(tech.image->Width, tech.image->Height, tech.image->Pixels, &tech.image->Palette[0][0])
                 : std::vector<uint8_t>{};
  if (folder.empty() || bmp.empty() || !ToolWriteBytes((folder + "/WAZAWAKU.BMP").c_str(), bmp)) {
    ToolFail("cannot write DATA/GRP/WAZAWAKU.BMP");
    return false;
  }
  return true;
}

const SampleStep kPartyScreens(32, "party screens", BuildPartyScreens);

}  // namespace
