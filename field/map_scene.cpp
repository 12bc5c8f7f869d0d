#include "field/map_scene.h"

#include <string>

#include "battle/scene.h"
#include "event/scene.h"
#include "event/script.h"
#include "field/battle_transition.h"
#include "field/equip.h"
#include "field/formation.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_view.h"
#include "field/map_weather.h"
#include "field/menu_field.h"
#include "field/menu_item.h"
#include "field/menu_magic.h"
#include "field/status.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/shell.h"
#include "game/stawnd.h"
#include "game/story.h"
#include "game/ui.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/input.h"
#include "platform/testmode.h"
#include "platform/window.h"

int gFieldState = FIELD_STATE_NEW_GAME;
int gEncounterRate = 1;
int gEncounterOff = 0;
unsigned gEncounterCounter = 0;
int gLastStepEvent = -1;
int gSkipFadeIn = 0;

namespace {

constexpr int kPrologueMap = 27, kPrologueX = 682, kPrologueY = 268;
constexpr const char* kPrologueScript = "EVT_000.VSR";
constexpr int kArrivalFrameCap = 129;
constexpr int kFirstActorTalk = 1, kLastActorTalk = 23;
constexpr int kMainCharacters = 6;
// The cell ahead of each facing, one cell away.
constexpr int kAheadX[8] = {0, -16, -16, -16, 0, 16, 16, 16};
constexpr int kAheadY[8] = {16, 16, 0, -16, -16, -16, 0, 16};
enum : int { EVENT_STEP_ON = 1, EVENT_EXAMINE = 2, EVENT_FACED = 4 };

int PlayerFacing() { return gActorSequence[0] % 8; }

void StandStill() { MapSetActorAnim(0, PlayerFacing()); }

// Loads the map's script and seeks the label: 1 when found.
bool SeekMapLabel(int label) {
  MapLoadScript(gMapId);
  return EvtSeekLabel(label) == 1;
}

// Examine and talk events start whether or not the label is there: without it
// the event scene ends at once.
void StartExamineEvent(int label) {
  SeekMapLabel(label);
  EvtSceneEnter();
  gBannerArmed = 0;
}

// The label of examining a cell in a facing, -1 for a cell with no such event.
int ExamineLabel(int cell, int facing) {
  if (cell < 0) return -1;
  const int no = gMapData.EventNo[cell];
  switch (gMapData.EventType[cell]) {
    case EVENT_EXAMINE: return static_cast<uint8_t>(no + MAP_LABEL_EXAMINE);
    case EVENT_FACED:
      return static_cast<uint8_t>(no + (facing >= 3 && facing <= 5 ? MAP_LABEL_FACE_UP : MAP_LABEL_FACE_OTHER));
    default: return -1;
  }
}

// The screen's base and frame drawn onto the back surface; with blackView the
// view is black instead of the base's picture.
void DrawScreenFrame(bool blackView) {
  UiDrawScreenBase(gScreenBuf, SCREEN_W, SCREEN_H);
  UiDrawScreenFrame(gScreenBuf, SCREEN_W, SCREEN_H);
  if (blackView) GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H, 0);
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

bool Defeated() { return MapCheckPartyAlive() <= 0; }

// The game is over: what the field holds is freed and the title comes back.
void BackToTitle() {
  MapFreeActors();
  MapFreeWeather();
  MapFreeTilesets();
  gFieldState = FIELD_STATE_NEW_GAME;
  SceneChange(SCENE_TITLE_ENTRY);
}

// The event number of the step-on cell under the player, -1 off such cells.
int StepEventUnderPlayer() {
  const int cell = MapGetTileIndex(gActorPos[0].x, gActorPos[0].y);
  return cell >= 0 && gMapData.EventType[cell] == EVENT_STEP_ON ? gMapData.EventNo[cell] : -1;
}

}  // namespace

int MapSceneEnter(int map, int x, int y) {
  InpClearKeys();
  MapLoadPlayerSprite(1);
  MapFreeActors();
  MapLoadFootstepSprites();  // frees the ones a former game left
  MapClearObjects();
  if (!gViewImage) MapCreateViewImage();
  MapRecalcParty();
  MapBuildColourFilter();
  if (EvtGetEpisode() != 0) {
    MapWarp(map, x, y);
    MapRedrawView();
    for (int i = 0; i < 2; ++i) {
      DrawScreenFrame(false);
      GfxPresent();
    }
    StawndSlideIn();
    UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H);
    return 1;
  }
  // A prologue that stopped on a script error, or that cannot start, leaves no
  // game to begin (the field would enter it again and again on a black
  // screen): the title comes back.
  if (EvtScriptFailed(kPrologueScript)) {
    BackToTitle();
    return 0;
  }
  // A new game comes from the title's full picture: the field's frame and
  // status window go round a black view, on both surfaces of a flip chain, as
  // a loaded game has them.
  for (int i = 0; i < 2; ++i) {
    DrawScreenFrame(true);
    StawndDraw();
    GfxPresent();
  }
  EvtLoadScript(kPrologueScript);
  if (!EvtSeekLabel(0)) {
    if (gEvtScript.Buffer) EvtScriptDamaged(EvtLoadedFrom(), "it has no label 0, where a new game begins");
    BackToTitle();
    return 0;
  }
  EvtSceneEnter();
  return 1;
}

int MapSceneProcess() {
  if (gFieldState != FIELD_STATE_WALKING) gFieldShortcut = 0;
  switch (gFieldState) {
    case FIELD_STATE_NEW_GAME:
      // The prologue could not run: the title comes back, as after a game over.
      if (!MapSceneEnter(kPrologueMap, kPrologueX, kPrologueY)) return 1;
      break;
    case FIELD_STATE_WALKING: MapRunActorScripts(); break;
    case FIELD_STATE_MENU: MenuFieldProcess(); break;
    case FIELD_STATE_LEDGE: MapStepLedgeJump(); break;
    case FIELD_STATE_ARRIVED: MapArrive(); break;
    case FIELD_STATE_FADE_IN:
      // The cross-fade starts from what the player last saw; the work picture
      // may hold anything by now (the title leaves its menu strip there). An
      // event that closed its windows and warped drew no frame since: the
      // place is shown without them.
      GfxReadSurface(gWorkScreenBuf, nullptr);
      EvtUncoverClosedWindows(gWorkScreenBuf);
      MapFadeIn();
      gFieldState = FIELD_STATE_WALKING;
      break;
    case FIELD_STATE_SETTLE: gFieldState = FIELD_STATE_WALKING; break;
    case FIELD_STATE_RESUME:
      gFieldState = FIELD_STATE_SETTLE;
      MapSceneDraw(1);
      break;
    case FIELD_STATE_TRAINING:
      MapRebuildAfterBattle(gMapId);
      SceneChange(SCENE_SHOP);
      break;
    case FIELD_STATE_GAME_OVER: BackToTitle(); return 1;
    case FIELD_STATE_EVENT_BATTLE:
      if (Defeated()) {
        gFieldState = FIELD_STATE_GAME_OVER;
        EvtSceneLeave();
        return 1;
      }
      MapRebuildAfterBattle(gMapId);
      SceneChange(SCENE_EVENT);
      break;
    case FIELD_STATE_FIELD_BATTLE:
      if (Defeated()) {
        gFieldState = FIELD_STATE_GAME_OVER;
        return 1;
      }
      StawndSlideIn();
      StawndDraw();
      GfxPresent();
      StawndDraw();
      MapRebuildAfterBattle(gMapId);
      if (MapGetScript(gMapId) && SeekMapLabel(MAP_LABEL_AFTER_BATTLE)) EvtSceneEnter();
      break;
    default: break;
  }
  MapAnimateActors();
  if (gSceneId != SCENE_FIELD) return 1;
  if (gArrivalFrames < kArrivalFrameCap) ++gArrivalFrames;
  MapCyclePalette();
  MapDriftWeather();
  return 1;
}

void MapSceneDraw(int drawn) {
  if (gSceneId != SCENE_FIELD) return;
  switch (gFieldState) {
    case FIELD_STATE_NEW_GAME:
    case FIELD_STATE_ARRIVED:
    case FIELD_STATE_FADE_IN:
    case FIELD_STATE_GAME_OVER:
    case FIELD_STATE_EVENT_BATTLE: return;
    default: break;
  }
  if (drawn)
    MapRender();
  else
    MapStepPalette();
}

int MapSetState(int state) {
  gFieldState = state;
  return 1;
}

int MapArrive() {
  gFieldState = gSkipFadeIn || gMapKind != MAP_KIND_WORLD ? FIELD_STATE_WALKING : FIELD_STATE_FADE_IN;
  gSkipFadeIn = 0;
  return MapRunEntryEvent(gMapId);
}

int MapLoadScript(int mapId) {
  EvtLoadScript(MapGetScript(mapId));
  const EvtScript& s = gEvtScript;
  if (s.Buffer && !EvtHasLabels(s.Buffer, s.Size))
    EvtScriptDamaged(EvtLoadedFrom(), s.Size == 0 ? "it is empty, so none of its events can run"
                                                  : "it holds no label, so none of its events can run");
  return 1;
}

int MapRunEntryEvent(int mapId) {
  MapPlayMusic();
  if (gMapKind != MAP_KIND_WORLD || !MapGetScript(mapId)) return 1;
  MapLoadScript(mapId);
  if (EvtSeekLabel(MAP_LABEL_ARRIVAL)) EvtSceneEnter();
  return 1;
}

// A map without an exit event keeps the player at its edge. The event's first
// pass may end at once and return to the field, whose step finds the player
// still at the edge: that nested call starts nothing (it recursed until the
// stack ran out); the next frame tries again.
int MapRunExitEvent() {
  static bool running = false;
  if (running || !MapGetScript(gMapId) || !SeekMapLabel(MAP_LABEL_EXIT)) return 0;
  running = true;
  EvtSceneEnter();
  running = false;
  return 1;
}

int MapExamineTile(int x, int y, int facing) {
  const int label = ExamineLabel(MapGetTileIndex(x, y), facing);
  if (label < 0 || !MapGetScript(gMapId)) return 0;
  StartExamineEvent(label);
  StandStill();
  return 1;
}

int MapExamineFront() {
  if (!MapGetScript(gMapId)) return 0;
  const int f = PlayerFacing();
  const ActorPos at = gActorPos[0];
  if (MapExamineTile(at.x + kAheadX[f], at.y + kAheadY[f], f)) return 1;
  const ActorPos half = {at.x + kAheadX[f] / 2, at.y + kAheadY[f] / 2};
  const int map = gMapId;
  gActorPos[0] = half;
  // The talk's first pass runs with the player at the half-step point.
  const int n = MapActorNear(0);
  if (n >= kFirstActorTalk && n <= kLastActorTalk) StartExamineEvent(MAP_LABEL_ACTOR + n);
  StandStill();
  // An event that warped or placed the player keeps where it put her.
  if (gMapId == map && gActorPos[0].x == half.x && gActorPos[0].y == half.y) gActorPos[0] = at;
  return 1;
}

int MapExamineCommand() {
  MenuFieldClose();
  const int f = PlayerFacing();
  const int x = gActorPos[0].x + kAheadX[f], y = gActorPos[0].y + kAheadY[f];
  if (ExamineLabel(MapGetTileIndex(x, y), f) >= 0) return MapExamineTile(x, y, f);
  return MapExamineFront();
}

int MapStepEvents() {
  const int no = StepEventUnderPlayer();
  if (no < 0) {
    gLastStepEvent = -1;
    return 1;
  }
  if (no == gLastStepEvent) return 1;
  if (!MapGetScript(gMapId) || !SeekMapLabel(no)) return 0;
  StandStill();
  // Recorded before the first pass: an event that ends at once returns to
  // the field, whose next player step must not fire it again.
  gLastStepEvent = no;
  EvtSceneEnter();
  return 1;
}

void MapArmStepEvents() { gLastStepEvent = StepEventUnderPlayer(); }

int MapShortcutDispatch() {
  if (InpGetKeyState(SCAN_F10) == INP_RELEASED) gFieldShortcut = SHORTCUT_OPTIONS;
  const int shortcut = gFieldShortcut;
  gFieldShortcut = 0;
  switch (shortcut) {
    case 1: SceneEnter(SCENE_SAVE, 0); return 1;
    case 2: ItemMenuSceneEnter(); return 1;
    case 3: MagicSceneEnter(); return 1;
    case 4: EquipSceneEnter(); return 1;
    case 5: StatusSceneEnter(); return 1;
    case 6: FormSceneEnter(); return 1;
    case SHORTCUT_OPTIONS: SceneEnter(SCENE_OPTIONS, 0); return 1;
    case SHORTCUT_CLOSE: PlatSendMessage(gMainWnd, PLAT_MSG_CLOSE, 0, 0); return 1;
    default: return 0;
  }
}

int MapGetEncounterOff() { return gEncounterOff; }

int MapSetEncounter(int value) {
  if (value == ENCOUNTER_SWITCH_ON)
    gEncounterOff = 0;
  else if (value == ENCOUNTER_SWITCH_OFF)
    gEncounterOff = 1;
  else
    gEncounterRate = value;
  return 1;
}

namespace {

// The player's cell's battle layers: its enemy group and background (0 for
// both off the map).
struct CellBattle {
  int group, bg;
};
CellBattle PlayerCellBattle() {
  const int cell = MapGetTileIndex(gActorPos[0].x, gActorPos[0].y);
  if (cell < 0) return {0, 0};
  return {gMapBattleLayers.EnemyGroup[cell], gMapBattleLayers.BattleBg[cell]};
}

}  // namespace

int MapEncounterStep() {
  if (gEncounterOff == 1 || gEncounterRate == ENCOUNTER_NONE) return 1;
  gEncounterCounter = gEncounterCounter + gEncounterCounter / 128 + 1;
  const int r = GameRand();
  if (static_cast<unsigned>(r / gEncounterRate) >= gEncounterCounter) return 1;
  MapStartBattle();
  gEncounterCounter = 0;
  return 0;
}

namespace {

// Episodes whose field battles play the second battle music.
bool SecondBattleMusic(int episode) {
  return episode == 10 || episode == 13 || episode == 20 || (episode >= 31 && episode <= 44);
}

}  // namespace

int MapStartBattle() {
  SndStopBgm();
  SndPlaySe(134);
  MapPlayBattleTransition(GameRand() % 6);
  SndRequestBgm(SecondBattleMusic(EvtGetEpisode()) ? 10 : 9);
  // The player's cell is read before the field lets go of its map.
  const auto [group, bg] = PlayerCellBattle();
  MapRelease(0);
  // Tests follow where field battles start.
  if (PlatTestMode())
    PlatTestTrace("field battle: map " + std::to_string(gMapId) +
                  (gEncounterRate == ENCOUNTER_SCRIPTED
                       ? std::string(", scripted")
                       : ", group " + std::to_string(group) + ", background " + std::to_string(bg)));
  if (gEncounterRate != ENCOUNTER_SCRIPTED) {
    BattSetEnemyGroup(static_cast<uint16_t>(group));
    BattSetBackground(bg);
  }
  StawndSlideIn();
  BattSceneEnter();
  gFieldState = FIELD_STATE_FIELD_BATTLE;
  return 1;
}

int MapCheckPartyAlive() {
  bool living = false, standing = false;
  for (uint16_t id : gBattleLineup) {
    if (id >= kMainCharacters) continue;
    const CharRecord* r = PartyGetCharRecord(id);
    if (!r || r->HP <= 0) continue;
    living = true;
    if (!(r->Status & (STATUS_PARALYSIS | STATUS_STONE))) standing = true;
  }
  if (!living) return 0;
  if (!standing) return -1;
  for (uint16_t id : gBattleLineup) {
    CharRecord* r = PartyGetCharRecord(id);
    if (id == CHAR_NONE || !r) continue;
    r->Status &= static_cast<uint16_t>(~(STATUS_PARALYSIS | STATUS_STONE));
    if (r->HP == 0) PartyAddHP(id, 1);
  }
  return 1;
}
