// Text drawing as every message window and menu does it each frame: 20 lines
// of 20 Big5 characters at size 16 through TxtDraw, beside a plain copy of the
// text surface's bytes.
#include "media/text.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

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

void BM_TxtDrawPage(benchmark::State& state) {
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  const std::string page = Page();
  for (auto _ : state) {
    TxtDraw(gScreenBuf, 640, 480, 20, 20, 584, 320, page.c_str(), 16, 0xFFFFFF);
    benchmark::DoNotOptimize(gScreenBuf);
  }
  state.SetItemsProcessed(state.iterations() * 400);
  MediaRelease();
  PlatTestEnd();
}
BENCHMARK(BM_TxtDrawPage)->Unit(benchmark::kMicrosecond);

void BM_MemcpyTextSurface(benchmark::State& state) {
  std::vector<uint16_t> a(TXT_SURFACE_W * TXT_SURFACE_H, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * a.size() * 2);
}
BENCHMARK(BM_MemcpyTextSurface)->Unit(benchmark::kMicrosecond);

}  // namespace
