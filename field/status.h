// The status screen (scene 5): a choosing view over the eight party slots,
// then three pages for a main character (numbers with element bars, the
// techniques, the known magic). Opened from the field; returns to the field.
#pragma once

#include <cstdint>

struct CharRecord;

constexpr int STATUS_PAGES = 3;
constexpr int STATUS_TECH_ROWS = 12;
constexpr int STATUS_MAGIC_CELLS = 50;
constexpr int STATUS_BAR_MAX = 257;  // a full element bar, in pixels

struct StatusCtx {
  int Open;       // 0 choosing, 1 a detail page is open
  int Choice;     // cursor over party slots 0-7
  int Member;     // the party slot whose pages are open
  int Page;       // 0 status, 1 techniques, 2 magic
  int TechRow;    // 0-11
  int MagicCell;  // 0-49: column MagicCell / 10, row MagicCell % 10
  int UpHeld, DownHeld, LeftHeld, RightHeld;
  int Bars[5];
  int MouseX, MouseY, LastMouseX, LastMouseY;
  int LastChoice;
  uint16_t* Background;  // 640 x 480, allocated at entry
  uint8_t Learned[STATUS_MAGIC_CELLS];
};
extern StatusCtx gStatusCtx;

// Per page: slots 0-2 the key handlers, 3-5 the mouse handlers (both return 1
// when nothing was done that ends the frame), 6-8 the draw functions (given
// the character id and the page's origin).
using StatusPageHandler = int (*)(int character, int x, int y);
extern const StatusPageHandler gStatusPageHandlers[3 * STATUS_PAGES];

int StatusSceneEnter();
int StatusSceneLeave();
int StatusSceneProcess();
void StatusSceneDraw(int drawn);

// The bit number of the n-th known magic (from 0) of the record, 0xFFFF when
// it knows fewer or the record is null; only magic 0-49 count.
int StatusMagicNth(const CharRecord* record, int n);
// Moves the choice to slot; a slot that already is the choice opens, when it
// holds a main character in slots 0-3.
int StatusSetChoice(int slot);

// The element bar's target length for an element value: value x 257 / 64,
// kept in 0-257.
int StatusBarTarget(int element);
// One drawn frame's growth of a bar towards its target: half the gap, at
// least 1; a bar above its target drops to it.
int StatusBarGrow(int bar, int target);
// 1 when a current value is shown in the alarm colour: below 2 x (max / 10).
int StatusInAlarm(int value, int max);

// The member panel (288 x 132): a framed window of the colour, the portrait
// and numbers for main characters, the name plate for all; nothing for
// 0xFFFF. Into gScreenBuf.
int StatusDrawPanel(int character, int x, int y, uint16_t colour);
// Eight chips at (x + 12 + 32 i, y + 12) in a 282 x 72 window; the
// highlighted slot (-1: none) drawn over the window, the others under it.
int StatusDrawPartyRow(const uint16_t* slots, int x, int y, int highlight);
