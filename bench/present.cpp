// The per-frame cost of the display: the whole-screen copy to the back
// surface and the present, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"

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

void BM_Memcpy(benchmark::State& state) {
  std::vector<uint16_t> a(640 * 480, 1), b(640 * 480);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 2);
}
BENCHMARK(BM_Memcpy);

}  // namespace
