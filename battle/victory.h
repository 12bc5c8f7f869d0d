// Phases 6 and 7: the party's gauges rolling to their new values after an
// action, the end of a battle, and the level-up announcements.
//
// The rewards and the result window are not built yet: a won battle shares
// nothing, and the gauges reach their targets in the first drawn frame.
#pragma once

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

// The level-up voices under "DATA\Battle\Se\" by character 0-5.
constexpr int BATT_VOICE_CHARS = 6;
extern const char* const gBattLevelUpVoice[BATT_VOICE_CHARS];
constexpr int BATT_SEQ_LEVEL_UP = 24;

// Draw handlers of phases 6 and 7. 1.
int BattDrawPhaseSettle();
int BattDrawPhaseResult();
// Announces slot's level-up: its parts play sequence 24 and its voice plays
// from effect slot 0. 1.
int BattAnnounceLevelUp(int slot);
// The result numbers' digit font. 1.
int BattLoadDigits();
int BattFreeDigits();
