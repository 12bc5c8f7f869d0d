// Visits to the sample town's counters as a player makes them: the heroine
// faces a counter and examines it, the town's script opens the shop over the
// field, injected keys trade, and the field walks again once the visit ends.
// Frames are saved as shop-town-*.bmp in the build folder.
#include <algorithm>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/mini_fixture.h"
#include "field/shop.h"
#include "game/items.h"

namespace {

constexpr int kAntidote = 18;

class ShopTown : public MiniTest {
 protected:
  void SetUp() override {
    MiniTest::SetUp();
    gPlayerForm = 0;
    gWallCheck = 1;
    MapCreateViewImage();
    MapLoadPlayerSprite(1);
    MapLoadFootstepSprites();
    std::fill(std::begin(gGameState.Items), std::end(gGameState.Items), ITEM_NONE);
    std::fill(std::begin(gGameState.Valuables), std::end(gGameState.Valuables), ITEM_NONE);
    for (int i = 0; i < 4; ++i) gPartyList[i] = static_cast<uint16_t>(i);
  }
  void TearDown() override {
    MapRelease(1);
    MiniTest::TearDown();
  }
  // The heroine below the counter in column col of row 10, facing it, on a
  // walking field.
  static void StandBelow(int col) {
    ASSERT_EQ(MapWarp(100, col * 16 + 8, 11 * 16 + 8), 1);
    MapRedrawView();
    gFieldState = FIELD_STATE_WALKING;
    gBannerArmed = 0;
    gSceneId = SCENE_FIELD;
    MapSetPlayerFacing(DIR_UP, 0);
  }
  static void Press(int key) { Frame({key}, {}, true); }
  static void Down(int n) {
    for (int i = 0; i < n; ++i) Press(INP_KEY_DOWN);
  }
  static int Count(int id) {
    return static_cast<int>(std::count(gGameState.Items, gGameState.Items + ITEM_LIST_SIZE, id));
  }
  static uint32_t WinningSeed() {
    for (uint32_t s = 1;; ++s) {
      GameRandSetState(s);
      if (GameRand() % 256 < 16) return s;
    }
  }
};

TEST_F(ShopTown, TheItemShopBuysSellsAndEndsAtTheStampCard) {
  gMoney = 1000;
  gStoryFlags[STORY_STAMP_POINTS] = 3;
  StandBelow(6);
  Press(INP_KEY_CANCEL);  // examine
  ASSERT_EQ(gSceneId, SCENE_SHOP);
  EXPECT_EQ(gShopCtx.Row, 80);
  EXPECT_EQ(gShopCtx.ReturnScene, SCENE_EVENT);
  SaveFrame("shop-town-menu.bmp");

  Press(INP_KEY_CONFIRM);
  Down(1);
  SaveFrame("shop-town-buy.bmp");
  Press(INP_KEY_CONFIRM);
  Down(1);
  SaveFrame("shop-town-quantity.bmp");
  GameRandSetState(WinningSeed());
  Press(INP_KEY_CONFIRM);  // five antidotes
  EXPECT_EQ(gMoney, 800);
  EXPECT_EQ(Count(kAntidote), 5);
  EXPECT_EQ(gEvtReg[EVT_REG_MAP], 1) << "the ticket's chance came up";

  Press(INP_KEY_CANCEL);
  Down(1);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_SELL);
  SaveFrame("shop-town-sell.bmp");
  Press(INP_KEY_CONFIRM);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gMoney, 820);
  EXPECT_EQ(Count(kAntidote), 4);

  Press(INP_KEY_CANCEL);
  Press(INP_KEY_CANCEL);  // the visit ends at the stamp card: 200 spent, 1 point
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_STAMP);
  EXPECT_EQ(gStoryFlags[STORY_STAMP_POINTS], 4);
  SaveFrame("shop-town-stamp.bmp");
  Press(INP_KEY_CONFIRM);
  for (int i = 0; i < 10 && !(gSceneId == SCENE_FIELD && gFieldState == FIELD_STATE_WALKING); ++i) Frame({}, {}, true);
  ASSERT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_EQ(gEvtReg[EVT_REG_MAP], 1);
  EXPECT_EQ(gShopCtx.List, nullptr);

  // The field walks again.
  const int y = gActorPos[0].y;
  for (int i = 0; i < 8; ++i) {
    SetFrameInput({}, {INP_KEY_DOWN}, {});
    SceneProcess();
    SceneDraw(1);
  }
  EXPECT_GT(gActorPos[0].y, y);
}

TEST_F(ShopTown, TheEquipmentShopPreviewsAndTheExchangeHasNothing) {
  gMoney = 3000;
  StandBelow(14);
  Press(INP_KEY_CANCEL);

  ASSERT_EQ(gSceneId, SCENE_SHOP);
  EXPECT_EQ(gShopCtx.Row, 124);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_BUY);
  SaveFrame("shop-town-equipment.bmp");
  Press(INP_KEY_CANCEL);
  Press(INP_KEY_CANCEL);
  for (int i = 0; i < 10 && gSceneId != SCENE_FIELD; ++i) Frame({}, {}, true);
  ASSERT_EQ(gSceneId, SCENE_FIELD);

  StandBelow(32);
  Press(INP_KEY_CANCEL);
  ASSERT_EQ(gSceneId, SCENE_SHOP);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_NOTHING_TO_TRADE);
  SaveFrame("shop-town-exchange.bmp");
  Frames(10);
  Press(INP_KEY_CONFIRM);
  for (int i = 0; i < 10 && gSceneId != SCENE_FIELD; ++i) Frame({}, {}, true);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

}  // namespace
