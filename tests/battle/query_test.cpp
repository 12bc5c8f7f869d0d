// Battle queries and target pickers over the combatant records.
#include "battle/query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/plan.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "game/random.h"

namespace {

// Four living party members (HP 100) and six living enemies (HP 50), nobody a
// guest, nothing picked yet.
class BattleQuery : public ::testing::Test {
 protected:
  // SetUp runs again by hand inside the skip table test, so each case there starts from the same
  // ten combatants and generator state; BattResetState comes first so values set by an earlier
  // case are cleared.
  void SetUp() override {
    BattResetState();
    for (int i = 0; i < 4; ++i) gBattParty[i].HP = 100, gBattPartyPresent[i] = 1;
    for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = 50, gBattEnemyPresent[i] = 1;
    gBattEnemyCount = 6;
    // A fixed seed makes the random pickers' draws repeat from run to run.
    GameRandSetState(12345);
  }
  void TearDown() override { BattResetState(); }
  // Queue row 0 of the given kind for actor slot i of side.
  static void Row(int kind, int side, int i) {
    // Only row 0 is filled, so the skip checks below depend only on the kind, side and slot
    // written here.
    gBattActions[0] = {kind, 0, 1, 0, 0};
    gBattActorSide[0] = side;
    gBattActorIndex[0] = i;
  }
};

TEST_F(BattleQuery, StatesOfBothSides) {
  struct {
    int hp;
    uint16_t status;
    int party, enemy;
  } cases[] = {
      {100, 0, BATT_ABLE, BATT_ABLE},
      {100, STATUS_POISON | STATUS_SILENCE | STATUS_HIDDEN, BATT_ABLE, BATT_ABLE},
      {100, STATUS_SLEEP, BATT_DISABLED, BATT_DISABLED},
      {100, STATUS_PARALYSIS, BATT_DISABLED, BATT_DISABLED},
      {100, STATUS_CONFUSION, BATT_DISABLED, BATT_DISABLED},
      {100, STATUS_STONE, BATT_DISABLED, BATT_DISABLED},
      {0, 0, BATT_FALLEN, BATT_FALLEN},
      {-5, STATUS_SLEEP, BATT_FALLEN, BATT_DISABLED},  // an enemy falls only at 0
  };
  // Party slot 1 and enemy slot 4 get the same HP and status in each case, so the two state
  // functions can be compared. The last case shows where they differ: at HP -5 the party member
  // counts as fallen, while an enemy asleep at -5 is only disabled.
  for (const auto& c : cases) {
    gBattParty[1].HP = gBattEnemies[4].HP = c.hp;
    gBattParty[1].Status = gBattEnemies[4].Status = c.status;
    EXPECT_EQ(BattPartyState(1), c.party) << c.hp << " " << c.status;
    EXPECT_EQ(BattEnemyState(4), c.enemy) << c.hp << " " << c.status;
  }
  // Negative indices and indices past the side's slots (0-3 for the party, 0-5 for the enemies)
  // are reported as fallen.
  for (int outside : {-1, 4, 1000}) EXPECT_EQ(BattPartyState(outside), BATT_FALLEN) << outside;
  for (int outside : {-1, 6, 1000}) EXPECT_EQ(BattEnemyState(outside), BATT_FALLEN) << outside;
}

TEST_F(BattleQuery, SkipTableOverKindsStatesAndSides) {
  struct State {
    const char* what;
    int hp;
    uint16_t status;
  };
  const State able{"able", 100, 0}, asleep{"asleep", 100, STATUS_SLEEP},
      sleepConfused{"asleep and confused", 100, STATUS_SLEEP | STATUS_CONFUSION},
      paralysed{"paralysed", 100, STATUS_PARALYSIS}, silenced{"silenced", 100, STATUS_SILENCE}, fallen{"fallen", 0, 0};
  struct Case {
    const State* state;
    int skip[10];  // by kind 0-9
  } cases[] = {
      {&able, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},          {&asleep, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1}},
      {&sleepConfused, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, {&paralysed, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1}},
      {&silenced, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},      {&fallen, {1, 1, 1, 1, 1, 1, 0, 0, 0, 1}},
  };
  // Every state is tried for kinds 0 to 9 on both sides and on side 2, which is neither. In the
  // table, sleep, paralysis and falling skip every kind but 6 to 8, silence skips kind 2 alone,
  // and sleep together with confusion skips nothing.
  for (const Case& c : cases)
    for (int side : {SIDE_PARTY, SIDE_ENEMY, 2})
      for (int kind = 0; kind < 10; ++kind) {
        SetUp();
        BattChar& actor = side == SIDE_ENEMY ? gBattEnemies[2] : gBattParty[2];
        actor.HP = c.state->hp;
        actor.Status = c.state->status;
        Row(kind, side, 2);
        // For side 2 the expected result is 0 whatever the actor's state, so such a row is never
        // skipped.
        EXPECT_EQ(BattActionSkip(0), side == 2 ? 0 : c.skip[kind])
            << c.state->what << ", side " << side << ", kind " << kind;
      }
  // Slot 9 is past the four party slots: an attack by it is skipped, while a poison row by it is
  // not.
  Row(ACT_ATTACK, SIDE_PARTY, 9);  // an actor outside the side is not there
  EXPECT_EQ(BattActionSkip(0), 1);
  Row(ACT_POISON, SIDE_PARTY, 9);
  EXPECT_EQ(BattActionSkip(0), 0);
  // Row indices below 0, or at or past BATT_QUEUE_ROWS, give 0.
  for (int r : {-1, BATT_QUEUE_ROWS, 100000}) EXPECT_EQ(BattActionSkip(r), 0) << r;
}

TEST_F(BattleQuery, CountsAndTestsLeaveOutGuestsAndTheFallen) {
  gBattPartyGuest[3] = 1;
  gBattParty[1].HP = 0;
  // Slot 1 has fallen and slot 3 is a guest, which leaves slots 0 and 2.
  EXPECT_EQ(BattCountPartyAlive(), 2);
  for (int i = 0; i < 4; ++i) gBattPartyCmd[i] = {ACT_GUARD, GUARD_HIDE, 0, 0, 0};
  gBattPartyCmd[2].Param = GUARD_DEFEND;
  EXPECT_EQ(BattCountPartyHiding(2), 1);  // slot 1 hides but has fallen
  EXPECT_EQ(BattCountPartyHiding(4), 1);  // slot 2 defends, slot 3 is a guest
  gBattParty[1].HP = 5;
  EXPECT_EQ(BattCountPartyHiding(2), 2);
  // The argument bounds how many slots are looked at: a negative bound counts none, and 99 stops
  // at the four party slots, where slots 0 and 1 hide.
  EXPECT_EQ(BattCountPartyHiding(-3), 0);
  EXPECT_EQ(BattCountPartyHiding(99), 2);

  EXPECT_EQ(BattPartyAnyFree(), 1);
  // Slot 1 is turned to stone and slots 0 and 2 are paralysed: they still count as able, but none
  // of them is free.
  for (int i = 0; i < 3; ++i) gBattParty[i].Status = i == 1 ? STATUS_STONE : STATUS_PARALYSIS;
  EXPECT_EQ(BattPartyAnyAble(), 1);
  EXPECT_EQ(BattPartyAnyFree(), 0);  // the guest alone does not count
  // Only at 0 HP does the party have nobody able; the guest in slot 3 is not counted.
  for (int i = 0; i < 3; ++i) gBattParty[i].HP = 0;
  EXPECT_EQ(BattPartyAnyAble(), 0);

  // Enemy slot 5 is the only one alive, with 9 HP.
  for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = i == 5 ? 9 : 0;
  EXPECT_EQ(BattEnemyAnyAlive(), 1);
  EXPECT_EQ(BattEnemyAnyFree(), 1);
  gBattEnemies[5].Status = STATUS_PARALYSIS;
  EXPECT_EQ(BattEnemyAnyFree(), 0);
  gBattEnemyCount = 5;  // slots from the count on are not part of the battle
  EXPECT_EQ(BattEnemyAnyAlive(), 0);
}

TEST_F(BattleQuery, ExtremesTakeTheLowestSlotOnATie) {
  const int hp[] = {50, 80, 80, 10};
  for (int i = 0; i < 4; ++i) gBattParty[i].HP = hp[i], gBattParty[i].MP = 10 * i;
  // Slots 1 and 2 tie at 80 HP and the lower slot wins. MP is ten times the slot, so slot 3 has
  // the most.
  EXPECT_EQ(BattPickPartyMostHp(), 1);
  EXPECT_EQ(BattPickPartyLeastHp(), 3);
  EXPECT_EQ(BattPickPartyMostMp(), 3);
  gBattPartyGuest[3] = 1;
  // Marking slot 3 a guest removes it from both picks, which leaves slot 0 with 50 HP and slot 2
  // with 20 MP.
  EXPECT_EQ(BattPickPartyLeastHp(), 0);
  EXPECT_EQ(BattPickPartyMostMp(), 2);
  gBattParty[0].HP = 0;
  // A fallen member is not a candidate either, so the least HP moves to slot 1.
  EXPECT_EQ(BattPickPartyLeastHp(), 1);
  for (int i = 0; i < 3; ++i) gBattParty[i].HP = 0;
  EXPECT_EQ(BattPickPartyMostHp(), 0);  // nobody: slot 0

  const int ehp[] = {0, 35, 20, 35, 0, 40};
  for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = ehp[i], gBattEnemies[i].MP = 7;
  // With three enemy slots counted, slot 0 at 0 HP still wins the least-HP pick, so the enemy
  // extremes include the fallen. Every MP ties at 7, so slot 0 has the most; with all six slots
  // counted, slot 5's 40 HP is the most.
  gBattEnemyCount = 3;
  EXPECT_EQ(BattPickEnemyLeastHp(), 0);  // the fallen enemy
  EXPECT_EQ(BattPickEnemyMostHp(), 1);
  EXPECT_EQ(BattPickEnemyMostMp(), 0);
  gBattEnemyCount = 6;
  EXPECT_EQ(BattPickEnemyMostHp(), 5);
}

TEST_F(BattleQuery, RandomPickersDrawAsTheRulesSay) {
  // With every slot a candidate, one draw: rand() % 4, % the enemy count, or
  // the weighted table at rand() % 22.
  for (uint32_t seed : {1u, 77u, 40000u}) {
    GameRandSetState(seed);
    const int r = GameRand();
    const uint32_t after = GameRandGetState();
    // The table gives slot 0 a weight of 7 out of 22, slot 1 6, slot 2 5 and slot 3 4; for
    // example, r % 22 = 15 picks slot 2.
    const int weighted = r % 22 < 7 ? 0 : r % 22 < 13 ? 1 : r % 22 < 18 ? 2 : 3;
    struct {
      const char* name;
      int (*pick)();
      int expected;
    } pickers[] = {
        {"party random", BattPickPartyRandom, r % 4},        {"enemy random", BattPickEnemyRandom, r % 6},
        {"party weighted", BattPickPartyWeighted, weighted}, {"party targetable", BattPickPartyTargetable, weighted},
        {"party low aggro", BattPickPartyLowAggro, r % 4},   {"enemy low aggro", BattPickEnemyLowAggro, r % 6}};
    // Every picker starts from the same seed. It must return the value derived from that seed's
    // first draw and leave the generator exactly one draw further on.
    for (const auto& p : pickers) {
      GameRandSetState(seed);
      EXPECT_EQ(p.pick(), p.expected) << p.name;
      EXPECT_EQ(GameRandGetState(), after) << p.name;
    }
  }
  // Redraws until a candidate comes up.
  gBattParty[0].HP = gBattParty[1].HP = gBattParty[2].HP = 0;
  // Slot 3 is the only member still alive, so the result does not depend on the draws.
  EXPECT_EQ(BattPickPartyRandom(), 3);
  for (int i = 0; i < 5; ++i) gBattEnemies[i].HP = 0;
  EXPECT_EQ(BattPickEnemyRandom(), 5);
  // Enemies 0-4 now have 0 HP, so the pick must land among them.
  EXPECT_EQ(BattPickDeadEnemy() < 5, true);
}

TEST_F(BattleQuery, PickersWithoutACandidateGiveMinusOneAndDrawNothing) {
  for (int i = 0; i < 4; ++i) gBattParty[i].Status = STATUS_HIDDEN;
  gBattPartyGuest[0] = 1;
  gBattParty[0].Status = 0;
  // The state is saved so the end of the test can show that pickers without a candidate draw
  // nothing.
  const uint32_t state = GameRandGetState();
  EXPECT_EQ(BattPickPartyTargetable(), -1);  // every non-guest hidden
  EXPECT_NE(BattPickPartyWeighted(), -1);    // hidden members live
  // The weighted pick above did draw, so the state is restored before the calls that must not
  // draw.
  GameRandSetState(state);
  for (int i = 0; i < 4; ++i) gBattParty[i].HP = 0;
  for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = 0;
  EXPECT_EQ(BattPickPartyRandom(), -1);
  EXPECT_EQ(BattPickPartyWeighted(), -1);
  EXPECT_EQ(BattPickPartyLowAggro(), -1);
  EXPECT_EQ(BattPickEnemyRandom(), -1);
  EXPECT_EQ(BattPickEnemyLowAggro(), -1);
  // With nobody alive, the minimum aggro is the BATT_NO_AGGRO marker rather than a count.
  EXPECT_EQ(BattPartyMinAggro(), BATT_NO_AGGRO);
  EXPECT_EQ(BattEnemyMinAggro(), BATT_NO_AGGRO);
  // With every enemy alive there is no dead one to pick.
  for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = 1;
  EXPECT_EQ(BattPickDeadEnemy(), -1);
  gBattEnemyCount = 0;  // no enemy slots: no draw modulo 0
  EXPECT_EQ(BattPickEnemyRandom(), -1);
  // An unchanged state shows that none of the calls since the restore drew from the generator.
  EXPECT_EQ(GameRandGetState(), state);
}

TEST_F(BattleQuery, WeightedPickingFollowsTheSlotWeights) {
  // Many draws let each observed share be checked against its weight to within 0.01.
  constexpr int kDraws = 44000;
  auto share = [](int slot) {
    int hits = 0;
    for (int n = 0; n < kDraws; ++n) hits += BattPickPartyWeighted() == slot;
    return static_cast<double>(hits) / kDraws;
  };
  EXPECT_NEAR(share(0), 7.0 / 22, 0.01);
  // With slot 0 fallen its weight drops out of the total, leaving 6 + 5 + 4 = 15, so slot 1 gets
  // 6/15 and slot 3 gets 4/15.
  gBattParty[0].HP = 0;
  EXPECT_NEAR(share(1), 6.0 / 15, 0.01);
  EXPECT_NEAR(share(3), 4.0 / 15, 0.01);
}

TEST_F(BattleQuery, LowAggroPickersChooseAmongTheLeastPicked) {
  const int aggro[] = {2, 1, 3, 1};
  // Aggro by party slot; slots 1 and 3 share the minimum of 1, and only they may be picked.
  std::memcpy(gBattPartyAggro, aggro, sizeof aggro);
  EXPECT_EQ(BattPartyMinAggro(), 1);
  for (int n = 0; n < 50; ++n) {
    const int s = BattPickPartyLowAggro();
    EXPECT_TRUE(s == 1 || s == 3) << s;
  }
  // Slot 1 fallen and slot 3 a guest leave slots 0 and 2 with 2 and 3, so the minimum rises to 2
  // and slot 0 is picked with certainty.
  gBattParty[1].HP = 0;
  gBattPartyGuest[3] = 1;
  EXPECT_EQ(BattPartyMinAggro(), 2);
  EXPECT_EQ(BattPickPartyLowAggro(), 0);
  const int eaggro[] = {4, 0, 2, 0, 1, 0};
  std::memcpy(gBattEnemyAggro, eaggro, sizeof eaggro);
  // Enemies 1 and 3 fall, so of the slots with 0 aggro only slot 5 remains, and it must be picked.
  gBattEnemies[1].HP = gBattEnemies[3].HP = 0;
  EXPECT_EQ(BattEnemyMinAggro(), 0);
  EXPECT_EQ(BattPickEnemyLowAggro(), 5);
}

TEST(BattLabels, SettersSwitchLabelsAAndB) {
  EXPECT_STREQ(gBattCmdLabels[0], "\xA8\xBE\xBF\x6D");
  EXPECT_STREQ(gBattCmdLabels[3], "\xC1\xF4\xB0\xCE");
  EXPECT_STREQ(gBattCmdLabels[5], "\xB9\xAA\xBB\x52");
  // Each setter returns 1. The on setters make label 1 or 2 point at the same string as label 3 or
  // 5, compared by pointer, and the off setters put a single space there.
  EXPECT_EQ(BattLabelHideOn(), 1);
  EXPECT_EQ(gBattCmdLabels[1], gBattCmdLabels[3]);
  EXPECT_EQ(BattLabelHideOff(), 1);
  EXPECT_STREQ(gBattCmdLabels[1], " ");
  EXPECT_EQ(BattLabelCheerOn(), 1);
  EXPECT_EQ(gBattCmdLabels[2], gBattCmdLabels[5]);
  EXPECT_EQ(BattLabelCheerOff(), 1);
  EXPECT_STREQ(gBattCmdLabels[2], " ");
  // None of the four setters changes label 0.
  EXPECT_STREQ(gBattCmdLabels[0], "\xA8\xBE\xBF\x6D");
}

}  // namespace
