// The shop scene over an idle field: its table, buying with quantities and
// the ticket chance, selling, the stamp card, the exchange counter, the
// guards of entry and the shop instruction of the event scripts.
#include "field/shop.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "field/mini_fixture.h"
#include "field/shop_local.h"
#include "game/items.h"
#include "game/winlist.h"

namespace {

constexpr int kItemShop = 80;        // ids 17 18 14, the stamp card
constexpr int kPlainShop = 0;        // ids 53 1 35
constexpr int kEquipmentShop = 124;  // ids 81 86
constexpr int kExchange = 240;
constexpr int kAntidote = 18;  // price 40
constexpr int kTicket = SHOP_LOTTERY_TICKET;
constexpr int kKeyItem = 71;
constexpr int kFrogEggs = 337;  // a valuable for item 5
constexpr int kLuckBead = 149;  // price 0

// Fixture for the shop counters. It snapshots gItemDefs, since tests change prices, names and
// exchange ids, and restores it after checking the shop freed both lists.
class ShopTest : public MiniTest {
 protected:
  void SetUp() override {
    MiniTest::SetUp();
    *SceneGetFuncs(SCENE_FIELD) = {};  // an idle field under the counters
    std::memcpy(itemsBefore_, gItemDefs, sizeof itemsBefore_);
    Reset();
  }
  // Out of the shop, with empty lists, no points and clear registers.
  static void Reset() {
    if (gSceneId == SCENE_SHOP) ShopSceneLeave();
    gSceneId = SCENE_FIELD;
    std::fill(std::begin(gGameState.Items), std::end(gGameState.Items), ITEM_NONE);
    std::fill(std::begin(gGameState.SpareEquip), std::end(gGameState.SpareEquip), ITEM_NONE);
    std::fill(std::begin(gGameState.Valuables), std::end(gGameState.Valuables), ITEM_NONE);
    std::memset(gEvtReg, 0, sizeof gEvtReg);
    gStoryFlags[STORY_STAMP_POINTS] = 0;
  }
  void TearDown() override {
    if (gSceneId == SCENE_SHOP) ShopSceneLeave();
    // Both checks fail if any path through a visit left a list allocated.
    EXPECT_EQ(gShopCtx.List, nullptr);
    EXPECT_EQ(gShopCtx.SubList, nullptr);
    std::memcpy(gItemDefs, itemsBefore_, sizeof itemsBefore_);
    MiniTest::TearDown();
  }
  static void Enter(int row) {
    gSceneId = SCENE_FIELD;
    ASSERT_EQ(ShopSceneEnter(row), 1);
    ASSERT_EQ(gSceneId, SCENE_SHOP);
  }
  static void Press(int key) { Frame({key}); }
  static void Down(int n) {
    for (int i = 0; i < n; ++i) Press(INP_KEY_DOWN);
  }
  // From the main menu to the quantity window of buy-list row.
  static void ToQuantity(int row) {
    Press(INP_KEY_CONFIRM);
    ASSERT_EQ(gShopCtx.State, SHOP_STATE_BUY);
    Down(row);
    Press(INP_KEY_CONFIRM);
    ASSERT_EQ(gShopCtx.State, SHOP_STATE_QUANTITY);
  }
  static void FillItems(int free) {
    // Slots from ITEM_LIST_SIZE − free onward stay as Reset left them, so exactly `free` are
    // empty. 0 fills the list.
    for (int i = 0; i < ITEM_LIST_SIZE - free; ++i) gGameState.Items[i] = 1;
  }
  static int Count(const uint16_t* list, int id) {
    return static_cast<int>(std::count(list, list + ITEM_LIST_SIZE, id));
  }
  // A generator state whose next draw is a ticket (win) or not.
  static uint32_t SeedFor(bool win) {
    for (uint32_t s = 1;; ++s) {
      GameRandSetState(s);
      if ((GameRand() % 256 < 16) == win) return s;
    }
  }
  ItemDef itemsBefore_[ITEM_COUNT];
};

TEST_F(ShopTest, TheTableByRangeAndIdList) {
  int withIds = 0, most = 0;
  int byKind[5] = {};
  for (int r = 0; r < SHOP_ROWS; ++r) {
    const ShopDef& d = gShopDefs[r];
    // Rows 0–39 and 80–239 are kind 1, rows 40–79 are kind 0, row 240 is kind 4 and the rest are
    // kind 3.
    const uint32_t kind = r < 40 || (r >= 80 && r < 240) ? 1 : r < 80 ? 0 : r == 240 ? 4 : 3;
    EXPECT_EQ(d.Kind, kind) << r;
    const int variant = r >= 40 && r < 80 ? 30 : r >= 120 && r < 200 ? 1 : r >= 200 && r < 240 ? 2 : -1;
    if (variant >= 0) {
      EXPECT_EQ(d.Variant, variant) << r;
    }
    // The last id slot holds 0 rather than a list entry.
    EXPECT_EQ(d.Ids[SHOP_IDS - 1], 0) << r;
    int n = 0;
    while (n < SHOP_IDS - 1 && d.Ids[n] != -1) ++n;
    // Buckets for the count are 0–39, 40–119, 120–199, 200–239 and 240 up, not the kinds. 32 + 16
    // + 31 + 7 + 7 = 93 rows with ids.
    if (n) ++withIds, ++byKind[r < 40 ? 0 : r < 120 ? 1 : r < 200 ? 2 : r < 240 ? 3 : 4];
    most = std::max(most, n);
    if (n == 10) {
      EXPECT_TRUE(r == 164 || r == 174 || r == 241) << r;
    }
  }
  EXPECT_EQ(withIds, 93);
  EXPECT_EQ(most, 10);
  const int expected[5] = {32, 16, 31, 7, 7};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(byKind[k], expected[k]) << k;
  const uint16_t variants[7] = {0, 1, 2, 2, 3, 4, 5};
  // The seven variants cover rows 241 to 247, the hall and the rows after it.
  for (int r = 241; r < SHOP_ROWS; ++r) EXPECT_EQ(gShopDefs[r].Variant, variants[r - 241]);
  struct Spot {
    int row;
    std::vector<int16_t> ids;
  };
  for (const Spot& s : std::vector<Spot>{{0, {53, 1, 35}},
                                         {36, {29, 30, 31, 32, 33}},
                                         {86, {17, 18, 19, 14, 36, 38, 41, 42}},
                                         {174, {212, 188, 263, 301, 304, 288, 289, 290, 291, 292}},
                                         {231, {130, 134, 135, 174, 199, 321}},
                                         {247, {9, 19, 29, 39, 49}},
                                         {40, {}},
                                         {240, {}}}) {
    for (size_t i = 0; i < s.ids.size(); ++i) EXPECT_EQ(gShopDefs[s.row].Ids[i], s.ids[i]) << s.row;
    // An empty vector checks that Ids[0] is already -1 (rows 40 and 240).
    EXPECT_EQ(gShopDefs[s.row].Ids[s.ids.size()], -1) << s.row;
  }
}

TEST_F(ShopTest, TextsAreCutWithoutSplittingACharacter) {
  char out[SHOP_ROW_TEXT];
  std::string name;
  for (int i = 0; i < 20; ++i) name += "\xA4\x40";
  // Twenty two-byte characters, 40 bytes, cut to fit the row buffer.
  ShopFormat(out, sizeof out, kShopFormatRow, name.c_str(), 40);
  EXPECT_EQ(std::strlen(out), 30u) << "15 characters; the 16th would need byte 32";
  ShopFormat(out, sizeof out, kShopFormatRow, "ABC", 99999);
  EXPECT_STREQ(out, "ABC              \xAA\xF7 99999");
  // Single-byte text fills up to 31 bytes, one more than the two-byte name above could take.
  ShopFormat(out, sizeof out, "%s", std::string(40, 'x').c_str());
  EXPECT_EQ(std::strlen(out), 31u);
  // A long name in the buy list stays within its row.
  std::memset(gItemDefs[kAntidote].Name, 0, sizeof gItemDefs[kAntidote].Name);
  std::memcpy(gItemDefs[kAntidote].Name, name.c_str(), 30);
  gMoney = 5000;
  Enter(kItemShop);
  Press(INP_KEY_CONFIRM);
  // Row 1 is the antidote, the second id of kItemShop.
  EXPECT_LE(std::strlen(gShopRowText[1]), 31u);
  EXPECT_EQ(std::strlen(gShopRowText[1]) % 2, 1u) << "30 name bytes and a space";
}

struct BuyCase {
  int money, free, row;  // row of the quantity window: 1, 5, 10 units or none
  int units, state;
};

// Cases in order: a partial buy when only 3 of 10 fit, five units, five costing exactly 200, ten
// refused at 200, the "none" row, a full list, and ten with ample money. Spent follows 40 per unit
// bought.
TEST_F(ShopTest, BuyingByMoneyRoomAndQuantity) {
  for (const BuyCase& c : std::vector<BuyCase>{
           {1000, 3, 2, 3, SHOP_STATE_TOO_MANY},  // 10 wanted, 3 fit
           {1000, 64, 1, 5, SHOP_STATE_BUY},
           {200, 64, 1, 5, SHOP_STATE_BUY},       // money = price x 5
           {200, 64, 2, 0, SHOP_STATE_QUANTITY},  // 10 refused
           {1000, 64, 3, 0, SHOP_STATE_BUY},      // none
           {1000, 0, 0, 0, SHOP_STATE_TOO_MANY},
           {999999, 64, 2, 10, SHOP_STATE_BUY},
       }) {
    SCOPED_TRACE(testing::Message() << c.money << " " << c.free << " " << c.row);
    Reset();
    gMoney = c.money;
    FillItems(c.free);
    Enter(kItemShop);
    ToQuantity(1);
    Down(c.row);
    Press(INP_KEY_CONFIRM);
    EXPECT_EQ(gShopCtx.State, c.state);
    EXPECT_EQ(Count(gGameState.Items, kAntidote), c.units);
    EXPECT_EQ(gMoney, c.money - 40 * c.units);
    EXPECT_EQ(gShopCtx.Spent, 40u * c.units);
    if (c.state == SHOP_STATE_TOO_MANY) {
      // After a partial or refused buy for room, confirm dismisses the message back to the buy
      // list.
      EXPECT_STREQ(gShopMessage, kShopTextTooMany);
      Press(INP_KEY_CONFIRM);
      EXPECT_EQ(gShopCtx.State, SHOP_STATE_BUY);
    }
  }
}

TEST_F(ShopTest, TheQuantityWindowTellsWhatTheMoneyCovers) {
  gMoney = 200;  // five antidotes
  Enter(kItemShop);
  ToQuantity(1);
  char total[SHOP_MESSAGE_TEXT];
  const std::string name = gItemDefs[kAntidote].Name;
  ShopFormat(total, sizeof total, kShopTextTotal, name.c_str(), 40);
  // Rows 0–3 of the window: 1 unit (40), 5 units (200), 10 units (400, more than 200, so no
  // money), and decline.
  EXPECT_STREQ(gShopMessage, total) << "one unit when the window opens";
  Press(INP_KEY_DOWN);
  ShopFormat(total, sizeof total, kShopTextTotal, name.c_str(), 200);
  EXPECT_STREQ(gShopMessage, total);
  Press(INP_KEY_DOWN);
  EXPECT_STREQ(gShopMessage, kShopTextNoMoney);
  Press(INP_KEY_DOWN);
  ShopFormat(total, sizeof total, kShopTextDecline, name.c_str());
  EXPECT_STREQ(gShopMessage, total);
  // An unaffordable row of the buy list opens nothing; cancel goes back.
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_BUY);
  EXPECT_EQ(Effect(), 1);
  // With 10 gold the cursor still rests on the 40-gold antidote, so confirm opens nothing.
  gMoney = 10;
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_BUY);
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_MENU);
}

// Each case buys five antidotes and checks the generator advanced by exactly the draws expected. A
// win still draws all five, holding a ticket skips drawing, and a full valuables list draws but
// sets no register.
TEST_F(ShopTest, TheTicketChanceIsOneDrawPerUnit) {
  struct Case {
    bool win, holdTicket, valuablesFull;
    int reg;
    int draws;
  };
  for (const Case& c : std::vector<Case>{{true, false, false, 1, 5},
                                         {false, false, false, 0, 5},
                                         {true, true, false, 0, 0},
                                         {true, false, true, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << c.win << c.holdTicket << c.valuablesFull);
    Reset();
    gMoney = 1000;
    if (c.holdTicket) gGameState.Valuables[0] = kTicket;
    if (c.valuablesFull) std::fill(std::begin(gGameState.Valuables), std::end(gGameState.Valuables), 337);
    Enter(kItemShop);
    ToQuantity(1);
    Press(INP_KEY_DOWN);
    const uint32_t seed = SeedFor(c.win);
    GameRandSetState(seed);
    // Replays the expected draws from the same seed to learn the state the purchase must leave.
    for (int i = 0; i < c.draws; ++i) GameRand();
    const uint32_t after = GameRandGetState();
    GameRandSetState(seed);
    Press(INP_KEY_CONFIRM);  // five units
    EXPECT_EQ(GameRandGetState(), after);
    EXPECT_EQ(gEvtReg[EVT_REG_MAP], c.reg);
    EXPECT_EQ(Count(gGameState.Valuables, kTicket), c.holdTicket ? 1 : 0) << "the shop gives no ticket";
    if (c.win && c.reg) {
      // Once won, the register stays set for the visit.
      GameRandSetState(SeedFor(false));
      Down(1);
      Press(INP_KEY_CONFIRM);
      Press(INP_KEY_CONFIRM);
      EXPECT_EQ(Count(gGameState.Items, kAntidote), 6);
      EXPECT_EQ(gEvtReg[EVT_REG_MAP], 1);
    }
  }
}

TEST_F(ShopTest, SellingAtHalfPriceTakesTheWholeSlot) {
  // Half of 81 rounds down to 40: 100 + 40 = 140. The slot with 3 uses is sold whole at that
  // single price.
  gItemDefs[17].Price = 81;
  gGameState.Items[0] = kLuckBead;  // cannot be sold
  gGameState.Items[1] = 17;
  gGameState.ItemUses[1] = 3;
  gGameState.Items[2] = 17;
  gMoney = 100;
  Enter(kItemShop);
  Down(1);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_SELL);
  // The price-0 bead in slot 0 is left out, so list row 0 maps to slot 1 through ShopSlotOf.
  EXPECT_EQ(gShopCtx.List->Count, 2);
  EXPECT_EQ(gShopCtx.Entries[0], 17);
  EXPECT_EQ(ShopSlotOf[0], 1);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_SELL_ASK);
  Press(INP_KEY_CONFIRM);  // yes
  EXPECT_EQ(gMoney, 140);
  EXPECT_EQ(gGameState.Items[0], kLuckBead);
  EXPECT_EQ(gGameState.Items[1], 17);
  EXPECT_EQ(gGameState.Items[2], ITEM_NONE);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_SELL);
  // No: nothing changes. At the money cap the sale is clamped.
  gMoney = 999999;
  // Confirm opens the ask, down selects no, and confirm leaves slot 1 as it was.
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_DOWN);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gGameState.Items[1], 17);
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_CONFIRM);
  // The sale is clamped at the money cap of 999999.
  EXPECT_EQ(gMoney, 999999);
  // Only an unsellable item is left.
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_NOTHING_TO_SELL);
  EXPECT_STREQ(gShopMessage, kShopTextNothingToSell);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_MENU);
}

// The equipment shop lists spare equipment and leaves item 17 in the item list alone. Selling 81
// brings 240.
TEST_F(ShopTest, TheEquipmentShopSellsSpareEquipment) {
  gGameState.SpareEquip[0] = 81;
  gGameState.Items[0] = 17;
  gMoney = 0;
  Enter(kEquipmentShop);
  Down(1);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_SELL);
  EXPECT_EQ(gShopCtx.Entries[0], 81);
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gMoney, 240);
  EXPECT_EQ(gGameState.SpareEquip[0], ITEM_NONE);
  EXPECT_EQ(gGameState.Items[0], 17);
}

TEST_F(ShopTest, StampPointsAndPrizes) {
  struct Points {
    int stored;
    uint32_t spent;
    int points;
  };
  // Points add one per 200 spent, capped at 50. For example, 3 + 1400 / 200 = 10, and 45 + 220
  // caps at 50. A stored 255 and a spend of UINT32_MAX both give 50.
  for (const Points& p :
       std::vector<Points>{{45, 44000, 50}, {0, 199, 0}, {3, 1400, 10}, {255, 0, 50}, {0, UINT32_MAX, 50}})
    EXPECT_EQ(ShopStampPoints(p.stored, p.spent), p.points) << p.stored << " " << p.spent;
  // Pairs of {points, prize}. Below 10 gives -1, 10 gives 2, 29 gives 19, 30 and 49 give 6, and 50
  // gives 10.
  const int prizes[6][2] = {{9, -1}, {10, 2}, {29, 19}, {30, 6}, {49, 6}, {50, 10}};
  for (const auto& p : prizes) EXPECT_EQ(ShopStampPrize(p[0]), p[1]) << p[0];
}

TEST_F(ShopTest, TheStampCardEndsAVisitToAStampShop) {
  struct Case {
    int row, stored, free;
    bool takePrize;
    int prize, after;  // prize item carried, points left
  };
  // Cases: take the prize (item 6, points to 0), decline, no item room, too few points, and a shop
  // without the card.
  for (const Case& c : std::vector<Case>{{kItemShop, 49, 64, true, 6, 0},
                                         {kItemShop, 49, 64, false, -1, 49},
                                         {kItemShop, 49, 0, true, -1, 49},  // no room: the points stay
                                         {kItemShop, 4, 64, true, -1, 4},
                                         {kPlainShop, 49, 64, true, -1, 49}}) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.stored << " " << c.free);
    Reset();
    gStoryFlags[STORY_STAMP_POINTS] = static_cast<uint8_t>(c.stored);
    FillItems(c.free);
    gMoney = 500;
    Enter(c.row);
    Press(INP_KEY_CANCEL);
    // A shop without the card leaves on cancel with the points untouched.
    if (c.row != kItemShop) {
      EXPECT_EQ(gSceneId, SCENE_FIELD);
      EXPECT_EQ(gStoryFlags[STORY_STAMP_POINTS], c.stored);
      continue;
    }
    ASSERT_EQ(gShopCtx.State, SHOP_STATE_STAMP);
    char text[SHOP_MESSAGE_TEXT];
    // Below 10 points the message only reports them, with no question asked.
    ShopFormat(text, sizeof text, c.stored < 10 ? kShopTextPoints : kShopTextPointsAsk, c.stored);
    EXPECT_STREQ(gShopMessage, text);
    if (!c.takePrize) Press(INP_KEY_DOWN);
    Press(INP_KEY_CONFIRM);
    EXPECT_EQ(gSceneId, SCENE_FIELD);
    EXPECT_EQ(gStoryFlags[STORY_STAMP_POINTS], c.after);
    if (c.prize >= 0) {
      EXPECT_EQ(Count(gGameState.Items, c.prize), 1);
    }
  }
}

TEST_F(ShopTest, PurchasesAddStampPointsAndSalesDoNot) {
  gStoryFlags[STORY_STAMP_POINTS] = 2;
  gMoney = 100000;
  gGameState.Items[0] = 14;  // sells for 340
  Enter(kItemShop);
  // Row 2 is the revival medicine. Ten of them cost 6800, and 6800 / 200 = 34, so 2 + 34 = 36. The
  // 340 from the sale adds nothing.
  ToQuantity(2);  // the revival medicine, 680
  Down(2);
  Press(INP_KEY_CONFIRM);  // ten: 6800, 34 points
  Press(INP_KEY_CANCEL);
  Down(1);
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_CONFIRM);  // one sold
  Press(INP_KEY_CANCEL);
  Down(2);
  Press(INP_KEY_CONFIRM);  // the last row ends the visit
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_STAMP);
  EXPECT_EQ(gStoryFlags[STORY_STAMP_POINTS], 36);
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(ShopTest, TheExchangeCounter) {
  gGameState.Valuables[0] = kKeyItem;
  gGameState.Valuables[1] = kTicket;
  gGameState.Valuables[2] = kFrogEggs;
  gGameState.Valuables[63] = kFrogEggs;  // past the end of the list: not shown
  gMoney = 50;
  Enter(kExchange);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE);
  // Three valuables are listed: the key item, the ticket and the eggs.
  EXPECT_EQ(gShopCtx.List->Count, 3);
  Press(INP_KEY_CONFIRM);  // a key item is grey
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE);
  Press(INP_KEY_DOWN);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE_ASK);
  EXPECT_STREQ(gShopMessage, kShopTextTradeMoney);
  Press(INP_KEY_CONFIRM);
  // The ticket trades for 200 gold: 50 + 200 = 250.
  EXPECT_EQ(gMoney, 250);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE);
  const uint16_t shifted[4] = {kKeyItem, kFrogEggs, ITEM_NONE, ITEM_NONE};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(gGameState.Valuables[i], shifted[i]) << i;
  // The whole array shifts down one slot after a trade, including the entry beyond the listed
  // part.
  EXPECT_EQ(gGameState.Valuables[62], kFrogEggs);
  EXPECT_EQ(gGameState.Valuables[63], ITEM_NONE);
  // No room for the eggs' item: sound 40, the valuable stays, and confirm
  // waits out ten frames.
  FillItems(0);
  Press(INP_KEY_DOWN);
  Press(INP_KEY_CONFIRM);
  NoEffect();
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_NO_ROOM);
  EXPECT_EQ(Effect(), 40);
  EXPECT_EQ(gGameState.Valuables[1], kFrogEggs);
  // The confirms during the wait are ignored. The one after the extra frame returns to the
  // exchange list.
  Press(INP_KEY_CONFIRM);
  Frames(10);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_NO_ROOM);
  Frame();
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE);
  // With room the eggs become item 5.
  gGameState.Items[0] = ITEM_NONE;
  Press(INP_KEY_DOWN);
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_CONFIRM);
  // The eggs become item 5 and leave the valuables, and the hidden entry shifts from 62 to 61.
  EXPECT_EQ(Count(gGameState.Items, 5), 1);
  EXPECT_EQ(gGameState.Valuables[1], ITEM_NONE);
  EXPECT_EQ(gGameState.Valuables[61], kFrogEggs) << "moved down again";
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(ShopTest, NothingToExchangeWaitsTenFramesThenLeaves) {
  gGameState.Valuables[0] = 500;  // no such item: left out
  Enter(kExchange);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_NOTHING_TO_TRADE);
  EXPECT_STREQ(gShopMessage, kShopTextNothingToTrade);
  // Nine frames on top of the entry's pass, then confirm still leaves the scene in the shop.
  Frames(9);  // the entry's pass was the first frame
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gSceneId, SCENE_SHOP);
  Frame();
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(ShopTest, DamagedInventoriesAndBrokenValuablesAreLeftOutOrGrey) {
  // Slots holding 500 and 0x8000 are left out of the sell list, so its one row maps to slot 2.
  gGameState.Items[0] = 500;
  gGameState.Items[1] = 0x8000;
  gGameState.Items[2] = 17;
  gItemDefs[kFrogEggs].ExchangeId = 5000;
  // 0x7000 is left out of the exchange list. The eggs, with an exchange id of 5000, are listed
  // grey and cannot be chosen.
  gGameState.Valuables[0] = 0x7000;
  gGameState.Valuables[1] = kFrogEggs;
  Enter(kItemShop);
  Down(1);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_SELL);
  EXPECT_EQ(gShopCtx.List->Count, 1);
  EXPECT_EQ(ShopSlotOf[0], 2);
  ShopSceneLeave();
  Enter(kExchange);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE);
  EXPECT_EQ(gShopCtx.List->Count, 1);
  EXPECT_EQ(gShopRowColour[0], kShopGrey);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_EXCHANGE);
}

TEST_F(ShopTest, RowsThatOpenNothingLeaveTheSceneAsItIs) {
  // Out-of-table rows still return 1 but stay on the field, clear the map register and leave State
  // as it was.
  for (int row : {248, 65535, -1}) {
    gSceneId = SCENE_FIELD;
    gEvtReg[EVT_REG_MAP] = 7;
    gShopCtx.State = SHOP_STATE_NONE;
    EXPECT_EQ(ShopSceneEnter(row), 1) << row;
    EXPECT_EQ(gSceneId, SCENE_FIELD) << row;
    EXPECT_EQ(gEvtReg[EVT_REG_MAP], 0) << row;
    EXPECT_EQ(gShopCtx.State, SHOP_STATE_NONE) << row;
  }
  // An empty row: a buy list with no rows; confirm does nothing, cancel goes
  // back.
  Enter(2);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_BUY);
  EXPECT_EQ(gShopCtx.List->Count, 0);
  Press(INP_KEY_UP);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_BUY);
  SceneDraw(1);
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_MENU);
  // A State without a handler leaves.
  gShopCtx.State = 9;
  Frame();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(ShopTest, TheBuyOnlyMenuHasTwoRows) {
  // Row 200's menu has two rows, and the second leaves the shop.
  Enter(200);
  EXPECT_EQ(gShopCtx.List->Count, 2);
  Down(1);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(ShopTest, TheShopInstructionOpensTheCounterAndTheScriptGoesOn) {
  StartBytes({EVT_LABEL_BYTE, 0, 0x40, 80, 0, 0xB1, 160, 1, 0xFF});
  ASSERT_EQ(gSceneId, SCENE_SHOP);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_MENU);
  EXPECT_EQ(gShopCtx.ReturnScene, SCENE_EVENT);
  // Flag 160 stays 0 while the shop is open and is 1 two frames after the card's cancel. The
  // script resumes only after the shop returns to SCENE_EVENT.
  EXPECT_EQ(gStoryFlags[160], 0);
  Press(INP_KEY_CANCEL);  // the stamp card
  Press(INP_KEY_CANCEL);
  Frames(2);
  EXPECT_EQ(gStoryFlags[160], 1);
  EXPECT_NE(gSceneId, SCENE_SHOP);
  // Rows that open nothing keep the script out of the shop, clear the register, and let flag 161
  // be set afterwards.
  for (uint8_t hi : {0, 1, 255}) {
    gEvtReg[EVT_REG_MAP] = 9;
    StartBytes({EVT_LABEL_BYTE, 0, 0x40, 248, hi, 0xB1, 161, 1, 0xFF});
    EXPECT_NE(gSceneId, SCENE_SHOP);
    EXPECT_EQ(gEvtReg[EVT_REG_MAP], 0);
    Frames(2);
    EXPECT_EQ(gStoryFlags[161], 1);
    gStoryFlags[161] = 0;
  }
}

// Three visits draw every state and cancel out along each path. A list left allocated or stale
// state would show in a later visit or in TearDown.
TEST_F(ShopTest, RepeatedVisitsDrawEveryStateAndReleaseTheirLists) {
  gGameState.Items[0] = 17;
  gGameState.Valuables[0] = kFrogEggs;
  gMoney = 5000;
  for (int visit = 0; visit < 3; ++visit) {
    Enter(kEquipmentShop);
    SceneDraw(1);
    ToQuantity(0);
    SceneDraw(1);
    Press(INP_KEY_CANCEL);
    SceneDraw(1);
    Press(INP_KEY_CANCEL);
    Down(1);
    Press(INP_KEY_CONFIRM);
    SceneDraw(1);
    Press(INP_KEY_CANCEL);
    Press(INP_KEY_CANCEL);
    EXPECT_EQ(gSceneId, SCENE_FIELD);
    Enter(kExchange);
    SceneDraw(1);
    Press(INP_KEY_CONFIRM);
    SceneDraw(1);
    Press(INP_KEY_CANCEL);
    Press(INP_KEY_CANCEL);
    EXPECT_EQ(gSceneId, SCENE_FIELD);
  }
}

}  // namespace
