// A round's actions: the action record, the queue performed in order, the
// party's chosen commands and the targeting counts.
#pragma once

#include <cstdint>

// Action kinds.
enum {
  ACT_ATTACK,
  ACT_TECHNIQUE,
  ACT_MAGIC,
  ACT_ITEM,
  ACT_GUARD,
  ACT_FLEE,
  ACT_GUARD_END,
  ACT_POISON,
  ACT_RESTORE,
  ACT_COUNTER_NOTICE,
};
// Param of ACT_GUARD and ACT_GUARD_END.
enum { GUARD_DEFEND, GUARD_HIDE, GUARD_ENCOURAGE };
// The actor's side of a queue row.
constexpr int SIDE_ENEMY = 0;
constexpr int SIDE_PARTY = 1;
constexpr int BATT_QUEUE_ROWS = 48;

struct BattAction {
  int32_t Kind;
  int32_t Param;   // technique slot, magic position, item slot or guard kind; else 0
  int16_t Scope;   // 0 one ally, 1 one opponent, 2 all allies, 3 all opponents, 4 everybody; -1 none
  int32_t Target;  // the target's slot on the side the scope names; -1 none
  int16_t Flags;   // the technique's, magic's or item's flags
};

extern BattAction gBattActions[BATT_QUEUE_ROWS];
extern int gBattActionCount;
// Per queue row: the actor's side (SIDE_PARTY or SIDE_ENEMY) and slot.
extern int gBattActorSide[BATT_QUEUE_ROWS];
extern int gBattActorIndex[BATT_QUEUE_ROWS];
// The four party slots' chosen commands; they survive from round to round.
extern BattAction gBattPartyCmd[4];
// How often each combatant was picked as a target this round.
extern int gBattPartyAggro[4];
extern int gBattEnemyAggro[6];
