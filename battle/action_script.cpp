#include "battle/action_script.h"

#include "battle/scene.h"

int BattPhaseActionStart() {
  gBattEndResult = BattEndAction();
  return 1;
}

int BattPhaseAction() {
  gBattEndResult = BattEndAction();
  return 1;
}
