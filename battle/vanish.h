// The dying enemies' vanish effects: ten routines that fade a sprite part out
// while shaking its rows or columns with cosine waves, five of them through a
// rotating colour ramp, and the records that drive them in phase 5.
#pragma once

#include <cstdint>

struct AcfAnim;

// One running vanish effect of an enemy slot.
struct BattEnemyFx {
  int32_t Active;
  int32_t Effect;  // 0-9
  int32_t Frame;
  int32_t Phase;  // a random value; only its low 5 bits are used
};
extern BattEnemyFx gBattEnemyFx[6];

constexpr int BATT_VANISH_EFFECTS = 10;
// Frames a vanish effect runs; 0 for a number that is no effect.
int BattVanishLength(int effect);

// A routine: draws anim's current frame, its place (x, y), onto dst (pitch and
// height in pixels) at frame n of the effect with phase p; mirrored flips it
// left to right (effects 4-7 only). Nothing when anim is inactive. 1.
using BattVanishRoutine = int (*)(AcfAnim* anim, uint16_t* dst, int pitch, int height, int x, int y, int n, int p,
                                  int mirrored);
int BattFxFade(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxFadePal(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWaveH(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWaveHPal(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWaveV(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWaveVPal(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWave2DFine(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWave2DFinePal(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWave2D(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
int BattFxWave2DPal(AcfAnim*, uint16_t*, int, int, int, int, int, int, int);
// By effect number.
extern const BattVanishRoutine gBattVanishFx[BATT_VANISH_EFFECTS];

// The two colour ramps in the display's layout, from "PalAnim1" and "PalAnim2".
extern uint16_t gPalAnim[2][256];
// Loads both ramps (the BMP under data\grp, else the CGR); a ramp that loads
// in neither form keeps its colours. 1.
int BattLoadPalAnim();

// The enemy in slot s, standing at (x, y), drawn through its running vanish
// effect: each part on the first frame of its sequence 1, mirrored for enemy
// 154. 0 when the slot runs no effect (the enemy is drawn as usual), else 1
// (an effect number without a routine draws nothing).
int BattVanishDrawEnemy(int slot, uint16_t* dst, int pitch, int height, int x, int y);
