// The test mode: its script of timed input (what it schedules and what it
// refuses), what a start forgets, its knobs and its clock.
#include "platform/testmode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "platform/window.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

// A line that cannot be read refuses the whole script, by its number and why.
TEST(TestScript, ALineThatCannotBeReadIsRefusedByItsNumber) {
  TestModeScope testMode;
  const struct {
    const char* script;
    const char* why;  // empty: the script is taken
  } cases[] = {
      {"# a comment\n\n4294967295 close\n0 tap Return 4294967295\n", ""},
      {"100 close\n4294967296 close\n", "line 2: the time 4294967296 is not a number of 0 to 4294967295 ms"},
      {"99999999999 close\n", "line 1: the time 99999999999 is not"},
      {"-5 close\n", "line 1: the time -5 is not"},
      {"10x close\n", "line 1: the time 10x is not"},
      {"4294967000 tap Return 296\n", "line 1: the key is held 296 ms, past 4294967295 ms"},
      {"0 tap Return\n", "line 1: tap takes a key and the time it is held"},
      {"0 tap Return x\n", "line 1: the key is held x ms"},
      {"0 tap Return 40\n1 down NoSuchKey\n", "line 2: no key is named NoSuchKey"},
      {"0 mouse 5\n", "line 1: mouse takes x and y"},
      {"0 button middle down\n", "line 1: button takes left or right"},
      {"0 jump\n", "line 1: no command is named jump"},
      {"0\n", "line 1: a command follows the time"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::string why;
    EXPECT_EQ(PlatTestRunScript(c.script, &why), *c.why == '\0');
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
}

// Each test-mode start begins with nothing said yet, so a line said once in
// one test is said again in the next.
TEST(TestMode, AStartForgetsTheLinesSaidOnce) {
  TestModeScope testMode;
  EXPECT_EQ(StderrOf([] { PlatWarnOnce("testmode-key", "said"); }), "oskavind: said\n");
  EXPECT_EQ(StderrOf([] { PlatWarnOnce("testmode-key", "said"); }), "");
  PlatTestBegin();
  EXPECT_EQ(StderrOf([] { PlatWarnOnce("testmode-key", "said"); }), "oskavind: said\n");
}

// Each start also begins with no message queued for the window and no Alt
// held alone: keys pressed in one test never reach the window or a dialog of
// the next.
TEST(TestMode, AStartForgetsTheQueuedMessagesAndTheAltHeldAlone) {
  TestModeScope testMode;
  ASSERT_TRUE(PlatTestKey("Escape", true));
  EXPECT_TRUE(PlatPeekMessage());
  PlatTestKey("Escape", false);
  PlatTestKey("Left Alt", true);
  PlatTestBegin();
  EXPECT_FALSE(PlatPeekMessage()) << "the Escape of before the start";
  PlatTestKey("Left Alt", false);
  EXPECT_FALSE(PlatPeekMessage()) << "the Alt pressed before the start opens no menu";
}

// A knob reads as the game's value outside test mode and when below 1; the
// test mode's start and end put every knob back, so none outlasts its test.
TEST(TestMode, KnobsBelowOneAreRefusedAndEveryStartOrEndPutsThemBack) {
  const struct {
    int value;
    bool inTestMode;
    int read;
  } cases[] = {{7, true, 7}, {1, true, 1}, {0, true, 50}, {-3, true, 50}, {7, false, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.inTestMode) PlatTestBegin();
    PlatTestKnobsRef().eventPassBudget = c.value;
    PlatTestKnobsRef().cutInStride = c.value;
    EXPECT_EQ(PlatTestKnob(&PlatTestKnobs::eventPassBudget, 50), c.read);
    // A stride of 7 presents steps 0, 7, 14 and the last; a refused one all.
    EXPECT_EQ(PlatTestStepPresents(&PlatTestKnobs::cutInStride, 6, false), c.read != 7);
    EXPECT_TRUE(PlatTestStepPresents(&PlatTestKnobs::cutInStride, 6, true));
    EXPECT_TRUE(PlatTestStepPresents(&PlatTestKnobs::cutInStride, 14, false));
    PlatTestEnd();
  }
  for (bool end : {true, false}) {
    PlatTestBegin();
    PlatTestKnobsRef() = {5, 5, 5, 5, 5, 5, false};
    end ? PlatTestEnd() : PlatTestBegin();
    const PlatTestKnobs& k = PlatTestKnobsRef();
    EXPECT_EQ(k.eventPassBudget, 0);
    EXPECT_EQ(k.eventPassFrames, 0);
    EXPECT_EQ(k.battleScriptBudget, 0);
    EXPECT_EQ(k.cutInStride, 1);
    EXPECT_EQ(k.transitionStride, 1);
    EXPECT_EQ(k.innFadeStride, 1);
    EXPECT_TRUE(k.keepFrames);
    PlatTestEnd();
  }
}

// A layer thread that takes long in real time (a busy machine) still runs at
// every virtual time it is due: the clock waits for it, past the two seconds
// after which it once gave up and moved on without it.
TEST(TestModeClock, AThreadThatTakesLongHoldsTheClockUntilItSleeps) {
  TestModeScope testMode;
  struct State {
    std::atomic<bool> run{true};
    std::mutex mutex;
    std::vector<uint32_t> woke;
  } state;
  PlatThread* thread = PlatThreadCreate(
      [](void* arg) {
        auto& s = *static_cast<State*>(arg);
        while (s.run) {
          const uint32_t now = PlatGetTickCount();
          {
            std::lock_guard<std::mutex> lock(s.mutex);
            s.woke.push_back(now);
          }
          if (now == 32) std::this_thread::sleep_for(std::chrono::milliseconds(2500));
          PlatSleep(32);
        }
      },
      &state, "slow");
  ASSERT_NE(thread, nullptr);
  PlatTestAdvance(100);
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    EXPECT_EQ(state.woke, (std::vector<uint32_t>{0, 32, 64, 96}));
  }
  EXPECT_EQ(PlatGetTickCount(), 100u);
  state.run = false;
  EXPECT_TRUE(PlatThreadJoin(thread, 100));
  for (const std::string& line : PlatTestTraceLines()) EXPECT_EQ(line.rfind("clock:", 0), std::string::npos) << line;
}

// The clock names every thread it waits for, one whose name is part of
// another's too: here the first due runs on while the other two are due.
TEST(TestModeClock, EachAwaitedThreadIsNamedOnce) {
  TestModeScope testMode;
  struct State {
    std::atomic<int> woken{0};
    std::atomic<bool> hold{true};
  } state;
  const auto wakeAndHold = [](void* arg) {
    auto& s = *static_cast<State*>(arg);
    PlatSleep(10);
    ++s.woken;
    while (s.hold) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  std::vector<PlatThread*> threads;
  for (const char* name : {"sound-rec", "sound", "sound"})
    threads.push_back(PlatThreadCreate(wakeAndHold, &state, name));
  std::string awaited;
  std::thread look([&] {
    while (state.woken == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    awaited = PlatTestAwaitedThreads();
    state.hold = false;
  });
  PlatTestAdvance(10);
  look.join();
  EXPECT_EQ(awaited, "sound-rec, sound");
  for (PlatThread* t : threads) EXPECT_TRUE(PlatThreadJoin(t, 100));
}

}  // namespace
