// The options screen end to end on the sample tree under the test mode, as
// the main loop runs it: opened from the field as its F10 shortcut opens it,
// with a settings file; injected keys choose detail 3 and put the confirm
// key on A; the field then draws every third frame, and the next run starts
// with both. Frames are saved as options-*.bmp in the build folder.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/options.h"
#include "event/scene.h"
#include "field/map_scene.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "support/testing.h"

namespace {

class OptionsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("OSKAVIND_SETTINGS", (dir_.path() + "/settings.ini").c_str(), 1);
    PlatSettingsReload();
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  }
  void TearDown() override {
    if (started_) Stop();
    std::filesystem::current_path(old_);
    unsetenv("OSKAVIND_SETTINGS");
    PlatSettingsReload();
  }
  // Start-up as the shell runs it, up to the loaded settings, on the field.
  void Start() {
    PlatTestBegin();
    started_ = true;
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    EvtSetWordSkip(1);
    SceneSetDrawInterval(2);
    SndSetBgmVolume(128);
    SceneResetPacing();
    PlatSettingsReload();
    AppLoadSettings();
    // A new game, as the title starts it.
    AppInitGameState();
    gFieldState = FIELD_STATE_NEW_GAME;
    gSceneId = SCENE_FIELD;
  }
  void Stop() {
    if (gSceneId == SCENE_OPTIONS) OptSceneLeave();
    MediaRelease();
    PlatTestEnd();
    started_ = false;
  }
  // Main-loop passes: the input thread's poll, the snapshot, process, draw.
  void Run(int passes) {
    for (int i = 0; i < passes; ++i) {
      InpPoll();
      InpUpdate();
      SceneProcess();
      SceneDraw(0);
    }
  }
  // Taps the keys 250 ms apart from now on, each held over more than one poll.
  void Keys(std::initializer_list<const char*> keys) {
    std::ostringstream script;
    uint32_t t = PlatGetTickCount() + 100;
    for (const char* k : keys) {
      script << t << " tap " << k << " 100\n";
      t += 250;
    }
    ASSERT_TRUE(PlatTestRunScript(script.str()));
  }
  void Save(const char* name) {
    PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR "/options-") + name + ".bmp").c_str());
  }
  TempDir dir_;
  std::filesystem::path old_;
  bool started_ = false;
};

TEST_F(OptionsRun, DetailThreeAndANewConfirmKeyHoldAfterARestart) {
  Start();
  gFieldShortcut = SHORTCUT_OPTIONS;  // F10 released on the field
  EXPECT_EQ(MapShortcutDispatch(), 1);
  ASSERT_EQ(gSceneId, SCENE_OPTIONS);
  Run(4);
  Save("main");
  // Detail: row 1, its list, one down to "３", chosen.
  Keys({"Down", "Return", "Down", "Return"});
  Run(36);
  EXPECT_EQ(gOptDetailIndex, 2);
  // Keys: row 3, the keyboard, down to the confirm row.
  Keys({"Down", "Down", "Down", "Return", "Return", "Down", "Down", "Down", "Down"});
  Run(80);
  ASSERT_EQ(gOptState, OPT_STATE_KEY_LIST);
  // A click on the row starts its capture.
  const uint32_t t = PlatGetTickCount() + 50;
  ASSERT_TRUE(PlatTestRunScript(std::to_string(t) + " mouse 480 210\n" + std::to_string(t + 100) +
                                " button left down\n" + std::to_string(t + 200) + " button left up\n"));
  Run(12);
  ASSERT_EQ(gOptState, OPT_STATE_KEY_CAPTURE);
  Save("capture");
  Keys({"A"});
  Run(10);
  EXPECT_EQ(gOptState, OPT_STATE_KEY_LIST);
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_CONFIRM), 30);
  Save("keys");
  Keys({"Space", "Space", "Space"});
  Run(30);
  // Back on the field, whose new game opens the prologue; its page waits for
  // a key of its own, the new confirm key.
  ASSERT_EQ(gSceneId, SCENE_EVENT);
  Keys({"A"});
  Run(30);
  ASSERT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(SceneGetDrawInterval(), 3);
  // The field now draws every third frame.
  const int before = PlatTestFrameCount();
  Run(30);
  EXPECT_EQ(PlatTestFrameCount() - before, 10);
  Stop();

  // The next run starts with both, and A confirms on the screen.
  InpSetKeyConfig(INP_KEY_CONFIRM, 28);
  Start();
  EXPECT_EQ(SceneGetDrawInterval(), 3);
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_CONFIRM), 30);
  OptSceneEnter();
  Keys({"Down", "A"});
  Run(15);
  EXPECT_EQ(gOptState, OPT_STATE_DETAIL);
  EXPECT_EQ(gOptSubList->Cursor, 2);
  Run(3);
  Save("second-run");
  Stop();
  InpSetKeyConfig(INP_KEY_CONFIRM, 28);
}

}  // namespace
