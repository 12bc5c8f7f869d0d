// Command input (phase 0), the command window and the phase draws of phases
// 0-5.
//
// Not built yet: phase 0 takes the commands already in gBattPartyCmd and goes
// to phase 1 at once; nothing reads keys, and phases 0-5 draw the scene and
// the front picture only.
#pragma once

int BattPhaseCommand();
int BattDrawPhaseCommand();
int BattDrawPhaseTurnStart();
int BattDrawPhaseNextAction();
int BattDrawPhaseActionStart();
int BattDrawPhaseAction();
int BattDrawPhaseVanish();
// Prepares the command window for a new round from the active member's last
// command. 1.
int BattCmdPrepareRound();
