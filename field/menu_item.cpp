/*
 * Runs the item screen as a scene over whatever was showing. ItemMenuSceneEnter grabs that picture
 * into gAuxScreenBuf, builds the three-row top menu and switches scene. ItemMenuSceneProcess and
 * ItemMenuSceneDraw then dispatch on M.State every frame until ItemMenuSceneLeave frees every list
 * and switches back. Use goes top, use list, member choice, message, and then either the used
 * state (list rebuilt) or the special state (script label and fade-in). Discard goes list, yes/no
 * question, removal; valuables only browses. All state lives in gItemMenu, and the lists are
 * rebuilt from gGameState's item arrays whenever those change.
 */
#include "field/menu_item.h"

#include <cstdio>
#include <cstring>

#include "event/scene.h"
#include "event/script.h"
#include "field/item_use.h"
#include "field/map.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/menu_field.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"
#include "media/math.h"
#include "media/text.h"
#include "platform/system.h"

ItemMenuCtx gItemMenu = {};

namespace {

// Row order matters: ProcessTop treats row 2 as valuables and rows 0 and 1 as use and discard.
constexpr const char* kTopRows[3] = {
    "\xA8\xCF\xA5\xCE",    // 使用
    "\xA5\xE1\xB1\xF3",    // 丟棄
    "\xB6Q\xAD\xAB\xAB~",  // 貴重品
};
constexpr const char* kUseTitle =
    "\xA8\xCF\xA5\xCE\xB9"
    "D\xA8\xE3";  // 使用道具
constexpr const char* kDiscardTitle =
    "\xA5\xE1\xB1\xF3\xB9"
    "D\xA8\xE3";                                                   // 丟棄道具
constexpr const char* kValuablesTitle = " \xB6Q \xAD\xAB \xAB~ ";  //  貴 重 品
// %.31s limits each name to 31 bytes, and snprintf cuts anything past Message's 132 bytes.
constexpr const char* kUseMessage =
    "@2%.31s@7\xA8\xCF\xA5\xCE\xA4"
    "F\xA1u@6%.31s@7\xA1v\xA1"
    "C";  // @2%s@7使用了「@6%s@7」。
constexpr const char* kDiscardQuestion =
    "\xA7Y\xB1N\xA5\xE1\xB1\xF3\xA1u@6%.31s@7\xA1v\xA1"
    "C\n\xA5i\xA5H\xB6\xDC\xA1H";  // 即將丟棄「@6%s@7」。\n可以嗎？

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x808080;
constexpr int kCancelSe = 1;
// Story flag that ItemMenuIsUsable checks before allowing the lucky dice.
constexpr int kStoryReturnPoint = 232;
// Label that the map script is sought at after a special item is used.
constexpr int kAfterSpecialLabel = 192;
constexpr int kBrightenFrames = 32;
// Each fade frame waits until 33 ms after it started, so the 32 frames take a little over a
// second.
constexpr uint32_t kBrightenFrameMs = 33;  // more than 32 ms a frame

constexpr int kMenuX = 80, kMenuY = 80;
constexpr int kTopW = 88, kTopH = 80;
constexpr int kListW = 224, kListH = 280;
constexpr int kTitleX = 80, kTitleY = 42, kTitleH = 36, kTitleW = 120, kDiscardTitleW = 140;
constexpr int kHelpX = 320, kHelpY = 80, kHelpW = 224, kHelpH = 80;
constexpr int kItemBoxW = 224, kItemBoxH = 96;
constexpr int kMemberX = 320, kMemberY = 80, kMemberW = 224, kMemberH = 60, kMemberStep = 68;
// 320 + 224 - 1 = 543, so clicks reach the member panels for x from 320 to 543 inclusive.
constexpr int kMemberRightX = kMemberX + kMemberW - 1;  // the last column a click takes
constexpr int kMessageX = 80, kMessageY = 180, kMessageW = 224, kMessageH = 80;
constexpr int kYesNoX = 320, kYesNoY = 160;
constexpr uint16_t kHelpColour = 7;
constexpr int kHeldMoveAfter = 3;  // held frames counted before a repeat move

// Shorthand for gItemMenu, used by every helper below.
ItemMenuCtx& M = gItemMenu;

// Nulling the pointer lets later frees and null checks treat the list as gone.
void FreeList(WinList*& list) {
  WinListFree(list);
  list = nullptr;
}

const char* ItemName(int id) {
  const ItemDef* d = ItemGetDef(id);
  return d ? d->Name : "";
}

// Counts filled slots from the front and stops at the first CHAR_NONE, so members after a gap are
// not counted.
int MemberCount() {
  int n = 0;
  while (n < PARTY_MAIN_SLOTS && gPartyList[n] != CHAR_NONE) ++n;
  return n;
}

// The list of carried items, or of valuables: names with icons, and for the
// carried ones white or grey. Null when the list is empty.
WinList* BuildList(bool valuables) {
  // Only slots up to the first ITEM_NONE are taken, so list row i is slot i of the chosen array.
  // ProcessUseList, ProcessMessage and DrawListHelp rely on that.
  const uint16_t* ids = valuables ? gGameState.Valuables : gGameState.Items;
  const char* names[ITEM_LIST_SIZE];
  uint8_t icons[ITEM_LIST_SIZE];
  uint32_t colours[ITEM_LIST_SIZE];
  int n = 0;
  for (; n < ITEM_LIST_SIZE && ids[n] != ITEM_NONE; ++n) {
    const ItemDef* d = ItemGetDef(ids[n]);
    names[n] = d ? d->Name : "";
    icons[n] = d ? d->Icon : WINLIST_NO_ICON;
    // A carried item goes grey when ItemMenuIsUsable refuses it, but it stays selectable in the
    // discard list.
    colours[n] = valuables || ItemMenuIsUsable(ids[n]) ? kWhite : kGrey;
  }
  if (n == 0) return nullptr;
  return WinListCreate(n, kListW, kListH, names, icons, colours);
}

bool AnyPress() {
  // Bitwise | makes all four queries run on every call, even when an earlier one already found a
  // press.
  const bool keys = InpIsKeyPressed(INP_KEY_CANCEL) | InpIsKeyPressed(INP_KEY_CONFIRM);
  const bool mouse = InpGetMouseButton(2) | InpGetMouseButton(3);
  return keys || mouse;
}

bool Cancelled() { return InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3); }

void LeaveWithCancel() {
  ItemMenuSceneLeave();
  SndPlaySe(kCancelSe);
}

// A missing list reads as row 0.
int Cursor(const WinList* list) { return list ? list->Cursor : 0; }

// Builds the list of a branch and its title; false (the menu left) when there
// is nothing to list.
bool StartBranch(bool valuables, const char* title, int titleW, int state) {
  FreeList(M.List);
  M.List = BuildList(valuables);
  if (!M.List) {
    ItemMenuSceneLeave();
    return false;
  }
  // The title is drawn into the grabbed background itself, so it stays on every later frame until
  // the menu leaves.
  WinDrawTextBox(M.Background, SCREEN_W, SCREEN_H, kTitleX, kTitleY, titleW, kTitleH, title);
  // Callers ignore the result; when it is false the menu has already left.
  M.State = state;
  return true;
}

// The carried list again after a use or a discard; leaves when it is empty.
void RebuildCarried(int state) {
  // Called after a use or a discard so the list matches the changed carried array. With nothing
  // left, the menu leaves instead of showing an empty list.
  FreeList(M.List);
  M.List = BuildList(false);
  if (!M.List) {
    ItemMenuSceneLeave();
    return;
  }
  M.State = state;
}

void ProcessTop() {
  if (Cancelled()) {
    FreeList(M.TopMenu);
    LeaveWithCancel();
    return;
  }
  if (!WinListInput(M.TopMenu)) return;
  const int row = Cursor(M.TopMenu);
  // Valuables need bit 0x01, and use and discard share 0x10. If a row's bit is off, the confirm is
  // ignored and the top menu stays.
  const uint8_t need = row == 2 ? ITEM_MENU_VALUABLES : ITEM_MENU_USE_DISCARD;
  if (!(M.Enabled & need)) return;
  FreeList(M.TopMenu);
  if (row == 0)
    StartBranch(false, kUseTitle, kTitleW, ITEM_STATE_USE);
  else if (row == 1)
    StartBranch(false, kDiscardTitle, kDiscardTitleW, ITEM_STATE_DISCARD);
  else
    StartBranch(true, kValuablesTitle, kTitleW, ITEM_STATE_VALUABLES);
}

void ProcessUseList() {
  if (Cancelled()) {
    LeaveWithCancel();
    return;
  }
  if (!WinListInput(M.List)) return;
  // Row i is slot i of gGameState.Items, as BuildList made it.
  const int id = gGameState.Items[Cursor(M.List)];
  const ItemDef* d = ItemGetDef(id);
  // Grey rows and items whose Scope is not 0 do nothing on confirm; the list stays.
  if (!d || !ItemMenuIsUsable(id) || d->Scope != 0) return;
  M.ChosenItem = id;
  M.TargetCursor = 0;
  // The repeat counters restart so a hold left over from the list does not carry into the member
  // choice.
  M.UpRepeat = M.DownRepeat = 0;
  M.State = ITEM_STATE_MEMBER;
}

void ConfirmMember() {
  const CharRecord* r = PartyGetCharRecord(gPartyList[M.TargetCursor]);
  // Only the message is formatted here; the item takes effect in ProcessMessage after the next
  // press.
  std::snprintf(M.Message, sizeof M.Message, kUseMessage, r ? r->Name : "", ItemName(M.ChosenItem));
  M.State = ITEM_STATE_MESSAGE;
}

// One held frame of an arrow: a move on every fifth frame, at once after a
// fresh press.
bool HeldMove(int key, int& repeat) {
  // A fresh press sets repeat to 4, one past kHeldMoveAfter, so the first held frame after it
  // moves. After each move repeat restarts at 0 and climbs 1, 2, 3, 4, and the fifth held frame
  // moves again.
  if (InpIsKeyPressed(key)) {
    repeat = kHeldMoveAfter + 1;
    return false;
  }
  if (InpGetKeyState(key) != INP_HELD) return false;
  if (repeat > kHeldMoveAfter) {
    repeat = 0;
    return true;
  }
  ++repeat;
  return false;
}

void ProcessMember() {
  const int members = MemberCount();
  // With no members there is nobody to choose, so it falls back to the use list.
  if (members == 0) {
    M.State = ITEM_STATE_USE;
    return;
  }
  bool acted = false;
  if (HeldMove(INP_KEY_UP, M.UpRepeat)) {
    // Up wraps from the top to the last member, and down wraps from the last back to the top.
    M.TargetCursor = M.TargetCursor == 0 ? members - 1 : M.TargetCursor - 1;
    acted = true;
  }
  if (HeldMove(INP_KEY_DOWN, M.DownRepeat)) {
    M.TargetCursor = M.TargetCursor >= members - 1 ? 0 : M.TargetCursor + 1;
    acted = true;
  }
  // Keys win over the mouse: confirm and cancel are read after the arrows, and the mouse is read
  // only on frames with no arrow move.
  if (InpIsKeyPressed(INP_KEY_CONFIRM)) {
    ConfirmMember();
    return;
  }
  if (InpIsKeyPressed(INP_KEY_CANCEL)) {
    M.State = ITEM_STATE_USE;
    return;
  }
  if (acted) return;
  if (InpGetMouseButton(3)) {
    M.State = ITEM_STATE_USE;
    return;
  }
  if (!InpGetMouseButton(2)) return;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  if (x < kMemberX || x > kMemberRightX || y < kMemberY) return;
  // Panels start at y = 80 and repeat every 68 pixels: a click at y = 200 gives (200 - 80) / 68 =
  // 1, the second member. A click in the 8-pixel gap below a 60-pixel panel still counts as that
  // panel's row.
  const int row = (y - kMemberY) / kMemberStep;
  if (row >= members) return;
  // The first click on a member selects it; a click on the member already chosen confirms.
  if (row != M.TargetCursor)
    M.TargetCursor = row;
  else
    ConfirmMember();
}

void ProcessMessage() {
  if (!AnyPress()) return;
  const ItemDef* d = ItemGetDef(M.ChosenItem);
  // The type is read from the chosen id before ItemUse runs.
  const bool special = d && d->Type == ITEM_TYPE_SPECIAL;
  // ItemUse gets the carried slot (the list's row) and the chosen character.
  ItemUse(Cursor(M.List), gPartyList[M.TargetCursor]);
  M.State = special ? ITEM_STATE_SPECIAL : ITEM_STATE_USED;
}

// After the lantern or the dice: the map's label 192, and the view brightens
// out of dark over 32 frames.
void ProcessSpecial() {
  // All of this runs inside one process call. The menu leaves first, then the map script is
  // reloaded, and an event scene is entered only when label 192 is found.
  FreeList(M.List);
  ItemMenuSceneLeave();
  MapLoadScript(gMapId);
  if (EvtSeekLabel(kAfterSpecialLabel) == 1) EvtSceneEnter();
  // MapDarken gets i - 32, running from -32 on the first frame to -1 on the last. Only the view
  // rectangle is written to the surface on each frame.
  for (int i = 0; i < kBrightenFrames; ++i) {
    const uint32_t start = PlatGetTickCount();
    MapRender();
    MapDarken(i - kBrightenFrames);
    GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
    GfxPresent();
    PlatWaitUntil(start + kBrightenFrameMs);
  }
}

void ProcessDiscardList() {
  if (Cancelled()) {
    LeaveWithCancel();
    return;
  }
  if (!WinListInput(M.List)) return;
  // Here ChosenItem holds the carried slot, not the item id as in the use branch.
  M.ChosenItem = Cursor(M.List);
  std::snprintf(M.Message, sizeof M.Message, kDiscardQuestion, ItemName(gGameState.Items[M.ChosenItem]));
  FreeList(M.YesNo);
  M.YesNo = WinListCreateYesNo();
  M.State = ITEM_STATE_QUESTION;
}

void ProcessQuestion() {
  // Cancel goes back to the discard list and keeps the item.
  if (Cancelled()) {
    FreeList(M.YesNo);
    M.State = ITEM_STATE_DISCARD;
    SndPlaySe(kCancelSe);
    return;
  }
  if (!WinListInput(M.YesNo)) return;
  // Row 0 of the yes/no list means yes.
  const bool yes = Cursor(M.YesNo) == 0;
  FreeList(M.YesNo);
  M.State = ITEM_STATE_DISCARD;
  if (!yes) return;
  // The item is removed by slot and the list is rebuilt from the changed array. Discarding the
  // last item leaves the menu.
  ItemRemoveCarried(M.ChosenItem);
  RebuildCarried(ITEM_STATE_DISCARD);
}

void ProcessValuables() {
  if (Cancelled()) {
    LeaveWithCancel();
    return;
  }
  // The list still moves its cursor, but a confirm here does nothing.
  WinListInput(M.List);
}

// --- drawing ---

void DrawHelp(const char* text) {
  // Frame in colour 7, mode 1, with the text inset 8 pixels on each side.
  WinDrawFrameMode(gScreenBuf, SCREEN_W, SCREEN_H, kHelpX, kHelpY, kHelpW, kHelpH, kHelpColour, 1, 1);
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, kHelpX + 8, kHelpY + 8, kHelpW - 16, kHelpH - 16, text ? text : "", 18,
          kWhite);
}

void DrawListHelp(const uint16_t* ids) {
  if (!M.List) return;
  // The description follows the cursor row, indexed into the same array the list was built from.
  const ItemDef* d = ItemGetDef(ids[Cursor(M.List)]);
  DrawHelp(d ? d->Description : "");
  WinListDraw(M.List, kMenuX, kMenuY);
}

void DrawMembers() {
  const ItemDef* d = ItemGetDef(M.ChosenItem);
  WinDrawFrameMode(gScreenBuf, SCREEN_W, SCREEN_H, kMenuX, kMenuY, kItemBoxW, kItemBoxH, kHelpColour, 1, 1);
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, 88, 88, 192, 32, d ? d->Name : "", 18, 0x00FFFF);
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, 96, 112, 192, 64, d && d->Description ? d->Description : "", 18, kWhite);
  // Walks all four slots and skips empty ones; each panel is placed by its slot, 68 pixels apart.
  for (int i = 0; i < PARTY_MAIN_SLOTS; ++i) {
    const int id = gPartyList[i];
    if (id == CHAR_NONE) continue;
    const int y = kMemberY + kMemberStep * i;
    const bool chosen = i == M.TargetCursor;
    if (chosen) {
      // The chosen frame pulses: red comes from the sine and blue from the cosine of PulseAngle.
      // PulseAngle advances by one per drawn frame and wraps as a uint16_t. This frame is drawn
      // under the chip and name plate, while other panels get a plain frame drawn over them
      // afterwards.
      const int red = MathSin(M.PulseAngle) / 64 + 128, blue = MathCos(M.PulseAngle) / 64 + 128;
      ++M.PulseAngle;
      WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kMemberX, y, kMemberW, kMemberH, GfxMakeColour(red, 0, blue), 1);
    }
    ChipDraw(gScreenBuf, SCREEN_W, SCREEN_H, 336, y + 4, id);
    WinDrawNamePlate(id, gScreenBuf, SCREEN_W, SCREEN_H, 380, y + 12);
    if (!chosen) WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kMemberX, y, kMemberW, kMemberH, 0, 0);
  }
}

}  // namespace

int ItemMenuIsUsable(int id) {
  const ItemDef* d = ItemGetDef(id);
  if (!d) return 0;
  if (d->Type == ITEM_TYPE_RECOVERY || d->Type == ITEM_TYPE_RAISE) return 1;
  if (id == ITEM_LUCKY_DICE) return gStoryFlags[kStoryReturnPoint] != 0;
  if (id == ITEM_REVERSAL_LANTERN) return gMapKind == MAP_KIND_WORLD;
  return 0;
}

int ItemMenuSceneEnter() {
  uint32_t colours[3] = {kWhite, kWhite, kWhite};
  // Every bit starts on; a branch with nothing to offer has its bit cleared, and its row turns
  // grey.
  M.Enabled = 0xFF;
  M.ReturnScene = gSceneId;
  // The background is gAuxScreenBuf, so the grab overwrites the field menu's composed panels held
  // there.
  M.Background = gAuxScreenBuf;
  MenuGrabBackground(M.Background);
  M.State = ITEM_STATE_TOP;
  if (gGameState.Valuables[0] == ITEM_NONE) {
    colours[2] = kGrey;
    M.Enabled &= static_cast<uint8_t>(~ITEM_MENU_VALUABLES);
  }
  // Use and discard stay on from the first item a field use can take; an
  // empty slot before any turns them off.
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) {
    const int id = gGameState.Items[i];
    // Suppose slot 0 holds another type and slot 1 a recovery item: the loop breaks at slot 1, and
    // use and discard stay on. If slot 1 is empty instead, both are turned off. A full list with
    // neither type also keeps them on.
    if (id == ITEM_NONE) {
      colours[0] = colours[1] = kGrey;
      M.Enabled &= static_cast<uint8_t>(~ITEM_MENU_USE_DISCARD);
      break;
    }
    const ItemDef* d = ItemGetDef(id);
    if (d && (d->Type == ITEM_TYPE_RECOVERY || d->Type == ITEM_TYPE_RAISE)) break;
  }
  FreeList(M.TopMenu);
  M.TopMenu = WinListCreate(3, kTopW, kTopH, kTopRows, nullptr, colours);
  // The scene changes last, after the picture has been grabbed from the scene being left.
  SceneChange(SCENE_ITEMS);
  return 1;
}

int ItemMenuSceneProcess() {
  switch (M.State) {
    case ITEM_STATE_TOP: ProcessTop(); break;
    case ITEM_STATE_USE: ProcessUseList(); break;
    case ITEM_STATE_MEMBER: ProcessMember(); break;
    case ITEM_STATE_MESSAGE: ProcessMessage(); break;
    // The member panels stay on screen until a press. Then the carried list is rebuilt, since the
    // use may have changed it.
    case ITEM_STATE_USED:
      if (AnyPress()) RebuildCarried(ITEM_STATE_USE);
      break;
    case ITEM_STATE_SPECIAL: ProcessSpecial(); break;
    case ITEM_STATE_DISCARD: ProcessDiscardList(); break;
    case ITEM_STATE_QUESTION: ProcessQuestion(); break;
    case ITEM_STATE_VALUABLES: ProcessValuables(); break;
    default: break;
  }
  return 1;
}

void ItemMenuSceneDraw(int drawn) {
  // Nothing is drawn when the caller passes 0, or once Leave has cleared Background.
  if (!drawn || !M.Background) return;
  // Each frame starts from the whole grabbed picture, titles included, and overlays the state's
  // parts; only the view rectangle then reaches the surface.
  std::memcpy(gScreenBuf, M.Background, sizeof gScreenBuf);
  switch (M.State) {
    case ITEM_STATE_USE:
    case ITEM_STATE_DISCARD: DrawListHelp(gGameState.Items); break;
    case ITEM_STATE_MEMBER:
    case ITEM_STATE_USED: DrawMembers(); break;
    case ITEM_STATE_MESSAGE:
      DrawMembers();
      WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, kMessageX, kMessageY, kMessageW, kMessageH, M.Message);
      break;
    case ITEM_STATE_TOP: WinListDraw(M.TopMenu, kMenuX, kMenuY); break;
    case ITEM_STATE_QUESTION:
      WinListDraw(M.List, kMenuX, kMenuY);
      WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, kHelpX, kHelpY, kHelpW, kHelpH, M.Message);
      WinListDraw(M.YesNo, kYesNoX, kYesNoY);
      break;
    case ITEM_STATE_VALUABLES: DrawListHelp(gGameState.Valuables); break;
    default: break;
  }
  GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
}

int ItemMenuSceneLeave() {
  FreeList(M.TopMenu);
  FreeList(M.List);
  FreeList(M.YesNo);
  // Clearing Background stops ItemMenuSceneDraw at once.
  M.Background = nullptr;
  SceneChange(M.ReturnScene);
  return 1;
}
