// Actors: the player (slot 0), the people and objects events place (1-31)
// and the camera (32), kept in parallel arrays; and the footstep ring.
#pragma once

#include <cstdint>

struct AcfAnim;

constexpr int ACTOR_SLOTS = 33;    // positions, command strings
constexpr int ACTOR_SPRITES = 32;  // sprites, modes, sequences, pauses
constexpr int ACTOR_CAMERA = 32;
constexpr int ACTOR_SCRIPT_SIZE = 128;
constexpr int ACTOR_SHADOW_SLOTS = 24;       // slots 0-23 cast shadows
constexpr int16_t ACTOR_MODE_ABOVE = 0x800;  // drawn above the upper tile layer
constexpr int FOOTSTEP_SLOTS = 8;

struct ActorPos {
  int32_t x, y;
};
extern ActorPos gActorPos[ACTOR_SLOTS];
extern AcfAnim* gActorSprite[ACTOR_SPRITES];
extern int gActorVisible[ACTOR_SPRITES];
// 0-3 blend modes, 128-255 alpha, negative scaled, 256-319 stretched and
// whitened; ACTOR_MODE_ABOVE may be added.
extern int16_t gActorMode[ACTOR_SPRITES];
extern int gActorSequence[ACTOR_SPRITES];
extern char gActorScript[ACTOR_SLOTS][ACTOR_SCRIPT_SIZE];
extern uint8_t gActorScriptPos[ACTOR_SLOTS];
extern uint8_t gActorPaused[ACTOR_SPRITES];
extern int gCameraActor;
extern int gPlayerDirBits;
// The camera's wobble: its angle in degrees and the offset last applied.
extern int gCameraWobbleAngle;
extern int gCameraWobbleLast;

// Footsteps: (-256, -256) hidden, (-1, -1) cleared; the kind is the sequence played.
extern ActorPos gFootstepPos[FOOTSTEP_SLOTS];
extern uint8_t gFootstepKind[FOOTSTEP_SLOTS];
extern AcfAnim* gFootstepSprite[FOOTSTEP_SLOTS];

// An animation by file name: the loose "DATA\FIELD\CHR\<name>", else the
// member of "DATA\FIELD\MapChr.PAK"; null when neither loads.
AcfAnim* MapLoadChrAnim(const char* name);

extern int gFootstepNext;
extern int gFootstepCounter;

// Loads "DATA\FIELD\EFF\EFF_F00.ACF" into footstep slot 0 and its clones into
// slots 1-7 (freeing those held); all eight stay empty without the file.
void MapLoadFootstepSprites();
// Every footstep slot cleared: (-1, -1), kind 0.
int MapClearFootsteps();
// Turns the player's sprite towards the direction bits (0: the last ones) at
// a speed (0 standing, 1-5 walking, 6 and up running), then leaves a footstep.
int MapSetPlayerFacing(int bits, int speed);
// Leaves a footstep of the player's ground, as often as its kind allows.
int MapAddFootstep();

// Entry points of the scripts. Actor numbers outside the slots an array has
// (0-31 for sprites, modes, sequences and pauses; 0-32 for positions, command
// strings and the camera) change nothing and read 0.
// Loads slot n's sprite by name (see MapLoadChrAnim) with a command string (null: "P").
int MapLoadActorSprite(int n, const char* name, const char* script);
// Slot 0's sprite from the outfit file of gPlayerForm; reset faces it down.
int MapLoadPlayerSprite(int reset);
// Frees the sprites of slots 1-31 and empties footstep slots 1-7.
int MapFreeActors();
int MapSetActorPos(int n, int x, int y);
int MapGetActorX(int n);
int MapGetActorY(int n);
int MapSetActorAnim(int n, int k);
int MapGetActorAnim(int n);
int MapSetActorScript(int n, const char* script);
int MapRestartActorScript(int n);
int MapSetActorPaused(int n, int flag);
int MapSetCameraActor(int n);
// One frame of every command string, the camera's last.
int MapRunActorScripts();
// One animation tick of every actor and footstep sprite, and a weather step.
int MapAnimateActors();
// Moves actor n by p pixels; 1 when its command is to advance.
int MapActorMoveUp(int n, int p);
int MapActorMoveDown(int n, int p);
int MapActorMoveLeft(int n, int p);
int MapActorMoveRight(int n, int p);
