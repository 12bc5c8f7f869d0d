#include "field/map_actor.h"

#include <cstdio>

#include "media/acf.h"

ActorPos gActorPos[ACTOR_SLOTS];
AcfAnim* gActorSprite[ACTOR_SPRITES];
int gActorVisible[ACTOR_SPRITES];
int16_t gActorMode[ACTOR_SPRITES];
int gActorSequence[ACTOR_SPRITES];
char gActorScript[ACTOR_SLOTS][ACTOR_SCRIPT_SIZE];
uint8_t gActorScriptPos[ACTOR_SLOTS];
uint8_t gActorPaused[ACTOR_SPRITES];
int gCameraActor = 0;
int gPlayerDirBits = 0;

ActorPos gFootstepPos[FOOTSTEP_SLOTS];
uint8_t gFootstepKind[FOOTSTEP_SLOTS];
AcfAnim* gFootstepSprite[FOOTSTEP_SLOTS];

AcfAnim* MapLoadChrAnim(const char* name) {
  if (!name || !*name) return nullptr;
  char path[64];
  const int n = std::snprintf(path, sizeof path, "DATA\\FIELD\\CHR\\%s", name);
  if (n < 0 || n >= static_cast<int>(sizeof path)) return nullptr;
  if (AcfAnim* anim = AcfAnimLoadFile(path)) return anim;
  return AcfAnimLoadFromPak("DATA\\FIELD\\MapChr.PAK", name);
}

void MapLoadFootstepSprites() {}

int MapClearFootsteps() { return 1; }

int MapSetPlayerFacing(int, int) { return 1; }
