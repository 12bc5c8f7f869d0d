// The event suite's fixture: a test-mode display, scripts assembled from their
// text form into "DATA\EVENT\SCR\", and frames of scripted input that run the
// scene manager's process.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "event/scene.h"
#include "event/script.h"
#include "field/map.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/story.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/text.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/input.h"
#include "support/testing.h"
#include "support/text.h"
#include "tools/image.h"
#include "tools/vsr_text.h"

using EvtMouse = FrameMouse;

class EvtTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  TempDir dir_;
  SceneFuncs fieldBefore_{};
  int mapKindBefore_ = gMapKind;
  uint8_t mapKindArgsBefore_[2] = {gMapKindArgs[0], gMapKindArgs[1]};

  void SetUp() override {
    // The virtual clock starts again at 0: a frame schedule left by an
    // earlier test would hold the first frames until its old deadline.
    SceneResetPacing();
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    gTxtRasteriser = RecordGlyph;
    for (const char* d : {"DATA", "DATA\\EVENT", "DATA\\EVENT\\SCR"}) PlatDirCreate(d);
    AppInitGameState();
    std::memset(gEvtReg, 0, sizeof gEvtReg);
    EvtFreeScript();
    gEvtScript.LoopDepth = 0;
    gEvtScript.Wait = 0;
    gEvtScript.SeenUp = 0;
    gEvtScript.VoiceWait = 0;
    gEvtScript.FadeMode = 0;
    gSceneId = SCENE_FIELD;
    fieldBefore_ = *SceneGetFuncs(SCENE_FIELD);
    // An event's end returns to the field, whose pass (a new game, state 0)
    // would load the prologue over the test's script.
    SceneGetFuncs(SCENE_FIELD)->process = nullptr;
    Frame();
  }
  void TearDown() override {
    *SceneGetFuncs(SCENE_FIELD) = fieldBefore_;
    // A script may have warped onto a map or changed the map's kind: the map
    // is freed (the view draws black again) and the kind put back.
    MapRelease(1);
    gMapKind = mapKindBefore_;
    std::memcpy(gMapKindArgs, mapKindArgsBefore_, sizeof gMapKindArgs);
    EvtFreeScript();
    WinListFree(gEvtSceneCtx.Menu);
    gEvtSceneCtx.Menu = nullptr;
    gEvtScript.LoopDepth = 0;
    gSceneId = SCENE_FIELD;
    gTxtRasteriser = TxtRasteriseGlyph;
    MediaRelease();
  }

  static std::vector<uint8_t> Assemble(const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(VsrAssemble(text, &bytes, &error)) << error;
    return bytes;
  }
  static void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(ToolWriteBytes(("DATA\\EVENT\\SCR\\" + name).c_str(), bytes));
  }
  // Loads the script of the text (as "T.VSR") and seeks the label.
  static void Load(const std::string& text, int label = 0) {
    Write("T.VSR", Assemble(text));
    EvtLoadScript("T.VSR");
    EvtSeekLabel(label);
  }
  // Starts an event as the field does: load, seek, enter the event scene.
  static void Start(const std::string& text, int label = 0) {
    Load(text, label);
    EvtSceneEnter();
  }
  // One frame: the input snapshot of the keys pressed and held and the
  // mouse, then the current scene's process.
  static void Frame(std::initializer_list<int> pressed = {}, std::initializer_list<int> held = {}, EvtMouse m = {}) {
    Input(pressed, held, m);
    SceneProcess();
  }
  static void Input(std::initializer_list<int> pressed = {}, std::initializer_list<int> held = {}, EvtMouse m = {}) {
    SetFrameInput(pressed, held, m);
  }
  // Frames until the event scene is left (at most limit); how many ran.
  static int FramesToEnd(int limit = 100) {
    int n = 0;
    while (gSceneId == SCENE_EVENT && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  static bool InEvent() { return gSceneId == SCENE_EVENT; }
};
