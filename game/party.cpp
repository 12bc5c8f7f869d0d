/*
 * Changes party membership and level growth directly on the shared lists gPartyList and
 * gBattleLineup and on the character records. PartyJoinLeave checks the id and hands the change to
 * Join or Leave, which edit the lists and then redraw the status window. PartyLevelUp reads the
 * compile-time growth row of the current level, adds its gains, grows each element by the magic
 * known of it, and takes the next technique from gTechLearnList.
 */
#include "game/party.h"

#include <iterator>

#include "game/items.h"
#include "game/random.h"
#include "game/stawnd.h"
#include "game/story.h"
#include "media/display.h"

namespace {

constexpr int kEpisodeLevelsChar1 = 14;  // in this episode every main join raises character 1
constexpr int kEpisodeLevels = 10;

struct GrowthTable {
  BattGrowthRow rows[MAIN_CHAR_COUNT][GROWTH_ROWS];
};

// HP gains of levels 2-50; levels 51-98 mirror them (level L gains as level
// 100 - L), level 99 gains 4.
constexpr int16_t kHpGains[] = {5,  6,  8,  9,  11, 12, 13, 15, 16, 18, 19, 20, 22, 23, 25, 26, 27,
                                29, 30, 32, 33, 34, 36, 37, 39, 40, 41, 43, 44, 46, 47, 48, 50, 51,
                                53, 54, 55, 57, 58, 60, 61, 62, 64, 65, 67, 68, 69, 71, 72};
static_assert(std::size(kHpGains) == 49);

constexpr GrowthTable MakeGrowthTable() {
  constexpr int32_t kFirstExp[] = {25, 83, 251, 739, 1509};  // levels 2-6
  GrowthTable t{};
  for (int c = 0; c < MAIN_CHAR_COUNT; ++c) {
    int32_t exp = 0;
    for (int r = 0; r < GROWTH_ROWS; ++r) {
      const int level = r + 2;
      // Experience after level 6 grows by a rising step: level 7 is 1509 + 1055 = 2564, and level
      // 8 is 2564 + 1055 + 207 = 3826.
      exp = level <= 6 ? kFirstExp[level - 2] : exp + 1055 + 207 * (level - 7);
      BattGrowthRow& row = t.rows[c][r];
      row.Level = static_cast<uint16_t>(level);
      row.Exp = exp;
      // Level 51 gains 71 like level 49, and level 60 gains 58 like level 40.
      row.HPGain = level <= 50 ? kHpGains[level - 2] : level <= 98 ? kHpGains[100 - level - 2] : 4;
      row.TPGain = 6;
      row.MPGain = 7;
      row.PowerGain = 2;
      row.AgilityGain = 1;
      row.MindGain = 1;
      row.SpiritGain = 8;
      row.LuckGain = 0;
    }
  }
  return t;
}

constinit const GrowthTable kGrowth = MakeGrowthTable();

// Ends the learning lists; since it is at least TECH_COUNT, it fails the range test in
// PartyLevelUp.
constexpr int32_t N = 0xFFFF;

bool InList(const uint16_t* list, int count, int id) {
  for (int i = 0; i < count; ++i)
    if (list[i] == id) return true;
  return false;
}

bool InLineup(int id) { return InList(gBattleLineup, LINEUP_SLOTS, id); }

int Join(int id) {
  if (InList(gPartyList, PARTY_SLOTS, id)) return 0;
  const bool main = id < MAIN_CHAR_COUNT;
  const int first = main ? 0 : PARTY_MAIN_SLOTS, end = main ? PARTY_MAIN_SLOTS : PARTY_SLOTS;
  int slot = -1;
  for (int s = first; s < end && slot < 0; ++s)
    if (gPartyList[s] == CHAR_NONE) slot = s;
  if (slot < 0) {
    if (main) return 0;
    // All guest places are taken: a random guest outside the line-up makes
    // room. When every guest is lined up there is no one to replace.
    bool anyFree = false;
    for (int s = first; s < end; ++s) anyFree = anyFree || !InLineup(gPartyList[s]);
    if (!anyFree) return 0;
    // The loop ends because anyFree found a guest outside the line-up; each retry draws from the
    // shared generator, which changes later rolls.
    do slot = first + GameRand() % 4;
    while (InLineup(gPartyList[slot]));
  }
  // Before the slot is written, every main join in that episode raises character 1 by ten levels,
  // whichever character joins.
  if (main && EvtGetEpisode() == kEpisodeLevelsChar1)
    for (int i = 0; i < kEpisodeLevels; ++i) PartyLevelUp(1);
  gPartyList[slot] = static_cast<uint16_t>(id);
  PartyRedrawStatusWindow();
  if (main && !InLineup(id)) {
    for (int p = LINEUP_SLOTS - 1; p >= 0; --p) {
      if (gBattleLineup[p] == CHAR_NONE) {
        gBattleLineup[p] = static_cast<uint16_t>(id);
        break;
      }
    }
  }
  return 1;
}

int Leave(int id) {
  int slot = -1;
  for (int s = 0; s < PARTY_SLOTS && slot < 0; ++s)
    if (gPartyList[s] == id) slot = s;
  if (slot < 0) return 0;
  // The gap closes within the slot's group.
  const int end = slot < PARTY_MAIN_SLOTS ? PARTY_MAIN_SLOTS : PARTY_SLOTS;
  // Removing main slot 1 moves slots 2 and 3 up and empties slot 3; the guest slots stay put.
  for (int s = slot; s < end - 1; ++s) gPartyList[s] = gPartyList[s + 1];
  gPartyList[end - 1] = CHAR_NONE;
  for (uint16_t& p : gBattleLineup)
    if (p == id) p = CHAR_NONE;
  PartyRedrawStatusWindow();
  return 1;
}

// Magic m is bit m % 8 of byte m / 8: magic 13 is bit 5 of byte 1.
bool KnowsMagic(const CharRecord& r, int m) { return (r.MagicBits[m / 8] >> (m % 8)) & 1; }

}  // namespace

const BattGrowthRow (&gGrowthTable)[MAIN_CHAR_COUNT][GROWTH_ROWS] = kGrowth.rows;

// clang-format off
const int32_t gTechLearnList[MAIN_CHAR_COUNT][13] = {
    {0, 3, 6, 1, 4, 9, 7, 2, 10, 5, 8, 11, N},
    {12, 15, 18, 13, 16, 19, 14, 17, 20, N, N, N, N},
    {39, 42, 45, 40, 43, 46, 41, 44, 47, N, N, N, N},
    {21, 24, 27, 22, 25, 28, 23, 26, 29, N, N, N, N},
    {30, 33, 36, 31, 34, 37, 32, 35, 38, N, N, N, N},
    {48, 51, 49, 52, 50, 53, N, N, N, N, N, N, N},
};
// clang-format on

int PartyJoinLeave(int id, int mode) {
  const bool known = id >= 0 && id < CHAR_COUNT;
  if (mode == 2) {
    // The test writes its answer and returns 1 even for an unknown id.
    gEvtReg[EVT_REG_RESULT] = known && InList(gPartyList, PARTY_SLOTS, id);
    return 1;
  }
  if (!known) return 0;
  return mode == 0 ? Leave(id) : Join(id);
}

int PartyLevelUp(int c) {
  CharRecord* r = PartyGetCharRecord(c);
  if (!r || c >= MAIN_CHAR_COUNT || r->Level < 1 || r->Level >= MAX_LEVEL) return 0;
  // Level L reads row L - 1, which raises to L + 1; the new experience replaces the old value
  // instead of being added to it.
  const BattGrowthRow& row = gGrowthTable[c][r->Level - 1];
  r->Exp = row.Exp;
  r->Level = static_cast<uint16_t>(r->Level + 1);
  PartyAddHPMax(c, row.HPGain);
  r->HP = r->HPMax;
  PartyAddTPMax(c, row.TPGain);
  r->TP = r->TPMax;
  PartyAddMPMax(c, row.MPGain);
  r->MP = r->MPMax;
  r->Power = static_cast<int16_t>(r->Power + row.PowerGain);
  r->Agility = static_cast<int16_t>(r->Agility + row.AgilityGain);
  r->Mind = static_cast<int16_t>(r->Mind + row.MindGain);
  r->Spirit = static_cast<int16_t>(r->Spirit + row.SpiritGain);
  r->Luck = static_cast<int16_t>(r->Luck + row.LuckGain);

  // Each element grows faster the more magic of it the character knows.
  int known[ELEMENT_COUNT] = {};
  for (int m = 0; m < MAGIC_COUNT; ++m)
    if (KnowsMagic(*r, m)) ++known[m / 10];
  for (int e = 0; e < ELEMENT_COUNT; ++e)
    r->Element[e] = static_cast<int16_t>(r->Element[e] + (known[e] >= 7 ? 3 : known[e] >= 4 ? 2 : 1));

  int slot = 0;
  while (slot < TECH_LEARN_SLOTS && r->Techniques[slot] != CHAR_NONE) ++slot;
  const int32_t t = gTechLearnList[c][slot];
  // A technique the TP maximum cannot yet afford leaves the slot empty, so the next level tries it
  // again.
  if (t >= 0 && t < TECH_COUNT && gTechDefs[t].TPCost <= r->TPMax) r->Techniques[slot] = static_cast<uint16_t>(t);
  return 1;
}

int PartyGetNthMagic(const CharRecord* record, int n) {
  if (!record || n < 0) return 0xFFFF;
  // n counts down over the known magics: n = 0 gives the lowest known one.
  for (int m = 0; m < MAGIC_COUNT; ++m)
    if (KnowsMagic(*record, m) && n-- == 0) return m;
  return 0xFFFF;
}

void PartyRedrawStatusWindow() {
  StawndDraw();
  GfxPresent();
  StawndDraw();
}
