// The field command menu, the item menu and field magic on section 27 of the
// sample tree, driven a pass at a time with the frame's input set by the test.
#include <cstring>
#include <vector>

#include "app/save_screen.h"
#include "event/scene.h"
#include "event/script.h"
#include "field/menu_field.h"
#include "field/menu_item.h"
#include "field/menu_magic.h"
#include "game/clock.h"
#include "game/items.h"
#include "game/winlist.h"
#include "media/text.h"
#include "menu_fixture.h"
#include "platform/system.h"
#include "platform/testmode.h"

namespace {

// Item ids the tests lean on: id 20 is never usable from the field menu (see RowsThatCanBeUsed),
// and id 1 raises the target's HP by its table HP value when used.
constexpr uint16_t kBattleItem = 20, kRecovery = 1;

// Finds a row of the item table of a type.
int ItemOfType(uint16_t type) {
  // Linear scan from id 0, so the lowest id of that type wins; gives -1 when no row has the type,
  // and callers pass that result on as an item id unchecked.
  for (int id = 0; id < ITEM_COUNT; ++id)
    if (gItemDefs[id].Type == type) return id;
  return -1;
}

// Empties every slot and its use count first, so nothing AppInitGameState left behind stays in the
// list; the ids then fill slots from 0 with one use each, in the order given, and must number at
// most ITEM_LIST_SIZE.
void Carry(std::initializer_list<int> ids) {
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) gGameState.Items[i] = ITEM_NONE, gGameState.ItemUses[i] = 0;
  int n = 0;
  for (int id : ids) {
    gGameState.Items[n] = static_cast<uint16_t>(id);
    gGameState.ItemUses[n++] = 1;
  }
}

// Adds a tear-down that closes whatever menu scene a test, or an assertion that ended it early,
// left open.
class FieldMenu : public MenuField {
 protected:
  // The item and magic scenes are left before the command list is closed and before the base
  // releases the map, sound and display they draw with.
  void TearDown() override {
    if (gSceneId == SCENE_ITEMS) ItemMenuSceneLeave();
    if (gSceneId == SCENE_FIELD_MAGIC) MagicSceneLeave();
    if (gFieldMenuList) MenuFieldClose();
    MenuField::TearDown();
  }
  void OpenMenu() {
    // On the walking field a confirm press opens the command menu within the same pass.
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gFieldState, FIELD_STATE_MENU);
    ASSERT_NE(gFieldMenuList, nullptr);
  }
  // The command list's cursor moved to a row and confirmed.
  void Choose(WinList* list, int row) {
    // The cursor is set directly instead of moved by keys, so the pass sees only the confirm.
    list->Cursor = row;
    Pass({INP_KEY_CONFIRM});
  }
};

TEST_F(FieldMenu, ConfirmOrRightClickOpensAndCancelClosesWithEffectOne) {
  OpenMenu();
  EXPECT_EQ(gFieldMenuState, FIELD_MENU_COMMANDS);
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_EQ(gFieldMenuList, nullptr);
  EXPECT_EQ(LastSe(), 1);

  // A right press toggles the menu: open from walking here, closed again by the second right press
  // below.
  Click(300, 300, true);
  EXPECT_EQ(gFieldState, FIELD_STATE_MENU);
  Pass();
  EXPECT_EQ(gFieldState, FIELD_STATE_MENU) << "the menu stays open from frame to frame";
  Click(300, 300, true);
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
}

TEST_F(FieldMenu, SystemCancelGoesBackToTheCommandsAndQuitAsksTheWindowToClose) {
  OpenMenu();
  Choose(gFieldMenuList, FIELD_CMD_SYSTEM);
  EXPECT_EQ(gFieldMenuState, FIELD_MENU_SYSTEM);
  ASSERT_NE(gFieldMenuSystem, nullptr);
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(gFieldMenuState, FIELD_MENU_COMMANDS);
  EXPECT_EQ(gFieldMenuSystem, nullptr);
  EXPECT_NE(gFieldMenuList, nullptr);
  EXPECT_EQ(gFieldState, FIELD_STATE_MENU);
  EXPECT_EQ(LastSe(), 1);

  // Load closes the menu and opens the save screen in load mode.
  Choose(gFieldMenuList, FIELD_CMD_SYSTEM);
  // Load drops both the system list and the command list in one pass before entering the save
  // scene.
  Choose(gFieldMenuSystem, FIELD_SYS_LOAD);
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_EQ(gFieldMenuList, nullptr);
  EXPECT_EQ(gFieldMenuSystem, nullptr);
  EXPECT_EQ(gSceneId, SCENE_SAVE);
  // The save screen is freed and the scene put back by hand so TearDown starts from the field.
  SaveSceneLeave();
  gSceneId = SCENE_FIELD;
}

TEST_F(FieldMenu, ExamineClosesTheMenuAndStartsTheCellsEvent) {
  // Below the second signpost (event 2 3, label 51), facing up.
  gActorPos[0] = {712, 248};
  MapSetActorAnim(0, 4);
  OpenMenu();
  // The event scene's process is swapped for a probe that records how far the script seek got and
  // whether the menu was still open when the event began.
  SceneFuncs* event = SceneGetFuncs(SCENE_EVENT);
  const SceneFuncs saved = *event;
  // Static because the probe lambda has no captures, which lets it convert to the plain function
  // pointer SceneFuncs holds.
  static int label;
  static bool menuOpen;
  label = -1;
  event->process = [] {
    const EvtScript& s = gEvtScript;
    // When the byte two before the read position is 0xFE, the byte after it is taken as the label
    // the seek has just passed.
    if (s.Buffer && s.Pos >= 2 && s.Buffer[s.Pos - 2] == 0xFE) label = s.Buffer[s.Pos - 1];
    menuOpen = gFieldMenuList != nullptr;
    return 1;
  };
  Choose(gFieldMenuList, FIELD_CMD_EXAMINE);
  *event = saved;
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(label, 51);
  EXPECT_FALSE(menuOpen);
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EvtSceneLeave();
}

// The panels: what MenuFieldRenderPanel composed in a region of gAuxScreenBuf
// against the same text drawn alone.
bool PanelShows(int x, int y, int w, int h, int tx, int ty, int tw, int th, const char* text, int size,
                uint32_t colour) {
  // The reference screen starts all zero and gets only the text; just the x, y, w, h region is
  // compared, so the text box tw by th may stick out past it, and the first differing pixel gives
  // false.
  std::vector<uint16_t> expect(SCREEN_W * SCREEN_H, 0);
  TxtDraw(expect.data(), SCREEN_W, SCREEN_H, tx, ty, tw, th, text, size, colour);
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (expect[j * SCREEN_W + i] != gAuxScreenBuf[j * SCREEN_W + i]) return false;
  return true;
}

TEST_F(FieldMenu, PanelsShowTheDoubleHourTheMoneyAndAFullLengthName) {
  // The clock counts 512 units per double hour: 511 still shows hour 0, 512 shows hour 1, and 6143
  // (11.99 hours) shows hour 11, the last name.
  const struct { int clock, hour; } hours[] = {{0, 0}, {511, 0}, {512, 1}, {6143, 11}};
  for (const auto& c : hours) {
    MapSetClock(c.clock);
    MenuFieldRenderPanel();
    EXPECT_TRUE(PanelShows(60, 34, 80, 26, 66, 36, 62, 20, gDoubleHourNames[c.hour], 20, 0x40FFE0)) << c.clock;
  }
  gMoney = MONEY_MAX;
  std::memset(gMapData.Name, 0xA4, sizeof gMapData.Name);  // 32 Big5 characters, no terminator
  MenuFieldRenderPanel();
  // MONEY_MAX is expected as the six digits 999999 after the markup prefix.
  EXPECT_TRUE(PanelShows(0, 320, 100, 18, 0, 320, 100, 18, "@6\xAA\xF7@7  999999", 18, 0x00FFFF));
  const std::string shown(gMapData.Name, 62);  // never half a character
  // The name is centred on x 96 at 9 pixels a byte: 96 - 62 * 9 / 2 = -183, so the text starts off
  // the left edge and only its middle lands in the 192-wide panel.
  EXPECT_TRUE(PanelShows(0, 0, 192, 30, 96 - 62 * 9 / 2, 12, 160, 18, shown.c_str(), 18, 0xFFFFFF));
}

// --- the item menu ---

class ItemMenu : public FieldMenu {
 protected:
  void Open() {
    OpenMenu();
    Choose(gFieldMenuList, FIELD_CMD_ITEMS);
    ASSERT_EQ(gSceneId, SCENE_ITEMS);
  }
  // From the top menu into the use list.
  void OpenUse() {
    Open();
    // Row 0 of the top menu is Use, row 1 Discard and row 2 Valuables, as the tests below choose
    // them.
    Choose(gItemMenu.TopMenu, 0);
    ASSERT_EQ(gItemMenu.State, ITEM_STATE_USE);
  }
};

TEST_F(ItemMenu, TheScanEnablesUseAndDiscardFromTheFirstFieldItem) {
  const int special = ItemOfType(ITEM_TYPE_SPECIAL);
  std::vector<int> battle64(ITEM_LIST_SIZE, kBattleItem);
  const struct {
    const char* what;
    std::vector<int> items;
    bool useDiscard;
  } cases[] = {
      {"battle items only", {kBattleItem, kBattleItem}, false},
      {"a special item only", {special}, false},
      {"battle then recovery", {kBattleItem, kRecovery}, true},
      {"a raise", {ItemOfType(ITEM_TYPE_RAISE)}, true},
      {"nothing", {}, false},
      {"64 battle items", battle64, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the item ids are reset; the use counts keep what earlier cases or setup left.
    for (int i = 0; i < ITEM_LIST_SIZE; ++i) gGameState.Items[i] = ITEM_NONE;
    for (size_t i = 0; i < c.items.size(); ++i) gGameState.Items[i] = static_cast<uint16_t>(c.items[i]);
    Open();
    EXPECT_EQ((gItemMenu.Enabled & ITEM_MENU_USE_DISCARD) != 0, c.useDiscard);
    EXPECT_EQ(gItemMenu.Enabled & ITEM_MENU_VALUABLES, 0) << "no valuable";
    // A disabled entry does nothing.
    Choose(gItemMenu.TopMenu, 0);
    EXPECT_EQ(gItemMenu.State, c.useDiscard ? ITEM_STATE_USE : ITEM_STATE_TOP);
    Choose(gItemMenu.TopMenu ? gItemMenu.TopMenu : gItemMenu.List, 2);
    SetFrameInput({}, {}, {});  // the field's pass on return sees no confirm
    ItemMenuSceneLeave();
  }
  // Any nonzero first valuable is enough to enable the Valuables entry.
  gGameState.Valuables[0] = 300;
  Open();
  EXPECT_NE(gItemMenu.Enabled & ITEM_MENU_VALUABLES, 0);
  Choose(gItemMenu.TopMenu, 2);
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_VALUABLES);
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(LastSe(), 1);
}

TEST_F(ItemMenu, RowsThatCanBeUsed) {
  const struct {
    int id, story232, kind;
    bool usable;
  } cases[] = {
      {ITEM_LUCKY_DICE, 0, MAP_KIND_WORLD, false},
      {ITEM_LUCKY_DICE, 1, MAP_KIND_WORLD, true},
      {ITEM_REVERSAL_LANTERN, 0, MAP_KIND_WORLD, true},
      {ITEM_REVERSAL_LANTERN, 0, MAP_KIND_TOWN, false},
      {kRecovery, 0, MAP_KIND_TOWN, true},
      {ItemOfType(ITEM_TYPE_RAISE), 0, MAP_KIND_TOWN, true},
      {kBattleItem, 0, MAP_KIND_WORLD, false},
      {ITEM_NONE, 0, MAP_KIND_WORLD, false},
      {ITEM_COUNT, 0, MAP_KIND_WORLD, false},
  };
  for (const auto& c : cases) {
    // Story flag 232 gates the dice; the lantern is usable only on the world map.
    gStoryFlags[232] = static_cast<uint8_t>(c.story232);
    gMapKind = c.kind;
    EXPECT_EQ(ItemMenuIsUsable(c.id), c.usable ? 1 : 0) << c.id << " " << c.story232 << " " << c.kind;
  }
  // A grey row and an all-allies item are refused in the use list.
  gStoryFlags[232] = 0;
  gMapKind = MAP_KIND_WORLD;
  int allAllies = -1;
  // The first recovery item whose Scope is 2 is taken as the all-allies item.
  for (int id = 0; id < ITEM_COUNT && allAllies < 0; ++id)
    if (gItemDefs[id].Type == ITEM_TYPE_RECOVERY && gItemDefs[id].Scope == 2) allAllies = id;
  ASSERT_GE(allAllies, 0);
  Carry({kRecovery, ITEM_LUCKY_DICE, allAllies});
  OpenUse();
  // Row 1 is the dice, grey with flag 232 clear, and row 2 the all-allies item; both leave the use
  // list open, while row 0 moves on to choosing a member.
  for (int row : {1, 2}) {
    Choose(gItemMenu.List, row);
    EXPECT_EQ(gItemMenu.State, ITEM_STATE_USE) << row;
  }
  Choose(gItemMenu.List, 0);
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_MEMBER);
}

TEST_F(ItemMenu, AUseConsumesPlaysEffectTwoAndComesBackToTheList) {
  Carry({kRecovery, kRecovery});
  CharRecord* r = PartyGetCharRecord(1);
  r->HP = 1;
  OpenUse();
  Choose(gItemMenu.List, 1);
  // The press moves the target from 0 to 1; the first held pass does not move it again.
  Pass({INP_KEY_DOWN});
  Pass({}, {INP_KEY_DOWN});
  EXPECT_EQ(gItemMenu.TargetCursor, 1);
  Pass({INP_KEY_CONFIRM});
  ASSERT_EQ(gItemMenu.State, ITEM_STATE_MESSAGE);
  Pass({INP_KEY_CONFIRM});
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_USED);
  // Slot 1 held the item used, so it is that slot that is emptied, and the rebuilt list has one
  // row.
  EXPECT_EQ(r->HP, 1 + gItemDefs[kRecovery].HP);
  EXPECT_EQ(gGameState.Items[1], ITEM_NONE);
  EXPECT_EQ(LastSe(), SE_FIELD_USE);
  Click(10, 10);
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_USE);
  ASSERT_NE(gItemMenu.List, nullptr);
  EXPECT_EQ(gItemMenu.List->Count, 1);

  // A refused use (a row of percentage 0 changes nothing) goes back to the
  // list, not to the special items' path.
  r->HP = 0;
  // Restored to 100 before the checks, so a failing expectation does not leave the table changed
  // for later tests.
  gItemDefs[kRecovery].HPMaxMod = 0;
  Choose(gItemMenu.List, 0);
  Pass({INP_KEY_DOWN});
  Pass({}, {INP_KEY_DOWN});
  Pass({INP_KEY_CONFIRM});
  Pass({INP_KEY_CONFIRM});
  gItemDefs[kRecovery].HPMaxMod = 100;
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_USED);
  EXPECT_EQ(gSceneId, SCENE_ITEMS);
}

TEST_F(ItemMenu, DiscardingTheLastItemLeavesTheMenu) {
  Carry({kRecovery});
  Open();
  // Discard asks a yes or no question; cancel drops the question window and returns to the discard
  // list.
  Choose(gItemMenu.TopMenu, 1);
  ASSERT_EQ(gItemMenu.State, ITEM_STATE_DISCARD);
  Choose(gItemMenu.List, 0);
  ASSERT_EQ(gItemMenu.State, ITEM_STATE_QUESTION);
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_DISCARD);
  EXPECT_EQ(gItemMenu.YesNo, nullptr);
  Choose(gItemMenu.List, 0);
  // Yes on the only item empties the list, and the empty list sends the scene straight back to the
  // field.
  Choose(gItemMenu.YesNo, 0);
  EXPECT_EQ(gGameState.Items[0], ITEM_NONE);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gItemMenu.List, nullptr);
}

TEST_F(ItemMenu, HoldingDownMovesEveryFifthFrameAndWraps) {
  Carry({kRecovery});
  OpenUse();
  Choose(gItemMenu.List, 0);
  ASSERT_EQ(gItemMenu.State, ITEM_STATE_MEMBER);
  // The up press wraps 0 to 2, the last of three members; the held pass after it does not move.
  Pass({INP_KEY_UP});
  Pass({}, {INP_KEY_UP});
  EXPECT_EQ(gItemMenu.TargetCursor, 2) << "up from 0 to the last member";
  // The down press wraps 2 to 0; then held passes 1 to 5 stay on 0, the sixth moves to 1, and each
  // fifth pass after moves once more, wrapping 2 to 0 on the sixteenth.
  Pass({INP_KEY_DOWN});
  std::vector<int> seen;
  for (int f = 0; f < 20; ++f) {
    Pass({}, {INP_KEY_DOWN});
    seen.push_back(gItemMenu.TargetCursor);
  }
  const std::vector<int> expect = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0};
  EXPECT_EQ(seen, expect);
}

TEST_F(ItemMenu, MemberClicksAndTheMessage) {
  Carry({kRecovery});
  std::memset(PartyGetCharRecord(1)->Name, 'N', 32);  // a name from a save without its NUL
  std::memset(gItemDefs[kRecovery].Name, 'I', 31);
  OpenUse();
  Choose(gItemMenu.List, 0);
  const struct {
    int x, y, cursor;
  } clicks[] = {{400, 79, 0},  {400, 148, 1}, {319, 220, 1}, {544, 220, 1},
                {320, 220, 2}, {400, 147, 0}, {543, 148, 1}, {400, 284, 1}};  // row 3 holds nobody
  for (const auto& c : clicks) {
    Click(c.x, c.y);
    EXPECT_EQ(gItemMenu.TargetCursor, c.cursor) << c.x << "," << c.y;
    EXPECT_EQ(gItemMenu.State, ITEM_STATE_MEMBER);
  }
  Click(400, 150);
  ASSERT_EQ(gItemMenu.State, ITEM_STATE_MESSAGE) << "a click on the chosen row confirms";
  // Only 31 of the 32 name bytes appear, followed by the markup and the 31-byte item name.
  const std::string expect = "@2" + std::string(31, 'N') +
                             "@7\xA8\xCF\xA5\xCE\xA4"
                             "F\xA1u@6" +
                             std::string(31, 'I') +
                             "@7\xA1v\xA1"
                             "C";
  EXPECT_EQ(std::string(gItemMenu.Message), expect);
  // A right press dismisses the message like a confirm would.
  Click(10, 10, true);
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_USED);
}

TEST_F(ItemMenu, TheLanternRunsLabel192AndTheViewBrightensOver32Frames) {
  Carry({kRecovery, ITEM_REVERSAL_LANTERN});
  MapSetClock(100);
  OpenUse();
  Choose(gItemMenu.List, 1);
  Pass({INP_KEY_CONFIRM});
  ASSERT_EQ(gItemMenu.State, ITEM_STATE_MESSAGE);
  // Cleared so that the 1 written by label 192 shows the label ran.
  gStoryFlags[102] = 0;
  Pass({INP_KEY_CONFIRM});
  EXPECT_EQ(gItemMenu.State, ITEM_STATE_SPECIAL);
  const int frames = PlatTestFrameCount();
  const uint32_t start = PlatGetTickCount();
  // That one pass plays 32 frames, each waiting at least 33 ticks on the virtual clock.
  Pass();
  EXPECT_GE(PlatGetTickCount() - start, 32u * 33u);
  EXPECT_EQ(PlatTestFrameCount() - frames, 32);
  EXPECT_EQ(gStoryFlags[102], 1) << "label 192 ran";
  // The lantern moves the clock on by 3072, six double hours of 512: from 100 to 3172, double hour
  // 6.
  EXPECT_EQ(MapGetClock() / 512, (100 + 3072) / 512);
  EXPECT_NE(gSceneId, SCENE_ITEMS);
  EXPECT_EQ(gGameState.Items[1], ITEM_NONE);
}

}  // namespace
