// The ambush: the aim, an attacker's throw from placing to leaving, the
// script's length (fresh and after a panel puzzle), the end in the room, and
// the field shortcuts during the run.
#include "field/map.h"
#include "field/map_actor.h"
#include "game/shell.h"
#include "mini_fixture.h"

namespace {

class AmbushTest : public MiniTest {
 protected:
  void Enter() {
    gSceneId = SCENE_FIELD;
    MiniSceneEnter(MINI_AMBUSH);  // the scene's process runs the start at once
    ASSERT_EQ(gMiniGame.State, 1);
  }
  // State 1 frames until the script's end (at most limit).
  static int FramesToEnd(int limit = 2000) {
    int n = 0;
    while (gMiniGame.State == 1 && n < limit) Frame(), ++n;
    return n;
  }
};

TEST(AmbushAim, EdgesOfTheVerticalAndHorizontalBands) {
  struct Case {
    int dx, dy, dir;
  } cases[] = {
      {0, -1, 0},   {0, -200, 0},  {-63, 5, 4},  {15, 0, 4},  {15, -1, 0}, {-64, -79, 6}, {16, -79, 2},
      {-64, 15, 6}, {-64, -80, 7}, {-64, 16, 5}, {16, 15, 2}, {16, 16, 3}, {16, -80, 1},  {-63, -300, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(MiniAmbushAim(c.dx, c.dy), c.dir) << c.dx << "," << c.dy;
}

TEST_F(AmbushTest, AnAttackerThrowsFliesReturnsAndLeaves) {
  Enter();
  MapSetActorPos(0, 600, 600);  // below and right of every first place
  Frame();                      // slot 0 appears at tile (2, 2)
  EXPECT_EQ(MapGetActorX(1), 32);
  EXPECT_EQ(MapGetActorY(1), 32);
  EXPECT_EQ(MapGetActorAnim(24), 12);
  int at[2] = {0, 0};
  for (int k = 1; k <= 98; ++k) {
    Frame();
    SCOPED_TRACE(k);
    ASSERT_EQ(gAmbushTimer[0], k);
    if (k == 40) {
      EXPECT_EQ(gAmbushDir[0], 7);  // down-right toward the player
      EXPECT_EQ(MapGetActorAnim(24), 13);
      at[0] = MapGetActorX(24), at[1] = MapGetActorY(24);
      EXPECT_EQ(at[0], MapGetActorX(1));
      EXPECT_EQ(at[1], MapGetActorY(1));
    }
    if (k == 41) {
      EXPECT_EQ(MapGetActorX(24), at[0]);
    }
    if (k == 89) {  // 48 steps of (6, 6) so far; the 49th comes on the frame it is taken back
      EXPECT_EQ(MapGetActorX(24), at[0] + 48 * 6);
      EXPECT_EQ(MapGetActorY(24), at[1] + 48 * 6);
    }
    if (k == 90) {
      EXPECT_EQ(MapGetActorX(24), MapGetActorX(1));
      EXPECT_EQ(MapGetActorY(24), MapGetActorY(1));
      EXPECT_EQ(MapGetActorAnim(24), 12);
    }
    if (k == 97) {
      EXPECT_LT(MapGetActorX(1), 2000);
    }
    if (k == 98) {
      EXPECT_EQ(MapGetActorX(1), 2000);
      EXPECT_EQ(MapGetActorY(1), 2000);
    }
  }
}

TEST_F(AmbushTest, ScriptEndsOnThe739thFrameAndLeavesInTheRoom) {
  for (bool afterPuzzle : {false, true}) {
    SCOPED_TRACE(afterPuzzle ? "after a puzzle" : "fresh");
    if (afterPuzzle) gMiniGame.ScrambleCount = 31;  // what a puzzle leaves behind
    Enter();
    EXPECT_EQ(FramesToEnd(), 739);
    EXPECT_EQ(gMiniGame.State, MINI_STATE_FINISH);
    Frame();
    EXPECT_EQ(gSceneId, SCENE_FIELD);
    EXPECT_EQ(gMapId, 372);
    EXPECT_EQ(gActorPos[0].x, 320);
    EXPECT_EQ(gActorPos[0].y, 224);
  }
}

TEST_F(AmbushTest, StatusAndFormationShortcutsAreDroppedTheItemMenuReturns) {
  Enter();
  MapSetActorScript(0, "P");
  for (int shortcut : {5, 6}) {
    gFieldShortcut = static_cast<uint8_t>(shortcut);
    Frame();
    EXPECT_EQ(gSceneId, SCENE_MINIGAME) << shortcut;
    EXPECT_EQ(gFieldShortcut, 0) << shortcut;
  }
  gFieldShortcut = 2;
  Frame();
  ASSERT_EQ(gSceneId, SCENE_ITEMS);
  for (int i = 0; i < 10 && gSceneId == SCENE_ITEMS; ++i) Frame({INP_KEY_CANCEL});
  EXPECT_EQ(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gMiniGame.State, 1);
}

}  // namespace
