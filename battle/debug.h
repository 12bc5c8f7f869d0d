// The battle's debug switches, the debug dialogs of the next battle's enemy
// group and of the vanish effect, and the detail display.
#pragma once

#include <cstdint>

struct PlatDialog;

// 1 while the detail display is on: each action waits for a confirm press
// before its script starts, and shows what it will do.
extern int gBattDebugDetail;
// 1: a party member's accepted flee ends the battle at once.
extern int gBattDebugFleeEnds;
// The numbers last confirmed in the enemy group and vanish dialogs (0 at start).
extern uint16_t gBattDebugLastGroup;
extern uint16_t gBattDebugLastVanish;

// Each stores its argument. 1.
int BattDebugSetFleeEnds(int on);
int BattDebugSetDetail(int on);

// Dialog 113 (enemy group) and 114 (vanish effect): OK stores the edit box's
// number (its low 16 bits) and closes; any other command leaves it open, and
// so does a text that is no number.
intptr_t BattDebugEnemyGroupDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t BattDebugVanishEffectDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Called by the command input the moment a party member's flee command is
// accepted: with the switch on (and outside a boss battle, where flee is never
// accepted) the battle is no longer in progress and ends as escaped at its
// next end check, with no flee roll. 1 when it ended the battle.
int BattDebugFleeAccepted();

// The detail display of queue row r over the scene (gScreenBuf): who acts on
// whom with what, the counter mark, the row count and the target's pending
// received values. 1.
int BattDebugDrawActionDetail(int r);
