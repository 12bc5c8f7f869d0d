// The heroine on section 27 of the sample tree, driven by injected keys in
// the test mode, a frame at a time as the field runs it: she walks along the
// road, slides round the corner of a wall, stops under another wall and jumps
// down the ledge. Frames are saved as field-walk-*.bmp in the build folder.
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
#include "support/testing.h"

namespace {

class SampleWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    ASSERT_EQ(InpInit(nullptr, nullptr), 1);
    InpClearKeys();
    gSceneId = SCENE_FIELD;
    gPlayerForm = 0;
    gWallCheck = 1;
    MapSetKind(0, 0, MAP_KIND_WORLD);
    MapCreateViewImage();
    MapLoadPlayerSprite(1);
    ASSERT_NE(gActorSprite[0], nullptr);
    MapLoadFootstepSprites();
    ASSERT_EQ(MapWarp(27, 682, 268), 1);
    MapRedrawView();
    gFieldState = FIELD_STATE_WALKING;
    gBannerArmed = 0;
  }
  void TearDown() override {
    for (const char* key : {"Up", "Down", "Left", "Right"}) PlatTestKey(key, false);
    InpPoll();
    MapRelease(1);
    InpRelease();
    MediaRelease();
    std::filesystem::current_path(old_);
  }
  // Holds one key (or none) for a number of frames of the field.
  void Hold(const char* key, int frames) {
    for (const char* k : {"Up", "Down", "Left", "Right"}) PlatTestKey(k, key && std::string(k) == key);
    for (int f = 0; f < frames; ++f) {
      InpPoll();
      InpUpdate();
      if (gFieldState == FIELD_STATE_LEDGE)
        MapStepLedgeJump();
      else
        MapRunActorScripts();
      MapAnimateActors();
      MapRender();
      GfxPresent();
    }
  }
  void Save(const char* name) {
    PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR "/field-walk-") + name + ".bmp").c_str());
  }
  std::filesystem::path old_;
  TestModeScope testMode_;
};

TEST_F(SampleWalk, SheWalksStopsSlidesAndJumpsTheLedge) {
  const int startCol = gOriginCol;
  Hold("Right", 20);
  EXPECT_EQ(gActorPos[0].x, 682 + 80);
  EXPECT_EQ(gActorPos[0].y, 268);
  EXPECT_EQ(gActorSequence[0], 6 + 8) << "walking right";
  EXPECT_GT(gOriginCol, startCol) << "the view followed her";
  Save("road");

  // Up beside the wall of column 48: at its foot (row 14) she slides left
  // round its corner, then walks up until the wall of row 9 stops her.
  Hold("Up", 7);
  EXPECT_EQ(gActorPos[0].y, 240);
  Hold("Up", 1);
  EXPECT_EQ(gActorPos[0].x, 758) << "slid round the corner";
  EXPECT_EQ(gActorPos[0].y, 240);
  Hold("Up", 40);
  const ActorPos stopped = gActorPos[0];
  EXPECT_GE(stopped.y, 160);
  EXPECT_LT(stopped.y, 168);
  Hold("Up", 5);
  EXPECT_EQ(gActorPos[0].y, stopped.y) << "the wall holds";
  EXPECT_EQ(gActorPos[0].x, stopped.x);
  Save("wall");

  // Back to the road, west to the ledge, and down over it.
  Hold("Down", 26);
  Hold("Left", 14);
  const int x = gActorPos[0].x;
  EXPECT_GE(x >> 4, 36);
  EXPECT_LE((x + 8) >> 4, 45);
  bool flew = false;
  for (int f = 0; f < 80 && !(flew && gFieldState == FIELD_STATE_WALKING); ++f) {
    Hold("Down", 1);
    if (gFieldState == FIELD_STATE_LEDGE && gLedgePhase == 0 && !flew) {
      flew = true;
      Save("ledge");
    }
  }
  EXPECT_TRUE(flew);
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_GT(gActorPos[0].y, 21 * 16) << "landed on the sand below the ledge";
  Hold(nullptr, 2);
  Save("landed");
}

}  // namespace
