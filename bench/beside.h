// Times a benchmark's path beside a plain baseline in the same run: each
// iteration runs the baseline, then the path, each timed on its own, so both
// see the same load of a shared machine. The benchmark reports the path's time
// (manual timing) and the counter named by the caller, the ratio of the two
// totals, with the target ratio beside it where there is one.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

template <typename Baseline, typename Path>
void TimeBeside(benchmark::State& state, const std::string& ratioName, double target, Baseline baseline, Path path) {
  using Clock = std::chrono::steady_clock;
  double baselineSeconds = 0, pathSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    baseline();
    benchmark::ClobberMemory();
    const Clock::time_point t1 = Clock::now();
    path();
    benchmark::ClobberMemory();
    const Clock::time_point t2 = Clock::now();
    baselineSeconds += std::chrono::duration<double>(t1 - t0).count();
    const double seconds = std::chrono::duration<double>(t2 - t1).count();
    pathSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters[ratioName] = baselineSeconds > 0 ? pathSeconds / baselineSeconds : 0;
  if (target > 0) state.counters[ratioName + "_target"] = target;
}

// The baseline most paths are measured against: a memcpy of their pixels.
inline auto Memcpy(void* to, const void* from, size_t bytes) {
  return [=] {
    std::memcpy(to, from, bytes);
    benchmark::DoNotOptimize(to);
  };
}
