// One drawn frame of the options screen with every window open (the main
// list, the device list, the key list and the help box) over the darkened
// title picture of the sample tree, beside a plain copy of the screen.
#include "app/options.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/beside.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/support/input.h"

namespace {

void BM_OptionsFrame(benchmark::State& state) {
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
    state.SkipWithError("no sample tree");
    return;
  }
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  PlatTestFocus(true);
  gSceneId = SCENE_FIELD;
  OptSceneEnter();
  // Row 3, its device list, the keyboard's key list.
  for (int id : {INP_KEY_DOWN, INP_KEY_DOWN, INP_KEY_DOWN, INP_KEY_CONFIRM, INP_KEY_CONFIRM}) {
    SetFrameInput({id}, {}, {});
    SceneProcess();
  }
  if (gOptState != OPT_STATE_KEY_LIST) state.SkipWithError("the key list did not open");
  static uint16_t copy[SCREEN_W * SCREEN_H];
  TimeBeside(state, "frame_over_memcpy", 0, Memcpy(copy, gScreenBuf, sizeof copy), [] { OptDrawScreen(); });
  OptSceneLeave();
  MediaRelease();
  PlatTestEnd();
}
BENCHMARK(BM_OptionsFrame)->UseManualTime();

}  // namespace
