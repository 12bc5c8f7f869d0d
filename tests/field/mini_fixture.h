// The minigame suites' fixture: a working folder that borrows the sample
// tree's pictures, models and scripts (links, read only) and holds effects of
// its own, each a constant level that tells which one plays; the test-mode
// display and sound; frames of scripted input run through the scene manager.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>

#include "event/scene.h"
#include "event/script.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/mini.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/story.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/input.h"
#include "media/media.h"
#include "media/sound.h"
#include "media/text.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/system.h"
#include "support/audio.h"
#include "support/input.h"
#include "support/resets.h"
#include "support/testing.h"
#include "tools/image.h"

// The effects the minigames play; effect n is written at level n / 128.
inline constexpr int kMiniEffects[] = {0, 1, 8, 35, 39, 40, 44, 45};

class MiniTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  TempDir dir_;
  SceneFuncs fieldBefore_{};

  // borrow: the sample tree's parts to link in ("FIELD" holds the models).
  void SetUpTree(std::initializer_list<const char*> borrow) {
    const std::string sample = OSKAVIND_BUILD_DIR "/sample/DATA/";
    for (const char* d : {"DATA", "DATA/EVENT", "DATA/EVENT/SCR", "DATA/SOUND"}) mkdir(d, 0777);
    for (const char* part : borrow) {
      const std::string to = std::string(part) == "VSR.PAK" ? "DATA/EVENT/VSR.PAK" : std::string("DATA/") + part;
      const std::string from = sample + (std::string(part) == "VSR.PAK" ? "EVENT/VSR.PAK" : part);
      ASSERT_EQ(symlink(from.c_str(), to.c_str()), 0) << from;
    }
    for (int n : kMiniEffects) {
      char name[40];
      std::snprintf(name, sizeof name, "/DATA/SOUND/SE/%03d.WAV", n);
      WriteConstantWave(dir_.path() + name, n / 128.0f, 4000);
    }
  }

  void SetUp() override {
    SetUpTree({"GRP.PAK", "GRP", "FIELD", "FACE.PAK", "VSR.PAK"});
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    ASSERT_EQ(SndInit(nullptr), 1);
    PlatTestFocus(true);
    G3dInit();
    AppInitGameState();
    std::memset(gEvtReg, 0, sizeof gEvtReg);
    GameRandSetState(1);
    EvtFreeScript();
    MapResetWalk();  // no idle count or ledge jump left by an earlier walk
    gSceneId = SCENE_FIELD;
    gFieldState = FIELD_STATE_WALKING;  // the games are entered from a walking field, which they return to
    fieldBefore_ = *SceneGetFuncs(SCENE_FIELD);
    Input();
  }
  void TearDown() override {
    LeaveGame();
    *SceneGetFuncs(SCENE_FIELD) = fieldBefore_;
    EvtFreeScript();
    gSceneId = SCENE_FIELD;
    G3dRelease();
    SndRelease();
    MediaRelease();
  }

  // Ends a game the test left running through its own finish, so that what
  // it holds is freed.
  static void LeaveGame() {
    for (int n = 0; gSceneId == SCENE_MINIGAME && n < 300; ++n) {
      if (gMiniGame.Kind == MINI_GALLERY && gMiniGame.State == 1) {
        gMiniGame.State = 2;
        gMiniGame.Timer = 0;
      } else if (!(gMiniGame.Kind == MINI_GALLERY && gMiniGame.State == 2)) {
        gMiniGame.State = MINI_STATE_FINISH;
      }
      Frame();
    }
  }

  static void Input(std::initializer_list<int> pressed = {}, FrameMouse m = {}) { SetFrameInput(pressed, {}, m); }
  // One frame: the input, the current scene's process, and its draw when
  // draw is set (presented, with the pacing's wait on the virtual clock).
  static void Frame(std::initializer_list<int> pressed = {}, FrameMouse m = {}, bool draw = false) {
    Input(pressed, m);
    SceneProcess();
    if (draw) SceneDraw(1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // The effect playing now (the last one started), or -1 for none, heard
  // once an effect it cut has faded out.
  static int Effect() {
    if (!SndIsWavePlaying(0)) return -1;
    return static_cast<int>(std::lround(LeftAt(RenderFrames(kFadeFrames + 1), kFadeFrames) * 128));
  }
  static void NoEffect() { SndStopWave(0); }

  // Starts an event of the town's script as the field will: load, seek the
  // cell's label, enter the event scene.
  static void StartTownCell(int label) {
    EvtLoadScript("MAP_100.VSR");
    EvtSeekLabel(label);
    EvtSceneEnter();
  }
  // A script of raw bytes as "T.VSR" from label 0.
  static void StartBytes(const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(ToolWriteBytes("DATA\\EVENT\\SCR\\T.VSR", bytes));
    EvtLoadScript("T.VSR");
    EvtSeekLabel(0);
    EvtSceneEnter();
  }
  static void SaveFrame(const char* name) {
    SceneDraw(1);
    EXPECT_TRUE(PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR "/") + name).c_str()));
  }
};
