#include "game/scene.h"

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
SceneFrameHooks gSceneFrameHooks = {};

namespace {

// The tick count may itself be 0 when the first frame is drawn, so whether the
// schedule has started is kept apart from the base tick.
bool gPacingStarted = false;
uint32_t gSceneChanges = 0;

struct SceneEntry {
  int id;
  SceneFuncs funcs;
  SceneDoors doors;
};

// Every scene id; the program's scene table puts their functions in.
SceneEntry gScenes[] = {
    {SCENE_FIELD, {}, {}},       {SCENE_EVENT, {}, {}},     {SCENE_BATTLE, {}, {}}, {SCENE_OPTIONS, {}, {}},
    {SCENE_ITEMS, {}, {}},       {SCENE_STATUS, {}, {}},    {SCENE_SHOP, {}, {}},   {SCENE_KEY_ASSIGN, {}, {}},
    {SCENE_FORMATION, {}, {}},   {SCENE_EQUIPMENT, {}, {}}, {SCENE_SAVE, {}, {}},   {SCENE_FIELD_MAGIC, {}, {}},
    {SCENE_MINIGAME, {}, {}},    {SCENE_MOVIE, {}, {}},     {SCENE_SHOW, {}, {}},   {SCENE_TITLE, {}, {}},
    {SCENE_TITLE_ENTRY, {}, {}},
};

SceneEntry* FindScene(int id) {
  for (SceneEntry& s : gScenes)
    if (s.id == id) return &s;
  return nullptr;
}

}  // namespace

int SceneChange(int id) {
  ++gSceneChanges;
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

uint32_t SceneGetChangeCount() { return gSceneChanges; }

int SceneEnter(int id, int arg) {
  const SceneEntry* s = FindScene(id);
  return s && s->doors.enter ? s->doors.enter(arg) : 0;
}

int SceneMovieEnd() {
  if (const SceneEntry* s = FindScene(SCENE_MOVIE); gSceneId == SCENE_MOVIE && s->doors.leave) s->doors.leave();
  return 1;
}

SceneFuncs* SceneGetFuncs(int id) {
  SceneEntry* s = FindScene(id);
  return s ? &s->funcs : nullptr;
}

int SceneInstall(int id, SceneFuncs funcs, SceneDoors doors) {
  SceneEntry* s = FindScene(id);
  if (!s) return 0;
  s->funcs = funcs;
  s->doors = doors;
  return 1;
}

int SceneProcess() {
  switch (gSceneId) {
    case SCENE_BACK_TO_FIELD: SceneChange(SCENE_FIELD); break;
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
  if (!force && gSceneFrameHooks.overlay) gSceneFrameHooks.overlay();
  if (drawn) {
    GfxPresent();
    if (gShotEnabled == 1 && gSceneFrameHooks.screenshot) gSceneFrameHooks.screenshot(gShotNumber++);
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
