/*
 * Builds list menus whose rows are rendered once into an off-screen image, then blits the visible
 * slice each frame under a red bar and beside a hand at the cursor. WinListInput runs one frame of
 * input: keys first, then the mouse, then it clamps Cursor and scrolls Top so the cursor stays in
 * view. WinListDrawEx records X and Y, which the mouse hit tests read, so a list must be drawn
 * before its mouse input is meaningful. The held-frame counters are shared by every list.
 */
#include "game/winlist.h"

#include <algorithm>
#include <cstring>

#include "game/bgm.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

namespace {

constexpr int kBorder = 8;  // the rows start this far inside the window
constexpr int kTextSize = 18;
constexpr int kIconTextX = 16;  // the text's x in a list with icons
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kListHandW = 22, kListHand2W = 24;
constexpr int kArrowHalf = 8;
// E.g. held counts 9, 11, 13 repeat, while 1 to 8 do not, so the first repeat comes on the ninth
// held frame.
constexpr int kRepeatAfter = 7;  // held counters above this repeat on odd counts

// Held-frame counters shared by every list: keys up and down, then the left
// button on the up and down arrows.
int gHeldUp = 0, gHeldDown = 0, gHeldArrowUp = 0, gHeldArrowDown = 0;

bool Repeats(int held) { return held > kRepeatAfter && (held & 1); }

// The row image is the window less 8 pixels on each side, never negative.
int RowsWide(const WinList* list) { return std::max(list->Width - 16, 0); }

// E.g. a Height of 58 shows (58 - 16) / 20 = 2 rows.
int VisibleRows(const WinList* list) { return std::max((list->Height - 16) / WINLIST_ROW_H, 0); }

// The arrows are drawn and hit-tested only while the rows outnumber the visible ones.
bool Scrolls(const WinList* list) { return list->Count > VisibleRows(list); }

// Moves the cursor by delta rows, wrapping past either end.
void Move(WinList* list, int delta) {
  // Pressing up and down together gives a delta of 0 and leaves the cursor alone.
  if (list->Count <= 0 || delta == 0) return;
  int c = list->Cursor + delta;
  // Any step below 0 lands on the last row and any step past the end on row 0, whatever its size;
  // a Cursor of -1 moved down reaches row 0.
  if (c < 0) c = list->Count - 1;
  if (c >= list->Count) c = 0;
  list->Cursor = c;
}

// Keeps Top inside the rows: 0 ... Count - visible.
void ClampTop(WinList* list, int visible) { list->Top = std::clamp(list->Top, 0, std::max(list->Count - visible, 0)); }

// Kind 1 takes the second hand, 24 wide; any other kind takes the first, 22 wide. The image is the
// full 640 x 480 screen, or the back surface for a null dst.
int DrawCursor(uint16_t* dst, int x, int y, int kind) {
  const bool second = kind == 1;
  return UiDrawCell(dst, SCREEN_W, SCREEN_H, x, y, WinGetSkin(), second ? SKIN_HAND2_X : SKIN_HAND_X, 0,
                    second ? kListHand2W : kListHandW, SKIN_TILE, 1);
}

}  // namespace

WinList* WinListCreateBlank(int count, int width, int height) {
  // A count of 0 is accepted and gives a list with no Image; only negative counts are refused.
  if (count < 0) return nullptr;
  // Allocated cleared, so Cursor, Top and CursorKind all start at 0.
  auto* list = static_cast<WinList*>(PlatAlloc(sizeof(WinList), true));
  if (!list) return nullptr;
  list->Count = count;
  list->Width = width;
  list->Height = height;
  const int wide = RowsWide(list);
  // E.g. width 80 and count 2 give 64 x 2 x 20 = 2560 pixels; a window 16 or fewer pixels wide
  // gives 0 and no Image.
  const size_t pixels = static_cast<size_t>(wide) * count * WINLIST_ROW_H;
  if (pixels > 0) {
    list->Image = static_cast<uint16_t*>(PlatAlloc(pixels * sizeof(uint16_t), true));
    // The list is freed too, so a failed allocation leaves the caller only null.
    if (!list->Image) {
      PlatFree(list);
      return nullptr;
    }
  }
  return list;
}

WinList* WinListCreate(int count, int width, int height, const char* const* texts, const uint8_t* icons,
                       const uint32_t* colours) {
  WinList* list = WinListCreateBlank(count, width, height);
  if (!list) return nullptr;
  const int wide = RowsWide(list);
  const int imageH = count * WINLIST_ROW_H;
  // Nothing is rendered when there is no Image.
  for (int i = 0; list->Image && i < count; ++i) {
    int textX = 0;
    if (icons) {
      // Icons sit 2 pixels down in their row, and the text moves right by 16 whenever an icon
      // array is given, even in rows with no icon.
      if (icons[i] != WINLIST_NO_ICON) WinDrawIcon(icons[i], list->Image, wide, imageH, 0, WINLIST_ROW_H * i + 2);
      textX = kIconTextX;
    }
    // A null text array or entry leaves its row blank; white is used only when the whole colour
    // array is absent.
    if (texts && texts[i])
      TxtDraw(list->Image, wide, imageH, textX, WINLIST_ROW_H * i, wide - textX, WINLIST_ROW_H, texts[i], kTextSize,
              colours ? colours[i] : kWhite);
  }
  return list;
}

WinList* WinListCreateYesNo() {
  static const char* const kTexts[] = {"  \xAC\x4F  ", "  \xA7\x5F  "};
  // 80 x 58 shows both rows, so the list never scrolls.
  return WinListCreate(2, 80, 58, kTexts, nullptr, nullptr);
}

int WinListFree(WinList* list) {
  if (!list) return 0;
  PlatFree(list->Image);
  PlatFree(list);
  return 1;
}

int WinListSetCursorKind(WinList* list, int kind) {
  if (!list) return 0;
  // The kind is stored as given; DrawCursor treats anything but 1 as the first hand.
  const int previous = list->CursorKind;
  list->CursorKind = kind;
  return previous;
}

int WinListDraw(WinList* list, int x, int y) { return WinListDrawEx(list, x, y, 0, 1); }

int WinListDrawEx(WinList* list, int x, int y, uint16_t fill, int frameMode) {
  if (!list) return 0;
  // The position is stored first because WinListMouse tests clicks against it.
  list->X = x;
  list->Y = y;
  // Frame mode -1 skips the window entirely, leaving what is already under the rows.
  if (frameMode != -1)
    WinDrawFrameMode(gScreenBuf, SCREEN_W, SCREEN_H, x, y, list->Width, list->Height, fill, 1, frameMode);
  int visible = VisibleRows(list);
  // A list shorter than its window shows from row 0, and only its own rows are blitted.
  if (list->Count < visible) {
    list->Top = 0;
    visible = list->Count;
  }
  ClampTop(list, visible);
  // The bar is drawn only when the cursor's row is in view, and before the rows, so the text lies
  // over it.
  const int row = list->Cursor - list->Top;
  if (list->Cursor >= list->Top && row < visible)
    GfxFillRect(gScreenBuf, SCREEN_W, SCREEN_H, x + kBorder, y + 7 + WINLIST_ROW_H * row, RowsWide(list), WINLIST_ROW_H,
                GfxMakeColour(255, 0, 0), 1);
  // Copies the slice starting at row Top, visible rows high, with colour 0 transparent so the bar
  // shows through.
  if (list->Image)
    GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, x + kBorder, y + kBorder, list->Image, RowsWide(list),
              list->Count * WINLIST_ROW_H, 0, list->Top * WINLIST_ROW_H, RowsWide(list), visible * WINLIST_ROW_H, 1);
  // The hand sits 8 pixels left of the window, at the cursor's offset from Top; a Cursor of -1
  // draws no hand.
  if (list->Cursor != -1) WinListDrawCursor(x - kBorder, y + WINLIST_ROW_H * row, list->CursorKind);
  // The up arrow is centred 6 pixels above the window and the down arrow 10 pixels inside its
  // bottom; WinListMouse tests the same places.
  if (Scrolls(list)) {
    const int ax = x + list->Width / 2 - kArrowHalf;
    const GfxImage* skin = WinGetSkin();
    UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, ax, y - 6, skin, SKIN_UP_ARROW_X, SKIN_ARROW_Y, SKIN_TILE, SKIN_TILE, 1);
    UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, ax, y + list->Height - 10, skin, SKIN_DOWN_ARROW_X, SKIN_ARROW_Y,
               SKIN_TILE, SKIN_TILE, 1);
  }
  return 1;
}

int WinListKeys(WinList* list) {
  if (!list) return 0;
  int delta = 0;
  if (InpIsKeyPressed(INP_KEY_UP)) --delta;
  if (InpIsKeyPressed(INP_KEY_DOWN)) ++delta;
  // Each counter grows while its key stays held and drops to 0 in any other state, which restarts
  // the repeat delay.
  gHeldUp = InpGetKeyState(INP_KEY_UP) == INP_HELD ? gHeldUp + 1 : 0;
  gHeldDown = InpGetKeyState(INP_KEY_DOWN) == INP_HELD ? gHeldDown + 1 : 0;
  if (Repeats(gHeldUp)) --delta;
  if (Repeats(gHeldDown)) ++delta;
  Move(list, delta);
  // An empty list has nothing to confirm.
  return InpIsKeyPressed(INP_KEY_CONFIRM) && list->Count > 0 ? 1 : 0;
}

int WinListMouse(WinList* list) {
  if (!list) return 0;
  const int mx = InpGetMouseX(), my = InpGetMouseY();
  // The click comes from InpGetMouseButton(2) and the hold from InpGetMouseButton(0); a frame with
  // a click never counts as held.
  const bool pressed = InpGetMouseButton(2) != 0;
  const bool held = InpGetMouseButton(0) != 0 && !pressed;
  const int centre = list->X + list->Width / 2;
  // The arrow hit boxes are 16 wide around the window's centre; e.g. X 100 and Width 80 give x 133
  // to 148.
  const bool onArrows = Scrolls(list) && mx > centre - kArrowHalf && mx <= centre + kArrowHalf;
  const bool onUp = onArrows && my > list->Y - 6 && my <= list->Y + 10;
  const bool onDown = onArrows && my > list->Y + list->Height - 10 && my <= list->Y + list->Height + 6;
  gHeldArrowUp = onUp && held ? gHeldArrowUp + 1 : 0;
  gHeldArrowDown = onDown && held ? gHeldArrowDown + 1 : 0;
  // A click on an arrow moves one row and never confirms; holding repeats as the keys do.
  if (onUp) {
    if (pressed || Repeats(gHeldArrowUp)) Move(list, -1);
    return 0;
  }
  if (onDown) {
    if (pressed || Repeats(gHeldArrowDown)) Move(list, 1);
    return 0;
  }
  // Only a new click on a non-empty list picks a row.
  if (!pressed || list->Count <= 0) return 0;
  // The hit box ends 16 pixels above the window's bottom, which leaves out the bottom strip where
  // the down arrow sits.
  if (mx < list->X || mx > list->X + list->Width || my < list->Y || my > list->Y + list->Height - 16) return 0;
  // The row is the click's offset below the top border plus Top, capped at the last row; e.g. Y
  // 100, Top 3 and a click at y 131 give (131 - 108) / 20 + 3 = 4.
  const int row = std::min((my - list->Y - kBorder) / WINLIST_ROW_H + list->Top, list->Count - 1);
  // A click on the row already selected confirms; a first click only selects.
  const bool again = row == list->Cursor;
  list->Cursor = row;
  return again ? 1 : 0;
}

int WinListInput(WinList* list) {
  if (!list) return 0;
  int confirmed = WinListKeys(list);
  if (!confirmed) confirmed = WinListMouse(list);
  // The rows in view, never more than the list holds.
  const int visible = std::min(VisibleRows(list), list->Count);
  if (list->Count > 0 && list->Cursor >= list->Count) list->Cursor = list->Count - 1;
  // Top follows the cursor, up to it when it is above the view or down until it is the last
  // visible row; e.g. 2 visible, Cursor 5 and Top 0 give Top 4. A Cursor of -1 leaves Top alone.
  if (list->Cursor >= 0) {
    if (list->Cursor < list->Top) list->Top = list->Cursor;
    if (list->Cursor >= list->Top + visible) list->Top = list->Cursor - visible + 1;
  }
  ClampTop(list, visible);
  if (!confirmed) return 0;
  // The confirm sound plays only here, after the view has been adjusted.
  SndPlaySe(0);
  return 1;
}

// Drawn into gScreenBuf, so it appears with the rest of the frame.
int WinListDrawCursor(int x, int y, int kind) { return DrawCursor(gScreenBuf, x, y, kind); }

// A null image makes UiDrawCell draw onto the back surface.
int WinListDrawCursorDirect(int x, int y, int kind) { return DrawCursor(nullptr, x, y, kind); }
