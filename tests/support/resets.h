// The battle camera's, the actors' and the walk's module state put back as a
// program start holds it, for fixtures whose tests must not see what an
// earlier test left there. The program starts from that state once and never
// needs it again: a battle's entry keeps what a script left, and every map
// places its own actors.
#pragma once

#include <cstring>

#include "battle/camera.h"
#include "battle/view.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "media/image.h"

// The zoom, the shake, the colour effect, the overlay (its picture freed) and
// the results' flag. 1.
inline int BattCameraReset() {
  gBattResultsDone = 1;
  gBattOverlaySpeed = 0;
  gBattZoomOn = gBattZoomStep = gBattZoomSteps = 0;
  gBattZoomFrom = gBattZoomTo = gBattZoomRect = {BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H};
  GfxFreeImage(gBattOverlayImage);
  gBattOverlayImage = nullptr;
  gBattOverlayShown = gBattOverlayLevel = 0;
  gBattShake[0] = gBattShake[1] = 0;
  gBattColourFxOn = gBattColourFxFrame = gBattColourFxNo = 0;
  return 1;
}

// Every actor's place, visibility, mode, sequence, command string and pause,
// the camera actor and its wobble, the facing and the footsteps; the sprites
// stay (MapRelease frees them). 1.
inline int MapResetActors() {
  std::memset(gActorPos, 0, sizeof gActorPos);
  std::memset(gActorVisible, 0, sizeof gActorVisible);
  std::memset(gActorMode, 0, sizeof gActorMode);
  std::memset(gActorSequence, 0, sizeof gActorSequence);
  std::memset(gActorScript, 0, sizeof gActorScript);
  std::memset(gActorScriptPos, 0, sizeof gActorScriptPos);
  std::memset(gActorPaused, 0, sizeof gActorPaused);
  gCameraActor = 0;
  gPlayerDirBits = 0;
  std::memset(gFootstepPos, 0, sizeof gFootstepPos);
  std::memset(gFootstepKind, 0, sizeof gFootstepKind);
  gFootstepNext = gFootstepCounter = 0;
  gCameraWobbleAngle = gCameraWobbleLast = 0;
  return 1;
}

// The wall check, the speed, the ledge jump and the idle count. 1.
inline int MapResetWalk() {
  gWallCheck = 1;
  gPlayerSpeed = 0;
  gLedgePushes = 0;
  gLedgePhase = PHASE_DONE;
  gLedgeTimer = 0;
  gIdleFrames = 0;
  return 1;
}
