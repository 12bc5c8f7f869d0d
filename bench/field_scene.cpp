// One walking frame of the field scene (process and draw) on section 27 of
// the sample tree, the player pacing the road, beside a copy of the screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bench/beside.h"
#include "event/story.h"
#include "field/map.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

void BM_FieldWalkFrame(benchmark::State& state) {
  const std::filesystem::path old = std::filesystem::current_path();
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
    state.SkipWithError("no sample tree");
    return;
  }
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  PlatTestFocus(true);
  InpInit(nullptr, nullptr);
  gGameState = gNewGameTemplate;
  EvtSetEpisode(1);
  MapSetEncounter(ENCOUNTER_SWITCH_OFF);
  gSceneId = SCENE_FIELD;
  MapSceneEnter(27, 682, 268);
  for (int f = 0; f < 10 && gFieldState != FIELD_STATE_WALKING; ++f) MapSceneProcess();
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
  InpRelease();
  MapRelease(1);
  MediaRelease();
  PlatTestEnd();
  std::filesystem::current_path(old);
}
BENCHMARK(BM_FieldWalkFrame)->UseManualTime();

}  // namespace
