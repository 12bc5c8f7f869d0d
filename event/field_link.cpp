// The field calls of the event scene. The field modules are not built yet, so
// each answers as with no map loaded.
#include "event/field_link.h"

#include <algorithm>

#include "event/scene.h"
#include "media/display.h"

int EvtFieldMapId() { return 0; }

// Without a map the field view is black, as the field scene's own frame is.
void EvtFieldDrawView() {
  for (int y = EVT_VIEW_Y; y < EVT_VIEW_Y + EVT_VIEW_H; ++y)
    std::fill_n(gScreenBuf + y * SCREEN_W + EVT_VIEW_X, EVT_VIEW_W, uint16_t{0});
}

void EvtFieldAnimateActors() {}

void EvtFieldCyclePalette() {}

void EvtFieldRunActors() {}

void EvtFieldRestore() {}

int EvtFieldReturnPlace(int*, int*, int*, int*) { return 0; }

void EvtFieldPuzzleReset() {}

int EvtFieldPlayerCell(int*, int*) { return 0; }

int EvtFieldPuzzleStep(int n) { return n == 128 ? 0 : 1; }

int EvtFieldPuzzleAllowed(int, int) { return 255; }

int EvtFieldReadDirInput() { return 0; }

int EvtFieldPlayerScreenPos(int*, int*) { return 0; }

void EvtFieldSetPlayerScript(const char*) {}
