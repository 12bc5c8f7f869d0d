// Drawn frames of the title in its fade-in, fade-out and menu states and of
// the save screen's question, over the sample tree's pictures, each beside a
// plain copy of the screen.
#include "app/title.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include "app/save_screen.h"
#include "bench/beside.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

// If changing into the sample tree fails, the benchmark is marked skipped and nothing is started,
// so the caller must return without calling Stop.
bool Start(benchmark::State& state) {
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
    state.SkipWithError("no sample tree");
    return false;
  }
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  return true;
}

// Undoes Start in reverse order; the working directory stays in the sample tree.
void Stop() {
  MediaRelease();
  PlatTestEnd();
}

void BM_TitleDraw(benchmark::State& state) {
  if (!Start(state)) return;
  TitleSceneEnter();
  gTitleState = static_cast<int>(state.range(0));
  // The menu state goes through TITLE_STATE_MENU_SETUP with a timer of 1 and one process step
  // before timing; the fade states are drawn as set, with a timer of 16.
  gTitleTimer = gTitleState == TITLE_STATE_MENU ? 1 : 16;
  if (gTitleState == TITLE_STATE_MENU) {
    gTitleState = TITLE_STATE_MENU_SETUP;
    TitleSceneProcess();
  }
  // Static, so the screen-sized buffer is off the stack; the baseline copies gScreenBuf into it.
  static uint16_t copy[SCREEN_W * SCREEN_H];
  TimeBeside(state, "frame_over_memcpy", 0, Memcpy(copy, gScreenBuf, sizeof copy), [] { TitleSceneDraw(1); });
  TitleSceneLeave();
  gSceneId = SCENE_TITLE;
  Stop();
}
BENCHMARK(BM_TitleDraw)->Arg(TITLE_STATE_FADE_IN)->Arg(TITLE_STATE_FADE_OUT)->Arg(TITLE_STATE_MENU)->UseManualTime();

void BM_SaveQuestionDraw(benchmark::State& state) {
  if (!Start(state)) return;
  setenv("XDG_DATA_HOME", "/tmp/oskavind-bench-saves", 1);
  AppInitGameState();
  gSceneId = SCENE_TITLE;
  SaveSceneEnter(1);
  gSaveCursor = 2;
  // Opens the question with the cursor at 2, so each timed frame draws it.
  SaveAskConfirm();
  static uint16_t copy[SCREEN_W * SCREEN_H];
  TimeBeside(state, "frame_over_memcpy", 0, Memcpy(copy, gScreenBuf, sizeof copy), [] { SaveSceneDraw(1); });
  SaveSceneLeave();
  Stop();
}
BENCHMARK(BM_SaveQuestionDraw)->UseManualTime();

}  // namespace
