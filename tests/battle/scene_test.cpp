// The battle scene: the opening roll, the step after every action, the
// write-back, the phases 5 and 7, and the presented view with its shake.
#include "battle/scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "battle_fixture.h"
#include "field/map_scene.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/input.h"
#include "support/resets.h"
#include "support/testing.h"

namespace {

// Test mode with the media started in an empty folder: no picture or
// animation loads.
class BattleScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    AppInitGameState();
    BattResetState();
    BattCmdResetState();
    BattCameraReset();    // no zoom, shake or colour effect left by a battle cut short
    GameRandSetState(1);  // the generator as the game starts it
    gClock = 2304;
    // Leaving the battle runs the field's pass at once: not under test here.
    field_ = *SceneGetFuncs(SCENE_FIELD);
    // The whole field table entry is saved before its process callback is cleared, so leaving the
    // battle switches scene without running the field; TearDown puts the saved entry back.
    SceneGetFuncs(SCENE_FIELD)->process = nullptr;
  }
  // Puts back every global the tests here change, so a later test starts in the field scene with
  // no input held.
  void TearDown() override {
    *SceneGetFuncs(SCENE_FIELD) = field_;
    BattResetState();
    BattCmdResetState();
    gBattOpening = OPENING_NORMAL;
    gBattBackground = 0;
    gBattEnemyGroup = 0;
    gClock = 2304;
    gSceneId = SCENE_FIELD;
    SetFrameInput({}, {}, {});
    MediaRelease();
  }
  // Party slots 0-3 living with 100 of 100 HP, enemies 0-1 living.
  static void Combatants() {
    for (int i = 0; i < 4; ++i) {
      BattChar& m = gBattParty[i];
      m.HP = m.HPMax = 100;
      m.TP = 20, m.TPMax = 40;
      m.MP = 10, m.MPMax = 30;
      gBattPartyPresent[i] = 1;
    }
    // Only enemy slots 0 and 1 get HP; with the count at 6, slots 2-5 are still counted but keep
    // the HP the reset left them.
    for (int s = 0; s < 2; ++s) gBattEnemies[s].HP = gBattEnemies[s].HPMax = 50;
    gBattEnemyCount = 6;
  }
  // Builds a fresh queue with one attack row per side and slot pair, in the given order, then lets
  // BattQueueAddPoisonTicks append the poison rows, and starts at row 0.
  static void Queue(std::initializer_list<std::pair<int, int>> rows) {
    gBattActionCount = 0;
    for (auto [side, slot] : rows) BattQueueAppend({ACT_ATTACK, 0, 1, 0, 0}, side, slot);
    BattQueueAddPoisonTicks();
    gBattActionCur = 0;
  }
  SceneFuncs field_{};
  TestModeScope testMode_;
  TempDir dir_;
};

TEST_F(BattleScene, TheOpeningRollByTheHour) {
  struct {
    int clock, roll, opening;
  } cases[] = {
      {3072, 69, OPENING_NORMAL},   {3072, 70, OPENING_PARTY_FIRST}, {3072, 94, OPENING_PARTY_FIRST},
      {3072, 95, OPENING_AMBUSH},   {3072, 99, OPENING_AMBUSH},      {0, 69, OPENING_NORMAL},
      {0, 70, OPENING_PARTY_FIRST}, {0, 74, OPENING_PARTY_FIRST},    {0, 75, OPENING_AMBUSH},
      {0, 99, OPENING_AMBUSH},
  };
  gBattleLineup[0] = 0;
  // For each case the roll is primed and the scene entered and left. At clock 3072, rolls 70-94
  // give the party the first move and 95 and above an ambush; at clock 0 the first band narrows to
  // 70-74 and an ambush starts at 75.
  for (const auto& c : cases) {
    gClock = c.clock;
    PrimeRand(c.roll);
    BattSceneEnter();
    EXPECT_EQ(gBattOpening, c.opening) << c.clock << " " << c.roll;
    // An ambush skips the command phase and goes straight to the start of the turn.
    EXPECT_EQ(gBattPhase, c.opening == OPENING_AMBUSH ? BATT_PHASE_TURN_START : BATT_PHASE_COMMAND);
    EXPECT_EQ(gEnemyVanishEffect, VANISH_NORMAL);
    EXPECT_EQ(gSceneId, SCENE_BATTLE);
    BattSceneLeave();
    EXPECT_EQ(gSceneId, SCENE_FIELD);
  }
}

TEST_F(BattleScene, BackgroundsPastTheTableAndNobodyAbleAtTheStart) {
  for (int n : {53, -1}) {
    // BattSetBackground keeps 53 as it is and stores -1 as 65535; entering the scene with either
    // value falls back to background 0.
    BattSetBackground(n);
    EXPECT_EQ(gBattBackground, n == -1 ? 65535 : 53);
    PrimeRand(0);
    BattSceneEnter();
    EXPECT_EQ(gBattBackground, 0);
    EXPECT_EQ(gBattPhase, BATT_PHASE_COMMAND);
    BattSceneLeave();
  }
  // Everybody asleep: planning without commands.
  const uint16_t lineup[4] = {0, CHAR_NONE, CHAR_NONE, CHAR_NONE};
  for (int i = 0; i < 4; ++i) gBattleLineup[i] = lineup[i];
  // Character 0 is the only member, asleep with 10 HP: alive but unable, so commands are passed
  // over and gBattActiveMember ends at 4, past the last slot.
  PartyGetCharRecord(0)->Status = STATUS_SLEEP;
  PartyGetCharRecord(0)->HP = 10;
  PrimeRand(0);
  BattSceneEnter();
  EXPECT_EQ(gBattPhase, BATT_PHASE_TURN_START);
  EXPECT_EQ(gBattActiveMember, 4);
  BattSceneLeave();
}

TEST_F(BattleScene, TheOutcomeIsCheckedInOrderAfterEveryAction) {
  enum { VICTORY_ALL_FELLED, ESCAPED, NONE_ABLE, NONE_FREE, GUESTS_ALONE };
  struct {
    int setup, outcome;
  } cases[] = {{VICTORY_ALL_FELLED, OUTCOME_VICTORY},
               {ESCAPED, OUTCOME_ESCAPED},
               {NONE_ABLE, OUTCOME_DEFEAT},
               {NONE_FREE, OUTCOME_DEFEAT},
               {GUESTS_ALONE, OUTCOME_DEFEAT}};
  // Each case builds a two-row queue and one setup, then a single BattEndAction must stop the
  // battle with the expected outcome. The victory case also fells the party and clears
  // gBattInProgress, so victory is tested before both escape and defeat.
  for (const auto& c : cases) {
    BattResetState();
    Combatants();
    Queue({{SIDE_PARTY, 0}, {SIDE_ENEMY, 0}});
    switch (c.setup) {
      case VICTORY_ALL_FELLED:
        for (int s = 0; s < 6; ++s) gBattEnemies[s].HP = 0;
        for (int i = 0; i < 4; ++i) gBattParty[i].HP = 0;
        gBattInProgress = 0;
        break;
      case ESCAPED: gBattInProgress = 0; break;
      case NONE_ABLE:
        for (int i = 0; i < 4; ++i) gBattParty[i].HP = 0;
        break;
      case NONE_FREE:
        for (int i = 0; i < 4; ++i) gBattParty[i].Status = i % 2 ? STATUS_PARALYSIS : STATUS_STONE;
        break;
      case GUESTS_ALONE:
        for (int i = 0; i < 3; ++i) gBattParty[i].HP = 0;
        gBattPartyGuest[3] = 1;
        break;
    }
    // A return of 0 means the battle ends; every outcome moves on to the vanish phase.
    EXPECT_EQ(BattEndAction(), 0) << c.setup;
    EXPECT_EQ(gBattOutcome, c.outcome) << c.setup;
    EXPECT_EQ(gBattPhase, BATT_PHASE_VANISH) << c.setup;
  }
}

TEST_F(BattleScene, GaugesAimAtClampedTargetsAndTheActorsOwnChangesApply) {
  Combatants();
  gBattParty[0].HP = 90;
  gBattParty[1].HP = 60;
  gBattPartySelfDelta[0] = {1, 50, -30, 5};  // the actor: applied, clamped
  gBattPartySelfDelta[1] = {0, -70, 0, 40};  // a target: only its gauges
  Queue({{SIDE_PARTY, 0}, {SIDE_ENEMY, 0}});
  // A return of 1 means the battle goes on. For the actor, HP 90 + 50 is clamped to 100, TP 20 -
  // 30 to 0, and MP 10 + 5 gives 15. Target slot 1 only has its gauges moved: its MP gauge aims at
  // 10 + 40 clamped to 30, while its values stay as they were.
  EXPECT_EQ(BattEndAction(), 1);
  EXPECT_EQ(gBattGaugeFrom[0][GAUGE_HP], 90);
  EXPECT_EQ(gBattGaugeTo[0][GAUGE_HP], 100);
  EXPECT_EQ(gBattGaugeLeft[0][GAUGE_HP], 50);
  EXPECT_EQ(gBattGaugeTo[0][GAUGE_TP], 20);  // a loss aims at the value now
  EXPECT_EQ(gBattGaugeLeft[0][GAUGE_TP], -30);
  EXPECT_EQ(gBattGaugeTo[1][GAUGE_MP], 30);
  EXPECT_EQ(gBattParty[0].HP, 100);
  EXPECT_EQ(gBattParty[0].TP, 0);
  EXPECT_EQ(gBattParty[0].MP, 15);
  EXPECT_EQ(gBattParty[1].HP, 60);
  EXPECT_EQ(gBattParty[1].MP, 10);
  // The next row follows, through the vanish wait when an enemy died.
  EXPECT_EQ(gBattActionCur, 1);
  EXPECT_EQ(gBattNextPhase, BATT_PHASE_NEXT_ACTION);
  EXPECT_EQ(gBattPhase, BATT_PHASE_SETTLE);
  // A pending loss of 50 HP on enemy 1, which has 50, kills it, so the next row waits in the
  // vanish phase.
  EReceiveStatus[1] = {};  // an enemy dies
  EReceiveStatus[1].Pending = 1;
  EReceiveStatus[1].RHP = -50;
  EXPECT_EQ(BattEndAction(), 1);
  EXPECT_EQ(gBattVanishPending, 1);
  EXPECT_EQ(gBattActionCur, 2);
  EXPECT_EQ(gBattPhase, BATT_PHASE_VANISH);
}

// The battle's calls into its routines not built yet, from the trace line n on.
std::vector<std::string> StandInCalls(size_t n) {
  // Collects the trace lines from index n on that start with "battle ", with that prefix cut off,
  // so a test can compare the calls made since it noted the trace length.
  std::vector<std::string> calls;
  const std::vector<std::string> lines = PlatTestTraceLines();
  for (size_t i = n; i < lines.size(); ++i)
    if (lines[i].rfind("battle ", 0) == 0) calls.push_back(lines[i].substr(7));
  return calls;
}

TEST_F(BattleScene, AfterEachActionTheResultsMotionsAndColoursAndAtTheRoundsEndTheTimers) {
  Combatants();
  Queue({{SIDE_PARTY, 0}, {SIDE_ENEMY, 0}});
  gBattBackImage = GfxCreateImage(2, 2, nullptr);
  gBattBackImage->Palette[1][0] = 200;
  gBattTint[0] = gBattTint[1] = gBattTint[2] = 100;
  uint16_t base[256];
  // base holds the background's colours at a tint of 100 in each channel, the values the palette
  // must return to after an action.
  GfxConvertPaletteRgbScaled(base, &gBattBackImage->Palette[0][0], 256, 100, 100, 100);
  // Mid-action: posed, and the background half darkened.
  const auto midAction = [] {
    gBattPartyMotion[0] = gBattEnemyMotion[0] = 3;
    BattColourEffectStart(0);
    // Eight ticks move the background's colours away from base, giving the end of the action
    // something to restore.
    for (int f = 0; f < 8; ++f) BattColourFxTick();
  };
  midAction();
  size_t n = PlatTestTraceLines().size();
  EXPECT_EQ(BattEndAction(), 1);
  // The results are applied; both sides stand, the base colours are back.
  EXPECT_EQ(StandInCalls(n), std::vector<std::string>{"receives"});
  EXPECT_EQ(gBattPartyMotion[0], 0);
  EXPECT_EQ(gBattEnemyMotion[0], 0);
  EXPECT_EQ(gBattColourFxOn, 0);
  EXPECT_EQ(gBattBackImage->Colour[1], base[1]);
  midAction();
  // Jumping to the last row makes this the round's final action, and the colours are still
  // restored.
  gBattActionCur = gBattActionCount - 1;
  n = PlatTestTraceLines().size();
  EXPECT_EQ(BattEndAction(), 1);
  EXPECT_EQ(StandInCalls(n), std::vector<std::string>{"receives"});
  EXPECT_EQ(gBattBackImage->Colour[1], base[1]);
  // An action that ends the battle leaves the colours as they are.
  midAction();
  // Once every enemy is at 0 HP, BattEndAction returns 0, yet the party's motion is reset all the
  // same.
  for (int s = 0; s < 6; ++s) gBattEnemies[s].HP = 0;
  EXPECT_EQ(BattEndAction(), 0);
  EXPECT_EQ(gBattPartyMotion[0], 0);
  EXPECT_EQ(gBattColourFxOn, 1);
  EXPECT_NE(gBattBackImage->Colour[1], base[1]);
  GfxFreeImage(gBattBackImage);
  gBattBackImage = nullptr;
}

TEST_F(BattleScene, SkippedRowsStillLeadThroughBothPoisonRowsIntoTheNextRound) {
  Combatants();
  gBattParty[2].HP = 0;
  gBattEnemies[1].HP = 0;
  gBattOpening = OPENING_PARTY_FIRST;
  // Party slot 2 and enemy slot 1 have 0 HP, so their attack rows are skipped.
  Queue({{SIDE_PARTY, 0}, {SIDE_PARTY, 2}, {SIDE_ENEMY, 1}});
  std::vector<int> performed;
  // Each pass runs one performed row from the next-action phase through its action frames and
  // records it as kind times 10 plus side. The loop ends when the queue count drops to 0 at the
  // end of the round, with 20 passes as the cap.
  for (int guard = 0; guard < 20 && gBattActionCount > 0; ++guard) {
    gBattPhase = BATT_PHASE_NEXT_ACTION;
    BattPhaseNextAction();
    ASSERT_EQ(gBattPhase, BATT_PHASE_ACTION_START);
    performed.push_back(gBattActions[gBattActionCur].Kind * 10 + gBattActorSide[gBattActionCur]);
    BattPhaseActionStart();
    while (gBattPhase == BATT_PHASE_ACTION) BattPhaseAction();  // no scripts here: one frame each
    ASSERT_EQ(gBattEndResult, 1);
  }
  const std::vector<int> expected = {ACT_ATTACK * 10 + SIDE_PARTY, ACT_POISON * 10 + SIDE_ENEMY,
                                     ACT_POISON * 10 + SIDE_PARTY};
  // The enemy's poison row comes before the party's, and both follow the one attack that was not
  // skipped.
  EXPECT_EQ(performed, expected);
  EXPECT_EQ(gBattPhase, BATT_PHASE_SETTLE);
  EXPECT_EQ(gBattNextPhase, BATT_PHASE_COMMAND);
  EXPECT_EQ(gBattActionCur, 0);
  // Finishing the round turns the party-first opening back to normal.
  EXPECT_EQ(gBattOpening, OPENING_NORMAL);
  // With nobody able to take commands the next round plans at once.
  for (int i = 0; i < 4; ++i) gBattParty[i].Status = STATUS_SLEEP;
  Queue({{SIDE_PARTY, 0}});
  gBattActionCur = gBattActionCount - 1;
  EXPECT_EQ(BattEndAction(), 1);
  // With everyone asleep, ending the last row leads straight to the turn start instead of the
  // command phase.
  EXPECT_EQ(gBattNextPhase, BATT_PHASE_TURN_START);
  EXPECT_EQ(gBattActiveMember, 0);
  // A queue without rows to perform ends the round too, reading nothing past it.
  gBattActionCount = 0;
  gBattActionCur = 0;
  BattPhaseNextAction();
  EXPECT_EQ(gBattPhase, BATT_PHASE_SETTLE);
}

TEST_F(BattleScene, TheWriteBackIsTheSameForEveryOutcome) {
  constexpr uint16_t kItemFullHp = 324;
  for (int outcome : {OUTCOME_VICTORY, OUTCOME_ESCAPED, OUTCOME_DEFEAT}) {
    for (bool levelUp : {false, true}) {
      AppInitGameState();
      const uint16_t lineup[4] = {0, 1, 2, 7};  // 7 is a guest
      for (int i = 0; i < 4; ++i) gBattleLineup[i] = lineup[i];
      CharRecord* a = PartyGetCharRecord(0);
      CharRecord* b = PartyGetCharRecord(1);
      CharRecord* g = PartyGetCharRecord(7);
      a->Accessory[0] = kItemFullHp, a->Accessory[1] = 0xFFFF;
      b->Accessory[0] = 0xFFFF, b->Accessory[1] = ITEM_TP_DOUBLER;
      a->HPMax = 200, b->TPMax = 40, b->TP = 30;
      g->HP = 55, g->TPMax = 24, g->Accessory[0] = ITEM_TP_DOUBLER;
      BattResetState();
      BattBuildParty(gBattParty);
      // Building the party doubles B's record TP maximum from 40 to 80 because of the doubler,
      // while the guest's 24 stays as it is.
      ASSERT_EQ(b->TPMax, 80);
      ASSERT_EQ(gBattParty[1].TPMax, 80);
      gBattParty[0].HP = 12;
      gBattParty[1].TP = 75;
      gBattParty[1].MP = 3;
      gBattParty[1].Status = 0x0FFF;
      gBattParty[1].BattleItems[2] = 0xFFFF;
      gBattParty[1].BattleItems[0] = 44;
      gBattParty[3].HP = 1;
      if (levelUp) b->TPMax = static_cast<int16_t>(b->TPMax + 6);  // growth on the doubled maximum
      gBattOutcome = outcome;
      // For every outcome: A ends at its 200 maximum though it had 12 in battle. B's maximum loses
      // the added 40 again, 80 becoming 40 or 86 becoming 46, and TP 75 is cut to that maximum. MP
      // and the battle items are copied, and the status keeps only some bits, 0x0FFF coming back
      // as 0x0E01.
      BattWriteBack();
      EXPECT_EQ(a->HP, 200) << outcome;
      EXPECT_EQ(b->TPMax, levelUp ? 46 : 40) << outcome;
      EXPECT_EQ(b->TP, levelUp ? 46 : 40);
      EXPECT_EQ(b->MP, 3);
      EXPECT_EQ(b->Status, 0x0E01);
      EXPECT_EQ(b->BattleItems[0], 44);
      EXPECT_EQ(b->BattleItems[2], 0xFFFF);
      EXPECT_EQ(g->HP, 55);  // guests keep their records, with their own TP maximum
      EXPECT_EQ(g->TPMax, 24);
      BattFreeCombatants();
    }
  }
}

TEST_F(BattleScene, TheResultPhaseEndsAtOnceUnlessWonAndThenAtTheLastPress) {
  for (int outcome : {OUTCOME_ESCAPED, OUTCOME_DEFEAT}) {
    gBattOutcome = outcome;
    // Without a victory the phase ends at once, 0 marking the end.
    EXPECT_EQ(BattPhaseResult(), 0);
  }
  gBattOutcome = OUTCOME_VICTORY;
  // Member 4 is past the last slot, so no level-up is left to show: a frame without input keeps
  // the phase, and one press ends it.
  gBattResultMember = 4;
  SetFrameInput({}, {}, {});
  EXPECT_EQ(BattPhaseResult(), 1);
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  EXPECT_EQ(BattPhaseResult(), 0);

  // Level-ups in slots 1 and 3: the first is shown, each press moves on.
  gBattLevelUp[1] = gBattLevelUp[3] = 1;
  gBattResultMember = 1;
  // A confirm in SetFrameInput's second list leaves member 1 shown. Only one in the first list
  // moves on, to member 3, passing over member 2, which has no level-up.
  SetFrameInput({}, {INP_KEY_CONFIRM}, {});
  EXPECT_EQ(BattPhaseResult(), 1);
  EXPECT_EQ(gBattResultMember, 1);
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  EXPECT_EQ(BattPhaseResult(), 1);
  EXPECT_EQ(gBattResultMember, 3);
  FrameMouse click;
  click.leftPressed = true;
  SetFrameInput({}, {}, click);
  // A left mouse press counts too, and from the last level-up it ends the phase.
  EXPECT_EQ(BattPhaseResult(), 0);
}

TEST_F(BattleScene, VanishEffectsRunTheirLengthAndUnknownOnesEndAtOnce) {
  struct {
    int effect, frames;
  } cases[] = {{0, 8}, {1, 32}, {2, 16}, {3, 16}, {4, 32}, {5, 32}, {9, 32}, {10, 0}, {255, 0}, {-1, 0}};
  gBattEnemyCount = 6;
  // Each effect runs on enemy 2 until the tick returns 0, with frames counted up to a cap of 100.
  // Effects 0-5 and 9 last 8, 16 or 32 frames, while 10, 255 and -1 end on the first tick; every
  // case leaves the slot inactive.
  for (const auto& c : cases) {
    gBattEnemyFx[2] = {1, c.effect, 0, 123};
    int frames = 0;
    while (BattEnemyFxTick() > 0 && frames < 100) ++frames;
    EXPECT_EQ(frames, c.frames) << c.effect;
    EXPECT_EQ(gBattEnemyFx[2].Active, 0);
  }
  gBattEnemyFx[0] = {1, 0, 0, 0};
  gBattPhase = BATT_PHASE_VANISH;
  // Effect 0 lasts 8 frames, so the vanish phase holds for eight calls and moves to settle on the
  // ninth.
  for (int f = 0; f < 8; ++f) BattPhaseVanish();
  EXPECT_EQ(gBattPhase, BATT_PHASE_VANISH);
  BattPhaseVanish();
  EXPECT_EQ(gBattPhase, BATT_PHASE_SETTLE);
}

// The background: column x of the view in colour x.
GfxImage* Stripes() {
  uint8_t rgbx[256][4] = {};
  // Palette entry i is grey i, the same in all three channels.
  for (int i = 0; i < 256; ++i) rgbx[i][0] = rgbx[i][1] = rgbx[i][2] = static_cast<uint8_t>(i);
  GfxImage* image = GfxCreateImage(BATT_VIEW_W, BATT_VIEW_H, &rgbx[0][0]);
  for (int y = 0; y < BATT_VIEW_H; ++y)
    for (int x = 0; x < BATT_VIEW_W; ++x) image->Pixels[y * BATT_VIEW_W + x] = static_cast<uint8_t>((x + 3 * y) & 255);
  return image;
}

TEST_F(BattleScene, TheShakeWritesASecondDisplacedCopyEachWay) {
  gBattBackImage = Stripes();
  gBattPhase = BATT_PHASE_RESULT;
  // Sets the shake, clears the back buffer, draws the result phase's view, presents it and returns
  // the presented pixels.
  const auto frame = [](int dx, int dy) {
    gBattShake[0] = dx, gBattShake[1] = dy;
    GfxFillBackBuffer(0);
    BattSceneDraw(1);
    GfxPresent();
    return PlatTestLastFrame();
  };
  const std::vector<uint16_t> still = frame(0, 0);
  const auto at = [](const std::vector<uint16_t>& f, int x, int y) { return f[y * SCREEN_W + x]; };
  struct {
    int dx, dy;
  } cases[] = {{5, 0}, {-5, 0}, {0, 7}, {0, -7}, {3, -2}};
  for (const auto& c : cases) {
    const std::vector<uint16_t> shaken = frame(c.dx, c.dy);
    for (int y = 40; y < 360; y += 37)
      for (int x = 40; x < 600; x += 53) {
        // Where the shifted copy covers a pixel, the still frame's pixel at (x + dx, y + dy) must
        // show; near the edges the copy does not reach, the still picture stays. For example, with
        // dx = 5, columns 603-607 are not covered.
        const int sx = x + c.dx, sy = y + c.dy;
        const bool covered = x >= 32 + std::max(-c.dx, 0) && x < 608 - std::max(c.dx, 0) &&
                             y >= 32 + std::max(-c.dy, 0) && y < 368 - std::max(c.dy, 0);
        EXPECT_EQ(at(shaken, x, y), covered ? at(still, sx, sy) : at(still, x, y)) << c.dx << " " << c.dy;
      }
  }
  // A shake as wide as the view (576) or as tall (336), or larger, moves the copy fully off it, so
  // the frame matches the still one.
  for (auto [dx, dy] : {std::pair{576, 0}, std::pair{-576, 0}, std::pair{0, 336}, std::pair{0, -400}})
    EXPECT_EQ(frame(dx, dy), still) << dx << " " << dy;
  gBattShake[0] = gBattShake[1] = 0;
  GfxFreeImage(gBattBackImage);
  gBattBackImage = nullptr;
  // Without a back picture the view is black.
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, uint16_t{0x7FFF});
  // With the back picture freed, the view reads 0 even though gScreenBuf was filled white first.
  const std::vector<uint16_t> none = frame(0, 0);
  EXPECT_EQ(at(none, 100, 100), 0);
  EXPECT_EQ(at(none, 607, 367), 0);
}

}  // namespace
