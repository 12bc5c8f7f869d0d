// The per-frame drawing paths: palettised screens and tiles, the zoomed view,
// the floor plane and full-screen blends, each beside a plain copy of the same
// number of pixels (the blends in the same run of each iteration).
#include "media/blit.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/beside.h"
#include "media/blend.h"
#include "media/display.h"

namespace {

constexpr int kScreenPixels = 640 * 480;
constexpr int kTilePixels = 1000 * 16 * 16;
constexpr int kViewPixels = 576 * 336;
constexpr int kFloorPixels = 576 * 180;

struct Images {
  std::vector<uint8_t> indices = std::vector<uint8_t>(kScreenPixels);
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kScreenPixels);
  uint16_t colours[256];
  Images() {
    gIs565 = 1;
    for (int i = 0; i < kScreenPixels; ++i) {
      indices[i] = static_cast<uint8_t>(i * 7 % 251);  // one pixel in about 250 transparent
      pixels[i] = static_cast<uint16_t>(i * 13 + 1);
    }
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(i * 257);
  }
};
Images& Src() {
  static Images images;
  return images;
}

void BM_Blit8TransparentScreen(benchmark::State& state) {
  Images& s = Src();
  for (auto _ : state) GfxBlit8(gScreenBuf, 640, 480, 0, 0, s.indices.data(), 640, 480, 0, 0, 640, 480, s.colours, 1);
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_Blit8TransparentScreen);

void BM_Blit8Tiles(benchmark::State& state) {
  Images& s = Src();
  for (auto _ : state)
    for (int t = 0; t < 1000; ++t)
      GfxBlit8(gScreenBuf, 640, 480, (t % 40) * 16, (t / 40) * 16, s.indices.data(), 640, 480, (t % 17) * 16, 0, 16, 16,
               s.colours, 0);
  state.SetItemsProcessed(state.iterations() * kTilePixels);
}
BENCHMARK(BM_Blit8Tiles);

void BM_ScaleView(benchmark::State& state) {
  Images& s = Src();
  for (auto _ : state)
    GfxScaleBlit16(gScreenBuf, 640, 480, 32, 32, 576, 336, s.pixels.data(), 640, 480, 176, 104, 288, 168);
  state.SetItemsProcessed(state.iterations() * kViewPixels);
}
BENCHMARK(BM_ScaleView);

void BM_FloorPlane(benchmark::State& state) {
  Images& s = Src();
  int angle = 0;
  for (auto _ : state)
    GfxDrawFloorPlane(gScreenBuf, 640, 480, 32, 200, 576, 181, s.pixels.data(), 256, 256, 3, 5, ++angle);
  state.SetItemsProcessed(state.iterations() * kFloorPixels);
}
BENCHMARK(BM_FloorPlane);

// The full-screen blends, each beside a memcpy of the screen's pixels from
// the same source into the same destination; the counter x_memcpy is the
// ratio, with the target beside it.
void BlendScreen(benchmark::State& state, double target,
                 int (*blend)(uint16_t*, int, int, int, int, const uint16_t*, int, int, int, int, int, int)) {
  Images& s = Src();
  gIs565 = static_cast<int>(state.range(0));
  TimeBeside(state, "x_memcpy", target, Memcpy(gScreenBuf, s.pixels.data(), kScreenPixels * 2),
             [&] { blend(gScreenBuf, 640, 480, 0, 0, s.pixels.data(), 640, 480, 0, 0, 640, 480); });
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
  gIs565 = 1;
}

void BM_HalfBlendScreen(benchmark::State& state) { BlendScreen(state, 6, GfxHalfBlit16); }
BENCHMARK(BM_HalfBlendScreen)->Arg(1)->Arg(0)->ArgName("565")->UseManualTime();

void BM_AddBlendScreen(benchmark::State& state) { BlendScreen(state, 18, GfxAddBlit16); }
BENCHMARK(BM_AddBlendScreen)->Arg(1)->Arg(0)->ArgName("565")->UseManualTime();

void BM_SubBlendScreen(benchmark::State& state) { BlendScreen(state, 12, GfxSubBlit16); }
BENCHMARK(BM_SubBlendScreen)->Arg(1)->Arg(0)->ArgName("565")->UseManualTime();

// A screen-sized 8-bit half blend on alternate rows (no target).
void BM_HalfBlend8AltScreen(benchmark::State& state) {
  Images& s = Src();
  TimeBeside(state, "x_memcpy", 0, Memcpy(gScreenBuf, s.pixels.data(), kScreenPixels * 2), [&] {
    GfxHalfBlit8Alt(gScreenBuf, 640, 480, 0, 0, s.indices.data(), 640, 480, 0, 0, 640, 480, s.colours);
  });
  state.SetItemsProcessed(state.iterations() * kScreenPixels / 2);
}
BENCHMARK(BM_HalfBlend8AltScreen)->UseManualTime();

// A plain copy of the same number of 16-bit pixels as each measure above.
void BM_Memcpy(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<uint16_t> a(n, 1), b(n);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), n * 2);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_Memcpy)->Arg(kScreenPixels)->Arg(kTilePixels)->Arg(kViewPixels)->Arg(kFloorPixels)->ArgName("pixels");

}  // namespace
