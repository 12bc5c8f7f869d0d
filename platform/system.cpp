#include "platform/system.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/internal.h"
#include "platform/testmode.h"

namespace {

std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();
std::thread::id gMainThread = std::this_thread::get_id();
std::atomic<bool> gDebugOutput{false};
uint32_t gSdlFlags = 0;
// How late a sleep of the waits wakes, in microseconds: a running mean of
// what was measured, at most the 2 ms a wait used to poll for. A wake-up
// later than that (the process was held back) counts as that much.
constexpr int64_t kMinOvershootUs = 20, kMaxOvershootUs = 2000;
// The most of a wait that is left to the poll: an eighth of it. Every wait
// then sleeps, and an estimate raised too high comes down again.
constexpr int64_t kPollShareDivisor = 8;
// How far into the tick's millisecond the sleeps of a wait aim.
constexpr int64_t kReleaseAimUs = 400;
std::atomic<int64_t> gSleepOvershootUs{200};
// The longest a wait sleeps between two pumps of the window's events: well
// within the input thread's 32 ms poll.
constexpr int64_t kPumpIntervalUs = 16000;

}  // namespace

namespace plat {

bool InitSdlSubsystem(uint32_t flags) {
  if ((gSdlFlags & flags) == flags) return true;
  if (SDL_InitSubSystem(flags) != 0) return false;
  gSdlFlags |= flags;
  return true;
}

uint64_t RealMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart).count();
}

}  // namespace plat

void PlatInit() {
  gStart = std::chrono::steady_clock::now();
  gMainThread = std::this_thread::get_id();
  const char* debug = std::getenv("OSKAVIND_DEBUG");
  gDebugOutput = debug && std::strcmp(debug, "0") != 0 && debug[0] != '\0';
  plat::TestModeFromEnvironment();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  plat::InitSdlSubsystem(SDL_INIT_EVENTS);
}

void PlatShutdown() {
  if (gSdlFlags) SDL_Quit();
  gSdlFlags = 0;
}

uint32_t PlatGetTickCount() {
  if (PlatTestMode()) return static_cast<uint32_t>(plat::VirtualNow());
  return static_cast<uint32_t>(plat::RealMilliseconds());
}

bool PlatIsMainThread() { return std::this_thread::get_id() == gMainThread; }

void PlatSleep(uint32_t ms) {
  if (PlatTestMode()) {
    if (PlatIsMainThread())
      plat::VirtualAdvanceTo(plat::VirtualNow() + ms);
    else
      plat::VirtualSleep(ms);
    return;
  }
  if (!PlatIsMainThread()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  PlatWaitUntil(PlatGetTickCount() + ms);
}

void PlatWaitUntil(uint32_t tick) {
  if (PlatTestMode()) {
    int32_t ahead = static_cast<int32_t>(tick - PlatGetTickCount());
    if (ahead <= 0) return;
    if (PlatIsMainThread())
      plat::VirtualAdvanceTo(plat::VirtualNow() + static_cast<uint32_t>(ahead));
    else
      plat::VirtualSleep(static_cast<uint32_t>(ahead));
    return;
  }
  using std::chrono::microseconds;
  using std::chrono::steady_clock;
  const bool main = PlatIsMainThread();
  // The moment the tick count reaches tick.
  const uint64_t nowMs = plat::RealMilliseconds();
  const int32_t ahead = static_cast<int32_t>(tick - static_cast<uint32_t>(nowMs));
  if (ahead <= 0) {
    if (main) plat::PumpEventsNow();
    return;
  }
  // Any moment of the tick's millisecond releases on time, so the sleeps aim
  // a little into it: a sleep that overshoots by its usual amount then ends
  // inside it and the poll below has nothing left to do.
  const steady_clock::time_point aim = gStart + std::chrono::milliseconds(nowMs + ahead) + microseconds(kReleaseAimUs);
  const microseconds pollMost = std::chrono::duration_cast<microseconds>(aim - steady_clock::now()) / kPollShareDivisor;
  // Sleep in slices (keeping the window's events flowing) until only the
  // sleeps' usual overshoot is left, then poll the clock for the release.
  // Every wake-up costs, so the slices are as long as the pumping allows.
  for (;;) {
    if (main) plat::PumpEventsNow();
    const steady_clock::time_point now = steady_clock::now();
    const microseconds left = std::chrono::duration_cast<microseconds>(aim - now);
    const microseconds overshoot = std::min(microseconds(gSleepOvershootUs.load(std::memory_order_relaxed)), pollMost);
    if (left <= overshoot) break;
    const microseconds slice = std::min(left - overshoot, microseconds(kPumpIntervalUs));
    std::this_thread::sleep_for(slice);
    // The estimate is a running mean of the overshoots, an eighth of each new one.
    const int64_t late =
        std::min(std::chrono::duration_cast<microseconds>(steady_clock::now() - now - slice).count(), kMaxOvershootUs);
    const int64_t old = gSleepOvershootUs.load(std::memory_order_relaxed);
    gSleepOvershootUs.store(std::clamp<int64_t>(old + (late - old) / 8, kMinOvershootUs, kMaxOvershootUs),
                            std::memory_order_relaxed);
  }
  while (static_cast<int32_t>(tick - PlatGetTickCount()) > 0) sched_yield();
}

struct PlatThread {
  std::thread thread;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

PlatThread* PlatThreadCreate(void (*fn)(void*), void* arg, const char* name) {
  auto* t = new PlatThread;
  const bool test = PlatTestMode();
  if (test) plat::VirtualThreadStarted();
  std::string label = name ? name : "thread";
  try {
    t->thread = std::thread([t, fn, arg, test, label] {
      if (test) plat::VirtualThreadBegins(label);
      fn(arg);
      if (test) PlatTestTrace("thread " + label + " ended");
      {
        std::lock_guard<std::mutex> lock(t->mutex);
        t->done = true;
        t->ended.notify_all();
      }
      // Only now may the virtual clock go on: a joiner then finds the thread done.
      if (test) plat::VirtualThreadEnded();
    });
  } catch (...) {
    if (test) plat::VirtualThreadEnded();
    delete t;
    return nullptr;
  }
  // Under the virtual clock the new thread runs up to its first sleep before
  // the creator goes on, so every run interleaves the same way.
  if (test && PlatIsMainThread()) plat::VirtualWaitQuiet();
  return t;
}

bool PlatThreadJoin(PlatThread* t, uint32_t timeoutMs) {
  if (!t) return true;
  bool done = false;
  if (PlatTestMode() && PlatIsMainThread()) {
    // The thread may be sleeping on the virtual clock: move it on while waiting.
    for (uint32_t waited = 0; waited <= timeoutMs; ++waited) {
      {
        std::lock_guard<std::mutex> lock(t->mutex);
        if (t->done) break;
      }
      PlatSleep(1);
    }
    std::lock_guard<std::mutex> lock(t->mutex);
    done = t->done;
  } else {
    std::unique_lock<std::mutex> lock(t->mutex);
    done = t->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), [t] { return t->done; });
  }
  if (done)
    t->thread.join();
  else
    t->thread.detach();
  // A detached thread still refers to its record, so only an ended one is freed.
  if (done) delete t;
  return done;
}

void PlatDebugOutput(const char* text) {
  if (!gDebugOutput || !text) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

bool PlatDebugOutputEnabled() { return gDebugOutput; }
void PlatSetDebugOutput(bool on) { gDebugOutput = on; }

void PlatMessageBox(const char* text, const char* caption) {
  if (PlatTestMode() || !plat::gSdlWindow ||
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, plat::gSdlWindow) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    if (PlatTestMode())
      PlatTestTrace(std::string("message box ") + (caption ? caption : "") + ": " + (text ? text : ""));
  }
}

namespace {

std::mutex gWarnedMutex;
std::set<std::string> gWarned;  // the keys of the lines said once so far

}  // namespace

void plat::ForgetWarnings() {
  std::lock_guard<std::mutex> lock(gWarnedMutex);
  gWarned.clear();
}

void PlatWarnOnce(const char* key, const char* text) {
  std::lock_guard<std::mutex> lock(gWarnedMutex);
  if (!gWarned.insert(key).second) return;
  std::fprintf(stderr, "oskavind: %s\n", text);
}

void PlatMessageBoxOnce(const char* key, const char* text, const char* caption) {
  {
    std::lock_guard<std::mutex> lock(gWarnedMutex);
    if (!gWarned.insert(std::string("box:") + key).second) return;
  }
  PlatMessageBox(text, caption);
}

void* PlatAlloc(size_t size, bool zeroed) {
  if (PlatTestMode() && PlatTestFaultsRef().allocLimit && size > PlatTestFaultsRef().allocLimit) return nullptr;
  if (size == 0) size = 1;
  return zeroed ? std::calloc(1, size) : std::malloc(size);
}

void PlatFree(void* block) { std::free(block); }

int PlatStrICmp(const char* a, const char* b) {
  auto fold = [](char c) -> int {
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u;
  };
  for (;; ++a, ++b) {
    const int ca = fold(*a), cb = fold(*b);
    if (ca != cb || ca == 0) return ca - cb;
  }
}
