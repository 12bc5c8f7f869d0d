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

// Planned rows of both sides together stop at this many.
constexpr int BATT_PLANNED_ROWS = 10;
constexpr int AI_COLUMNS = 10;
constexpr int AI_GUEST_ROWS = 13;
constexpr int AI_ENEMY_ROWS = 31;
// Groups whose battles end as escaped in their fifth round.
constexpr int GROUP_ROUND_LIMITED_A = 70;
constexpr int GROUP_ROUND_LIMITED_B = 75;
constexpr int BATT_ROUND_LIMIT = 5;

// The round's queue: its rows, their number and the row being performed.
extern BattAction gBattActions[BATT_QUEUE_ROWS];
extern int gBattActionCount;
extern int gBattActionCur;
// Per queue row: the actor's side (SIDE_PARTY or SIDE_ENEMY) and slot, and 1
// for an inserted counter attack.
extern int gBattActorSide[BATT_QUEUE_ROWS];
extern int gBattActorIndex[BATT_QUEUE_ROWS];
extern int gBattActionIsCounter[BATT_QUEUE_ROWS];
// The four party slots' chosen commands; they survive from round to round.
extern BattAction gBattPartyCmd[4];
// How often each combatant was picked as a target this round.
extern int gBattPartyAggro[4];
extern int gBattEnemyAggro[6];
// The ally and the enemy the players' commands aimed at most.
extern int gBattPartyFocus;
extern int gBattEnemyFocus;
// One living enemy and one weighted party member drawn once a round.
extern int gBattRoundEnemyPick;
extern int gBattRoundPartyPick;
// Rounds begun in a round-limited battle.
extern int gBattRoundCount;
// Which side's poison row the action scripts are at; 0 at every planning.
extern int gBattPoisonTurn;

// One AI row: ten choices of an action kind, its parameter and a targeting rule.
struct AiRow {
  uint8_t Kind[AI_COLUMNS];
  uint8_t Param[AI_COLUMNS];
  uint8_t Rule[AI_COLUMNS];
};
// By a guest's and by an enemy's AiType. Tests may patch rows.
extern AiRow gGuestAi[AI_GUEST_ROWS];
extern AiRow gEnemyAi[AI_ENEMY_ROWS];

// Phase 1: plans the round into the queue, fastest first, and moves to phase 2. 1.
int BattPhaseTurnStart();
// Rolls every able guest's command. 1.
int BattAiPlanGuests();
// Append the party's and the enemies' rows. 1.
int BattQueuePartyActions();
int BattQueueEnemyActions();
// Order and complete the queue. 1.
int BattQueueSortBySpeed();
int BattQueueGuardsFirst();
int BattQueueAddGuardEnds();
int BattQueueAddPoisonTicks();
// The target slot by the rule of AI column `column` of the slot's row, for an
// action of the scope; -1 for another scope, a rule above 5 or no candidate.
int BattAiTargetForGuest(int scope, int slot, int column);
int BattAiTargetForEnemy(int scope, int slot, int column);
// Appends a row with its actor, counter flag 0; 0 when the queue is full.
int BattQueueAppend(const BattAction& a, int side, int slot);
// Appends the two turn-end rows (a restore, then the party's poison). 1.
int BattQueueAddTurnEnd();
