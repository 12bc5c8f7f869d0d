/*
 * Storage for each party and enemy slot's received results, and the critical flag.
 */
#include "battle/receive.h"

ReceiveStatus PReceiveStatus[4];
ReceiveStatus EReceiveStatus[6];
int gBattCritical = 0;
