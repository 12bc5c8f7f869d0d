// The script's sound, window, view, character and picture instructions: they
// change the event scene's state and go on with the pass.
#pragma once

#include <cstdint>

// Runs the instruction at in (already measured, so every operand is inside the
// script) when it is one of these; false for any other opcode.
bool EvtRunSceneOp(const uint8_t* in);
// View mode 20's frame redraws: the standard field frame onto the screen and
// both surfaces after the picture view, and again for a new mode that shows
// the frame. The number of redraws made (0-2).
int EvtViewModeRedraws(int previous, int mode);
