/*
 * Answers questions about combatants: whether a slot is fallen, disabled or able, how many are
 * living, and which slot a targeting rule picks. Random picks draw until a slot passes a test,
 * after first checking that some slot can pass. Extreme picks scan HP or MP. Aggro counts from
 * plan.cpp feed the least-aggro picks. The command label table keeps two switchable entries that
 * the label functions point at their on or off strings.
 */
#include "battle/query.h"

#include <algorithm>

#include "battle/plan.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "game/random.h"

// Entries 1 and 2 are set at run time from entries 3/4 and 5/6 by the label functions; entries 4
// and 6 are single spaces.
const char* gBattCmdLabels[BATT_CMD_LABELS] = {
    "\xA8\xBE\xBF\x6D",  // defend
    "",                  // label A
    "",                  // label B
    "\xC1\xF4\xB0\xCE",  // hide
    " ",
    "\xB9\xAA\xBB\x52",  // encourage
    " ",
};

namespace {

enum { LABEL_DEFEND, LABEL_A, LABEL_B, LABEL_HIDE, LABEL_NO_HIDE, LABEL_CHEER, LABEL_NO_CHEER };

// Any of these statuses makes a living combatant disabled; the free tests look only at paralysis
// and stone.
constexpr uint16_t kDisabling = STATUS_SLEEP | STATUS_PARALYSIS | STATUS_CONFUSION | STATUS_STONE;
constexpr uint16_t kBound = STATUS_PARALYSIS | STATUS_STONE;  // what the "free" tests look at

// Slots 0, 1, 2, 3 weighted 7:6:5:4.
constexpr int kWeightedSlots[22] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3};

bool PartySlot(int i) { return i >= 0 && i < BATT_PARTY_SLOTS; }
bool EnemySlot(int i) { return i >= 0 && i < BATT_ENEMY_SLOTS; }
// The enemy slots in use.
int EnemySlots() { return std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); }

// A living member the players control.
bool PartyLiving(int i) { return PartySlot(i) && BattPartyState(i) != BATT_FALLEN && !gBattPartyGuest[i]; }
// Only slots below the enemy count are considered, so slots beyond the battle's enemies never
// count as living.
bool EnemyLiving(int i) { return i < EnemySlots() && BattEnemyState(i) != BATT_FALLEN; }

bool PartyFree(int i) { return PartyLiving(i) && !(gBattParty[i].Status & kBound); }
bool EnemyFree(int i) { return EnemyLiving(i) && !(gBattEnemies[i].Status & kBound); }
bool PartyTargetable(int i) {
  // Looks at HP, hiding and guest status only, not at disabling statuses.
  return PartySlot(i) && gBattParty[i].HP != 0 && !(gBattParty[i].Status & STATUS_HIDDEN) && !gBattPartyGuest[i];
}
bool EnemyFallen(int i) { return EnemySlot(i) && i < EnemySlots() && BattEnemyState(i) == BATT_FALLEN; }
// Works out the side's least aggro on each call, so every least-aggro member passes.
bool PartyLowAggro(int i) { return PartyLiving(i) && gBattPartyAggro[i] == BattPartyMinAggro(); }
bool EnemyLowAggro(int i) { return EnemyLiving(i) && gBattEnemyAggro[i] == BattEnemyMinAggro(); }

template <typename Test>
bool AnyOf(int slots, Test test) {
  for (int i = 0; i < slots; ++i)
    if (test(i)) return true;
  return false;
}

template <typename Test>
int CountOf(int slots, Test test) {
  int n = 0;
  for (int i = 0; i < slots; ++i) n += test(i) ? 1 : 0;
  return n;
}

// Draws with draw() until the slot passes test; -1 without a draw when no
// slot of the side does.
template <typename Draw, typename Test>
int DrawUntil(int slots, Draw draw, Test test) {
  // Checking first is what lets the do-while end; the draw must be able to return a passing slot.
  if (!AnyOf(slots, test)) return -1;
  int s;
  do s = draw();
  while (!test(s));
  return s;
}

int DrawParty() { return GameRand() % BATT_PARTY_SLOTS; }
int DrawEnemy() { return GameRand() % gBattEnemyCount; }
// Slot 0 comes up with 7/22 probability and slot 3 with 4/22.
int DrawWeighted() { return kWeightedSlots[GameRand() % 22]; }

template <typename Test>
int MinAggro(int slots, const int* aggro, Test living) {
  int least = BATT_NO_AGGRO;
  bool any = false;
  for (int i = 0; i < slots; ++i)
    if (living(i) && (!any || aggro[i] < least)) {
      least = aggro[i];
      any = true;
    }
  return least;
}

// The party's extreme: from the first living member (slot 0 when none), any
// later one whose value beats it strictly.
template <typename Value>
int PartyExtreme(Value value, bool most) {
  // Ties keep the earlier member, so with HP {30, 50, 50} the most-HP pick is slot 1.
  int best = -1;
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
    if (PartyLiving(i) && (best < 0 || (most ? value(i) > value(best) : value(i) < value(best)))) best = i;
  return best < 0 ? 0 : best;
}

template <typename Value>
int EnemyExtreme(Value value, bool most) {
  // Scans all enemy slots in use from slot 0, with no living test, and returns slot 0 when there
  // are fewer than two.
  int best = 0;
  for (int i = 1; i < EnemySlots(); ++i)
    if (most ? value(i) > value(best) : value(i) < value(best)) best = i;
  return best;
}

int PartyHp(int i) { return gBattParty[i].HP; }
int PartyMp(int i) { return gBattParty[i].MP; }
int EnemyHp(int i) { return gBattEnemies[i].HP; }
int EnemyMp(int i) { return gBattEnemies[i].MP; }

}  // namespace

int BattPartyState(int i) {
  // A party member falls at HP below 1, and an enemy only at HP exactly 0.
  if (!PartySlot(i) || gBattParty[i].HP < 1) return BATT_FALLEN;
  return gBattParty[i].Status & kDisabling ? BATT_DISABLED : BATT_ABLE;
}

int BattEnemyState(int i) {
  if (!EnemySlot(i) || gBattEnemies[i].HP == 0) return BATT_FALLEN;
  return gBattEnemies[i].Status & kDisabling ? BATT_DISABLED : BATT_ABLE;
}

int BattCountPartyAlive() { return CountOf(BATT_PARTY_SLOTS, PartyLiving); }

// Counts the first n living player-controlled members whose chosen command is the hide guard.
int BattCountPartyHiding(int n) {
  return CountOf(std::clamp(n, 0, BATT_PARTY_SLOTS), [](int i) {
    return PartyLiving(i) && gBattPartyCmd[i].Kind == ACT_GUARD && gBattPartyCmd[i].Param == GUARD_HIDE;
  });
}

int BattPartyAnyAble() { return AnyOf(BATT_PARTY_SLOTS, PartyLiving); }
int BattPartyAnyFree() { return AnyOf(BATT_PARTY_SLOTS, PartyFree); }
int BattEnemyAnyFree() { return AnyOf(EnemySlots(), EnemyFree); }
int BattEnemyAnyAlive() { return AnyOf(EnemySlots(), EnemyLiving); }

int BattPartyMinAggro() { return MinAggro(BATT_PARTY_SLOTS, gBattPartyAggro, PartyLiving); }
int BattEnemyMinAggro() { return MinAggro(EnemySlots(), gBattEnemyAggro, EnemyLiving); }

int BattActionSkip(int r) {
  if (r < 0 || r >= BATT_QUEUE_ROWS) return 0;
  const int kind = gBattActions[r].Kind;
  // Only actor rows can be skipped: attack through flee, plus counter notices. Guard ends, poison
  // and restore rows never are.
  if ((kind < ACT_ATTACK || kind > ACT_FLEE) && kind != ACT_COUNTER_NOTICE) return 0;
  const int side = gBattActorSide[r], i = gBattActorIndex[r];
  if (side != SIDE_PARTY && side != SIDE_ENEMY) return 0;
  const int state = side == SIDE_PARTY ? BattPartyState(i) : BattEnemyState(i);
  if (state == BATT_FALLEN) return 1;
  const uint16_t status = side == SIDE_PARTY ? gBattParty[i].Status : gBattEnemies[i].Status;
  // A confused actor still acts, but silenced magic is skipped.
  if (state == BATT_DISABLED && !(status & STATUS_CONFUSION)) return 1;
  return (status & STATUS_SILENCE) && kind == ACT_MAGIC ? 1 : 0;
}

int BattPickPartyRandom() { return DrawUntil(BATT_PARTY_SLOTS, DrawParty, PartyLiving); }
int BattPickEnemyRandom() { return DrawUntil(EnemySlots(), DrawEnemy, EnemyLiving); }
int BattPickPartyWeighted() { return DrawUntil(BATT_PARTY_SLOTS, DrawWeighted, PartyLiving); }
int BattPickPartyTargetable() { return DrawUntil(BATT_PARTY_SLOTS, DrawWeighted, PartyTargetable); }
int BattPickDeadEnemy() { return DrawUntil(EnemySlots(), DrawEnemy, EnemyFallen); }
// Draws through the random living pick, so each candidate tested is already living.
int BattPickPartyLowAggro() { return DrawUntil(BATT_PARTY_SLOTS, BattPickPartyRandom, PartyLowAggro); }
int BattPickEnemyLowAggro() { return DrawUntil(EnemySlots(), BattPickEnemyRandom, EnemyLowAggro); }

int BattPickPartyMostHp() { return PartyExtreme(PartyHp, true); }
int BattPickPartyLeastHp() { return PartyExtreme(PartyHp, false); }
int BattPickPartyMostMp() { return PartyExtreme(PartyMp, true); }
int BattPickEnemyMostHp() { return EnemyExtreme(EnemyHp, true); }
int BattPickEnemyLeastHp() { return EnemyExtreme(EnemyHp, false); }
int BattPickEnemyMostMp() { return EnemyExtreme(EnemyMp, true); }

int BattLabelHideOn() {
  // Points label slot A at the hide string; BattLabelHideOff points it at the one-space entry.
  gBattCmdLabels[LABEL_A] = gBattCmdLabels[LABEL_HIDE];
  return 1;
}
int BattLabelHideOff() {
  gBattCmdLabels[LABEL_A] = gBattCmdLabels[LABEL_NO_HIDE];
  return 1;
}
int BattLabelCheerOn() {
  gBattCmdLabels[LABEL_B] = gBattCmdLabels[LABEL_CHEER];
  return 1;
}
int BattLabelCheerOff() {
  gBattCmdLabels[LABEL_B] = gBattCmdLabels[LABEL_NO_CHEER];
  return 1;
}
