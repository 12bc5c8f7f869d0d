// Battle set-up: where enemies stand, the daylight tint, the party records
// and their animations.
#include "battle/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/view.h"
#include "battle_fixture.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/random.h"
#include "game/story.h"
#include "media/image.h"
#include "support/testing.h"

namespace {

// A fresh game state and battle, in an empty folder (no animations unless a
// test writes them), the party list holding `members` characters.
class BattleSetup : public ::testing::Test {
 protected:
  // Prepares each test: a two-member party list, a normal opening, vanish effect 4 (the boss test
  // checks that it changes from this value), a reset battle, and copies of groups 0, 1 and 70 so
  // TearDown can put back any group a test has patched.
  void SetUp() override {
    AppInitGameState();
    SetPartyList(2);
    gBattOpening = OPENING_NORMAL;
    gEnemyVanishEffect = 4;
    BattResetState();
    for (int g : {0, 1, 70}) saved_.push_back({g, gEnemyGroups[g]});
  }
  // Undoes SetUp and the tests' changes: frees the built animations, writes the saved groups back,
  // and returns the episode to 0 because the character-three test moves it.
  void TearDown() override {
    BattFreeCombatants();
    for (const auto& [g, row] : saved_) gEnemyGroups[g] = row;
    EvtSetEpisode(0);
  }
  // The first `members` slots get character ids 0, 1, 2 and so on, and every later slot gets
  // CHAR_NONE. Zero members leaves the list empty, and a count at or past PARTY_SLOTS fills every
  // slot.
  static void SetPartyList(int members) {
    for (int i = 0; i < PARTY_SLOTS; ++i) gPartyList[i] = i < members ? static_cast<uint16_t>(i) : CHAR_NONE;
  }
  // Group 1 patched to the entries given (ENEMY_NONE for an empty one).
  static uint16_t Group(std::vector<uint16_t> ids, int mode) {
    // Zeroes the whole group before writing it, so entries past `ids` hold no leftovers. Every
    // entry is level 1, and the return value is the group's number, ready to pass to
    // BattBuildEnemies.
    EnemyGroup& g = gEnemyGroups[1];
    g = {};
    for (size_t i = 0; i < ids.size(); ++i) {
      g.EnemyIds[i] = ids[i];
      g.Levels[i] = 1;
    }
    g.Count = static_cast<int32_t>(ids.size());
    g.Mode = static_cast<uint8_t>(mode);
    return 1;
  }
  // One value per enemy slot: the present enemy's id, or -1 for an empty slot, so a whole
  // placement compares as a single vector.
  static std::vector<int> Placed() {
    std::vector<int> ids(BATT_ENEMY_SLOTS, -1);
    for (int s = 0; s < BATT_ENEMY_SLOTS; ++s)
      if (gBattEnemyPresent[s]) ids[s] = gBattEnemies[s].Id;
    return ids;
  }
  TempDir dir_;
  std::vector<std::pair<int, EnemyGroup>> saved_;
};

// The placement of a group for a rolled count and the entries its random
// rounds pick in turn.
std::vector<int> Place(const EnemyGroup& g, int k, std::vector<int> picks) {
  // The callback hands out `picks` in order, and `at` throws if the placement asks for more picks
  // than were given. An ordered case with no picks therefore also proves that no pick was drawn. A
  // negative slot entry comes back as -1, and any other entry is mapped to its enemy id.
  int slotEntry[BATT_ENEMY_SLOTS];
  size_t next = 0;
  BattPlaceGroup(
      g, k, [&] { return picks.at(next++); }, slotEntry);
  std::vector<int> ids;
  for (int e : slotEntry) ids.push_back(e < 0 ? -1 : g.EnemyIds[e]);
  return ids;
}

// Builds the same group as the fixture's Group does, but as a local value that leaves gEnemyGroups
// alone, so fixture-free tests can use it.
EnemyGroup MakeGroup(std::vector<uint16_t> ids, int mode) {
  EnemyGroup g{};
  for (size_t i = 0; i < ids.size(); ++i) g.EnemyIds[i] = ids[i], g.Levels[i] = 1;
  g.Count = static_cast<int32_t>(ids.size());
  g.Mode = static_cast<uint8_t>(mode);
  return g;
}

TEST(BattPlaceGroup, LargeEnemiesMoveOnToRoomOrSlotThree) {
  // N marks an empty slot, the same -1 that Place returns.
  const int N = -1;
  struct Case {
    const char* what;
    EnemyGroup group;
    int k;
    std::vector<int> picks;
    std::vector<int> slots;
  } cases[] = {
      {"group 0 (a two-slot enemy) rolled twice", MakeGroup({0}, 0), 2, {0, 0}, {0, N, 0, N, N, N}},
      {"three-slot drawn for slot 1 stands at 3", MakeGroup({6, 51}, 0), 2, {0, 1}, {6, N, N, 51, N, N}},
      {"two-slot drawn for slot 2 stands at 3", MakeGroup({6, 0}, 0), 3, {0, 0, 1}, {6, 6, N, 0, N, N}},
      {"three-slot drawn for slot 4 is dropped", MakeGroup({6, 6, 6, 6, 51}, 1), 1, {}, {6, 6, 6, 6, N, N}},
      {"the slots after a large enemy are not kept", MakeGroup({51, 6}, 1), 1, {}, {51, 6, N, N, N, N}},
      {"an empty entry and an unknown enemy leave slots",
       MakeGroup({ENEMY_NONE, 200, 6}, 1),
       1,
       {},
       {N, N, 6, N, N, N}},
      {"an ordered group ignores the roll", MakeGroup({6, 9, 18, 6, 9, 18, 6}, 1), 1, {}, {6, 9, 18, 6, 9, 18}},
      {"slot size 0 stands where drawn", MakeGroup({6, 135}, 0), 2, {0, 1}, {6, 135, N, N, N, N}},
  };
  // Each case's `what` names the placement rule that a failure broke.
  for (const Case& c : cases) EXPECT_EQ(Place(c.group, c.k, c.picks), c.slots) << c.what;
}

// Every filled group, every rolled count and every sequence of picks: at least
// one enemy stands, and no entry from Count on is read.
TEST(BattPlaceGroup, EveryGroupPlacesAnEnemyAndReadsOnlyItsEntries) {
  // Checks every real group in the table, not a hand-made one.
  for (int gi = 0; gi < ENEMY_GROUP_COUNT; ++gi) {
    const EnemyGroup& g = gEnemyGroups[gi];
    ASSERT_GE(g.Count, 1) << gi;
    ASSERT_LE(g.Count, 7) << gi;
    // Entries past Count turned into other enemies must change nothing.
    EnemyGroup poisoned = g;
    // A copy whose unused entries, from Count on, all become enemy 6. If the placement ever read
    // those entries, the two results a and b would differ.
    for (int e = g.Count; e < ENEMY_GROUP_ENTRIES; ++e) poisoned.EnemyIds[e] = 6;
    // Count to the fourth power covers every sequence of four picks, each pick below Count. For
    // example, a Count of 3 gives 81 sequences.
    int sequences = 1;
    for (int i = 0; i < 4; ++i) sequences *= g.Count;
    for (int k = 1; k <= 4; ++k)
      for (int seq = 0; seq < (g.Mode == GROUP_MODE_ORDERED ? 1 : sequences); ++seq) {
        int digits = seq, a[BATT_ENEMY_SLOTS], b[BATT_ENEMY_SLOTS];
        std::vector<int> picks;
        // Writes seq in base Count, lowest digit first. For example, with Count 3, seq 5 gives the
        // picks 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i, digits /= g.Count) picks.push_back(digits % g.Count);
        // Each run has its own counter, so both placements see the same picks from the start.
        size_t n = 0, m = 0;
        const int placed = BattPlaceGroup(
            g, k, [&] { return picks.at(n++); }, a);
        BattPlaceGroup(
            poisoned, k, [&] { return picks.at(m++); }, b);
        ASSERT_GE(placed, 1) << "group " << gi << " k " << k << " picks " << seq;
        for (int s = 0; s < BATT_ENEMY_SLOTS; ++s) {
          // Every filled slot names an entry below Count. The empty marker -1 also passes this
          // check.
          ASSERT_LT(a[s], g.Count) << "group " << gi;
          ASSERT_EQ(a[s], b[s]) << "group " << gi << " read past its entries";
        }
      }
  }
}

TEST_F(BattleSetup, TheRolledCountFollowsThePartyList) {
  Group({6}, GROUP_MODE_RANDOM);
  // Each pair is a party size and the most copies of enemy 6 a roll may place: 0 members gives at
  // most 1, 1 gives 2, 3 gives 4, and 8 is still capped at 4.
  for (auto [members, most] : {std::pair{0, 1}, {1, 2}, {3, 4}, {8, 4}}) {
    SetPartyList(members);
    std::set<int> counts;
    for (uint32_t seed = 1; seed <= 64; ++seed) {
      GameRandSetState(seed);
      BattResetState();
      BattBuildEnemies(gBattEnemies, 1);
      const std::vector<int> ids = Placed();
      counts.insert(static_cast<int>(std::count(ids.begin(), ids.end(), 6)));
      // The count stays 6 for every seed, however many enemies the roll placed.
      EXPECT_EQ(gBattEnemyCount, 6);
    }
    std::set<int> expected;
    for (int k = 1; k <= most; ++k) expected.insert(k);
    // Over 64 seeds every count from 1 to the cap must appear, and no other count.
    EXPECT_EQ(counts, expected) << members << " members";
  }
}

TEST_F(BattleSetup, GroupZeroRolledTwiceStandsInSlotsZeroAndTwo) {
  SetPartyList(1);  // the list {0}: one or two picks
  uint32_t seed = 1;
  // Finds the first seed whose first draw is odd, which the test relies on as the roll of two. It
  // then resets to that seed so BattBuildEnemies sees the same draw.
  for (;; ++seed) {
    GameRandSetState(seed);
    if (GameRand() % 2 == 1) break;
  }
  GameRandSetState(seed);
  BattBuildEnemies(gBattEnemies, 0);
  EXPECT_EQ(Placed(), (std::vector<int>{0, -1, 0, -1, -1, -1}));
}

TEST_F(BattleSetup, OrderedGroupSeventyIgnoresTheRollAndSeventyTwoHasABoss) {
  // Two party sizes and three seeds all give the same placement, because group 70 is ordered.
  for (int members : {1, 4})
    for (uint32_t seed : {1u, 7u, 99u}) {
      SetPartyList(members);
      GameRandSetState(seed);
      BattResetState();
      BattBuildEnemies(gBattEnemies, 70);
      EXPECT_EQ(Placed(), (std::vector<int>{-1, 135, -1, -1, -1, -1}));
    }
  BattResetState();
  // Group 72 is used as stored, without being patched.
  BattBuildEnemies(gBattEnemies, 72);
  EXPECT_EQ(Placed(), (std::vector<int>{28, 28, -1, 149, -1, -1}));
}

TEST_F(BattleSetup, ABossMakesTheOpeningNormalAndVanishesWithEffectFive) {
  gBattOpening = OPENING_AMBUSH;
  // Group 1 unpatched has no boss, so the ambush opening and vanish effect 4 are kept.
  BattBuildEnemies(gBattEnemies, 1);  // no boss among the sample group
  EXPECT_EQ(gBattOpening, OPENING_AMBUSH);
  EXPECT_EQ(gEnemyVanishEffect, 4);
  // Adding enemy 152 to an ordered group is enough to force the normal opening and the boss vanish
  // effect.
  Group({6, 6, 152}, GROUP_MODE_ORDERED);
  BattBuildEnemies(gBattEnemies, 1);
  EXPECT_EQ(gBattOpening, OPENING_NORMAL);
  EXPECT_EQ(gEnemyVanishEffect, VANISH_BOSS);
}

TEST_F(BattleSetup, ASetUpWithoutEnemyPutsTheFirstValidEntryInSlotZero) {
  const int N = -1;
  // The only valid entry is a large enemy at slot 4, where it is dropped. That would leave the
  // battle empty, so the set-up falls back to placing that entry in slot 0.
  Group({ENEMY_NONE, ENEMY_NONE, ENEMY_NONE, ENEMY_NONE, 51}, GROUP_MODE_ORDERED);  // 51 dropped at slot 4
  BattBuildEnemies(gBattEnemies, 1);
  EXPECT_EQ(Placed(), (std::vector<int>{51, N, N, N, N, N}));
  // ENEMY_NONE and the unknown id 300 give no valid entry at all, and group 0's enemy 0 takes slot
  // 0 instead.
  Group({ENEMY_NONE, 300}, GROUP_MODE_RANDOM);  // nothing valid: group 0's enemy
  BattResetState();
  BattBuildEnemies(gBattEnemies, 1);
  EXPECT_EQ(Placed(), (std::vector<int>{0, N, N, N, N, N}));
  for (uint16_t past : {285, 0xFFFF}) {  // a group past the table builds group 0
    BattResetState();
    GameRandSetState(5);
    BattBuildEnemies(gBattEnemies, past);
    // Only slot 0 is checked, since group 0's own roll decides whether more enemies stand.
    EXPECT_EQ(Placed()[0], 0) << past;
  }
}

TEST(BattScaleEnemy, MultipliesByTheLevelKeepingTheLowBits) {
  // Works on a copy, so the template table itself stays unchanged for later tests.
  BattChar e = gEnemyTemplates[135];
  e.Level = 2;
  e.Attack = 20000;
  BattScaleEnemy(&e);
  // At level 2 this HP of 120000 means the template holds 60000. The product does not fit in 16
  // bits, but the 32-bit field keeps it whole.
  EXPECT_EQ(e.HP, 120000);  // 32-bit fields hold the product
  EXPECT_EQ(e.HPMax, 120000);
  EXPECT_EQ(e.Exp, 9800);
  EXPECT_EQ(e.Gold, 9600);
  // 20000 × 2 = 40000 wraps in a signed 16-bit field to 40000 − 65536 = −25536.
  EXPECT_EQ(e.Attack, static_cast<int16_t>(40000 - 65536));  // 16-bit fields wrap
  EXPECT_EQ(e.Spirit, 300);
  EXPECT_EQ(e.Luck, 4);
  EXPECT_EQ(e.Element[0], 98);
  e = gEnemyTemplates[135];
  e.Level = 14;
  BattScaleEnemy(&e);
  // 4800 × 14 = 67200 keeps only its low 16 bits, which is 1664.
  EXPECT_EQ(e.Gold, static_cast<uint16_t>(4800 * 14));
  e = gEnemyTemplates[3];
  e.Level = 0;
  BattScaleEnemy(&e);
  // Level 0 scales HP down to 0.
  EXPECT_EQ(e.HP, 0);
}

TEST_F(BattleSetup, TheTintInterpolatesBetweenHoursRoundingDown) {
  struct {
    int clock, r, g, b;
  } cases[] = {
      {0, 50, 40, 64}, {255, 40, 40, 64}, {3072, 128, 140, 128}, {4609, 163, 99, 109}, {6143, 50, 40, 64},
  };
  // With no background picture loaded, only the tint factors in gBattTint change. Clock 0 and
  // clock 6143 give the same factors.
  for (const auto& c : cases) {
    gClock = c.clock;
    BattApplyDaylightTint();  // no pictures: only the factors
    EXPECT_EQ(gBattTint[0], c.r) << c.clock;
    EXPECT_EQ(gBattTint[1], c.g) << c.clock;
    EXPECT_EQ(gBattTint[2], c.b) << c.clock;
  }
  uint8_t grey[256][4];
  // A palette of 256 identical grey entries, so any wrong factor or channel shows up in every
  // entry.
  for (auto& e : grey) e[0] = e[1] = e[2] = 200, e[3] = 0;
  gBattBackImage = GfxCreateImage(2, 2, &grey[0][0]);
  std::memcpy(gBattBackImage->Palette, grey, sizeof grey);
  gClock = 3072;
  BattApplyDaylightTint();
  uint16_t expected[256];
  // The expected colour table is the grey palette converted with the factors that clock 3072 gave
  // in the cases above.
  GfxConvertPaletteRgbScaled(expected, &grey[0][0], 256, 128, 140, 128);
  EXPECT_EQ(std::vector<uint16_t>(gBattBackImage->Colour, gBattBackImage->Colour + 256),
            std::vector<uint16_t>(expected, expected + 256));
  // Frees the picture and clears the pointer so no later code sees the freed image.
  GfxFreeImage(gBattBackImage);
  gBattBackImage = nullptr;
  gClock = 2304;
}

TEST_F(BattleSetup, PartyRecordsComeFromTheCharacterRecords) {
  // One main character, one guest, one empty slot, and character 17, which has no template and
  // must come out empty.
  gBattleLineup[0] = 0;
  gBattleLineup[1] = 9;  // a guest
  gBattleLineup[2] = CHAR_NONE;
  gBattleLineup[3] = 17;  // no template: empty
  CharRecord* r = PartyGetCharRecord(0);
  // Every field gets a distinct value, so each copied field can be told apart from the others.
  r->Level = 12, r->Exp = 3456, r->HP = 150, r->HPMax = 160, r->TP = 30, r->TPMax = 40, r->MP = 20, r->MPMax = 25;
  r->Status = STATUS_POISON | STATUS_DEFEND, r->Attack = 70, r->Luck = 9, r->Element[4] = -7;
  r->Techniques[0] = 3, r->Techniques[1] = 0xFFFF, r->MagicBits[2] = 0x81, r->BattleItems[1] = 42;
  BattBuildParty(gBattParty);
  const BattChar& b = gBattParty[0];
  EXPECT_STREQ(b.ScriptName, "Chr_00.vsr");
  EXPECT_EQ(b.AiType, 1);
  EXPECT_EQ(b.Level, 12);
  EXPECT_EQ(b.Exp, 3456);
  EXPECT_EQ(b.HP, 150);
  EXPECT_EQ(b.HPMax, 160);
  EXPECT_EQ(b.TPMax, 40);
  EXPECT_EQ(b.MP, 20);
  EXPECT_EQ(b.Status, STATUS_POISON | STATUS_DEFEND);
  EXPECT_EQ(b.Attack, 70);
  EXPECT_EQ(b.Luck, 9);
  EXPECT_EQ(b.Element[4], -7);
  EXPECT_EQ(b.Techniques[1], 0xFFFF);
  EXPECT_EQ(b.MagicBits[2], 0x81);
  EXPECT_EQ(b.BattleItems[1], 42);
  // The base keeps the record's TP maximum separately from the battle copy.
  EXPECT_EQ(gBattPartyTPMaxBase[0], 40);
  EXPECT_EQ(gBattPartyPresent[0], 1);
  EXPECT_EQ(gBattPartyGuest[0], 0);
  // The guest keeps its template's AI row.
  EXPECT_EQ(gBattParty[1].AiType, 3);
  EXPECT_EQ(gBattPartyGuest[1], 1);
  EXPECT_EQ(gBattPartyPresent[1], 1);
  // Slots 2 and 3 are neither present nor filled: their HP and AI row stay zero.
  for (int i : {2, 3}) {
    EXPECT_EQ(gBattPartyPresent[i], 0) << i;
    EXPECT_EQ(gBattParty[i].HP, 0) << i;
    EXPECT_EQ(gBattParty[i].AiType, 0) << i;
  }
}

TEST_F(BattleSetup, OnlyAccessories318To322Guard) {
  struct {
    int a0, a1;
    uint16_t guard;
  } cases[] = {
      {318, -1, gItemDefs[318].RemoveStatus},
      {-1, 322, gItemDefs[322].RemoveStatus},
      {319, 321, static_cast<uint16_t>(gItemDefs[319].RemoveStatus | gItemDefs[321].RemoveStatus)},
      {317, 323, 0},
      {-1, -1, 0},
  };
  gBattleLineup[0] = 1;
  for (const auto& c : cases) {
    CharRecord* r = PartyGetCharRecord(1);
    // Casting −1 to 16 bits gives 0xFFFF, which here stands for an empty accessory slot.
    r->Accessory[0] = static_cast<uint16_t>(c.a0);
    r->Accessory[1] = static_cast<uint16_t>(c.a1);
    BattResetState();
    BattBuildParty(gBattParty);
    // StatusGuard is the OR of RemoveStatus from each accessory numbered 318 to 322. Items 317 and
    // 323, just outside that range, give 0.
    EXPECT_EQ(gBattParty[0].StatusGuard, c.guard) << c.a0 << " " << c.a1;
    BattFreeCombatants();
  }
  // Guarantees that each guarding item has a nonzero mask, so the cases above cannot pass
  // vacuously.
  for (int item = 318; item <= 322; ++item) EXPECT_NE(gItemDefs[item].RemoveStatus, 0) << item;
}

TEST_F(BattleSetup, Item328DoublesTheTpMaximumOnce) {
  gBattleLineup[0] = 2;
  CharRecord* r = PartyGetCharRecord(2);
  // Item 328 in either slot, or in both, turns 40 into 80 and never into 160. Item 327 leaves it
  // at 40.
  for (auto [a0, a1, doubled] : {std::tuple{328, -1, 80}, {-1, 328, 80}, {328, 328, 80}, {327, -1, 40}}) {
    r->TPMax = 40;
    r->Accessory[0] = static_cast<uint16_t>(a0);
    r->Accessory[1] = static_cast<uint16_t>(a1);
    BattResetState();
    BattBuildParty(gBattParty);
    EXPECT_EQ(gBattParty[0].TPMax, doubled);
    // The doubled maximum is also written back into the character record, which is why the loop
    // resets r->TPMax on each pass.
    EXPECT_EQ(r->TPMax, doubled);
    // The base keeps the undoubled value.
    EXPECT_EQ(gBattPartyTPMaxBase[0], 40);
    BattFreeCombatants();
  }
}

TEST_F(BattleSetup, PartsAndMarkOffsetsOfThePartyLoadLooseElseFromTheArchive) {
  // Part A is a loose file, built with the fixture's offsets 5, −3 and 40. The other files come
  // only from the archive.
  ASSERT_TRUE(FixtureLooseAnim("bchr000A.acf", 5, -3, 40));
  ASSERT_TRUE(FixtureAnimArchive({"bchr000B.acf", "STATUS_0.ACF", "AT_DOWN.ACF", "bchr213A.acf"}));
  gBattleLineup[0] = 0;
  gBattleLineup[1] = 0;
  gBattleLineup[2] = 9;
  BattBuildParty(gBattParty);
  ASSERT_NE(gBattPartyAnims[0][0], nullptr);
  EXPECT_NE(gBattPartyAnims[0][1], nullptr);  // from the archive
  EXPECT_EQ(gBattPartyAnims[0][2], nullptr);  // missing: stays null
  // The mark offset is the file's first offset minus 16 for x, and its second minus its third
  // minus 16 for y. For example, −3 − 40 − 16 = −59.
  EXPECT_EQ(gBattPartyMarkOffset[0][0], 5 - 16);
  EXPECT_EQ(gBattPartyMarkOffset[0][1], -3 - 40 - 16);
  EXPECT_EQ(gBattPartyAnims[0][0]->Pos, 1);  // stepped once
  EXPECT_EQ(gBattPartyAnims[0][1]->Pos, 0);
  // Status animations: the first main character's are the shared set, the
  // second gets clones, the guest none.
  EXPECT_EQ(gBattStatusShared, 1);
  // Slots 0 and 1 are both character 0. The first gets the shared set itself, and the second gets
  // clones that point to the same Shared data.
  EXPECT_EQ(gBattPartyStatusAnims[0][0], gBattStatusSet[0]);
  ASSERT_NE(gBattPartyStatusAnims[1][0], nullptr);
  EXPECT_NE(gBattPartyStatusAnims[1][0], gBattStatusSet[0]);
  EXPECT_EQ(gBattPartyStatusAnims[1][0]->Data->Shared, gBattStatusSet[0]->Data->Shared);
  // Index 8 loads because the archive holds AT_DOWN.ACF, while index 1 has no STATUS_1.ACF in this
  // archive and stays null.
  EXPECT_NE(gBattPartyStatusAnims[1][8], nullptr);
  EXPECT_EQ(gBattPartyStatusAnims[1][1], nullptr);  // not in the fixture
  for (AcfAnim* a : gBattPartyStatusAnims[2]) EXPECT_EQ(a, nullptr);
  // Main characters start in sequence 19, guests in 0.
  EXPECT_EQ(gBattPartyAnims[0][0]->Commands, gBattPartyAnims[0][0]->Data->Sequences[19].Commands);
  ASSERT_NE(gBattPartyAnims[2][0], nullptr);
  EXPECT_EQ(gBattPartyAnims[2][0]->Commands, gBattPartyAnims[2][0]->Data->Sequences[0].Commands);
  EXPECT_EQ(gBattPartyStatusAnims[0][0]->Commands, gBattStatusSet[0]->Data->Sequences[1].Commands);
}

// A member whose record holds no HP comes in lying as the fallen do, and the
// end of an action, which gives the others their standing poses, leaves her
// there.
TEST_F(BattleSetup, AMemberWhoComesInFallenLiesFromTheStart) {
  ASSERT_TRUE(FixtureLooseAnim("bchr000A.acf"));
  ASSERT_TRUE(FixtureLooseAnim("bchr005A.acf"));
  // Character 0 comes in with no HP, while character 5 keeps its record's HP.
  const uint16_t lineup[4] = {0, 5, CHAR_NONE, CHAR_NONE};
  std::copy(std::begin(lineup), std::end(lineup), gBattleLineup);
  PartyGetCharRecord(0)->HP = 0;
  BattBuildParty(gBattParty);
  const auto playing = [](int slot, int sequence) {
    const AcfAnim* a = gBattPartyAnims[slot][0];
    return a && a->Commands == a->Data->Sequences[sequence].Commands;
  };
  EXPECT_TRUE(playing(0, BATT_SEQ_FALL_PARTY));
  EXPECT_EQ(gBattPartyMotion[0], BATT_SEQ_FALL_PARTY);
  EXPECT_TRUE(playing(1, BATT_SEQ_START));
  // Gives the party the stand motion. The fallen member must not be stood back up by it.
  BattSetMotion(SIDE_PARTY, 255, BATT_MOTION_STAND);
  EXPECT_TRUE(playing(0, BATT_SEQ_FALL_PARTY));
}

TEST_F(BattleSetup, CharacterThreeChangesPartsFromEpisode41) {
  ASSERT_TRUE(FixtureLooseAnim("BCHR008A.ACF"));
  ASSERT_TRUE(FixtureLooseAnim("bchr002A.acf"));
  gBattleLineup[0] = 3;
  // The parts switch at episode 41 and stay switched at later episodes. Only the A files exist
  // loose, so the B names are checked as names only.
  for (auto [episode, first, second] : {std::tuple{40, "bchr002A.acf", "bchr002B.acf"},
                                        {41, "BCHR008A.ACF", "BCHR008B.ACF"},
                                        {60, "BCHR008A.ACF", "BCHR008B.ACF"}}) {
    EvtSetEpisode(episode);
    BattResetState();
    BattBuildParty(gBattParty);
    EXPECT_STREQ(gBattParty[0].Parts[0].AcfName, first) << episode;
    EXPECT_STREQ(gBattParty[0].Parts[1].AcfName, second) << episode;
    EXPECT_NE(gBattPartyAnims[0][0], nullptr) << episode;
    // The build changes its own copy of the part names and leaves the shared template alone.
    EXPECT_STREQ(gAllyTemplates[3].Parts[0].AcfName, "bchr002A.acf");  // the template stays
    BattFreeCombatants();
  }
}

TEST_F(BattleSetup, EqualEnemiesAnimateAStepApartWithMarkOffsets) {
  ASSERT_TRUE(FixtureLooseAnim("BCHR306A.ACF", 2, 7, 30));
  Group({6, 6, 6}, GROUP_MODE_ORDERED);
  BattBuildEnemies(gBattEnemies, 1);
  for (int s = 0; s < 3; ++s) {
    ASSERT_NE(gBattEnemyAnims[s][0], nullptr) << s;
    // Slot 0 is stepped three times and slot 2 once: each enemy's animation steps once when it
    // loads and again for every enemy loaded after it, so equal enemies run a step apart.
    EXPECT_EQ(gBattEnemyAnims[s][0]->Pos, 3 - s) << s;  // once, then once for each later enemy
    EXPECT_EQ(gBattEnemyMarkOffset[s][0], 2 - 16) << s;
    EXPECT_EQ(gBattEnemyMarkOffset[s][1], 7 - 30 - 16) << s;
  }
}

TEST_F(BattleSetup, AnimationsFreeInAnyOrder) {
  ASSERT_TRUE(FixtureLooseAnim("bchr000A.acf"));
  ASSERT_TRUE(FixtureLooseAnim("BCHR306A.ACF"));
  ASSERT_TRUE(FixtureAnimArchive({"STATUS_0.ACF", "STATUS_1.ACF", "STATUS_2.ACF", "STATUS_3.ACF", "STATUS_4.ACF",
                                  "DF_UP.ACF", "DF_DOWN.ACF", "AT_UP.ACF", "AT_DOWN.ACF"}));
  gBattleLineup[0] = 0;
  gBattleLineup[1] = 0;
  Group({6, 6, 6}, GROUP_MODE_ORDERED);
  // Frees everything in three orders: as collected, reversed, and rotated by half.
  for (int order = 0; order < 3; ++order) {
    BattResetState();
    BattBuildParty(gBattParty);
    BattBuildEnemies(gBattEnemies, 1);
    std::vector<AcfAnim*> all;
    for (auto* set : {&gBattPartyStatusAnims[0], &gBattPartyStatusAnims[1], &gBattEnemyStatusAnims[0],
                      &gBattEnemyStatusAnims[1], &gBattEnemyStatusAnims[2]})
      for (AcfAnim* a : *set) all.push_back(a);
    for (auto& slot : gBattPartyAnims) all.insert(all.end(), slot, slot + BATT_PARTS);
    for (auto& slot : gBattEnemyAnims) all.insert(all.end(), slot, slot + BATT_PARTS);
    // Five status sets, two bodies and three enemies; the rest stay null.
    ASSERT_EQ(all.size() - std::count(all.begin(), all.end(), nullptr), 5u * 9 + 2 + 3);
    if (order == 1) std::reverse(all.begin(), all.end());
    if (order == 2) std::rotate(all.begin(), all.begin() + all.size() / 2, all.end());
    for (AcfAnim* a : all) {
      // Stepping each animation before its free proves that freeing the earlier ones left its
      // shared data intact.
      AcfAnimStep(a);  // every survivor still plays
      AcfAnimFree(a);
    }
    // Clears the freed pointers so TearDown's BattFreeCombatants finds nothing left to free.
    std::memset(gBattPartyAnims, 0, sizeof gBattPartyAnims);
    std::memset(gBattEnemyAnims, 0, sizeof gBattEnemyAnims);
    std::memset(gBattPartyStatusAnims, 0, sizeof gBattPartyStatusAnims);
    std::memset(gBattEnemyStatusAnims, 0, sizeof gBattEnemyStatusAnims);
  }
}

TEST_F(BattleSetup, ResetClearsWhatTheSetUpBuilt) {
  gBattleLineup[0] = 0;
  BattBuildParty(gBattParty);
  BattBuildEnemies(gBattEnemies, 0);
  gBattPartyCmd[2] = {ACT_MAGIC, 3, 1, 2, 0};
  gBattActionCount = 9;
  gBattOpening = OPENING_PARTY_FIRST;
  gBattEnemyGroup = 12;
  gBattBackground = 7;
  BattResetState();
  EXPECT_EQ(gBattParty[0].HP, 0);
  EXPECT_EQ(gBattEnemies[0].HP, 0);
  EXPECT_EQ(gBattPartyPresent[0], 0);
  EXPECT_EQ(gBattEnemyPresent[0], 0);
  EXPECT_EQ(gBattEnemyCount, 0);
  EXPECT_EQ(gBattActionCount, 0);
  // A cleared command falls back to a plain attack with parameter 0.
  EXPECT_EQ(gBattPartyCmd[2].Kind, ACT_ATTACK);
  EXPECT_EQ(gBattPartyCmd[2].Param, 0);
  EXPECT_EQ(gBattStatusShared, 0);
  // What the battle's start set before the reset stays.
  EXPECT_EQ(gBattOpening, OPENING_PARTY_FIRST);
  EXPECT_EQ(gBattEnemyGroup, 12);
  EXPECT_EQ(gBattBackground, 7);
}

}  // namespace
