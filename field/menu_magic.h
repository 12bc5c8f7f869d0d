// The field magic screen, scene 11: a caster, one of the caster's field
// spells and a target (or everyone); then the caster's MP bar runs down and
// the targets' HP bars run up under a sparkle.
#pragma once

#include <cstdint>

#include "game/items.h"

struct AcfAnim;
struct WinList;

// Field magic states.
enum : int {
  MAGIC_STATE_CASTER = 0,
  MAGIC_STATE_SPELL = 1,
  MAGIC_STATE_TARGET = 2,
  MAGIC_STATE_MP_BAR = 3,
  MAGIC_STATE_HP_BARS = 4,
  MAGIC_STATE_BUILD_CASTERS = 16,
  MAGIC_STATE_BUILD_SPELLS = 17,
  MAGIC_STATE_START_TARGET = 18,
  MAGIC_STATE_CAST = 19,
};
constexpr int MAGIC_TARGET_ALL = 255;

struct MagicCtx {
  int State;
  int ReturnScene;
  uint16_t* Background;  // gAuxScreenBuf while open
  AcfAnim* HealAnim;     // the heal sparkle, null when missing
  WinList* CasterList;
  WinList* SpellList;
  const char* Prompt;
  int Caster;  // party position 0-3
  int Spell;   // magic id
  int Target;  // party position 0-3, or MAGIC_TARGET_ALL
  uint8_t SpellOf[MAGIC_COUNT];
  int HpShown[4], HpNew[4];
  int MpShown, MpStart, MpTarget;
  int UpHeld, DownHeld;
};
extern MagicCtx gMagicCtx;

// 1 when magic m can be cast by character c in the field: one ally or all
// allies, neither a revival nor a spell the battle handles apart, and known.
int MagicIsFieldSpell(int c, int m);

// Opens the screen over the current scene, which it returns to.
int MagicSceneEnter();
int MagicSceneProcess();
void MagicSceneDraw(int drawn);
// Releases the lists, the background and the sparkle; back to the scene the
// screen was opened from.
int MagicSceneLeave();
int MagicSceneReturn();
