// The main thread's processor time while the exit dialog waits for an answer,
// beside the same display presenting the game's frames with no dialog, and a
// plain copy of one frame's pixels. Runs through a real renderer (SDL's dummy
// video driver with its software renderer), on the real clock.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/baseline.h"
#include "platform/display.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/window.h"

namespace {

constexpr int kWaitMs = 500;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

intptr_t IgnoreMessages(PlatWindow*, uint32_t, uintptr_t, intptr_t) { return 0; }

intptr_t ExitDialogProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == PLAT_MSG_COMMAND) PlatEndDialog(dialog, wParam == 1 ? 1 : 0);
  return 0;
}

// The game window with its display, made once for the run.
struct Display {
  PlatWindow* window = nullptr;
  PlatSurface* primary = nullptr;
  PlatSurface* back = nullptr;
  Display() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const std::string settings =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/oskavind-bench-dialog.ini";
    setenv("OSKAVIND_SETTINGS", settings.c_str(), 1);
    PlatInit();
    PlatSettingSetDword(PLAT_SETTINGS_KEY, "WindowScale", 2);
    window = PlatWindowCreate("MIRVALEK", "Oskavind", IgnoreMessages);
    PlatWindowShow(window);
    if (window && PlatDisplayOpen(window, 640, 480, 16, false)) primary = PlatSurfaceCreatePrimary(true, &back);
  }
};

Display& TheDisplay() {
  static Display d;
  return d;
}

// Escape, pressed from another thread after the wait.
std::thread EscapeLater() {
  return std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMs));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
  });
}

// Runs one wait a benchmark iteration and reports the main thread's share of a
// core over all of them.
template <typename Wait>
void MeasureWaits(benchmark::State& state, Wait wait) {
  if (!TheDisplay().primary) {
    state.SkipWithError("no display");
    return;
  }
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    wait(TheDisplay());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += seconds;
    state.SetIterationTime(seconds);
  }
  state.counters["main_thread_cpu_%"] = wall > 0 ? 100.0 * cpu / wall : 0;
}

void BM_ExitDialogWaiting(benchmark::State& state) {
  MeasureWaits(state, [](Display& d) {
    std::thread escape = EscapeLater();
    benchmark::DoNotOptimize(PlatDialogBox(129, d.window, ExitDialogProc));
    escape.join();
  });
}
BENCHMARK(BM_ExitDialogWaiting)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

// The same display with no dialog: the game's frames, presented at 30 a second.
void BM_GameFramesNoDialog(benchmark::State& state) {
  MeasureWaits(state, [](Display& d) {
    uint32_t next = PlatGetTickCount();
    for (int frame = 0; frame < kWaitMs * 30 / 1000; ++frame) {
      PlatPresentFlip(d.primary);
      next += 33;
      PlatWaitUntil(next);
    }
  });
}
BENCHMARK(BM_GameFramesNoDialog)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
