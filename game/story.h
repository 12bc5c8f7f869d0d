// The story bytes (in the game state, saved) and the event registers (the
// scripts' scratch values), with the cells whose meaning is fixed.
#pragma once

#include <cstdint>

constexpr int EVT_REG_COUNT = 256;
// Registers 0-7 travel in the save file.
constexpr int EVT_SAVED_REGS = 8;
extern uint8_t gEvtReg[EVT_REG_COUNT];

// Fixed story bytes.
constexpr int STORY_EPISODE = 0;
constexpr int STORY_QUIZ_SOLVED = 224;  // 224-225: bit c % 8 of byte 224 + c / 8 for quiz category c
constexpr int STORY_STAMP_POINTS = 226;
constexpr int STORY_RETURN_MAP = 228;   // 228-229, little-endian
constexpr int STORY_RETURN_X = 230;     // tile column
constexpr int STORY_RETURN_Y = 231;     // tile row
constexpr int STORY_RETURN_KIND = 232;  // 0: no return point
constexpr int STORY_GALLERY_LEVEL = 238;
constexpr int STORY_PANEL_LEVEL = 239;
constexpr int STORY_CHEST_BITS = 240;  // 240-255: bit n % 8 of byte 240 + n / 8 for chest n
constexpr int CHEST_COUNT = 128;

// Fixed event registers.
constexpr int EVT_REG_EPISODE = 0;  // copy of the episode
constexpr int EVT_REG_ANSWER = 1;   // menu answers
constexpr int EVT_REG_FORM = 2;     // the outfit; item test; lottery rank
constexpr int EVT_REG_MAP = 3;      // map id - 100; item added; shop and inn results
constexpr int EVT_REG_RESULT = 5;   // membership, chest and minigame results
constexpr int EVT_REG_QUIZ = 6;     // the quiz category just solved
constexpr int EVT_REG_HOUR = 8;     // hour class of the clock

// The episode, story byte 0.
int EvtGetEpisode();
void EvtSetEpisode(int n);

// 1 when chest n (0-127) has been opened; 0 for n outside 0-127.
int EvtGetChestOpened(int n);
// Marks chest n as opened. 0, writing nothing, for n outside 0-127.
int EvtSetChestOpened(int n);

// The return point as stored: map id, tile column and row, map kind (0 none).
struct EvtReturnPoint {
  int mapId, tileX, tileY, kind;
};
EvtReturnPoint EvtGetReturnPoint();

// Hour class of a clock value (256 ticks an hour): 0 for hours 6-9, 1 for
// hours 10-21, 2 for the others.
int EvtHourClass(int clock);
// Refreshes the registers every label seek renews: the episode, the low byte
// of the outfit, the map id - 100 as a byte, the hour class.
void EvtRefreshRegisters(int mapId, int clock);
