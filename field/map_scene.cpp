#include "field/map_scene.h"

int gFieldState = 0;
int gEncounterStepsAsked = 0;

int MapRunEntryEvent() { return 0; }

int MapRunExitEvent() { return 0; }

int MapShortcutDispatch() { return 0; }

int MapExamineFront() { return 0; }

int MapStepEvents() { return 0; }

int MapEncounterStep() {
  ++gEncounterStepsAsked;
  return 0;
}
