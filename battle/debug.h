// The battle's debug switches.
#pragma once

// 1 while the detail display is on: each action waits for a confirm press
// before its script starts.
extern int gBattDebugDetail;
// 1 while choosing flee ends the battle at once.
extern int gBattDebugFleeEnds;
// The detail line of queue row r over the view. 1.
int BattDebugDrawActionDetail(int r);
