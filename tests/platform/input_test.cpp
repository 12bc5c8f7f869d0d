/*
 * Tests the input layer under test mode, with keys, mouse and pad events fed in by the test
 * helpers. The fixture's Open must run before any reader works, and TearDown closes everything
 * again. Key state is checked through Down, which reads all 256 scan-code bytes. Pads must be
 * attached before Open to be found. Pad positions are read after PlatPumpEvents, as word-range
 * axes centred at 32768 with a button bitmask.
 */
#include "platform/input.h"

#include <cstring>

#include "platform/system.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  // Detaching the test pad here keeps a pad attached by one test from being found by the next
  // test's Open.
  void TearDown() override {
    PlatInputClose();
    PlatTestPadDetach();
  }
  // A failed ASSERT here returns only from Open, not from the calling test, which then goes on and
  // fails at its first read.
  void Open() {
    ASSERT_TRUE(PlatInputOpen(nullptr));
    ASSERT_TRUE(PlatKeyboardOpen());
    ASSERT_TRUE(PlatMouseOpen());
  }
  // The scan codes that are down now.
  std::vector<int> Down() {
    uint8_t state[256];
    EXPECT_TRUE(PlatKeyboardGetState(state));
    std::vector<int> down;
    // A byte of 0x80 means down and 0 means up; any other value fails the test at that scan code.
    for (int i = 0; i < 256; ++i)
      if (state[i] == 0x80)
        down.push_back(i);
      else
        EXPECT_EQ(state[i], 0) << i;
    return down;
  }
  TestModeScope testMode_;
};

TEST_F(InputTest, KeysReachTheStateByGameScanCode) {
  Open();
  struct Case {
    const char* key;
    int code;
  } cases[] = {
      {"Escape", 1},        {"1", 2},           {"0", 11},
      {"Backspace", 14},    {"Q", 16},          {"[", 26},
      {"Return", 28},       {"Left Ctrl", 29},  {"`", 41},
      {"\\", 43},           {"#", 43},          {"Right Shift", 54},
      {"Keypad *", 55},     {"Space", 57},      {"F10", 68},
      {"Numlock", 69},      {"Keypad 7", 71},   {"Keypad .", 83},
      {"F11", 87},          {"F13", 100},       {"F15", 102},
      {"Keypad =", 141},    {"Stop", 149},      {"Keypad Enter", 156},
      {"Right Ctrl", 157},  {"Keypad ,", 179},  {"Keypad /", 181},
      {"PrintScreen", 183}, {"Right Alt", 184}, {"Home", 199},
      {"Up", 200},          {"PageUp", 201},    {"Left", 203},
      {"Right", 205},       {"End", 207},       {"Down", 208},
      {"PageDown", 209},    {"Insert", 210},    {"Delete", 211},
      {"Left GUI", 219},    {"Right GUI", 220}, {"Application", 221},
  };
  // Each key is pressed alone, so the state must hold exactly its one code and be empty again once
  // it is released; "\\" and "#" both land on 43.
  for (const Case& c : cases) {
    ASSERT_TRUE(PlatTestKey(c.key, true)) << c.key;
    EXPECT_EQ(Down(), std::vector<int>{c.code}) << c.key;
    PlatTestKey(c.key, false);
    EXPECT_TRUE(Down().empty()) << c.key;
  }
}

TEST_F(InputTest, KeysWithoutAGameCodeLeaveTheStateAlone) {
  Open();
  PlatTestKey("Return", true);
  // Return stays held throughout, so the only code that may ever show is its 28.
  for (const char* key : {"Pause", "Keypad (", "Menu", "AudioPlay"}) {
    PlatTestKey(key, true);
    EXPECT_EQ(Down(), std::vector<int>{28}) << key;
    PlatTestKey(key, false);
  }
}

TEST_F(InputTest, DevicesReadOnlyWhileOpen) {
  uint8_t state[256], buttons[2];
  int x, y;
  // Every reader fails until Open has run.
  EXPECT_FALSE(PlatKeyboardOpen());  // before the input is open
  EXPECT_FALSE(PlatKeyboardGetState(state));
  EXPECT_FALSE(PlatCursorPosClient(nullptr, &x, &y));
  Open();
  PlatTestKey("Space", true);  // events keep the state whether a reader is open or not
  PlatInputClose();
  EXPECT_FALSE(PlatKeyboardGetState(state));
  EXPECT_FALSE(PlatMouseGetButtons(buttons));
  Open();
  // Space, pressed while the readers were closed, still reads as down after they reopen.
  EXPECT_EQ(Down(), std::vector<int>{57});
}

TEST_F(InputTest, MouseKeepsPositionAndButtons) {
  Open();
  PlatTestMouseMove(-7, 500);  // outside the picture: passed on as it is
  PlatTestMouseButton(1, true);
  uint8_t buttons[2];
  int x, y;
  ASSERT_TRUE(PlatCursorPosClient(nullptr, &x, &y));
  EXPECT_EQ(x, -7);
  EXPECT_EQ(y, 500);
  ASSERT_TRUE(PlatMouseGetButtons(buttons));
  // Only the second entry reflects button 1; the first stays 0.
  EXPECT_EQ(buttons[0], 0);
  EXPECT_EQ(buttons[1], PLAT_BUTTON_DOWN | PLAT_BUTTON_WENT_DOWN);
  PlatTestMouseButton(1, false);
  PlatTestMouseButton(0, true);
  ASSERT_TRUE(PlatMouseGetButtons(buttons));
  EXPECT_EQ(buttons[0], PLAT_BUTTON_DOWN | PLAT_BUTTON_WENT_DOWN);
  // Button 1 is up again, and its went-down flag was consumed by the previous read, so it reads 0.
  EXPECT_EQ(buttons[1], 0);
}

// A button that went down since the last read says so once, even when it is
// up again by the read; a key so is down for that read.
TEST_F(InputTest, AButtonOrKeyThatWentDownBetweenTwoReadsIsSeenOnce) {
  Open();
  struct Step {
    const char* events;  // + down, - up, before the read
    uint8_t left;
  } steps[] = {
      {"+", PLAT_BUTTON_DOWN | PLAT_BUTTON_WENT_DOWN},
      {"", PLAT_BUTTON_DOWN},
      {"-+", PLAT_BUTTON_DOWN | PLAT_BUTTON_WENT_DOWN},  // released and pressed again
      {"-", 0},
      {"+-", PLAT_BUTTON_WENT_DOWN},  // a click between two reads
      {"", 0},
  };
  // Each step's events go to both the left button and Return, in order, before a single read. For
  // "+-" the button reads only WENT_DOWN, and Return still shows as 28.
  for (const Step& s : steps) {
    for (const char* e = s.events; *e; ++e) {
      PlatTestMouseButton(0, *e == '+');
      PlatTestKey("Return", *e == '+');
    }
    uint8_t buttons[2];
    ASSERT_TRUE(PlatMouseGetButtons(buttons));
    EXPECT_EQ(buttons[0], s.left) << s.events;
    EXPECT_EQ(buttons[1], 0) << s.events;
    EXPECT_EQ(Down(), s.left ? std::vector<int>{28} : std::vector<int>{}) << s.events;
  }
}

// In test mode the warp moves the reported position at once, with no event pumped.
TEST_F(InputTest, WarpInTestModeMovesTheCachedPointer) {
  Open();
  PlatTestMouseMove(10, 10);
  PlatWarpPointer(320, 180);
  int x, y;
  ASSERT_TRUE(PlatCursorPosClient(nullptr, &x, &y));
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 180);
}

TEST_F(InputTest, NoPadReadsAsNone) {
  Open();
  PlatJoyPos pos;
  PlatJoyCaps caps;
  EXPECT_EQ(PlatJoyNumDevs(), 0);
  EXPECT_FALSE(PlatJoyGetPos(0, &pos));
  EXPECT_FALSE(PlatJoyGetCaps(0, &caps));
}

// Attached as a controller before Open. Caps span 0 to 65535, and an idle stick reads 32768 on
// both axes.
TEST_F(InputTest, ControllerAxesButtonsAndDpad) {
  ASSERT_TRUE(PlatTestPadAttach(true));
  Open();
  ASSERT_EQ(PlatJoyNumDevs(), 1);
  PlatJoyCaps caps;
  ASSERT_TRUE(PlatJoyGetCaps(0, &caps));
  EXPECT_EQ(caps.xMin, 0u);
  EXPECT_EQ(caps.xMax, 65535u);
  EXPECT_EQ(caps.yMax, 65535u);
  PlatJoyPos pos;
  // Only index 0 exists, so index 1 fails.
  EXPECT_FALSE(PlatJoyGetPos(1, &pos));
  ASSERT_TRUE(PlatJoyGetPos(0, &pos));
  EXPECT_EQ(pos.x, 32768u);
  EXPECT_EQ(pos.y, 32768u);
  EXPECT_EQ(pos.buttons, 0u);

  PlatTestPadAxis(0, -32768);  // left stick x
  PlatTestPadAxis(1, 32767);   // left stick y
  PlatTestPadButton(0, true);  // A
  PlatTestPadButton(3, true);  // Y
  PlatPumpEvents();
  ASSERT_TRUE(PlatJoyGetPos(0, &pos));
  EXPECT_EQ(pos.x, 0u);
  EXPECT_EQ(pos.y, 65535u);
  // An axis value of -32768 maps to 0 and 32767 maps to 65535. A (button 0) and Y (button 3) set
  // bits 0 and 3, giving 0x9.
  EXPECT_EQ(pos.buttons, 0x9u);

  PlatTestPadAxis(0, 0);
  PlatTestPadAxis(1, 0);
  PlatTestPadButton(0, false);
  PlatTestPadButton(13, true);  // D-pad left
  PlatPumpEvents();
  ASSERT_TRUE(PlatJoyGetPos(0, &pos));
  EXPECT_EQ(pos.x, 0u);
  EXPECT_EQ(pos.y, 32768u);
  // With the stick centred, holding D-pad left still drives x to 0 while y returns to centre; Y is
  // still held, so bits 3 and 13 are set.
  EXPECT_EQ(pos.buttons, (1u << 3) | (1u << 13));
}

// Attached as a plain joystick rather than a controller.
TEST_F(InputTest, JoystickHatSteersTheAxes) {
  ASSERT_TRUE(PlatTestPadAttach(false));
  Open();
  PlatTestPadHat(1 | 2);  // up and right
  PlatTestPadButton(31, true);
  PlatTestPadAxis(2, 32767);
  PlatPumpEvents();
  PlatJoyPos pos;
  ASSERT_TRUE(PlatJoyGetPos(0, &pos));
  EXPECT_EQ(pos.x, 65535u);
  EXPECT_EQ(pos.y, 0u);
  EXPECT_EQ(pos.z, 65535u);
  // Hat 1|2 gives x at its maximum and y at its minimum. Axis 2 feeds z, and button 31 sets the
  // top bit.
  EXPECT_EQ(pos.buttons, 0x80000000u);
}

TEST_F(InputTest, PadIsFoundAtOpenOnly) {
  Open();
  ASSERT_TRUE(PlatTestPadAttach(true));
  PlatPumpEvents();
  EXPECT_EQ(PlatJoyNumDevs(), 0);  // plugged in after the start
  PlatInputClose();
  Open();
  ASSERT_EQ(PlatJoyNumDevs(), 1);
  // The pad stays counted until the next Open, but its reads fail.
  PlatTestPadDetach();  // pulled out: still counted, no longer read
  PlatJoyPos pos;
  EXPECT_EQ(PlatJoyNumDevs(), 1);
  EXPECT_FALSE(PlatJoyGetPos(0, &pos));
}

}  // namespace

namespace {

// The pointer's display count: hides and shows nest, and closing the input
// starts the count afresh at 0 (shown).
TEST_F(InputTest, PointerDisplayCountNestsAndClosingShowsItAgain) {
  Open();
  EXPECT_EQ(PlatShowCursor(false), -1);
  EXPECT_EQ(PlatShowCursor(false), -2);
  EXPECT_EQ(PlatShowCursor(true), -1);
  // The count was -1 here. Closing resets it to 0, so the next show returns 1 rather than 0.
  PlatInputClose();
  EXPECT_EQ(PlatShowCursor(true), 1);
  EXPECT_EQ(PlatShowCursor(false), 0);
}

}  // namespace
