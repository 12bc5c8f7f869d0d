// The field calls of the event scene. The map's are wired; the actors, the
// player's sprite and movement and the floor-switch puzzle are not built yet,
// so their calls answer as with no actor and no puzzle.
#include "event/field_link.h"

#include <algorithm>

#include "event/scene.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "media/display.h"

namespace {

// A map is live once its tilesets are loaded.
bool MapLive() { return gLowerTileset != nullptr; }

}  // namespace

int EvtFieldMapId() { return gMapId; }

// Without a map the field view is black, as the field scene's own frame is.
void EvtFieldDrawView() {
  EvtFieldAnimateActors();
  if (MapLive()) {
    MapRender();
    return;
  }
  for (int y = EVT_VIEW_Y; y < EVT_VIEW_Y + EVT_VIEW_H; ++y)
    std::fill_n(gScreenBuf + y * SCREEN_W + EVT_VIEW_X, EVT_VIEW_W, uint16_t{0});
}

void EvtFieldDarken(int offset) { MapDarken(offset); }

void EvtFieldPlayMusic() { MapPlayMusic(); }

void EvtFieldDrawShadow(AcfAnim* anim, int x, int y) { MapDrawActorShadow(anim, x, y); }

void EvtFieldSetWallCheck(int) {}

void EvtFieldAnimateActors() {}

void EvtFieldCyclePalette() { MapCyclePalette(); }

void EvtFieldRunActors() {}

void EvtFieldRestore() {}

int EvtFieldReturnPlace(int* mapId, int* tileX, int* tileY, int* kind) {
  if (!MapLive()) return 0;
  *mapId = gMapId;
  *tileX = gActorPos[0].x / 16;
  *tileY = gActorPos[0].y / 16;
  *kind = gMapKind;
  return 1;
}

void EvtFieldPuzzleReset() {}

int EvtFieldPlayerCell(int*, int*) { return 0; }

int EvtFieldPuzzleStep(int n) { return n == 128 ? 0 : 1; }

int EvtFieldPuzzleAllowed(int, int) { return 255; }

int EvtFieldReadDirInput() { return 0; }

int EvtFieldPlayerScreenPos(int*, int*) { return 0; }

void EvtFieldSetPlayerScript(const char*) {}
