/*
 * Checks party membership, level-ups and the growth tables. Membership lives in two arrays:
 * gPartyList has eight slots (the first four for main characters, the last four for guests) and
 * gBattleLineup has four places, with 0xFFFF marking an empty slot. PartyJoinLeave leaves in mode
 * 0, joins in modes 1 and 7, and in mode 2 only reports membership. Each test starts from
 * AppInitGameState, and TearDown resets the random state to 1 so that a draw cannot carry over
 * into another test.
 */
#include "game/party.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/items.h"
#include "game/random.h"
#include "game/story.h"
#include "game/ui.h"

namespace {

// Copies of the two arrays as vectors, so a whole list can be compared in one expectation.
std::vector<int> Party() { return std::vector<int>(std::begin(gPartyList), std::end(gPartyList)); }
std::vector<int> Lineup() { return std::vector<int>(std::begin(gBattleLineup), std::end(gBattleLineup)); }

constexpr int X = 0xFFFF;

// The party vector must hold at least PARTY_SLOTS entries and the lineup vector at least
// LINEUP_SLOTS.
void SetParty(std::vector<int> party, std::vector<int> lineup) {
  for (int i = 0; i < PARTY_SLOTS; ++i) gPartyList[i] = static_cast<uint16_t>(party[i]);
  for (int i = 0; i < LINEUP_SLOTS; ++i) gBattleLineup[i] = static_cast<uint16_t>(lineup[i]);
}

class PartyTest : public ::testing::Test {
 protected:
  void SetUp() override { AppInitGameState(); }
  void TearDown() override {
    GameRandSetState(1);
    UiFreeImages();  // a join redraws the status window, whose pictures (or their failure) stay loaded
  }
};

// In the first case the new member takes line-up place 3 and not place 2, which is also empty. A
// leave closes the gap in the party list but only empties the member's line-up place, without
// shifting the others: 3, 1, 0, 2 becomes 3, -, 0, 2.
TEST_F(PartyTest, JoinAndLeave) {
  struct Case {
    const char* what;
    std::vector<int> party, lineup;
    int id, mode, result;
    std::vector<int> partyAfter, lineupAfter;
  } cases[] = {
      {"takes the last empty line-up place",
       {0, X, X, X, X, X, X, X},
       {5, 0, X, X},
       1,
       1,
       1,
       {0, 1, X, X, X, X, X, X},
       {5, 0, X, 1}},
      {"already lined up", {0, X, X, X, X, X, X, X}, {5, 0, X, X}, 5, 1, 1, {0, 5, X, X, X, X, X, X}, {5, 0, X, X}},
      {"full line-up: in the party only",
       {0, 1, X, X, X, X, X, X},
       {0, 1, 2, 3},
       4,
       1,
       1,
       {0, 1, 4, X, X, X, X, X},
       {0, 1, 2, 3}},
      {"main places full", {0, 1, 2, 3, X, X, X, X}, {0, 1, 2, 3}, 4, 1, 0, {0, 1, 2, 3, X, X, X, X}, {0, 1, 2, 3}},
      {"a member again", {0, 1, X, X, X, X, X, X}, {0, X, X, X}, 1, 1, 0, {0, 1, X, X, X, X, X, X}, {0, X, X, X}},
      {"a guest takes a guest place",
       {0, X, X, X, X, X, X, X},
       {0, X, X, X},
       9,
       1,
       1,
       {0, X, X, X, 9, X, X, X},
       {0, X, X, X}},
      {"mode 7 joins", {0, X, X, X, X, X, X, X}, {0, X, X, X}, 2, 7, 1, {0, 2, X, X, X, X, X, X}, {0, X, X, 2}},
      {"leave closes the gap", {0, 1, 2, 3, X, X, X, X}, {3, 1, 0, 2}, 1, 0, 1, {0, 2, 3, X, X, X, X, X}, {3, X, 0, 2}},
      {"a guest leaves", {0, X, X, X, 6, 7, 8, X}, {0, 7, X, X}, 7, 0, 1, {0, X, X, X, 6, 8, X, X}, {0, X, X, X}},
      {"leave of a non-member",
       {0, X, X, X, X, X, X, X},
       {0, 4, X, X},
       4,
       0,
       0,
       {0, X, X, X, X, X, X, X},
       {0, 4, X, X}},
      {"all guests lined up: nobody to replace",
       {0, X, X, X, 6, 7, 8, 9},
       {6, 7, 8, 9},
       10,
       1,
       0,
       {0, X, X, X, 6, 7, 8, 9},
       {6, 7, 8, 9}},
      {"no character", {0, X, X, X, X, X, X, X}, {0, X, X, X}, X, 1, 0, {0, X, X, X, X, X, X, X}, {0, X, X, X}},
      {"id 24", {0, X, X, X, X, X, X, X}, {0, X, X, X}, 24, 1, 0, {0, X, X, X, X, X, X, X}, {0, X, X, X}},
      {"leave of none", {0, 1, X, X, X, X, X, X}, {0, X, X, X}, X, 0, 0, {0, 1, X, X, X, X, X, X}, {0, X, X, X}},
  };
  for (const Case& c : cases) {
    SetParty(c.party, c.lineup);
    const uint32_t rand = GameRandGetState();
    EXPECT_EQ(PartyJoinLeave(c.id, c.mode), c.result) << c.what;
    EXPECT_EQ(Party(), c.partyAfter) << c.what;
    EXPECT_EQ(Lineup(), c.lineupAfter) << c.what;
    // None of these joins or leaves needs a replacement guest, so none of them may draw from the
    // random generator.
    EXPECT_EQ(GameRandGetState(), rand) << c.what;
  }
}

TEST_F(PartyTest, AFifthGuestReplacesARandomGuestOutsideTheLineup) {
  SetParty({0, X, X, X, 6, 7, 8, 9}, {6, 0, 8, X});
  // From state 1234 the draws are 4068 (slot 4, lined up: drawn again) and
  // 213 (slot 5), leaving the state at 2161445340.
  GameRandSetState(1234);
  EXPECT_EQ(PartyJoinLeave(12, 1), 1);
  EXPECT_EQ(GameRandGetState(), 2161445340u);
  EXPECT_EQ(Party(), (std::vector<int>{0, X, X, X, 6, 12, 8, 9}));
  // The replaced guest 7 was not lined up, so the line-up itself does not change.
  EXPECT_EQ(Lineup(), (std::vector<int>{6, 0, 8, X}));
}

TEST_F(PartyTest, Membership) {
  SetParty({0, 3, X, X, 7, X, X, X}, {0, X, X, X});
  struct Case {
    int id, reg;
  } cases[] = {{0, 1}, {3, 1}, {7, 1}, {5, 0}, {X, 0}, {24, 0}, {-1, 0}};
  for (const Case& c : cases) {
    // Mode 2 writes 1 or 0 to the result register and returns 1 even for ids that are not valid.
    // The register is set to 9 first so that a written 0 can be seen.
    gEvtReg[EVT_REG_RESULT] = 9;
    EXPECT_EQ(PartyJoinLeave(c.id, 2), 1) << c.id;
    EXPECT_EQ(gEvtReg[EVT_REG_RESULT], c.reg) << c.id;
  }
}

TEST_F(PartyTest, EveryMainJoinInEpisode14RaisesCharacterOneByTen) {
  // In episode 14, each join of a main character adds 10 levels to character 1: 3 becomes 13, then
  // 23. The joining character's own level stays as it was.
  EvtSetEpisode(14);
  ASSERT_EQ(PartyGetLevel(1), 3);
  EXPECT_EQ(PartyJoinLeave(2, 1), 1);
  EXPECT_EQ(PartyGetLevel(1), 13);
  EXPECT_EQ(PartyGetLevel(2), 9);
  PartyJoinLeave(2, 0);
  PartyJoinLeave(2, 1);
  EXPECT_EQ(PartyGetLevel(1), 23);
  PartyJoinLeave(9, 1);  // a guest does not
  EXPECT_EQ(PartyGetLevel(1), 23);
  EvtSetEpisode(13);
  // The same kind of join in episode 13 leaves character 1 at 23.
  PartyJoinLeave(1, 1);
  EXPECT_EQ(PartyGetLevel(1), 23);
}

TEST_F(PartyTest, GrowthTable) {
  const BattGrowthRow* hina = gGrowthTable[0];
  struct Case {
    int level;
    int32_t exp;
    int hpGain;
  } cases[] = {{2, 25, 5},       {3, 83, 6},       {6, 1509, 11},   {7, 2564, 12},  {8, 3826, 13},
               {50, 243751, 72}, {51, 253914, 71}, {98, 965071, 5}, {99, 985170, 4}};
  for (const Case& c : cases) {
    // Each character's rows start at level 2, so level L is found at index L - 2, and index 40
    // holds level 42.
    EXPECT_EQ(hina[c.level - 2].Level, c.level);
    EXPECT_EQ(hina[c.level - 2].Exp, c.exp) << c.level;
    EXPECT_EQ(hina[c.level - 2].HPGain, c.hpGain) << c.level;
  }
  // The template's experience is that of each character's level.
  for (int c = 1; c < MAIN_CHAR_COUNT; ++c) EXPECT_EQ(gGrowthTable[c][PartyGetLevel(c) - 2].Exp, PartyGetExp(c)) << c;
  // Tables 0 and 5 are identical byte for byte.
  EXPECT_EQ(std::memcmp(gGrowthTable[0], gGrowthTable[5], sizeof gGrowthTable[0]), 0);
  EXPECT_EQ(hina[40].SpiritGain, 8);
  EXPECT_EQ(hina[40].LuckGain, 0);
}

TEST_F(PartyTest, LevelUpFromOneToTwo) {
  CharRecord* r = PartyGetCharRecord(0);
  r->HP = 1;
  r->TP = 0;
  r->MP = 3;
  const CharRecord before = *r;
  // Going up from level 1 takes the experience from the level-2 row and adds that row's gains. HP,
  // TP and MP are then refilled to the new maxima.
  EXPECT_EQ(PartyLevelUp(0), 1);
  EXPECT_EQ(r->Level, 2);
  EXPECT_EQ(r->Exp, 25);
  EXPECT_EQ(r->HPMax, before.HPMax + 5);
  EXPECT_EQ(r->HP, r->HPMax);
  EXPECT_EQ(r->TPMax, before.TPMax + 6);
  EXPECT_EQ(r->TP, r->TPMax);
  EXPECT_EQ(r->MPMax, before.MPMax + 7);
  EXPECT_EQ(r->MP, r->MPMax);
  EXPECT_EQ(r->Power, before.Power + 2);
  EXPECT_EQ(r->Agility, before.Agility + 1);
  EXPECT_EQ(r->Mind, before.Mind + 1);
  EXPECT_EQ(r->Spirit, before.Spirit + 8);
  EXPECT_EQ(r->Luck, before.Luck);
  // One technique from the character's learning list is added per level, in the first free slot.
  EXPECT_EQ(r->Techniques[1], 3);  // the second of the learning list
  EXPECT_EQ(r->Techniques[2], 0xFFFF);
}

TEST_F(PartyTest, ElementsGrowWithTheKnownMagic) {
  CharRecord* r = PartyGetCharRecord(0);
  std::memset(r->MagicBits, 0, sizeof r->MagicBits);
  const int known[] = {0, 1, 2, 3, 10, 11, 12, 13, 14, 15, 16, 20};  // earth 4, water 7, fire 1
  // Magic m is bit m % 8 of byte m / 8.
  for (int m : known) r->MagicBits[m / 8] |= static_cast<uint8_t>(1 << (m % 8));
  r->MagicBits[7] = 0xFF;  // bits past magic 49 are no magic
  const CharRecord before = *r;
  PartyLevelUp(0);
  const int growth[] = {2, 3, 1, 1, 1};
  for (int e = 0; e < ELEMENT_COUNT; ++e) EXPECT_EQ(r->Element[e], before.Element[e] + growth[e]) << e;
}

TEST_F(PartyTest, ATechniqueBeyondTheTPMaximumWaits) {
  const int16_t cost = gTechDefs[3].TPCost;
  CharRecord* r = PartyGetCharRecord(0);
  // After the first level-up, TPMax has risen by 6, which is still one short of this cost, so the
  // technique waits until the next level. The original cost is put back at the end of the test.
  gTechDefs[3].TPCost = static_cast<int16_t>(r->TPMax + 7);  // one level short
  PartyLevelUp(0);
  EXPECT_EQ(r->Techniques[1], 0xFFFF);
  PartyLevelUp(0);
  EXPECT_EQ(r->Techniques[1], 3);
  EXPECT_EQ(r->Techniques[2], 0xFFFF);  // one technique a level
  gTechDefs[3].TPCost = cost;
}

TEST_F(PartyTest, LevelUpRefusals) {
  CharRecord* r = PartyGetCharRecord(3);
  // Level 99 is refused, and the record stays byte-for-byte the same.
  r->Level = 99;
  CharRecord before = *r;
  EXPECT_EQ(PartyLevelUp(3), 0);
  EXPECT_EQ(std::memcmp(&before, r, sizeof before), 0);
  r->Level = 0;  // from a damaged save: no growth row
  before = *r;
  EXPECT_EQ(PartyLevelUp(3), 0);
  EXPECT_EQ(std::memcmp(&before, r, sizeof before), 0);
  r->Level = 300;
  EXPECT_EQ(PartyLevelUp(3), 0);
  // Characters that are out of range or are guests are refused as well; guest 6 keeps level 9.
  for (int c : {6, 16, 24, X, -1}) EXPECT_EQ(PartyLevelUp(c), 0) << c;
  EXPECT_EQ(PartyGetLevel(6), 9);
}

TEST_F(PartyTest, NthMagic) {
  const CharRecord* guest = PartyGetCharRecord(6);
  const CharRecord* shizuka = PartyGetCharRecord(4);
  // Gives the index of the nth known magic, counted in bit order. The guest knows all magic from 0
  // to 49, so n maps to n and index 50 finds nothing.
  EXPECT_EQ(PartyGetNthMagic(guest, 0), 0);
  EXPECT_EQ(PartyGetNthMagic(guest, 49), 49);
  EXPECT_EQ(PartyGetNthMagic(guest, 50), 0xFFFF);
  // Character 4 knows only magic 1 and 10, so a third lookup returns 0xFFFF, as do a negative
  // index and a null record.
  EXPECT_EQ(PartyGetNthMagic(shizuka, 0), 1);
  EXPECT_EQ(PartyGetNthMagic(shizuka, 1), 10);
  EXPECT_EQ(PartyGetNthMagic(shizuka, 2), 0xFFFF);
  EXPECT_EQ(PartyGetNthMagic(shizuka, -1), 0xFFFF);
  EXPECT_EQ(PartyGetNthMagic(nullptr, 0), 0xFFFF);
  CharRecord odd{};
  odd.MagicBits[7] = 0xFF;  // bits 56-63 name no magic
  EXPECT_EQ(PartyGetNthMagic(&odd, 0), 0xFFFF);
}

}  // namespace
