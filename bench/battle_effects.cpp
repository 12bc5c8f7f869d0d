// 10,000 actions computed and applied (attacks and an all-enemies technique
// between four members and six enemies, points restored so nobody falls),
// and a drawn frame of phases 6 (gauges rolling) and 7 (the result window)
// over the sample tree; beside a plain copy of the screen in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "bench/baseline.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

// Resets the battle and gives the four members and six enemies fixed, large points and stats, then
// snapshots both sides into the base arrays so the action loop can restore them.
void Combatants() {
  BattResetState();
  for (int i = 0; i < 4; ++i) {
    BattChar& m = gBattParty[i];
    m.HP = m.HPMax = 5000;
    m.TP = m.TPMax = 60;
    m.MP = m.MPMax = 40;
    m.Attack = 120, m.Defence = 60, m.Luck = 10, m.Spirit = 30;
    // Every technique slot is filled with 0xFF bytes first, so only slot 0, set on the next line,
    // holds a technique.
    std::memset(m.Techniques, 0xFF, sizeof m.Techniques);
    m.Techniques[0] = 0;
    gBattPartyPresent[i] = 1;
  }
  for (int s = 0; s < 6; ++s) {
    BattChar& e = gBattEnemies[s];
    e.HP = e.HPMax = 5000;
    e.TP = e.TPMax = 80;
    e.Attack = 90, e.Defence = 40, e.Luck = 5;
    gBattEnemyPresent[s] = 1;
  }
  gBattEnemyCount = 6;
  // The snapshots must come after the stats are set, because the restore in the action loop copies
  // exactly these bytes back.
  std::memcpy(gBattPartyBase, gBattParty, sizeof gBattPartyBase);
  std::memcpy(gBattEnemiesBase, gBattEnemies, sizeof gBattEnemiesBase);
}

void BM_TenThousandActions(benchmark::State& state) {
  AppInitGameState();
  Combatants();
  // A fixed random state makes every run see the same rolls from the start.
  GameRandSetState(1);
  for (auto _ : state) {
    for (int n = 0; n < 10000; ++n) {
      // Even actions are the party's and odd ones the enemies'. Because n % 10 == 4 only holds for
      // even n (4, 14, 24 …), the technique is always the party's. For example, n = 7 is an enemy
      // attack with n % 4 = 3.
      const bool party = n % 2 == 0;
      BattAction a = n % 10 == 4 ? BattAction{ACT_TECHNIQUE, 0, 3, 0, 1} : BattAction{ACT_ATTACK, 0, 1, n % 4, 0};
      // Each action goes through a queue emptied to that one entry, with its cursor, paid cost and
      // self-deltas cleared, so nothing carries over from the previous action.
      gBattActionCount = 0;
      BattQueueAppend(a, party ? SIDE_PARTY : SIDE_ENEMY, n % 4);
      gBattActionCur = 0;
      gBattCostPaid = 0;
      std::memset(gBattPartySelfDelta, 0, sizeof gBattPartySelfDelta);
      BattApplyAction(&gBattActions[0], party ? SIDE_PARTY : SIDE_ENEMY, n % 4, 0);
      // The counter is inserted after the action is applied, and all receives are applied last, in
      // that order.
      BattInsertCounter(0);
      BattApplyAllReceives();
      // Restores both sides on n = 63, 127, … 9983, which is 156 times per iteration, so points
      // never run out.
      if (n % 64 == 63) {
        std::memcpy(gBattParty, gBattPartyBase, sizeof gBattParty);
        std::memcpy(gBattEnemies, gBattEnemiesBase, sizeof gBattEnemies);
      }
    }
    benchmark::DoNotOptimize(gBattEnemies[0].HP);
  }
  BattResetState();
}
BENCHMARK(BM_TenThousandActions)->Unit(benchmark::kMillisecond);

void BM_SettleAndResultFrames(benchmark::State& state) {
  // The working folder is saved here because chdir changes it for the whole process; it is put
  // back at the end.
  const std::filesystem::path old = std::filesystem::current_path();
  PlatTestBegin();
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0 || !MediaInit(nullptr, nullptr, 640, 480, 16, 1)) {
    state.SkipWithError("no sample tree or display");
    // Undoes PlatTestBegin before skipping.
    PlatTestEnd();
    return;
  }
  AppInitGameState();
  Combatants();
  for (int i = 0; i < 4; ++i) gBattleLineup[i] = static_cast<uint16_t>(i);
  gBattFrameImage = UiLoadCgr("winwaku.cgr");
  BattLoadDigits();
  gBattOutcome = OUTCOME_VICTORY;
  gBattExpTotal = 309;
  gBattGoldTotal = 152;
  gBattResultMember = 0;
  gBattNewTech[0] = 3;
  for (auto _ : state) {
    // A gauge mid-roll on every member, then the result window.
    for (int i = 0; i < 4; ++i) {
      // The gauges are set anew each iteration, so every frame draws from the same values:
      // starting at 1000 with 3000 left.
      gBattGaugeFrom[i][GAUGE_HP] = 1000;
      gBattGaugeLeft[i][GAUGE_HP] = gBattPartyGaugeDelta[i].DHp = 3000;
    }
    // Unsettled gauges, an ended battle and the settle phase lead into the settle frame and then
    // the result window.
    gBattGaugesSettled = 0;
    gBattEndResult = 1;
    gBattPhase = BATT_PHASE_SETTLE;
    BattDrawPhaseSettle();
    BattDrawPhaseResult();
    benchmark::DoNotOptimize(gScreenBuf[0]);
  }
  // Teardown frees the loaded pictures and digits before releasing media and leaving test mode.
  GfxFreeImage(gBattFrameImage);
  gBattFrameImage = nullptr;
  BattFreeDigits();
  BattResetState();
  UiFreeImages();
  MediaRelease();
  PlatTestEnd();
  std::filesystem::current_path(old);
}
BENCHMARK(BM_SettleAndResultFrames)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
