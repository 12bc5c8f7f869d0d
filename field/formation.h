// The formation screen (scene 8): the battle line-up as a diamond of four
// positions and a reserve row of the party members outside it. Two picks
// move a member in, swap two positions or take a member out. Only the
// line-up changes. Opened from the field; returns to the field.
#pragma once

#include <cstdint>

#include "game/gamestate.h"

struct GfxImage;

extern uint16_t gFormReserve[PARTY_SLOTS];  // PartyList with the line-up's ids blanked
extern int gFormPicking;                    // 1 while a first pick waits for its second
extern int gFormRow;                        // cursor row: 0 reserve, 1 battle positions
extern int gFormClosing;                    // not 0: no input and no view (0 from entry on)

struct FormSel {
  int PickRow, SecondRow;
  int ReserveCursor;  // 0-7
  int LineupCursor;   // 0-3
  int PickIndex, SecondIndex;
  int PanelRow, PanelIndex;  // the slot whose panel and hand are shown
  int MouseX, MouseY, LastMouseX, LastMouseY;
  GfxImage* Mark;        // "TMark.cgr"
  uint16_t* Background;  // 640 x 480
};
extern FormSel gFormSel;

struct FormPoint {
  int x, y;
};
struct FormLayout {
  FormPoint Reserve[PARTY_SLOTS];
  FormPoint Lineup[LINEUP_SLOTS];
};
extern const FormLayout gFormLayout;
constexpr int FORM_SLOT_W = 32, FORM_SLOT_H = 48;

int FormSceneEnter();
int FormSceneLeave();
int FormSceneProcess();
void FormSceneDraw(int drawn);

// One frame of the keys, then of the mouse; 0 when the screen was left.
int FormKeysInput();
int FormMouseInput();
int FormDraw();
// The chip of reserve slot i when it is filled; all eight.
int FormDrawReserveChip(int i);
int FormDrawReserveChips();
