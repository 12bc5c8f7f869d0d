// The game clock: the time of day in ticks.
#pragma once

// Ticks a day and ticks an hour of the game clock.
constexpr int CLOCK_DAY_TICKS = 6144;
constexpr int CLOCK_HOUR_TICKS = 256;

// 0-6143, 2304 (9 o'clock) at start-up; advanced once per field frame on the
// world map, never saved and never reset by a new game or a load.
extern int gClock;
