// Scene 0, the field: its state machine, the map events it starts (tiles,
// actors, step-on cells, arrivals, map edges, after battles), the random
// encounters, the check of the party after a battle and the function-key
// shortcuts.
#pragma once

// Field states.
enum : int {
  FIELD_STATE_NEW_GAME = 0,
  FIELD_STATE_MENU = 2,
  FIELD_STATE_ARRIVED = 4,
  FIELD_STATE_FADE_IN = 5,
  FIELD_STATE_SETTLE = 6,
  FIELD_STATE_RESUME = 7,
  FIELD_STATE_TRAINING = 252,
  FIELD_STATE_GAME_OVER = 253,
  FIELD_STATE_EVENT_BATTLE = 254,
  FIELD_STATE_FIELD_BATTLE = 255,
};
extern int gFieldState;

// Map event labels of the map scripts.
enum : int {
  MAP_LABEL_EXAMINE = 48,     // + EventNo of an examined cell of type 2
  MAP_LABEL_FACE_UP = 32,     // + EventNo of a type-4 cell faced from below
  MAP_LABEL_FACE_OTHER = 33,  // + EventNo of a type-4 cell faced otherwise
  MAP_LABEL_ACTOR = 127,      // + the actor slot talked to (1-23)
  MAP_LABEL_AFTER_BATTLE = 192,
  MAP_LABEL_AFTER_LOAD = 253,
  MAP_LABEL_EXIT = 254,
  MAP_LABEL_ARRIVAL = 255,
};

// Encounter rates: none, and the next step starts the battle a script set up.
constexpr int ENCOUNTER_NONE = 0;
constexpr int ENCOUNTER_SCRIPTED = 0x8000;
// MapSetEncounter values that switch random battles on and off.
constexpr int ENCOUNTER_SWITCH_ON = 254;
constexpr int ENCOUNTER_SWITCH_OFF = 255;
// The pending shortcut of F10 (options) and the one that closes the window.
constexpr int SHORTCUT_OPTIONS = 10;
constexpr int SHORTCUT_CLOSE = 11;
// The scan code of F10, whose release makes shortcut 10.
constexpr int SCAN_F10 = 68;

extern int gEncounterRate;  // 1 at start
extern int gEncounterOff;   // 1: random battles off
extern unsigned gEncounterCounter;
extern int gLastStepEvent;  // the step-on cell last fired; -1 off such cells
extern int gSkipFadeIn;     // the next arrival shows the map at once

// Full field entry for a new or loaded game: the player, the footsteps, the
// view, the party's attack and defence; then on a game in progress the warp
// onto (x, y) of map with the screen frame and the status window, or for a new
// game (episode 0) the prologue event. 0 when the prologue has no label 0 (the
// field then stays in state 0 and tries again next frame), else 1.
int MapSceneEnter(int map, int x, int y);
// Scene 0's process and draw.
int MapSceneProcess();
void MapSceneDraw(int drawn);
// Sets the field state. 1.
int MapSetState(int state);
// State 4, after every warp: the fade-in on world-map sections, at once
// elsewhere; then the map's entry event.
int MapArrive();
// Loads map mapId's event script (EvtLoadScript; none for a map without one).
// A script that holds no label at all, whose events can never run, is said
// once on standard error.
int MapLoadScript(int mapId);
// Requests the map's music; on the world map starts the map's arrival event
// (label 255) when its script has one.
int MapRunEntryEvent(int mapId);
// Starts the map's exit event (label 254).
int MapRunExitEvent();

// Starts the event of cell (x, y) examined in a facing (sequence mod 8): 1
// when one started, 0 for a cell with nothing to examine or a map without a
// script.
int MapExamineTile(int x, int y, int facing);
// Examines the cell ahead of the player, else talks to an actor within half a
// step. 0 on a map without a script, else 1.
int MapExamineFront();
// The command menu's examine: closes the menu and examines ahead.
int MapExamineCommand();
// After every player step: fires the step-on event of the player's cell once
// per arrival on it. 0 when its label is missing (nothing starts), else 1.
int MapStepEvents();
// After a load: the step-on cell the saved game stands her on counts as fired,
// so it fires only once she has stepped off it and on again. (A warp keeps
// the last step-on event as it was.)
void MapArmStepEvents();
// Runs the pending function-key shortcut (F10 released makes it 10) and clears
// it. 1 when a shortcut ran, 0 for none.
int MapShortcutDispatch();

int MapGetEncounterOff();
// 254 switches random battles on, 255 off; any other value is the rate.
int MapSetEncounter(int value);
// One step with direction input: 0 when a battle was triggered (the counter
// then restarts), else 1.
int MapEncounterStep();
// Starts a field battle from the player's cell.
int MapStartBattle();
// The party's battle line-up after a battle: 0 when no main character lives,
// -1 when every living one is paralysed or petrified, else 1 (paralysis and
// petrification cleared, the fallen at 1 HP).
int MapCheckPartyAlive();
