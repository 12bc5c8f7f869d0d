/*
 * Holds the six enemies' vanish-effect records and maps each vanish effect number to its length: 8
 * for 0, 16 for 2 and 3, 32 for 1 and 4-9, otherwise 0.
 */
#include "battle/view.h"

#include <string>

#include "battle/stand_in.h"

BattEnemyFx gBattEnemyFx[6];

int BattVanishLength(int effect) {
  switch (effect) {
    case 0: return 8;
    case 2:
    case 3: return 16;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: return 32;
    default: return 0;
  }
}

// Not built yet: each leaves the view as it is.
int BattTransitionIn(GfxImage*, GfxImage*) {
  BattStandIn("transition in");
  return 1;
}
int BattTransitionOut(GfxImage*, GfxImage*) {
  BattStandIn("transition out");
  return 1;
}
int BattLoadPalAnim() {
  BattStandIn("colour ramps");
  return 1;
}
