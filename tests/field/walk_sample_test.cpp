// The heroine on section 27 of the sample tree, driven by injected keys in
// the test mode, a frame at a time as the field runs it: she walks along the
// road, slides round the corner of a wall, stops under another wall and jumps
// down the ledge. Frames are saved as field-walk-*.bmp in the build folder.
#include "field/sample_fixture.h"

namespace {

class SampleWalk : public SampleField {
 protected:
  // Holds one key (or none) for a number of frames of the field.
  void Hold(const char* key, int frames) {
    HoldKey(key);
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
  void Save(const char* name) { SaveFrame("field-walk-", name); }
};

TEST_F(SampleWalk, SheWalksStopsSlidesAndJumpsTheLedge) {
  MapSetEncounter(ENCOUNTER_NONE);  // the walk meets no battle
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
