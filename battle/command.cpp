#include "battle/command.h"

#include "battle/debug.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/stand_in.h"

int BattPhaseCommand() {
  gBattPhase = BATT_PHASE_TURN_START;
  return 1;
}

int BattDrawPhaseCommand() { return 1; }
int BattDrawPhaseTurnStart() { return 1; }
int BattDrawPhaseNextAction() { return 1; }
// The detail display while each action waits for its confirm press.
int BattDrawPhaseActionStart() {
  if (gBattDebugDetail) BattDebugDrawActionDetail(gBattActionCur);
  return 1;
}
int BattDrawPhaseAction() { return 1; }
int BattDrawPhaseVanish() { return 1; }
int BattCmdPrepareRound() {
  BattStandIn("command window");
  return 1;
}
