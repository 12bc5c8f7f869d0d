// The formation screen: the reserve row at entry, and a table of start
// states and pick pairs, by keys and by mouse, with the line-up, reserve row
// and pick they leave; the cursor held on the battle row.
#include <array>

#include "party_fixture.h"

namespace {

// Short name for an empty party or lineup entry, used throughout the case tables.
constexpr uint16_t N = CHAR_NONE;
using Party = std::array<uint16_t, PARTY_SLOTS>;
using Lineup = std::array<uint16_t, LINEUP_SLOTS>;

class FormationTest : public PartyScreenTest {
 protected:
  // Copies the start arrays into the game state before entering, so the scene builds its reserve
  // row from them.
  void Start(const Party& party, const Lineup& lineup) {
    std::copy(party.begin(), party.end(), gGameState.PartyList);
    std::copy(lineup.begin(), lineup.end(), gGameState.BattleLineup);
    FormSceneEnter();
    ASSERT_EQ(gSceneId, SCENE_FORMATION);
  }
  // A pick of slot index of row (0 reserve, 1 battle positions).
  static void Pick(bool mouse, int row, int index) {
    if (mouse) {
      // Mouse picks click 4 pixels inside the layout point of the slot, then move the pointer to
      // (0, 0).
      const FormPoint& p = row == 0 ? gFormLayout.Reserve[index] : gFormLayout.Lineup[index];
      Click(p.x + 4, p.y + 4);
      Point(0, 0);
      return;
    }
    // Keys set the row and cursor directly instead of stepping to them, then confirm.
    gFormRow = row;
    (row == 0 ? gFormSel.ReserveCursor : gFormSel.LineupCursor) = index;
    Key(INP_KEY_CONFIRM);
  }
  static Lineup Line() { return {gBattleLineup[0], gBattleLineup[1], gBattleLineup[2], gBattleLineup[3]}; }
  // Copies the scene's reserve row, which is indexed by party slot.
  static Party Reserve() {
    Party r;
    std::copy(gFormReserve, gFormReserve + PARTY_SLOTS, r.begin());
    return r;
  }
};

TEST_F(FormationTest, TheReserveRowLeavesOutTheLineup) {
  Start({0, 1, 2, 3, 4, N, N, N}, {0, 1, N, N});
  // Members 0 and 1 are in the lineup, so their slots 0 and 1 become N; members 2 to 4 keep their
  // party slots.
  EXPECT_EQ(Reserve(), (Party{N, N, 2, 3, 4, N, N, N}));
  SceneDraw(1);
  SaveFrame("formation.bmp");
}

struct PickCase {
  const char* what;
  Party party;
  Lineup lineup;
  int row1, index1, row2, index2;
  // Such a case runs only with keys and is skipped in the mouse pass.
  bool keysOnly;
  Lineup lineupAfter;
  Party reserveAfter;
  int pickingKeys, pickingMouse;  // gFormPicking after the pair
};

const PickCase kPickCases[] = {
    {"reserve 4 into position 1 sends member 1 back to slot 1",
     {0, 1, 2, 3, 4, N, N, N},
     {0, 1, N, N},
     0,
     4,
     1,
     1,
     false,
     {0, 4, N, N},
     {N, 1, 2, 3, N, N, N, N},
     0,
     0},
    {"an empty position picked first takes member 1",
     {0, 1, 2, 3, 4, N, N, N},
     {0, 1, N, N},
     1,
     2,
     1,
     1,
     false,
     {0, N, 1, N},
     {N, N, 2, 3, 4, N, N, N},
     0,
     0},
    {"position 1 twice with two members takes member 1 out",
     {0, 1, 2, N, N, N, N, N},
     {0, 1, N, N},
     1,
     1,
     1,
     1,
     false,
     {0, N, N, N},
     {N, 1, 2, N, N, N, N, N},
     0,
     0},
    {"character 0 alone stays; the keys keep the pick, the mouse drops it",
     {0, 1, N, N, N, N, N, N},
     {0, N, N, N},
     1,
     0,
     1,
     0,
     false,
     {0, N, N, N},
     {N, 1, N, N, N, N, N, N},
     1,
     0},
    {"character 0 is never taken out",
     {0, 1, N, N, N, N, N, N},
     {0, 1, N, N},
     1,
     0,
     1,
     0,
     false,
     {0, 1, N, N},
     {N, N, N, N, N, N, N, N},
     1,
     0},
    {"a member the party order does not hold just leaves",
     {0, N, N, N, N, N, N, N},
     {5, 0, N, N},
     1,
     0,
     1,
     0,
     false,
     {N, 0, N, N},
     {N, N, N, N, N, N, N, N},
     0,
     0},
    {"a position then a reserve member moves it in",
     {0, 1, 2, N, N, N, N, N},
     {0, 1, N, N},
     1,
     1,
     0,
     2,
     false,
     {0, 2, N, N},
     {N, 1, N, N, N, N, N, N},
     0,
     0},
    {"a position then an empty reserve slot keeps the pick",
     {0, 1, 2, N, N, N, N, N},
     {0, 1, N, N},
     1,
     1,
     0,
     0,
     true,
     {0, 1, N, N},
     {N, N, 2, N, N, N, N, N},
     1,
     1},
    {"a displaced member not in the party order leaves the row alone",
     {0, 1, N, N, N, N, N, N},
     {0, 5, N, N},
     0,
     1,
     1,
     1,
     false,
     {0, 1, N, N},
     {N, N, N, N, N, N, N, N},
     0,
     0},
};

// Every case runs once with keys and again with the mouse, from a fresh Start each time; the two
// passes differ only where pickingKeys and pickingMouse differ.
TEST_F(FormationTest, PickPairs) {
  for (bool mouse : {false, true}) {
    for (const PickCase& c : kPickCases) {
      if (mouse && c.keysOnly) continue;
      SCOPED_TRACE(std::string(mouse ? "mouse: " : "keys: ") + c.what);
      Start(c.party, c.lineup);
      Pick(mouse, c.row1, c.index1);
      EXPECT_EQ(gFormPicking, 1) << "the first pick waits";
      Pick(mouse, c.row2, c.index2);
      EXPECT_EQ(Line(), c.lineupAfter);
      EXPECT_EQ(Reserve(), c.reserveAfter);
      EXPECT_EQ(gFormPicking, mouse ? c.pickingMouse : c.pickingKeys);
      EXPECT_TRUE(std::equal(c.party.begin(), c.party.end(), gPartyList)) << "the party order is not touched";
      SceneDraw(1);
      // Leaving after each case brings the scene back to the field before the next Start.
      FormSceneLeave();
      EXPECT_EQ(gSceneId, SCENE_FIELD);
    }
  }
}

TEST_F(FormationTest, CancelDropsThePickThenLeaves) {
  Start({0, 1, 2, N, N, N, N, N}, {0, 1, N, N});
  // Picking reserve slot 2 moves the cursor onto the battle row to wait for the second pick.
  Pick(false, 0, 2);
  EXPECT_EQ(gFormRow, 1) << "held on the battle row while a reserve member is picked";
  SceneDraw(1);
  SaveFrame("formation-picked.bmp");
  // The first cancel only drops the pick; the right click that follows then leaves and releases
  // the background.
  Key(INP_KEY_CANCEL);
  EXPECT_EQ(gFormPicking, 0);
  EXPECT_EQ(gSceneId, SCENE_FORMATION);
  FrameMouse right;
  right.rightPressed = true;
  Frame({}, right);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gFormSel.Background, nullptr);
}

TEST_F(FormationTest, AnEmptyReserveHoldsTheCursorOnTheBattleRow) {
  // Both members are in the lineup, so the reserve row is empty and UP cannot leave the battle
  // row.
  Start({0, 1, N, N, N, N, N, N}, {0, 1, N, N});
  gFormSel.LineupCursor = 1;
  Key(INP_KEY_UP);
  EXPECT_EQ(gFormRow, 1);
  EXPECT_EQ(gFormSel.PanelRow, 1);
  EXPECT_EQ(gFormSel.PanelIndex, 1);
  Key(INP_KEY_RIGHT);
  EXPECT_EQ(gFormSel.LineupCursor, 2);
  Key(INP_KEY_LEFT);
  // From position 2, three LEFT presses go 1, 0, then wrap to 3.
  Key(INP_KEY_LEFT);
  Key(INP_KEY_LEFT);
  EXPECT_EQ(gFormSel.LineupCursor, 3) << "wraps over the four positions";
}

}  // namespace
