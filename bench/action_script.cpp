// 10,000 actions through phases 3 and 4 on the sample tree's scripts: each an
// attack of party member 0 on enemy 0 (its script loaded and sought, its
// effect animation loaded, its waits counted out, the action ended); beside a
// plain copy of the screen.
#include "battle/action_script.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "bench/baseline.h"
#include "game/gamestate.h"

namespace {

constexpr int kActions = 10000;

void BM_TenThousandActions(benchmark::State& state) {
  const std::filesystem::path old = std::filesystem::current_path();
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
    state.SkipWithError("no sample tree");
    return;
  }
  AppInitGameState();
  BattResetState();
  std::memcpy(gBattParty[0].ScriptName, "Chr_00.vsr", 11);
  gBattParty[0].HP = gBattEnemies[0].HP = 10;
  gBattEnemyCount = 6;
  long frames = 0;
  for (auto _ : state) {
    for (int a = 0; a < kActions; ++a) {
      gBattActions[0] = {ACT_ATTACK, 0, 1, 0, 0};
      gBattActorSide[0] = SIDE_PARTY;
      gBattActorIndex[0] = 0;
      gBattActionCount = 1;
      gBattActionCur = 0;
      gBattPhase = BATT_PHASE_ACTION_START;
      BattPhaseActionStart();
      while (gBattPhase == BATT_PHASE_ACTION) {
        BattPhaseAction();
        ++frames;
      }
    }
  }
  state.counters["frames_per_action"] = static_cast<double>(frames) / (kActions * state.iterations());
  BattResetState();
  std::filesystem::current_path(old);
}
BENCHMARK(BM_TenThousandActions)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
