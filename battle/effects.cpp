#include "battle/effects.h"

#include <bit>

#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/stand_in.h"

BattSelfDelta gBattPartySelfDelta[4];
int gBattCostPaid = 0;

int BattApplyAction(BattAction* action, int side, int actor, int) {
  // No formulas yet: a flee escapes at once, every other action changes nothing.
  BattStandIn("action " + std::to_string(action ? action->Kind : -1) + " " + std::to_string(side) + " " +
              std::to_string(actor));
  if (action && action->Kind == ACT_FLEE) gBattInProgress = 0;
  return 0;
}

int BattInsertCounter(int row) {
  BattStandIn("counter " + std::to_string(row));
  return 0;
}

int BattApplyAllReceives() {
  BattStandIn("receives");
  return 1;
}

int BattStatusCountdown() {
  BattStandIn("countdown");
  return 1;
}

uint16_t BattMagicNth(const BattChar* c, int n) {
  if (n < 0) return SKILL_NONE;
  for (int m = 0; m < 64; ++m)
    if ((c->MagicBits[m / 8] >> (m % 8) & 1) && n-- == 0) return static_cast<uint16_t>(m);
  return SKILL_NONE;
}

int BattTechCount(const BattChar* c) {
  int n = 0;
  while (n < 16 && c->Techniques[n] != SKILL_NONE) ++n;
  return n;
}

int BattMagicCount(const BattChar* c) {
  int n = 0;
  for (uint8_t b : c->MagicBits) n += std::popcount(b);
  return n;
}

const SkillDef* BattTechDef(unsigned id) { return id < TECH_COUNT ? &gTechDefs[id] : nullptr; }
const SkillDef* BattMagicDef(unsigned id) { return id < MAGIC_COUNT ? &gMagicDefs[id] : nullptr; }
const ItemDef* BattItemDef(unsigned id) { return id < ITEM_COUNT ? &gItemDefs[id] : nullptr; }
