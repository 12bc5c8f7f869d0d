/*
 * Runs the shop scene. ShopSceneEnter checks a row of the shop table, saves the calling scene's
 * picture as a background (except for training halls), opens that kind's first screen and switches
 * to SCENE_SHOP. Each frame, ShopSceneProcess passes input to the handler for gShopCtx.State, and
 * ShopSceneDraw copies the saved background and then draws that state's screen. Any state not
 * listed leaves the shop and returns to the scene recorded on entry. Shared row text, icon and
 * colour arrays feed the lists built by ShopMakeList; ShopFreeLists drops both the main list and
 * the sub-list.
 */
#include "field/shop.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "field/shop_local.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/scene.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"
#include "media/text.h"

const ShopDef gShopDefs[SHOP_ROWS] = {
#include "shop_table.inc"
};

// Starting in SHOP_STATE_NONE means a process call before any shop is entered goes straight to
// ShopSceneLeave.
ShopCtx gShopCtx = [] {
  ShopCtx c{};
  c.State = SHOP_STATE_NONE;
  return c;
}();
uint16_t gShopVariant = 0;
uint8_t ShopSlotOf[SHOP_LIST_ROWS];
char gShopHeader[SHOP_HEADER_TEXT];
char gShopMessage[SHOP_MESSAGE_TEXT];
char gShopRowText[SHOP_LIST_ROWS][SHOP_ROW_TEXT];
// Row pointers, icons and colours are shared by every list; ShopMakeList points each pointer back
// at its text buffer.
const char* gShopRowPtr[SHOP_LIST_ROWS];
uint8_t gShopRowIcon[SHOP_LIST_ROWS];
uint32_t gShopRowColour[SHOP_LIST_ROWS];

namespace {

constexpr int kPanelX = 384, kPanelY = 32, kPanelStep = 84, kPanelW = 224, kPanelH = 80;
constexpr int kPanels = 4;
constexpr int kDigitFontUp = 2, kDigitFontDown = 3;

}  // namespace

// Formats once to measure, then into a buffer of full length, and copies at most cap - 1 bytes
// without splitting a two-byte character (a byte of 0x80 or more with a nonzero next byte). E.g.
// "abc" plus one such pair with cap 4 gives "abc". A formatting error gives an empty string; cap 0
// writes nothing.
void ShopFormat(char* dst, size_t cap, const char* format, ...) {
  if (cap == 0) return;
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> full(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
  if (n > 0) std::vsnprintf(full.data(), full.size(), format, args);
  va_end(args);
  size_t len = 0;
  while (full[len]) {
    const size_t step = static_cast<uint8_t>(full[len]) >= 0x80 && full[len + 1] ? 2 : 1;
    if (len + step > cap - 1) break;
    len += step;
  }
  std::memcpy(dst, full.data(), len);
  dst[len] = '\0';
}

bool ShopCancelPressed() { return InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3); }
bool ShopConfirmPressed() { return InpIsKeyPressed(INP_KEY_CONFIRM) || InpGetMouseButton(2); }

// Returns true after handling a cancel, so the caller stops its own input handling for that frame;
// both lists are freed before next runs.
bool ShopCancelTo(void (*next)()) {
  if (!ShopCancelPressed()) return false;
  ShopFreeLists();
  SndPlaySe(1);
  next();
  return true;
}

void ShopFreeSubList() {
  WinListFree(gShopCtx.SubList);
  gShopCtx.SubList = nullptr;
}

void ShopFreeLists() {
  ShopFreeSubList();
  WinListFree(gShopCtx.List);
  gShopCtx.List = nullptr;
}

int ShopSelectedRow(const WinList* list) {
  // -1 covers no list, no selection, and a cursor beyond the list or the shared row arrays.
  if (!list || list->Cursor < 0 || list->Cursor >= list->Count || list->Cursor >= SHOP_LIST_ROWS) return -1;
  return list->Cursor;
}

int ShopSelectedId() {
  const int row = ShopSelectedRow(gShopCtx.List);
  return row < 0 ? -1 : gShopCtx.Entries[row];
}

WinList* ShopMakeList(int n, int width, int height, bool colours) {
  for (int i = 0; i < n; ++i) gShopRowPtr[i] = gShopRowText[i];
  return WinListCreate(n, width, height, gShopRowPtr, gShopRowIcon, colours ? gShopRowColour : nullptr);
}

// Counts copies in both the item list and the spare equipment, slot by slot.
int ShopOwnedCount(int id) {
  int n = 0;
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) n += (gGameState.Items[i] == id) + (gGameState.SpareEquip[i] == id);
  return n;
}

int ShopSceneEnter(int row) {
  // The map register is cleared even when the row is rejected.
  gEvtReg[EVT_REG_MAP] = 0;
  // A row outside the table, or a kind with no counter, leaves the calling
  // scene as it is.
  if (row < 0 || row >= SHOP_ROWS) return 1;
  const ShopDef& def = gShopDefs[row];
  if (def.Kind != SHOP_KIND_SHOP && def.Kind != SHOP_KIND_EXCHANGE && def.Kind != SHOP_KIND_INN &&
      def.Kind != SHOP_KIND_TRAINING)
    return 1;
  ShopFreeLists();
  gShopCtx.Spent = 0;
  gShopCtx.ReturnScene = gSceneId;
  // The hall draws its own picture over the view: it keeps no background.
  gShopCtx.Background = nullptr;
  if (def.Kind != SHOP_KIND_TRAINING) {
    // gAuxScreenBuf receives the calling scene as read back from the display, and ShopSceneDraw
    // copies it under each frame.
    gShopCtx.Background = gAuxScreenBuf;
    SceneDraw(1);
    SceneDraw(1);
    GfxReadSurface(gAuxScreenBuf, nullptr);
  }
  gShopCtx.Row = row;
  gShopVariant = def.Variant;
  gShopHelpText = nullptr;
  InpClearKeys();
  switch (def.Kind) {
    case SHOP_KIND_SHOP: ShopOpenMainMenu(); break;
    case SHOP_KIND_EXCHANGE: ShopOpenExchange(); break;
    case SHOP_KIND_INN: ShopInnOpen(); break;
    default: ShopTrainingOpen(); break;
  }
  SceneChange(SCENE_SHOP);
  return 1;
}

void ShopSceneLeave() {
  ShopFreeLists();
  gShopCtx.Background = nullptr;
  gShopCtx.State = SHOP_STATE_NONE;
  SceneChange(gShopCtx.ReturnScene);
}

int ShopSceneProcess() {
  switch (gShopCtx.State) {
    case SHOP_STATE_INN: ShopInnInput(); break;
    case SHOP_STATE_INN_SAVE: ShopInnSaveInput(); break;
    case SHOP_STATE_INN_SAVED: ShopInnAfterSave(); break;
    case SHOP_STATE_TRAINING: ShopTrainingProcess(); break;
    case SHOP_STATE_MENU: ShopMenuInput(); break;
    case SHOP_STATE_BUY: ShopBuyInput(); break;
    case SHOP_STATE_QUANTITY: ShopQuantityInput(); break;
    case SHOP_STATE_TOO_MANY: ShopTooManyInput(); break;
    case SHOP_STATE_SELL: ShopSellInput(); break;
    case SHOP_STATE_SELL_ASK: ShopSellAskInput(); break;
    case SHOP_STATE_NOTHING_TO_SELL: ShopNothingToSellInput(); break;
    case SHOP_STATE_STAMP: ShopStampInput(); break;
    case SHOP_STATE_EXCHANGE: ShopExchangeInput(); break;
    case SHOP_STATE_EXCHANGE_ASK: ShopExchangeAskInput(); break;
    case SHOP_STATE_NOTHING_TO_TRADE:
    case SHOP_STATE_NO_ROOM: ShopExchangeMessageInput(); break;
    default: ShopSceneLeave(); break;
  }
  return 1;
}

void ShopSceneDraw(int drawn) {
  if (!drawn) return;
  if (gShopCtx.Background) std::memcpy(gScreenBuf, gShopCtx.Background, sizeof gScreenBuf);
  switch (gShopCtx.State) {
    case SHOP_STATE_INN:
    // Inn and training screens return before the final surface write, as do unknown states.
    case SHOP_STATE_INN_SAVE: ShopInnDraw(); return;
    case SHOP_STATE_TRAINING: ShopTrainingDraw(); return;
    case SHOP_STATE_MENU:
    case SHOP_STATE_BUY:
    case SHOP_STATE_QUANTITY:
    case SHOP_STATE_TOO_MANY:
    case SHOP_STATE_SELL:
    case SHOP_STATE_SELL_ASK:
    case SHOP_STATE_NOTHING_TO_SELL: ShopDrawTrade(); break;
    case SHOP_STATE_STAMP: ShopDrawStamp(); break;
    case SHOP_STATE_EXCHANGE:
    case SHOP_STATE_EXCHANGE_ASK:
    case SHOP_STATE_NOTHING_TO_TRADE:
    case SHOP_STATE_NO_ROOM: ShopDrawExchange(); break;
    default: return;
  }
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

void ShopDrawEquipPreview(int id) {
  const GfxImage* skin = WinGetSkin();
  for (int i = 0; i < kPanels; ++i) {
    const int member = gPartyList[i];
    const CharRecord* rec = PartyGetCharRecord(member);
    if (!rec) continue;
    const int y = kPanelY + kPanelStep * i;
    const bool wearable = ItemCanEquip(member, id);
    // Members who can wear the item get a blue frame and their attack and defence. Where a value
    // would change, the new one follows in the up or down digit font. Members who cannot wear it
    // get only the frame drawn last, with colour 0.
    if (wearable) {
      WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kPanelX, y, kPanelW, kPanelH, GfxMakeColour(0, 0, 180), 1);
      const int now[2] = {PartyGetAttack(member), PartyGetDefence(member)};
      const int with[2] = {PartyCalcAttack(member, id, 0), PartyCalcDefence(member, id, 0)};
      for (int k = 0; k < 2; ++k) {
        const int row = y + 30 + 20 * k;
        UiDrawNumber(gScreenBuf, SCREEN_W, SCREEN_H, 474, row, now[k], 3, kDigitFontUp);
        if (with[k] == now[k]) continue;
        UiDrawNumber(gScreenBuf, SCREEN_W, SCREEN_H, 512, row, -1, 3, kDigitFontUp);
        UiDrawNumber(gScreenBuf, SCREEN_W, SCREEN_H, 536, row, with[k], 3,
                     with[k] > now[k] ? kDigitFontUp : kDigitFontDown);
      }
    }
    ChipDraw(gScreenBuf, SCREEN_W, SCREEN_H, 400, y + 12, member);
    // One byte longer than Name and zero-filled, so the name is terminated even when it fills
    // every byte.
    char name[sizeof rec->Name + 1] = {};
    std::memcpy(name, rec->Name, sizeof rec->Name);
    TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, 444, y + 8, 192, 20, name, 18, kShopWhite);
    UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, 454, y + 30, skin, 208, 0, 16, 16, 1);
    UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, 454, y + 50, skin, 224, 0, 16, 16, 1);
    if (!wearable) WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kPanelX, y, kPanelW, kPanelH, 0, 0);
  }
}
