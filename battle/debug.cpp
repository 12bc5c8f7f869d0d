#include "battle/debug.h"

int gBattDebugDetail = 0;
