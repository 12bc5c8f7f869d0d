// Round planning: the queue's shape per opening, the speed order, guards
// first, confused and AI actors, targeting rules and the round limit.
#include "battle/plan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "battle/effects.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/random.h"

namespace {

// Four living main members (agility 40, 30, 20, 10) and enemies in slots 0-1
// (agility 35, 15), every command an attack on enemy 0.
class BattlePlan : public ::testing::Test {
 protected:
  void SetUp() override {
    BattResetState();
    // A plan with nobody there: no guest of an earlier test stays idle.
    BattAiPlanGuests();
    savedGuests_ = std::vector<AiRow>(gGuestAi, gGuestAi + AI_GUEST_ROWS);
    savedEnemies_ = std::vector<AiRow>(gEnemyAi, gEnemyAi + AI_ENEMY_ROWS);
    for (int i = 0; i < 4; ++i) {
      BattChar& m = gBattParty[i];
      m.HP = m.HPMax = 100;
      m.TP = m.TPMax = m.MP = m.MPMax = 50;
      m.Agility = static_cast<int16_t>(40 - 10 * i);
      m.AiType = 1;
      std::memset(m.Techniques, 0xFF, sizeof m.Techniques);
      std::memset(m.BattleItems, 0xFF, sizeof m.BattleItems);
      gBattPartyPresent[i] = 1;
      gBattPartyCmd[i] = {ACT_ATTACK, 0, 1, 0, 0};
    }
    for (int s = 0; s < 2; ++s) {
      gBattEnemies[s].HP = gBattEnemies[s].HPMax = 80;
      gBattEnemies[s].Agility = static_cast<int16_t>(35 - 20 * s);
      std::memset(gBattEnemies[s].Techniques, 0xFF, sizeof gBattEnemies[s].Techniques);
      gBattEnemyPresent[s] = 1;
    }
    gBattEnemyCount = 6;
    gBattOpening = OPENING_NORMAL;
    gBattEnemyGroup = 0;
    GameRandSetState(2024);
  }
  void TearDown() override {
    std::copy(savedGuests_.begin(), savedGuests_.end(), gGuestAi);
    std::copy(savedEnemies_.begin(), savedEnemies_.end(), gEnemyAi);
    BattResetState();
    gBattOpening = OPENING_NORMAL;
    gBattEnemyGroup = 0;
  }
  static void SetRow(int r, int kind, int param, int side, int slot) {
    gBattActions[r] = {kind, param, 0, static_cast<int32_t>(slot), 0};
    gBattActorSide[r] = side;
    gBattActorIndex[r] = slot;
  }
  // The (side, slot) of every queue row.
  static std::vector<std::pair<int, int>> Actors() {
    std::vector<std::pair<int, int>> v;
    for (int r = 0; r < gBattActionCount; ++r) v.emplace_back(gBattActorSide[r], gBattActorIndex[r]);
    return v;
  }
  std::vector<AiRow> savedGuests_, savedEnemies_;
};

TEST_F(BattlePlan, EachOpeningPlansItsSidesAndEveryQueueEndsWithBothPoisonRows) {
  struct {
    int opening;
    int partyRows, enemyRows;
  } cases[] = {{OPENING_NORMAL, 4, 2}, {OPENING_PARTY_FIRST, 4, 0}, {OPENING_AMBUSH, 0, 2}};
  for (const auto& c : cases) {
    gBattOpening = c.opening;
    BattPhaseTurnStart();
    EXPECT_EQ(gBattPhase, BATT_PHASE_NEXT_ACTION);
    ASSERT_EQ(gBattActionCount, c.partyRows + c.enemyRows + 2) << c.opening;
    int party = 0, enemy = 0;
    for (int r = 0; r < gBattActionCount - 2; ++r) (gBattActorSide[r] == SIDE_PARTY ? party : enemy)++;
    EXPECT_EQ(party, c.partyRows) << c.opening;
    EXPECT_EQ(enemy, c.enemyRows) << c.opening;
    const int n = gBattActionCount;
    EXPECT_EQ(gBattActions[n - 2].Kind, ACT_POISON);
    EXPECT_EQ(gBattActorSide[n - 2], SIDE_ENEMY);
    EXPECT_EQ(gBattActions[n - 1].Kind, ACT_POISON);
    EXPECT_EQ(gBattActorSide[n - 1], SIDE_PARTY);
    EXPECT_EQ(gBattActions[n - 1].Scope, 2);
  }
}

TEST_F(BattlePlan, DefendAndHideGoFirstLatestFirstAndEveryGuardGetsItsEndInQueueOrder) {
  // Sorted: attacks by party 0-3 and enemies 0-1, Defend at 2 (party 2),
  // Encourage at 3 (party 3), Defend at 5 (enemy 1).
  SetRow(0, ACT_ATTACK, 0, SIDE_PARTY, 0);
  SetRow(1, ACT_ATTACK, 0, SIDE_PARTY, 1);
  SetRow(2, ACT_GUARD, GUARD_DEFEND, SIDE_PARTY, 2);
  SetRow(3, ACT_GUARD, GUARD_ENCOURAGE, SIDE_PARTY, 3);
  SetRow(4, ACT_ATTACK, 0, SIDE_ENEMY, 0);
  SetRow(5, ACT_GUARD, GUARD_HIDE, SIDE_ENEMY, 1);
  SetRow(6, ACT_ATTACK, 0, SIDE_ENEMY, 2);
  gBattActionCount = 7;
  BattQueueGuardsFirst();
  const std::vector<std::pair<int, int>> sorted = {{SIDE_ENEMY, 1}, {SIDE_PARTY, 2}, {SIDE_PARTY, 0}, {SIDE_PARTY, 1},
                                                   {SIDE_PARTY, 3}, {SIDE_ENEMY, 0}, {SIDE_ENEMY, 2}};
  EXPECT_EQ(Actors(), sorted);
  BattQueueAddGuardEnds();
  ASSERT_EQ(gBattActionCount, 10);
  const std::vector<std::pair<int, int>> ends = {{SIDE_ENEMY, 1}, {SIDE_PARTY, 2}, {SIDE_PARTY, 3}};
  const int params[3] = {GUARD_HIDE, GUARD_DEFEND, GUARD_ENCOURAGE};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(gBattActions[7 + k].Kind, ACT_GUARD_END);
    EXPECT_EQ(gBattActions[7 + k].Param, params[k]);
    EXPECT_EQ(Actors()[7 + k], ends[k]);
    EXPECT_EQ(gBattActionIsCounter[7 + k], 0);
  }
}

TEST_F(BattlePlan, MagicSortsAtASixthMoreAgilityAndSpeedsCompareAs16BitValues) {
  // Agility 65 attack, 50 magic (60), 55 attack: the jitter of 2 either way
  // cannot reorder them.
  gBattParty[0].Agility = 55, gBattParty[1].Agility = 50, gBattParty[2].Agility = 65;
  SetRow(0, ACT_ATTACK, 0, SIDE_PARTY, 0);
  SetRow(1, ACT_MAGIC, 0, SIDE_PARTY, 1);
  SetRow(2, ACT_ATTACK, 0, SIDE_PARTY, 2);
  gBattActionCount = 3;
  for (uint32_t seed : {1u, 77u, 4242u}) {
    GameRandSetState(seed);
    BattQueueSortBySpeed();
    EXPECT_EQ(gBattActorIndex[0], 2);
    EXPECT_EQ(gBattActorIndex[1], 1);
    EXPECT_EQ(gBattActorIndex[2], 0);
  }
  // 30000 x 1.2 = 36000 reads as a negative 16-bit speed: the magic goes last.
  gBattParty[1].Agility = 30000;
  BattQueueSortBySpeed();
  EXPECT_EQ(gBattActorIndex[2], 1);
}

TEST_F(BattlePlan, EqualSpeedsKeepTheirOrderAndTheJitterIsDrawnPerComparisonRowJFirst) {
  // Attacks by party members 0, 1 (and 2) in that order. Each comparison of
  // the sort draws a jitter (draw % 5 - 2) for row j, then one for row j + 1,
  // and swaps them only when row j comes out slower. The draws of each state
  // and their jitters are given.
  struct Case {
    std::vector<int16_t> agility;
    uint32_t state;
    std::vector<int> order;  // party slots, first to act first
  } cases[] = {
      {{20, 20}, 1, {1, 0}},          // 41 18467: -1 0
      {{20, 20}, 6, {0, 1}},          // 58 6673: 1 1, a tie keeps the order
      {{20, 20}, 3, {0, 1}},          // 48 7196: 1 -1
      {{20, 24}, 8, {0, 1}},          // 64 28170: 2 -2, 22 ties 22
      {{20, 24}, 5, {1, 0}},          // 54 28693: 2 1
      {{20, 20, 20}, 1, {1, 0, 2}},   // 41 18467 | 6334 26500 | 19169 15724: -1 0 | 2 -2 | 2 2
      {{20, 20, 20}, 8, {2, 0, 1}},   // 64 28170 | 311 31103 | 25835 10443: 2 -2 | -1 1 | -2 1
      {{20, 20, 20}, 10, {1, 2, 0}},  // 71 16899 | 3272 13694 | 13697 18296: -1 2 | 0 2 | 0 -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    gBattActionCount = 0;
    for (size_t i = 0; i < c.agility.size(); ++i) {
      gBattParty[i].Agility = c.agility[i];
      SetRow(gBattActionCount++, ACT_ATTACK, 0, SIDE_PARTY, static_cast<int>(i));
    }
    GameRandSetState(c.state);
    BattQueueSortBySpeed();
    EXPECT_EQ(std::vector<int>(gBattActorIndex, gBattActorIndex + gBattActionCount), c.order);
  }
}

TEST_F(BattlePlan, ConfusedMembersNeverDrawItemsAndOnlyAffordableSkills) {
  // Member 0 confused, with an item, a technique costing more TP than it has
  // and magic 0 costing more MP: every round it attacks a living enemy.
  BattChar& m = gBattParty[0];
  m.Status = STATUS_CONFUSION;
  m.BattleItems[0] = 1;
  m.Techniques[0] = 0;
  m.MagicBits[0] = 1;
  m.TP = static_cast<int16_t>(gTechDefs[0].TPCost - 1);
  m.MP = static_cast<int16_t>(gMagicDefs[0].MPCost - 1);
  ASSERT_GT(gTechDefs[0].TPCost, 0);
  ASSERT_GT(gMagicDefs[0].MPCost, 0);
  for (int k = 0; k < 5; ++k) {
    // Prime each first draw to every value 0-4 (3 and 4 stand for 4 and 5).
    for (uint32_t seed = 1;; ++seed) {
      GameRandSetState(seed);
      if (GameRand() % 5 == k) {
        GameRandSetState(seed);
        break;
      }
    }
    gBattActionCount = 0;
    BattQueuePartyActions();
    ASSERT_GE(gBattActionCount, 1);
    EXPECT_EQ(gBattActions[0].Kind, ACT_ATTACK) << k;
    EXPECT_EQ(gBattActions[0].Scope, 1);
    EXPECT_TRUE(gBattActions[0].Target == 0 || gBattActions[0].Target == 1) << gBattActions[0].Target;
  }
  // Asleep, paralysed or petrified: nothing, confused or not.
  for (uint16_t s : {STATUS_SLEEP, STATUS_PARALYSIS, STATUS_STONE}) {
    m.Status = s | STATUS_CONFUSION;
    gBattActionCount = 0;
    BattQueuePartyActions();
    EXPECT_EQ(gBattActionCount, 3) << s;
    EXPECT_NE(gBattActorIndex[0], 0);
  }
}

TEST_F(BattlePlan, AConfusedActorWithNobodyToWalkToAddsNothing) {
  gBattParty[0].Status = STATUS_CONFUSION;
  for (int s = 0; s < 6; ++s) gBattEnemies[s].HP = 0;
  BattQueuePartyActions();
  for (int r = 0; r < gBattActionCount; ++r) EXPECT_NE(gBattActorIndex[r], 0);
}

TEST_F(BattlePlan, EnemyMagicTooDearBecomesAnAttack) {
  // Row 4: five attacks, five of magic 0 (the first known).
  gBattEnemies[0].AiType = 4;
  gBattEnemies[0].MagicBits[0] = 1;
  gBattEnemies[1].HP = 0;
  const int cost = gMagicDefs[0].MPCost;
  ASSERT_GT(cost, 0);
  int magic = 0;
  for (int16_t mp : {static_cast<int16_t>(cost - 1), static_cast<int16_t>(cost)}) {
    gBattEnemies[0].MP = mp;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      GameRandSetState(seed);
      gBattActionCount = 0;
      BattQueueEnemyActions();
      ASSERT_EQ(gBattActionCount, 1);
      if (mp < cost) {
        EXPECT_EQ(gBattActions[0].Kind, ACT_ATTACK);
      }
      magic += gBattActions[0].Kind == ACT_MAGIC;
    }
  }
  EXPECT_GT(magic, 0);
}

TEST_F(BattlePlan, AGuestWhoseColumnCannotBeUsedQueuesNothing) {
  // Guest row 9: eight techniques, two guards; the guest knows no technique.
  gBattPartyGuest[3] = 1;
  gBattParty[3].AiType = 9;
  int guards = 0, none = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    GameRandSetState(seed);
    gBattActionCount = 0;
    BattAiPlanGuests();
    BattQueuePartyActions();
    bool queued = false;
    for (int r = 0; r < gBattActionCount; ++r)
      if (gBattActorIndex[r] == 3) {
        queued = true;
        EXPECT_EQ(gBattActions[r].Kind, ACT_GUARD);
        EXPECT_EQ(gBattActions[r].Scope, 0);
      }
    (queued ? guards : none)++;
  }
  EXPECT_GT(guards, 0);
  EXPECT_GT(none, 0);
}

TEST_F(BattlePlan, TargetRulesOfGuestsAndEnemies) {
  // Party HP 10, 40, 30, 20 and MP 5, 1, 9, 2; enemy HP 80, 20, 50 and MP 3, 8, 1.
  const int hp[4] = {10, 40, 30, 20}, mp[4] = {5, 1, 9, 2};
  for (int i = 0; i < 4; ++i) gBattParty[i].HP = hp[i], gBattParty[i].MP = static_cast<int16_t>(mp[i]);
  const int ehp[3] = {80, 20, 50}, emp[3] = {3, 8, 1};
  for (int s = 0; s < 6; ++s) {
    gBattEnemies[s].HP = s < 3 ? ehp[s] : 0;
    gBattEnemies[s].MP = static_cast<int16_t>(s < 3 ? emp[s] : 0);
  }
  gBattEnemyCount = 3;
  gBattPartyGuest[3] = 1;
  gBattParty[3].AiType = 11;
  gBattEnemies[0].AiType = 30;
  for (int c = 0; c < 7; ++c) gGuestAi[11].Rule[c] = gEnemyAi[30].Rule[c] = static_cast<uint8_t>(c);
  gBattPartyFocus = 2, gBattEnemyFocus = 1;
  gBattRoundPartyPick = 1, gBattRoundEnemyPick = 2;
  const int partyAggro[4] = {3, 1, 2, 0}, enemyAggro[6] = {2, 0, 1, 0, 0, 0};
  struct {
    int rule;
    int guestAlly, guestFoe, enemyFoe;  // -2: any living slot
  } cases[] = {
      {0, -2, -2, -2}, {1, 2, 1, 1}, {2, 1, 1, 1}, {3, 0, 1, 0}, {4, 1, 0, 1}, {5, 2, 1, 2}, {6, -1, -1, -1},
  };
  // Each pick counts once on its side.
  const auto pick = [&](int (*target)(int, int, int), int scope, int slot, int rule, bool party) {
    std::memcpy(gBattPartyAggro, partyAggro, sizeof partyAggro);
    std::memcpy(gBattEnemyAggro, enemyAggro, sizeof enemyAggro);
    const int t = target(scope, slot, rule);
    if (t >= 0) {
      EXPECT_EQ(party ? gBattPartyAggro[t] - partyAggro[t] : gBattEnemyAggro[t] - enemyAggro[t], 1) << rule;
    }
    return t;
  };
  for (const auto& c : cases) {
    const int ga = pick(BattAiTargetForGuest, 0, 3, c.rule, true);
    const int gf = pick(BattAiTargetForGuest, 1, 3, c.rule, false);
    const int ef = pick(BattAiTargetForEnemy, 1, 0, c.rule, true);
    if (c.guestAlly == -2) {
      EXPECT_TRUE(ga >= 0 && ga < 3) << ga;
      EXPECT_TRUE(gf >= 0 && gf < 3) << gf;
      EXPECT_TRUE(ef >= 0 && ef < 3) << ef;
    } else {
      EXPECT_EQ(ga, c.guestAlly) << c.rule;
      EXPECT_EQ(gf, c.guestFoe) << c.rule;
      EXPECT_EQ(ef, c.enemyFoe) << c.rule;
    }
  }
  // An enemy's own side: rule 1 the round's pick, the others a random living enemy; nothing counted.
  std::memcpy(gBattEnemyAggro, enemyAggro, sizeof enemyAggro);
  EXPECT_EQ(BattAiTargetForEnemy(0, 0, 1), 2);
  EXPECT_LT(BattAiTargetForEnemy(0, 0, 3), 3);
  EXPECT_EQ(std::memcmp(gBattEnemyAggro, enemyAggro, sizeof enemyAggro), 0);
  for (int scope : {2, 3, 4, -1}) {
    EXPECT_EQ(BattAiTargetForGuest(scope, 3, 1), -1) << scope;
    EXPECT_EQ(BattAiTargetForEnemy(scope, 0, 1), -1) << scope;
  }
}

TEST_F(BattlePlan, GroupsSeventyAndSeventyFiveEndInTheirFifthRound) {
  for (uint16_t group : {71, 75, 70}) {
    gBattEnemyGroup = group;
    gBattRoundCount = 0;
    gBattInProgress = 1;
    for (int round = 1; round <= 5; ++round) {
      BattPhaseTurnStart();
      EXPECT_EQ(gBattInProgress, group == 71 || round < 5 ? 1 : 0) << group << " " << round;
    }
  }
  // The fifth round's first action ends the battle as escaped.
  gBattEnemyGroup = 70;
  gBattActionCur = 0;
  BattPhaseNextAction();
  EXPECT_EQ(gBattPhase, BATT_PHASE_ACTION_START);
  EXPECT_EQ(BattEndAction(), 0);
  EXPECT_EQ(gBattOutcome, OUTCOME_ESCAPED);
}

TEST_F(BattlePlan, AppendsStopAtFortyEightRowsAndSkillListsAreCounted) {
  for (int k = 0; k < 60; ++k) BattQueueAppend({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(gBattActionCount, BATT_QUEUE_ROWS);
  EXPECT_EQ(BattQueueAddPoisonTicks(), 1);
  EXPECT_EQ(gBattActionCount, BATT_QUEUE_ROWS);

  BattChar c{};
  std::memset(c.Techniques, 0xFF, sizeof c.Techniques);
  EXPECT_EQ(BattTechCount(&c), 0);
  c.Techniques[0] = 4, c.Techniques[1] = 9, c.Techniques[3] = 2;
  EXPECT_EQ(BattTechCount(&c), 2);
  c.MagicBits[0] = 0x22, c.MagicBits[3] = 0x01;  // magic 1, 5 and 24
  EXPECT_EQ(BattMagicCount(&c), 3);
  EXPECT_EQ(BattMagicNth(&c, 0), 1);
  EXPECT_EQ(BattMagicNth(&c, 2), 24);
  EXPECT_EQ(BattMagicNth(&c, 3), SKILL_NONE);
  EXPECT_EQ(BattMagicNth(&c, -1), SKILL_NONE);
  EXPECT_EQ(BattTechDef(TECH_COUNT), nullptr);
  EXPECT_EQ(BattMagicDef(SKILL_NONE), nullptr);
  EXPECT_EQ(BattItemDef(ITEM_COUNT), nullptr);
}

}  // namespace
