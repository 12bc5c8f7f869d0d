// The background of a screen opened over another: the scene below as it was
// last shown.
#pragma once

#include <cstdint>

// Draws the current scene twice by force (so that both surfaces hold its
// frame) and copies the back surface into dst, 640 x 480. 0 for a null dst or
// when the back surface cannot be read.
int UiGrabBackground(uint16_t* dst);
