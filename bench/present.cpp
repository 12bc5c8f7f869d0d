// The per-frame cost of the display: the whole-screen copy to the back
// surface and the present, in the test mode and through a real SDL renderer,
// beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/beside.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "platform/window.h"

namespace {

void BM_WriteAndPresent(benchmark::State& state) {
  PlatTestBegin();
  PlatTestFaultsRef().freeVideoMemory = state.range(0) ? 64u << 20 : 0;  // flip or blit
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  for (int i = 0; i < 640 * 480; ++i) gScreenBuf[i] = static_cast<uint16_t>(i);
  for (auto _ : state) {
    GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480);
    GfxPresent();
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
  MediaRelease();
  PlatTestEnd();
}
BENCHMARK(BM_WriteAndPresent)->Arg(1)->Arg(0)->ArgName("flip");

void BM_ViewCopy(benchmark::State& state) {
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  for (auto _ : state) GfxWriteSurfaceRect(nullptr, 32, 32, gScreenBuf, 640, 480, 32, 32, 576, 336);
  state.SetBytesProcessed(state.iterations() * 576 * 336 * 2);
  MediaRelease();
  PlatTestEnd();
}
BENCHMARK(BM_ViewCopy);

intptr_t IgnoreMessages(PlatWindow*, uint32_t, uintptr_t, intptr_t) { return 0; }

// The present through a real SDL renderer (the dummy video driver's software
// one) in a 640 x 480 window, so the texture upload and the scaling are
// timed, beside a memcpy of the screen's pixels; x_memcpy is the ratio.
void BM_PresentSdlRenderer(benchmark::State& state) {
  char pattern[] = "/tmp/oskavind-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string settings = dir + "/settings.ini";
  setenv("OSKAVIND_SETTINGS", settings.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("OSKAVIND_TEST");
  PlatInit();
  PlatSettingsReload();
  PlatSettingSetDword(PLAT_SETTINGS_KEY, "WindowScale", 1);
  PlatWindow* window = PlatWindowCreate("MIRVALEK", "bench", IgnoreMessages);
  if (!window || !MediaInit(nullptr, window, 640, 480, 16, 0)) {
    state.SkipWithError("no SDL window or renderer under the dummy video driver");
  } else {
    for (int i = 0; i < 640 * 480; ++i) gScreenBuf[i] = static_cast<uint16_t>(i);
    std::vector<uint16_t> copy(640 * 480, 1);
    TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, copy.size() * 2), [] {
      GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480);
      GfxPresent();
    });
    state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
    MediaRelease();
  }
  if (window) PlatWindowDestroy(window);
  PlatShutdown();
  std::filesystem::remove_all(dir);
  unsetenv("OSKAVIND_SETTINGS");
}
BENCHMARK(BM_PresentSdlRenderer)->UseManualTime();

BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
