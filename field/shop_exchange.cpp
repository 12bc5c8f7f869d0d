// The exchange counter: valuables traded for items or money.
#include <algorithm>
#include <cstdint>

#include "field/shop_local.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/display.h"

namespace {

// Frames a message is shown before confirm or cancel ends it.
constexpr int kMessageGuardFrames = 10;
// Sound effect played when ItemAdd finds no room for the item a valuable is traded for.
constexpr int kNoRoomSound = 40;

// A valuable that can be traded: exchangeable, for money or an item that exists.
bool Tradable(const ItemDef* d) {
  // A null definition counts as not tradable, so callers can pass ItemGetDef of a missing
  // selection or an unknown id straight in. A money trade needs no item definition; any other
  // trade needs ExchangeId to resolve.
  return d && d->Type == ITEM_TYPE_VALUABLE && (d->ExchangeId == SHOP_EXCHANGE_MONEY || ItemGetDef(d->ExchangeId));
}

void Box(int x, int y, int w, int h, const char* text) {
  WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, x, y, w, h, text);
}

// Removes valuable slot n, moving the later ones down.
void RemoveValuable(int n) {
  uint16_t* v = gGameState.Valuables;
  // Shifts every later slot down by one, then fills the last slot with ITEM_NONE so the list stays
  // terminated. For example, removing n = 1 from a, b, c, NONE leaves a, c, NONE, NONE.
  std::copy(v + n + 1, v + ITEM_LIST_SIZE, v + n);
  v[ITEM_LIST_SIZE - 1] = ITEM_NONE;
}

}  // namespace

// Rebuilds the list from the current valuables each time it is called. It runs on entry, after
// every answer to the yes/no, and after each message.
void ShopOpenExchange() {
  ShopFreeLists();
  const uint16_t* v = gGameState.Valuables;
  int n = 0;
  // The scan stops at the first ITEM_NONE and skips ids with no definition, so a list row may
  // differ from its slot. ShopSlotOf keeps the slot of each row for the removal.
  for (int slot = 0; slot < ITEM_LIST_SIZE && v[slot] != ITEM_NONE; ++slot) {
    const ItemDef* d = ItemGetDef(v[slot]);
    if (!d) continue;
    gShopCtx.Entries[n] = v[slot];
    ShopSlotOf[n] = static_cast<uint8_t>(slot);
    ShopFormat(gShopRowText[n], SHOP_ROW_TEXT, "%-16s", d->Name);
    gShopRowIcon[n] = d->Icon;
    // Untradable valuables are still listed, in grey. ShopExchangeInput ignores a confirm on them.
    gShopRowColour[n] = Tradable(d) ? kShopWhite : kShopGrey;
    ++n;
  }
  if (n == 0) {
    // Resetting MessageFrames makes the message's input guard count from zero.
    gShopCtx.MessageFrames = 0;
    ShopFormat(gShopMessage, sizeof gShopMessage, "%s", kShopTextNothingToTrade);
    gShopCtx.State = SHOP_STATE_NOTHING_TO_TRADE;
    return;
  }
  ShopFormat(gShopHeader, sizeof gShopHeader, "%-16s", kShopTextWhatToTrade);
  gShopCtx.List = ShopMakeList(n, 232, 180, true);
  gShopCtx.State = SHOP_STATE_EXCHANGE;
}

void ShopExchangeInput() {
  if (ShopCancelTo(ShopSceneLeave)) return;
  if (!WinListInput(gShopCtx.List)) return;
  const ItemDef* d = ItemGetDef(ShopSelectedId());
  // A grey row, or no selection, makes confirm do nothing.
  if (!Tradable(d)) return;
  ShopFreeSubList();
  gShopCtx.SubList = WinListCreateYesNo();
  if (d->ExchangeId == SHOP_EXCHANGE_MONEY)
    ShopFormat(gShopMessage, sizeof gShopMessage, "%s", kShopTextTradeMoney);
  else
    ShopFormat(gShopMessage, sizeof gShopMessage, kShopTextTradeItem, ItemGetDef(d->ExchangeId)->Name);
  gShopCtx.State = SHOP_STATE_EXCHANGE_ASK;
}

void ShopExchangeAskInput() {
  if (ShopCancelTo(ShopOpenExchange)) return;
  if (!WinListInput(gShopCtx.SubList)) return;
  // The row is read before the lists are freed, because the rebuild replaces the list.
  const int row = ShopSelectedRow(gShopCtx.List);
  const ItemDef* d = ItemGetDef(ShopSelectedId());
  if (ShopSelectedRow(gShopCtx.SubList) == 0 && Tradable(d)) {
    if (d->ExchangeId == SHOP_EXCHANGE_MONEY) {
      PartyAddMoney(SHOP_EXCHANGE_GOLD);
    } else if (!ItemAdd(d->ExchangeId)) {
      SndPlaySe(kNoRoomSound);
      gShopCtx.MessageFrames = 0;
      ShopFormat(gShopMessage, sizeof gShopMessage, "%s", kShopTextNoRoom);
      gShopCtx.State = SHOP_STATE_NO_ROOM;
      return;
    }
    // Removal goes by inventory slot, not by list row.
    RemoveValuable(ShopSlotOf[row]);
  }
  ShopFreeLists();
  ShopOpenExchange();
}

void ShopExchangeMessageInput() {
  const bool confirm = ShopConfirmPressed();
  const bool cancel = ShopCancelPressed();
  if (!confirm && !cancel) {
    // Only frames without a press are counted, saturating at INT32_MAX. With the guard below, a
    // press ends the message only after more than 10 such frames.
    if (gShopCtx.MessageFrames < INT32_MAX) ++gShopCtx.MessageFrames;
    return;
  }
  if (gShopCtx.MessageFrames <= kMessageGuardFrames) return;
  // An empty exchange leaves the scene. A no-room message goes back to the list.
  if (gShopCtx.State == SHOP_STATE_NOTHING_TO_TRADE) {
    ShopFreeLists();
    ShopSceneLeave();
  } else {
    ShopFreeLists();
    ShopOpenExchange();
  }
}

void ShopDrawExchange() {
  const int state = gShopCtx.State;
  // The message states draw only their box, without the list.
  if (state == SHOP_STATE_NOTHING_TO_TRADE || state == SHOP_STATE_NO_ROOM) {
    Box(200, 180, 270, 38, gShopMessage);
    return;
  }
  Box(48, 48, 320, 40, gShopHeader);
  WinListDraw(gShopCtx.List, 48, 88);
  const ItemDef* d = ItemGetDef(ShopSelectedId());
  if (d) Box(48, 284, 256, 70, d->Description ? d->Description : "");
  if (state == SHOP_STATE_EXCHANGE_ASK) {
    Box(280, 120, 320, 70, gShopMessage);
    WinListDraw(gShopCtx.SubList, 280, 190);
  }
}
