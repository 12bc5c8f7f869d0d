// Text drawing as every message window and menu does it each frame: 20 lines
// of 20 Big5 characters at size 16 through TxtDraw, beside a plain copy of the
// text surface's bytes, and one line of the page beside the whole page.
#include "media/text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/beside.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

// 20 lines of 20 different common characters (Big5 0xA4 0x40 onwards).
std::string Page() {
  std::string text;
  int trail = 0x40;
  for (int line = 0; line < 20; ++line) {
    for (int i = 0; i < 20; ++i) {
      text += '\xA4';
      text += static_cast<char>(trail);
      trail = trail == 0x7E ? 0xA1 : trail == 0xFE ? 0x40 : trail + 1;
    }
    text += '\n';
  }
  return text;
}

// Test mode with the media library started, for the length of a benchmark.
struct Media {
  Media() {
    PlatTestBegin();
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  }
  ~Media() {
    MediaRelease();
    PlatTestEnd();
  }
};

// A copy of the text surface's pixels, the baseline of the page.
struct SurfaceCopy {
  std::vector<uint16_t> from = std::vector<uint16_t>(TXT_SURFACE_W * TXT_SURFACE_H, 1), to = from;
  auto Baseline() { return Memcpy(to.data(), from.data(), from.size() * 2); }
};

void DrawText(const std::string& text) {
  TxtDraw(gScreenBuf, 640, 480, 20, 20, 584, 320, text.c_str(), 16, 0xFFFFFF);
  benchmark::DoNotOptimize(gScreenBuf);
}

// The whole page through TxtDraw; x_memcpy is its time over a copy of the text surface.
void BM_TxtDrawPage(benchmark::State& state) {
  Media media;
  SurfaceCopy copy;
  const std::string page = Page();
  TimeBeside(state, "x_memcpy", 40, copy.Baseline(), [&] { DrawText(page); });
  state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_TxtDrawPage)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The page's layout and rasterising alone, without the copy-out.
void BM_TxtRenderPage(benchmark::State& state) {
  Media media;
  SurfaceCopy copy;
  const std::string page = Page();
  TimeBeside(state, "x_memcpy", 0, copy.Baseline(), [&] { TxtRender(page.c_str(), 584, 320, 16, 496, 0xFFFFFF); });
  state.SetItemsProcessed(state.iterations() * 400);
}
BENCHMARK(BM_TxtRenderPage)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The page's first line in the same box, beside the whole page: x_page is the
// line's time over the page's.
void BM_TxtDrawLine(benchmark::State& state) {
  Media media;
  const std::string page = Page();
  const std::string line = page.substr(0, page.find('\n'));
  TimeBeside(
      state, "x_page", 0.25, [&] { DrawText(page); }, [&] { DrawText(line); });
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_TxtDrawLine)->Unit(benchmark::kMicrosecond)->UseManualTime();

void BM_MemcpyTextSurface(benchmark::State& state) {
  SurfaceCopy copy;
  for (auto _ : state) copy.Baseline()();
  state.SetBytesProcessed(state.iterations() * copy.from.size() * 2);
}
BENCHMARK(BM_MemcpyTextSurface)->Unit(benchmark::kMicrosecond);

}  // namespace
