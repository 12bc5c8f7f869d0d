// The player's movement: tile tests, sliding, ledges, ladders, speeds, the
// idle pose, the encounter step and the crossing of world-map sections.
#include <gtest/gtest.h>

#include <cstring>

#include "field/actor_fixture.h"
#include "platform/testmode.h"
#include "support/said.h"

namespace {

TEST_F(FieldWalk, TheTilePointsLieSevenLeftAndEightRight) {
  std::vector<std::string> rows(10, std::string(40, '.'));
  for (auto& r : rows) r[20] = 'W';  // pixels 320-335
  Map(rows, 100, 100);
  struct Case {
    int x, free;
  } cases[] = {{311, 1}, {312, 0}, {342, 0}, {343, 1}};
  for (const Case& c : cases) EXPECT_EQ(MapTilePassable(c.x, 80), c.free) << c.x;
  EXPECT_EQ(MapTilePassable(-20, 80), 0) << "outside the layers is a wall";
  // Random walkers keep off event cells; with the wall check off nothing blocks.
  std::strcpy(gActorScript[1], "R");
  gActorPos[1] = {100, 100};
  gMapData.EventType[MapGetTileIndex(100, 100)] = 2;
  EXPECT_EQ(MapIsPassable(1), 0);
  gWallCheck = 0;
  EXPECT_EQ(MapIsPassable(1), 1);
  gActorPos[0] = {320, 80};
  EXPECT_EQ(MapIsPassable(0), 1);
}

TEST_F(FieldWalk, WalkingIntoACornerSlidesRoundIt) {
  Map({"..........", "...WW.....", "...WW.....", ".........."}, 40, 48);
  Player();
  gActorPos[0] = {72, 48};  // under the wall's right column; free 16 to the right
  MapMoveUp(4, 1);
  EXPECT_EQ(gActorPos[0].y, 48);
  EXPECT_EQ(gActorPos[0].x, 76) << "nudged right by the speed";
  gActorPos[0] = {72, 48};
  MapMoveUp(4, 0);
  EXPECT_EQ(gActorPos[0].x, 72) << "no slide when moving diagonally";
}

TEST_F(FieldWalk, ABlockedMoveNeverEndsAwayFromItsStart) {
  Map({"..........", "...WW.....", "..........", ".........."}, 40, 48);
  Player();
  MapLoadActorSprite(1, "TOWN.ACF", "X");
  gActorPos[0] = {72, 48};
  gActorPos[1] = {92, 56};  // in reach where the move began
  MapMoveUp(4, 1);
  EXPECT_EQ(gActorPos[0].x, 72);
  EXPECT_EQ(gActorPos[0].y, 48);
}

TEST_F(FieldWalk, ThePlayerPushesAPushableActor) {
  Open(20, 12, 100, 100);
  Player();
  MapLoadActorSprite(1, "TOWN.ACF", "XXM");
  gActorScriptPos[1] = 2;
  gActorPos[0] = {100, 100};
  gActorPos[1] = {118, 100};
  gActorSequence[0] = 6;  // facing right
  EXPECT_EQ(MapIsPassable(0), -1);
  EXPECT_STREQ(gActorScript[1], "3XM");
  EXPECT_EQ(gActorScriptPos[1], 0);
}

TEST_F(FieldWalk, TheThirdPushAgainstALedgeJumpsIt) {
  Map({"..........", "..........", "..^^^.....", "..........", ".........."}, 56, 56);
  Player();
  gActorPos[0] = {56, 50};
  gActorSequence[0] = 4;
  for (int push = 1; push <= 3; ++push) {
    EXPECT_NE(gFieldState, FIELD_STATE_LEDGE) << push;
    MapMoveUp(4, 1);
    EXPECT_EQ(gLedgePushes, -push);
  }
  ASSERT_EQ(gFieldState, FIELD_STATE_LEDGE);
  int crouch = 0, flight = 0, landing = 0;
  while (gLedgePhase == 2) ++crouch, MapStepLedgeJump();
  while (gLedgePhase == 0) ++flight, MapStepLedgeJump();
  while (gLedgePhase == 1) ++landing, MapStepLedgeJump();
  EXPECT_EQ(crouch, 7);
  EXPECT_EQ(flight, 4);  // 50 - 4 x 6 = 26: out of the ledge's row
  EXPECT_EQ(landing, 15);
  EXPECT_EQ(gActorPos[0].y, 26);
  MapStepLedgeJump();
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_EQ(gLedgePushes, 0);
}

TEST_F(FieldWalk, CancelHeldRunsAndTheMouseFarAwayRuns) {
  Open(60, 40, 320, 240);
  Player();
  Key("Right", true);
  EXPECT_EQ(MapKeyMove(), DIR_RIGHT);
  EXPECT_EQ(gPlayerSpeed, 4);
  EXPECT_EQ(gActorPos[0].x, 324);
  Key("Space", true);
  MapKeyMove();
  EXPECT_EQ(gPlayerSpeed, 6);
  EXPECT_EQ(gActorPos[0].x, 330);
  Key("Right", false);
  Key("Space", false);
  EXPECT_EQ(MapKeyMove(), 0);
  int s[2] = {gActorPos[0].x, gActorPos[0].y};
  MapConvertToScreen(s);
  struct Case {
    int dx, dy, speed, bits;
  } cases[] = {{5, 3, 0, 0}, {60, 0, 4, DIR_RIGHT}, {97, 0, 6, DIR_RIGHT}, {-50, -50, 6, DIR_UP | DIR_LEFT}};
  for (const Case& c : cases) {
    PlatTestMouseMove(s[0] + c.dx, s[1] + c.dy);
    PlatTestMouseButton(0, true);
    InpUpdate();
    const ActorPos before = gActorPos[0];
    EXPECT_EQ(MapMouseMove(), c.bits) << c.dx;
    EXPECT_EQ(gPlayerSpeed, c.speed) << c.dx;
    gActorPos[0] = before;
    PlatTestMouseButton(0, false);
    InpUpdate();
  }
}

TEST_F(FieldWalk, TheIdlePoseComesAfter600FramesAndAMoveEndsIt) {
  Open(60, 40, 320, 240);
  Player();
  MapSetActorScript(0, nullptr);
  CountSteps();
  const auto sequences = [] { return gActorSprite[0] ? gActorSprite[0]->Data->SequenceCount : -1; };
  for (int f = 0; f < 599; ++f) MapPlayerStep();
  EXPECT_EQ(sequences(), 31) << "the outfit";
  MapPlayerStep();
  EXPECT_EQ(gIdleFrames, IDLE_POSE_FRAMES);
  EXPECT_EQ(sequences(), kIdleSequences) << "the idle pose";
  Key("Down", true);
  MapPlayerStep();
  EXPECT_EQ(gIdleFrames, 0);
  EXPECT_EQ(sequences(), 31) << "the outfit again";
  EXPECT_EQ(gActorSequence[0], 8) << "facing down, walking";
  EXPECT_EQ(gEncounterCounter, 1u);
}

// A reload that resets the facing keeps the last direction walked: her next
// still frame turns her back to it.
TEST_F(FieldWalk, AFacingResetTurnsBackToTheLastDirectionOnTheNextStillFrame) {
  Open(60, 40, 320, 240);
  Player();
  Key("Right", true);
  MapPlayerStep();
  Key("Right", false);
  ASSERT_EQ(gActorSequence[0] % 8, 6);
  MapLoadPlayerSprite(1);
  EXPECT_EQ(gActorSequence[0], 0) << "the reload faces her down";
  MapPlayerStep();
  EXPECT_EQ(gActorSequence[0], 6) << "standing, facing right again";
}

TEST_F(FieldWalk, PushingAWallStillAsksForTheEncounterStep) {
  Map({"..........", "WWWWWWWWWW", "WWWWWWWWWW", ".........."}, 64, 48);
  Player();
  CountSteps();
  Key("Up", true);
  gActorPos[0] = {64, 48};
  for (int f = 0; f < 5; ++f) MapPlayerStep();
  EXPECT_EQ(gActorPos[0].y, 48);
  EXPECT_EQ(gEncounterCounter, 5u);
}

TEST_F(FieldWalk, LaddersNeedOutfitZeroAndDropSidewaysSteps) {
  Map({"..........", "....H.....", "....H.....", "....H.....", ".........."}, 72, 64);
  Player();
  gActorPos[0] = {72, 40};
  EXPECT_EQ(MapOnLadder(), 1);
  EXPECT_EQ(MapIsPassable(0), 1);
  Key("Up", true);
  Key("Left", true);
  EXPECT_EQ(MapKeyMove(), DIR_UP);
  EXPECT_EQ(gActorPos[0].x, 72);
  EXPECT_EQ(gActorPos[0].y, 36);
  gPlayerForm = 1;
  EXPECT_EQ(MapOnLadder(), 0);
  EXPECT_EQ(MapIsPassable(0), 0);
}

TEST_F(FieldWalk, WorldEdgesLeadToTheNeighbouringSection) {
  struct Case {
    int from, x, y, to, toX, toY;
  } cases[] = {
      {34, 630, 100, 35, 32, 100},   // east
      {35, 10, 100, 34, 608, 100},   // west: the far edge
      {34, 200, 10, 24, 200, 448},   // north
      {30, 10, 100, 30, 10, 100},    // west of column 0: refused
      {39, 630, 100, 39, 630, 100},  // east of column 9: refused
      {75, 200, 470, 75, 200, 470},  // south of the last row: refused
  };
  for (const Case& c : cases) {
    for (int id : {c.from, c.to}) {
      char stem[16];
      std::snprintf(stem, sizeof stem, "M_MAP%02d", id);
      FixWriteMap(stem, *FixMap(40, 30));
    }
    Open(40, 30, 320, 240);
    ASSERT_EQ(MapWarp(c.from, 320, 240), 1);
    gActorPos[0] = {c.x, c.y};
    MapCheckEdges();
    EXPECT_EQ(gMapId, c.to) << c.from;
    EXPECT_EQ(gActorPos[0].x, c.toX) << c.from;
    EXPECT_EQ(gActorPos[0].y, c.toY) << c.from;
  }
}

// Section 27 empty, cut, of a wrong magic or noise. From a fresh start (no
// map: she stands at (-32, -32)) she stands on no map, and no edge takes her
// off it to the sections around it, which are there. From section 34 its body
// stays, and its edges lead on from section 27 as the world map's do.
TEST_F(FieldWalk, NoEdgeLeadsOffAMapThatDidNotLoad) {
  for (const char* stem : {"M_MAP17", "M_MAP26", "M_MAP28", "M_MAP37", "M_MAP34"}) FixWriteMap(stem, *FixMap(40, 30));
  std::vector<uint8_t> whole = ToolMpdBytes(*FixMap(40, 30)->data), wrong = whole, noise(4000);
  wrong[0] = 'W';
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
  const struct {
    const char* what;
    std::vector<uint8_t> mpd;
  } cases[] = {
      {"empty", {}},
      {"cut", std::vector<uint8_t>(whole.begin(), whole.begin() + MPD_FILE_SIZE / 2)},
      {"a wrong magic", wrong},
      {"noise", noise},
  };
  // Where each point leads from section 27 on section 34's body (40 x 30).
  const struct {
    ActorPos at;
    int to;
    ActorPos lands;
  } edges[] = {
      {{-32, -32}, 17, {32, 448}},  // west and north: the later, north, wins
      {{8, 100}, 26, {608, 100}},
      {{100, 8}, 17, {100, 448}},
      {{630, 100}, 28, {32, 100}},
  };
  for (const auto& c : cases)
    for (const bool fresh : {true, false})
      for (const auto& e : edges) {
        SCOPED_TRACE(std::string(c.what) + (fresh ? ", a fresh start" : ", from section 34") + ", at " +
                     std::to_string(e.at.x) + " " + std::to_string(e.at.y));
        Open(40, 30, 320, 240);  // section 27 whole, so the view is made
        if (fresh)
          std::memset(&gMapData, 0, sizeof gMapData);
        else
          ASSERT_EQ(MapWarp(34, 320, 240), 1);
        FixWrite("DATA/FIELD/MAP/M_MAP27.MPD", c.mpd);
        StderrOf([] { ASSERT_EQ(MapWarp(27, 320, 240), 1); });
        if (fresh) {
          EXPECT_TRUE(gActorPos[0].x == -32 && gActorPos[0].y == -32);
        }
        gActorPos[0] = e.at;
        if (fresh) {
          EXPECT_EQ(MapCheckEdges(), 0);
          EXPECT_EQ(gMapId, 27);
        } else {
          EXPECT_EQ(MapCheckEdges(), 1);
          EXPECT_EQ(gMapId, e.to);
          EXPECT_TRUE(gActorPos[0].x == e.lands.x && gActorPos[0].y == e.lands.y)
              << gActorPos[0].x << " " << gActorPos[0].y;
        }
      }
}

}  // namespace
