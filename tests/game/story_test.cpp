/*
 * Tests of the story accessors, which read and write bits, bytes and registers of the game state.
 * Each test first calls AppInitGameState, so every story byte starts cleared. Chest flags, the
 * episode byte and the return point live in gStoryFlags. EvtRefreshRegisters derives several event
 * registers from the episode, the player form, the map and the clock, and leaves the other
 * registers alone.
 */
#include "game/story.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/gamestate.h"

namespace {

TEST(Story, ChestBits) {
  AppInitGameState();
  struct Case {
    int chest, byte, bit;
  } cases[] = {{0, 240, 0}, {8, 241, 0}, {13, 241, 5}, {127, 255, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(EvtGetChestOpened(c.chest), 0) << c.chest;
    EXPECT_EQ(EvtSetChestOpened(c.chest), 1) << c.chest;
    EXPECT_EQ(gStoryFlags[c.byte], 1 << c.bit) << c.chest;
    EXPECT_EQ(EvtGetChestOpened(c.chest), 1) << c.chest;
    // Clearing the byte keeps the earlier chest's bit from failing the exact-value check of the
    // next chest in the same byte.
    gStoryFlags[c.byte] = 0;
  }
  // Chests outside 0-127 address no story byte.
  const GameState before = gGameState;
  for (int chest : {128, 255, 1000, -1}) {
    EXPECT_EQ(EvtSetChestOpened(chest), 0) << chest;
    EXPECT_EQ(EvtGetChestOpened(chest), 0) << chest;
  }
  EXPECT_EQ(std::memcmp(&before, &gGameState, sizeof before), 0);
}

TEST(Story, Episode) {
  AppInitGameState();
  EvtSetEpisode(0x10E);
  // Only the low byte is stored: 0x10E keeps 0x0E, read back as 14.
  EXPECT_EQ(gStoryFlags[STORY_EPISODE], 0x0E);
  EXPECT_EQ(EvtGetEpisode(), 14);
}

TEST(Story, RegistersRefreshedAtASeek) {
  AppInitGameState();
  EvtSetEpisode(7);
  gPlayerForm = 0x0102;
  gEvtReg[9] = 77;
  struct Case {
    // The clock counts 256 per hour (1536 is 06:00). The hour register is 0 for 06:00-09:59, 1 for
    // 10:00-21:59 and 2 otherwise, as the boundary pairs show.
    int map, clock, reg3, reg8;
  } cases[] = {
      {3, 1535, 159, 2},    // 05:59
      {100, 1536, 0, 0},    // 06:00
      {79, 2559, 235, 0},   // 09:59
      {0, 2560, 156, 1},    // 10:00
      {250, 5631, 150, 1},  // 21:59
      {101, 5632, 1, 2},    // 22:00
  };
  for (const Case& c : cases) {
    EvtRefreshRegisters(c.map, c.clock);
    EXPECT_EQ(gEvtReg[EVT_REG_EPISODE], 7);
    // The form register takes the low byte of gPlayerForm, 0x0102 giving 2.
    EXPECT_EQ(gEvtReg[EVT_REG_FORM], 2);
    EXPECT_EQ(gEvtReg[EVT_REG_MAP], c.reg3) << c.map;
    EXPECT_EQ(gEvtReg[EVT_REG_HOUR], c.reg8) << c.clock;
  }
  EXPECT_EQ(gEvtReg[9], 77);  // the others keep what they held
}

TEST(Story, ReturnPoint) {
  AppInitGameState();
  // A cleared state has return kind 0.
  EXPECT_EQ(EvtGetReturnPoint().kind, 0);
  gStoryFlags[228] = 0x9A;
  gStoryFlags[229] = 0x01;
  gStoryFlags[230] = 12;
  gStoryFlags[231] = 34;
  gStoryFlags[232] = 3;
  const EvtReturnPoint p = EvtGetReturnPoint();
  // Bytes 228 and 229 form a little-endian map id: 0x9A | 0x01 << 8 = 0x19A.
  EXPECT_EQ(p.mapId, 0x19A);
  EXPECT_EQ(p.tileX, 12);
  EXPECT_EQ(p.tileY, 34);
  EXPECT_EQ(p.kind, 3);
}

}  // namespace
