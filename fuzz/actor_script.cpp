// Command strings of arbitrary bytes: the input fills the 128-byte strings of
// a few actors on a small map (the rest of it the read positions), and every
// string runs for a few frames; nothing may be read or written outside them.
#include <cstring>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "fuzz/fuzz_util.h"
#include "game/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  static const bool ready = [] {
    std::memset(&gMapData, 0, sizeof gMapData);
    gMapData.Width = 24;
    gMapData.Height = 20;
    for (int c = 0; c < 24; ++c) gMapData.TileFlags[8 * MAP_CELLS + c] = 1;  // a wall across
    gMapData.EventType[4 * MAP_CELLS + 5] = 1;
    return true;
  }();
  (void)ready;
  gSceneId = SCENE_FIELD;
  gOriginCol = gOriginRow = 0;
  gScrollX = gScrollY = 16;
  for (int n = 0; n < ACTOR_SLOTS; ++n) {
    const size_t at = static_cast<size_t>(n) * ACTOR_SCRIPT_SIZE;
    std::memset(gActorScript[n], 0, ACTOR_SCRIPT_SIZE);
    if (at < size) std::memcpy(gActorScript[n], data + at, std::min<size_t>(ACTOR_SCRIPT_SIZE, size - at));
    gActorScriptPos[n] = size > static_cast<size_t>(n) ? data[size - 1 - n] : 0;
    gActorPos[n] = {40 + 12 * n, 100};
    if (n < ACTOR_SPRITES) gActorMode[n] = 0, gActorPaused[n] = 0;
  }
  gActorScript[0][0] = 'X';  // the player's input is not part of this
  for (int frame = 0; frame < 8; ++frame) MapRunActorScripts();
  return 0;
}
