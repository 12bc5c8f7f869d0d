#include "event/scene.h"

#include "event/field_link.h"
#include "event/script.h"
#include "event/story.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"

EvtSceneCtx gEvtSceneCtx = {EVT_VIEW_FIELD, 0, nullptr};
int gWordSkip = 1;

namespace {

bool EvtIsFieldView(int mode) {
  return mode == EVT_VIEW_FIELD || mode == EVT_VIEW_PANORAMA || mode == EVT_VIEW_PUZZLE_WALK ||
         mode == EVT_VIEW_PUZZLE_RESET;
}

void EvtRecordReturnPoint() {
  int mapId = 0, tileX = 0, tileY = 0, kind = 0;
  if (!EvtFieldReturnPlace(&mapId, &tileX, &tileY, &kind)) return;
  gStoryFlags[STORY_RETURN_MAP] = static_cast<uint8_t>(mapId & 0xFF);
  gStoryFlags[STORY_RETURN_MAP + 1] = static_cast<uint8_t>(mapId >> 8);
  gStoryFlags[STORY_RETURN_X] = static_cast<uint8_t>(tileX);
  gStoryFlags[STORY_RETURN_Y] = static_cast<uint8_t>(tileY);
  gStoryFlags[STORY_RETURN_KIND] = static_cast<uint8_t>(kind);
}

}  // namespace

int EvtSceneEnter() {
  gEvtSceneCtx.Tint = 0;
  gEvtSceneCtx.ViewMode = EVT_VIEW_FIELD;
  SceneChange(SCENE_EVENT);
  return 1;
}

int EvtSceneLeave() {
  // A press that ended the event must not act again on the field.
  InpUpdate();
  InpIsKeyPressed(INP_KEY_CANCEL);
  InpGetMouseButton(2);
  EvtFieldRestore();
  if (gReturnPointPending) {
    EvtRecordReturnPoint();
    gReturnPointPending = 0;
  }
  SceneSetFrameRate(30);
  SceneChange(SCENE_FIELD);
  return 1;
}

int EvtSceneProcess() {
  const int mode = gEvtSceneCtx.ViewMode;
  if (mode == EVT_VIEW_FIELD) EvtFieldCyclePalette();
  EvtUpdate();
  // The field actors walk their command strings in every view but the stage
  // (whose characters have motion strings) and the picture view.
  if (gEvtSceneCtx.ViewMode != EVT_VIEW_STAGE && gEvtSceneCtx.ViewMode != EVT_VIEW_PICTURE) EvtFieldRunActors();
  return 1;
}

void EvtSceneDraw(int drawn) {
  if (gSceneId != SCENE_EVENT) return;
  const int mode = gEvtSceneCtx.ViewMode;
  if (!drawn) {
    if (EvtIsFieldView(mode)) EvtFieldAnimateActors();
    return;
  }
  if (mode == EVT_VIEW_NONE) return;
  if (EvtIsFieldView(mode)) EvtFieldDrawView();
  if (gEvtSceneCtx.Menu) WinListDraw(gEvtSceneCtx.Menu, gEvtScript.MenuX, gEvtScript.MenuY);
  GfxWriteSurfaceRect(nullptr, EVT_VIEW_X, EVT_VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y,
                      EVT_VIEW_W, EVT_VIEW_H);
}
