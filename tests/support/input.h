// The frame's input snapshot, set directly by tests.
#pragma once

#include <initializer_list>

#include "media/input.h"

// The pointer and the buttons of a frame.
struct FrameMouse {
  int x = 0, y = 0;
  bool leftPressed = false, leftHeld = false, rightPressed = false, rightHeld = false;
};

// Logical keys pressed this frame and keys held from before, and the mouse;
// every other key is up.
inline void SetFrameInput(std::initializer_list<int> pressed, std::initializer_list<int> held, FrameMouse m) {
  for (int i = 0; i < 256; ++i) gKeyFramePress[i] = gKeyFrameState[i] = 0;
  for (int id : pressed) {
    gKeyFramePress[InpGetKeyConfig(id)] = 1;
    gKeyFrameState[InpGetKeyConfig(id)] = INP_PRESSED;
  }
  for (int id : held) gKeyFrameState[InpGetKeyConfig(id)] = INP_HELD;
  gMouseState[0] = m.x;
  gMouseState[1] = m.y;
  gMouseState[2] = m.leftPressed || m.leftHeld;
  gMouseState[3] = m.rightPressed || m.rightHeld;
  gMouseState[4] = m.leftPressed;
  gMouseState[5] = m.rightPressed;
}
