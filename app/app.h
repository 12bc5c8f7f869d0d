// The program's entry, its window procedure and its threads.
#pragma once

#include <atomic>
#include <cstdint>

#include "game/shell.h"

struct PlatThread;
struct PlatDialog;

extern std::atomic<int> gInputThreadRun;
extern PlatThread* gInputThread;
extern int gNeedRepaint;
extern int gDebugMode;
extern uint8_t gDebugOverlay;

// The program: starts everything, runs the main loop and shuts down. Returns
// the quit message's code, or 1 when there is no window or no display to run in
// (said on standard error).
int WinMain(void* instance, void* previous, const char* commandLine, int show);
// WinMain's three parts, for the benchmarks that run the program in a scene of
// their choosing. AppStartUp opens the window and the media, starts the
// threads and reads the settings, ready for a first scene (0: no window or no
// display, said on standard error, nothing left to release); AppMainLoop runs
// the message and scene loop until the quit message and returns its code;
// AppShutDown stops the threads and releases everything.
int AppStartUp(void* instance);
int AppMainLoop();
void AppShutDown();
intptr_t AppWndProc(PlatWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t AppExitDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Starts the input thread (kept in gInputThread). Always 1.
int AppStartInputThread();
// The input thread: polls the keys every 32 ms while the game is ready, until
// gInputThreadRun is cleared.
void AppInputThread(void* unused);

// Reads the debug access code the typed characters are matched against from
// the setting AccessCode (start-up; unset or empty: nothing ever matches) and
// forgets what was typed.
void AppLoadAccessCode();
