#include "battle/command.h"

#include "battle/debug.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/stand_in.h"
#include "battle/view.h"
#include "media/display.h"
#include "media/image.h"

int BattPhaseCommand() {
  gBattPhase = BATT_PHASE_TURN_START;
  return 1;
}

// Until the phase draws are built, each phase draws the scene and the front
// picture as the turn start does.
int BattDrawPhaseTurnStart() {
  BattDrawScene(gScreenBuf, 0);
  if (gBattFrontImage)
    GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, BATT_VIEW_X, BATT_VIEW_Y, gBattFrontImage, 0, 0, BATT_VIEW_W,
                 BATT_VIEW_H, 1);
  return 1;
}
int BattDrawPhaseCommand() { return BattDrawPhaseTurnStart(); }
int BattDrawPhaseNextAction() { return BattDrawPhaseTurnStart(); }
// The detail display while each action waits for its confirm press.
int BattDrawPhaseActionStart() {
  BattDrawPhaseTurnStart();
  if (gBattDebugDetail) BattDebugDrawActionDetail(gBattActionCur);
  return 1;
}
int BattDrawPhaseAction() { return BattDrawPhaseTurnStart(); }
int BattDrawPhaseVanish() { return BattDrawPhaseTurnStart(); }
int BattCmdPrepareRound() {
  BattStandIn("command window");
  return 1;
}
