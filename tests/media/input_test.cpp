#include "media/input.h"

#include <cstring>
#include <string>

#include "platform/system.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

class InpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id = INP_JOY_CONFIRM; id <= INP_JOY_BUTTON4; ++id) InpSetKeyConfig(id, 0);
    Start(false);
  }
  void TearDown() override {
    InpRelease();
    PlatTestPadDetach();
  }
  void Start(bool pad) {
    InpRelease();
    PlatTestPadDetach();
    if (pad) {
      ASSERT_TRUE(PlatTestPadAttach(true));
    }
    PlatTestFocus(true);
    ASSERT_EQ(InpInit(nullptr, nullptr), 1);
    InpClearKeys();
    InpClearMouse();
  }
  // Sets Enter down or up, then polls once.
  void PollEnter(bool down) {
    PlatTestKey("Return", down);
    ASSERT_EQ(InpPoll(), 1);
  }
  // One frame asking for confirm: the snapshot and the question.
  int AskConfirm() {
    InpUpdate();
    return InpIsKeyPressed(INP_KEY_CONFIRM);
  }
  TestModeScope testMode_;
};

TEST_F(InpTest, KeyStateMachineByPoll) {
  // Per poll, each followed by a frame's snapshot: D down, U up, T tapped and
  // released before the poll.
  struct Case {
    const char* raw;
    const char* states;
    int press, release;  // the live latches at the end
  } cases[] = {
      {"DDDUU", "13320", 1, 1},  // held: pressed once, then held every poll
      {"DUU", "120", 1, 1},      // a tap seen by one poll
      {"TUT", "121", 1, 1},      // a tap between two polls is seen by the second
      {"DUDU", "1212", 1, 1},   {"UU", "00", 0, 0},
  };
  for (const Case& c : cases) {
    InpClearKeys();
    std::string states;
    for (const char* r = c.raw; *r; ++r) {
      if (*r == 'T') PlatTestKey("Return", true);
      PollEnter(*r == 'D');
      states += static_cast<char>('0' + InpGetKeyLiveState(28));
      InpUpdate();
    }
    EXPECT_EQ(states, c.states) << c.raw;
    EXPECT_EQ(gKeyLivePress[28], c.press) << c.raw;
    EXPECT_EQ(gKeyLiveRelease[28], c.release) << c.raw;
  }
}

TEST_F(InpTest, AReleaseStaysReleasedUntilAFrameHasSeenIt) {
  // Polls come more often than frames: a release must reach the next frame.
  PollEnter(true);
  InpUpdate();
  PollEnter(false);
  PollEnter(false);
  EXPECT_EQ(InpGetKeyLiveState(28), INP_RELEASED);
  InpUpdate();
  EXPECT_EQ(InpGetKeyState(28), INP_RELEASED);
  PollEnter(false);
  InpUpdate();
  EXPECT_EQ(InpGetKeyState(28), INP_UP);
  // Pressed again before a frame saw the release: the press wins.
  PollEnter(true);
  InpUpdate();
  PollEnter(false);
  PollEnter(true);
  EXPECT_EQ(InpGetKeyLiveState(28), INP_PRESSED);
}

// A tap whose press and release both came between two frames, each seen by a
// poll: the next frame sees it pressed, the one after released, then up.
TEST_F(InpTest, ATapBetweenTwoFramesIsPressedInTheNextFrame) {
  struct Case {
    const char* polls;  // before each frame: D down, U up, T tapped within the poll; '|' a frame
    const char* states;
  } cases[] = {
      {"DU|U|U|", "120"},    // down for one poll
      {"T|U|U|", "120"},     // between two polls
      {"DUDU|U|", "12"},     // twice: one press for the frame
      {"D|U|U|", "120"},     // seen down by its frame: as before
      {"D|D|U|U|", "1320"},  // held, then released
      {"DU||", "12"},        // the two frames of a pair, no poll between
  };
  for (const Case& c : cases) {
    InpClearKeys();
    std::string states;
    for (const char* p = c.polls; *p; ++p) {
      if (*p == '|') {
        InpUpdate();
        states += static_cast<char>('0' + InpGetKeyState(INP_KEY_CONFIRM));
        continue;
      }
      if (*p == 'T') PlatTestKey("Return", true);
      PollEnter(*p == 'D');
    }
    EXPECT_EQ(states, c.states) << c.polls;
  }
}

TEST_F(InpTest, PressIsReportedOnceAndTheSameAllFrame) {
  PollEnter(true);
  EXPECT_EQ(AskConfirm(), 1);
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_CONFIRM), 1);  // a second question in the same frame
  EXPECT_EQ(InpIsKeyPressed(28), 1);               // by scan code as well
  EXPECT_EQ(InpGetKeyState(INP_KEY_CONFIRM), INP_PRESSED);
  for (int frame = 0; frame < 3; ++frame) {
    PollEnter(true);
    EXPECT_EQ(AskConfirm(), 0) << frame;
    EXPECT_EQ(InpGetKeyState(28), INP_HELD);
  }
  PollEnter(false);
  EXPECT_EQ(AskConfirm(), 0);
  EXPECT_EQ(InpIsKeyReleased(INP_KEY_CONFIRM), 1);
  EXPECT_EQ(InpIsKeyReleased(INP_KEY_CONFIRM), 1);
  InpUpdate();
  EXPECT_EQ(InpIsKeyReleased(INP_KEY_CONFIRM), 0);
  PollEnter(true);  // pressed again
  EXPECT_EQ(AskConfirm(), 1);
}

TEST_F(InpTest, UnaskedPressIsReportedByTheFirstLaterQuestion) {
  PollEnter(true);
  PollEnter(false);
  for (int frame = 0; frame < 5; ++frame) {
    PollEnter(false);
    InpUpdate();  // frames that ask for other keys
    EXPECT_EQ(InpIsKeyPressed(INP_KEY_CANCEL), 0);
  }
  EXPECT_EQ(AskConfirm(), 1);
  EXPECT_EQ(AskConfirm(), 0);
}

TEST_F(InpTest, PressLatchedAfterTheSnapshotIsNotLost) {
  InpUpdate();
  PollEnter(true);  // the input thread latches between the snapshot and the question
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_CONFIRM), 0);
  EXPECT_EQ(AskConfirm(), 1);  // reported by the next frame
  EXPECT_EQ(AskConfirm(), 0);
}

// A question asked only to drop the press drops both: the snapshot's, and
// one latched after it (made while the frame's pass ran).
TEST_F(InpTest, DiscardingAPressDropsTheOneLatchedAfterTheSnapshotToo) {
  for (bool inSnapshot : {true, false}) {
    SCOPED_TRACE(inSnapshot ? "in the snapshot" : "after it");
    InpClearKeys();
    if (inSnapshot) PollEnter(true);
    InpUpdate();
    if (!inSnapshot) PollEnter(true);
    EXPECT_EQ(InpDiscardPress(INP_KEY_CONFIRM), 1);
    PollEnter(false);
    EXPECT_EQ(AskConfirm(), 0) << "the next frame";
  }
  InpClearKeys();
  InpUpdate();
  EXPECT_EQ(InpDiscardPress(INP_KEY_CONFIRM), 0) << "no press";
}

TEST_F(InpTest, BackgroundFreezesStatesAndGatesQueries) {
  PollEnter(true);
  PlatTestMouseButton(0, true);
  InpUpdate();
  PlatTestFocus(false);
  PlatTestKey("Return", false);
  EXPECT_EQ(InpPoll(), 0);
  EXPECT_EQ(InpGetKeyLiveState(28), INP_PRESSED);  // ungated, and frozen
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_CONFIRM), 0);
  EXPECT_EQ(InpGetKeyState(INP_KEY_CONFIRM), 0);
  for (int kind = 0; kind < 6; ++kind) EXPECT_EQ(InpGetMouseButton(kind), 0) << kind;
  EXPECT_EQ(InpIsMouseLeftPressed(), 1);  // the single-flag getters are not gated
  EXPECT_EQ(gKeyLivePress[28], 1);        // the refused question cleared nothing
  PlatTestFocus(true);
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_CONFIRM), 1);
  EXPECT_EQ(InpGetMouseButton(2), 1);
}

TEST_F(InpTest, ReleaseIsNeitherReportedNorUsedUpInTheBackground) {
  PollEnter(true);
  PollEnter(false);
  InpUpdate();
  PlatTestFocus(false);
  EXPECT_EQ(InpIsKeyReleased(INP_KEY_CONFIRM), 0);
  EXPECT_EQ(InpIsKeyReleased(28), 0);
  EXPECT_EQ(gKeyLiveRelease[28], 1);
  PlatTestFocus(true);
  EXPECT_EQ(InpIsKeyReleased(INP_KEY_CONFIRM), 1);
}

TEST_F(InpTest, CodesAndIdsOutsideTheTablesAreRefused) {
  for (int code : {256, 1000, -1, -256}) EXPECT_EQ(InpSetKeyConfig(INP_KEY_CONFIRM, code), 0) << code;
  for (int id : {255, 264, 319, 324, -1}) EXPECT_EQ(InpSetKeyConfig(id, 5), 0) << id;
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_CONFIRM), 28);
  PollEnter(true);
  InpUpdate();
  for (int id : {-1, -28, -300, 264, 300, 320, 1000}) {
    EXPECT_EQ(InpIsKeyPressed(id), 0) << id;
    EXPECT_EQ(InpGetKeyState(id), 0) << id;
    EXPECT_EQ(InpGetKeyLiveState(id), 0) << id;
    EXPECT_EQ(InpIsKeyReleased(id), -1) << id;
    EXPECT_EQ(InpGetKeyConfig(id), id == 320 ? 0 : -1) << id;
  }
  EXPECT_EQ(InpGetKeyName(-1), nullptr);
  EXPECT_EQ(InpGetKeyName(264), nullptr);
  EXPECT_EQ(InpGetMouseButton(6), 0);
  EXPECT_EQ(InpGetMouseButton(-1), 0);
}

TEST_F(InpTest, ConfiguredKeysFollowTheirCodes) {
  ASSERT_EQ(InpSetKeyConfig(INP_KEY_CONFIRM, 57), 1);
  PollEnter(true);
  EXPECT_EQ(AskConfirm(), 0);
  PlatTestKey("Space", true);
  InpPoll();
  EXPECT_EQ(AskConfirm(), 1);
  EXPECT_STREQ(InpGetKeyName(INP_KEY_CONFIRM), "Space");
}

TEST_F(InpTest, KeyNamesAreShiftJis) {
  EXPECT_STREQ(InpGetKeyName(INP_KEY_CONFIRM), "Enter");
  EXPECT_STREQ(InpGetKeyName(29),
               "\x8D\xB6"
               "Ctrl");                                          // left Ctrl
  EXPECT_STREQ(InpGetKeyName(123), "\x96\xB3\x95\xCF\x8A\xB7");  // no-conversion
  EXPECT_STREQ(InpGetKeyName(84), "");                           // unnamed
  EXPECT_STREQ(InpGetKeyName(125), "\\");
  const char* buttonC = "\x83\x7B\x83\x5E\x83\x93\x82\x62";
  EXPECT_STREQ(InpGetJoyButtonName(1 << 2), buttonC);
  EXPECT_STREQ(InpGetJoyButtonName(0x2C), buttonC);                                         // several bits: the lowest
  EXPECT_STREQ(InpGetJoyButtonName(1 << 9), "\x83\x7B\x83\x5E\x83\x93\x82\x50\x82\x4F");    // button 10
  EXPECT_STREQ(InpGetJoyButtonName(1u << 31), "\x83\x7B\x83\x5E\x83\x93\x82\x52\x82\x51");  // button 32
  EXPECT_EQ(InpGetJoyButtonName(0), nullptr);
  ASSERT_EQ(InpSetKeyConfig(INP_JOY_CANCEL, 0x30), 1);
  EXPECT_STREQ(InpGetKeyName(INP_JOY_CANCEL), InpGetJoyButtonName(1 << 4));
  ASSERT_EQ(InpSetKeyConfig(INP_JOY_CANCEL, 0), 1);
  EXPECT_EQ(InpGetKeyName(INP_JOY_CANCEL), nullptr);
}

TEST_F(InpTest, PadIsDetectedAtStartOnly) {
  EXPECT_EQ(gJoyPresent, 0);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CONFIRM), 0);  // no masks without a pad
  EXPECT_EQ(InpPollJoy(), 0);
  Start(true);
  EXPECT_EQ(gJoyPresent, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(InpGetKeyConfig(INP_JOY_CONFIRM + i), 1 << i);
  const int calib[6] = {0, 65535, 0, 65535, 0, 65535};
  EXPECT_EQ(std::memcmp(gJoyCalib, calib, sizeof calib), 0);
  EXPECT_EQ(InpPollJoy(), 1);
  PlatTestPadDetach();
  EXPECT_EQ(InpPollJoy(), 0);
}

// The pad's directions: with ranges of 256 an axis position is its normalised value.
TEST_F(InpTest, PadAxesPressTheDirectionKeysOutsideTheDeadZone) {
  Start(true);
  struct Case {
    int x, y;
    int range;
    std::vector<int> down;
  } cases[] = {
      {128, 111, 256, {200}},                                                  // up
      {128, 112, 256, {}},       {144, 144, 256, {}}, {128, 145, 256, {208}},  // down
      {111, 128, 256, {203}},                                                  // left
      {145, 128, 256, {205}},                                                  // right
      {0, 255, 256, {203, 208}}, {0, 0, 0, {}},  // an axis without a range reads as centred
  };
  for (const Case& c : cases) {
    gJoyCalib[0] = gJoyCalib[2] = 0;
    gJoyCalib[1] = gJoyCalib[3] = c.range;
    PlatTestPadAxis(0, c.x - 32768);
    PlatTestPadAxis(1, c.y - 32768);
    PlatPumpEvents();
    ASSERT_EQ(InpPoll(), 1);
    std::vector<int> down;
    for (int code : {200, 203, 205, 208})
      if (gKeyRaw[code] == 0x80) down.push_back(code);
    EXPECT_EQ(down, c.down) << c.x << "," << c.y << " range " << c.range;
  }
}

TEST_F(InpTest, PadButtonsPressTheirKeysAsOnePressWithTheKeyboard) {
  Start(true);
  ASSERT_EQ(InpSetKeyConfig(INP_JOY_CANCEL, 0x6), 1);  // button 1 or 2 cancels
  PlatTestPadButton(2, true);
  PlatPumpEvents();
  InpPoll();
  EXPECT_EQ(gKeyRaw[57], 0x80);
  EXPECT_EQ(InpGetJoyButtons(), 0x4u);
  PlatTestPadButton(2, false);

  // Keyboard Enter, then Enter and pad A together, then pad A alone: one press.
  PlatTestKey("Return", true);
  InpPoll();
  EXPECT_EQ(AskConfirm(), 1);
  PlatTestPadButton(0, true);
  PlatPumpEvents();
  InpPoll();
  EXPECT_EQ(AskConfirm(), 0);
  PlatTestKey("Return", false);
  InpPoll();
  EXPECT_EQ(AskConfirm(), 0);
  EXPECT_EQ(InpGetKeyState(INP_KEY_CONFIRM), INP_HELD);
  PlatTestPadButton(0, false);
  PlatPumpEvents();
  InpPoll();
  EXPECT_EQ(AskConfirm(), 0);
  EXPECT_EQ(InpGetKeyState(INP_KEY_CONFIRM), INP_RELEASED);
}

TEST_F(InpTest, MouseEdgesAreBetweenTwoFrames) {
  struct Step {
    int left, right;    // buttons down for this frame
    const char* flags;  // kinds 0-5 after the frame's update
  } steps[] = {
      {1, 0, "101000"},  // left pressed
      {1, 1, "110100"},  // left held, right pressed
      {0, 1, "010010"},  // left released
      {0, 0, "000001"},  // right released
      {0, 0, "000000"},
  };
  for (const Step& s : steps) {
    PlatTestMouseButton(0, s.left);
    PlatTestMouseButton(1, s.right);
    InpUpdate();
    std::string flags;
    for (int kind = 0; kind < 6; ++kind) flags += static_cast<char>('0' + InpGetMouseButton(kind));
    EXPECT_EQ(flags, s.flags) << s.left << s.right;
  }
  PlatTestMouseMove(320, -4);
  PlatTestMouseButton(0, true);
  InpUpdate();
  EXPECT_EQ(InpGetMouseX(), 320);
  EXPECT_EQ(InpGetMouseY(), -4);
  InpClearMouse();
  EXPECT_EQ(InpIsMouseLeftPressed(), 0);
  EXPECT_EQ(InpGetMouseX(), 320);  // the position stays
}

// A click that went down and up between two frames is pressed in the next
// frame and released in the one after, as a key seen by one poll is.
TEST_F(InpTest, ClicksBetweenTwoFramesAreSeen) {
  struct Step {
    const char* events;  // + down, - up, before the frame
    const char* flags;   // kinds 0-5 after the frame's update
  } steps[] = {
      {"+-", "101000"}, {"", "000010"},   {"", "000000"},
      {"+", "101000"},  {"-+", "101000"},  // released and pressed again while held
      {"-", "000010"},
  };
  for (const Step& s : steps) {
    for (const char* e = s.events; *e; ++e) PlatTestMouseButton(0, *e == '+');
    InpUpdate();
    std::string flags;
    for (int kind = 0; kind < 6; ++kind) flags += static_cast<char>('0' + InpGetMouseButton(kind));
    EXPECT_EQ(flags, s.flags) << s.events;
  }
}

// The clears drop what belongs to the screen before: a key, pad button or
// mouse button that is down at the clear stays held, without a press, until
// it is released and pressed again.
TEST_F(InpTest, ClearsKeepWhatIsHeldWithoutAPress) {
  struct Case {
    const char* before;   // per step before the clear: D down, U up (each read), d down unread, t tapped unread
    const char* after;    // per step after the clear: D down, U up
    const char* states;   // the state just after the clear, then after each step
    const char* presses;  // a press reported at each step after the clear
  } cases[] = {
      {"D", "DDU", "3332", "000"},  // down across the clear
      {"d", "DU", "332", "00"},     // went down just before the clear, not read yet
      {"D", "UD", "321", "01"},     // released and pressed again
      {"DU", "UU", "000", "00"},    // up at the clear: the press before it is dropped
      {"t", "UU", "000", "00"},
  };
  enum Device { KEYBOARD, PAD, MOUSE };
  for (Device device : {KEYBOARD, PAD, MOUSE}) {
    Start(device == PAD);
    auto set = [&](bool down) {
      if (device == KEYBOARD) PlatTestKey("Return", down);
      if (device == PAD) PlatTestPadButton(0, down);
      if (device == MOUSE) PlatTestMouseButton(0, down);
      if (device == PAD) PlatPumpEvents();
    };
    // One frame: the keys' poll, then the snapshot with the mouse.
    auto frame = [&] {
      if (device != MOUSE) InpPoll();
      InpUpdate();
    };
    // The key's frame state, or the mouse's flags in the same terms.
    auto state = [&] {
      if (device != MOUSE) return InpGetKeyState(INP_KEY_CONFIRM);
      if (InpGetMouseButton(2)) return static_cast<int>(INP_PRESSED);
      if (InpGetMouseButton(0)) return static_cast<int>(INP_HELD);
      return InpGetMouseButton(4) ? static_cast<int>(INP_RELEASED) : static_cast<int>(INP_UP);
    };
    auto pressed = [&] { return device == MOUSE ? InpGetMouseButton(2) : InpIsKeyPressed(INP_KEY_CONFIRM); };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.before) + " | " + c.after + " on device " + std::to_string(device));
      set(false);
      frame();
      frame();
      for (const char* b = c.before; *b; ++b) {
        set(*b == 'D' || *b == 'd');
        if (*b == 't') set(false);
        if (*b == 'D' || *b == 'U') frame();
      }
      device == MOUSE ? InpClearMouse() : InpClearKeys();
      std::string states(1, static_cast<char>('0' + state())), presses;
      EXPECT_EQ(pressed(), 0);
      for (const char* a = c.after; *a; ++a) {
        set(*a == 'D');
        frame();
        states += static_cast<char>('0' + state());
        presses += static_cast<char>('0' + pressed());
      }
      EXPECT_EQ(states, c.states);
      EXPECT_EQ(presses, c.presses);
    }
  }
}

TEST_F(InpTest, ReleasedDevicesReadNothing) {
  InpRelease();
  PlatTestKey("Return", true);
  EXPECT_EQ(InpPoll(), 0);
  EXPECT_EQ(InpGetKeyLiveState(28), 0);
}

}  // namespace
