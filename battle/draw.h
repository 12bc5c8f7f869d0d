// Drawing a battle's combatants and effect objects in depth order with their
// shadows, darkening and overlays; the combatants' motions; and the special
// blits (shadows, mirrored sprites, waves, silhouettes). The scene's entry
// points BattDrawScene, BattAnimStep and BattSetMotion are in battle/view.h.
#pragma once

#include <cstdint>

struct AcfAnim;

// The motion (animation sequence) each combatant was last given.
extern int gBattPartyMotion[4];
extern int gBattEnemyMotion[6];

enum {
  BATT_MOTION_STAND = 0,
  BATT_MOTION_HURT_HALVED = 6,
  BATT_MOTION_STAND_AILING = 7,
  BATT_MOTION_ASLEEP = 8,
  BATT_MOTION_PARALYSED = 9,
  BATT_MOTION_PETRIFIED = 10,
  BATT_MOTION_DEFEND = 30,
  BATT_MOTION_ALWAYS = 31,  // shown even on a disabled combatant
};
// The background's front picture, if any, whole over the view (32, 32) with
// colour 0 transparent. 1.
int BattDrawFront();

// One combatant (side SIDE_PARTY or SIDE_ENEMY, slot i) as the scene draws it:
// its parts stepped, their shadows, the parts (mirrored for the mirrored
// enemy, darkened for an idle member during command input) and its overlays. 1.
int BattDrawCombatant(uint16_t* dst, int side, int i);

// The enemy whose sprites are drawn mirrored.
constexpr int BATT_ENEMY_MIRRORED = 154;

// The current frame's ground shadow, a third of its height and slanted,
// halving the destination (640 x 480) under it. 1.
int BattDrawShadow(uint16_t* dst, AcfAnim* anim, int x, int y);
int BattDrawShadowMirrored(uint16_t* dst, AcfAnim* anim, int x, int y);
// The current frame mirrored left to right, by blend 0 opaque, 1 half, 2 add,
// 3 subtract (any other draws nothing). 1.
int BattDrawMirrored(AcfAnim* anim, uint16_t* dst, int width, int height, int x, int y, int blend);
// The current frame with its rows (X) or columns (Y) shifted by a cosine wave
// at the given phase. 1.
int BattDrawWaveX(AcfAnim* anim, uint16_t* dst, int width, int height, int x, int y, int blend, int phase);
int BattDrawWaveY(AcfAnim* anim, uint16_t* dst, int width, int height, int x, int y, int blend, int phase);
// Halves the screen image under the frame's own pixels. 1.
int BattDrawSilhouette(AcfAnim* anim, int x, int y);
int BattDrawSilhouetteMirrored(AcfAnim* anim, int x, int y);
// Every standing combatant's status icons from the battle's status picture. 1.
int BattDrawStatusIcons(uint16_t* dst);
