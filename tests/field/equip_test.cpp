// The equipment screen: swaps through the lists, refused take-offs, the row
// table at its largest, tab moves by keys and mouse, the outfit window's
// hidden outfit, and the preview's colours.
#include <cstring>
#include <filesystem>
#include <vector>

#include "game/party.h"
#include "game/ui.h"
#include "game/winlist.h"
#include "media/acf.h"
#include "party_fixture.h"

namespace {

constexpr int kKnife = 78, kBlade = 79, kIgaKnife = 81;  // weapons character 0 may wear
constexpr int kShuriken = 20;                            // a battle item, made wearable here

class EquipTest : public PartyScreenTest {
 protected:
  CharRecord& Heroine() { return gGameState.Chars[0]; }
  // Opens slot row slot of tab 0's member, its list with the cursor on row.
  void OpenList(int slot, int row) {
    EquipSceneEnter();
    ASSERT_EQ(gSceneId, SCENE_EQUIPMENT);
    Key(INP_KEY_CONFIRM);
    ASSERT_EQ(gEquipCtx.State, EQUIP_STATE_SLOTS);
    for (int i = 0; i < slot; ++i) Key(INP_KEY_DOWN);
    Key(INP_KEY_CONFIRM);
    ASSERT_EQ(gEquipCtx.State, EQUIP_STATE_LIST);
    for (int i = 0; i < row; ++i) Key(INP_KEY_DOWN);
  }
  void ClearLists() {
    for (int i = 0; i < ITEM_LIST_SIZE; ++i) gGameState.Items[i] = gGameState.SpareEquip[i] = ITEM_NONE;
  }
};

TEST_F(EquipTest, WeaponSwapAppendsTheOldOneAndCompacts) {
  ClearLists();
  ASSERT_EQ(PartySetWeapon(0, kKnife), 1);
  gGameState.SpareEquip[0] = kBlade;
  gGameState.SpareEquip[1] = kIgaKnife;
  OpenList(0, 2);  // row 2: the second spare weapon
  Frame();
  EXPECT_EQ(gEquipCandidate, kIgaKnife);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(Heroine().Equip[EQUIP_WEAPON], kIgaKnife);
  EXPECT_EQ(gGameState.SpareEquip[0], kBlade);
  EXPECT_EQ(gGameState.SpareEquip[1], kKnife) << "the old weapon goes to the end";
  EXPECT_EQ(gGameState.SpareEquip[2], ITEM_NONE);
  EXPECT_EQ(gEquipCtx.State, EQUIP_STATE_SLOTS);
  ASSERT_NE(gEquipCtx.List, nullptr);
  EXPECT_EQ(gEquipCtx.List->Count, 3) << "rebuilt: take-off and two weapons";
  EXPECT_EQ(gEquipCtx.List->Cursor, -1);
}

TEST_F(EquipTest, TakeOffIsRefusedWhenTheListIsFullAndChangesNothingOnAnEmptySlot) {
  ClearLists();
  PartySetWeapon(0, kKnife);
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) gGameState.SpareEquip[i] = kBlade;
  OpenList(0, 0);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(Heroine().Equip[EQUIP_WEAPON], kKnife) << "SpareEquip is full";
  EquipSceneLeave();

  ClearLists();
  PartySetWeapon(0, ITEM_NONE);
  const GameState before = gGameState;
  OpenList(0, 0);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(std::memcmp(&before, &gGameState, sizeof before), 0);
  EquipSceneLeave();

  // A battle item stays in its slot while no carried entry is free.
  Patch(kShuriken, ITEM_TYPE_BATTLE, 0x1, 3);
  ClearLists();
  PartySetItemSlot(0, 0, kShuriken);
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) gGameState.Items[i] = 0;
  OpenList(6, 0);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(Heroine().BattleItems[0], kShuriken);
}

TEST_F(EquipTest, ABattleItemWithUsesLeftComesBackFull) {
  Patch(kShuriken, ITEM_TYPE_BATTLE, 0x1, 3);
  ClearLists();
  PartySetItemSlot(0, 0, ITEM_NONE);
  gGameState.Items[0] = kShuriken;
  gGameState.ItemUses[0] = 1;
  OpenList(6, 1);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(Heroine().BattleItems[0], kShuriken);
  EXPECT_EQ(gGameState.Items[0], ITEM_NONE);
  Key(INP_KEY_CONFIRM);  // the list again, on the take-off row
  ASSERT_EQ(gEquipCtx.State, EQUIP_STATE_LIST);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(Heroine().BattleItems[0], ITEM_NONE);
  EXPECT_EQ(gGameState.Items[0], kShuriken);
  EXPECT_EQ(gGameState.ItemUses[0], 3);
}

TEST_F(EquipTest, SixtyFourWearableCarriedItemsGiveSixtyFiveRows) {
  Patch(kShuriken, ITEM_TYPE_BATTLE, 0x1, 3);
  ClearLists();
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) gGameState.Items[i] = kShuriken;
  OpenList(6, 0);
  ASSERT_NE(gEquipCtx.List, nullptr);
  EXPECT_EQ(gEquipCtx.List->Count, EQUIP_LIST_ROWS);
  EXPECT_EQ(gEquipRowSlot[0], EQUIP_TAKE_OFF);
  EXPECT_EQ(gEquipRowSlot[64], 63);
}

TEST_F(EquipTest, IdsWithoutATableRowAreNeverCandidates) {
  ClearLists();
  gGameState.SpareEquip[0] = 999;
  gGameState.SpareEquip[1] = kBlade;
  Heroine().Equip[EQUIP_WEAPON] = 1234;  // a damaged save
  OpenList(0, 1);
  EXPECT_EQ(gEquipCtx.List->Count, 2);
  EXPECT_EQ(gEquipRowSlot[1], 1);
  SceneDraw(1);  // the unknown worn id draws no name
}

TEST_F(EquipTest, TabMovesByKeysAndMouse) {
  gGameState.PartyList[1] = 1;
  EquipSceneEnter();
  Key(INP_KEY_RIGHT);
  EXPECT_EQ(gEquipCtx.Tab, 1);
  Key(INP_KEY_RIGHT);
  EXPECT_EQ(gEquipCtx.Tab, EQUIP_OUTFIT_TAB) << "position 2 is empty";
  Key(INP_KEY_LEFT);
  EXPECT_EQ(gEquipCtx.Tab, 1) << "the highest filled position";
  Key(INP_KEY_RIGHT);
  Key(INP_KEY_RIGHT);
  EXPECT_EQ(gEquipCtx.Tab, 0) << "from the outfit tab to the first";
  Key(INP_KEY_LEFT);
  EXPECT_EQ(gEquipCtx.Tab, EQUIP_OUTFIT_TAB);

  struct Case {
    int x, y, tab, state;
  };
  const Case cases[] = {
      {20, 80, 0, EQUIP_STATE_SLOTS},    // (20 - 54) / 40 truncates to 0
      {100, 80, 1, EQUIP_STATE_SLOTS},   // position 1
      {140, 80, -1, EQUIP_STATE_TABS},   // position 2 is empty
      {230, 80, 4, EQUIP_STATE_OUTFIT},  // the outfit tab
      {20, 130, -1, EQUIP_STATE_TABS},   // below the tab row
  };
  for (const Case& c : cases) {
    gEquipCtx.State = EQUIP_STATE_TABS;
    gEquipCtx.Tab = 3;
    Click(c.x, c.y);
    EXPECT_EQ(gEquipCtx.State, c.state) << c.x << "," << c.y;
    EXPECT_EQ(gEquipCtx.Tab, c.tab < 0 ? 3 : c.tab) << c.x << "," << c.y;
  }
}

TEST_F(EquipTest, TheHiddenOutfitAndTheMousePick) {
  EquipSceneEnter();
  Key(INP_KEY_LEFT);  // to the outfit tab
  Key(INP_KEY_CONFIRM);
  ASSERT_EQ(gEquipCtx.State, EQUIP_STATE_OUTFIT);
  Frame({}, {}, {INP_KEY_UP, INP_KEY_DOWN});
  EXPECT_EQ(gPlayerForm, 3);
  EXPECT_EQ(gEquipCtx.State, EQUIP_STATE_TABS);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(gPlayerForm, 0) << "reopening turns the hidden outfit into the first";
  EXPECT_EQ(gEquipOutfitChoice, 0);
  Key(INP_KEY_RIGHT);
  Key(INP_KEY_RIGHT);
  EXPECT_EQ(gPlayerForm, 0) << "the keys only move the choice";
  Key(INP_KEY_CANCEL);
  EXPECT_EQ(gPlayerForm, 2) << "cancel applies the choice too";
  Key(INP_KEY_CONFIRM);
  Click(300, 200);
  EXPECT_EQ(gPlayerForm, 1) << "a pick applies at once";
  EXPECT_EQ(gEquipCtx.State, EQUIP_STATE_OUTFIT);
  FrameMouse right;
  right.rightPressed = true;
  Click(420, 200);
  Frame({}, right);
  EXPECT_EQ(gPlayerForm, 2);
  EXPECT_EQ(gEquipCtx.State, EQUIP_STATE_TABS);

  // Only the highlighted outfit moves; leaving loads the chosen walker.
  Key(INP_KEY_CONFIRM);
  for (int i = 0; i < 20; ++i) Frame();
  ASSERT_NE(gEquipCtx.Outfit[0], nullptr);
  EquipSceneLeave();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_NE(gActorSprite[0], nullptr);
}

// True when the preview's new attack at (402, 103) is value in digit font
// font: drawing it once more changes nothing.
bool AttackShownInFont(int value, int font) {
  const std::vector<uint16_t> shown(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H);
  std::vector<uint16_t> again = shown;
  UiDrawNumber(again.data(), SCREEN_W, SCREEN_H, 402, 103, value, 3, font);
  return again == shown;
}

// True when the preview's arrow mark stands at (378, y).
bool ArrowShown(int y) {
  const std::vector<uint16_t> shown(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H);
  std::vector<uint16_t> again = shown;
  UiDrawNumber(again.data(), SCREEN_W, SCREEN_H, 378, y, -1, 3, 2);
  return again == shown;
}

// A piece put on after a percentage accessory is counted after it, so the
// worn pieces alone come to another attack than the stored one; with nothing
// offered the panel shows the stored values and no change.
TEST_F(EquipTest, NothingOfferedShowsNoChange) {
  constexpr int kBand = 297;  // an accessory, here of 150 % attack and defence
  Patch(kBand, ITEM_TYPE_ACCESSORY, 0x3F);
  gItemDefs[kBand].StatMod[STAT_ATTACK] = gItemDefs[kBand].StatMod[STAT_DEFENCE] = 150;
  ClearLists();
  ASSERT_EQ(PartySetAccessory(0, 0, kBand), 1);
  ASSERT_EQ(PartySetWeapon(0, kBlade), 1);
  ASSERT_NE(PartyCalcAttack(0, ITEM_NONE, 0), Heroine().Attack) << "the case that matters";
  EquipSceneEnter();
  const int keys[] = {0, INP_KEY_CONFIRM};  // the tab row, then the slot rows
  for (const int key : keys) {
    if (key) Key(key);
    Frame();
    ASSERT_EQ(gEquipCandidate, EQUIP_NO_CANDIDATE);
    SceneDraw(1);
    EXPECT_FALSE(ArrowShown(103)) << "attack, state " << gEquipCtx.State;
    EXPECT_FALSE(ArrowShown(133)) << "defence, state " << gEquipCtx.State;
  }
}

TEST_F(EquipTest, ThePreviewShowsGainsAndLossesInTheirFonts) {
  ClearLists();
  PartySetWeapon(0, kBlade);
  gGameState.SpareEquip[0] = kKnife;
  const int weaker = PartyCalcAttack(0, kKnife, 0);
  ASSERT_LT(weaker, Heroine().Attack);
  OpenList(0, 1);
  Frame();
  ASSERT_EQ(gEquipCandidate, kKnife);
  SceneDraw(1);
  EXPECT_TRUE(AttackShownInFont(weaker, 3));
  EXPECT_FALSE(AttackShownInFont(weaker, 2));

  PartySetWeapon(0, ITEM_NONE);
  gGameState.SpareEquip[0] = kBlade;
  const int stronger = PartyCalcAttack(0, kBlade, 0);
  ASSERT_GT(stronger, Heroine().Attack);
  Frame();
  ASSERT_EQ(gEquipCandidate, kBlade);
  SceneDraw(1);
  SaveFrame("equip-preview.bmp");
  EXPECT_TRUE(AttackShownInFont(stronger, 2));
  EXPECT_FALSE(AttackShownInFont(stronger, 3));
}

}  // namespace
