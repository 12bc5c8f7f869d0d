// The field on section 27 of the sample tree, as SampleField sets it up, but
// from a folder of its own whose DATA links every part of the sample tree
// except the sound effects: effects 0, 1 and 2 are constant waves of their
// own levels, so the effect last played can be told from the output.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/sound.h"
#include "sample_fixture.h"
#include "support/audio.h"
#include "support/input.h"
#include "support/testing.h"

class MenuField : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    const fs::path sample = OSKAVIND_BUILD_DIR "/sample/DATA";
    fs::create_directories("DATA/SOUND/SE");
    for (const auto& entry : fs::directory_iterator(sample))
      if (entry.path().filename() != "SOUND")
        fs::create_directory_symlink(entry.path(), fs::path("DATA") / entry.path().filename());
    for (int n = 0; n < 3; ++n)
      WriteConstantWave(dir_.path() + "/DATA/SOUND/SE/00" + std::to_string(n) + ".WAV", kSeLevel[n], 48000);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    ASSERT_EQ(SndInit(nullptr), 1);
    PlatTestFocus(true);
    InpClearKeys();
    AppInitGameState();
    for (uint16_t& p : gPartyList) p = CHAR_NONE;
    gPartyList[0] = 0, gPartyList[1] = 1, gPartyList[2] = 2;
    SampleEnterSection27();
  }
  void TearDown() override {
    SetFrameInput({}, {}, {});
    MapRelease(1);
    SndRelease();
    MediaRelease();
    gSceneId = SCENE_FIELD;
    gFieldState = FIELD_STATE_WALKING;
  }
  // One pass of the current scene with this frame's input.
  static void Pass(std::initializer_list<int> pressed = {}, std::initializer_list<int> held = {}, FrameMouse m = {}) {
    SetFrameInput(pressed, held, m);
    SceneProcess();
  }
  static void Click(int x, int y, bool right = false) {
    FrameMouse m;
    m.x = x, m.y = y;
    (right ? m.rightPressed : m.leftPressed) = true;
    Pass({}, {}, m);
  }
  // The effect playing now (0-2), -1 for none; the slot is emptied. It is
  // heard once an effect it cut has faded out.
  static int LastSe() {
    const float v = LeftAt(RenderFrames(kFadeFrames + 1), kFadeFrames);
    SndPlaySe(99);  // no such file: nothing plays after this
    for (int n = 0; n < 3; ++n)
      if (std::fabs(v - kSeLevel[n]) < 0.01f) return n;
    return -1;
  }
  static constexpr float kSeLevel[3] = {0.1f, 0.2f, 0.3f};
  TempDir dir_;
  TestModeScope testMode_;
};
