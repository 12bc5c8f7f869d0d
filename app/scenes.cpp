// The program's scene table: every scene id with the functions of the module
// that runs it, put into the scene interface before main runs, with the doors
// that lower modules open the top screens by, debug mode's frame hooks and the
// battle's values for the status window.
#include "app/debug.h"
#include "app/options.h"
#include "app/save_screen.h"
#include "app/title.h"
#include "battle/scene.h"
#include "battle/setup.h"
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
#include "game/scene.h"
#include "game/stawnd.h"

namespace {

struct SceneRow {
  int id;
  SceneFuncs funcs;
  SceneDoors doors;
};

// Scene 130 sets the title up and runs its first pass at once.
int TitleEntryProcess() {
  TitleSceneEnter();
  return TitleSceneProcess();
}

const SceneRow kScenes[] = {
    {SCENE_FIELD, {MapSceneProcess, MapSceneDraw}, {}},
    {SCENE_EVENT, {EvtSceneProcess, EvtSceneDraw}, {}},
    {SCENE_BATTLE, {BattSceneProcess, [](int drawn) { BattSceneDraw(drawn); }}, {}},
    {SCENE_OPTIONS, {OptSceneProcess, OptSceneDraw}, {[](int) { return OptSceneEnter(); }, nullptr}},
    {SCENE_ITEMS, {ItemMenuSceneProcess, ItemMenuSceneDraw}, {}},
    {SCENE_STATUS, {StatusSceneProcess, StatusSceneDraw}, {}},
    {SCENE_SHOP, {ShopSceneProcess, ShopSceneDraw}, {}},
    {SCENE_KEY_ASSIGN, {OptKeyAssignSceneProcess, OptKeyAssignSceneDraw}, {}},
    {SCENE_FORMATION, {FormSceneProcess, FormSceneDraw}, {}},
    {SCENE_EQUIPMENT, {EquipSceneProcess, EquipSceneDraw}, {}},
    {SCENE_SAVE, {SaveSceneProcess, SaveSceneDraw}, {SaveSceneEnter, nullptr}},
    {SCENE_FIELD_MAGIC, {MagicSceneProcess, MagicSceneDraw}, {}},
    {SCENE_MINIGAME, {MiniSceneProcess, MiniSceneDraw}, {}},
    {SCENE_MOVIE, {MovieSceneProcess, nullptr}, {nullptr, MovieSceneLeave}},
    {SCENE_SHOW, {ShowSceneProcess, ShowSceneDraw}, {}},
    {SCENE_TITLE, {TitleSceneProcess, TitleSceneDraw}, {}},
    {SCENE_TITLE_ENTRY, {TitleEntryProcess, nullptr}, {}},
};

bool InstallScenes() {
  for (const SceneRow& row : kScenes) SceneInstall(row.id, row.funcs, row.doors);
  gSceneFrameHooks = {DbgDrawOverlay, AppSaveScreenshot};
  StawndSetBattleValues(BattStawndValues);
  return true;
}

const bool gScenesInstalled = InstallScenes();

}  // namespace
