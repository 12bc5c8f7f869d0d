// What an action does: its calculators by kind, which write what every
// combatant receives and what the acting member spends or gains; the counter
// rule; the application of the results with their bounds, revival and status
// timers; and the skill-list queries the planning and the command window share.
#pragma once

#include <cstdint>

#include "battle/tables.h"
#include "game/items.h"

struct BattAction;

// The change one combatant receives from the current action.
struct ReceiveStatus {
  int32_t Pending;      // 1 when the record is to be applied
  int32_t LuckHalved;   // 1 when the target's luck halved the damage
  int32_t RHP, RHPMax;  // negative: damage
  int16_t RTP, RTPMax, RMP, RMPMax;
  uint16_t RAddStatus;
  uint16_t RSubStatus;  // 0xFFFF when the combatant falls
  int16_t RAttack, RDefence, RPower, RAgility, RMind, RSpirit, RLuck;
  int32_t RClass[5];  // element value changes
};
// By party slot and by enemy slot; all cleared at the start of every action.
extern ReceiveStatus PReceiveStatus[4];
extern ReceiveStatus EReceiveStatus[6];

// The acting member's own changes of one action (its cost and TP gain), or a
// party target's received HP, TP and MP copied for the gauges.
struct BattSelfDelta {
  int32_t Active;  // 1 on the actor's record: applied when the action ends
  int32_t DHp, DTp, DMp;
};
// Each party slot's own changes as the actor of the current action; cleared
// before each action.
extern BattSelfDelta gBattPartySelfDelta[4];
// Each party slot's received HP, TP and MP of the current action, copied for
// the gauges only (what it receives is applied through its ReceiveStatus). Kept
// apart from the actor's own record, so that a member among its own targets
// pays its cost once and receives its change once.
extern BattSelfDelta gBattPartyGaugeDelta[4];
// The whole change a party slot's gauge rolls after the action: its own change
// and the copy of what it receives. 0 for a slot or gauge (0 HP, 1 TP, 2 MP)
// outside the records.
int BattGaugeChange(int slot, int gauge);
// 1 once the current action's cost is paid (a multi-target action pays once).
extern int gBattCostPaid;

constexpr int16_t MAGIC_COST_ALL = 9999;  // needs full MP
constexpr uint16_t SKILL_NONE = 0xFFFF;

// Timers of a combatant, in rounds left.
enum { TIMER_SILENCE, TIMER_SLEEP, TIMER_PARALYSIS, TIMER_CONFUSION, BATT_TIMERS };
// 1 when the combatant was hit this round without being put to sleep.
extern int gBattPartyWasHit[4];
extern int gBattEnemyWasHit[6];
extern int gBattPartyTimers[4][BATT_TIMERS];
extern int gBattEnemyTimers[6][BATT_TIMERS];
// 1 while HP is above 0 after the last application (1 after reset).
extern int gBattPartyAlive[4];
extern int gBattEnemyAlive[6];
// Set by a critical attack.
extern int gBattCritical;
// Each member's experience factor: 1, or 2 after the experience-doubling item.
extern int gBattExpFactor[4];

// The chance in percent that a flee fails, by the agility difference + 10
// (clamped to 0-20); a level-difference roll's failure chance likewise.
extern const int gBattFleeOdds[21];
extern const int gBattLevelOdds[21];

// Items and weapons the effects know.
constexpr uint16_t ITEM_ESCAPE = 43;        // escapes outside a boss battle
constexpr uint16_t ITEM_EXP_DOUBLER = 44;   // doubles a member's experience
constexpr uint16_t ITEM_LUCKY_BEAD_A = 45;  // turns into 149-151
constexpr uint16_t ITEM_LUCKY_BEAD_B = 46;  // turns into 152-154
constexpr uint16_t ITEM_HALF_DAMAGE = 323;  // halves the damage dealt, experience x 1.5
constexpr uint16_t ITEM_REVIVAL = 329;      // revives its wearer once
constexpr uint16_t WEAPON_DRAIN = 142;      // drains 30 % of the damage dealt
constexpr uint16_t WEAPON_TP_GAIN = 145;    // half as much TP again per action
constexpr uint16_t MAGIC_ESCAPE = 31;       // escapes outside a boss battle
// Sequences of a fallen party member's and enemy's parts.
constexpr int BATT_SEQ_FALL_PARTY = 11;
constexpr int BATT_SEQ_FALL_ENEMY = 1;

// Every effect record back to its start: received changes, own changes,
// timers and was-hit flags cleared, alive flags and experience factors 1.
int BattResetEffects();

// Computes the action of a queue row: side SIDE_PARTY or SIDE_ENEMY, the
// actor's slot, 1 for an inserted counter. 1 when the row is abandoned (the
// current row already advanced), else 0.
int BattApplyAction(BattAction* action, int side, int actor, int isCounter);
// May insert a counter-attack after queue row `row`: 1 when one was inserted.
int BattInsertCounter(int row);
// Applies every pending received change. 1.
int BattApplyAllReceives();
// Counts down the status timers at the end of a round. 1.
int BattStatusCountdown();
// Applies one received change to combatant c with its start copy: HP, the
// maxima, the timers, the status, the stat bounds, the fall (with the revival
// row of item 329). side SIDE_PARTY or SIDE_ENEMY and slot name it. 1.
int BattApplyReceive(BattChar* c, BattChar* base, ReceiveStatus* rs, int* timers, int* alive, int side, int slot);
// Moves every living combatant's stats and element values a step back toward
// their start values. 1.
int BattStatDrift();
// 1 when a roll over level difference a - b (kept within -10..10) succeeds:
// 5 x (a - b + 10) times in 100.
int BattRollLevelDiff(int a, int b);

// The number of the n-th known magic (from magic 0 upwards; only magic 0-49
// count), 0xFFFF when fewer are known or n is negative.
uint16_t BattMagicNth(const BattChar* c, int n);
// Techniques before the first 0xFFFF, at most 16.
int BattTechCount(const BattChar* c);
// Known magic: the set bits of MagicBits for magic 0-49.
int BattMagicCount(const BattChar* c);
// The table rows of a technique, magic or item number; null outside the tables.
const SkillDef* BattTechDef(unsigned id);
const SkillDef* BattMagicDef(unsigned id);
const ItemDef* BattItemDef(unsigned id);
