// A battle's set-up from the sample archive: four party members and six
// enemies built with their part and status animations, then freed; beside a
// plain copy of the screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "battle/setup.h"
#include "bench/baseline.h"
#include "game/gamestate.h"
#include "media/display.h"

namespace {

// The sample line-up and group 1 made an ordered group of six one-slot enemies.
bool PrepareSampleBattle() {
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) return false;
  AppInitGameState();
  const uint16_t lineup[4] = {5, 0, 1, 2};
  for (int i = 0; i < PARTY_SLOTS; ++i) gPartyList[i] = i < 4 ? lineup[i] : CHAR_NONE;
  for (int i = 0; i < 4; ++i) gBattleLineup[i] = lineup[i];
  EnemyGroup& g = gEnemyGroups[1];
  const uint16_t ids[6] = {6, 9, 18, 6, 9, 18};
  for (int e = 0; e < 6; ++e) g.EnemyIds[e] = ids[e], g.Levels[e] = 1;
  g.Count = 6;
  g.Mode = GROUP_MODE_ORDERED;
  return true;
}

void BM_SetUpFourMembersAndSixEnemies(benchmark::State& state) {
  const std::filesystem::path old = std::filesystem::current_path();
  if (!PrepareSampleBattle()) {
    state.SkipWithError("no sample tree");
    return;
  }
  for (auto _ : state) {
    BattResetState();
    BattBuildParty(gBattParty);
    BattBuildEnemies(gBattEnemies, 1);
    benchmark::DoNotOptimize(gBattEnemyAnims[5][0]);
    BattFreeCombatants();
  }
  std::filesystem::current_path(old);
}
BENCHMARK(BM_SetUpFourMembersAndSixEnemies)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
