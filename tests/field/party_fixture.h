// The party screens' fixture: the sample tree's pictures, the test-mode
// display, a new game, and a plain field underneath (a flat colour) so that
// the screens grab a known background. Frames of set input run through the
// scene manager.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "field/equip.h"
#include "field/formation.h"
#include "field/map_actor.h"
#include "field/status.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/text.h"
#include "support/input.h"
#include "support/testing.h"

class PartyScreenTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  std::filesystem::path old_;
  SceneFuncs fieldBefore_{};
  std::vector<std::pair<int, ItemDef>> patched_;

  static constexpr uint16_t kFieldColour = 0x1234;

  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    AppInitGameState();
    gSceneId = SCENE_FIELD;
    fieldBefore_ = *SceneGetFuncs(SCENE_FIELD);
    *SceneGetFuncs(SCENE_FIELD) = {[] { return 1; },
                                   [](int drawn) {
                                     if (!drawn) return;
                                     std::fill(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H, kFieldColour);
                                     GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W,
                                                         SCREEN_H);
                                   }};
    Input();
  }
  void TearDown() override {
    Input();
    if (gSceneId == SCENE_EQUIPMENT) EquipSceneLeave();
    if (gSceneId == SCENE_STATUS) StatusSceneLeave();
    if (gSceneId == SCENE_FORMATION) FormSceneLeave();
    MapFreeActors();
    *SceneGetFuncs(SCENE_FIELD) = fieldBefore_;
    gSceneId = SCENE_FIELD;
    for (auto it = patched_.rbegin(); it != patched_.rend(); ++it) gItemDefs[it->first] = it->second;
    MediaRelease();
    std::filesystem::current_path(old_);
  }

  // Makes an item of the table wearable by the characters of mask (kept for
  // the test's length), of a type and with uses.
  void Patch(int id, uint16_t type, uint16_t mask, uint16_t uses = 1) {
    patched_.push_back({id, gItemDefs[id]});
    gItemDefs[id].Type = type;
    gItemDefs[id].EquipMask = mask;
    gItemDefs[id].Uses = uses;
  }

  static void Input(std::initializer_list<int> pressed = {}, FrameMouse m = {}, std::initializer_list<int> held = {}) {
    SetFrameInput(pressed, held, m);
  }
  // One frame: the input, the scene's process and, when asked, its draw.
  static void Frame(std::initializer_list<int> pressed = {}, FrameMouse m = {}, std::initializer_list<int> held = {},
                    bool draw = false) {
    Input(pressed, m, held);
    SceneProcess();
    if (draw) SceneDraw(1);
  }
  static void Key(int key) { Frame({key}); }
  static void Click(int x, int y) {
    FrameMouse m;
    m.x = x, m.y = y, m.leftPressed = true;
    Frame({}, m);
  }
  static void Point(int x, int y) {
    FrameMouse m;
    m.x = x, m.y = y;
    Frame({}, m);
  }

  // A pixel of the last frame shown.
  static uint16_t Shown(int x, int y) {
    std::vector<uint16_t> back(SCREEN_W * SCREEN_H);
    GfxReadSurface(back.data(), nullptr);
    return back[y * SCREEN_W + x];
  }
  static void SaveFrame(const char* name) {
    std::filesystem::create_directories(OSKAVIND_BUILD_DIR "/frames");
    EXPECT_TRUE(PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR "/frames/") + name).c_str()));
  }
};
