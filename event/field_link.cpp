// The field calls of the event scene: the map, its actors, the player and
// the floor-switch puzzle.
#include "event/field_link.h"

#include <algorithm>

#include "event/scene.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_puzzle.h"
#include "field/map_view.h"
#include "media/display.h"

namespace {

// A map is live once its tilesets are loaded.
bool MapLive() { return gLowerTileset != nullptr; }

}  // namespace

// Reads gMapId directly, without the MapLive check the other calls make.
int EvtFieldMapId() { return gMapId; }

// Without a map the field view is black, as the field scene's own frame is.
void EvtFieldDrawView() {
  // The actors' animation step runs whether or not a map is live; only the view itself depends on
  // it.
  EvtFieldAnimateActors();
  if (MapLive()) {
    MapRender();
    return;
  }
  // Each row of the event view rectangle is zeroed from EVT_VIEW_X for EVT_VIEW_W pixels, leaving
  // the rest of gScreenBuf as it was.
  for (int y = EVT_VIEW_Y; y < EVT_VIEW_Y + EVT_VIEW_H; ++y)
    std::fill_n(gScreenBuf + y * SCREEN_W + EVT_VIEW_X, EVT_VIEW_W, uint16_t{0});
}

void EvtFieldDarken(int offset) { MapDarken(offset); }

void EvtFieldPlayMusic() { MapPlayMusic(); }

void EvtFieldDrawShadow(AcfAnim* anim, int x, int y) { MapDrawActorShadow(anim, x, y); }

void EvtFieldSetWallCheck(int on) { MapSetWallCheck(on); }

void EvtFieldAnimateActors() { MapAnimateActors(); }

void EvtFieldCyclePalette() { MapCyclePalette(); }

void EvtFieldRunActors() { MapRunActorScripts(); }

void EvtFieldRestore() {
  MapLoadPlayerSprite(0);
  // Unpauses every sprite slot from 0 to ACTOR_SPRITES - 1, whether or not it was paused.
  for (int n = 0; n < ACTOR_SPRITES; ++n) MapSetActorPaused(n, 0);
  MapSetCameraActor(0);
}

int EvtFieldReturnPlace(int* mapId, int* tileX, int* tileY, int* kind) {
  // Without a live map the outputs are left untouched. Tiles are pixel positions divided by 16, so
  // an x of 682 gives tile 42.
  if (!MapLive()) return 0;
  *mapId = gMapId;
  *tileX = gActorPos[0].x / 16;
  *tileY = gActorPos[0].y / 16;
  *kind = gMapKind;
  return 1;
}

void EvtFieldPuzzleReset() { MapPuzzleReset(); }

int EvtFieldPlayerCell(int* type, int* number) {
  if (!MapLive()) return 0;
  // A negative index reports type and number 0 but still returns 1.
  const int cell = MapGetTileIndex(gActorPos[0].x, gActorPos[0].y);
  *type = cell < 0 ? 0 : gMapData.EventType[cell];
  *number = cell < 0 ? 0 : gMapData.EventNo[cell];
  return 1;
}

int EvtFieldPuzzleStep(int n) { return MapPuzzleStep(n); }

int EvtFieldPuzzleAllowed(int n, int bits) { return MapPuzzleGetAllowedMoves(n, bits); }

int EvtFieldReadDirInput() { return MapReadDirInput(); }

int EvtFieldPlayerScreenPos(int* x, int* y) {
  if (!MapLive()) return 0;
  // MapConvertToScreen rewrites the pair in place, turning map coordinates into screen
  // coordinates.
  int pair[2] = {gActorPos[0].x, gActorPos[0].y};
  MapConvertToScreen(pair);
  *x = pair[0];
  *y = pair[1];
  return 1;
}

void EvtFieldSetPlayerScript(const char* commands) { MapSetActorScript(0, commands); }
