// 1000 frames of the show at 640 x 480 with the sample tree's pictures: four
// channels zooming, fading and ramping their brightness, so that every frame
// rebuilds the colours and recomposes the screen (a scaled backdrop, scaled
// and alpha-blended layers), beside a memcpy of the screen's pixels.
#include "event/show.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "bench/baseline.h"
#include "bench/beside.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "tests/support/testing.h"

namespace {

std::vector<uint16_t> gFrom(SCREEN_W*SCREEN_H, 0x1234), gTo(SCREEN_W*SCREEN_H);

// Channel c with a picture in a state that runs for the whole benchmark.
void SetChannel(int c, const char* picture, int state, int mode, int step) {
  ShowChannel& ch = gShowChannels[c];
  ch = ShowChannel{};
  ch.Image = UiLoadCgr(picture);
  ch.State = state;
  ch.DrawMode = mode;
  ch.Until = 32767;
  ch.FadeStep = static_cast<int16_t>(step);
  ch.Alpha = 128;
  ch.ZoomX = 100, ch.ZoomY = 80;
  ch.Zoom = 8;
  ch.BrightActive = 1;
  ch.BrightTo = 32767;
  ch.BrightStep = static_cast<int16_t>(c % 2 ? 1 : -1);
  if (ch.Image) ch.SrcW = ch.Image->Width, ch.SrcH = ch.Image->Height;
}

void BM_ShowFrames(benchmark::State& state) {
  TestModeScope testMode;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(OSKAVIND_SAMPLE_DIR);
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  SetChannel(0, "SHOWSKY.CGR", SHOW_STATE_ZOOM, SHOW_DRAW_SCALED, 1);
  SetChannel(1, "SHOWMOON.CGR", SHOW_STATE_FADE, SHOW_DRAW_ALPHA, 1);
  SetChannel(2, "SHOWCRST.CGR", SHOW_STATE_ZOOM, SHOW_DRAW_SCALED, 1);
  SetChannel(3, "SHOWLOGO.CGR", SHOW_STATE_FADE, SHOW_DRAW_ALPHA, -1);
  gShowEnding = SHOW_ENDING;
  gShowStart = PlatGetTickCount();
  TimeBeside(state, "show_frame_vs_memcpy", 0, Memcpy(gTo.data(), gFrom.data(), gFrom.size() * 2), [] {
    PlatTestAdvance(SHOW_TICK_MS);
    ShowSceneProcess();
    ShowSceneDraw(1);
  });
  for (ShowChannel& ch : gShowChannels) {
    GfxFreeImage(ch.Image);
    ch.Image = nullptr;
  }
  MediaRelease();
  std::filesystem::current_path(old);
}
BENCHMARK(BM_ShowFrames)->UseManualTime()->Iterations(1000);
BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
