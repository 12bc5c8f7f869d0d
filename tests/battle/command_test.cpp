// Command input frame by frame: keys and clicks through phase 0's handler.
#include "battle/command.h"

#include <gtest/gtest.h>

#include <cstring>

#include "battle/action_script.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "support/input.h"
#include "support/testing.h"

namespace {

// Four living members (slot 3 poorer in MP), six living enemies; member 0 has
// 16 techniques (ids 0-15), magic 0-2 and items 0 and 1 in slots 0 and 2.
class BattleCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatTestFocus(true);
    for (int k = 0; k < 8; ++k) InpSetKeyConfig(INP_KEY_UP + k, 200 + k);  // distinct keys
    BattResetState();
    BattCmdResetState();
    BattLabelHideOn();
    BattLabelCheerOn();
    for (int i = 0; i < 4; ++i) {
      BattChar& c = gBattParty[i];
      c.AiType = 1, c.HP = 100, c.TP = 50, c.MP = c.MPMax = 40;
      std::fill_n(c.Techniques, 16, uint16_t{0xFFFF});
      std::fill_n(c.BattleItems, 4, uint16_t{0xFFFF});
      gBattPartyPresent[i] = 1;
      gBattPartyX[i] = 480 + 20 * i, gBattPartyY[i] = 200 + 30 * i;
    }
    for (int t = 0; t < 16; ++t) gBattParty[0].Techniques[t] = static_cast<uint16_t>(t);
    gBattParty[0].MagicBits[0] = 0x07;
    gBattParty[0].BattleItems[0] = 0, gBattParty[0].BattleItems[2] = 1;
    for (int i = 0; i < 6; ++i) {
      gBattEnemies[i].HP = 50, gBattEnemyPresent[i] = 1;
      gBattEnemyX[i] = 100 + 30 * i, gBattEnemyY[i] = 150 + 20 * i;
    }
    gBattEnemyCount = 6;
    gEnemyVanishEffect = VANISH_NORMAL;
    std::memcpy(savedTech_, gTechDefs, sizeof gTechDefs);
    std::memcpy(savedMagic_, gMagicDefs, sizeof gMagicDefs);
    std::memcpy(savedItem_, gItemDefs, sizeof gItemDefs);
    for (SkillDef& t : gTechDefs) t.TPCost = 0, t.Scope = 1;
    for (SkillDef& m : gMagicDefs) m.MPCost = 0, m.Scope = 1;
    gBattPhase = BATT_PHASE_COMMAND;
    gBattActiveMember = 0;
    BattCmdPrepareRound();
    Frames(5);                                  // the slide-in
    gBattTargetMouseX = gBattTargetMouseY = 0;  // the pointer rests at (0, 0)
  }
  void TearDown() override {
    std::memcpy(gTechDefs, savedTech_, sizeof gTechDefs);
    std::memcpy(gMagicDefs, savedMagic_, sizeof gMagicDefs);
    std::memcpy(gItemDefs, savedItem_, sizeof gItemDefs);
    BattResetState();
    BattCmdResetState();
    gEnemyVanishEffect = VANISH_NORMAL;
    SetFrameInput({}, {}, {});
  }
  // n frames of phase 0 with the given input (the same every frame).
  static void Frames(int n, std::initializer_list<int> pressed = {}, std::initializer_list<int> held = {},
                     FrameMouse m = {}) {
    for (int i = 0; i < n; ++i) {
      SetFrameInput(pressed, held, m);
      BattPhaseCommand();
    }
  }
  static void Press(int key) { Frames(1, {key}); }
  static FrameMouse Click(int x, int y) {
    FrameMouse m;
    m.x = x, m.y = y, m.leftPressed = true;
    return m;
  }
  // Highlights command k with left and right steps from attack.
  static void Highlight(int k) {
    gBattMenuKind = k;
    gBattMenuTop[k] = 0;
  }

  SkillDef savedTech_[TECH_COUNT], savedMagic_[MAGIC_COUNT];
  ItemDef savedItem_[ITEM_COUNT];
  TestModeScope testMode_;
};

TEST_F(BattleCommand, HideAndEncourageByTheLivingMembers) {
  struct {
    int living;
    int hideFirst, hideSecond, cheer;
  } cases[] = {{1, 0, 0, 0}, {2, 1, 0, 1}, {3, 1, 1, 1}};
  for (const auto& c : cases) {
    for (int i = 0; i < 4; ++i) gBattParty[i].HP = i < c.living ? 100 : 0;
    for (BattAction& a : gBattPartyCmd) a = {ACT_GUARD, GUARD_HIDE, 0, 0, 0};
    gBattActiveMember = 0;
    Frames(1);
    EXPECT_EQ(gBattHideAllowed, c.hideFirst) << c.living;
    EXPECT_EQ(gBattCheerAllowed, c.cheer) << c.living;
    EXPECT_STREQ(gBattCmdLabels[2], c.cheer ? gBattCmdLabels[5] : gBattCmdLabels[6]) << c.living;
    gBattActiveMember = 1;
    Frames(1);
    EXPECT_EQ(gBattHideAllowed, c.hideSecond) << c.living;
    // A refused hide keeps the window; an allowed one commits at once.
    gBattCmdTargeting = 0, gBattMenuSliding = 0;
    Highlight(ACT_GUARD);
    gBattMenuCursor[ACT_GUARD] = GUARD_HIDE;
    EXPECT_EQ(BattCmdCommit(), c.hideSecond) << c.living;
  }
}

TEST_F(BattleCommand, ABossBattleSkipsFleeAndRefusesARestoredFlee) {
  gEnemyVanishEffect = VANISH_BOSS;
  Press(INP_KEY_LEFT);  // attack -> (flee skipped) -> other action
  EXPECT_EQ(gBattMenuKind, ACT_GUARD);
  Press(INP_KEY_RIGHT);
  EXPECT_EQ(gBattMenuKind, ACT_ATTACK);
  // Hover over the flee icon leaves the highlight.
  Frames(1, {}, {}, FrameMouse{196 + 208 + 10, 42 + 18});
  EXPECT_EQ(gBattMenuKind, ACT_ATTACK);
  gBattPartyCmd[0] = {ACT_FLEE, 0, 0, 0, 0};
  BattCmdPrepareRound();
  Frames(5);
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gBattCmdTargeting, 0);
  EXPECT_EQ(gBattActiveMember, 0);
}

TEST_F(BattleCommand, DownHeldInASixteenEntryList) {
  Highlight(ACT_TECHNIQUE);
  BattCmdFixListView();
  std::vector<int> cursors;
  Frames(1, {INP_KEY_DOWN});
  cursors.push_back(gBattMenuCursor[ACT_TECHNIQUE]);
  for (int f = 0; f < 20; ++f) {
    Frames(1, {}, {INP_KEY_DOWN});
    cursors.push_back(gBattMenuCursor[ACT_TECHNIQUE]);
    const int cursor = gBattMenuCursor[ACT_TECHNIQUE], top = gBattMenuTop[ACT_TECHNIQUE];
    EXPECT_GE(cursor, top);
    EXPECT_LE(cursor, top + 12);
  }
  // One move at the press, seven frames without, then one a frame to the end.
  const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  EXPECT_EQ(std::vector<int>(cursors.begin(), cursors.begin() + 21), expected);
  Frames(3, {}, {INP_KEY_DOWN});
  EXPECT_EQ(gBattMenuCursor[ACT_TECHNIQUE], 15);
  EXPECT_EQ(gBattMenuRows[ACT_TECHNIQUE], 13);
  EXPECT_EQ(gBattMenuTop[ACT_TECHNIQUE], 3);
}

TEST_F(BattleCommand, CommitChecksCostsAndEmptySlots) {
  gTechDefs[3].TPCost = 51;
  gMagicDefs[2].MPCost = 9999;
  struct {
    int kind, row, mp, accepted;
  } cases[] = {
      {ACT_TECHNIQUE, 3, 40, 0},                         // TP 50 < 51
      {ACT_TECHNIQUE, 2, 40, 1}, {ACT_MAGIC, 2, 39, 0},  // 9999: all MP needed
      {ACT_MAGIC, 2, 40, 1},     {ACT_MAGIC, 3, 40, 0},  // no fourth magic
      {ACT_ITEM, 1, 40, 0},                              // empty slot
      {ACT_ITEM, 2, 40, 1},
  };
  for (const auto& c : cases) {
    gBattCmdTargeting = 0;
    gBattParty[0].MP = static_cast<int16_t>(c.mp);
    Highlight(c.kind);
    gBattMenuCursor[c.kind] = c.row;
    EXPECT_EQ(BattCmdCommit(), c.accepted) << c.kind << " " << c.row;
  }
  // A technique number past the table (from a save file) is an empty slot:
  // refused, without help.
  gBattParty[0].Techniques[4] = 300;
  gBattCmdTargeting = 0;
  Highlight(ACT_TECHNIQUE);
  gBattMenuCursor[ACT_TECHNIQUE] = 4;
  std::strcpy(gBattHelpText, "old");
  BattCmdUpdateHelp();
  EXPECT_STREQ(gBattHelpText, "");
  EXPECT_EQ(BattCmdCommit(), 0);
}

TEST_F(BattleCommand, DefendHideAndFleeCommitInTheirFirstTargetFrame) {
  const int cases[][2] = {{ACT_GUARD, GUARD_DEFEND}, {ACT_GUARD, GUARD_HIDE}, {ACT_FLEE, 0}};
  for (const auto& c : cases) {
    gBattActiveMember = 1;
    gBattPartyCmd[1] = {c[0], c[1], 0, -1, 0};
    BattCmdPrepareRound();
    Frames(5);
    Press(INP_KEY_CONFIRM);
    ASSERT_EQ(gBattCmdTargeting, 1) << c[0];
    Frames(1);
    EXPECT_EQ(gBattPartyCmd[1].Target, 1) << c[0];
    EXPECT_EQ(gBattActiveMember, 2) << c[0];
  }
}

TEST_F(BattleCommand, EncourageNeverTargetsTheMemberItself) {
  gBattActiveMember = 0;
  gBattPartyCmd[0] = {ACT_GUARD, GUARD_ENCOURAGE, 0, -1, 0};
  BattCmdPrepareRound();
  Frames(5);
  Press(INP_KEY_CONFIRM);
  ASSERT_EQ(gBattCmdTargeting, 1);
  EXPECT_EQ(gBattTargetCursor, 1);
  for (int k : {INP_KEY_UP, INP_KEY_UP, INP_KEY_UP, INP_KEY_DOWN}) {
    Press(k);
    EXPECT_NE(gBattTargetCursor, 0);
  }
  EXPECT_EQ(gBattActiveMember, 0);  // it waits for confirm
}

TEST_F(BattleCommand, ARevivalItemTargetsAFallenMemberAndSkipsGuests) {
  gItemDefs[1].Scope = 0;
  gBattParty[1].HP = 0;
  gBattPartyGuest[2] = 1;
  Highlight(ACT_ITEM);
  gBattMenuCursor[ACT_ITEM] = 2;
  ASSERT_EQ(BattCmdCommit(), 1);
  EXPECT_EQ(gBattTargetCursor, 0);
  Press(INP_KEY_DOWN);
  EXPECT_EQ(gBattTargetCursor, 1);  // fallen, still selectable
  Press(INP_KEY_DOWN);
  EXPECT_EQ(gBattTargetCursor, 3);  // past the guest
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gBattPartyCmd[0].Target, 3);
}

TEST_F(BattleCommand, AllOpponentsStepsOverTheLivingEveryFrame) {
  gTechDefs[3].Scope = 3;
  gTechDefs[3].TPCost = 0;
  gBattEnemies[0].HP = gBattEnemies[2].HP = 0;
  Highlight(ACT_TECHNIQUE);
  gBattMenuCursor[ACT_TECHNIQUE] = 3;
  ASSERT_EQ(BattCmdCommit(), 1);
  std::vector<int> seen = {gBattTargetCursor};
  for (int f = 0; f < 5; ++f) {
    Frames(1);
    seen.push_back(gBattTargetCursor);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 5, 1, 3}));
}

TEST_F(BattleCommand, NoLivingEnemyLeavesTheCursorAndStops) {
  for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = 0;
  gBattTargetCursor = 2;
  Highlight(ACT_ATTACK);
  ASSERT_EQ(BattCmdCommit(), 1);  // returns: the searches end after one round
  EXPECT_EQ(gBattTargetCursor, 0);
  Press(INP_KEY_DOWN);
  Press(INP_KEY_UP);
  EXPECT_EQ(gBattTargetCursor, 0);
}

TEST_F(BattleCommand, CancelAtTheFirstMemberAndBackFromTheThird) {
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gBattActiveMember, 0);
  EXPECT_EQ(gBattMenuSliding, 0);
  gBattPartyCmd[1] = {ACT_ITEM, 2, 0, 0, 0};
  gBattActiveMember = 2;
  gBattParty[1].BattleItems[2] = 1;
  Press(INP_KEY_CANCEL);
  EXPECT_EQ(gBattActiveMember, 1);
  EXPECT_EQ(gBattMenuKind, ACT_ITEM);
  EXPECT_EQ(gBattMenuCursor[ACT_ITEM], 2);
  EXPECT_EQ(gBattMenuSliding, 1);
  // Keys do nothing while the window slides; the slide's boxes grow in
  // quarters and vanish on the fifth step.
  Press(INP_KEY_CONFIRM);
  EXPECT_EQ(gBattCmdTargeting, 0);
  const int px = gBattPartyX[1], py = gBattPartyY[1];
  gBattMenuSlideStep = 0;
  for (int s = 1; s <= 5; ++s) {
    BattCmdMenuSlide();
    const int q = s % 5;
    EXPECT_EQ(gBattSlideBox[0], px + ((196 - px) * q >> 2)) << s;
    EXPECT_EQ(gBattSlideBox[1], py + ((42 - py) * q >> 2)) << s;
    EXPECT_EQ(gBattSlideBox[2], (248 * q >> 2) & ~3) << s;
    EXPECT_EQ(gBattSlideBox[3], (48 * q >> 2) & ~3) << s;
  }
  EXPECT_EQ(gBattMenuSliding, 0);
}

TEST_F(BattleCommand, AClickInTheListsLowerMarginConfirmsTheHighlightedRow) {
  Highlight(ACT_ITEM);
  gBattMenuCursor[ACT_ITEM] = 2;
  // Rows end at 42 + 48 + 80 = 170; the list area reaches 8 pixels further.
  Frames(1, {}, {}, Click(250, 177));
  EXPECT_EQ(gBattCmdTargeting, 1);
  EXPECT_EQ(gBattPartyCmd[0].Param, 2);
  Press(INP_KEY_CANCEL);
  Highlight(ACT_ITEM);
  gBattMenuCursor[ACT_ITEM] = 2;
  Frames(1, {}, {}, Click(250, 179));
  EXPECT_EQ(gBattCmdTargeting, 0);
}

TEST_F(BattleCommand, MousePicksTheNearestTargetLowestSlotOnATie) {
  Highlight(ACT_ATTACK);
  ASSERT_EQ(BattCmdCommit(), 1);
  gBattEnemyX[1] = 200, gBattEnemyY[1] = 216;
  gBattEnemyX[3] = 220, gBattEnemyY[3] = 216;
  BattCmdMousePickTarget(210, 200);  // equally far from 1 and 3
  EXPECT_EQ(gBattTargetCursor, 1);
  BattCmdMousePickTarget(639, 479);  // far off: still a candidate
  EXPECT_EQ(gBattTargetCursor, 5);
  Frames(1, {}, {}, Click(221, 200));
  EXPECT_EQ(gBattPartyCmd[0].Target, 3);
  EXPECT_EQ(gBattActiveMember, 1);
}

TEST_F(BattleCommand, TheLastMemberEndsThePhaseAndGuestsGetAPlaceholder) {
  gBattPartyGuest[2] = 1;
  gBattParty[3].HP = 0;
  for (int m = 0; m < 2; ++m) {
    gBattPartyCmd[gBattActiveMember] = {ACT_FLEE, 0, 0, 0, 0};
    BattCmdPrepareRound();
    Frames(5);
    Press(INP_KEY_CONFIRM);
    Frames(1);
  }
  EXPECT_EQ(gBattActiveMember, 2);
  Frames(1);
  EXPECT_EQ(gBattPartyCmd[2].Kind, ACT_GUARD);
  EXPECT_EQ(gBattActiveMember, 4);
  EXPECT_EQ(gBattPhase, BATT_PHASE_TURN_START);
}

// The pointer rests over the magic icon as the battle sets up: neither the
// window nor the target choice picks anything by it until it moves. Moved
// before the choice opens, it brings the cursor to the nearest target as the
// choice opens; the next member's choice starts from where that one saw it.
TEST_F(BattleCommand, APointerRestingWhereTheWindowOpensPicksNothingUntilItMoves) {
  FrameMouse magic;
  magic.x = gBattMenuRect.x + gBattMenuIconX[ACT_MAGIC] + 16,
  magic.y = gBattMenuRect.y + gBattMenuIconY[ACT_MAGIC] + 16;
  SetFrameInput({}, {}, magic);
  BattCmdResetState();
  BattCmdPrepareRound();
  Frames(8, {}, {}, magic);
  EXPECT_EQ(gBattMenuKind, ACT_ATTACK) << "the resting pointer took the magic command";
  Frames(1, {INP_KEY_CONFIRM}, {}, magic);
  ASSERT_EQ(gBattCmdTargeting, 1);
  const int first = gBattTargetCursor;
  ASSERT_NE(first, 4) << "enemy 4 is the nearest to the pointer";
  Frames(3, {}, {}, magic);
  EXPECT_EQ(gBattTargetCursor, first) << "the resting pointer took a target";
  Frames(1, {INP_KEY_CANCEL}, {}, magic);
  ++magic.x;
  Frames(1, {}, {}, magic);
  EXPECT_EQ(gBattMenuKind, ACT_MAGIC) << "a move over the icon picks it";

  Highlight(ACT_ATTACK);
  FrameMouse enemy3;
  enemy3.x = gBattEnemyX[3], enemy3.y = gBattEnemyY[3] - 16;
  Frames(1, {}, {}, enemy3);
  Frames(1, {INP_KEY_CONFIRM}, {}, enemy3);
  ASSERT_EQ(gBattCmdTargeting, 1);
  Frames(1, {}, {}, enemy3);
  EXPECT_EQ(gBattTargetCursor, 3) << "the pointer moved by enemy 3 before the choice opened";
  Frames(1, {INP_KEY_CONFIRM}, {}, enemy3);
  ASSERT_EQ(gBattActiveMember, 1);
  Frames(5, {}, {}, enemy3);  // the slide-in
  Frames(1, {INP_KEY_CONFIRM}, {}, enemy3);
  ASSERT_EQ(gBattCmdTargeting, 1);
  Frames(3, {}, {}, enemy3);
  EXPECT_EQ(gBattTargetCursor, first) << "the pointer resting where the last choice saw it took a target";
}

// The help describes the command the mouse brings up: a hover onto another
// command's icon, and the right button's way back to the previous member.
TEST_F(BattleCommand, TheMouseBringsUpTheHelpOfItsCommand) {
  gTechDefs[0].Description = "tech 0";
  gTechDefs[5].Description = "tech 5";
  gMagicDefs[0].Description = "magic 0";
  const auto icon = [](int k) {
    FrameMouse m;
    m.x = gBattMenuRect.x + gBattMenuIconX[k] + 16, m.y = gBattMenuRect.y + gBattMenuIconY[k] + 16;
    return m;
  };
  Frames(1, {}, {}, icon(ACT_TECHNIQUE));
  ASSERT_EQ(gBattMenuKind, ACT_TECHNIQUE);
  EXPECT_STREQ(gBattHelpText, "tech 0");
  Frames(1, {}, {}, icon(ACT_MAGIC));
  ASSERT_EQ(gBattMenuKind, ACT_MAGIC);
  EXPECT_STREQ(gBattHelpText, "magic 0");
  // Member 0 chose technique 5; member 1's window goes back to hers.
  gBattPartyCmd[0] = {ACT_TECHNIQUE, 5, 1, 0, 0};
  gBattActiveMember = 1;
  BattCmdPrepareRound();
  Frames(5);
  FrameMouse right = icon(ACT_ATTACK);
  right.rightPressed = true;
  Frames(1, {}, {}, right);
  ASSERT_EQ(gBattActiveMember, 0);
  EXPECT_EQ(gBattHelpShown, 1);
  EXPECT_STREQ(gBattHelpText, "tech 5");
}

}  // namespace
