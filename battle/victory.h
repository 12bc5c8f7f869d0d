// Phases 6 and 7: the party's gauges rolling to their new values after an
// action, the end of a battle with the rewards of a victory, the result
// window with the level-up announcements, and the 16 x 24 digit font.
#pragma once

#include <cstdint>

struct GfxImage;

enum { GAUGE_HP, GAUGE_TP, GAUGE_MP, GAUGES };

// Per party slot and gauge: the value before the action, where it ends, the
// change still to roll and the value shown.
extern int gBattGaugeFrom[4][GAUGES];
extern int gBattGaugeTo[4][GAUGES];
extern int gBattGaugeLeft[4][GAUGES];
extern int gBattGaugeShown[4][GAUGES];
// 1 after a drawn frame in which no gauge moved.
extern int gBattGaugesSettled;
// Drawn frames still to wait once settled: 2 after an action with a script.
extern int gBattSettleDelay;
// Members that rose a level in this battle, and the one being announced (4: none).
extern int gBattLevelUp[4];
extern int gBattResultMember;
// The defeated enemies' experience (then each member's share) and gold.
extern int gBattExpTotal;
extern int gBattGoldTotal;
// The technique each member learned in this battle; 0xFFFF none.
extern int gBattNewTech[4];
// The digit font: digits 0-9 side by side, 16 x 24 each, in colour rows at y
// 0, 24 and 48; null until loaded.
extern GfxImage* gBattDigits;
constexpr int BATT_DIGIT_W = 16;
constexpr int BATT_DIGIT_H = 24;
constexpr int BATT_DIGIT_ROWS = 3;

// The level-up voices under "DATA\Battle\Se\" by character 0-5.
constexpr int BATT_VOICE_CHARS = 6;
extern const char* const gBattLevelUpVoice[BATT_VOICE_CHARS];
// Two victory voices per character; null for none.
extern const char* const gBattVictoryVoice[BATT_VOICE_CHARS][2];
constexpr int BATT_SEQ_LEVEL_UP = 24;
constexpr int BATT_SEQ_VICTORY = 30;
constexpr int BATT_SEQ_REST = 0;

// Every reward and gauge record back to its start. 1.
int BattResetVictory();
// Draw handlers of phases 6 and 7. 1.
int BattDrawPhaseSettle();
int BattDrawPhaseResult();
// The rewards of a won battle: the victory voice, experience and gold shared,
// at most one level per member with its element growth and new technique,
// and the first announcement. 1.
int BattVictory();
// Announces slot's level-up: its parts play sequence 24 and its voice plays
// from effect slot 0. 1.
int BattAnnounceLevelUp(int slot);
// The result numbers' digit font: "DATA\GRP\Num16x24.BMP", else the
// archive's "Num16x24.cgr" (after a failure looked for again only in the next
// scene); freed with its pointer cleared. 1.
int BattLoadDigits();
int BattFreeDigits();
// Value right-aligned in a field of digits places 16 pixels apart, leading
// zeros blank (0 shows one "0"), in colour row 0-2; loads the font when
// needed. -1 draws nothing and gives 0; other negative values draw nothing.
// Else 1.
int BattDrawNumber(uint16_t* dst, int pitch, int height, int x, int y, int value, int digits, int row);
// One digit 0-9 of colour row 0-2, colour 0 transparent. 1.
int BattDrawDigit(uint16_t* dst, int pitch, int height, int x, int y, int digit, int row);
