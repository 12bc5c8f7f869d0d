// The plain baseline every benchmark runs beside: a copy of a whole screen.
#pragma once

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "media/display.h"

inline void BM_ScreenCopyBaseline(benchmark::State& state) {
  std::vector<uint16_t> dst(SCREEN_W * SCREEN_H), src(SCREEN_W * SCREEN_H, 0x1234);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * sizeof src[0]);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * src.size() * sizeof src[0]);
}
