#include "game/scene.h"

#include "battle/scene.h"
#include "event/movie.h"
#include "event/scene.h"
#include "event/show.h"
#include "field/equip.h"
#include "field/formation.h"
#include "field/map_scene.h"
#include "field/menu_item.h"
#include "field/menu_magic.h"
#include "field/mini.h"
#include "field/shop.h"
#include "field/status.h"
#include "game/debug.h"
#include "game/options.h"
#include "game/save.h"
#include "game/title.h"
#include "media/display.h"
#include "media/input.h"
#include "platform/system.h"

int gSceneId = SCENE_BACK_TO_FIELD;
uint16_t gFramePeriod = 33;
int gDrawInterval = 2;
// 1 = SceneChange runs the scene's process at once: ids 0, 1, 3, 6, 11, 12-57.
const uint8_t gSceneEntryProcess[58] = {
    1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};
uint32_t gFrameBaseTick = 0;
uint32_t gFrameDeadline = 0;
uint32_t gFramesSinceDraw = 0;
int gShotNumber = 0;
int gShotEnabled = 0;

namespace {

// The tick count may itself be 0 when the first frame is drawn, so whether the
// schedule has started is kept apart from the base tick.
bool gPacingStarted = false;

struct SceneEntry {
  int id;
  SceneFuncs funcs;
};

// Every scene id with its functions; a scene without them does nothing yet.
SceneEntry gScenes[] = {
    {SCENE_FIELD, {MapSceneProcess, MapSceneDraw}},
    {SCENE_EVENT, {EvtSceneProcess, EvtSceneDraw}},
    {SCENE_BATTLE, {BattSceneProcess, [](int drawn) { BattSceneDraw(drawn); }}},
    {SCENE_OPTIONS, {OptSceneProcess, OptSceneDraw}},
    {SCENE_ITEMS, {ItemMenuSceneProcess, ItemMenuSceneDraw}},
    {SCENE_STATUS, {StatusSceneProcess, StatusSceneDraw}},
    {SCENE_SHOP, {ShopSceneProcess, ShopSceneDraw}},
    {SCENE_KEY_ASSIGN, {OptKeyAssignSceneProcess, OptKeyAssignSceneDraw}},
    {SCENE_FORMATION, {FormSceneProcess, FormSceneDraw}},
    {SCENE_EQUIPMENT, {EquipSceneProcess, EquipSceneDraw}},
    {SCENE_SAVE, {SaveSceneProcess, SaveSceneDraw}},
    {SCENE_FIELD_MAGIC, {MagicSceneProcess, MagicSceneDraw}},
    {SCENE_MINIGAME, {MiniSceneProcess, MiniSceneDraw}},
    {SCENE_MOVIE, {MovieSceneProcess, nullptr}},
    {SCENE_SHOW, {ShowSceneProcess, ShowSceneDraw}},
    {SCENE_TITLE, {TitleSceneProcess, TitleSceneDraw}},
};

}  // namespace

int SceneChange(int id) {
  if (id == SCENE_DROP_TO_FIELD) {
    gSceneId = SCENE_FIELD;
    return 1;
  }
  const int old = gSceneId;
  gSceneId = id;
  if (old == SCENE_SAVE) return old;
  if (id >= 0 && id < 58 && gSceneEntryProcess[id]) {
    // The pass's input belongs to the screen before: what it used is not
    // used again.
    InpDropUsedInput();
    SceneProcess();
  }
  return old;
}

int SceneGetId() { return gSceneId; }

int SceneMovieEnd() {
  if (gSceneId == SCENE_MOVIE) MovieSceneLeave();
  return 1;
}

SceneFuncs* SceneGetFuncs(int id) {
  for (SceneEntry& s : gScenes)
    if (s.id == id) return &s.funcs;
  return nullptr;
}

int SceneProcess() {
  switch (gSceneId) {
    case SCENE_BACK_TO_FIELD: SceneChange(SCENE_FIELD); break;
    case SCENE_TITLE_ENTRY:
      TitleSceneEnter();
      TitleSceneProcess();
      break;
    default:
      if (const SceneFuncs* s = SceneGetFuncs(gSceneId); s && s->process) s->process();
      break;
  }
  return 1;
}

int SceneDraw(int force) {
  if (!gPacingStarted) {
    gPacingStarted = true;
    gFrameBaseTick = PlatGetTickCount();
    gFrameDeadline = 0;
  }
  int drawn = (gFramesSinceDraw >= static_cast<uint32_t>(gDrawInterval)) || force ? 1 : 0;
  if (gSceneId == SCENE_MOVIE) return 1;
  const SceneFuncs* scene = SceneGetFuncs(gSceneId);
  if (!scene || !scene->draw) return 0;
  // The show is presented every pass: the scene that drew decides, even when
  // its draw switched scenes.
  const int drawnScene = gSceneId;
  scene->draw(drawn);
  if (drawnScene == SCENE_SHOW) drawn = 1;
  if (!force) DbgDrawOverlay();
  if (drawn) {
    GfxPresent();
    if (gShotEnabled == 1) AppSaveScreenshot(gShotNumber++);
    gFramesSinceDraw = 0;
    PlatWaitUntil(gFrameBaseTick + gFrameDeadline);
    const uint32_t elapsed = PlatGetTickCount() - gFrameBaseTick;
    if (elapsed > gFrameDeadline + gFramePeriod) gFrameDeadline = elapsed;
  }
  ++gFramesSinceDraw;
  gFrameDeadline += gFramePeriod;
  return 1;
}

uint16_t SceneSetFrameRate(uint16_t rate) {
  const uint16_t previous = static_cast<uint16_t>(1000 / gFramePeriod);
  if (rate == 0) return previous;  // a rate of 0 has no period
  const int period = 1000 / rate;
  gFramePeriod = static_cast<uint16_t>(period < 1 ? 1 : period);
  return previous;
}

int SceneGetFrameRate() { return 1000 / gFramePeriod; }

int SceneSetDrawInterval(int n) {
  const int previous = gDrawInterval;
  gDrawInterval = n;
  return previous;
}

int SceneGetDrawInterval() { return gDrawInterval; }

void SceneResetPacing() {
  gPacingStarted = false;
  gFrameBaseTick = 0;
  gFrameDeadline = 0;
  gFramesSinceDraw = 0;
}
