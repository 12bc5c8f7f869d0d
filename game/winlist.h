// List menus: a framed window with a column of 20-pixel rows of text (with an
// optional item icon and colour per row), a red half-transparent bar under the
// selected row, the pointing hand at its left, scroll arrows when the rows do
// not fit, and keyboard and mouse input. A yes/no window is a two-row list.
// Cancel is left to the caller. Lists draw into gScreenBuf.
#pragma once

#include <cstdint>

constexpr int WINLIST_ROW_H = 20;
constexpr uint8_t WINLIST_NO_ICON = 255;

struct WinList {
  int Reserved;
  int Count;  // rows
  // Every row pre-rendered: (Width - 16) pixels wide, Count x 20 rows high,
  // colour 0 transparent.
  uint16_t* Image;
  int Cursor;         // the selected row; -1 shows no cursor
  int Top;            // the first visible row
  int X, Y;           // where the list was last drawn (for the mouse)
  int Width, Height;  // (Height - 16) / 20 rows are visible
  int CursorKind;     // 0 the hand, 1 the second hand (a parent of an open sub-list)
};

// A list of count Big5 texts. icons (255: none) puts icon icons[i] at the left
// of row i and the texts 16 pixels right; colours are GDI colour values
// (white without them). Null when count is negative or memory runs out.
WinList* WinListCreate(int count, int width, int height, const char* const* texts, const uint8_t* icons,
                       const uint32_t* colours);
// A list whose rows the caller renders: Image is cleared, (Width - 16) x
// (Count x 20) pixels, row i from y 20 i. Null as for WinListCreate.
WinList* WinListCreateBlank(int count, int width, int height);
// "  是  " (yes) over "  否  " (no), 80 x 58, in Big5; row 0 is yes.
WinList* WinListCreateYesNo();
// 1, or 0 for null.
int WinListFree(WinList* list);
// Sets the cursor kind and returns the previous one (0 for null).
int WinListSetCursorKind(WinList* list, int kind);

// WinListDrawEx with fill colour 0, half-transparent.
int WinListDraw(WinList* list, int x, int y);
// Draws the list at (x, y): the window (frame mode 0 solid, 1 half, 2 no fill,
// -1 no window at all), the bar, the visible rows, the hand and the arrows.
// 0 for null.
int WinListDrawEx(WinList* list, int x, int y, uint16_t fill, int frameMode);

// One frame of input: keys, then the mouse when the keys did not confirm;
// keeps the cursor's row visible. 1 when the selection was confirmed (with
// sound effect 0). An empty list never confirms.
int WinListInput(WinList* list);
// Up and down with wrap-around and auto-repeat (after 8 held frames, every
// second frame); 1 when confirm was pressed.
int WinListKeys(WinList* list);
// Clicks on the rows and the arrows; 1 when the row clicked was already the
// selected one.
int WinListMouse(WinList* list);

// The list hand (kind 0: 22 x 16, 1: the second hand, 24 x 16) into gScreenBuf
// or straight onto the back surface.
int WinListDrawCursor(int x, int y, int kind);
int WinListDrawCursorDirect(int x, int y, int kind);
