// The idle main loop: the CPU the real program uses over 10 s of paced frames
// under SDL's dummy video and audio drivers in a 640 x 480 window, on the
// sample data tree with no input, beside a process that only sleeps for as
// long. cpu_percent is the game's share of one core, sleeper_cpu_percent the
// sleeper's; the start-up (the first 2 s) is not counted. Also the movie
// scene standing on its last frame beside the standing field, and the pacing
// wait itself.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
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

#include "app/app.h"
#include "bench/sample_field.h"
#include "event/movie.h"
#include "platform/movie.h"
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

// Runs the program (as BM_IdleGame does) in the child on the field of a new
// game on section 27, or in the movie scene entered from there and played to
// its end; a byte written to ready says that it stands.
[[noreturn]] void RunStanding(bool movie, int ready, const std::string& dir) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) _exit(126);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_DATA_HOME", dir.c_str(), 1);
  unsetenv("OSKAVIND_TEST");
  PlatInit();
  if (!AppStartUp(nullptr)) _exit(125);
  BenchEnterSampleField();
  if (movie) {
    MovieSceneEnter(0);
    while (!PlatMovieIsOver(gMovieDevice)) PlatSleep(10);
  }
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(124);
  _exit(AppMainLoop());
}

// The movie scene standing on its last frame beside the standing field, each
// in a program of its own, after a moment in which both were held back (60 ms
// stopped, as a busy machine holds a process now and then): their shares of
// one core over 10 s from 2 s after it, movie_cpu_percent and
// field_cpu_percent, and movie_vs_field, which should be no more than 1.
void BM_StandingMovieAfterHold(benchmark::State& state) {
  char pattern[] = "/tmp/oskavind-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  setenv("OSKAVIND_SETTINGS", (dir + "/settings.ini").c_str(), 1);
  PlatSettingsReload();
  PlatSettingSetDword(PLAT_SETTINGS_KEY, "WindowScale", 1);
  for (auto _ : state) {
    pid_t pids[2];
    pollfd ready[2];
    for (int i = 0; i < 2; ++i) {
      int fds[2];
      if (pipe(fds) != 0) std::abort();
      pids[i] = Start([&] { RunStanding(i == 0, fds[1], dir); });
      close(fds[1]);
      ready[i] = {fds[0], POLLIN, 0};
    }
    // Both stand once each has said so (the movie plays for some seconds).
    bool standing = true;
    for (pollfd& p : ready) {
      char byte = 0;
      standing = standing && poll(&p, 1, 30000) == 1 && read(p.fd, &byte, 1) == 1;
      close(p.fd);
    }
    if (!standing) {
      for (pid_t pid : pids) kill(pid, SIGKILL);
      for (pid_t pid : pids) waitpid(pid, nullptr, 0);
      state.SkipWithError("the program did not come to stand");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (pid_t pid : pids) kill(pid, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    for (pid_t pid : pids) kill(pid, SIGCONT);
    double fieldPercent = 0;
    std::thread field([&] { fieldPercent = MeasureAndStop(pids[1]); });
    const double moviePercent = MeasureAndStop(pids[0]);
    field.join();
    state.counters["movie_cpu_percent"] = moviePercent;
    state.counters["field_cpu_percent"] = fieldPercent;
    state.counters["movie_vs_field"] = fieldPercent > 0 ? moviePercent / fieldPercent : 0;
  }
  state.counters["movie_vs_field_target"] = 1;
  unsetenv("OSKAVIND_SETTINGS");
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StandingMovieAfterHold)->Iterations(1)->Unit(benchmark::kSecond);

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
