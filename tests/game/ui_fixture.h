// Synthetic interface pictures: every region of the skin, the status window,
// the faces, the chips and the screen frame is filled with a palette index of
// its own, and every index has a colour of its own, so a drawn pixel tells
// which region it came from.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/stawnd.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/display.h"
#include "media/image.h"
#include "media/lzss.h"
#include "media/pak.h"
#include "platform/files.h"

// Indices of the skin's regions.
enum : int {
  FX_TOP_LEFT = 1,
  FX_TOP_RIGHT,
  FX_BOTTOM_LEFT,
  FX_BOTTOM_RIGHT,
  FX_TOP_EDGE,
  FX_BOTTOM_EDGE,
  FX_LEFT_EDGE,
  FX_RIGHT_EDGE,
  FX_HAND,
  FX_HAND2,
  FX_DASH,
  FX_POISON,
  FX_CONFUSION,
  FX_DIGIT = 20,  // + 10 x font + digit
  FX_HP_BAR = 80,
  FX_TP_BAR,
  FX_MP_BAR,
  FX_SECOND_BAR,
  FX_DOWN_ARROW,
  FX_UP_ARROW,
  FX_PLATE = 90,  // + plate number
  FX_ICON = 110,  // + icon number mod 140
};
// Indices of the other pictures.
enum : int {
  FX_STAWND = 1,        // the status window's ground
  FX_STAWND_TOP = 2,    // its first row
  FX_STAWND_PIECE = 3,  // + 3 x row + bar: the pieces under the bars
  FX_SMALL_FACE = 1,    // + character
  FX_FACE_LEFT = 40,    // + 8 x sheet + face: the left half of a portrait
  FX_FACE_RIGHT = 100,
  FX_CHIP = 1,  // + id
  FX_SCREEN_BASE = 1,
  FX_SCREEN_FRAME = 2,  // the frame's band at the left, 32 pixels wide
};

// A colour of its own for every index in both pixel layouts (index 0: black).
inline void FixturePalette(uint8_t rgbx[256][4]) {
  for (int i = 0; i < 256; ++i) {
    rgbx[i][0] = static_cast<uint8_t>((i & 31) << 3);
    rgbx[i][1] = static_cast<uint8_t>(((i >> 5) | 8) << 3);
    rgbx[i][2] = i ? 0x80 : 0;
    rgbx[i][3] = 0;
  }
  rgbx[0][1] = 0;
}

// The index a screen colour of a fixture picture stands for; -1 for any other colour.
inline int FixtureIndex(uint16_t colour) {
  const int r = gIs565 ? colour >> 11 : (colour >> 10) & 31;
  const int g = gIs565 ? (colour >> 6) & 31 : (colour >> 5) & 31;
  const int b = colour & 31;
  if (colour == 0) return 0;
  if (b != 16 || g < 8 || g > 15) return -1;
  return r | (g - 8) << 5;
}

inline GfxImage* FixtureImage(int w, int h, int fill = 0) {
  uint8_t rgbx[256][4];
  FixturePalette(rgbx);
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  std::memset(image->Pixels, fill, static_cast<size_t>(w) * h);
  return image;
}

inline void FixtureFill(GfxImage* image, int x, int y, int w, int h, int index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (i >= 0 && j >= 0 && i < image->Width && j < image->Height)
        image->Pixels[static_cast<size_t>(j) * image->Width + i] = static_cast<uint8_t>(index);
}

inline GfxImage* FixtureSkin() {
  GfxImage* s = FixtureImage(SKIN_W, SKIN_H);
  const int tiles[] = {SKIN_TOP_LEFT_X, SKIN_TOP_RIGHT_X,   SKIN_BOTTOM_LEFT_X, SKIN_BOTTOM_RIGHT_X,
                       SKIN_TOP_EDGE_X, SKIN_BOTTOM_EDGE_X, SKIN_LEFT_EDGE_X,   SKIN_RIGHT_EDGE_X};
  for (int t = 0; t < 8; ++t) FixtureFill(s, tiles[t], 0, SKIN_TILE, SKIN_TILE, FX_TOP_LEFT + t);
  FixtureFill(s, SKIN_HAND_X, 0, 22, SKIN_TILE, FX_HAND);
  FixtureFill(s, SKIN_DASH_X, 0, SKIN_DASH_W, SKIN_TILE, FX_DASH);
  FixtureFill(s, SKIN_HAND2_X, 0, 24, SKIN_TILE, FX_HAND2);
  FixtureFill(s, SKIN_POISON_X, 0, SKIN_STATUS_ICON, SKIN_STATUS_ICON, FX_POISON);
  FixtureFill(s, SKIN_CONFUSION_X, 0, SKIN_STATUS_ICON, SKIN_STATUS_ICON, FX_CONFUSION);
  for (int f = 0; f < UI_DIGIT_FONTS; ++f)
    for (int d = 0; d < 10; ++d) {
      const UiDigitFont& font = gDigitFonts[f];
      FixtureFill(s, font.X + d * font.Width, font.Y, font.Width, font.Height, FX_DIGIT + 10 * f + d);
    }
  const int bars[] = {SKIN_HP_BAR_X, SKIN_TP_BAR_X, SKIN_MP_BAR_X, SKIN_SECOND_BAR_X};
  for (int b = 0; b < 4; ++b) FixtureFill(s, bars[b], SKIN_BAR_Y, SKIN_BAR_W, SKIN_BAR_H, FX_HP_BAR + b);
  FixtureFill(s, SKIN_DOWN_ARROW_X, SKIN_ARROW_Y, SKIN_TILE, SKIN_TILE, FX_DOWN_ARROW);
  FixtureFill(s, SKIN_UP_ARROW_X, SKIN_ARROW_Y, SKIN_TILE, SKIN_TILE, FX_UP_ARROW);
  for (int p = 0; p < NAME_PLATE_CHARS; ++p)
    FixtureFill(s, SKIN_PLATE_W * (p / SKIN_PLATES_PER_COLUMN),
                SKIN_PLATE_Y + SKIN_PLATE_STRIDE * (p % SKIN_PLATES_PER_COLUMN), SKIN_PLATE_W, SKIN_PLATE_H,
                FX_PLATE + p);
  for (int n = 0; n < 256; ++n)
    FixtureFill(s, SKIN_TILE * (n % SKIN_ICONS_PER_ROW), SKIN_ICON_Y + SKIN_TILE * (n / SKIN_ICONS_PER_ROW), SKIN_TILE,
                SKIN_TILE, FX_ICON + n % 140);
  return s;
}

inline GfxImage* FixtureStatusWindow() {
  GfxImage* s = FixtureImage(STAWND_W, STAWND_H, FX_STAWND);
  FixtureFill(s, 0, 0, STAWND_W, 1, FX_STAWND_TOP);
  for (int r = 0; r < STAWND_ROWS; ++r)
    for (int b = 0; b < 3; ++b) FixtureFill(s, gStawndRowX[r] + 68, 20 + 20 * b, 72, 16, FX_STAWND_PIECE + 3 * r + b);
  return s;
}

inline GfxImage* FixtureSmallFaces() {
  GfxImage* s = FixtureImage(640, 192);
  for (int c = 0; c < 30; ++c) FixtureFill(s, 64 * (c % 10), 64 * (c / 10), 64, 64, FX_SMALL_FACE + c);
  return s;
}

inline GfxImage* FixturePortraits(int sheet) {
  GfxImage* s = FixtureImage(480, 240);
  for (int f = 0; f < 8; ++f) {
    FixtureFill(s, 120 * (f % 4), 120 * (f / 4), 60, 120, FX_FACE_LEFT + 8 * sheet + f);
    FixtureFill(s, 120 * (f % 4) + 60, 120 * (f / 4), 60, 120, FX_FACE_RIGHT + 8 * sheet + f);
  }
  return s;
}

inline GfxImage* FixtureChips() {
  GfxImage* s = FixtureImage(640, 96);
  for (int id = 0; id < 17; ++id) FixtureFill(s, 32 * id, 0, 32, 48, FX_CHIP + id);
  for (int id = 17; id < 30; ++id) FixtureFill(s, 48 * (id - 17), 48, 48, 48, FX_CHIP + id);
  return s;
}

inline GfxImage* FixtureScreen() {
  GfxImage* s = FixtureImage(SCREEN_W, 2 * SCREEN_H);
  FixtureFill(s, 0, 0, SCREEN_W, SCREEN_H, FX_SCREEN_BASE);
  FixtureFill(s, 0, SCREEN_H, 32, SCREEN_H, FX_SCREEN_FRAME);
  return s;
}

// Writes a loose (VTL1) CGR by game path; the picture is freed.
inline bool FixtureSaveLoose(const char* gamePath, GfxImage* image) {
  const bool ok = CgrSaveFile("fixture.raw", image) == 1 && LzssCompressFile("fixture.raw", gamePath) == 1;
  PlatFileDelete("fixture.raw");
  GfxFreeImage(image);
  return ok;
}

// Builds an archive of raw CGR members; the pictures are freed.
inline bool FixtureSavePak(const char* archive, const std::vector<std::pair<std::string, GfxImage*>>& members) {
  std::vector<const char*> names;
  bool ok = true;
  for (const auto& [name, image] : members) {
    ok = CgrSaveFile(name.c_str(), image) == 1 && ok;
    names.push_back(name.c_str());
    GfxFreeImage(image);
  }
  ok = ok && PakBuild(archive, names.data(), static_cast<int>(names.size())) == 1;
  for (const auto& m : members) PlatFileDelete(m.first.c_str());
  return ok;
}

// The whole fixture tree in the working directory: the skin loose in
// DATA\GRP, the status window, chips and screen in DATA\GRP.PAK, the small
// faces and portrait sheets 0 and 1 in DATA\FACE.PAK.
inline bool FixtureWriteTree() {
  PlatDirCreate("DATA");
  PlatDirCreate("DATA\\GRP");
  return FixtureSaveLoose("DATA\\GRP\\WINDOW.CGR", FixtureSkin()) &&
         FixtureSavePak("DATA\\GRP.PAK", {{"STAWND.CGR", FixtureStatusWindow()},
                                          {"CHRCHIP.CGR", FixtureChips()},
                                          {"SCREEN.CGR", FixtureScreen()}}) &&
         FixtureSavePak("DATA\\FACE.PAK", {{"SFACE.CGR", FixtureSmallFaces()},
                                           {"FACE_00.CGR", FixturePortraits(0)},
                                           {"FACE_01.CGR", FixturePortraits(1)}});
}
