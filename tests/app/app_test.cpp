#include "app/app.h"

#include "media/sound.h"
#include "messages.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/audio.h"
#include "support/settings_file.h"
#include "support/testing.h"

namespace {

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gDebugMode = 0;
    gFieldShortcut = 0;
    // The close tests read what the close left in the queue.
    DropQueuedMessages();
  }
  void TearDown() override {
    AppLoadAccessCode();
    gDebugMode = 0;
    SndRelease();
  }
  // Starts as a run does with code as the setting AccessCode (null: unset).
  void UseAccessCode(const char* code) {
    SettingsFileScope file(dir_.path() + "/settings.ini", AccessCodeSettings(code));
    AppLoadAccessCode();
  }
  TempDir dir_;
  // Types the characters one by one; returns how often sound effect 4 started.
  int Type(const char* text) {
    int plays = 0;
    for (const char* c = text; *c; ++c) {
      AppWndProc(nullptr, PLAT_MSG_CHAR, static_cast<unsigned char>(*c), 0);
      if (SndIsWavePlaying(0)) {
        ++plays;
        SndStopWave(0);
      }
    }
    return plays;
  }
};

TEST_F(AppTest, AccessCodeMatcher) {
  TestModeScope testMode;
  mkdir("DATA", 0777);
  mkdir("DATA/SOUND", 0777);
  WriteConstantWave("DATA/SOUND/SE/004.WAV", 0.5f, 1000);
  ASSERT_EQ(SndInit(nullptr), 1);
  struct Case {
    const char* typed;
    int plays, mode;
  } cases[] = {
      {"abc", 1, 1},     {"abxabc", 1, 1},  // the wrong character empties the buffer and is dropped with it
      {"aabc", 0, 0},                       // the second "a" breaks the match and does not begin a new one
      {"abcabc", 1, 1},                     // the second "a" breaks after the success and is dropped
      {"abcXabc", 2, 1}, {"ab", 0, 0},     {"xabc", 1, 1},
  };
  for (const Case& c : cases) {
    UseAccessCode("abc");
    gDebugMode = 0;
    EXPECT_EQ(Type(c.typed), c.plays) << c.typed;
    EXPECT_EQ(gDebugMode, c.mode) << c.typed;
  }
}

TEST_F(AppTest, UnsetOrEmptyAccessCodeNeverMatches) {
  for (const char* code : {static_cast<const char*>(nullptr), ""}) {
    UseAccessCode(code);
    Type("abc");
    Type("");
    EXPECT_EQ(gDebugMode, 0);
  }
}

TEST_F(AppTest, FunctionKeysOnlyRecordAShortcut) {
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(AppWndProc(nullptr, PLAT_MSG_KEYDOWN, PLAT_VK_F1 + i, 0), 0);
    EXPECT_EQ(gFieldShortcut, i + 1);
  }
  gFieldShortcut = 0;
  AppWndProc(nullptr, PLAT_MSG_KEYDOWN, PLAT_VK_F1 + 9, 0);  // F10 is not a shortcut
  EXPECT_EQ(gFieldShortcut, 0);
}

TEST_F(AppTest, CloseBeforeTheGameIsReadyQuitsAtOnce) {
  TestModeScope testMode;
  gAppReady = 0;
  AppWndProc(nullptr, PLAT_MSG_CLOSE, 0, 0);
  PlatMsg msg{};
  ASSERT_TRUE(PlatPeekMessage());
  EXPECT_FALSE(PlatGetMessage(&msg));
  EXPECT_EQ(msg.id, static_cast<uint32_t>(PLAT_MSG_QUIT));
}

TEST_F(AppTest, CloseWhileRunningAsksAndNoKeepsRunning) {
  TestModeScope testMode;
  gAppReady = 1;
  PlatTestAt(100, [] { PlatTestKey("Escape", true); });  // Esc in the dialog is "No"
  AppWndProc(nullptr, PLAT_MSG_CLOSE, 0, 0);
  EXPECT_FALSE(PlatPeekMessage());
  PlatTestAt(PlatGetTickCount() + 100, [] { PlatTestKey("Return", true); });  // Enter presses "Yes"
  AppWndProc(nullptr, PLAT_MSG_CLOSE, 0, 0);
  PlatMsg msg{};
  ASSERT_TRUE(PlatPeekMessage());
  EXPECT_FALSE(PlatGetMessage(&msg));
  gAppReady = 0;
}

}  // namespace
