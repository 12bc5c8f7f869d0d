/*
 * Plans each battle round into a queue of actions: guests and enemies roll a column of their AI
 * row, each column naming an action kind, its parameter and a targeting rule, while players'
 * commands come from gBattPartyCmd. Target picks are counted in the aggro arrays, and those counts
 * decide later picks by focus and least-aggro rules. Queue rows are parallel arrays (action, actor
 * side, actor slot, counter flag) that must move together. BattPhaseTurnStart runs the steps in a
 * fixed order: plan, append, sort by speed, move guards first, then append guard ends and poison
 * rows.
 */
#include "battle/plan.h"

#include <algorithm>
#include <cstring>

#include "battle/effects.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "game/random.h"

BattAction gBattActions[BATT_QUEUE_ROWS];
int gBattActionCount = 0;
int gBattActionCur = 0;
int gBattActorSide[BATT_QUEUE_ROWS];
int gBattActorIndex[BATT_QUEUE_ROWS];
int gBattActionIsCounter[BATT_QUEUE_ROWS];
BattAction gBattPartyCmd[4];
int gBattPartyAggro[4];
int gBattEnemyAggro[6];
int gBattPartyFocus = 0;
int gBattEnemyFocus = 0;
int gBattRoundEnemyPick = 0;
int gBattRoundPartyPick = 0;
int gBattRoundCount = 0;
int gBattPoisonTurn = 0;

namespace {

// Statuses that keep an actor out of the queue altogether; confusion is not among them, so a
// confused actor still acts, at random.
constexpr uint16_t kNoAction = STATUS_SLEEP | STATUS_PARALYSIS | STATUS_STONE;

// Guests whose rolled column could not be used this round: they add nothing.
int gGuestIdle[BATT_PARTY_SLOTS];

bool PartySlot(int i) { return i >= 0 && i < BATT_PARTY_SLOTS; }
bool EnemySlot(int i) { return i >= 0 && i < BATT_ENEMY_SLOTS; }

const AiRow* GuestRow(int slot) {
  const int t = gBattParty[slot].AiType;
  return t >= 0 && t < AI_GUEST_ROWS ? &gGuestAi[t] : nullptr;
}
const AiRow* EnemyRow(int slot) {
  const int t = gBattEnemies[slot].AiType;
  return t >= 0 && t < AI_ENEMY_ROWS ? &gEnemyAi[t] : nullptr;
}

// Counts one pick of a picked slot; a picker's -1 counts none.
int Counted(int slot, int* aggro, int slots) {
  if (slot >= 0 && slot < slots) ++aggro[slot];
  return slot;
}

// The first slot with strictly more picks than the random start keeps the focus.
int Focus(int start, const int* aggro, int slots) {
  int focus = start;
  for (int i = 0; i < slots; ++i)
    if (aggro[i] > (focus >= 0 ? aggro[focus] : 0)) focus = i;
  return focus;
}

// A confused actor's target: the n-th slot round the side (wrapping) that is
// not fallen; -1 when the side has none.
template <typename State>
int Walk(int n, int slots, State state) {
  // The count of non-fallen slots comes first so that the endless loop below can only run when it
  // has something to find.
  int living = 0;
  for (int i = 0; i < slots; ++i) living += state(i) != BATT_FALLEN;
  if (living == 0) return -1;
  // It counts n living slots round the side. With slots 0 and 2 living and n = 5, it visits 0, 2,
  // 0, 2, 0 and returns slot 0.
  for (int i = 0;; i = (i + 1) % slots)
    if (state(i) != BATT_FALLEN && --n == 0) return i;
}
// n lies in 4..11 for the party and 6..17 for enemies, so the walk usually wraps more than once.
int WalkParty() { return Walk(GameRand() % 8 + 4, BATT_PARTY_SLOTS, BattPartyState); }
int WalkEnemies() { return Walk(GameRand() % 12 + 6, BATT_ENEMY_SLOTS, BattEnemyState); }

bool MagicAffordable(const SkillDef& m, const BattChar& c) {
  // A cost of MAGIC_COST_ALL needs MP exactly at its maximum; any other cost needs MP at least
  // that high.
  return m.MPCost == MAGIC_COST_ALL ? c.MP == c.MPMax : c.MP >= m.MPCost;
}

void TakeSkill(BattAction* a, const SkillDef& d) {
  a->Scope = static_cast<int16_t>(d.Scope);
  a->Flags = static_cast<int16_t>(d.Flags);
}

// A confused member's random action: attack, or an affordable technique or
// magic, drawn again until one is found; false when nobody can be targeted.
bool ConfusedAction(const BattChar& c, BattAction* a) {
  *a = {};
  for (;;) {
    // k takes the values 0, 1, 2, 4 or 5. Values 4 and 5 match no branch, and a technique or magic
    // branch that finds nothing usable falls through, so the loop rolls again.
    int k = GameRand() % 5;
    if (k >= 3) ++k;
    if (k == 0) {
      a->Kind = ACT_ATTACK;
      a->Scope = 1;
      break;
    }
    if (k == 1 && BattTechCount(&c) > 0) {
      const int slot = GameRand() % BattTechCount(&c);
      const SkillDef* t = BattTechDef(c.Techniques[slot]);
      if (t && t->TPCost <= c.TP) {
        a->Kind = ACT_TECHNIQUE;
        a->Param = slot;
        TakeSkill(a, *t);
        break;
      }
    }
    if (k == 2 && BattMagicCount(&c) > 0) {
      const int n = GameRand() % BattMagicCount(&c);
      const SkillDef* m = BattMagicDef(BattMagicNth(&c, n));
      if (m && MagicAffordable(*m, c)) {
        a->Kind = ACT_MAGIC;
        a->Param = n;
        TakeSkill(a, *m);
        break;
      }
    }
  }
  // Scopes 0 and 2 walk the party and scopes 1 and 3 walk the enemies. Any other scope keeps
  // Target 0 from the reset above and counts as found.
  if (a->Scope == 0 || a->Scope == 2)
    a->Target = WalkParty();
  else if (a->Scope == 1 || a->Scope == 3)
    a->Target = WalkEnemies();
  return a->Target >= 0;
}

// Rolls a guest's column into its command; false when the column cannot be used.
bool PlanGuest(int slot) {
  const AiRow* row = GuestRow(slot);
  if (!row) return false;
  const BattChar& g = gBattParty[slot];
  BattAction& cmd = gBattPartyCmd[slot];
  // The rolled column c also selects the targeting rule in BattAiTargetForGuest, so kind,
  // parameter and rule all come from one column.
  const int c = GameRand() % AI_COLUMNS;
  cmd.Kind = row->Kind[c];
  cmd.Param = row->Param[c];
  switch (cmd.Kind) {
    case ACT_ATTACK: cmd.Scope = 1; break;
    case ACT_TECHNIQUE: {
      // A technique parameter must index one of 16 technique slots, and an item parameter one of 4
      // battle item slots; anything else makes the column unusable.
      const SkillDef* t = cmd.Param < 16 ? BattTechDef(g.Techniques[cmd.Param]) : nullptr;
      if (!t) return false;
      TakeSkill(&cmd, *t);
      break;
    }
    case ACT_MAGIC: {
      const SkillDef* m = BattMagicDef(BattMagicNth(&g, cmd.Param));
      // A guest's magic fails when the guest is silenced, when the magic is unknown, or when its
      // cost is above the guest's MP.
      if ((g.Status & STATUS_SILENCE) || !m || m->MPCost > g.MP) return false;
      TakeSkill(&cmd, *m);
      break;
    }
    case ACT_ITEM: {
      const ItemDef* item = cmd.Param < 4 ? BattItemDef(g.BattleItems[cmd.Param]) : nullptr;
      if (!item) return false;
      cmd.Scope = static_cast<int16_t>(item->Scope);
      cmd.Flags = static_cast<int16_t>(item->Flags);
      break;
    }
    default: cmd.Scope = 0; break;
  }
  // Picking the target here also counts it in the aggro arrays via Counted.
  cmd.Target = BattAiTargetForGuest(cmd.Scope, slot, c);
  return true;
}

// An enemy's rolled column as an action; false when it adds nothing.
bool PlanEnemy(int slot, BattAction* a, int* column) {
  const AiRow* row = EnemyRow(slot);
  if (!row) return false;
  const BattChar& e = gBattEnemies[slot];
  // The column goes back to the caller so that BattAiTargetForEnemy can use the same column's
  // rule.
  const int c = *column = GameRand() % AI_COLUMNS;
  *a = {};
  a->Kind = row->Kind[c];
  a->Param = row->Param[c];
  switch (a->Kind) {
    case ACT_ATTACK: a->Scope = 1; break;
    case ACT_TECHNIQUE: {
      const SkillDef* t = a->Param < 16 ? BattTechDef(e.Techniques[a->Param]) : nullptr;
      if (!t) return false;
      TakeSkill(a, *t);
      break;
    }
    case ACT_MAGIC: {
      const SkillDef* m = BattMagicDef(BattMagicNth(&e, a->Param));
      if (!m) return false;
      // An enemy that cannot cast still acts: the row is reset to kind 0, which is ACT_ATTACK, on
      // one opponent.
      if (m->MPCost > e.MP || (e.Status & STATUS_SILENCE)) {
        *a = {};
        a->Scope = 1;
      } else {
        TakeSkill(a, *m);
      }
      break;
    }
    // Scope -1 makes BattAiTargetForEnemy return -1, but the row is still queued.
    default: a->Scope = -1; break;
  }
  return true;
}

// Speed is the actor's Agility, raised by a fifth for magic, plus a jitter from -2 to +2. For
// example, Agility 50 casting magic gives 60, then 58 to 62. It is drawn afresh on each call, so
// each comparison in the sort draws new jitter.
int Speed(int r) {
  const int side = gBattActorSide[r], i = gBattActorIndex[r];
  int speed = 0;
  if (side == SIDE_PARTY && PartySlot(i))
    speed = gBattParty[i].Agility;
  else if (side == SIDE_ENEMY && EnemySlot(i))
    speed = gBattEnemies[i].Agility;
  if (gBattActions[r].Kind == ACT_MAGIC) speed = speed * 120 / 100;
  return speed + GameRand() % 5 - 2;
}

// All four per-row arrays must move together, or a row's action would part from its actor and its
// counter flag.
void SwapRows(int a, int b) {
  std::swap(gBattActions[a], gBattActions[b]);
  std::swap(gBattActorSide[a], gBattActorSide[b]);
  std::swap(gBattActorIndex[a], gBattActorIndex[b]);
  std::swap(gBattActionIsCounter[a], gBattActionIsCounter[b]);
}

// The targeting rules 0-5 of each kind of actor and scope.
constexpr int kRules = 6;
using Picker = int (*)();
int PartyFocus() { return gBattPartyFocus; }
int EnemyFocus() { return gBattEnemyFocus; }
int RoundPartyPick() { return gBattRoundPartyPick; }
constexpr Picker kGuestAllyRules[kRules] = {BattPickPartyRandom,  PartyFocus,          BattPickPartyLowAggro,
                                            BattPickPartyLeastHp, BattPickPartyMostHp, BattPickPartyMostMp};
constexpr Picker kGuestFoeRules[kRules] = {BattPickEnemyRandom,  EnemyFocus,          BattPickEnemyLowAggro,
                                           BattPickEnemyLeastHp, BattPickEnemyMostHp, BattPickEnemyMostMp};
constexpr Picker kEnemyFoeRules[kRules] = {BattPickPartyWeighted, RoundPartyPick,      BattPickPartyLowAggro,
                                           BattPickPartyLeastHp,  BattPickPartyMostHp, BattPickPartyMostMp};

// Builds a helper row with Flags 0.
BattAction Row(int kind, int param, int scope, int target) {
  return {kind, param, static_cast<int16_t>(scope), target, 0};
}

}  // namespace

int BattQueueAppend(const BattAction& a, int side, int slot) {
  // A row is refused, and 0 returned, when the count is outside 0..BATT_QUEUE_ROWS-1; the count is
  // raised only on success.
  if (gBattActionCount < 0 || gBattActionCount >= BATT_QUEUE_ROWS) return 0;
  const int r = gBattActionCount++;
  gBattActions[r] = a;
  gBattActorSide[r] = side;
  gBattActorIndex[r] = slot;
  gBattActionIsCounter[r] = 0;
  return 1;
}

int BattPhaseTurnStart() {
  // In the two round-limited groups, gBattInProgress becomes 0 once the counted rounds reach
  // BATT_ROUND_LIMIT, so the fifth round begun clears it.
  if (gBattEnemyGroup == GROUP_ROUND_LIMITED_A || gBattEnemyGroup == GROUP_ROUND_LIMITED_B)
    if (++gBattRoundCount >= BATT_ROUND_LIMIT) gBattInProgress = 0;
  gBattActionCount = 0;
  // On an ambush the party plans and queues nothing, and when the party goes first no enemy rows
  // are queued.
  if (gBattOpening != OPENING_AMBUSH) {
    BattAiPlanGuests();
    BattQueuePartyActions();
  }
  if (gBattOpening != OPENING_PARTY_FIRST) BattQueueEnemyActions();
  BattQueueSortBySpeed();
  // Guards are moved after the speed sort, and guard ends and poison rows are appended after both,
  // so those appended rows always stay at the queue's end.
  BattQueueGuardsFirst();
  BattQueueAddGuardEnds();
  BattQueueAddPoisonTicks();
  gBattPhase = BATT_PHASE_NEXT_ACTION;
  // Phase 2 starts performing the rows; the poison counter is reset here so each round's poison
  // rows begin from the first side.
  gBattPoisonTurn = 0;
  return 1;
}

int BattAiPlanGuests() {
  std::memset(gBattPartyAggro, 0, sizeof gBattPartyAggro);
  std::memset(gBattEnemyAggro, 0, sizeof gBattEnemyAggro);
  std::memset(gGuestIdle, 0, sizeof gGuestIdle);
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i) {
    if (!gBattPartyPresent[i] || gBattPartyGuest[i]) continue;
    const BattAction& cmd = gBattPartyCmd[i];
    // Only commands the players set are counted here, before any guest plans. Scope 0 counts
    // toward party aggro and scope 1 toward enemy aggro.
    if (cmd.Scope == 0) Counted(cmd.Target, gBattPartyAggro, BATT_PARTY_SLOTS);
    if (cmd.Scope == 1) Counted(cmd.Target, gBattEnemyAggro, BATT_ENEMY_SLOTS);
  }
  gBattPartyFocus = Focus(BattPickPartyRandom(), gBattPartyAggro, BATT_PARTY_SLOTS);
  gBattEnemyFocus = Focus(BattPickEnemyRandom(), gBattEnemyAggro, BATT_ENEMY_SLOTS);
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
    if (gBattPartyPresent[i] && gBattPartyGuest[i] && BattPartyState(i) == BATT_ABLE) gGuestIdle[i] = !PlanGuest(i);
  return 1;
}

int BattAiTargetForGuest(int scope, int slot, int column) {
  if (!PartySlot(slot) || column < 0 || column >= AI_COLUMNS || !GuestRow(slot)) return -1;
  const int rule = GuestRow(slot)->Rule[column];
  // Rule is an unsigned byte, so only values above 5 need rejecting.
  if (rule >= kRules) return -1;
  if (scope == 0) return Counted(kGuestAllyRules[rule](), gBattPartyAggro, BATT_PARTY_SLOTS);
  if (scope == 1) return Counted(kGuestFoeRules[rule](), gBattEnemyAggro, BATT_ENEMY_SLOTS);
  return -1;
}

int BattAiTargetForEnemy(int scope, int slot, int column) {
  if (!EnemySlot(slot) || column < 0 || column >= AI_COLUMNS || !EnemyRow(slot)) return -1;
  const int rule = EnemyRow(slot)->Rule[column];
  if (rule >= kRules) return -1;
  // An enemy's ally target under rule 1 is the round's shared enemy pick, and any other rule draws
  // a random living enemy. Ally picks are not counted.
  if (scope == 0) return rule == 1 ? gBattRoundEnemyPick : BattPickEnemyRandom();
  if (scope == 1) return Counted(kEnemyFoeRules[rule](), gBattPartyAggro, BATT_PARTY_SLOTS);
  return -1;
}

int BattQueuePartyActions() {
  // Counter flags are cleared for all rows, not only the ones appended here.
  std::memset(gBattActionIsCounter, 0, sizeof gBattActionIsCounter);
  for (int i = 0; i < BATT_PARTY_SLOTS && gBattActionCount < BATT_QUEUE_ROWS; ++i) {
    const BattChar& m = gBattParty[i];
    if (((m.Status & STATUS_SILENCE) && gBattPartyCmd[i].Kind == ACT_MAGIC) || (m.Status & kNoAction)) continue;
    const int state = BattPartyState(i);
    // Sleep, paralysis and stone were skipped above, so a disabled member here is confused and
    // gets a random action.
    if (state == BATT_DISABLED && (m.Status & STATUS_CONFUSION)) {
      BattAction a;
      if (ConfusedAction(m, &a)) BattQueueAppend(a, SIDE_PARTY, i);
    } else if (state == BATT_ABLE && !gGuestIdle[i]) {
      BattQueueAppend(gBattPartyCmd[i], SIDE_PARTY, i);
    }
  }
  return 1;
}

int BattQueueEnemyActions() {
  // Both round picks are drawn before any enemy plans, so every enemy using rule 1 aims at the
  // same slot.
  gBattRoundEnemyPick = BattPickEnemyRandom();
  gBattRoundPartyPick = BattPickPartyWeighted();
  // Party aggro is reset here, so rule 2 for enemies counts only the picks enemies made this
  // round.
  std::memset(gBattPartyAggro, 0, sizeof gBattPartyAggro);
  const int slots = std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS);
  // BATT_PLANNED_ROWS caps the shared count, party rows included, so with 8 party rows only 2
  // enemies get to act.
  for (int s = 0; s < slots && gBattActionCount < BATT_PLANNED_ROWS; ++s) {
    const BattChar& e = gBattEnemies[s];
    if (e.Status & kNoAction) continue;
    const int state = BattEnemyState(s);
    if (state == BATT_DISABLED && (e.Status & STATUS_CONFUSION)) {
      const int t = WalkParty();
      if (t >= 0) BattQueueAppend(Row(ACT_ATTACK, 0, 1, t), SIDE_ENEMY, s);
      continue;
    }
    if (state != BATT_ABLE) continue;
    BattAction a;
    int c;
    if (!PlanEnemy(s, &a, &c)) continue;
    a.Target = BattAiTargetForEnemy(a.Scope, s, c);
    BattQueueAppend(a, SIDE_ENEMY, s);
  }
  return 1;
}

int BattQueueSortBySpeed() {
  const int n = std::clamp(gBattActionCount, 0, BATT_QUEUE_ROWS);
  for (int i = n - 1; i >= 1; --i)
    for (int j = 0; j < i; ++j) {
      const int a = Speed(j);
      const int b = Speed(j + 1);
      // Bubble sort in descending speed, with speeds compared as 16-bit values. The resulting
      // order depends on the jitter drawn in each comparison.
      if (static_cast<int16_t>(a) < static_cast<int16_t>(b)) SwapRows(j, j + 1);
    }
  return 1;
}

int BattQueueGuardsFirst() {
  const int n = std::clamp(gBattActionCount, 0, BATT_QUEUE_ROWS);
  // Each defend or hide guard is bubbled to row 0 and shifts the rows before it down by one.
  // Guards found later end up ahead, so guards at rows 2 and 5 end as rows 1 and 0.
  for (int i = 1; i < n; ++i)
    if (gBattActions[i].Kind == ACT_GUARD && gBattActions[i].Param != GUARD_ENCOURAGE)
      for (int r = i; r > 0; --r) SwapRows(r, r - 1);
  return 1;
}

int BattQueueAddGuardEnds() {
  // n is taken before appending, so the guard ends added here are never scanned again. Each one
  // copies its guard's actor, parameter, scope and target.
  const int n = std::clamp(gBattActionCount, 0, BATT_QUEUE_ROWS);
  for (int r = 0; r < n; ++r) {
    const BattAction& g = gBattActions[r];
    if (g.Kind == ACT_GUARD)
      BattQueueAppend(Row(ACT_GUARD_END, g.Param, g.Scope, g.Target), gBattActorSide[r], gBattActorIndex[r]);
  }
  return 1;
}

int BattQueueAddPoisonTicks() {
  // The enemy side's poison row comes before the party's; both use scope 2 and actor slot 0.
  BattQueueAppend(Row(ACT_POISON, 0, 2, 0), SIDE_ENEMY, 0);
  BattQueueAppend(Row(ACT_POISON, 0, 2, 0), SIDE_PARTY, 0);
  return 1;
}

int BattQueueAddTurnEnd() {
  BattQueueAppend(Row(ACT_RESTORE, 0, 0, 0), SIDE_ENEMY, 0);
  BattQueueAppend(Row(ACT_POISON, 0, 2, 0), SIDE_PARTY, 0);
  return 1;
}
