// The camera zoom and the per-frame ticks of an action's script: the wait,
// the combatant movers, the effect objects' moves, palette cycles and
// brightness ramps, the result numbers and the overlay's fade.
#pragma once

// 0 while a result number still shows: the script's wait does not count down.
extern int gBattResultsDone;
// Added to the overlay's level each frame.
extern int gBattOverlaySpeed;

// Zoom rectangles: mode 0 absolute, 1 centred on the actor, 2 on the target.
int BattZoomSetFrom(int mode, int x, int y, int width, int height);
int BattZoomSetTo(int mode, int x, int y, int width, int height);
int BattZoomStart();
int BattZoomStop();
int BattZoomSetSteps(int n);
int BattZoomRewind();

// The ticks, in the order phase 4 runs them; each returns 1.
int BattScrTickWait();
int BattScrTickMovers();
int BattScrTickObjects();
int BattScrTickResults();
int BattZoomTick();
int BattScrTickPaletteCycles();
int BattScrTickBrightness();
int BattOverlayFadeTick();
