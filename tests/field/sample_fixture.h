// The heroine on section 27 of the sample tree at (682, 268), in the test
// mode with the keyboard open, the view drawn and the field walking: the
// start of the whole-field runs over the sample tree.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "support/resets.h"
#include "support/testing.h"

// The heroine walking on section 27 of the tree in the working directory at
// (682, 268), with the view drawn.
inline void SampleEnterSection27() {
  // The kind first: coming to the world map from another kind turns her
  // down, and the resets below are to undo whatever came before.
  gSceneId = SCENE_FIELD;
  MapSetKind(0, 0, MAP_KIND_WORLD);
  // No command string of a former field walks an actor here, no direction
  // walked before turns her, no idle count or walk of before goes on, and the
  // rolls the footsteps take come as on a first field. The field is the
  // world already: a change to the world from another kind, left by an
  // earlier test, would turn her to face down.
  gMapKind = MAP_KIND_WORLD;
  MapResetActors();
  MapResetWalk();
  gPlayerForm = 0;
  MapCreateViewImage();
  MapLoadPlayerSprite(1);
  ASSERT_NE(gActorSprite[0], nullptr);
  MapLoadFootstepSprites();
  ASSERT_EQ(MapWarp(27, 682, 268), 1);
  MapRedrawView();
  gFieldState = FIELD_STATE_WALKING;
  gBannerArmed = 0;
}

class SampleField : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(Folder().c_str()), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    ASSERT_EQ(InpInit(nullptr, nullptr), 1);
    InpClearKeys();
    SampleEnterSection27();
  }
  void TearDown() override {
    for (const char* key : {"Up", "Down", "Left", "Right"}) PlatTestKey(key, false);
    InpPoll();
    MapRelease(1);
    InpRelease();
    MediaRelease();
    std::filesystem::current_path(old_);
  }
  // The data tree the test plays on.
  virtual std::string Folder() const { return OSKAVIND_BUILD_DIR "/sample"; }
  // Holds one arrow key, or none.
  static void HoldKey(const char* key) {
    for (const char* k : {"Up", "Down", "Left", "Right"}) PlatTestKey(k, key && std::string(k) == key);
  }
  // Saves the presented frame as <prefix><name>.bmp in the build folder.
  static void SaveFrame(const std::string& prefix, const char* name) {
    PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR "/") + prefix + name + ".bmp").c_str());
  }
  std::filesystem::path old_;
  TestModeScope testMode_;
};
