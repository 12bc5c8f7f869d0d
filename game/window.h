// The window skin and the pieces drawn from it: framed windows, text boxes,
// the hand, item icons and name plates.
//
// Every piece draws into a 16-bit image given by its pixels, pitch and height
// (normally gScreenBuf, 640 x 480); colour 0 of the skin is transparent. The
// skin is loaded on first use; without it the pieces draw nothing of it. A
// piece whose number names no cell inside the skin draws nothing.
#pragma once

#include <cstdint>

struct GfxImage;

// Places in the window skin "WINDOW.CGR".
enum : int {
  SKIN_TILE = 16,  // border tiles at y 0, in this order from x 0
  SKIN_TOP_LEFT_X = 0,
  SKIN_TOP_RIGHT_X = 16,
  SKIN_BOTTOM_LEFT_X = 32,
  SKIN_BOTTOM_RIGHT_X = 48,
  SKIN_TOP_EDGE_X = 64,
  SKIN_BOTTOM_EDGE_X = 80,
  SKIN_LEFT_EDGE_X = 96,
  SKIN_RIGHT_EDGE_X = 112,
  SKIN_HAND_X = 128,   // at y 0, 16 high
  SKIN_HAND2_X = 176,  // the second hand
  SKIN_HAND_W = 20,    // as WinDrawHand draws them
  SKIN_DASH_X = 152,   // the "--" sign, 24 x 16 at y 0
  SKIN_DASH_W = 24,
  SKIN_POISON_X = 248,  // status icons, 24 x 24 at y 0
  SKIN_CONFUSION_X = 272,
  SKIN_STATUS_ICON = 24,
  SKIN_BAR_Y = 104,  // bar colours, 72 x 8 each
  SKIN_BAR_W = 72,
  SKIN_BAR_H = 8,
  SKIN_HP_BAR_X = 0,
  SKIN_TP_BAR_X = 72,
  SKIN_MP_BAR_X = 144,
  SKIN_SECOND_BAR_X = 216,
  SKIN_ARROW_Y = 112,  // 16 x 16
  SKIN_DOWN_ARROW_X = 0,
  SKIN_UP_ARROW_X = 16,
  SKIN_PLATE_Y = 128,  // name plates 148 x 22, columns of 9 every 24 rows
  SKIN_PLATE_W = 148,
  SKIN_PLATE_H = 22,
  SKIN_PLATE_STRIDE = 24,
  SKIN_PLATES_PER_COLUMN = 9,
  SKIN_ICON_Y = 344,  // item icons 16 x 16, 16 to a row
  SKIN_ICONS_PER_ROW = 16,
  SKIN_W = 296,  // the skin holds every place above within this size
  SKIN_H = 600,
};

// The characters that have a name plate: ids 0-16.
constexpr int NAME_PLATE_CHARS = 17;
// Plate number of each character id.
extern const uint8_t gNamePlateOrder[NAME_PLATE_CHARS];

extern GfxImage* gWindowCgr;

// gWindowCgr := "WINDOW.CGR" (freeing one held). 1 when it loaded.
int WinLoadSkin();
// Frees the skin. 0 when none was held.
int WinFreeSkin();
// The skin, loaded on first use; null when it cannot be loaded.
const GfxImage* WinGetSkin();

// A window: not framed, the rectangle filled half-transparent with the colour;
// framed, the rectangle inset by 3 filled, then the border tiles: edges every
// 16 pixels from 16 (i = 1 ... (w + 15) / 16 - 2 across, likewise down), then
// the four corners. Mode: 0 solid fill, 1 half-transparent, 2 none. 0 for a
// null image, else 1.
int WinDrawFrame(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, uint16_t colour, int framed);
int WinDrawFrameMode(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, uint16_t colour, int framed,
                     int mode);
// A framed window of colour 7 with the Big5 text at size 18 in white inside
// (x + 8, y + 8, w - 16, h - 16).
int WinDrawTextBox(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, const char* text);
// A framed window in the fill mode with the text in (x + 8, y + 8, w, h).
int WinDrawTextBoxMode(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, const char* text,
                       uint16_t colour, int mode);
// The 20 x 16 hand; picked: the second one.
int WinDrawHand(uint16_t* dst, int pitch, int height, int x, int y, int picked);
// Item icon n: the 16 x 16 cell at (16 (n mod 16), 344 + 16 (n / 16)).
int WinDrawIcon(int n, uint16_t* dst, int pitch, int height, int x, int y);
// The name plate of character 0-16, opaque; with a null image onto the back
// surface. 0 when nothing was drawn.
int WinDrawNamePlate(int character, uint16_t* dst, int pitch, int height, int x, int y);
