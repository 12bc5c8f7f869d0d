// The input thread and the main loop's snapshot, run on the virtual clock.
#include <algorithm>

#include "app/app.h"
#include "app/title.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "media/input.h"
#include "media/media.h"
#include "messages.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

class InputThreadTest : public ::testing::Test {
 protected:
  // The dialog and the main loop read the queue: only the keys of this test.
  void SetUp() override { DropQueuedMessages(); }
  void TearDown() override {
    gAppReady = 0;
    gInputThreadRun = 0;
    if (gInputThread) PlatThreadJoin(gInputThread, 1000);
    gInputThread = nullptr;
    gInputThreadRun = 1;
    InpRelease();
    InpClearKeys();
    DropQueuedMessages();
  }
  TestModeScope testMode_;
};

TEST_F(InputThreadTest, PollsOnlyWhileTheGameIsReady) {
  PlatTestFocus(true);
  ASSERT_EQ(InpInit(nullptr, nullptr), 1);
  InpClearKeys();
  gAppReady = 0;
  ASSERT_EQ(AppStartInputThread(), 1);
  ASSERT_NE(gInputThread, nullptr);
  PlatTestKey("Return", true);
  PlatTestAdvance(200);
  EXPECT_EQ(InpGetKeyLiveState(INP_KEY_CONFIRM), INP_UP);
  gAppReady = 1;
  PlatTestAdvance(33);  // one poll
  EXPECT_EQ(InpGetKeyLiveState(INP_KEY_CONFIRM), INP_PRESSED);
  PlatTestAdvance(32);
  EXPECT_EQ(InpGetKeyLiveState(INP_KEY_CONFIRM), INP_HELD);
  gInputThreadRun = 0;
  EXPECT_TRUE(PlatThreadJoin(gInputThread, 100));  // ends within one pass
  gInputThread = nullptr;
}

// Keys typed into the exit dialog belong to it: neither the Right that moved
// its focus nor the Enter that answered reaches the game afterwards.
TEST_F(InputThreadTest, KeysTypedIntoTheExitDialogDoNotReachTheGame) {
  PlatTestFocus(true);
  ASSERT_EQ(InpInit(nullptr, nullptr), 1);
  InpClearKeys();
  gAppReady = 1;
  ASSERT_EQ(AppStartInputThread(), 1);
  const uint32_t t = PlatGetTickCount();
  PlatTestAt(t + 100, [] { PlatTestKey("Right", true); });  // focus to "No"
  PlatTestAt(t + 200, [] { PlatTestKey("Right", false); });
  PlatTestAt(t + 300, [] { PlatTestKey("Return", true); });
  AppWndProc(nullptr, PLAT_MSG_CLOSE, 0, 0);
  const std::vector<std::string> trace = PlatTestTraceLines();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "dialog 129 result 0"), 1);
  PlatMsg msg{};
  while (PlatPeekMessage()) ASSERT_TRUE(PlatGetMessage(&msg)) << "No keeps the game running";
  PlatTestAdvance(100);  // Enter still held
  InpUpdate();
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_RIGHT), 0);
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_CONFIRM), 0);
  PlatTestKey("Return", false);
  PlatTestAdvance(100);
  PlatTestKey("Right", true);  // a key pressed in the game again counts
  PlatTestAdvance(40);
  InpUpdate();
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_RIGHT), 1);
  PlatTestKey("Right", false);
  gAppReady = 0;
}

int gConfirms = 0;
int gPasses = 0;
bool gQuitPosted = false;

// The field's process while the program runs: asks for confirm every pass and
// ends the run after a second.
int CountConfirms() {
  ++gPasses;
  gConfirms += InpIsKeyPressed(INP_KEY_CONFIRM);
  if (PlatGetTickCount() >= 1000 && !gQuitPosted) {
    PlatPostQuitMessage(0);
    gQuitPosted = true;
  }
  return 1;
}

// The whole program in-process: Enter held for 100 ms is one confirm.
TEST_F(InputThreadTest, EnterHeldAcrossFramesIsOneConfirm) {
  gConfirms = 0;
  gPasses = 0;
  gQuitPosted = false;
  // The program starts on the title, which stands still for the count; the
  // field's process stands in for the title's leaving.
  const SceneFuncs savedTitle = *SceneGetFuncs(SCENE_TITLE), savedField = *SceneGetFuncs(SCENE_FIELD);
  SceneGetFuncs(SCENE_TITLE)->process = CountConfirms;
  SceneGetFuncs(SCENE_FIELD)->process = [] { return 1; };
  SceneResetPacing();
  PlatTestAt(300, [] { PlatTestKey("Return", true); });
  PlatTestAt(400, [] { PlatTestKey("Return", false); });
  EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
  TitleSceneLeave();
  *SceneGetFuncs(SCENE_TITLE) = savedTitle;
  *SceneGetFuncs(SCENE_FIELD) = savedField;
  gSceneId = SCENE_BACK_TO_FIELD;
  PlatWindowDestroy(gMainWnd);
  gMainWnd = nullptr;
  // The run's end stops both threads' loops; a later start runs them again.
  gInputThreadRun = 1;
  gSndThreadRun = 1;
  EXPECT_EQ(gConfirms, 1);
  EXPECT_GE(gPasses, 30);  // about one pass a frame
  bool ended = false;
  for (const std::string& line : PlatTestTraceLines()) ended |= line == "thread input ended";
  EXPECT_TRUE(ended);
}

}  // namespace
