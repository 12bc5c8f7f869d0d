// The action scripts' opcodes. Each handler reads its operands at the
// program counter, moves the counter past them and returns 1 (go on in this
// frame) or 0 (stop for this frame). The interpreter checks that the whole
// instruction lies inside the script before it calls one.
#pragma once

#include <cstddef>
#include <cstdint>

// One opcode: its mnemonic, its operands ('b' a byte, 'w' a little-endian s16,
// 's' a NUL-terminated string), the longest string its field takes, and its
// handler (null for the end).
struct BattScrOpLayout {
  uint8_t Op;
  const char* Name;
  const char* Operands;
  int StringMax;
  int (*Handler)();
};
// The layout of an opcode; null for a byte that is no opcode (FE included).
const BattScrOpLayout* BattScrGetOpLayout(uint8_t op);
// Every opcode's layout in opcode order; *count gets their number (39).
const BattScrOpLayout* BattScrGetOpLayouts(int* count);
// The byte length of the instruction at pos: 0 when the byte is no opcode or
// the instruction runs past size.
uint32_t BattScrInstructionLength(const uint8_t* script, uint32_t size, uint32_t pos);

// 1 when both strings have the same length and characters.
int BattStrEqual(const char* a, const char* b);
// The damage voices under "DATA\Battle\Se\" by character and by enemy type;
// null for none.
constexpr int BATT_PARTY_VOICES = 16;
constexpr int BATT_ENEMY_VOICES = 175;
const char* BattPartyDamageVoice(int character);
const char* BattEnemyDamageVoice(int enemy);

int BattScrOpWait();
int BattScrOpRunMagicScript();
int BattScrOpRunItemScript();
int BattScrOpWaitIfPoisoned();
int BattScrOpSetMotion();
int BattScrOpMoveCombatant();
int BattScrOpPartyAway();
int BattScrOpLoadObject();
int BattScrOpPlaceObject();
int BattScrOpAnimateObject();
int BattScrOpMoveObject();
int BattScrOpCloneObject();
int BattScrOpJumpObject();
int BattScrOpSetMoveFrames();
int BattScrOpSetObjectStyle();
int BattScrOpPaletteCycle();
int BattScrOpBrightnessRamp();
int BattScrOpShowResults();
int BattScrOpZoomFrom();
int BattScrOpZoomTo();
int BattScrOpZoomStart();
int BattScrOpZoomStop();
int BattScrOpZoomSteps();
int BattScrOpZoomRewind();
int BattScrOpShake();
int BattScrOpColourEffect();
int BattScrOpOverlayPicture();
int BattScrOpLabelText();
int BattScrOpLabelShow();
int BattScrOpLabelColour();
int BattScrOpLabelBox();
int BattScrOpLabelShade();
int BattScrOpLabelShowIfPoisoned();
int BattScrOpLoadSound();
int BattScrOpPlaySound();
int BattScrOpStopSound();
int BattScrOpLoopBegin();
int BattScrOpLoopEnd();
