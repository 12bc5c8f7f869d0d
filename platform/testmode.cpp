/*
 * Runs the layer in test mode: a virtual millisecond clock that the caller of VirtualAdvanceTo
 * moves and the layer's other threads sleep on, input injected as SDL events at scheduled virtual
 * times, a copy of each presented frame, one-shot fault counters and a line trace.
 * VirtualAdvanceTo first waits until no layer thread runs, then steps through whichever comes
 * first, the next scheduled input or the next due sleep. It runs input callbacks itself and wakes
 * sleepers one at a time, each time waiting until the woken thread sleeps again or ends. Threads
 * take part through VirtualThreadStarted, VirtualThreadBegins, VirtualSleep and
 * VirtualThreadEnded, which keep gRunning, gAwake and gWakeTimes under gClockMutex. Scripts are
 * parsed whole into timed callbacks before any is scheduled, and PlatTestEnd lets every sleeper go
 * by clearing the test flag.
 */
#include "platform/testmode.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/audio.h"
#include "platform/internal.h"
#include "platform/system.h"

namespace {

// Atomic because PlatTestMode and the sleepers' wait condition read it without taking a lock.
std::atomic<bool> gTestMode{false};
// Filled from OSKAVIND_TEST_FAULTS or by tests through PlatTestFaultsRef; ResetState puts every
// field back to its default.
PlatTestFaults gFaults;
PlatTestKnobs gKnobs;

// The virtual clock. Layer threads sleep on it; the main thread moves it.
std::mutex gClockMutex;
std::condition_variable gClockChanged;
// Virtual milliseconds since PlatTestBegin; 64 bits, so advancing the clock never wraps it.
uint64_t gNow = 0;
// Raised by VirtualThreadStarted and on each return from VirtualSleep, lowered by VirtualSleep and
// VirtualThreadEnded; the clock moves only while it is 0 or less.
int gRunning = 0;  // layer threads that are not asleep
// The sleeping ones, by wake time and then by when they went to sleep; the
// clock wakes them one at a time in that order, so that two threads due at
// the same time always run in the same order.
std::map<std::pair<uint64_t, uint64_t>, std::thread::id> gWakeTimes;
// Each sleep takes the next number, so equal wake times are ordered by when the threads went to
// sleep, and each key is unique.
uint64_t gSleeps = 0;                                 // sleeps so far, the second key of gWakeTimes
// Starts at a number no sleep reaches, so no thread wakes before the clock names its sleep.
uint64_t gWoken = UINT64_MAX;                         // the sleep the clock has ended
std::map<std::thread::id, std::string> gThreadNames;  // every layer thread that has begun
std::set<std::thread::id> gAwake;                     // those of them that run

// How long a layer thread may run before the trace names it. It is only
// named: the clock waits on for it, however long it takes.
constexpr auto kSlowThread = std::chrono::seconds(30);

// One piece of injected input; order is a running count that keeps callbacks due at the same time
// in the order they were added.
struct Scheduled {
  uint64_t at;
  uint64_t order;
  std::function<void()> fn;
};
std::vector<Scheduled> gSchedule;  // kept sorted by (at, order)
uint64_t gScheduleOrder = 0;

std::mutex gFrameMutex;
// The last frame copied by RecordFrame, 640x480 pixels packed without row padding.
std::vector<uint16_t> gLastFrame;
bool gLastFrame565 = true;
// Counts every present, also those whose pixels are not kept.
int gFrameCount = 0;

std::mutex gTraceMutex;
// Lines in memory for PlatTestTraceLines; gTracePath, when set, also gets each line appended.
std::vector<std::string> gTrace;
std::string gTracePath;

// The names of the threads the clock waits for (clock lock held): those that
// run, and those due to wake that have not yet.
std::string AwaitedLocked() {
  // Names are collected once each, so several threads under one name appear once; a thread counted
  // in gRunning but not yet begun has no entry in either set, which is why an empty list reads
  // "new".
  std::string names;
  std::set<std::string> named;
  const auto add = [&](std::thread::id id) {
    auto it = gThreadNames.find(id);
    const std::string name = it == gThreadNames.end() ? "new" : it->second;
    if (named.insert(name).second) names += (names.empty() ? "" : ", ") + name;
  };
  for (std::thread::id id : gAwake) add(id);
  for (auto [wake, id] : gWakeTimes)
    if (wake.first <= gNow) add(id);
  if (names.empty()) names = "new";
  return names;
}

// Waits (with the clock lock held) until done() holds. The layer's threads
// take as long as they take, so that a busy machine gives the same run as an
// idle one: the clock never moves on without them. A thread that never comes
// back hangs the run, which the test's own time limit ends; the trace names
// the thread first.
template <typename Done>
void WaitForThreadsLocked(std::unique_lock<std::mutex>& lock, Done done) {
  // The first wait is bounded only so the slow thread can be named; afterwards the wait has no
  // limit.
  if (gClockChanged.wait_for(lock, kSlowThread, done)) return;
  const std::string names = AwaitedLocked();
  // The trace takes its own lock and may write a file, so the clock lock is released around it;
  // done() is checked again after relocking.
  lock.unlock();
  PlatTestTrace("clock: waiting for the thread " + names);
  lock.lock();
  gClockChanged.wait(lock, done);
}

void WaitQuietLocked(std::unique_lock<std::mutex>& lock) {
  // Quiet means no layer thread is between waking and its next sleep or end.
  WaitForThreadsLocked(lock, [] { return gRunning <= 0; });
}

// Takes the clock, frame and trace locks in that order, nested.
void ResetState() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gNow = 0;
  gSchedule.clear();
  gFaults = PlatTestFaults{};
  gKnobs = PlatTestKnobs{};
  {
    std::lock_guard<std::mutex> f(gFrameMutex);
    // A black 640x480 frame, so PlatTestLastFrame has the full size before the first present.
    gLastFrame.assign(640 * 480, 0);
    gFrameCount = 0;
  }
  std::lock_guard<std::mutex> t(gTraceMutex);
  gTrace.clear();
}

// Maps the script's words to the numbers PlatTestMouseButton takes (0 left, 1 right); any other
// word is refused.
bool ParseButton(const std::string& s, int* button) {
  if (s == "left")
    *button = 0;
  else if (s == "right")
    *button = 1;
  else
    return false;
  return true;
}

}  // namespace

namespace plat {

// The full 64-bit time, read under the clock lock.
uint64_t VirtualNow() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  return gNow;
}

// Moves the clock to target, stopping at each scheduled input and each due sleep in time order.
// Scheduled input and wake times already behind gNow run without moving the clock back.
void VirtualAdvanceTo(uint64_t target) {
  std::unique_lock<std::mutex> lock(gClockMutex);
  // Threads still running from before would otherwise see the clock jump under them.
  WaitQuietLocked(lock);
  for (;;) {
    uint64_t nextWake = gWakeTimes.empty() ? UINT64_MAX : gWakeTimes.begin()->first.first;
    uint64_t nextEvent = gSchedule.empty() ? UINT64_MAX : gSchedule.front().at;
    uint64_t next = std::min(nextWake, nextEvent);
    // Nothing is due up to target, so the loop ends.
    if (next > target) break;
    if (next > gNow) gNow = next;
    // On a tie the input runs first, since the comparison uses <=.
    if (nextEvent <= nextWake) {
      // Input due now is delivered before the threads that wake at the same
      // time, as an event arriving before a poll would be.
      auto fn = std::move(gSchedule.front().fn);
      gSchedule.erase(gSchedule.begin());
      // The callback runs without the clock lock, as callbacks may themselves take it (PlatTestAt
      // does).
      lock.unlock();
      fn();
      lock.lock();
    } else {
      // The first thread due wakes alone; it leaves gWakeTimes itself, and
      // the clock waits until it sleeps again before the next one wakes.
      const auto due = gWakeTimes.begin()->first;
      // Names the one sleep that may return; every sleeper is notified, but only the one whose
      // number matches wakes.
      gWoken = due.second;
      gClockChanged.notify_all();
      // First waits until the woken thread has removed its own entry, then until it and any
      // threads it started have slept again or ended.
      WaitForThreadsLocked(lock, [due] { return !gWakeTimes.count(due); });
      WaitQuietLocked(lock);
    }
  }
  // Lands exactly on target even when nothing was due on the way.
  if (target > gNow) gNow = target;
  lock.unlock();
  // Audio and window events are updated once per advance, after the lock is released.
  AudioClockMoved();
  PumpEventsNow();
}

// Blocks the calling layer thread until VirtualAdvanceTo wakes this sleep by its number, or test
// mode ends. Example: at gNow 100 a sleep of 30 ms enters gWakeTimes as (130, n) and returns only
// when the clock reaches 130 and picks it.
void VirtualSleep(uint32_t ms) {
  std::unique_lock<std::mutex> lock(gClockMutex);
  const std::thread::id self = std::this_thread::get_id();
  const uint64_t sleep = gSleeps++;
  auto it = gWakeTimes.emplace(std::make_pair(gNow + ms, sleep), self).first;
  // Leaving gAwake and lowering gRunning before waiting is what lets the clock count this thread
  // as quiet.
  gAwake.erase(self);
  --gRunning;
  gClockChanged.notify_all();
  // PlatTestEnd clears the flag and notifies, which releases every sleeper at once.
  gClockChanged.wait(lock, [sleep] { return gWoken == sleep || !gTestMode; });
  // Removing the entry here is the signal the clock's first wait in VirtualAdvanceTo looks for.
  gWakeTimes.erase(it);
  gAwake.insert(self);
  // Counted as running again, so the clock waits until this thread sleeps again or ends.
  ++gRunning;
  gClockChanged.notify_all();
}

// Counts a thread as running before it has a name; VirtualThreadBegins gives it one.
void VirtualThreadStarted() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  ++gRunning;
}

// Names the calling thread for the slow-thread trace and marks it as running.
void VirtualThreadBegins(const std::string& name) {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gThreadNames[std::this_thread::get_id()] = name;
  gAwake.insert(std::this_thread::get_id());
}

// Forgets the thread and lowers gRunning, waking a clock that waits for quiet.
void VirtualThreadEnded() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  gThreadNames.erase(std::this_thread::get_id());
  gAwake.erase(std::this_thread::get_id());
  --gRunning;
  gClockChanged.notify_all();
}

// Blocks until no layer thread is running.
void VirtualWaitQuiet() {
  std::unique_lock<std::mutex> lock(gClockMutex);
  WaitQuietLocked(lock);
}

// Copies the primary picture when keepFrames is set; pitchPixels may exceed 640 (648 with
// padPitch) and only the first 640 pixels of each row are kept.
void RecordFrame(const uint16_t* pixels, int pitchPixels, bool is565) {
  {
    std::lock_guard<std::mutex> lock(gFrameMutex);
    if (gKnobs.keepFrames) {
      gLastFrame.resize(640 * 480);
      for (int y = 0; y < 480; ++y)
        std::memcpy(&gLastFrame[y * 640], pixels + static_cast<size_t>(y) * pitchPixels, 640 * 2);
      gLastFrame565 = is565;
    }
    // Counted even when keepFrames is off, so frame counts stay right in runs that skip the copy.
    ++gFrameCount;
  }
}

// One-shot countdown: -1 is off, n fails the (n+1)-th call. Example: failLockAt = 2 returns false
// twice (2 to 1, 1 to 0), true on the third call, and then stays at -1, so it never fires again.
// Outside test mode it never fires and the counter is left alone.
bool TakeFault(int& counter) {
  if (!gTestMode || counter < 0) return false;
  if (counter == 0) {
    counter = -1;
    return true;
  }
  --counter;
  return false;
}

void TestModeFromEnvironment() {
  const char* test = std::getenv("OSKAVIND_TEST");
  // Unset, empty and "0" all leave test mode off.
  if (!test || !*test || std::strcmp(test, "0") == 0) return;
  PlatTestBegin();
  if (const char* trace = std::getenv("OSKAVIND_TEST_TRACE")) {
    gTracePath = trace;
    // Opening the file with trunc empties the trace of an earlier run; the stream closes at once.
    std::ofstream(gTracePath, std::ios::trunc);
  }
  if (const char* faults = std::getenv("OSKAVIND_TEST_FAULTS")) {
    // Comma-separated: vram=<bytes>, 555, lost=<present>, lockfail=<lock>, noaudio, pad,
    // writefail=<piece>, flushfail, renamefail
    std::stringstream in(faults);
    std::string item;
    while (std::getline(in, item, ',')) {
      // Items that match none of these words are ignored.
      if (item == "555")
        gFaults.layout555 = true;
      else if (item == "noaudio")
        gFaults.noAudioDevice = true;
      else if (item == "pad")
        gFaults.padPitch = true;
      else if (item == "flushfail")
        gFaults.failReplaceFlush = true;
      else if (item == "renamefail")
        gFaults.failReplaceRename = true;
      else if (item.rfind("writefail=", 0) == 0)
        gFaults.failReplaceWrite = std::atoi(item.c_str() + 10);
      else if (item.rfind("vram=", 0) == 0)
        gFaults.freeVideoMemory = std::strtoul(item.c_str() + 5, nullptr, 10);
      else if (item.rfind("lost=", 0) == 0)
        gFaults.loseSurfacesAtPresent = std::atoi(item.c_str() + 5);
      else if (item.rfind("lockfail=", 0) == 0)
        gFaults.failLockAt = std::atoi(item.c_str() + 9);
    }
  }
  // Recording starts only when the variable names a file.
  if (const char* audio = std::getenv("OSKAVIND_TEST_AUDIO"); audio && *audio) PlatAudioRecord(audio);
  if (const char* script = std::getenv("OSKAVIND_TEST_SCRIPT")) {
    // A script that cannot be read is reported on standard error and the run goes on without it.
    if (std::string why; !PlatTestRunScriptFile(script, &why))
      std::fprintf(stderr, "oskavind: cannot read test script %s: %s\n", script, why.c_str());
  }
}

}  // namespace plat

bool PlatTestMode() { return gTestMode; }

void PlatTestBegin() {
  ResetState();
  plat::InputTestReset();
  plat::WindowTestReset();
  plat::SettingsTestReset();
  plat::ForgetWarnings();
  // State is reset before the flag is set, so nothing reads half-reset state in test mode.
  gTestMode = true;
  // SDL must not look for a real display or sound card.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

void PlatTestEnd() {
  // Stops any audio recording before the state is cleared.
  PlatAudioRecord(nullptr);
  gTestMode = false;
  // Wakes every thread in VirtualSleep, whose wait ends once test mode is off.
  gClockChanged.notify_all();
  ResetState();
}

PlatTestFaults& PlatTestFaultsRef() { return gFaults; }

PlatTestKnobs& PlatTestKnobsRef() { return gKnobs; }

// Works through a member pointer so one function serves every knob. Example: with cutInStride at
// 0, or outside test mode, the fallback is returned.
int PlatTestKnob(int PlatTestKnobs::*knob, int fallback) {
  const int value = gKnobs.*knob;
  return gTestMode && value >= 1 ? value : fallback;
}

bool PlatTestStepPresents(int PlatTestKnobs::*stride, int step, bool last) {
  // Example: a stride of 4 presents steps 0, 4, 8 and the last; a stride of 1 presents every step.
  return last || step % PlatTestKnob(stride, 1) == 0;
}

// Reads the clock, then advances from that value.
void PlatTestAdvance(uint32_t ms) { plat::VirtualAdvanceTo(plat::VirtualNow() + ms); }

void PlatTestAt(uint32_t atMs, std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(gClockMutex);
  Scheduled s{atMs, gScheduleOrder++, std::move(fn)};
  // upper_bound puts the new item after every item due at the same time, keeping insertion order
  // among them.
  auto pos = std::upper_bound(gSchedule.begin(), gSchedule.end(), s, [](const Scheduled& a, const Scheduled& b) {
    return a.at < b.at || (a.at == b.at && a.order < b.order);
  });
  gSchedule.insert(pos, std::move(s));
}

std::string PlatTestAwaitedThreads() {
  std::lock_guard<std::mutex> lock(gClockMutex);
  return AwaitedLocked();
}

bool PlatTestKey(const char* sdlKeyName, bool down) {
  SDL_Scancode sc = SDL_GetScancodeFromName(sdlKeyName);
  // Unknown names send no event and return false.
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = sc;
  // Without a video driver SDL has no keymap of its own; the name gives the key.
  e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
  if (e.key.keysym.sym == SDLK_UNKNOWN) e.key.keysym.sym = SDL_GetKeyFromName(sdlKeyName);
  // Stamped with the current tick so handlers see the virtual time.
  e.key.timestamp = PlatGetTickCount();
  plat::HandleEvent(e);
  return true;
}

void PlatTestText(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Longer text is cut to fit the event's buffer; the zeroed event keeps its last byte as the
  // terminator.
  std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
  plat::HandleEvent(e);
}

void PlatTestMouseMove(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  plat::HandleEvent(e);
}

void PlatTestMouseButton(int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  // Any button other than 0 becomes the right button.
  e.button.button = button == 0 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  plat::HandleEvent(e);
}

void PlatTestFocus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  plat::HandleEvent(e);
}

void PlatTestCloseWindow() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  plat::HandleEvent(e);
}

namespace {

// A time in milliseconds: decimal digits only, at most 2^32 - 1.
bool ParseMs(const std::string& text, uint32_t* out) {
  // Ten digits bound the value below what stoull can overflow; "4294967296" has ten digits but is
  // then refused as over 2^32 - 1.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long n = std::stoull(text);
  if (n > UINT32_MAX) return false;
  *out = static_cast<uint32_t>(n);
  return true;
}

}  // namespace

// Parses every line into (time, callback) pairs first and schedules them only once all lines are
// read, so a bad line leaves nothing scheduled. The number in why counts every line read, blank
// and comment lines included.
bool PlatTestRunScript(const std::string& script, std::string* why) {
  std::vector<std::pair<uint32_t, std::function<void()>>> items;
  std::istringstream lines(script);
  std::string line;
  int number = 0;
  const auto refuse = [&](const std::string& reason) {
    if (why) *why = "line " + std::to_string(number) + ": " + reason;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string first;
    // Blank lines, and lines whose first word starts with '#', are skipped even after leading
    // spaces.
    if (!(in >> first) || first[0] == '#') continue;
    uint32_t t = 0;
    if (!ParseMs(first, &t)) return refuse("the time " + first + " is not a number of 0 to 4294967295 ms");
    std::string cmd;
    if (!(in >> cmd)) return refuse("a command follows the time");
    if (cmd == "down" || cmd == "up" || cmd == "tap") {
      std::string key;
      std::getline(in >> std::ws, key);
      uint32_t held = 0;
      if (cmd == "tap") {
        // The last word is the time held; the key name may hold spaces.
        auto space = key.find_last_of(' ');
        if (space == std::string::npos) return refuse("tap takes a key and the time it is held");
        const std::string heldText = key.substr(space + 1);
        // The release time t + held must fit in 32 bits. Example: t 4294967000 with held 500 is
        // refused.
        if (!ParseMs(heldText, &held) || held > UINT32_MAX - t)
          return refuse("the key is held " + heldText + " ms, past 4294967295 ms or not a number");
        key.erase(space);
      }
      // Key names are checked now, so an unknown key fails the whole script rather than being
      // skipped when its time comes.
      if (SDL_GetScancodeFromName(key.c_str()) == SDL_SCANCODE_UNKNOWN) return refuse("no key is named " + key);
      if (cmd == "tap") {
        items.push_back({t, [key] { PlatTestKey(key.c_str(), true); }});
        items.push_back({t + held, [key] { PlatTestKey(key.c_str(), false); }});
      } else {
        bool down = cmd == "down";
        items.push_back({t, [key, down] { PlatTestKey(key.c_str(), down); }});
      }
    } else if (cmd == "text") {
      std::string text;
      std::getline(in >> std::ws, text);
      items.push_back({t, [text] { PlatTestText(text.c_str()); }});
    } else if (cmd == "mouse") {
      int x, y;
      if (!(in >> x >> y)) return refuse("mouse takes x and y");
      items.push_back({t, [x, y] { PlatTestMouseMove(x, y); }});
    } else if (cmd == "button") {
      std::string which, state;
      int button;
      if (!(in >> which >> state) || !ParseButton(which, &button) || (state != "down" && state != "up"))
        return refuse("button takes left or right, then down or up");
      bool down = state == "down";
      items.push_back({t, [button, down] { PlatTestMouseButton(button, down); }});
    } else if (cmd == "focus") {
      std::string state;
      if (!(in >> state) || (state != "on" && state != "off")) return refuse("focus takes on or off");
      bool on = state == "on";
      items.push_back({t, [on] { PlatTestFocus(on); }});
    } else if (cmd == "close") {
      items.push_back({t, [] { PlatTestCloseWindow(); }});
    } else if (cmd == "shot") {
      std::string path;
      std::getline(in >> std::ws, path);
      if (path.empty()) return refuse("shot takes a file");
      items.push_back(
          {t, [path] { PlatTestTrace((PlatTestSaveFrameBmp(path.c_str()) ? "shot " : "shot failed ") + path); }});
    } else {
      return refuse("no command is named " + cmd);
    }
  }
  // Everything is scheduled in script order, so equal times keep the order of the lines.
  for (auto& item : items) PlatTestAt(item.first, std::move(item.second));
  return true;
}

bool PlatTestRunScriptFile(const char* path, std::string* why) {
  std::ifstream in(path);
  if (!in) {
    // Only a failure to open is reported; read errors after opening are not checked.
    if (why) *why = "it cannot be opened";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return PlatTestRunScript(text.str(), why);
}

int PlatTestFrameCount() {
  std::lock_guard<std::mutex> lock(gFrameMutex);
  return gFrameCount;
}

std::vector<uint16_t> PlatTestLastFrame() {
  std::lock_guard<std::mutex> lock(gFrameMutex);
  return gLastFrame;
}

bool PlatTestLastFrameIs565() {
  std::lock_guard<std::mutex> lock(gFrameMutex);
  return gLastFrame565;
}

bool PlatTestSaveFrameBmp(const char* hostPath) {
  std::vector<uint16_t> frame = PlatTestLastFrame();
  bool is565 = PlatTestLastFrameIs565();
  const int w = 640, h = 480, rowBytes = w * 3;
  // A 54-byte header (14 file bytes and the 40-byte info header) then 640 * 3 = 1920 bytes a row;
  // 1920 is a multiple of 4, so rows need no padding.
  const uint32_t size = 54 + rowBytes * h;
  std::vector<uint8_t> out(size, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  // One plane at 24 bits per pixel; the other header fields stay 0 (no compression).
  out[26] = 1;
  out[28] = 24;
  put32(34, rowBytes * h);
  for (int y = 0; y < h; ++y) {
    // With a positive height BMP rows run from the bottom up, so frame row 0 goes last.
    uint8_t* row = &out[54 + static_cast<size_t>(h - 1 - y) * rowBytes];
    for (int x = 0; x < w; ++x) {
      uint16_t p = frame[y * w + x];
      int r, g, b;
      if (is565) {
        r = (p >> 11) & 31;
        g = (p >> 5) & 63;
        b = p & 31;
        // The 6-bit green is widened by repeating its top bits: 63 gives 252 | 3 = 255, 0 stays 0.
        g = (g << 2) | (g >> 4);
      } else {
        r = (p >> 10) & 31;
        g = (p >> 5) & 31;
        b = p & 31;
        g = (g << 3) | (g >> 2);
      }
      // Pixels are written blue, green, red; 5-bit red or blue r becomes (r << 3) | (r >> 2), so
      // 31 gives 255 and 16 gives 132.
      row[x * 3 + 0] = static_cast<uint8_t>((b << 3) | (b >> 2));
      row[x * 3 + 1] = static_cast<uint8_t>(g);
      row[x * 3 + 2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    }
  }
  FILE* f = std::fopen(hostPath, "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Closing is checked too, since a write held in the buffer can fail only at close.
  return std::fclose(f) == 0 && ok;
}

void PlatTestTrace(const std::string& line) {
  // Outside test mode nothing is recorded.
  if (!gTestMode) return;
  std::lock_guard<std::mutex> lock(gTraceMutex);
  gTrace.push_back(line);
  if (!gTracePath.empty()) {
    // Opened per line in append mode, so the file holds every line even if the run is cut short.
    std::ofstream out(gTracePath, std::ios::app);
    out << line << '\n';
  }
}

void PlatTestClearTrace() {
  std::lock_guard<std::mutex> lock(gTraceMutex);
  gTrace.clear();
  // shrink_to_fit releases the memory as well.
  gTrace.shrink_to_fit();
}

std::vector<std::string> PlatTestTraceLines() {
  std::lock_guard<std::mutex> lock(gTraceMutex);
  return gTrace;
}
