// What an action does: the per-action records of the acting member's own
// changes, the application of an action's results and the skill-list
// queries the planning and the command window share.
//
// Until the effect formulas exist, an action computes nothing: only a flee
// ends the battle at once, as a successful escape.
#pragma once

#include <cstdint>

#include "battle/tables.h"
#include "game/items.h"

struct BattAction;

// The acting member's own changes of one action (its cost and TP gain), or a
// party target's received HP, TP and MP copied for the gauges.
struct BattSelfDelta {
  int32_t Active;  // 1 on the actor's record: applied when the action ends
  int32_t DHp, DTp, DMp;
};
extern BattSelfDelta gBattPartySelfDelta[4];
// 1 once the current action's cost is paid (a multi-target action pays once).
extern int gBattCostPaid;

constexpr int16_t MAGIC_COST_ALL = 9999;  // needs full MP
constexpr uint16_t SKILL_NONE = 0xFFFF;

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

// The number of the n-th known magic (from magic 0 upwards), 0xFFFF when
// fewer are known or n is negative.
uint16_t BattMagicNth(const BattChar* c, int n);
// Techniques before the first 0xFFFF, at most 16.
int BattTechCount(const BattChar* c);
// Known magic: the set bits of MagicBits.
int BattMagicCount(const BattChar* c);
// The table rows of a technique, magic or item number; null outside the tables.
const SkillDef* BattTechDef(unsigned id);
const SkillDef* BattMagicDef(unsigned id);
const ItemDef* BattItemDef(unsigned id);
