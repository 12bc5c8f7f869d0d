// The game clock: the time of day in ticks.
#pragma once

// Ticks a day and ticks an hour of the game clock.
constexpr int CLOCK_DAY_TICKS = 6144;
constexpr int CLOCK_HOUR_TICKS = 256;

// Hour classes of the clock: morning (hours 6-9), day (10-21), night.
enum : int { CLOCK_MORNING = 0, CLOCK_DAY = 1, CLOCK_NIGHT = 2 };

// 0-6143, 2304 (9 o'clock) at start-up; advanced once per field frame on the
// world map, never saved and never reset by a new game or a load.
extern int gClock;

int MapGetClock();
// Sets the clock to value modulo a day (the scripts may pass any hour up to
// 255) and returns the old value.
int MapSetClock(int value);
// The hour class of a clock value.
int MapGetHourClass(int clock);
