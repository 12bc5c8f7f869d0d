// A field frame with the debug overlay at level 2, and a screenshot, each
// beside a copy of the screen.
#include "app/debug.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "app/app.h"
#include "bench/bench_util.h"
#include "bench/beside.h"
#include "bench/sample_field.h"
#include "field/map.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/story.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

// The field is entered without walking input; if it did not start, the benchmark returns at once.
void BM_FieldFrameWithOverlay(benchmark::State& state) {
  const BenchSampleField field(state, false);
  if (!field.ok()) return;
  // Overlay level 2 is held only while measuring and reset after.
  gDebugOverlay = 2;
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [&] {
    // The overlay is drawn after the field frame so that it lands over it.
    MapSceneDraw(1);
    DbgDrawOverlay();
    benchmark::DoNotOptimize(gScreenBuf);
  });
  gDebugOverlay = 0;
}
BENCHMARK(BM_FieldFrameWithOverlay)->UseManualTime();

void BM_Screenshot(benchmark::State& state) {
  const BenchFolder folder;
  // XDG_PICTURES_DIR points at the temporary folder, so screenshots are written there and removed
  // with it; n++ gives each call a new number.
  setenv("XDG_PICTURES_DIR", std::filesystem::current_path().c_str(), 1);
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  int n = 0;
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf),
             [&] { benchmark::DoNotOptimize(AppSaveScreenshot(n++)); });
  unsetenv("XDG_PICTURES_DIR");
}
BENCHMARK(BM_Screenshot)->UseManualTime();

}  // namespace
