// The field scene: its state and the map events it starts.
#pragma once

// Field states the map operations set or test.
enum : int {
  FIELD_STATE_MENU = 2,
  FIELD_STATE_ARRIVED = 4,
  FIELD_STATE_RESUME = 7,
  FIELD_STATE_TRAINING = 252,
  FIELD_STATE_GAME_OVER = 253,
  FIELD_STATE_EVENT_BATTLE = 254,
  FIELD_STATE_FIELD_BATTLE = 255,
};
extern int gFieldState;
// The map event after a won or fled field battle.
constexpr int MAP_LABEL_AFTER_BATTLE = 192;

// The map events and the encounters of the field. For now none of them
// starts anything: no event runs and no battle begins.
// Runs the current map's entry event.
int MapRunEntryEvent();
// Runs the map's exit event (254) when the player leaves a map that is not
// the world map.
int MapRunExitEvent();
// Runs the pending function-key shortcut.
int MapShortcutDispatch();
// Examines what lies ahead of the player.
int MapExamineFront();
// Starts the step-on event of the player's cell.
int MapStepEvents();
// One step of the encounter counter; 1 when a battle began. For now it only
// counts the steps asked for, in gEncounterStepsAsked.
int MapEncounterStep();
extern int gEncounterStepsAsked;
// The party after a battle, over the battle line-up: 0 when no main character
// stands, -1 when every standing one is paralysed or petrified; otherwise
// the line-up's paralysis and petrification are cured, fallen members get 1
// HP, and 1.
int MapCheckPartyAlive();
// Scene 0's process. Only the returns from battles are taken over yet: after
// the training hall's battle back to scene 6; after a scripted battle back to
// the event scene; after a field battle the map's after-battle event. A
// beaten party leaves the field in the game-over state. 1.
int MapSceneProcess();
