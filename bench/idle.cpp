// The idle main loop: the CPU the real program uses over 10 s of paced frames
// under SDL's dummy video and audio drivers in a 640 x 480 window, on the
// sample data tree with no input, beside a process that only sleeps for as
// long. cpu_percent is the game's share of one core, sleeper_cpu_percent the
// sleeper's; the start-up (the first 2 s) is not counted.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/settings.h"
#include "platform/system.h"

namespace {

constexpr auto kSettle = std::chrono::seconds(2);
constexpr auto kMeasure = std::chrono::seconds(10);

// The process's time on a CPU so far, in seconds (user and system).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  if (in >> ns) return ns / 1e9;
  return -1;
}

// Starts a process with run in the child; returns its id.
template <typename Child>
pid_t Start(Child run) {
  const pid_t pid = fork();
  if (pid == 0) {
    run();
    _exit(127);
  }
  return pid;
}

// The share of one core the process takes over the measured window; it is
// then killed and reaped.
double MeasureAndStop(pid_t pid) {
  std::this_thread::sleep_for(kSettle);
  const auto t0 = std::chrono::steady_clock::now();
  const double c0 = CpuSeconds(pid);
  std::this_thread::sleep_for(kMeasure);
  const double c1 = CpuSeconds(pid);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  return c0 < 0 || c1 < 0 ? -1 : 100 * (c1 - c0) / wall;
}

void BM_IdleGame(benchmark::State& state) {
  char pattern[] = "/tmp/oskavind-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string settings = dir + "/settings.ini";
  setenv("OSKAVIND_SETTINGS", settings.c_str(), 1);
  PlatSettingsReload();
  PlatSettingSetDword(PLAT_SETTINGS_KEY, "WindowScale", 1);
  for (auto _ : state) {
    const pid_t game = Start([] {
      if (chdir(OSKAVIND_SAMPLE_DIR) != 0) _exit(126);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("OSKAVIND_TEST");
      execl(OSKAVIND_BIN, OSKAVIND_BIN, static_cast<char*>(nullptr));
    });
    const pid_t sleeper = Start([] {
      std::this_thread::sleep_for(kSettle + kMeasure + std::chrono::seconds(5));
      _exit(0);
    });
    double sleeperPercent = 0;
    std::thread other([&] { sleeperPercent = MeasureAndStop(sleeper); });
    const double gamePercent = MeasureAndStop(game);
    other.join();
    state.counters["cpu_percent"] = gamePercent;
    state.counters["sleeper_cpu_percent"] = sleeperPercent;
  }
  state.counters["cpu_percent_target"] = 2.5;
  unsetenv("OSKAVIND_SETTINGS");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_IdleGame)->Iterations(1)->Unit(benchmark::kSecond);

// The pacing wait itself: waits of one frame period, each to its deadline.
// A wait is kept to the millisecond when the tick count it returns at is the
// deadline: late_waits counts those that returned a millisecond or more
// after it, early_waits those that returned before it (both should be 0);
// cpu_percent is the waits' share of one core.
void BM_PacingWait(benchmark::State& state) {
  PlatInit();
  int late = 0, early = 0;
  const std::clock_t cpu0 = std::clock();
  const auto wall0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const uint32_t deadline = PlatGetTickCount() + 33;
    PlatWaitUntil(deadline);
    const int32_t off = static_cast<int32_t>(PlatGetTickCount() - deadline);
    late += off > 0;
    early += off < 0;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  state.counters["cpu_percent"] = 100.0 * static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC / wall;
  state.counters["late_waits"] = late;
  state.counters["early_waits"] = early;
  PlatShutdown();
}
BENCHMARK(BM_PacingWait)->Iterations(150)->Unit(benchmark::kMillisecond);

}  // namespace
