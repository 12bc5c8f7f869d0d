// The interface pictures of the sample tree, drawn here: the window skin
// (loose in DATA\GRP), the status window, the chips, the field's screen frame
// and an event stage (members of DATA\GRP.PAK), and the face sheets
// (DATA\FACE.PAK).
#include "tools/sample_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/gamestate.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/image.h"
#include "tools/acf.h"
#include "tools/image.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

using namespace sample_ui;

// Colours that tell characters and items apart.
constexpr uint8_t kTints[] = {RED, BLUE, GREEN, PURPLE, ORANGE, TEAL, PINK, YELLOW, CYAN, BROWN, GOLD, LIGHT_BLUE};
constexpr int kTintCount = sizeof kTints;

// A 3 x 5 pixel font for the few letters and the digits the pictures carry.
const char* Glyph(char ch) {
  switch (ch) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'H': return "101101111101101";
    case 'P': return "111101111100100";
    case 'T': return "111010010010010";
    case 'M': return "101111111101101";
    case 'N': return "111101101101101";
    case 'O': return "111101101101111";
    case 'A': return "111101111101101";
    case 'D': return "110101101101110";
    case 'E': return "111100111100111";
    case 'G': return "111100101101111";
    case 'I': return "111010010010111";
    case 'K': return "101101110101101";
    case 'L': return "100100100100111";
    case 'S': return "111100111001111";
    case 'V': return "101101101101010";
    case 'W': return "101101111111101";
    case '.': return "000000000000010";
    default: return "000000000000000";
  }
}

// Text in the 3 x 5 font at scale s with a one-pixel shadow.
void Print(Picture& p, int x, int y, const std::string& text, int s, uint8_t c, uint8_t shadow) {
  for (int pass = 0; pass < 2; ++pass) {
    const int off = pass == 0 ? 1 : 0;
    const uint8_t colour = pass == 0 ? shadow : c;
    int cx = x;
    for (char ch : text) {
      const char* g = Glyph(ch);
      for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 3; ++i)
          if (g[j * 3 + i] == '1') p.Fill(cx + i * s + off, y + j * s + off, s, s, colour);
      cx += 4 * s;
    }
  }
}

// A digit of seven segments in a w x h cell, segments t thick, with an outline.
void SevenSegment(Picture& p, int x, int y, int w, int h, int t, int digit, uint8_t c) {
  static const char* kSegments[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                      "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
  const int gw = w - 2 * t + 1, left = x + t / 2, top = y + 1, bottom = y + h - 2 - t / 2;
  const int mid = (top + bottom) / 2, right = left + gw - t;
  for (const char* s = kSegments[digit]; *s; ++s) {
    switch (*s) {
      case 'a': p.Fill(left, top, gw, t, c); break;
      case 'g': p.Fill(left, mid - t / 2, gw, t, c); break;
      case 'd': p.Fill(left, bottom - t + 1, gw, t, c); break;
      case 'f': p.Fill(left, top, t, mid - top + 1, c); break;
      case 'b': p.Fill(right, top, t, mid - top + 1, c); break;
      case 'e': p.Fill(left, mid, t, bottom - mid + 1, c); break;
      case 'c': p.Fill(right, mid, t, bottom - mid + 1, c); break;
    }
  }
  p.Outline(x, y, w, h, INK);
}

// The picture in the shared palette, with the colours of extra from entry
// COLOURS on.
GfxImage* ToImage(const Picture& p, const std::vector<ToolAcfColour>& extra = {}) {
  uint8_t rgbx[256][4] = {};
  for (int i = 0; i < COLOURS; ++i) {
    rgbx[i][0] = kRgb[i][0];
    rgbx[i][1] = kRgb[i][1];
    rgbx[i][2] = kRgb[i][2];
  }
  for (size_t i = 0; i < extra.size() && COLOURS + i < 256; ++i) {
    rgbx[COLOURS + i][0] = extra[i].red;
    rgbx[COLOURS + i][1] = extra[i].green;
    rgbx[COLOURS + i][2] = extra[i].blue;
  }
  GfxImage* image = GfxCreateImage(p.w, p.h, &rgbx[0][0]);
  if (!image) return nullptr;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  std::memcpy(image->Pixels, p.px.data(), p.px.size());
  return image;
}

// The border tiles: a gold bevel on the outer side of each edge, corners
// joining two edges with a rounded outer corner and a stud.
void DrawBorderTiles(Picture& p) {
  const uint8_t bevel[4] = {INK, GOLD_LIGHT, GOLD, GOLD_DARK};
  for (int k = 0; k < 4; ++k) {
    p.Fill(SKIN_TOP_EDGE_X, k, SKIN_TILE, 1, bevel[k]);
    p.Fill(SKIN_BOTTOM_EDGE_X, SKIN_TILE - 1 - k, SKIN_TILE, 1, bevel[k]);
    p.Fill(SKIN_LEFT_EDGE_X + k, 0, 1, SKIN_TILE, bevel[k]);
    p.Fill(SKIN_RIGHT_EDGE_X + SKIN_TILE - 1 - k, 0, 1, SKIN_TILE, bevel[k]);
  }
  const int corners[4] = {SKIN_TOP_LEFT_X, SKIN_TOP_RIGHT_X, SKIN_BOTTOM_LEFT_X, SKIN_BOTTOM_RIGHT_X};
  for (int n = 0; n < 4; ++n) {
    const bool right = n & 1, bottom = n & 2;
    for (int j = 0; j < SKIN_TILE; ++j)
      for (int i = 0; i < SKIN_TILE; ++i) {
        // Distance from the outer edges, in tile pixels.
        const int dx = right ? SKIN_TILE - 1 - i : i, dy = bottom ? SKIN_TILE - 1 - j : j;
        const int k = std::min(dx, dy);
        if (k >= 4) continue;
        // Round the outer corner off.
        if (dx < 3 && dy < 3 && (3 - dx) * (3 - dx) + (3 - dy) * (3 - dy) > 9) continue;
        p.Set(corners[n] + i, j, bevel[k]);
      }
    const int sx = corners[n] + (right ? SKIN_TILE - 8 : 4), sy = bottom ? SKIN_TILE - 8 : 4;
    p.Fill(sx, sy, 4, 4, GOLD_LIGHT);
    p.Frame(sx, sy, 4, 4, GOLD_DARK);
  }
}

// A hand pointing right at (x, 0), 20 pixels wide or less.
void DrawHand(Picture& p, int x, uint8_t glove, uint8_t shade) {
  p.Fill(x + 2, 5, 8, 8, glove);   // palm
  p.Fill(x + 10, 5, 9, 3, glove);  // index finger
  p.Fill(x + 10, 8, 4, 2, glove);  // folded fingers
  p.Fill(x + 10, 10, 3, 2, glove);
  p.Fill(x + 5, 2, 3, 3, glove);  // thumb
  p.Fill(x + 2, 11, 8, 2, shade);
  p.Fill(x, 6, 2, 6, shade);  // cuff
  p.Outline(x, 0, 24, SKIN_TILE, INK);
}

void DrawArrow(Picture& p, int x, int y, bool up) {
  for (int j = 0; j < 7; ++j) {
    const int row = up ? y + 4 + j : y + 10 - j;
    p.Fill(x + 8 - j, row, 2 * j + 1, 1, j < 2 ? GOLD_LIGHT : GOLD);
  }
  p.Outline(x, y, SKIN_TILE, SKIN_TILE, INK);
}

void DrawBars(Picture& p) {
  const struct {
    int x;
    uint8_t light, mid, dark;
  } bars[] = {{SKIN_HP_BAR_X, ORANGE, RED, DARK_RED},
              {SKIN_TP_BAR_X, YELLOW, GOLD, GOLD_DARK},
              {SKIN_MP_BAR_X, LIGHT_BLUE, BLUE, NAVY},
              {SKIN_SECOND_BAR_X, WHITE, LIGHT_GREY, GREY}};
  for (const auto& b : bars) {
    p.Fill(b.x, SKIN_BAR_Y, SKIN_BAR_W, 2, b.light);
    p.Fill(b.x, SKIN_BAR_Y + 2, SKIN_BAR_W, 4, b.mid);
    p.Fill(b.x, SKIN_BAR_Y + 6, SKIN_BAR_W, 2, b.dark);
  }
}

// The name plates: the character's colour and name (as the game's records
// hold it) on a dark ground in a gold frame.
void DrawPlates(Picture& p) {
  AppInitGameState();
  const SampleInkTarget ink{p.px.data(), p.w, p.h};
  for (int c = 0; c < NAME_PLATE_CHARS; ++c) {
    const int plate = gNamePlateOrder[c];
    const int x = SKIN_PLATE_W * (plate / SKIN_PLATES_PER_COLUMN);
    const int y = SKIN_PLATE_Y + SKIN_PLATE_STRIDE * (plate % SKIN_PLATES_PER_COLUMN);
    p.Fill(x, y, SKIN_PLATE_W, SKIN_PLATE_H, PANEL_DARK);
    p.Frame(x, y, SKIN_PLATE_W, SKIN_PLATE_H, GOLD);
    p.Fill(x + 3, y + 3, 12, SKIN_PLATE_H - 6, kTints[c % kTintCount]);
    const char* record = gNewGameTemplate.Chars[c].Name;
    const std::string name(record, strnlen(record, sizeof gNewGameTemplate.Chars[c].Name));
    SampleDrawTextCentred(ink, x + 22, y, SampleTextWidth(name, 16), SKIN_PLATE_H, name, 16, WHITE, INK);
  }
}

// Cells of the skin that the screens name by their place: the HP, TP and MP
// labels (32 x 16, at y 112 beside the arrows) and the shops' attack and
// defence icons (16 x 16, at y 0).
constexpr int kLabelX = 104, kLabelW = 32, kAttackIconX = 208, kDefenceIconX = 224;

// The HP, TP and MP labels in their bars' colours.
void DrawGaugeLabels(Picture& p) {
  const SampleInkTarget ink{p.px.data(), p.w, p.h};
  const struct {
    const char* text;
    uint8_t colour;
  } labels[3] = {{"HP", ORANGE}, {"TP", YELLOW}, {"MP", LIGHT_BLUE}};
  for (int i = 0; i < 3; ++i) {
    const std::string text = labels[i].text;
    SampleDrawTextCentred(ink, kLabelX + kLabelW * i + 2, SKIN_ARROW_Y, SampleTextWidth(text, 16), SKIN_TILE, text, 16,
                          labels[i].colour, INK, 700);
  }
}

// The attack and defence icons of the shops' party column: a sword and a
// shield.
void DrawStatIcons(Picture& p) {
  const int sword = kAttackIconX, shield = kDefenceIconX;
  for (int k = 0; k < 9; ++k) p.Fill(sword + 5 + k, 9 - k, 2, 2, k == 8 ? WHITE : LIGHT_GREY);  // the blade
  for (int k = 0; k < 5; ++k) p.Set(sword + 3 + k, 8 + k, GOLD);                                // the guard
  p.Fill(sword + 2, 12, 3, 3, BROWN);                                                           // the grip
  p.Outline(sword, 0, SKIN_TILE, SKIN_TILE, INK);
  for (int j = 0; j < 12; ++j) {
    const int half = j < 7 ? 6 : 6 - (j - 6);
    p.Fill(shield + 8 - half, 2 + j, 2 * half, 1, j == 0 ? GOLD : BLUE);
  }
  p.Fill(shield + 7, 3, 2, 10, GOLD);
  p.Fill(shield + 4, 6, 8, 2, GOLD);
  p.Outline(shield, 0, SKIN_TILE, SKIN_TILE, INK);
}

// Icons 147-151: the elements earth, water, fire, wind and thunder, each a
// diamond in its colour with a pale heart; 152-156 the same greyed.
constexpr int kElementIcon = 147, kElementIcons = 5;
void DrawElementIcon(Picture& p, int x, int y, int e, bool greyed) {
  const uint8_t colours[kElementIcons] = {BROWN, BLUE, RED, GREEN, YELLOW};
  const uint8_t body = greyed ? static_cast<uint8_t>(GREY) : colours[e], heart = greyed ? LIGHT_GREY : WHITE;
  for (int j = 0; j < 13; ++j) {
    const int half = j < 7 ? j : 12 - j;
    p.Fill(x + 8 - half, y + 2 + j, 2 * half + 1, 1, body);
  }
  p.Fill(x + 7, y + 7, 3, 3, heart);
  p.Set(x + 8, y + 2, greyed ? DARK_GREY : INK);
}

// The item icons and the element icons, each outlined; the other cells of
// the icon rows are left clear.
void DrawIcons(Picture& p) {
  for (int n = 0; n < 256; ++n) {
    const int x = SKIN_TILE * (n % SKIN_ICONS_PER_ROW), y = SKIN_ICON_Y + SKIN_TILE * (n / SKIN_ICONS_PER_ROW);
    if (n >= kElementIcon && n < kElementIcon + 2 * kElementIcons) {
      const int i = n - kElementIcon;
      DrawElementIcon(p, x, y, i % kElementIcons, i >= kElementIcons);
    } else if (!DrawItemIcon(p, x, y, n)) {
      continue;
    }
    p.Outline(x, y, SKIN_TILE, SKIN_TILE, INK);
  }
}

Picture MakeSkin() {
  Picture p(SKIN_W, SKIN_H);
  DrawBorderTiles(p);
  DrawHand(p, SKIN_HAND_X, WHITE, LIGHT_GREY);
  DrawHand(p, SKIN_HAND2_X, YELLOW, GOLD);
  // The "--" sign, which the screens draw between a value and what it would
  // become: an arrow pointing right.
  p.Fill(SKIN_DASH_X + 3, 7, 12, 3, WHITE);
  for (int k = 0; k < 6; ++k) p.Fill(SKIN_DASH_X + 14 + k, 3 + k, 1, 11 - 2 * k, WHITE);
  p.Outline(SKIN_DASH_X, 0, SKIN_DASH_W, SKIN_TILE, INK);
  // Poison: a green bubble; confusion: rings of yellow and purple.
  p.Disc(SKIN_POISON_X + 12, 12, 9, GREEN, DARK_GREEN);
  p.Fill(SKIN_POISON_X + 8, 8, 3, 3, DARK_GREEN);
  p.Fill(SKIN_POISON_X + 14, 8, 3, 3, DARK_GREEN);
  p.Fill(SKIN_POISON_X + 9, 15, 7, 2, DARK_GREEN);
  for (int r = 9; r > 0; r -= 3) p.Disc(SKIN_CONFUSION_X + 12, 12, r, r % 2 ? YELLOW : PURPLE, INK);
  // The digit fonts: even fonts light, odd ones in the alarm colour.
  for (int f = 0; f < UI_DIGIT_FONTS; ++f) {
    const UiDigitFont& font = gDigitFonts[f];
    const uint8_t colour = f % 2 ? (f < 4 ? RED : ORANGE) : WHITE;
    for (int d = 0; d < 10; ++d) {
      const int x = font.X + d * font.Width;
      if (f < 4) {
        SevenSegment(p, x, font.Y, font.Width, font.Height, f < 2 ? 4 : 2, d, colour);
      } else {
        Picture glyph(8, 8);
        Print(glyph, 1, 1, std::string(1, static_cast<char>('0' + d)), 1, colour, INK);
        for (int j = 0; j < 8; ++j)
          for (int i = 0; i < 8; ++i) p.Set(x + i, font.Y + j, glyph.At(i, j));
      }
    }
  }
  DrawBars(p);
  DrawArrow(p, SKIN_DOWN_ARROW_X, SKIN_ARROW_Y, false);
  DrawArrow(p, SKIN_UP_ARROW_X, SKIN_ARROW_Y, true);
  DrawGaugeLabels(p);
  DrawStatIcons(p);
  DrawPlates(p);
  DrawIcons(p);
  return p;
}

// The status window: a dark blue panel with a gold top edge, a face box and
// three labelled bar troughs for each row.
Picture MakeStatusWindow() {
  Picture p(STAWND_W, STAWND_H, PANEL);
  for (int y = 0; y < STAWND_H; y += 4) p.Fill(0, y, STAWND_W, 1, PANEL_DARK);
  p.Fill(0, 0, STAWND_W, 1, GOLD_LIGHT);
  p.Fill(0, 1, STAWND_W, 1, GOLD);
  p.Fill(0, 2, STAWND_W, 1, GOLD_DARK);
  p.Fill(0, 3, STAWND_W, 1, INK);
  for (int r = 0; r < STAWND_ROWS; ++r) {
    const int x = gStawndRowX[r];
    p.Frame(x - 2, 10, 68, 68, GOLD);
    p.Fill(x, 12, 64, 64, PANEL_DARK);
    const char* labels[3] = {"HP", "TP", "MP"};
    for (int b = 0; b < 3; ++b) {
      const int y = 20 + 20 * b;
      Print(p, x + 70, y, labels[b], 1, LIGHT_BLUE, INK);
      p.Fill(x + 68, y + 8, SKIN_BAR_W, SKIN_BAR_H, PANEL_DARK);
      p.Frame(x + 67, y + 7, SKIN_BAR_W + 2, SKIN_BAR_H + 2, INK);
    }
  }
  return p;
}

// The colours of person id: clothes and hair. The hair moves on by one tint
// every kTintCount ids, so that no two ids below kTintCount squared look alike.
struct Look {
  uint8_t tint, hair;
};
Look LookOf(int id) { return {kTints[id % kTintCount], kTints[(id * 5 + 3 + id / kTintCount) % kTintCount]}; }

void DrawPerson(Picture& p, int x, int y, int w, int id) {
  const auto [tint, hair] = LookOf(id);
  const int cx = x + w / 2;
  p.Fill(cx - 6, y + 20, 12, 18, tint);  // body
  p.Fill(cx - 5, y + 38, 4, 8, BROWN);   // legs
  p.Fill(cx + 1, y + 38, 4, 8, BROWN);
  p.Disc(cx, y + 12, 6, SKIN, INK);  // head
  p.Fill(cx - 6, y + 5, 13, 4, hair);
  p.Set(cx - 2, y + 12, INK);
  p.Set(cx + 2, y + 12, INK);
  p.Outline(x, y, w, 48, INK);
}

// The walking sprites of the heroine's four outfits, as the field loads them.
constexpr const char* kOutfitLists[4] = {"MIN_00_A.txt", "MIN_00_2.txt", "MIN_00_3.txt", "MIN_00_6.txt"};

// The chips: characters 0-16 in 32 x 48 cells, then 48 x 48 cells from 17 on,
// where chips 17-20 (at 48 k along the second row for outfit k) are the
// heroine standing as she walks the field in each outfit, in its colours
// (appended to the palette in extra).
bool MakeChips(const std::string& src, Picture* p, std::vector<ToolAcfColour>* extra) {
  for (int id = 0; id < 17; ++id) DrawPerson(*p, 32 * id, 0, 32, id);
  for (int id = 17; id < 30; ++id) DrawPerson(*p, 48 * (id - 17), 48, 48, id);
  for (int k = 0; k < 4; ++k) {
    ToolAcfFrame figure;
    std::vector<ToolAcfColour> colours;
    if (!ToolSampleFrame(src + "/acf", kOutfitLists[k], "min_0_stand", &figure, &colours)) {
      ToolFail(std::string("cannot draw the outfit chips from ") + src + "/acf/" + kOutfitLists[k]);
      return false;
    }
    // Colour c of the sprite becomes palette entry first + c.
    const int x0 = 48 * k, first = COLOURS + static_cast<int>(extra->size()) - 1;
    p->Fill(x0, 48, 48, 48, CLEAR);
    for (int y = 0; y < figure.height && y < 48; ++y)
      for (int x = 0; x < figure.width && x < 48; ++x)
        if (const uint8_t c = figure.pixels[static_cast<size_t>(y) * figure.width + x]; c && c < colours.size())
          p->Set(x0 + (48 - figure.width) / 2 + x, 48 + y, static_cast<uint8_t>(first + c));
    extra->insert(extra->end(), colours.begin() + 1, colours.end());
  }
  return true;
}

// A face of size s at (x, y) on a tinted ground (none for portraits).
void DrawFace(Picture& p, int x, int y, int s, Look look, bool ground) {
  const auto [tint, hair] = look;
  if (ground) {
    p.Fill(x, y, s, s, tint);
    p.Frame(x, y, s, s, INK);
  }
  const int cx = x + s / 2, cy = y + s * 9 / 16, r = s * 5 / 16;
  p.Fill(cx - r, cy + r / 2, 2 * r, s - (cy + r / 2 - y) - 1,
         ground ? static_cast<uint8_t>(PANEL_DARK) : tint);  // shoulders
  p.Disc(cx, cy, r, SKIN, INK);
  p.Fill(cx - r, cy - r, 2 * r + 1, r * 2 / 3, hair);
  p.Fill(cx - r / 2 - 1, cy, 3, 3, INK);
  p.Fill(cx + r / 2 - 1, cy, 3, 3, INK);
  p.Fill(cx - r / 3, cy + r / 2, 2 * r / 3, 2, SKIN_SHADE);
}

Picture MakeSmallFaces() {
  Picture p(640, 192);
  for (int id = 0; id < 30; ++id) DrawFace(p, 64 * (id % 10), 64 * (id / 10), 64, LookOf(id), true);
  return p;
}

// Sheet n: its first portrait is character n's, the face of her small face
// on the party panel; the other seven are of people of the story, each a face
// of its own (the looks of ids from FACE_SHEETS on). On sheet 0, face 1 is
// 左近's and face 2 阿凜's, in the colours of their figures on the stage.
Picture MakePortraits(int sheet) {
  Picture p(480, 240);
  for (int f = 0; f < 8; ++f) {
    Look look = LookOf(f == 0 ? sheet : FACE_SHEETS + 7 * sheet + f - 1);
    if (sheet == 0 && f == 1) look = {GREEN, BROWN};
    if (sheet == 0 && f == 2) look = {PURPLE, NAVY};
    DrawFace(p, 120 * (f % 4), 120 * (f / 4), 120, look, false);
  }
  return p;
}

// The screen base: stone around a grass view with a sandy path; the frame:
// a gold bevel around the 576 x 336 view at (32, 32), clear elsewhere.
Picture MakeScreen() {
  Picture p(640, 960);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) p.Set(x, y, ((x / 16 + y / 16) % 2) ? STONE : STONE_DARK);
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x) p.Set(x, y, ((x * 7 + y * 3) % 23) ? GRASS : GRASS_DARK);
  p.Fill(32, 190, 576, 20, SAND);
  p.Fill(300, 32, 20, 336, SAND);
  const uint8_t bevel[6] = {INK, GOLD_DARK, GOLD, GOLD_LIGHT, GOLD, INK};
  for (int k = 0; k < 6; ++k) p.Frame(26 + k, 480 + 26 + k, 588 - 2 * k, 348 - 2 * k, bevel[k]);
  for (int cx : {29, 610})
    for (int cy : {480 + 29, 480 + 370}) p.Disc(cx, cy, 5, GOLD_LIGHT, INK);
  return p;
}

// An event's stage, 576 x 336: an evening sky over far hills, a village
// fence and a beaten earth road where the characters walk (y 260-300).
Picture MakeStage() {
  Picture p(576, 336);
  const uint8_t sky[] = {NAVY, BLUE, LIGHT_BLUE, PINK, ORANGE};
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 576; ++x) {
      const int band = std::min(4, (y + ((x * 5 + y * 3) % 7)) / 30);
      p.Set(x, y, sky[band]);
    }
  for (int x = 0; x < 576; ++x) {
    const int top = 120 + static_cast<int>(18 * std::sin(x / 47.0) + 9 * std::sin(x / 13.0 + 1));
    for (int y = top; y < 170; ++y) p.Set(x, y, y < top + 3 ? GRASS : GRASS_DARK);
  }
  p.Fill(0, 170, 576, 80, GRASS);
  for (int x = 0; x < 576; x += 40) {
    p.Fill(x + 4, 196, 6, 50, BROWN);  // posts
    p.Frame(x + 4, 196, 6, 50, INK);
  }
  p.Fill(0, 206, 576, 4, BROWN);
  p.Fill(0, 226, 576, 4, BROWN);
  for (int y = 250; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, ((x * 11 + y * 7) % 29) ? SAND : BROWN);
  return p;
}

// The title picture, 640 x 660: a moonlit night over mountains with the
// game's name (rows 0-479), then the title menu's 256 x 180 strip of three
// 60-pixel bands, new game, load and options, each its word (rows 480-659).
// The title's seven cards, 66 x 62 each, x0 + step i apart: each its own
// colour with one word of the game's Big5 title, read in order once the
// cards stand in place.
void DrawTitleCards(Picture& p, int x0, int y, int step) {
  const std::string title = SampleBig5("少女忍者日奈傳");
  const SampleInkTarget ink{p.px.data(), p.w, p.h};
  for (int i = 0; i < 7; ++i) {
    const int x = x0 + step * i;
    p.Fill(x, y, 66, 62, WHITE);
    p.Fill(x + 3, y + 3, 60, 56, kTints[i]);
    p.Frame(x + 6, y + 6, 54, 50, GOLD_LIGHT);
    SampleDrawTextCentred(ink, x + 6, y + 6, 54, 50, title.substr(2 * i, 2), 40, WHITE, INK, 700);
  }
}

// The cards on their own, in a row.
Picture MakeCards() {
  Picture p(7 * 66, 62);
  DrawTitleCards(p, 0, 0, 66);
  return p;
}

Picture MakeLogo() {
  Picture p(640, 660);
  const uint8_t sky[4] = {PANEL_DARK, NAVY, PANEL, BLUE};
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) p.Set(x, y, sky[std::min(y / 80, 3)]);
  for (int i = 0; i < 60; ++i) p.Set((i * 137) % 640, (i * 71) % 240, WHITE);  // stars
  p.Disc(500, 90, 40, YELLOW, GOLD);
  // Two ridges of mountains, the nearer one darker.
  for (int x = 0; x < 640; ++x) {
    const int far = 300 - static_cast<int>(70 * std::fabs(std::sin(x / 90.0)));
    const int near = 380 - static_cast<int>(60 * std::fabs(std::sin(x / 60.0 + 1)));
    p.Fill(x, far, 1, 480 - far, STONE);
    p.Fill(x, near, 1, 480 - near, STONE_DARK);
  }
  Print(p, 96, 190, "OSKAVIND", 14, WHITE, INK);
  DrawTitleCards(p, 71, 97, 75);
  // The menu's words: a new game from the start, a saved one, the settings.
  const char* entries[3] = {"從頭開始", "讀取存檔", "環境設定"};
  const SampleInkTarget ink{p.px.data(), p.w, p.h};
  for (int band = 0; band < 3; ++band) {
    const int y = 480 + 60 * band;
    p.Fill(0, y + 6, 256, 48, GOLD_DARK);
    p.Frame(0, y + 6, 256, 48, GOLD_LIGHT);
    SampleDrawTextCentred(ink, 0, y + 6, 256, 48, SampleBig5(entries[band]), 24, WHITE, INK, 700);
  }
  return p;
}

bool Loose(const std::string& out, const char* name, const Picture& p) {
  GfxImage* image = ToImage(p);
  const bool ok = image && ToolWriteCgr(out + "/DATA/GRP/" + name, image, false);
  GfxFreeImage(image);
  if (!ok) ToolFail(std::string("cannot write the picture DATA/GRP/") + name);
  return ok;
}

bool Member(const std::string& out, const char* archive, const char* name, const Picture& p,
            const std::vector<ToolAcfColour>& extra = {}) {
  GfxImage* image = ToImage(p, extra);
  const std::vector<uint8_t> bytes = image ? ToolCgrBytes(image) : std::vector<uint8_t>{};
  GfxFreeImage(image);
  const bool ok = !bytes.empty() && SampleAddToArchive(out, archive, name, bytes);
  if (!ok) ToolFail(std::string("cannot stage ") + name + " for " + archive);
  return ok;
}

bool BuildInterfacePictures(const std::string& src, const std::string& out) {
  if (!Loose(out, "WINDOW.CGR", MakeSkin())) return false;
  if (!Member(out, "DATA/GRP.PAK", "STAWND.CGR", MakeStatusWindow())) return false;
  Picture chips(640, 96);
  std::vector<ToolAcfColour> chipColours;
  if (!MakeChips(src, &chips, &chipColours) || !Member(out, "DATA/GRP.PAK", "CHRCHIP.CGR", chips, chipColours))
    return false;
  if (!Member(out, "DATA/GRP.PAK", "SCREEN.CGR", MakeScreen())) return false;
  if (!Member(out, "DATA/GRP.PAK", "STAGE01.CGR", MakeStage())) return false;
  if (!Member(out, "DATA/FACE.PAK", "SFACE.CGR", MakeSmallFaces())) return false;
  for (int sheet = 0; sheet < FACE_SHEETS; ++sheet) {
    const std::string name = "FACE_" + std::string(sheet < 10 ? "0" : "") + std::to_string(sheet) + ".CGR";
    if (!Member(out, "DATA/FACE.PAK", name.c_str(), MakePortraits(sheet))) return false;
  }
  return true;
}

const SampleStep kInterfacePictures(30, "interface pictures", BuildInterfacePictures);

bool BuildTitlePicture(const std::string&, const std::string& out) {
  return Member(out, "DATA/GRP.PAK", "LOGO.CGR", MakeLogo()) && Member(out, "DATA/GRP.PAK", "OHUDA.CGR", MakeCards());
}

const SampleStep kTitlePicture(31, "title picture", BuildTitlePicture);

}  // namespace
