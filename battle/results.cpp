/*
 * Storage for the party's and the enemies' result-number records and the script labels.
 */
#include "battle/results.h"

BattPopup gBattPartyPopups[4];
BattPopup gBattEnemyPopups[6];
BattMsgBox gBattMsgBoxes[BATT_MSG_BOXES];
