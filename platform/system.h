// Clock, sleeping, threads, diagnostics, message boxes and the heap.
#pragma once

#include <cstddef>
#include <cstdint>

// Starts the layer: reads the environment (test mode, debug switch, settings
// path). Called once by main before anything else of the layer.
void PlatInit();
// Stops the layer: closes SDL. Called once by main after the game returned.
void PlatShutdown();

// Milliseconds since the layer started, wrapping at 2^32. In test mode this is
// the virtual clock, which moves only when the program waits.
uint32_t PlatGetTickCount();

// Sleeps the calling thread for ms milliseconds. On the main thread the window
// events keep being pumped while it sleeps.
void PlatSleep(uint32_t ms);

// Waits until PlatGetTickCount() has reached tick (compared in wrapping order).
// Sleeps towards a moment a little into the tick's millisecond, less the
// sleeps' usual overshoot (but at most an eighth of the wait), and polls the
// clock for what is left, so that it returns within the tick's millisecond
// without spinning a core; pumps the window events when called on the main
// thread. Returns at once when the tick has passed.
void PlatWaitUntil(uint32_t tick);

// True on the thread that called PlatInit (the window's thread).
bool PlatIsMainThread();

// A thread made by PlatThreadCreate; runs fn(arg) at once.
struct PlatThread;
PlatThread* PlatThreadCreate(void (*fn)(void*), void* arg, const char* name);
// Waits up to timeoutMs for the thread to end. True when it ended; the handle
// is freed either way (a thread that does not end is left detached).
bool PlatThreadJoin(PlatThread* thread, uint32_t timeoutMs);

// Debugger output: the text goes to standard error when the debug switch is on
// (environment OSKAVIND_DEBUG=1), and nowhere otherwise.
void PlatDebugOutput(const char* text);
bool PlatDebugOutputEnabled();
void PlatSetDebugOutput(bool on);

// A modal message box with an OK button. Without a display, or in test mode,
// the text goes to standard error and the call returns at once.
void PlatMessageBox(const char* text, const char* caption);

// Says a problem once on standard error (a missing font, a missing data tree):
// later calls with the same key are silent.
void PlatWarnOnce(const char* key, const char* text);
// PlatMessageBox the first time it is called with key; later calls with the
// same key show nothing.
void PlatMessageBoxOnce(const char* key, const char* text, const char* caption);

// Heap blocks for loaded files and images; null when the size cannot be
// allocated. PlatFree accepts null.
void* PlatAlloc(size_t size, bool zeroed);
void PlatFree(void* block);

// Compares two strings without regard to letter case (ASCII letters only, as
// in 8.3 file names): below, at or above 0 as a sorts before, with or after b.
int PlatStrICmp(const char* a, const char* b);
