// Actors: the player (slot 0), the people and objects events place (1-31)
// and the camera (32), kept in parallel arrays; and the footstep ring.
#pragma once

#include <cstdint>

struct AcfAnim;

constexpr int ACTOR_SLOTS = 33;   // positions, command strings
constexpr int ACTOR_SPRITES = 32;  // sprites, modes, sequences, pauses
constexpr int ACTOR_CAMERA = 32;
constexpr int ACTOR_SCRIPT_SIZE = 128;
constexpr int ACTOR_SHADOW_SLOTS = 24;  // slots 0-23 cast shadows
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

// Footsteps: (-256, -256) hidden, (-1, -1) cleared; the kind is the sequence played.
extern ActorPos gFootstepPos[FOOTSTEP_SLOTS];
extern uint8_t gFootstepKind[FOOTSTEP_SLOTS];
extern AcfAnim* gFootstepSprite[FOOTSTEP_SLOTS];

// An animation by file name: the loose "DATA\FIELD\CHR\<name>", else the
// member of "DATA\FIELD\MapChr.PAK"; null when neither loads.
AcfAnim* MapLoadChrAnim(const char* name);

// Loads the footstep sprite into slot 0 and its clones into slots 1-7.
// For now it loads nothing.
void MapLoadFootstepSprites();
// Clears the footstep ring. For now it changes nothing.
int MapClearFootsteps();
// Turns the player's sprite towards the direction bits at a speed. For now
// it changes nothing.
int MapSetPlayerFacing(int bits, int speed);
