// The camera, the ticks and the debug switch as far as they go yet: the
// script's wait counts down (no result number ever holds it), the zoom is
// recorded and shows nothing, and the other ticks leave everything as it is.
#include <string>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/debug.h"
#include "battle/stand_in.h"

int gBattResultsDone = 1;
int gBattOverlaySpeed = 0;

namespace {

int Zoom(const std::string& what) {
  BattStandIn("zoom " + what);
  return 1;
}

std::string Rect(int mode, int x, int y, int width, int height) {
  return std::to_string(mode) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
         std::to_string(height);
}

}  // namespace

int BattZoomSetFrom(int mode, int x, int y, int width, int height) {
  return Zoom("from " + Rect(mode, x, y, width, height));
}
int BattZoomSetTo(int mode, int x, int y, int width, int height) { return Zoom("to " + Rect(mode, x, y, width, height)); }
int BattZoomStart() { return Zoom("start"); }
int BattZoomStop() { return Zoom("stop"); }
int BattZoomSetSteps(int n) { return Zoom("steps " + std::to_string(n)); }
int BattZoomRewind() { return Zoom("rewind"); }

int BattScrTickWait() {
  if (gBattScrState != BSCR_WAITING || !gBattResultsDone) return 1;
  if (gBattScrWaitFrames > 0) --gBattScrWaitFrames;
  if (gBattScrWaitFrames == 0) gBattScrState = BSCR_RUNNING;
  return 1;
}

int BattScrTickMovers() { return 1; }
int BattScrTickObjects() { return 1; }
int BattScrTickResults() { return 1; }
int BattZoomTick() { return 1; }
int BattScrTickPaletteCycles() { return 1; }
int BattScrTickBrightness() { return 1; }
int BattOverlayFadeTick() { return 1; }
