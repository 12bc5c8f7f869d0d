/*
 * Defines the game clock's tick counter, starting at 2304.
 */
#include "field/clock.h"

int gClock = 2304;
