// The battle's debug switches.
#pragma once

// 1 while the detail display is on: each action waits for a confirm press
// before its script starts.
extern int gBattDebugDetail;
