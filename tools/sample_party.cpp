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

#include "game/gamestate.h"
#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

enum : uint8_t {
  CLEAR,
  INK,
  WHITE,
  GOLD,
  GOLD_DARK,
  NAVY,
  RED,
  BLUE,
  GREEN,
  BROWN,
  YELLOW,
  PURPLE,
  GREY,
  PALE,  // the labels' cream
  DEEP_RED,
  DEEP_GOLD,
  DEEP_BLUE,
  DEEP_PURPLE,
  DEEP_GREEN,
  LIGHT_GOLD,
  ORANGE,
  TEAL,
  DEEP_ORANGE,
  DEEP_TEAL,
  DEEP_OLIVE,
  COLOURS
};

constexpr uint8_t kRgb[COLOURS][3] = {
    {0, 0, 0},      {8, 8, 16},    {248, 248, 248}, {216, 176, 72}, {128, 88, 24},  {24, 32, 80},    {224, 48, 40},
    {56, 96, 216},  {64, 192, 72}, {152, 104, 48},  {248, 232, 64}, {160, 80, 200}, {128, 128, 140}, {248, 232, 184},
    {104, 24, 24},  {104, 76, 16}, {24, 44, 112},   {64, 28, 96},   {24, 80, 40},   {248, 216, 120}, {248, 136, 32},
    {40, 160, 160}, {120, 56, 16}, {16, 80, 88},    {88, 80, 16},
};
// The element strips: earth, water, fire, wind, thunder; their plates' grounds.
constexpr uint8_t kElementColours[5] = {BROWN, BLUE, RED, GREEN, YELLOW};
constexpr uint8_t kElementGrounds[5] = {DEEP_GOLD, DEEP_BLUE, DEEP_RED, DEEP_GREEN, DEEP_OLIVE};

struct Canvas {
  GfxImage* image;
  Canvas(int w, int h) {
    uint8_t rgbx[256][4] = {};
    for (int i = 0; i < COLOURS; ++i) std::memcpy(rgbx[i], kRgb[i], 3);
    image = GfxCreateImage(w, h, &rgbx[0][0]);
    if (image) std::memcpy(image->Palette, rgbx, sizeof rgbx);
  }
  ~Canvas() { GfxFreeImage(image); }
  SampleInkTarget Ink() const {
    return image ? SampleInkTarget{image->Pixels, image->Width, image->Height} : SampleInkTarget{nullptr, 0, 0};
  }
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
  // A plate: a ground with a lit top edge inside a gold border.
  void Plate(int x, int y, int w, int h, uint8_t ground) {
    Fill(x + 1, y + 1, w - 2, h - 2, ground);
    Fill(x + 1, y + 1, w - 2, 1, GOLD_DARK);
    Frame(x, y, w, h, GOLD);
  }
  // A plate with its label: left-aligned from x + 8, or centred.
  void Label(int x, int y, int w, int h, uint8_t ground, const char* utf8, int size, bool centred = false) {
    if (!image) return;
    Plate(x, y, w, h, ground);
    const std::string big5 = SampleBig5(utf8);
    if (centred)
      SampleDrawTextCentred(Ink(), x, y, w, h, big5, size, PALE, INK);
    else
      SampleDrawTextCentred(Ink(), x + 8, y, SampleTextWidth(big5, size), h, big5, size, PALE, INK);
  }
};

bool Stage(const std::string& out, const char* name, const Canvas& c) {
  const std::vector<uint8_t> bytes = c.image ? ToolCgrBytes(c.image) : std::vector<uint8_t>{};
  const bool ok = !bytes.empty() && SampleAddToArchive(out, "DATA/GRP.PAK", name, bytes);
  if (!ok) ToolFail(std::string("cannot stage ") + name + " for DATA/GRP.PAK");
  return ok;
}

// 528 x 102: twelve 88 x 28 status plates in rows 0-55 (HP, TP, MP, attack,
// defence, power; agility, mind, spirit, luck, level, experience); the
// attack and defence labels (32 x 28) at (0, 56) and (32, 56); the slot
// labels (80 x 18) at (80 i, 84) for weapon, armour, bracers, leggings,
// accessory, battle item.
Canvas MakePlates() {
  Canvas c(528, 102);
  const struct {
    const char* label;
    uint8_t ground;
  } plates[12] = {{"體力", DEEP_RED}, {"技力", DEEP_GOLD}, {"術力", DEEP_BLUE},   {"攻擊力", NAVY},
                  {"防禦力", NAVY},   {"力量", NAVY},      {"速度", NAVY},        {"智力", NAVY},
                  {"精神", NAVY},     {"運氣", NAVY},      {"等級", DEEP_PURPLE}, {"經驗值", DEEP_PURPLE}};
  for (int i = 0; i < 12; ++i) c.Label(88 * (i % 6), 28 * (i / 6), 88, 28, plates[i].ground, plates[i].label, 16);
  c.Label(0, 56, 32, 28, DEEP_RED, "攻", 20, true);
  c.Label(32, 56, 32, 28, DEEP_BLUE, "防", 20, true);
  const char* slots[6] = {"武器", "防具", "護手", "護腿", "飾品", "戰鬥道具"};
  for (int i = 0; i < 6; ++i) c.Label(80 * i, 84, 80, 18, DEEP_GREEN, slots[i], 16);
  return c;
}

// 168 x 192: the six main characters' name images, 168 x 32 each: the name
// as the game's records hold it, large, on the character's colour.
Canvas MakeNames() {
  Canvas c(168, 192);
  AppInitGameState();
  // The colours of the characters' faces.
  const uint8_t tints[6] = {RED, BLUE, GREEN, PURPLE, ORANGE, TEAL};
  const uint8_t deep[6] = {DEEP_RED, DEEP_BLUE, DEEP_GREEN, DEEP_PURPLE, DEEP_ORANGE, DEEP_TEAL};
  for (int i = 0; i < 6; ++i) {
    const int y = 32 * i;
    c.Plate(0, y, 168, 32, deep[i]);
    c.Fill(4, y + 4, 6, 24, tints[i]);
    c.Frame(4, y + 4, 6, 24, INK);
    const std::string name(gNewGameTemplate.Chars[i].Name, strnlen(gNewGameTemplate.Chars[i].Name, 32));
    SampleDrawTextCentred(c.Ink(), 18, y, SampleTextWidth(name, 24), 32, name, 24, WHITE, INK, 700);
  }
  return c;
}

// 328 x 244: the element panel (328 x 184), its title and a named plate and
// a groove per element, then five strips of 12 rows whose last four pixels
// (x 253) are the bar's cap.
Canvas MakeElements() {
  Canvas c(328, 244);
  c.Fill(0, 0, 328, 184, NAVY);
  c.Frame(0, 0, 328, 184, GOLD);
  SampleDrawText(c.Ink(), 8, 6, SampleBig5("屬性"), 16, PALE, INK);
  const char* names[5] = {"地", "水", "火", "風", "雷"};
  for (int e = 0; e < 5; ++e) {
    c.Plate(8, 28 + 32 * e, 40, 20, kElementGrounds[e]);
    SampleDrawTextCentred(c.Ink(), 8, 28 + 32 * e, 40, 20, SampleBig5(names[e]), 16, WHITE, INK);
    c.Fill(56, 32 + 32 * e, 261, 11, INK);
    c.Fill(0, 184 + 12 * e, 253, 11, kElementColours[e]);
    c.Fill(253, 184 + 12 * e, 4, 11, WHITE);
  }
  return c;
}

// 240 x 32: the battle interface sheet. The six command icons (attack,
// technique, magic, item, other action, flee) at x 32 k, each its word on
// its own ground (the party screens' page icons are the technique's and the
// magic's); the target marker, a yellow wedge pointing down, at x 192; the
// list's scroll arrows up and down at (224, 0) and (224, 16).
Canvas MakeBattlePlate() {
  Canvas c(240, 32);
  const struct {
    const char* word;
    uint8_t ground;
  } commands[6] = {{"攻擊", DEEP_RED},   {"招式", DEEP_GOLD},   {"術法", DEEP_BLUE},
                   {"道具", DEEP_GREEN}, {"行動", DEEP_PURPLE}, {"逃跑", NAVY}};
  for (int k = 0; k < 6; ++k) c.Label(32 * k, 0, 32, 32, commands[k].ground, commands[k].word, 14, true);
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
