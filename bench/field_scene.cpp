// One walking frame of the field scene (process and draw) on section 27 of
// the sample tree, the player pacing the road, beside a copy of the screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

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

void BM_FieldWalkFrame(benchmark::State& state) {
  const BenchSampleField field(state, true);
  if (!field.ok()) return;
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  int frame = 0;
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [&] {
    // Twenty frames right, twenty back: the road holds no event there.
    const bool right = frame++ % 40 < 20;
    PlatTestKey("Right", right);
    PlatTestKey("Left", !right);
    InpPoll();
    InpUpdate();
    MapSceneProcess();
    MapSceneDraw(1);
    benchmark::DoNotOptimize(gScreenBuf);
  });
  PlatTestKey("Right", false);
  PlatTestKey("Left", false);
}
BENCHMARK(BM_FieldWalkFrame)->UseManualTime();

}  // namespace
