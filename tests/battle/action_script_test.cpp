// The action scripts' interpreter: where an action's script comes from, the
// run loop with its waits, loops and faults, and phase 4 up to the end of
// the action.
#include "battle/action_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "action_script_fixture.h"
#include "battle/camera.h"
#include "battle/debug.h"
#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/script_ops.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "game/gamestate.h"
#include "platform/testmode.h"
#include "support/input.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

class ActionScript : public ::testing::Test {
 protected:
  void SetUp() override {
    AppInitGameState();
    FixtureCombatants();
    gBattPoisonTurn = 0;
  }
  void TearDown() override { BattScrResetState(); }
  // Phase 4 frames until the action ends (at most limit); how many ran.
  static int FramesToEnd(int limit = 2000) {
    int frames = 0;
    while (gBattPhase == BATT_PHASE_ACTION && frames < limit) {
      BattPhaseAction();
      ++frames;
    }
    return frames;
  }
  // Phase 3 for row 0, then how many phase-4 frames the action lasts.
  static int Perform() {
    gBattPhase = BATT_PHASE_ACTION_START;
    BattPhaseActionStart();
    return FramesToEnd();
  }
  TempDir dir_;
  TestModeScope testMode_;
};

// The own scripts of party member 0 and enemy 0, and the common script, each
// label ending at once.
void WriteEveryLabel() {
  std::string own, common;
  for (int l : {0, 3, 48, 51, 249, 250, 251, 252, 253, 254}) own += "label " + std::to_string(l) + "\n  End\n";
  for (int l : {0, 1, 2, 3, 4}) common += "label " + std::to_string(l) + "\n  End\n";
  WriteScript("Chr_00.vsr", own);
  WriteScript("EChr_006.vsr", own);
  WriteScript("BattSCom.vsr", common);
}

TEST_F(ActionScript, EachKindLoadsItsFileAndLabelWithItsBookkeeping) {
  WriteEveryLabel();
  BattChar& a = gBattParty[0];
  a.Techniques[0] = 0, a.Techniques[1] = 3, a.Techniques[15] = 0x0107;  // label 7, not in the file
  a.MagicBits[1] = 0x04;                                                // magic 10
  a.BattleItems[1] = 20;
  struct Case {
    int kind, param, side;
    std::string trace;  // empty: no script
    int param_after;
  } cases[] = {
      {ACT_ATTACK, 0, SIDE_PARTY, "script Chr_00.vsr label 250", 0},
      {ACT_ATTACK, 0, SIDE_ENEMY, "script EChr_006.vsr label 250", 0},
      {ACT_TECHNIQUE, 1, SIDE_PARTY, "script Chr_00.vsr label 3", 1},
      {ACT_TECHNIQUE, 15, SIDE_PARTY, "script Chr_00.vsr label 7 missing", 15},
      {ACT_TECHNIQUE, 16, SIDE_PARTY, "", 16},
      {ACT_TECHNIQUE, -1, SIDE_PARTY, "", -1},
      {ACT_MAGIC, 0, SIDE_PARTY, "script Chr_00.vsr label 249", 0},
      {ACT_MAGIC, 1, SIDE_PARTY, "", 1},
      {ACT_ITEM, 4, SIDE_PARTY, "", 4},
      {ACT_GUARD, 1, SIDE_PARTY, "script Chr_00.vsr label 253", 1},
      {ACT_GUARD, 5, SIDE_PARTY, "script Chr_00.vsr label 254", 2},
      {ACT_GUARD, -3, SIDE_PARTY, "script Chr_00.vsr label 252", 0},
      {ACT_GUARD_END, 0, SIDE_PARTY, "script BattSCom.vsr label 0", 0},
      {ACT_GUARD_END, 1, SIDE_PARTY, "script BattSCom.vsr label 2", 1},
      {ACT_GUARD_END, 7, SIDE_PARTY, "script BattSCom.vsr label 0", 7},
      {ACT_RESTORE, 0, SIDE_ENEMY, "script BattSCom.vsr label 3", 0},
      {ACT_COUNTER_NOTICE, 0, SIDE_ENEMY, "script BattSCom.vsr label 4", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 100 + c.param);
    OneRow(c.kind, c.param, 1, 0, c.side, 0);
    const size_t n = PlatTestTraceLines().size();
    gBattPhase = BATT_PHASE_ACTION_START;
    BattPhaseActionStart();
    EXPECT_EQ(gBattPhase, BATT_PHASE_ACTION);
    EXPECT_EQ(gBattScrRunning, 1);
    const std::vector<std::string> scripts = BattleTrace(n, "script");
    EXPECT_EQ(scripts, c.trace.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.trace});
    EXPECT_EQ(gBattActions[0].Param, c.param_after);
    // Every one of these ends on its first frame and hands on to the end of
    // the action.
    EXPECT_EQ(FramesToEnd(), 1);
    EXPECT_EQ(gBattSettleDelay, 2);
    EXPECT_EQ(gBattScrLoaded, false);
  }
  EXPECT_EQ(gBattScrMagicNo, 10);
}

TEST_F(ActionScript, AnItemIsUsedUpWhenItsScriptStartsAndABadSlotKeepsIt) {
  WriteEveryLabel();
  gBattParty[0].BattleItems[1] = 20;
  OneRow(ACT_ITEM, 1, 0, 0, SIDE_PARTY, 0);
  gBattPhase = BATT_PHASE_ACTION_START;
  BattPhaseActionStart();
  EXPECT_EQ(gBattParty[0].BattleItems[1], 0xFFFF);
  EXPECT_EQ(gBattScrItemNo, 20);
  // Before any effect shows: the item is gone as the script starts.
  EXPECT_EQ(gBattPhase, BATT_PHASE_ACTION);
}

TEST_F(ActionScript, PoisonRowsAreCountedWithOrWithoutTheirScript) {
  OneRow(ACT_POISON, 0, 2, 0, SIDE_ENEMY, 0);
  EXPECT_EQ(Perform(), 1);  // no BattSCom.vsr: ends at once
  EXPECT_EQ(gBattPoisonTurn, 1);
  WriteEveryLabel();
  OneRow(ACT_POISON, 0, 2, 0, SIDE_PARTY, 0);
  const size_t n = PlatTestTraceLines().size();
  EXPECT_EQ(Perform(), 1);
  EXPECT_EQ(gBattPoisonTurn, 2);
  EXPECT_EQ(BattleTrace(n, "script"), std::vector<std::string>{"script BattSCom.vsr label 1"});
}

TEST_F(ActionScript, FleeAndUnknownKindsGoStraightToTheEndOfTheAction) {
  WriteEveryLabel();
  for (int kind : {int{ACT_FLEE}, 10, -1}) {
    OneRow(kind, 0, 1, 0, SIDE_PARTY, 0);
    const size_t n = PlatTestTraceLines().size();
    gBattPhase = BATT_PHASE_ACTION_START;
    BattPhaseActionStart();
    EXPECT_NE(gBattPhase, BATT_PHASE_ACTION) << kind;
    EXPECT_TRUE(BattleTrace(n, "script").empty());
    EXPECT_EQ(BattleTrace(n, "receives").size(), 1u) << kind;
  }
}

TEST_F(ActionScript, TheDetailDisplayHoldsEachActionUntilConfirm) {
  WriteEveryLabel();
  PlatTestFocus(true);
  for (int detail : {0, 1}) {
    BattDebugSetDetail(detail);
    OneRow(ACT_ATTACK, 0, 1, 0, SIDE_PARTY, 0);
    gBattPhase = BATT_PHASE_ACTION_START;
    // Confirm held from before is no fresh press: only the switch off goes on.
    SetFrameInput({}, {INP_KEY_CONFIRM}, {});
    BattPhaseActionStart();
    EXPECT_EQ(gBattPhase, detail ? BATT_PHASE_ACTION_START : BATT_PHASE_ACTION) << detail;
    SetFrameInput({INP_KEY_CONFIRM}, {}, {});
    if (detail) BattPhaseActionStart();
    EXPECT_EQ(gBattPhase, BATT_PHASE_ACTION) << detail;
    SetFrameInput({}, {}, {});
  }
  BattDebugSetDetail(0);
}

// Runs text's label 0 in phase 4 from row 0 (party 0 attacks enemy 0): the
// number of frames until the action ended.
int RunLabel0(const std::string& text, int limit = 2000, const std::string& name = "Chr_00.vsr") {
  WriteScript(name, text);
  std::snprintf(gBattParty[0].ScriptName, sizeof gBattParty[0].ScriptName, "%s", name.c_str());
  OneRow(ACT_TECHNIQUE, 0, 1, 0, SIDE_PARTY, 0);
  gBattParty[0].Techniques[0] = 0;
  gBattPhase = BATT_PHASE_ACTION_START;
  BattPhaseActionStart();
  int frames = 0;
  while (gBattPhase == BATT_PHASE_ACTION && frames < limit) {
    BattPhaseAction();
    ++frames;
  }
  return frames;
}

// A loop body that leaves a trace line each pass.
std::string Nested(int levels, int count) {
  std::string s = "label 0\n";
  for (int i = 0; i < levels; ++i) s += "LoopBegin " + std::to_string(count) + "\n";
  s += "LoadSound 0 \"A\"\n";
  for (int i = 0; i < levels; ++i) s += "LoopEnd\n";
  return s + "End\n";
}

TEST_F(ActionScript, LoopsRunTheirBodyCountTimesEightDeep) {
  struct Case {
    std::string text;
    size_t passes;
  } cases[] = {
      {Nested(1, 1), 1},
      {Nested(1, 3), 3},
      {Nested(1, 255), 255},
      {Nested(8, 2), 256},
  };
  for (const Case& c : cases) {
    const size_t n = PlatTestTraceLines().size();
    EXPECT_EQ(RunLabel0(c.text), 1);
    EXPECT_EQ(BattleTrace(n, "sound 0 DATA\\Battle\\Se\\A").size(), c.passes);
  }
}

TEST_F(ActionScript, FaultsEndTheScriptAsItsEndDoes) {
  const std::string prefix = "label 0\n  LoadSound 0 \"A\"\n";
  // Each is said once on standard error: the file, where and why.
  struct Case {
    const char* name;
    std::string text;
    const char* said;
  } cases[] = {
      {"a ninth loop", "label 0\n  bytes F0 02 F0 02 F0 02 F0 02 F0 02 F0 02 F0 02 F0 02 F0 02 70 00 41 00",
       "opens a ninth loop inside eight"},
      {"a lone loop end", prefix + "  bytes F1 70 00 41 00 FF", "closes a loop it never opened"},
      {"a bad byte", prefix + "  bytes 13 70 00 41 00 FF", "stops at byte 6: byte 0x13 is no instruction"},
      {"a run into the next label", prefix + "  bytes FE 05 70 00 41 00 FF", "byte 0xFE is no instruction"},
      {"a cut string", prefix + "  bytes 20 00 41 42", "stops at byte 6: instruction 0x20 is cut off by the end"},
      {"a cut word", prefix + "  bytes 50 01 00 02", "instruction 0x50 is cut off by the end"},
      {"the end of the file", prefix + "  bytes 10 00", "stops at byte 6: instruction 0x10 is cut off by the end"},
      {"no label", "label 1\n  End\n", "it has no label 0 for an action; the action goes on without its script"},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "F" + std::to_string(serial++) + ".vsr";
    const size_t n = PlatTestTraceLines().size();
    ExpectOneLine(StderrOf([&] { EXPECT_EQ(RunLabel0(c.text, 2000, file), 1); }),
                  {"DATA\\Battle\\Scr\\" + file + " (", ") is damaged: ", c.said});
    // Nothing after the fault ran; the ninth loop's body never did.
    EXPECT_LE(BattleTrace(n, "sound 0 DATA\\Battle\\Se\\A").size(), 1u);
    EXPECT_EQ(gBattScrRunning, 1);  // set again for the next action
  }
}

TEST_F(ActionScript, ARunThatNeverWaitsEndsAfterItsBudget) {
  // An endless loop without a wait (only raw bytes can make one) ends in
  // its first frame.
  EXPECT_EQ(RunLabel0("label 0\n  bytes F0 00 12 00 F1"), 1);
  EXPECT_EQ(gBattPartyX[0], gBattPartyHomeX[0]);
  // A run of about 938,000 opcodes goes on to its end.
  std::string body;
  for (int i = 0; i < 14; ++i) body += "  ZoomSteps 4\n";
  const size_t n = PlatTestTraceLines().size();
  EXPECT_EQ(RunLabel0("label 0\n  LoopBegin 250\n  LoopBegin 250\n" + body +
                      "  LoopEnd\n  LoopEnd\n  LoadSound 0 \"B\"\n  End\n"),
            1);
  EXPECT_EQ(BattleTrace(n, "sound 0 DATA\\Battle\\Se\\B").size(), 1u) << "the long run reached its end";
  // The budget counts per run: a script that waits each pass runs on.
  EXPECT_EQ(RunLabel0("label 0\n  LoopBegin 0\n  Wait 0\n  LoopEnd\n", 300), 300);
}

// The run budget is the test mode's: one below 1 is refused (a run keeps its
// bound), and none outlasts the test mode it was set in.
TEST_F(ActionScript, RunBudgetsBelowOneAreRefusedAndEndWithTheTestMode) {
  const std::string script = "label 0\n  ZoomSteps 4\n  ZoomSteps 4\n  LoadSound 0 \"B\"\n  End\n";
  const auto reachesItsEnd = [&] {
    const size_t n = PlatTestTraceLines().size();
    RunLabel0(script);
    return BattleTrace(n, "sound 0 DATA\\Battle\\Se\\B").size() == 1;
  };
  for (int budget : {0, -1}) {
    PlatTestKnobsRef().battleScriptBudget = budget;
    EXPECT_TRUE(reachesItsEnd()) << budget;
  }
  PlatTestKnobsRef().battleScriptBudget = 2;
  PlatTestEnd();
  PlatTestBegin();
  EXPECT_TRUE(reachesItsEnd());
}

TEST_F(ActionScript, WaitsPauseForTheirFramesZeroAndOneAlike) {
  for (int w : {0, 1, 2, 5}) {
    const std::string text = "label 0\n  Wait " + std::to_string(w) + "\n  SetMotion 0 9\n  End\n";
    // Frame 1 runs to the wait; each further frame counts one down and the
    // script goes on in the frame the count reaches 0.
    EXPECT_EQ(RunLabel0(text), 1 + std::max(w, 1)) << w;
  }
}

TEST_F(ActionScript, TheLabelSeekTakesTheFirstRawPairAndAFailedSeekEndsTheRun) {
  // FE 07 inside the operands of label 0's shake: the seek for label 7 finds it.
  UseBytes({0xFE, 0x00, 0x50, 0xFE, 0x07, 0x00, 0x00, 0xFF, 0xFE, 0x07, 0xFF});
  EXPECT_EQ(BattScrGotoLabel(7), 1);
  EXPECT_EQ(gBattScrPc, 5u);
  // A pair cut off by the end is no label.
  UseBytes({0x00, 0x00, 0xFE});
  EXPECT_EQ(BattScrGotoLabel(0xFE), 0);
  EXPECT_EQ(gBattScrPc, BSCR_NO_PC);
  gBattScrRunning = 1;
  EXPECT_EQ(BattScrRun(), 0);
  EXPECT_EQ(gBattScrRunning, 0);
  // Nothing loaded.
  BattScrReset();
  EXPECT_EQ(BattScrGotoLabel(0), 0);
  EXPECT_EQ(BattScrRun(), 0);
}

TEST_F(ActionScript, LoadingReadsTheLooseFileAndTheArchiveIsOffered) {
  EXPECT_EQ(BattScrLoad("Nothing.vsr"), 0);
  EXPECT_FALSE(gBattScrLoaded);
  WriteScript("A.vsr", "label 1\n  End\nlabel 0\n  Wait 1\n  End\n");
  ASSERT_EQ(BattScrLoad("A.vsr"), 1);
  EXPECT_EQ(gBattScrPc, 5u);  // label 0
  EXPECT_EQ(BattScrRun(), 1);
  EXPECT_EQ(gBattScrState, BSCR_WAITING);
  // A new load replaces and resets: running again, label 0 of the new file.
  ASSERT_EQ(BattScrLoad("A.vsr"), 1);
  EXPECT_EQ(gBattScrState, BSCR_RUNNING);
  EXPECT_EQ(BattScrLoadPak("A.vsr"), 0);
  EXPECT_FALSE(gBattScrLoaded);
}

TEST_F(ActionScript, StatusLabelsStand32FramesAfterTheScript) {
  WriteScript("Chr_00.vsr", "label 0\n  Wait 2\n  End\n");
  EXPECT_EQ(RunLabel0("label 0\n  Wait 2\n  End\n"), 3);
  EReceiveStatus[0].RAddStatus = 0x0001 | 0x0400;
  PReceiveStatus[3].RAddStatus = 0x0800 | 0x0004;  // defending has no label
  gBattParty[0].Techniques[0] = 0;
  OneRow(ACT_TECHNIQUE, 0, 1, 0, SIDE_PARTY, 0);
  gBattPhase = BATT_PHASE_ACTION_START;
  BattPhaseActionStart();
  for (int f = 0; f < 3; ++f) BattPhaseAction();
  EXPECT_EQ(gBattPhase, BATT_PHASE_ACTION);
  const int enemy[BATT_FLASH_COLUMNS] = {1, 0, 0, 0, 1, 0}, party[BATT_FLASH_COLUMNS] = {0, 0, 0, 0, 0, 1};
  for (int c = 0; c < BATT_FLASH_COLUMNS; ++c) {
    EXPECT_EQ(gBattEnemyStatusFlash[0][c], enemy[c]) << c;
    EXPECT_EQ(gBattPartyStatusFlash[3][c], party[c]) << c;
  }
  EXPECT_EQ(FramesToEnd(), 31);
  EXPECT_EQ(gBattPartyStatusFlash[3][5], 0);
  EXPECT_EQ(gBattStatusFlashArmed, 1);
}

TEST_F(ActionScript, ACriticalHitZoomsOnTheTargetOnce) {
  gBattCritical = 1;
  gBattZoomStep = 9;
  EXPECT_EQ(RunLabel0("label 0\n  Wait 1\n  End\n"), 2);
  // From the whole view to 288 x 152 centred 64 px above enemy 0, rewound:
  // both frames of the action stepped it, and the end of the action switched
  // it off.
  const BattRect from = gBattZoomFrom, to = gBattZoomTo;
  EXPECT_EQ((std::vector<int>{from.x, from.y, from.width, from.height}), (std::vector<int>{32, 32, 576, 336}));
  EXPECT_EQ((std::vector<int>{to.x, to.y, to.width, to.height}),
            (std::vector<int>{gBattEnemyX[0] - 144, gBattEnemyY[0] - 64 - 76, 288, 152}));
  EXPECT_EQ(gBattZoomSteps, 16);
  EXPECT_EQ(gBattZoomStep, 2);
  EXPECT_EQ(gBattZoomOn, 0);
  EXPECT_EQ(gBattCritical, 0);
}

TEST_F(ActionScript, TheMagicScriptReplacesTheActorsAndSetsTheSharedFlag) {
  WriteScript("MagicScr.vsr", "label 10\n  SetMotion 0 8\n  Wait 1\n  End\n");
  WriteScript("Chr_00.vsr", "label 249\n  PartyAway 1\n  RunMagicScript\n");
  gBattParty[0].MagicBits[1] = 0x04;
  OneRow(ACT_MAGIC, 0, 1, 0, SIDE_PARTY, 0);
  gBattPhase = BATT_PHASE_ACTION_START;
  BattPhaseActionStart();
  EXPECT_EQ(gBattScrShared, 0);
  BattPhaseAction();
  EXPECT_EQ(gBattScrShared, 1);
  EXPECT_EQ(gBattPartyMotion[0], 8);
  // The first script's moves are gone with it.
  EXPECT_EQ(gBattPartyX[0], gBattPartyHomeX[0]);
}

}  // namespace
