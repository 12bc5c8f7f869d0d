// The floating result numbers and the eight script labels: the action
// scripts fill these records, the phase draws show them.
#pragma once

#include <cstdint>

// One combatant's result numbers: HP, TP and MP changes shown one after
// another.
struct BattPopupEntry {
  int32_t Done;       // 1 when finished
  int32_t Value;      // the change; negative is a loss
  int32_t X, Y;       // centre of the number
  int32_t Duration;   // frames it lasts: 8, or 16 for the last number of a side
  int32_t Frame;      // frames shown so far
  int32_t ColourRow;  // digit colour: 2 HP, 0 TP, 1 MP
};
struct BattPopup {
  int32_t Done;  // 1 while the record shows nothing
  BattPopupEntry Entries[3];
  int32_t Current;  // the entry being shown; above 2 the record is done
};
extern BattPopup gBattPartyPopups[4];
extern BattPopup gBattEnemyPopups[6];

// One script label: a text with an optional box.
constexpr int BATT_MSG_BOXES = 8;
constexpr int BATT_MSG_TEXT = 256;
struct BattMsgBox {
  int32_t Active;
  char Text[BATT_MSG_TEXT];  // Big5 with markup
  int32_t Colour;            // r + g * 256 + b * 65536
  int32_t Size;
  int32_t X, Y;
  int32_t Boxed;
  int32_t BoxX, BoxY, BoxWidth, BoxHeight;
  uint16_t ShadeColour;
  int32_t ShadeBorder;
};
extern BattMsgBox gBattMsgBoxes[BATT_MSG_BOXES];

// The pop-up layer is gWorkScreenBuf (0 transparent) with its dirty
// rectangle; the maximum is exclusive. Empty: 640, 480, 0, 0.
extern uint16_t gBattPopupCell[24][96];
extern int gBattPopupMinX, gBattPopupMinY, gBattPopupMaxX, gBattPopupMaxY;
// 1 when no record was active in the previous drawn frame.
extern int gBattPopupsWereIdle;

// The layer cleared and its rectangle emptied. 1.
int BattPopupClearLayer();
// Renders, adds and fades the active result numbers. 1.
int BattPopupsUpdate();
// One number of a record (slot 0-3 party, enemy slot + 4); 0 from frame 8 on
// (nothing drawn), else 1.
int BattPopupRender(int slot, int frame, int duration, int x, int y, int value, int colourRow, int enemy);
// The cell stretched by scale s onto the layer centred on (x, y), within
// 32-608 x 32-368: non-zero pixels overwrite and grow the rectangle.
int BattPopupCompose(int s, int x, int y);
// The same, adding with per-channel saturation and leaving the rectangle.
int BattPopupComposeAdditive(int s, int x, int y);
// Adds the layer's rectangle onto gScreenBuf. 1.
int BattPopupBlit();
// Darkens the layer's rectangle by (48, 48, 48). 1.
int BattPopupFade();
// The eight script labels, active ones in order. 1.
int BattDrawMessageBoxes();
