// Phases 3 and 4: an action's script, loaded and played.
//
// Not built yet: every action ends at once, as a flee (which has no script)
// does.
#pragma once

int BattPhaseActionStart();
int BattPhaseAction();
