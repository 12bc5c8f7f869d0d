/*
 * Keeps the clock within one day and sorts hours into classes.
 */
#include "game/clock.h"

int gClock = 2304;

int MapGetClock() { return gClock; }

int MapSetClock(int value) {
  const int old = gClock;
  gClock = value % CLOCK_DAY_TICKS;
  // -10 % 6144 stays -10; this lifts it to 6134.
  if (gClock < 0) gClock += CLOCK_DAY_TICKS;
  return old;
}

int MapGetHourClass(int clock) {
  const int hour = clock / CLOCK_HOUR_TICKS;
  if (hour >= 6 && hour <= 9) return CLOCK_MORNING;
  if (hour >= 10 && hour <= 21) return CLOCK_DAY;
  return CLOCK_NIGHT;
}
