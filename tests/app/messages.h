// The window's message queue between tests.
#pragma once

#include "platform/window.h"

// Takes every message still queued: keys a test typed with no main loop to
// read them, or a quit it posted, stay there for whatever reads the queue
// next (a dialog, the menu, the main loop).
inline void DropQueuedMessages() {
  PlatMsg msg{};
  while (PlatPeekMessage()) PlatGetMessage(&msg);
}
