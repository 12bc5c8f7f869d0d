// The battle's debug switches before the debug tools exist: both off, and the
// detail line draws nothing.
#include "battle/debug.h"

int gBattDebugFleeEnds = 0;

int BattDebugDrawActionDetail(int) { return 1; }
