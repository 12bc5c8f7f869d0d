// What the event scene and the interpreter need of the field (the map, its
// actors, the camera, the floor-switch puzzle), gathered in one place.
#pragma once

struct AcfAnim;

// The current map's id (register 3 reports it); 0 while no map is loaded.
int EvtFieldMapId();

// The field view of the event scene's field modes, composed into gScreenBuf
// and written to the back surface: the actors' animation step and the map.
// Black while no map is loaded.
void EvtFieldDrawView();
// Adds the tint to every channel of the field view.
void EvtFieldDarken(int offset);
// Requests the current map's own music.
void EvtFieldPlayMusic();
// The ground shadow of an animation's current frame with its foot point at
// (x, y) of gScreenBuf, as the field's actors cast it.
void EvtFieldDrawShadow(AcfAnim* anim, int x, int y);
// Actor wall collision on (1) or off (0).
void EvtFieldSetWallCheck(int on);
// A skipped frame of the field view: only the actors' animation step.
void EvtFieldAnimateActors();
// The field palette's colour cycle, once a frame in view mode 0.
void EvtFieldCyclePalette();
// One frame of the field actors' command strings.
void EvtFieldRunActors();

// Leaving the event scene: the player's sprite for the outfit, field actors
// 0-31 running again, the camera on the player.
void EvtFieldRestore();
// Where the return point would be: the map id, the player's map position / 16
// and the map kind. 0 while no map is loaded.
int EvtFieldReturnPlace(int* mapId, int* tileX, int* tileY, int* kind);

// The floor-switch puzzle: resets the board.
void EvtFieldPuzzleReset();
// The event type and number of the map cell under the player; 0 while no map
// is loaded.
int EvtFieldPlayerCell(int* type, int* number);
// Steps onto panel n: 0 for the exit (128), else 1.
int EvtFieldPuzzleStep(int n);
// The requested direction bits (1 up, 2 down, 4 left, 8 right) allowed from
// panel n; 255 when none at all is allowed.
int EvtFieldPuzzleAllowed(int n, int bits);
// The held direction keys and buttons as bits: 1 up, 2 down, 4 left, 8 right,
// 0x10 confirm, 0x20 cancel.
int EvtFieldReadDirInput();
// The player's position on the screen; 0 while no map is loaded.
int EvtFieldPlayerScreenPos(int* x, int* y);
// Gives the player (actor 0) a command string.
void EvtFieldSetPlayerScript(const char* commands);
