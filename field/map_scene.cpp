#include "field/map_scene.h"

#include "event/scene.h"
#include "event/script.h"
#include "field/map.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "media/display.h"

int gFieldState = 0;
int gEncounterStepsAsked = 0;

int MapRunEntryEvent() { return 0; }

int MapRunExitEvent() { return 0; }

int MapShortcutDispatch() { return 0; }

int MapExamineFront() { return 0; }

int MapStepEvents() { return 0; }

int MapEncounterStep() {
  ++gEncounterStepsAsked;
  return 0;
}

int MapCheckPartyAlive() {
  constexpr uint16_t kBound = STATUS_PARALYSIS | STATUS_STONE;
  bool standing = false, free = false;
  for (uint16_t c : gBattleLineup) {
    const CharRecord* r = c < MAIN_CHAR_COUNT ? PartyGetCharRecord(c) : nullptr;
    if (!r || r->HP <= 0) continue;
    standing = true;
    free = free || !(r->Status & kBound);
  }
  if (!standing) return 0;
  if (!free) return -1;
  for (uint16_t c : gBattleLineup)
    if (CharRecord* r = c != CHAR_NONE ? PartyGetCharRecord(c) : nullptr) {
      r->Status &= static_cast<uint16_t>(~kBound);
      if (r->HP == 0) PartyAddHP(c, 1);
    }
  return 1;
}

int MapSceneProcess() {
  switch (gFieldState) {
    case FIELD_STATE_TRAINING:
      MapRebuildAfterBattle(gMapId);
      SceneChange(SCENE_SHOP);
      break;
    case FIELD_STATE_EVENT_BATTLE:
      if (MapCheckPartyAlive() <= 0) {
        gFieldState = FIELD_STATE_GAME_OVER;
        EvtSceneLeave();
        break;
      }
      MapRebuildAfterBattle(gMapId);
      SceneChange(SCENE_EVENT);
      break;
    case FIELD_STATE_FIELD_BATTLE:
      if (MapCheckPartyAlive() <= 0) {
        gFieldState = FIELD_STATE_GAME_OVER;
        break;
      }
      StawndSlideIn();
      StawndDraw();
      GfxPresent();
      StawndDraw();
      MapRebuildAfterBattle(gMapId);
      if (gMapId >= 0 && gMapId < MAP_COUNT && gMapDefs[gMapId].Script) {
        EvtLoadScript(gMapDefs[gMapId].Script);
        if (EvtSeekLabel(MAP_LABEL_AFTER_BATTLE)) EvtSceneEnter();
      }
      break;
    default: break;
  }
  return 1;
}
