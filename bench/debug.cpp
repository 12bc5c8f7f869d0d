// A field frame with the debug overlay at level 2, and a screenshot, each
// beside a copy of the screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bench/beside.h"
#include "event/story.h"
#include "field/map.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "game/app.h"
#include "game/debug.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

void BM_FieldFrameWithOverlay(benchmark::State& state) {
  const std::filesystem::path old = std::filesystem::current_path();
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
    state.SkipWithError("no sample tree");
    return;
  }
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  gGameState = gNewGameTemplate;
  EvtSetEpisode(1);
  MapSetEncounter(ENCOUNTER_SWITCH_OFF);
  gSceneId = SCENE_FIELD;
  MapSceneEnter(27, 682, 268);
  for (int f = 0; f < 10 && gFieldState != FIELD_STATE_WALKING; ++f) MapSceneProcess();
  gDebugOverlay = 2;
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [&] {
    MapSceneDraw(1);
    DbgDrawOverlay();
    benchmark::DoNotOptimize(gScreenBuf);
  });
  gDebugOverlay = 0;
  MapRelease(1);
  MediaRelease();
  PlatTestEnd();
  std::filesystem::current_path(old);
}
BENCHMARK(BM_FieldFrameWithOverlay)->UseManualTime();

void BM_Screenshot(benchmark::State& state) {
  char pattern[] = "/tmp/oskavind-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  setenv("XDG_PICTURES_DIR", dir.c_str(), 1);
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  int n = 0;
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [&] {
    benchmark::DoNotOptimize(AppSaveScreenshot(n++));
  });
  unsetenv("XDG_PICTURES_DIR");
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_Screenshot)->UseManualTime();

}  // namespace
