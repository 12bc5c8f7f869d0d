// The camera zoom and the per-frame ticks of an action's script: the wait,
// the combatant movers, the effect objects' moves, palette cycles and
// brightness ramps, the result numbers, the background's colour effects and
// the overlay's fade.
#pragma once

#include "battle/view.h"

// 0 while a result number still shows: the script's wait does not count down.
extern int gBattResultsDone;
// Added to the overlay's level each frame.
extern int gBattOverlaySpeed;

// The zoom's frames done and length, and its start and end rectangles.
extern int gBattZoomStep;
extern int gBattZoomSteps;
extern BattRect gBattZoomFrom;
extern BattRect gBattZoomTo;

// The running colour effect: on, its frame 0-15 and its number 0-10.
constexpr int BATT_COLOUR_FX = 11;
constexpr int BATT_COLOUR_FX_FRAMES = 16;
extern int gBattColourFxOn;
extern int gBattColourFxFrame;
extern int gBattColourFxNo;
// The effects' routines, each recolouring the background for frame f.
extern int (*const gBattColourFx[BATT_COLOUR_FX])(int f);

// Zoom rectangles: mode 0 absolute, 1 centred on the actor, 2 on the target;
// the size is kept within the view, then the rectangle moved into it. 1.
int BattZoomSetFrom(int mode, int x, int y, int width, int height);
int BattZoomSetTo(int mode, int x, int y, int width, int height);
// Switches the zoom on with a snapshot of the view (the step is kept).
int BattZoomStart();
int BattZoomStop();
int BattZoomSetSteps(int n);
int BattZoomRewind();
// Every zoom value at once, the step back to 0. 1.
int BattZoomSetAll(int on, int steps, int fromX, int fromY, int toX, int toY, int fromW, int fromH, int toW, int toH);

// The ticks, in the order phase 4 runs them; each returns 1.
int BattScrTickWait();
int BattScrTickMovers();
int BattScrTickObjects();
// Places a moving effect object at its move's current step. 1.
int BattFxObjStep(int slot);
int BattScrTickResults();
int BattZoomTick();
int BattScrTickPaletteCycles();
int BattScrTickBrightness();
int BattOverlayFadeTick();
