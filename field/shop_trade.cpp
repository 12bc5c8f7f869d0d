// The shop counter: the main menu, buying with quantities, selling at half
// price and the stamp card.
#include <algorithm>
#include <cstdint>

#include "field/shop_local.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/random.h"
#include "game/story.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/display.h"

namespace {

// Units bought per row of the quantity list: rows 0-2 buy one, five or ten, and row 3 buys none,
// so choosing it returns to the buy list without spending.
constexpr int kQuantities[4] = {1, 5, 10, 0};
// Stamp points: one point per 200 spent in a visit, at most 50 in all, and a prize at every full
// 10; spending 1,050 adds 5 points.
constexpr int kStampMax = 50;
constexpr int kStampPerPoint = 200;
constexpr int kStampTier = 10;
// Prize item ids indexed by tier (points / 10) and passed to ItemAdd; entry 0 is never read
// because a tier below 1 has no prize.
constexpr int kStampPrizes[6] = {-1, 2, 19, 6, 6, 10};
constexpr int kTicketChance = 16;             // of 256
constexpr int kOwnedBesideQuantitiesX = 176;  // right of the quantity list at x 70, 96 wide

const ItemDef* Def(int id) { return ItemGetDef(id); }

// The item's price times n, in 64 bits.
int64_t Cost(const ItemDef* d, int n) { return static_cast<int64_t>(d->Price) * n; }

// Declared early because ShopBuyInput, which is outside this namespace, calls OpenQuantity before
// its definition.
void OpenQuantity();
void SetQuantityMessage(int q);

void Box(int x, int y, int w, int h, const char* text) {
  WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, x, y, w, h, text);
}

// The description and the owned count of the item on sale, the panels of the
// equipment preview.
void DrawItemInfo(int id, bool owned) {
  // A missing definition draws nothing, not even the preview.
  const ItemDef* d = Def(id);
  if (!d) return;
  ShopDrawEquipPreview(id);
  Box(48, 284, 256, 70, d->Description ? d->Description : "");
  // The owned count is shown only while buying.
  if (!owned) return;
  char text[32];
  ShopFormat(text, sizeof text, kShopTextOwned, ShopOwnedCount(id));
  // The quantity list, under its question, covers the box's usual place.
  Box(gShopCtx.State == SHOP_STATE_QUANTITY ? kOwnedBesideQuantitiesX : 48, 238, 160, 40, text);
}

}  // namespace

// Clears the previous state's lists first, then builds a menu whose row 0 is always Buy.
void ShopOpenMainMenu() {
  ShopFreeLists();
  ShopFormat(gShopHeader, sizeof gShopHeader, "%s", kShopTextService);
  const bool buyOnly = gShopVariant == SHOP_BUY_ONLY;
  // A buy-only shop shows two rows, Buy and Quit, so its third entry is never read; other shops
  // show Buy, Sell, Quit in a taller list.
  const char* rows[3] = {kShopTextBuy, buyOnly ? kShopTextQuit : kShopTextSell, kShopTextQuit};
  gShopCtx.List = WinListCreate(buyOnly ? 2 : 3, 92, buyOnly ? 60 : 76, rows, nullptr, nullptr);
  gShopCtx.State = SHOP_STATE_MENU;
}

// Leaving a shop whose row lies in the stamp range goes through the stamp card; any other shop
// leaves the scene at once.
void ShopEndVisit() {
  ShopFreeLists();
  if (gShopCtx.Row >= SHOP_STAMP_FIRST && gShopCtx.Row <= SHOP_STAMP_LAST)
    ShopOpenStampCard();
  else
    ShopSceneLeave();
}

// Cancel leaves through ShopEndVisit, like the Quit row of a full shop.
void ShopMenuInput() {
  if (ShopCancelTo(ShopEndVisit)) return;
  if (!WinListInput(gShopCtx.List)) return;
  const int row = ShopSelectedRow(gShopCtx.List);
  if (row == 0) {
    ShopOpenBuyList();
  } else if (gShopVariant == SHOP_BUY_ONLY) {
    ShopFreeLists();
    ShopSceneLeave();
  } else if (row == 1) {
    ShopOpenSellList();
  } else if (row == 2) {
    ShopEndVisit();
  }
}

// Lists the shop's ids up to the first -1 or SHOP_BUY_ROWS rows. An id without a definition is
// skipped, so n counts only shown rows and Entries stays aligned with them. A row is grey when
// even one unit costs more than the money on hand.
void ShopOpenBuyList() {
  ShopFreeLists();
  const int16_t* ids = gShopDefs[gShopCtx.Row].Ids;
  int n = 0;
  for (int i = 0; i < SHOP_BUY_ROWS && ids[i] != -1; ++i) {
    const ItemDef* d = Def(ids[i]);
    if (!d) continue;
    gShopCtx.Entries[n] = ids[i];
    ShopFormat(gShopRowText[n], SHOP_ROW_TEXT, kShopFormatRow, d->Name, d->Price);
    gShopRowIcon[n] = d->Icon;
    gShopRowColour[n] = gMoney < d->Price ? kShopGrey : kShopWhite;
    ++n;
  }
  ShopFormat(gShopHeader, sizeof gShopHeader, kShopFormatBuyHeader, kShopTextWhatToBuy, gMoney);
  gShopCtx.List = ShopMakeList(n, 272, 150, true);
  gShopCtx.State = SHOP_STATE_BUY;
}

// Selecting a grey row does nothing, because the quantity list opens only when at least one unit
// is affordable.
void ShopBuyInput() {
  if (ShopCancelTo(ShopOpenMainMenu)) return;
  if (!WinListInput(gShopCtx.List)) return;
  const ItemDef* d = Def(ShopSelectedId());
  if (d && d->Price <= gMoney) OpenQuantity();
}

namespace {

// Expects the selected item to have a definition, as ShopBuyInput checked. Rows 0-2 turn grey when
// their total exceeds the money, and the None row stays white. With price 300 and 2,000 money, one
// (300) and five (1,500) are white and ten (3,000) is grey.
void OpenQuantity() {
  const ItemDef* d = Def(ShopSelectedId());
  const char* rows[4] = {kShopTextOne, kShopTextFive, kShopTextTen, kShopTextNone};
  uint32_t colours[4];
  for (int q = 0; q < 4; ++q) colours[q] = q < 3 && gMoney < Cost(d, kQuantities[q]) ? kShopGrey : kShopWhite;
  ShopFreeSubList();
  gShopCtx.SubList = WinListCreate(4, 96, 96, rows, nullptr, colours);
  // The cursor starts on row 0, so the opening message is the total for one unit.
  SetQuantityMessage(0);
  gShopCtx.State = SHOP_STATE_QUANTITY;
}

// A negative row leaves the message unchanged. Otherwise the row decides: a decline for the zero
// row, not enough money when the total is too high, or else the total; price 120 on row 2 shows
// 1,200.
void SetQuantityMessage(int q) {
  const ItemDef* d = Def(ShopSelectedId());
  if (!d || q < 0) return;
  const int n = kQuantities[q];
  if (n == 0)
    ShopFormat(gShopMessage, sizeof gShopMessage, kShopTextDecline, d->Name);
  else if (Cost(d, n) > gMoney)
    ShopFormat(gShopMessage, sizeof gShopMessage, "%s", kShopTextNoMoney);
  else
    ShopFormat(gShopMessage, sizeof gShopMessage, kShopTextTotal, d->Name, static_cast<int>(Cost(d, n)));
}

}  // namespace

// Never rolls while a lottery ticket is already among the valuables. Otherwise each call has a 16
// in 256 chance, and a win sets the map event register only if the valuables list has an empty
// slot.
void ShopLotteryChance() {
  const uint16_t* v = gGameState.Valuables;
  if (std::find(v, v + ITEM_LIST_SIZE, SHOP_LOTTERY_TICKET) != v + ITEM_LIST_SIZE) return;
  const bool won = GameRand() % 256 < kTicketChance;
  if (won && std::find(v, v + ITEM_LIST_SIZE, ITEM_NONE) != v + ITEM_LIST_SIZE) gEvtReg[EVT_REG_MAP] = 1;
}

// Buys one unit at a time until n units are bought, the money runs short or ItemAdd fails. A
// failure shows the too-many message and keeps the units already bought. Each unit pays its price,
// rolls the lottery and adds to the visit's spending. Returns the number of units bought.
int ShopBuyUnits(int id, int n) {
  const ItemDef* d = Def(id);
  if (!d) return 0;
  int bought = 0;
  for (; bought < n && gMoney >= d->Price; ++bought) {
    if (!ItemAdd(id)) {
      ShopFormat(gShopMessage, sizeof gShopMessage, "%s", kShopTextTooMany);
      gShopCtx.State = SHOP_STATE_TOO_MANY;
      break;
    }
    PartyAddMoney(-d->Price);
    ShopLotteryChance();
    const uint32_t price = static_cast<uint32_t>(std::max(d->Price, 0));
    // Spending saturates at UINT32_MAX rather than wrapping; a negative price counts as 0.
    gShopCtx.Spent = gShopCtx.Spent > UINT32_MAX - price ? UINT32_MAX : gShopCtx.Spent + price;
  }
  return bought;
}

// Cancel returns to the buy list. A confirm on a grey row is ignored by the cost check. The zero
// row costs 0, buys nothing and rebuilds the list.
void ShopQuantityInput() {
  if (ShopCancelTo(ShopOpenBuyList)) return;
  if (WinListInput(gShopCtx.SubList)) {
    const int row = ShopSelectedRow(gShopCtx.SubList);
    const int id = ShopSelectedId();
    const ItemDef* d = Def(id);
    if (row < 0 || !d) return;
    const int n = kQuantities[row];
    if (gMoney < Cost(d, n)) return;
    ShopBuyUnits(id, n);
    // The too-many message stays up until ShopTooManyInput returns to the list.
    if (gShopCtx.State == SHOP_STATE_TOO_MANY) return;
    ShopFreeLists();
    // Rebuilding refreshes the grey rows and the money in the header after the purchase.
    ShopOpenBuyList();
    return;
  }
  // Without a confirm, the message follows the cursor each frame.
  SetQuantityMessage(ShopSelectedRow(gShopCtx.SubList));
}

void ShopTooManyInput() {
  const bool confirm = ShopConfirmPressed();
  if (!ShopCancelPressed() && !confirm) return;
  ShopFreeLists();
  ShopOpenBuyList();
}

// Equipment shops buy from the spare equipment list, other shops from the carried items. The list
// ends at the first empty slot, and items priced 0 cannot be sold. ShopSlotOf maps each list row
// to its inventory slot.
void ShopOpenSellList() {
  ShopFreeLists();
  const uint16_t* source = gShopVariant == SHOP_SELLS_EQUIPMENT ? gGameState.SpareEquip : gGameState.Items;
  int n = 0;
  for (int slot = 0; slot < ITEM_LIST_SIZE && source[slot] != ITEM_NONE; ++slot) {
    const ItemDef* d = Def(source[slot]);
    if (!d || d->Price == 0) continue;
    gShopCtx.Entries[n] = source[slot];
    ShopSlotOf[n] = static_cast<uint8_t>(slot);
    // Items sell for half price, rounded down: price 75 sells for 37.
    ShopFormat(gShopRowText[n], SHOP_ROW_TEXT, kShopFormatRow, d->Name, d->Price / 2);
    gShopRowIcon[n] = d->Icon;
    ++n;
  }
  if (n == 0) {
    ShopFormat(gShopMessage, sizeof gShopMessage, "%s", kShopTextNothingToSell);
    gShopCtx.State = SHOP_STATE_NOTHING_TO_SELL;
    return;
  }
  ShopFormat(gShopHeader, sizeof gShopHeader, kShopFormatSellHeader, kShopTextWhatToSell, gMoney);
  gShopCtx.List = ShopMakeList(n, 272, 180, false);
  gShopCtx.State = SHOP_STATE_SELL;
}

// Asks yes or no for the selected item, quoting half its price.
void ShopSellInput() {
  if (ShopCancelTo(ShopOpenMainMenu)) return;
  if (!WinListInput(gShopCtx.List)) return;
  const ItemDef* d = Def(ShopSelectedId());
  if (!d) return;
  ShopFreeSubList();
  gShopCtx.SubList = WinListCreateYesNo();
  ShopFormat(gShopMessage, sizeof gShopMessage, kShopTextSellAsk, d->Name, d->Price / 2);
  gShopCtx.State = SHOP_STATE_SELL_ASK;
}

// The row of the main list gives the inventory slot through ShopSlotOf. Only row 0 of the yes/no
// list sells.
void ShopSellAskInput() {
  if (ShopCancelTo(ShopOpenSellList)) return;
  if (!WinListInput(gShopCtx.SubList)) return;
  const int row = ShopSelectedRow(gShopCtx.List);
  const ItemDef* d = Def(ShopSelectedId());
  if (ShopSelectedRow(gShopCtx.SubList) == 0 && d) {
    PartyAddMoney(d->Price / 2);
    if (gShopVariant == SHOP_SELLS_EQUIPMENT)
      ItemRemoveSpareEquip(ShopSlotOf[row]);
    else
      ItemRemoveCarried(ShopSlotOf[row]);
  }
  // Either answer rebuilds the sell list, so rows and slots are renumbered after a removal.
  ShopFreeLists();
  ShopOpenSellList();
}

void ShopNothingToSellInput() {
  const bool confirm = ShopConfirmPressed();
  if (ShopCancelPressed() || confirm) ShopOpenMainMenu();
}

// A negative stored value counts as 0. The visit's spending adds one point per 200, and the sum is
// capped at 50: stored 7 with 1,900 spent gives 7 + 9 = 16.
int ShopStampPoints(int stored, uint32_t spent) {
  const int64_t points = static_cast<int64_t>(std::max(stored, 0)) + spent / kStampPerPoint;
  return static_cast<int>(std::min<int64_t>(points, kStampMax));
}

// Points 10-19 give tier 1 and 50 gives tier 5; fewer than 10 points give -1.
int ShopStampPrize(int points) {
  const int tier = points / kStampTier;
  return tier >= 1 && tier <= 5 ? kStampPrizes[tier] : -1;
}

// Writes the new total back to the story flag, where it fits in a byte because the cap is 50.
// Below 10 points only the count is shown; from 10 the card asks about the prize.
void ShopOpenStampCard() {
  const int points = ShopStampPoints(gStoryFlags[STORY_STAMP_POINTS], gShopCtx.Spent);
  gStoryFlags[STORY_STAMP_POINTS] = static_cast<uint8_t>(points);
  ShopFreeSubList();
  gShopCtx.SubList = WinListCreateYesNo();
  gShopCtx.State = SHOP_STATE_STAMP;
  ShopFormat(gShopMessage, sizeof gShopMessage, points < kStampTier ? kShopTextPoints : kShopTextPointsAsk, points);
}

// Below 10 points there is no yes/no list, and confirm or cancel just leaves. Every answer to the
// question also leaves the scene.
void ShopStampInput() {
  if (ShopCancelTo(ShopSceneLeave)) return;
  const int points = gStoryFlags[STORY_STAMP_POINTS];
  if (points < kStampTier) {
    if (ShopConfirmPressed()) ShopSceneLeave();
    return;
  }
  if (!WinListInput(gShopCtx.SubList)) return;
  // A prize that does not fit leaves the points for another visit.
  if (ShopSelectedRow(gShopCtx.SubList) == 0 && ItemAdd(ShopStampPrize(points))) gStoryFlags[STORY_STAMP_POINTS] = 0;
  ShopSceneLeave();
}

// The nothing-to-sell state draws only its message. The main list shows in the menu, buy, too-many
// and sell states. Item information shows in every state but the menu, with the owned count only
// while buying.
void ShopDrawTrade() {
  const int state = gShopCtx.State;
  if (state == SHOP_STATE_NOTHING_TO_SELL) {
    Box(208, 180, 256, 38, gShopMessage);
    return;
  }
  Box(48, 48, 320, 40, gShopHeader);
  const bool buying = state == SHOP_STATE_BUY || state == SHOP_STATE_QUANTITY || state == SHOP_STATE_TOO_MANY;
  if (state == SHOP_STATE_MENU || state == SHOP_STATE_BUY || state == SHOP_STATE_TOO_MANY || state == SHOP_STATE_SELL)
    WinListDraw(gShopCtx.List, 48, 88);
  if (state != SHOP_STATE_MENU) DrawItemInfo(ShopSelectedId(), buying);
  if (state == SHOP_STATE_TOO_MANY) Box(208, 180, 224, 38, gShopMessage);
  if (state == SHOP_STATE_QUANTITY || state == SHOP_STATE_SELL_ASK) {
    Box(70, 120, 320, 70, gShopMessage);
    WinListDraw(gShopCtx.SubList, 70, 190);
  }
}

// The yes/no list is drawn under the same 10-point condition that ShopStampInput checks.
void ShopDrawStamp() {
  Box(80, 120, 320, 70, gShopMessage);
  Box(420, 80, 180, 98, kShopTextPrizes);
  if (gStoryFlags[STORY_STAMP_POINTS] >= kStampTier) WinListDraw(gShopCtx.SubList, 80, 190);
}
