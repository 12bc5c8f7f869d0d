// A battle frame in its dearest state (background 1 of the sample tree, an
// overlay blended at level 128, the view shaken), and the planning of a round
// of four members against six enemies; beside a plain copy of the screen in
// the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "bench/baseline.h"
#include "game/random.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

// Draws and presents one battle frame with background and overlay loaded, the overlay at level 128
// and the view shaken.
void BM_BattleFrameOverlay128Shaken(benchmark::State& state) {
  const std::filesystem::path old = std::filesystem::current_path();
  PlatTestBegin();
  // A missing sample tree or display skips the benchmark after undoing PlatTestBegin.
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0 || !MediaInit(nullptr, nullptr, 640, 480, 16, 1)) {
    state.SkipWithError("no sample tree or display");
    PlatTestEnd();
    return;
  }
  BattResetState();
  gBattBackImage = UiLoadCgr("BAK_01.cgr");
  gBattOverlayImage = UiLoadCgr("BAK_18.cgr");
  gBattOverlayShown = 1;
  gBattOverlayLevel = 128;
  // The view is offset by 4 and -3.
  gBattShake[0] = 4, gBattShake[1] = -3;
  gBattPhase = BATT_PHASE_ACTION;
  for (auto _ : state) {
    BattSceneDraw(1);
    GfxPresent();
  }
  // Shake and overlay are cleared before the images are freed and the state reset.
  gBattShake[0] = gBattShake[1] = 0;
  gBattOverlayShown = gBattOverlayLevel = 0;
  GfxFreeImage(gBattOverlayImage);
  gBattOverlayImage = nullptr;
  GfxFreeImage(gBattBackImage);
  BattResetState();
  UiFreeImages();
  MediaRelease();
  PlatTestEnd();
  std::filesystem::current_path(old);
}
BENCHMARK(BM_BattleFrameOverlay128Shaken)->Unit(benchmark::kMicrosecond);

// Members get agility 30, 37, 44 and 51; member 2 guards with 0 in its third field, and the rest
// attack with 1.
void BM_PlanARound(benchmark::State& state) {
  BattResetState();
  for (int i = 0; i < 4; ++i) {
    gBattParty[i].HP = gBattParty[i].HPMax = 100;
    gBattParty[i].Agility = static_cast<int16_t>(30 + 7 * i);
    gBattPartyPresent[i] = 1;
    gBattPartyCmd[i] = {i == 2 ? ACT_GUARD : ACT_ATTACK, 0, static_cast<int16_t>(i == 2 ? 0 : 1), 0, 0};
  }
  // Enemies get agility 20, 25, … 45 and AiType 1, and every technique slot is filled with 0xFF
  // bytes.
  for (int s = 0; s < 6; ++s) {
    gBattEnemies[s].HP = 50;
    gBattEnemies[s].Agility = static_cast<int16_t>(20 + 5 * s);
    gBattEnemies[s].AiType = 1;
    std::memset(gBattEnemies[s].Techniques, 0xFF, sizeof gBattEnemies[s].Techniques);
  }
  gBattEnemyCount = 6;
  GameRandSetState(1);
  for (auto _ : state) {
    // Plans a round from the same combatants on each iteration.
    BattPhaseTurnStart();
    benchmark::DoNotOptimize(gBattActions[0]);
  }
  BattResetState();
}
BENCHMARK(BM_PlanARound)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
