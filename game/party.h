// Party changes (join, leave, membership) and the level-up of the main
// characters from the growth table and their technique-learning lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/gamestate.h"

constexpr int GROWTH_ROWS = 98;  // row r raises to level r + 2
constexpr int MAX_LEVEL = 99;
constexpr int TECH_LEARN_SLOTS = 12;  // technique slots filled by level-up

// One level of the growth table (24 bytes).
struct BattGrowthRow {
  uint16_t Level;  // the level this row raises to (2-99)
  uint16_t Reserved;
  int32_t Exp;  // experience that belongs to that level
  int16_t HPGain, TPGain, MPGain;
  int16_t PowerGain, AgilityGain, MindGain, SpiritGain, LuckGain;
};
static_assert(sizeof(BattGrowthRow) == 24);
static_assert(offsetof(BattGrowthRow, Exp) == 4);
static_assert(offsetof(BattGrowthRow, HPGain) == 8);
static_assert(offsetof(BattGrowthRow, LuckGain) == 22);

extern const BattGrowthRow (&gGrowthTable)[MAIN_CHAR_COUNT][GROWTH_ROWS];
// Per main character, the techniques in learning order: slot i of Techniques
// receives entry i. 0xFFFF ends a list.
extern const int32_t gTechLearnList[MAIN_CHAR_COUNT][13];

// Party membership by mode: 2 tests (event register 5 := 1 in the party, 0
// not; returns 1), 0 removes, any other adds. Main characters (0-5) take
// party slots 0-3 and join the line-up where a place is free; guests take
// slots 4-7, a fifth replacing a random guest outside the line-up. 0 when
// nothing changed: a join of a member, a full party, a leave of a non-member,
// an id that names no character.
int PartyJoinLeave(int id, int mode);
// Raises main character c by one level: the new level's experience, the gains
// with the points refilled, the element values that grow with the known
// magic, and the next technique of the learning list when the TP maximum
// affords it. 0, changing nothing, at level 99, level 0 or for c outside 0-5.
int PartyLevelUp(int c);
// The (n+1)-th known magic of a record counting from magic 0 upward, or
// 0xFFFF when the record (or null) knows fewer.
int PartyGetNthMagic(const CharRecord* record, int n);

// Redraws the party status window and presents the frame.
void PartyRedrawStatusWindow();
