/*
 * Defines the shell's globals: no window, not ready, no pending shortcut.
 */
#include "game/shell.h"

PlatWindow* gMainWnd = nullptr;
std::atomic<int> gAppReady{0};
uint8_t gFieldShortcut = 0;
