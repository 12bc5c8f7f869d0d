// What actions compute and how their results apply: the calculators by kind,
// targeting by scope, counters, the application with its bounds, revival and
// timers, the round's countdown, and the item and skill tables' follow-ups.
#include "battle/effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "battle_fixture.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "support/testing.h"

namespace {

// SetUp saves these global rows and TearDown restores them, so a patched row never reaches another
// test.
constexpr int kTech = 200, kMagic = 40, kItem = 300;  // table rows the tests patch

// Every test starts with four present members at HP 100, TP 20 of 60, MP 30 of 50 and every stat
// at 100. It also has three living enemies in slots 0..2 and three fallen, absent ones in slots
// 3..5. These numbers feed the worked values in the tests.
class BattleEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    AppInitGameState();
    // Line-up slot i holds character i.
    for (int i = 0; i < 4; ++i) gBattleLineup[i] = static_cast<uint16_t>(i);
    BattResetState();
    for (int i = 0; i < 4; ++i) {
      BattChar& m = gBattParty[i];
      m.Id = i;
      m.HP = m.HPMax = 100;
      m.TP = 20, m.TPMax = 60;
      m.MP = 30, m.MPMax = 50;
      m.Attack = m.Defence = m.Power = m.Agility = m.Mind = m.Spirit = 100;
      // Empty technique and item slots, so that only what a test puts in is used.
      for (uint16_t& t : m.Techniques) t = SKILL_NONE;
      for (uint16_t& b : m.BattleItems) b = ITEM_NONE;
      gBattPartyPresent[i] = 1;
      CharRecord* r = PartyGetCharRecord(i);
      r->Equip[EQUIP_WEAPON] = r->Accessory[0] = r->Accessory[1] = ITEM_NONE;
    }
    for (int s = 0; s < 6; ++s) {
      BattChar& e = gBattEnemies[s];
      // Enemies 3..5 start fallen, with HPMax 0 as well.
      e.HP = e.HPMax = s < 3 ? 100 : 0;
      e.TP = 40, e.TPMax = 100;
      e.Attack = e.Defence = e.Agility = 100;
      gBattEnemyPresent[s] = s < 3;
    }
    gBattEnemyCount = 6;
    // The current stats become the bases. A fall and the stat drift go back to these, as their
    // tests show.
    Bases();
    savedTech_ = gTechDefs[kTech];
    savedMagic_ = gMagicDefs[kMagic];
    savedMagic31_ = gMagicDefs[MAGIC_ESCAPE];
    savedItem_ = gItemDefs[kItem];
  }
  void TearDown() override {
    gTechDefs[kTech] = savedTech_;
    gMagicDefs[kMagic] = savedMagic_;
    gMagicDefs[MAGIC_ESCAPE] = savedMagic31_;
    gItemDefs[kItem] = savedItem_;
    BattResetState();
    gEnemyVanishEffect = 0;
  }
  static void Bases() {
    std::memcpy(gBattPartyBase, gBattParty, sizeof gBattPartyBase);
    std::memcpy(gBattEnemiesBase, gBattEnemies, sizeof gBattEnemiesBase);
  }
  // Runs the action as phase 2 does.
  static int Act(BattAction a, int side, int actor, int isCounter = 0) {
    gBattCostPaid = 0;
    std::memset(gBattPartySelfDelta, 0, sizeof gBattPartySelfDelta);
    action_ = a;
    return BattApplyAction(&action_, side, actor, isCounter);
  }
  // Clears the row and sets every percentage modifier to 100, which leaves a follow-up neutral
  // unless a test changes it.
  static SkillDef& Skill(SkillDef& d, int scope, int flags) {
    d = {};
    d.Scope = static_cast<uint16_t>(scope);
    d.Flags = static_cast<uint16_t>(flags);
    for (int16_t& m : d.StatMod) m = 100;
    for (int16_t& m : d.ElemMod) m = 100;
    d.HPMaxMod = d.TPMaxMod = d.MPMaxMod = 100;
    return d;
  }
  // True when no receive record on either side is pending.
  static bool NothingPending() {
    for (const ReceiveStatus& r : PReceiveStatus)
      if (r.Pending) return false;
    for (const ReceiveStatus& r : EReceiveStatus)
      if (r.Pending) return false;
    return true;
  }
  // Static so that the static Act can fill it.
  static inline BattAction action_;
  SkillDef savedTech_, savedMagic_, savedMagic31_;
  ItemDef savedItem_;
};

TEST_F(BattleEffects, AttackDamageByTheFormula) {
  // The damage is the actor's attack scaled by its slot's percentage, minus the target's defence:
  // 103 - 40 = 63 for slot 0, 100 - 40 = 60 for slot 3, and 98 - 40 = 58 for enemy slot 5. A
  // critical doubles 63 to 126, and target luck halves 63 to 31.
  struct {
    const char* name;
    int side, actor, target, attack, defence, actorLuck, targetLuck;
    bool defending;
    uint16_t accessory;
    int expected;
  } cases[] = {
      {"slot 0 hits with 103 %", SIDE_PARTY, 0, 0, 100, 40, 0, 0, false, ITEM_NONE, -63},
      {"a critical doubles", SIDE_PARTY, 0, 0, 100, 40, 100, 0, false, ITEM_NONE, -126},
      {"a defending target halves it again", SIDE_PARTY, 0, 0, 100, 40, 100, 0, true, ITEM_NONE, -63},
      {"the target's luck halves", SIDE_PARTY, 0, 0, 100, 40, 0, 100, false, ITEM_NONE, -31},
      {"a positive result takes 1", SIDE_PARTY, 0, 0, 100, 400, 0, 0, false, ITEM_NONE, -1},
      {"slot 3 hits with 100 %", SIDE_PARTY, 3, 0, 100, 40, 0, 0, false, ITEM_NONE, -60},
      {"enemy slot 5 hits with 98 %", SIDE_ENEMY, 5, 0, 100, 40, 0, 0, false, ITEM_NONE, -58},
      {"item 323 halves the damage dealt", SIDE_PARTY, 0, 0, 100, 40, 0, 0, false, ITEM_HALF_DAMAGE, -31},
  };
  for (const auto& c : cases) {
    // SetUp and TearDown run around each case so that every case starts from the same state.
    SetUp();
    const bool party = c.side == SIDE_PARTY;
    // Enemy slot 5 starts fallen, so it is revived to act.
    if (!party) gBattEnemies[5].HP = 100;
    BattChar& a = party ? gBattParty[c.actor] : gBattEnemies[c.actor];
    BattChar& t = party ? gBattEnemies[c.target] : gBattParty[c.target];
    a.Attack = static_cast<int16_t>(c.attack);
    a.Luck = static_cast<int16_t>(c.actorLuck);
    t.Defence = static_cast<int16_t>(c.defence);
    t.Luck = static_cast<int16_t>(c.targetLuck);
    t.Status = c.defending ? STATUS_DEFEND : 0;
    if (party) PartyGetCharRecord(c.actor)->Accessory[1] = c.accessory;
    // A return of 0 means the row was carried out rather than abandoned.
    EXPECT_EQ(Act({ACT_ATTACK, 0, 1, c.target, 0}, c.side, c.actor), 0) << c.name;
    const ReceiveStatus& r = party ? EReceiveStatus[c.target] : PReceiveStatus[c.target];
    EXPECT_EQ(r.RHP, c.expected) << c.name;
    EXPECT_EQ(r.Pending, 1) << c.name;
    EXPECT_EQ(r.RSubStatus, 0x0108) << c.name;
    EXPECT_EQ(r.LuckHalved, c.targetLuck ? 1 : 0) << c.name;
    // In these cases actor luck 100 gives a critical and luck 0 none.
    EXPECT_EQ(gBattCritical, c.actorLuck ? 1 : 0) << c.name;
    EXPECT_EQ(party ? gBattEnemyWasHit[c.target] : gBattPartyWasHit[c.target], 1) << c.name;
    // A party target's gauges copy what it receives; the actor's own record
    // holds its TP gain only.
    if (!party) {
      // For an enemy actor, the party target's gauge delta holds the same HP change.
      EXPECT_EQ(gBattPartyGaugeDelta[c.target].DHp, c.expected) << c.name;
    }
    if (party) {
      // The TP gain is TPMax / 6 = 60 / 6 = 10.
      EXPECT_EQ(gBattPartySelfDelta[c.actor].DTp, 10) << c.name;
    }
    TearDown();
  }
}

TEST_F(BattleEffects, TheTpGainAndTheDrainingWeapon) {
  CharRecord* r = PartyGetCharRecord(0);
  gBattParty[0].Attack = 100;
  gBattEnemies[0].Defence = 40;
  r->Equip[EQUIP_WEAPON] = WEAPON_TP_GAIN;
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(gBattPartySelfDelta[0].Active, 1);
  EXPECT_EQ(gBattPartySelfDelta[0].DTp, 15);  // 60 / 6, half as much again
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0, 1);
  EXPECT_EQ(gBattPartySelfDelta[0].DTp, 0);  // a counter attack gains nothing

  r->Equip[EQUIP_WEAPON] = WEAPON_DRAIN;
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(PReceiveStatus[0].RHP, 18);  // 30 % of 63
  EXPECT_EQ(PReceiveStatus[0].Pending, 1);
  gBattEnemies[0].HP = 10;  // capped by the target's HP
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0);
  // 30 % of the capped 10 is 3.
  EXPECT_EQ(PReceiveStatus[0].RHP, 3);
}

TEST_F(BattleEffects, TechniquesAverageTheElementsAndPayOnce) {
  // Scope 3 reaches the three living enemies. With attack and defence at 0, only the element
  // figures remain.
  SkillDef& t = Skill(gTechDefs[kTech], 3, SKILL_FLAG_ELEMENT);
  t.TPCost = 12;
  t.Elem[0] = t.Elem[1] = 50;
  gBattParty[1].Techniques[0] = kTech;
  gBattParty[1].Attack = 0;
  for (int s = 0; s < 3; ++s) {
    gBattEnemies[s].Defence = 0;
    gBattEnemies[s].Element[4] = 20;
  }
  Act({ACT_TECHNIQUE, 0, 3, 0, SKILL_FLAG_ELEMENT}, SIDE_PARTY, 1);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(EReceiveStatus[s].RHP, -20) << s;  // (-50 - 50 + 0 + 0 + 0) / 5
  EXPECT_EQ(gBattPartySelfDelta[1].DTp, -12);                              // once over three targets
  // The party actor's TP is not yet lowered; the cost rides in its self delta until the action
  // ends.
  EXPECT_EQ(gBattParty[1].TP, 20);
  EXPECT_GE(action_.Target, 0);  // the display target: a living enemy
  EXPECT_LT(action_.Target, 3);

  // An enemy actor pays at once.
  gBattEnemies[0].Techniques[0] = kTech;
  Skill(gTechDefs[kTech], 3, 0).TPCost = 12;
  Act({ACT_TECHNIQUE, 0, 3, 0, 0}, SIDE_ENEMY, 0);
  // 40 - 12 = 28, paid straight from the enemy's TP.
  EXPECT_EQ(gBattEnemies[0].TP, 28);
}

TEST_F(BattleEffects, AnActorAmongItsOwnTargetsPaysOnceAndReceivesOnce) {
  // Scope 2 reaches every member, actor 2 included. The technique heals 30 and costs 10.
  SkillDef& t = Skill(gTechDefs[kTech], 2, 0);
  t.TPCost = 10;
  t.HP = 30;
  gBattParty[2].Techniques[0] = kTech;
  for (int i = 0; i < 4; ++i) gBattParty[i].HP = 50;
  Act({ACT_TECHNIQUE, 0, 2, 2, 0}, SIDE_PARTY, 2);
  EXPECT_EQ(gBattPartySelfDelta[2].DTp, -10);
  EXPECT_EQ(gBattPartyGaugeDelta[2].DHp, 30);
  // The pending gauge changes show -10 TP and +30 HP for the actor, each counted once.
  EXPECT_EQ(BattGaugeChange(2, GAUGE_TP), -10);
  EXPECT_EQ(BattGaugeChange(2, GAUGE_HP), 30);
  gBattActionCount = 0;
  // The row is queued with the round's tick rows and ended as the current row, which applies both
  // cost and healing: 20 - 10 = 10 TP and 50 + 30 = 80 HP.
  BattQueueAppend(action_, SIDE_PARTY, 2);
  BattQueueAddPoisonTicks();
  gBattActionCur = 0;
  BattEndAction();
  EXPECT_EQ(gBattParty[2].TP, 10);
  EXPECT_EQ(gBattParty[2].HP, 80);
  EXPECT_EQ(gBattParty[0].HP, 80);
  // The HP gauge still has 30 to run after the values are set.
  EXPECT_EQ(gBattGaugeLeft[2][GAUGE_HP], 30);
}

TEST_F(BattleEffects, TheFallenFlagChoosesWhomAnItemReaches) {
  // Run once with the fallen flag and once without, with SetUp and TearDown around each run.
  for (int flags : {int{SKILL_FLAG_FALLEN}, 0}) {
    SetUp();
    ItemDef& i = gItemDefs[kItem];
    i = {};
    i.Scope = 2;
    i.Flags = static_cast<uint16_t>(flags);
    i.HP = 9999;
    gBattParty[0].BattleItems[0] = kItem;
    gBattParty[3].HP = 0;
    // Scope 2 with the flags in the row's last field. Member 3 has fallen and member 1 lives.
    Act({ACT_ITEM, 0, 2, 0, static_cast<int16_t>(flags)}, SIDE_PARTY, 0);
    EXPECT_EQ(PReceiveStatus[3].RHP, flags ? 9999 : 0) << flags;
    EXPECT_EQ(PReceiveStatus[1].RHP, flags ? 0 : 9999) << flags;
    EXPECT_EQ(PReceiveStatus[3].Pending, 1);  // pending, filtered or not
    TearDown();
  }
}

TEST_F(BattleEffects, TargetsBySideAndScope) {
  // A party actor's fallen target enemy is replaced by a living one.
  gBattEnemies[0].HP = 0;
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0);
  EXPECT_TRUE(action_.Target == 1 || action_.Target == 2);
  EXPECT_EQ(EReceiveStatus[action_.Target].Pending, 1);
  // An enemy's fallen target is replaced by a weighted pick, a hidden one by
  // a targetable member.
  gBattParty[0].HP = 0;
  for (int i = 1; i < 3; ++i) gBattParty[i].Status = STATUS_HIDDEN;
  // Member 0 has fallen and members 1 and 2 are hidden, so member 3 is the only pick.
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_ENEMY, 1);
  EXPECT_EQ(action_.Target, 3);
  // With nobody targetable the row is abandoned.
  gBattParty[3].Status = STATUS_HIDDEN;
  // A row the actor cannot carry out returns 1 and moves the current row on, from 5 to 6.
  gBattActionCur = 5;
  EXPECT_EQ(Act({ACT_ATTACK, 0, 1, 1, 0}, SIDE_ENEMY, 1), 1);
  EXPECT_EQ(gBattActionCur, 6);
  EXPECT_TRUE(NothingPending());
  // A target outside its side is fallen: a party actor's one-ally row does nothing.
  Skill(gTechDefs[kTech], 0, 0).HP = 10;
  gBattParty[1].Techniques[0] = kTech;
  // Target -1 lies outside the party, so the scope-0 row finds nobody and nothing is paid.
  EXPECT_EQ(Act({ACT_TECHNIQUE, 0, 0, -1, 0}, SIDE_PARTY, 1), 0);
  EXPECT_TRUE(NothingPending());
  EXPECT_EQ(gBattCostPaid, 0);
  // All opponents of an enemy: every living non-guest member, hidden ones included.
  gBattParty[0].HP = 100;
  // Member 3 becomes a guest and is left out, and member 0 is living again.
  gBattPartyGuest[3] = 1;
  Act({ACT_ATTACK, 0, 3, 0, 0}, SIDE_ENEMY, 0);
  EXPECT_EQ(PReceiveStatus[0].Pending + PReceiveStatus[1].Pending + PReceiveStatus[2].Pending, 3);
  EXPECT_EQ(PReceiveStatus[3].Pending, 0);
  // Everybody: living enemies, then members; the target stays the last slot.
  Act({ACT_ATTACK, 0, 4, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(EReceiveStatus[2].Pending, 1);
  EXPECT_EQ(PReceiveStatus[2].Pending, 1);
  EXPECT_EQ(action_.Target, 2);
  // A display-target walk over a side with nobody living keeps the target.
  for (int s = 0; s < 3; ++s) gBattEnemies[s].HP = 0;
  // Scope 3 with target 4, over three fallen enemies.
  Act({ACT_ATTACK, 0, 3, 4, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(action_.Target, 4);
}

TEST_F(BattleEffects, RowsNamingNothingDoNothing) {
  // Scope 1 with a cost, so any use of it would show in the self delta.
  Skill(gTechDefs[kTech], 1, 0).TPCost = 5;
  BattChar& m = gBattParty[0];
  struct {
    const char* name;
    BattAction a;
    std::function<void()> set;
  } cases[] = {
      {"technique slot 16", {ACT_TECHNIQUE, 16, 1, 0, 0}, [] {}},
      {"empty technique slot", {ACT_TECHNIQUE, 0, 1, 0, 0}, [] {}},
      {"technique 211", {ACT_TECHNIQUE, 0, 1, 0, 0}, [&] { m.Techniques[0] = TECH_COUNT; }},
      {"magic 50 and up only", {ACT_MAGIC, 0, 1, 0, 0}, [&] { m.MagicBits[6] = 0x80; }},
      {"item slot 4", {ACT_ITEM, 4, 1, 0, 0}, [] {}},
      {"empty item slot", {ACT_ITEM, 0, 1, 0, 0}, [] {}},
      {"item 373", {ACT_ITEM, 0, 1, 0, 0}, [&] { m.BattleItems[0] = ITEM_COUNT; }},
      {"kind 10", {10, 0, 1, 0, 0}, [] {}},
  };
  // Each case's setter adds to the member's state, and nothing is undone between cases.
  for (auto& c : cases) {
    c.set();
    EXPECT_EQ(Act(c.a, SIDE_PARTY, 0), 0) << c.name;
    EXPECT_TRUE(NothingPending()) << c.name;
    EXPECT_EQ(gBattPartySelfDelta[0].Active, 0) << c.name;
  }
  // Byte 6 bit 7 is magic 55 by the bit layout the escape test uses, and it is the only bit set,
  // yet none is counted.
  EXPECT_EQ(BattMagicCount(&m), 0);
}

TEST_F(BattleEffects, LuckyBeadsTurnIntoTheirHiddenOutcomes) {
  // Twenty rounds so that several random outcomes are tried. Each bead is put back before use,
  // because using it replaces the slot's item.
  for (int turn = 0; turn < 20; ++turn) {
    gBattParty[0].BattleItems[0] = ITEM_LUCKY_BEAD_A;
    gBattParty[0].BattleItems[1] = ITEM_LUCKY_BEAD_B;
    Act({ACT_ITEM, 0, 0, 0, 0}, SIDE_PARTY, 0);
    Act({ACT_ITEM, 1, 0, 0, 0}, SIDE_PARTY, 0);
    // Bead A becomes one of 149..151 and bead B one of 152..154.
    EXPECT_GE(gBattParty[0].BattleItems[0], 149);
    EXPECT_LE(gBattParty[0].BattleItems[0], 151);
    EXPECT_GE(gBattParty[0].BattleItems[1], 152);
    EXPECT_LE(gBattParty[0].BattleItems[1], 154);
  }
}

TEST_F(BattleEffects, FleeOddsByTheAgilityDifferenceAndNeverFromABoss) {
  for (int diff : {-10, 0, 10}) {
    gBattParty[0].Agility = static_cast<int16_t>(100 + diff);
    int escaped = 0;
    // PrimeRand(r) for r = 0..99 walks through the rolls. Escapes number 14, 59 and 100 for an
    // agility difference of -10, 0 and 10.
    for (int r = 0; r < 100; ++r) {
      gBattInProgress = 1;
      PrimeRand(r);
      Act({ACT_FLEE, 0, 0, 0, 0}, SIDE_PARTY, 0);
      escaped += gBattInProgress == 0;
    }
    EXPECT_EQ(escaped, diff < 0 ? 14 : diff == 0 ? 59 : 100) << diff;
  }
  // Against a boss, fleeing never ends the battle.
  gEnemyVanishEffect = VANISH_BOSS;
  gBattInProgress = 1;
  Act({ACT_FLEE, 0, 0, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(gBattInProgress, 1);
  // Nobody standing on the other side: nothing changes, nothing is drawn.
  gEnemyVanishEffect = VANISH_NORMAL;
  // With no enemy standing, the flee takes no random draw, as the unchanged state shows.
  for (int s = 0; s < 6; ++s) gBattEnemies[s].HP = 0;
  const uint32_t state = GameRandGetState();
  Act({ACT_FLEE, 0, 0, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(gBattInProgress, 1);
  EXPECT_EQ(GameRandGetState(), state);
}

TEST_F(BattleEffects, EscapeMagicAndItemsAndTheExperienceDoubler) {
  // Member 0 learns escape magic by its bit and carries an escape item. Both end the battle except
  // against a boss.
  Skill(gMagicDefs[MAGIC_ESCAPE], 0, 0);
  gBattParty[0].MagicBits[MAGIC_ESCAPE / 8] = 1 << (MAGIC_ESCAPE % 8);
  gBattParty[0].BattleItems[0] = ITEM_ESCAPE;
  for (uint16_t vanish : {VANISH_NORMAL, VANISH_BOSS}) {
    gEnemyVanishEffect = vanish;
    for (int kind : {ACT_MAGIC, ACT_ITEM}) {
      gBattInProgress = 1;
      Act({kind, 0, 0, 0, 0}, SIDE_PARTY, 0);
      EXPECT_EQ(gBattInProgress, vanish == VANISH_BOSS ? 1 : 0) << kind;
    }
  }
  gBattParty[0].BattleItems[1] = ITEM_EXP_DOUBLER;
  // The doubler targets member 2, whose experience factor becomes 2 while member 0 keeps 1.
  Act({ACT_ITEM, 1, 0, 2, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(gBattExpFactor[2], 2);
  EXPECT_EQ(gBattExpFactor[0], 1);
}

TEST_F(BattleEffects, GuardsTheirEndsAndPoison) {
  // Defend puts the defend status into member 1's pending record.
  Act({ACT_GUARD, GUARD_DEFEND, 0, -1, 0}, SIDE_PARTY, 1);
  EXPECT_EQ(PReceiveStatus[1].RAddStatus, STATUS_DEFEND);
  EXPECT_EQ(PReceiveStatus[1].Pending, 1);
  Act({ACT_GUARD, GUARD_HIDE, -1, -1, 0}, SIDE_ENEMY, 0);  // an enemy's row names no scope
  EXPECT_EQ(EReceiveStatus[0].RAddStatus, STATUS_HIDDEN);
  // Encourage: a quarter of the target's maximum, twice from a guest.
  Act({ACT_GUARD, GUARD_ENCOURAGE, 0, 2, 0}, SIDE_PARTY, 1);
  // A quarter of member 2's TP maximum of 60 is 15.
  EXPECT_EQ(PReceiveStatus[2].RTP, 15);
  EXPECT_EQ(gBattPartyGaugeDelta[2].DTp, 15);
  gBattPartyGuest[1] = 1;
  // From a guest the gain doubles to 30.
  Act({ACT_GUARD, GUARD_ENCOURAGE, 0, 2, 0}, SIDE_PARTY, 1);
  EXPECT_EQ(PReceiveStatus[2].RTP, 30);
  gBattParty[2].HP = 0;
  // A fallen target receives nothing.
  Act({ACT_GUARD, GUARD_ENCOURAGE, 0, 2, 0}, SIDE_PARTY, 1);
  EXPECT_TRUE(NothingPending());

  // The guard's end gives a defender a quarter of its TP maximum.
  gBattActionCount = 0;
  // The guard-end row is queued with the round's tick rows so that BattEndAction can finish it as
  // the current row.
  BattQueueAppend({ACT_GUARD_END, GUARD_DEFEND, 0, 0, 0}, SIDE_PARTY, 0);
  BattQueueAddPoisonTicks();
  gBattActionCur = 0;
  gBattParty[0].Status = STATUS_DEFEND;
  Act(gBattActions[0], SIDE_PARTY, 0);
  EXPECT_EQ(PReceiveStatus[0].RSubStatus, STATUS_DEFEND);
  EXPECT_EQ(gBattPartySelfDelta[0].Active, 1);
  BattEndAction();
  // 20 + 60 / 4 = 35 TP, and the defend status is removed.
  EXPECT_EQ(gBattParty[0].TP, 35);
  EXPECT_EQ(gBattParty[0].Status, 0);
  // A guard end for encourage gives nothing.
  Act({ACT_GUARD_END, GUARD_ENCOURAGE, 0, 0, 0}, SIDE_PARTY, 0);
  EXPECT_TRUE(NothingPending());

  // Poison takes 5 % of the maximum, at least 1, from the poisoned only.
  gBattPartyGuest[1] = 0;
  gBattParty[0].Status = STATUS_POISON;
  gBattParty[1].Status = STATUS_POISON;
  gBattParty[1].HPMax = 10;
  // Scope 2 over the party: member 0 loses 5 % of 100 = 5, and member 1's 5 % of 10 rounds to 0
  // and is raised to 1. Members 2 and 3 are not poisoned.
  Act({ACT_POISON, 0, 2, 0, 0}, SIDE_PARTY, 0);
  EXPECT_EQ(PReceiveStatus[0].RHP, -5);
  EXPECT_EQ(PReceiveStatus[1].RHP, -1);
  EXPECT_EQ(PReceiveStatus[3].Pending, 0);
  EXPECT_EQ(gBattPartyGaugeDelta[0].DHp, -5);
}

TEST_F(BattleEffects, CountersByChanceAndTheirRows) {
  // Builds an attack row as row 0 and pads the queue with poison rows up to count rows.
  const auto queue = [](int side, int actor, int target, int count) {
    gBattActionCount = 0;
    BattQueueAppend({ACT_ATTACK, 0, 1, target, 0}, side, actor);
    while (gBattActionCount < count) BattQueueAppend({ACT_POISON, 0, 2, 0, 0}, SIDE_PARTY, 0);
  };
  // A party actor's target counters 1 time in 16.
  queue(SIDE_PARTY, 1, 2, 3);
  PrimeRand(16);
  // With the roll primed to 16 the target counters: a notice row and an attack row go in after row
  // 0, taking the queue from 3 rows to 5.
  ASSERT_EQ(BattInsertCounter(0), 1);
  EXPECT_EQ(gBattActionCount, 5);
  EXPECT_EQ(gBattActions[1].Kind, ACT_COUNTER_NOTICE);
  EXPECT_EQ(gBattActions[2].Kind, ACT_ATTACK);
  for (int r : {1, 2}) {
    EXPECT_EQ(gBattActorSide[r], SIDE_ENEMY);
    EXPECT_EQ(gBattActorIndex[r], 2);  // the countering enemy gives the notice too
    EXPECT_EQ(gBattActions[r].Target, 1);
    EXPECT_EQ(gBattActionIsCounter[r], r == 2 ? 1 : 0);
  }
  // The padding row moves down to index 3.
  EXPECT_EQ(gBattActions[3].Kind, ACT_POISON);
  EXPECT_EQ(BattInsertCounter(2), 0);  // a counter attack is never countered
  queue(SIDE_PARTY, 1, 2, 3);
  PrimeRand(17);
  // A roll of 17 gives no counter.
  EXPECT_EQ(BattInsertCounter(0), 0);
  // An enemy actor's target counters when rand % TPMax <= TP / 4.
  for (auto [roll, counters] : {std::pair{10, 1}, {11, 0}}) {
    queue(SIDE_ENEMY, 0, 1, 2);
    // The party target's TP gives 40 / 4 = 10, so roll 10 (10 % 100 = 10) counters and roll 11
    // does not.
    gBattParty[1].TP = 40, gBattParty[1].TPMax = 100;
    PrimeRand(roll);
    EXPECT_EQ(BattInsertCounter(0), counters) << roll;
  }
  // No TP maximum: no counter and no draw.
  queue(SIDE_ENEMY, 0, 1, 2);
  gBattParty[1].TPMax = 0;
  const uint32_t state = GameRandGetState();
  EXPECT_EQ(BattInsertCounter(0), 0);
  EXPECT_EQ(GameRandGetState(), state);
  // A guest's rows are never countered; a full queue takes no counter.
  queue(SIDE_PARTY, 1, 2, 3);
  gBattPartyGuest[1] = 1;
  PrimeRand(0);
  EXPECT_EQ(BattInsertCounter(0), 0);
  gBattPartyGuest[1] = 0;
  // A counter adds two rows, and a queue one short of full has room for only one.
  queue(SIDE_PARTY, 1, 2, BATT_QUEUE_ROWS - 1);
  PrimeRand(0);
  EXPECT_EQ(BattInsertCounter(0), 0);
  EXPECT_EQ(gBattActionCount, BATT_QUEUE_ROWS - 1);
}

TEST_F(BattleEffects, AFallKeepsPointsAndItemsAndLosesTheRest) {
  // Member 1 falls holding an item, two statuses and an attack above its base of 100.
  BattChar& m = gBattParty[1];
  m.BattleItems[2] = 7;
  m.Status = STATUS_POISON | STATUS_SILENCE;
  m.Attack = 105;
  ReceiveStatus& r = PReceiveStatus[1];
  r = {};
  r.Pending = 1;
  r.RHP = -500;
  r.RTP = -5;
  r.RMP = 4;
  gBattActionCount = 0;
  BattApplyAllReceives();
  // HP floors at 0, while TP 20 - 5 = 15 and MP 30 + 4 = 34 still apply. The item stays, attack
  // returns to its base, and the statuses clear.
  EXPECT_EQ(m.HP, 0);
  EXPECT_EQ(m.TP, 15);
  EXPECT_EQ(m.MP, 34);
  EXPECT_EQ(m.BattleItems[2], 7);
  EXPECT_EQ(m.Attack, 100);
  EXPECT_EQ(m.Status, 0);
  EXPECT_EQ(gBattPartyAlive[1], 0);
  EXPECT_EQ(r.RSubStatus, 0xFFFF);
  // A fall queues no row.
  EXPECT_EQ(gBattActionCount, 0);

  // An enemy's fall starts its vanish effect.
  gEnemyVanishEffect = 3;
  EReceiveStatus[2] = {};
  EReceiveStatus[2].Pending = 1;
  EReceiveStatus[2].RHP = -100;
  // Member 1's record is cleared so that this pass handles only the enemy.
  PReceiveStatus[1].Pending = 0;
  BattApplyAllReceives();
  EXPECT_EQ(gBattEnemyFx[2].Active, 1);
  // The enemy's effect takes the battle's vanish effect, 3 here.
  EXPECT_EQ(gBattEnemyFx[2].Effect, 3);
  EXPECT_EQ(gBattVanishPending, 1);
}

TEST_F(BattleEffects, Item329RevivesItsWearerOnceWhenTheQueueHasRoom) {
  // Run once with room in the queue and once with a full queue, with SetUp and TearDown around
  // each run.
  for (bool full : {false, true}) {
    SetUp();
    CharRecord* rec = PartyGetCharRecord(2);
    rec->Accessory[1] = ITEM_REVIVAL;
    gBattActionCount = 0;
    BattQueueAddPoisonTicks();
    // A full count leaves no room for the restore row, so the accessory is kept.
    if (full) gBattActionCount = BATT_QUEUE_ROWS;
    gBattActionCur = 0;
    PReceiveStatus[2] = {};
    PReceiveStatus[2].Pending = 1;
    PReceiveStatus[2].RHP = -200;
    BattApplyAllReceives();
    // With room, the accessory is used up.
    EXPECT_EQ(rec->Accessory[1], full ? ITEM_REVIVAL : ITEM_NONE) << full;
    if (full) {
      TearDown();
      continue;
    }
    // The restore row is appended at index 2, after the rows queued before the fall.
    ASSERT_EQ(gBattActionCount, 3);
    EXPECT_EQ(gBattActions[2].Kind, ACT_RESTORE);
    EXPECT_EQ(gBattActorSide[2], SIDE_PARTY);
    EXPECT_EQ(gBattActorIndex[2], 2);
    // The round's last row stands the member up with full points.
    gBattParty[2].TP = 0;
    Act(gBattActions[2], SIDE_PARTY, 2);
    BattApplyAllReceives();
    // HP, TP and MP go to their maximums of 100, 60 and 50.
    EXPECT_EQ(gBattParty[2].HP, 100);
    EXPECT_EQ(gBattParty[2].TP, 60);
    EXPECT_EQ(gBattParty[2].MP, 50);
    EXPECT_EQ(gBattPartyAlive[2], 1);
    TearDown();
  }
}

TEST_F(BattleEffects, TimersAreDrawnInOrderAndGuardedStatusesNeverSet) {
  BattChar& e = gBattEnemies[0];
  // Paralysis is guarded on this enemy.
  e.StatusGuard = STATUS_PARALYSIS;
  ReceiveStatus& r = EReceiveStatus[0];
  r = {};
  r.Pending = 1;
  r.RAddStatus = STATUS_SILENCE | STATUS_SLEEP | STATUS_PARALYSIS | STATUS_CONFUSION;
  // The same seed is set before the precomputed draws and before the apply, so the apply sees the
  // same four rolls.
  GameRandSetState(12345);
  const int v[4] = {GameRand(), GameRand(), GameRand(), GameRand()};
  GameRandSetState(12345);
  BattApplyAllReceives();
  // Timers are drawn in the order silence, confusion, sleep, paralysis, each as roll % 5 plus a
  // base of 4, 3, 2 or 3.
  EXPECT_EQ(gBattEnemyTimers[0][TIMER_SILENCE], v[0] % 5 + 4);
  EXPECT_EQ(gBattEnemyTimers[0][TIMER_CONFUSION], v[1] % 5 + 3);
  EXPECT_EQ(gBattEnemyTimers[0][TIMER_SLEEP], v[2] % 5 + 2);
  EXPECT_EQ(gBattEnemyTimers[0][TIMER_PARALYSIS], v[3] % 5 + 3);
  // Paralysis drew a timer, but being guarded it was not set.
  EXPECT_EQ(e.Status, STATUS_SILENCE | STATUS_SLEEP | STATUS_CONFUSION);
}

TEST_F(BattleEffects, StatsStayInTheirBoundsUnderFollowUps) {
  // Scope 1 with a certain follow-up that halves every stat and element 0, applied four times.
  SkillDef& t = Skill(gTechDefs[kTech], 1, 0);
  t.Prob = 100;
  for (int16_t& m : t.StatMod) m = 50;
  t.ElemMod[0] = 50;
  gBattParty[0].Techniques[0] = kTech;
  gBattEnemies[0].Element[0] = 100;
  // The base is raised as well, so that the bound is measured from 100.
  gBattEnemiesBase[0].Element[0] = 100;
  for (int round = 0; round < 4; ++round) {
    Act({ACT_TECHNIQUE, 0, 1, 0, 0}, SIDE_PARTY, 0);
    BattApplyAllReceives();
  }
  const BattChar& e = gBattEnemies[0];
  // Four halvings bottom out at the bounds: attack at 89, and defence, agility and element at 70.
  EXPECT_EQ(e.Attack, 89);  // 90 % minus 1
  EXPECT_EQ(e.Defence, 70);
  EXPECT_EQ(e.Agility, 70);
  EXPECT_EQ(e.Element[0], 70);
  for (int16_t& m : t.StatMod) m = 200;
  for (int round = 0; round < 4; ++round) {
    Act({ACT_TECHNIQUE, 0, 1, 0, 0}, SIDE_PARTY, 0);
    BattApplyAllReceives();
  }
  // Four doublings top out at attack 111 and defence 130.
  EXPECT_EQ(e.Attack, 111);
  EXPECT_EQ(e.Defence, 130);
}

TEST_F(BattleEffects, SleepEndsWhenHitAndWhenItsTimeRunsOut) {
  // An attack wakes at once.
  gBattEnemies[0].Status = STATUS_SLEEP;
  Act({ACT_ATTACK, 0, 1, 0, 0}, SIDE_PARTY, 0);
  BattApplyAllReceives();
  EXPECT_EQ(gBattEnemies[0].Status & STATUS_SLEEP, 0);
  // A follow-up from its own side that adds no sleep wakes it at the round's end.
  SkillDef& t = Skill(gTechDefs[kTech], 0, 0);
  t.Prob = 100;
  t.AddStatus = STATUS_SILENCE;
  gBattParty[0].Techniques[0] = kTech;
  gBattParty[1].Status = STATUS_SLEEP;
  gBattPartyTimers[1][TIMER_SLEEP] = 4;
  Act({ACT_TECHNIQUE, 0, 0, 1, 0}, SIDE_PARTY, 0);
  BattApplyAllReceives();
  // The sleeper is marked as hit but stays asleep until the round's countdown.
  EXPECT_EQ(gBattParty[1].Status & STATUS_SLEEP, STATUS_SLEEP);
  EXPECT_EQ(gBattPartyWasHit[1], 1);
  BattStatusCountdown();
  // The countdown ends the sleep and clears the hit mark.
  EXPECT_EQ(gBattParty[1].Status & STATUS_SLEEP, 0);
  EXPECT_EQ(gBattPartyWasHit[1], 0);
  // Unhit, a timer counts down and clears its status at 0.
  gBattParty[2].Status = STATUS_SLEEP | STATUS_CONFUSION;
  gBattPartyTimers[2][TIMER_SLEEP] = 2;
  gBattPartyTimers[2][TIMER_CONFUSION] = 1;
  // Confusion's timer of 1 ends first, and sleep's timer of 2 ends at the second countdown.
  BattStatusCountdown();
  EXPECT_EQ(gBattParty[2].Status, STATUS_SLEEP);
  BattStatusCountdown();
  EXPECT_EQ(gBattParty[2].Status, 0);
}

TEST_F(BattleEffects, StatDriftAndLevelRolls) {
  gBattEnemies[0].Attack = 60;
  gBattEnemies[0].Defence = 101;
  BattStatDrift();
  EXPECT_EQ(gBattEnemies[0].Attack, 63);  // (100 * 30 / 100) / 9 = 3 a step
  // Defence 101 steps down to its base of 100 and no further.
  EXPECT_EQ(gBattEnemies[0].Defence, 100);
  // The difference is kept within -10..10: +30 always succeeds, -30 never.
  for (auto [a, b, r, expected] : {std::tuple{40, 10, 99, 1}, {10, 40, 99, 0}, {10, 10, 49, 0}, {10, 10, 50, 1}}) {
    PrimeRand(r);
    EXPECT_EQ(BattRollLevelDiff(a, b), expected) << a << " " << b << " " << r;
  }
}

// Every item, technique and magic row with a positive Prob must hold no zero among its maximum,
// stat and element percentages.
TEST(BattleSkillTables, NoRowWithAFollowUpHoldsAZeroPercentage) {
  // True when any of the three maximum percentages, or any stat or element percentage, is 0.
  const auto zero = [](int hpMax, int tpMax, int mpMax, const int16_t* stats, const int16_t* elems) {
    bool any = hpMax == 0 || tpMax == 0 || mpMax == 0;
    for (int i = 0; i < STAT_COUNT; ++i) any = any || stats[i] == 0;
    for (int i = 0; i < ELEMENT_COUNT; ++i) any = any || elems[i] == 0;
    return any;
  };
  for (int i = 0; i < ITEM_COUNT; ++i) {
    const ItemDef& d = gItemDefs[i];
    if (d.Prob > 0) {
      EXPECT_FALSE(zero(d.HPMaxMod, d.TPMaxMod, d.MPMaxMod, d.StatMod, d.ElemMod)) << "item " << i;
    }
  }
  for (const auto& [table, count, name] :
       {std::tuple{gTechDefs, TECH_COUNT, "technique "}, {gMagicDefs, MAGIC_COUNT, "magic "}})
    for (int i = 0; i < count; ++i) {
      const SkillDef& d = table[i];
      if (d.Prob > 0) {
        EXPECT_FALSE(zero(d.HPMaxMod, d.TPMaxMod, d.MPMaxMod, d.StatMod, d.ElemMod)) << name << i;
      }
    }
}

}  // namespace
