// Start and release of the media library, and its debug output.
#pragma once

struct PlatWindow;

extern void* gMediaInstance;
extern PlatWindow* gMediaWnd;
extern int gDebugLog;

// Starts the display, the input devices and the text surface. 1 when the
// display came up (only it decides), else 0 after releasing what was made.
int MediaInit(void* instance, PlatWindow* window, int width, int height, int bpp, int fullScreen);
// Releases input, the text surface and the display, in that order. Always 1.
int MediaRelease();

void MediaSetDebugLog(int on);
// Passes text to the debugger output while the debug log is on.
void MediaDebugPrint(const char* text);
