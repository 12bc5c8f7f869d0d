#include "battle/plan.h"

BattAction gBattActions[BATT_QUEUE_ROWS];
int gBattActionCount = 0;
int gBattActorSide[BATT_QUEUE_ROWS];
int gBattActorIndex[BATT_QUEUE_ROWS];
BattAction gBattPartyCmd[4];
int gBattPartyAggro[4];
int gBattEnemyAggro[6];
