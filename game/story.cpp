/*
 * Reads and writes fixed cells of the saved story bytes, and fills the event registers that every
 * label seek renews.
 */
#include "game/story.h"

#include "game/clock.h"
#include "game/gamestate.h"

uint8_t gEvtReg[EVT_REG_COUNT];

int EvtGetEpisode() { return gStoryFlags[STORY_EPISODE]; }

void EvtSetEpisode(int n) { gStoryFlags[STORY_EPISODE] = static_cast<uint8_t>(n); }

int EvtGetChestOpened(int n) {
  if (n < 0 || n >= CHEST_COUNT) return 0;
  // For example, chest 10 is bit 2 of byte 241.
  return (gStoryFlags[STORY_CHEST_BITS + n / 8] >> (n % 8)) & 1;
}

int EvtSetChestOpened(int n) {
  if (n < 0 || n >= CHEST_COUNT) return 0;
  gStoryFlags[STORY_CHEST_BITS + n / 8] |= static_cast<uint8_t>(1 << (n % 8));
  return 1;
}

EvtReturnPoint EvtGetReturnPoint() {
  // The map id is two bytes, low first: 0x2C then 0x01 give map 300.
  return {gStoryFlags[STORY_RETURN_MAP] | gStoryFlags[STORY_RETURN_MAP + 1] << 8, gStoryFlags[STORY_RETURN_X],
          gStoryFlags[STORY_RETURN_Y], gStoryFlags[STORY_RETURN_KIND]};
}

// Hands the clock to the map module's hour classes.
int EvtHourClass(int clock) { return MapGetHourClass(clock); }

void EvtRefreshRegisters(int mapId, int clock) {
  gEvtReg[EVT_REG_EPISODE] = gStoryFlags[STORY_EPISODE];
  gEvtReg[EVT_REG_FORM] = static_cast<uint8_t>(gPlayerForm & 0xFF);
  // Map 103 gives 3; ids below 100 wrap as a byte, so map 99 gives 255.
  gEvtReg[EVT_REG_MAP] = static_cast<uint8_t>(mapId - 100);
  gEvtReg[EVT_REG_HOUR] = static_cast<uint8_t>(EvtHourClass(clock));
}
