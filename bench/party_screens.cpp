// A drawn frame of each party screen over the sample tree: the equipment
// screen with its outfit window open, the status screen's first page, and
// the formation screen; beside a plain copy of the screen in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/baseline.h"
#include "field/equip.h"
#include "field/formation.h"
#include "field/map_actor.h"
#include "field/status.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/support/input.h"

namespace {

// Opens a screen from a blank field and times its drawn frames.
template <typename Open, typename Draw, typename Close>
void TimeScreen(benchmark::State& state, Open open, Draw draw, Close close) {
  const std::filesystem::path old = std::filesystem::current_path();
  PlatTestBegin();
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0 || !MediaInit(nullptr, nullptr, 640, 480, 16, 1)) {
    state.SkipWithError("no sample tree or display");
    PlatTestEnd();
    return;
  }
  PlatTestFocus(true);
  AppInitGameState();
  SceneFuncs* field = SceneGetFuncs(SCENE_FIELD);
  const SceneFuncs before = *field;
  *field = {[] { return 1; }, [](int) {}};
  gSceneId = SCENE_FIELD;
  SetFrameInput({}, {}, {});
  open();
  for (auto _ : state) draw(1);
  close();
  *field = before;
  gSceneId = SCENE_FIELD;
  MapFreeActors();
  UiFreeImages();
  MediaRelease();
  PlatTestEnd();
  std::filesystem::current_path(old);
}

void Press(int key) {
  SetFrameInput({key}, {}, {});
  SceneProcess();
  SetFrameInput({}, {}, {});
}

void BM_EquipOutfitWindow(benchmark::State& state) {
  TimeScreen(
      state,
      [] {
        EquipSceneEnter();
        Press(INP_KEY_LEFT);
        Press(INP_KEY_CONFIRM);
      },
      [](int drawn) {
        SceneProcess();
        EquipSceneDraw(drawn);
      },
      [] { EquipSceneLeave(); });
}
BENCHMARK(BM_EquipOutfitWindow)->Unit(benchmark::kMicrosecond);

void BM_StatusPage0(benchmark::State& state) {
  TimeScreen(
      state,
      [] {
        StatusSceneEnter();
        Press(INP_KEY_CONFIRM);
      },
      StatusSceneDraw, [] { StatusSceneLeave(); });
}
BENCHMARK(BM_StatusPage0)->Unit(benchmark::kMicrosecond);

void BM_Formation(benchmark::State& state) {
  TimeScreen(
      state, [] { FormSceneEnter(); }, FormSceneDraw, [] { FormSceneLeave(); });
}
BENCHMARK(BM_Formation)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
