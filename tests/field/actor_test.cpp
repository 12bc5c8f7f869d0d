// Command strings, the random walk, facing, footsteps and the camera.
#include <gtest/gtest.h>

#include <cstring>

#include "field/actor_fixture.h"
#include "field/map_weather.h"

namespace {

// The generator's next value from a state, as the game's generator gives it.
int NextRand(uint32_t* state) {
  *state = *state * 214013u + 2531011u;
  // The generator multiplies by 214013 and adds 2531011, then returns bits 16 to 30 (0 to 32767);
  // from state 1 the first value is 2745024 >> 16 = 41.
  return static_cast<int>((*state >> 16) & 32767);
}

TEST_F(FieldWalk, CommandStringsMoveWaitAndSetModes) {
  Open(40, 30, 320, 240);
  gSceneId = SCENE_BATTLE;  // no band test at the map's edges
  // Each case gives a command string, the frames to run, the mode to start with, then the expected
  // offset, mode and script position.
  struct Case {
    const char* script;
    int frames;
    int16_t startMode;
    int dx, dy, mode, pos;
  } cases[] = {
      {"0X1XL", 1, 0, 0, -4, 0, 1},  {"0X1XL", 2, 0, 0, -4, 0, 2},   {"0X1XL", 3, 0, 0, 0, 0, 3},
      {"0X1XL", 5, 0, 0, -4, 0, 1},  {"4X", 1, 0, 0, -6, 0, 1},      {"73", 2, 0, 10, 0, 0, 2},
      {"%032X", 1, 0, 0, 0, -32, 5}, {"%016X", 1, 0, 0, 0, -16, 5},  {"%300X", 1, 0, 0, 0, 300, 5},
      {"r200X", 1, 0, 0, 0, 228, 5}, {"+X", 1, -255, 0, 0, -255, 2}, {"-X", 1, -1, 0, 0, -1, 2},
      {"-X", 1, -40, 0, 0, -39, 2},  {"ahsX", 1, 0, 0, 0, 3, 4},     {"F2", 1, 1, -4, 0, 0x801, 2},
      {"B2", 1, 0x801, -4, 0, 1, 2}, {"", 3, 5, 0, 0, 5, 0},         {"LL", 2, 0, 0, 0, 0, 0},
      {"%03", 1, 7, 0, 0, 7, 0},     {"A1", 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each case reloads actor 1 with its string, and positions are expected to count from the
    // string's start.
    MapLoadActorSprite(1, "TOWN.ACF", c.script);
    gActorPos[1] = {320, 240};
    gActorMode[1] = c.startMode;
    // The player's string is emptied so that only actor 1 acts.
    gActorScript[0][0] = '\0';
    // For example, "0X1XL" moves 4 up on frame 1, returns by frame 3, and on frame 5 'L' has
    // looped back to position 1, 4 up again.
    for (int f = 0; f < c.frames; ++f) MapRunActorScripts();
    EXPECT_EQ(gActorPos[1].x - 320, c.dx) << c.script << " " << c.frames;
    EXPECT_EQ(gActorPos[1].y - 240, c.dy) << c.script << " " << c.frames;
    EXPECT_EQ(gActorMode[1], c.mode) << c.script;
    EXPECT_EQ(gActorScriptPos[1], c.pos) << c.script;
    EXPECT_NE(gActorSprite[1], nullptr) << "still drawn";
  }
  MapLoadActorSprite(1, "TOWN.ACF", "A12X");
  MapRunActorScripts();
  EXPECT_EQ(MapGetActorAnim(1), 12);
}

TEST_F(FieldWalk, ABlockedMoveIsRetriedUnlessTheActorGivesItUp) {
  Map({"..........", "...WW.....", "..........", ".........."}, 64, 48);
  gSceneId = SCENE_BATTLE;
  // The expected return differs by string, but y stays at 32 in every case, so the wall is never
  // entered.
  for (auto [script, advances] : {std::pair{"0XL", 0}, {"RXX", 1}, {"0XM", 1}, {"0MX", 0}}) {
    std::strcpy(gActorScript[1], script);
    gActorPos[1] = {64, 32};  // the wall is right above: cells (3, 1) and (4, 1)
    EXPECT_EQ(MapActorMoveUp(1, 4), advances) << script;
    EXPECT_EQ(gActorPos[1].y, 32) << script;
  }
}

TEST_F(FieldWalk, TheRandomWalkWritesASegmentOfOneMove) {
  Open(40, 30, 320, 240);
  gSceneId = SCENE_BATTLE;
  // Indexed by a roll modulo 12: values 0 to 7 give 'X' and 8 to 11 give moves '0' to '3'.
  const char kMoves[] = "XXXXXXXX0123";
  // The walking sequence expected for each of moves '0' to '3'.
  const int kWalking[] = {12, 8, 10, 14};
  // Values 7 to 11 cover one 'X' and all four moves.
  for (int want = 7; want < 12; ++want) {
    uint32_t state = 1;
    // Searches for the first seed whose first roll modulo 12 is the value wanted.
    for (;; ++state) {
      uint32_t s = state;
      if (NextRand(&s) % 12 == want) break;
    }
    uint32_t s = state;
    NextRand(&s);
    // The second roll sets the segment length to 4, 8, 12 or 16 pairs.
    const int count = 4 * (NextRand(&s) % 4) + 4;
    MapLoadActorSprite(1, "TOWN.ACF", "R");
    gActorPos[1] = {320, 240};
    gActorSequence[1] = 0;
    GameRandSetState(state);
    MapRunActorScripts();
    const char c = kMoves[want];
    // The segment writes move-and-'X' pairs from byte 1 onwards and closes them with 'L'.
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(gActorScript[1][1 + 2 * i], c) << want;
      ASSERT_EQ(gActorScript[1][2 + 2 * i], 'X') << want;
    }
    EXPECT_EQ(gActorScript[1][1 + 2 * count], 'L');
    if (c != 'X') {
      EXPECT_EQ(gActorSequence[1], kWalking[c - '0']);
      EXPECT_NE(gActorPos[1].x * 1000 + gActorPos[1].y, 320 * 1000 + 240) << "the first move is made at once";
    }
  }
  // Late in the string the segment is cut short and still ends in "L".
  char late[128];
  // 'R' at position 120 has room for only a short segment before byte 127.
  std::memset(late, 'X', 120);
  late[120] = 'R';
  late[121] = '\0';
  MapLoadActorSprite(1, "TOWN.ACF", late);
  gActorScriptPos[1] = 120;
  GameRandSetState(1);
  MapRunActorScripts();
  EXPECT_EQ(gActorScript[1][127], 'L');
}

TEST_F(FieldWalk, FacingFollowsTheDirectionBitsAndTheSpeed) {
  Open(40, 30, 320, 240);
  Player();
  // Direction bits for facings 0 to 7; speeds 4 and 6 add 8 and 16, so bits 6 at speed 4 give 1 +
  // 8 = 9.
  const int bits[] = {2, 6, 4, 5, 1, 9, 8, 10};
  for (int facing = 0; facing < 8; ++facing)
    for (auto [speed, offset] : {std::pair{0, 0}, {4, 8}, {6, 16}}) {
      MapSetPlayerFacing(bits[facing], speed);
      EXPECT_EQ(gActorSequence[0], facing + offset) << bits[facing] << " " << speed;
    }
  MapSetPlayerFacing(8, 4);
  // Direction 0 keeps the last facing: bits 8 gave facing 6.
  MapSetPlayerFacing(0, 0);  // the last direction
  EXPECT_EQ(gActorSequence[0], 6);
  // On a ladder in outfit 0 the climbing sequences.
  gMapData.TileFlags[15 * MAP_CELLS + 20] = 0x10;
  gActorPos[0] = {328, 248};
  for (auto [speed, sequence] : {std::pair{0, 28}, {4, 29}, {6, 30}}) {
    MapSetPlayerFacing(1, speed);
    EXPECT_EQ(gActorSequence[0], sequence);
  }
}

TEST_F(FieldWalk, FootstepsFollowTheirGroundsInterval) {
  Open(40, 30, 320, 240);
  Player();
  MapLoadFootstepSprites();
  ASSERT_NE(gFootstepSprite[7], nullptr);
  const int cell = MapGetTileIndex(gActorPos[0].x, gActorPos[0].y);
  // Sets the ground under the player, clears all footstep state, then returns how many of the
  // calls added a footstep.
  auto made = [&](int ground, int sequence, int calls) {
    gMapData.Ground[cell] = static_cast<uint8_t>(ground);
    MapClearFootsteps();
    gFootstepCounter = 0;
    gFootstepNext = 0;
    gActorSequence[0] = sequence;
    int n = 0;
    for (int i = 0; i < calls; ++i) n += MapAddFootstep();
    return n;
  };
  // On ground 2 a walk of 20 calls adds 2; on ground 5, 9 calls add 3.
  EXPECT_EQ(made(2, 8, 20), 2);
  EXPECT_EQ(gFootstepKind[1], 2);
  EXPECT_EQ(gFootstepPos[1].x, gActorPos[0].x);
  EXPECT_EQ(made(5, 8, 9), 3);
  EXPECT_EQ(made(0, 8, 9), 1);
  EXPECT_EQ(gFootstepPos[0].x, -256) << "kind 0 is hidden";
  EXPECT_EQ(made(12, 8, 9), 0) << "no such ground";
  EXPECT_EQ(made(3, 16, 60000), 1);
  // Dust: on every third call, and then only when bit 3 of a roll is set.
  uint32_t state = 99;
  GameRandSetState(state);
  int want = 0;
  // Rolls are taken at calls 0, 3, ... 27, so ten rolls starting from the same state 99 predict
  // the count.
  for (int i = 0; i < 30; i += 3) want += (NextRand(&state) & 8) != 0;
  EXPECT_EQ(made(1, 16, 30), want);
  EXPECT_NE(gFootstepPos[0].x, -256) << "running leaves dust";
  GameRandSetState(99);
  made(1, 8, 30);
  for (int n = 0; n < FOOTSTEP_SLOTS; ++n)
    if (gFootstepKind[n] == 1) {
      EXPECT_EQ(gFootstepPos[n].x, -256) << "walking hides it";
    }
  // Heavy rain turns plain ground into puddles.
  gWeatherType = 3;
  // Weather type 3 at level -41 turns ground 0 into kind 6; both are reset afterwards so that no
  // rain is left set.
  gWeatherLevel = -41;
  made(0, 8 + 6, 1);
  EXPECT_EQ(gFootstepKind[0], 6);
  gWeatherLevel = 0;
  gWeatherType = -1;
}

TEST_F(FieldWalk, AMissingFootstepSpriteLeavesEmptySlots) {
  std::filesystem::remove("DATA/FIELD/EFF/EFF_F00.ACF");
  MapLoadFootstepSprites();
  for (AcfAnim* a : gFootstepSprite) EXPECT_EQ(a, nullptr);
  Open(40, 30, 320, 240);
  gActorSequence[0] = 8;
  gFootstepCounter = 0;
  gMapData.Ground[MapGetTileIndex(320, 240)] = 2;
  // Without sprites a footstep is still counted as added.
  EXPECT_EQ(MapAddFootstep(), 1);
}

TEST_F(FieldWalk, TheCameraWobblesWithinEightPixels) {
  Open(80, 80, 640, 640);
  MapSetActorScript(ACTOR_CAMERA, "W");
  // The camera's vertical position in pixels: 16 per origin row plus the scroll within a cell.
  const int start = 16 * gOriginRow + (gScrollY & 15);
  int low = 0, high = 0;
  for (int f = 0; f < 180; ++f) {
    MapRunActorScripts();
    const int offset = 16 * gOriginRow + (gScrollY & 15) - start;
    low = std::min(low, offset);
    high = std::max(high, offset);
  }
  EXPECT_GE(low, -8);
  EXPECT_LE(high, 8);
  // The wobble stays within ±8 yet spans more than 8 in all.
  EXPECT_GT(high - low, 8);
  MapSetActorScript(ACTOR_CAMERA, "3X");
  const int left = 16 * gOriginCol + (gScrollX & 15);
  MapRunActorScripts();
  // "3X" moves the camera 2 pixels right in one frame.
  EXPECT_EQ(16 * gOriginCol + (gScrollX & 15), left + 2);
}

TEST_F(FieldWalk, ActorNumbersOutsideTheSlotsChangeNothing) {
  Open(40, 30, 320, 240);
  for (int n : {-1, 33, 255}) {
    EXPECT_EQ(MapSetActorPos(n, 1, 2), 0);
    EXPECT_EQ(MapGetActorX(n), 0);
    EXPECT_EQ(MapSetActorScript(n, "X"), 0);
    EXPECT_EQ(MapSetCameraActor(n), 0);
  }
  for (int n : {-1, 32, 200}) {
    EXPECT_EQ(MapLoadActorSprite(n, "TOWN.ACF", "X"), 0);
    EXPECT_EQ(MapSetActorAnim(n, 3), 0);
    EXPECT_EQ(MapGetActorAnim(n), 0);
    EXPECT_EQ(MapSetActorPaused(n, 1), 0);
  }
  // Position calls accept slot 32, while the sprite calls above reject it.
  EXPECT_EQ(MapSetActorPos(32, 5, 6), 1);
  EXPECT_EQ(MapGetActorY(32), 6);
  // A long string is cut to 127 characters.
  std::string longer(300, 'X');
  MapSetActorScript(3, longer.c_str());
  EXPECT_EQ(std::strlen(gActorScript[3]), 127u);
  // Outfits out of range wear outfit 0.
  gPlayerForm = 9;
  // Outfit 9 still loads a sprite.
  MapLoadPlayerSprite(1);
  EXPECT_NE(gActorSprite[0], nullptr);
  gPlayerForm = 0;
}

}  // namespace
