// What the program's shell shares with the game below it: the main window,
// whether the game runs, the pending field shortcut and the settings section.
#pragma once

#include <atomic>
#include <cstdint>

struct PlatWindow;

extern PlatWindow* gMainWnd;
// 0 during start-up, 1 while the game runs; shared with the input thread.
extern std::atomic<int> gAppReady;
// Pending field shortcut 1-9 set by F1-F9; read and cleared by the field.
extern uint8_t gFieldShortcut;

// The settings section of the game.
inline constexpr const char* APP_SETTINGS_KEY = "Software\\KZP\\MIRVALEK";
