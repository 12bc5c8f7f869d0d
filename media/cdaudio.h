// CD audio over the platform's CD player.
//
// A command that fails closes the device, and while it is closed every call
// does nothing and returns 0 until CdaOpen succeeds again. Safe from the main
// thread and the sound thread at once.
#pragma once

#include <atomic>

struct PlatWindow;

// The open device's id, -1 while closed.
extern std::atomic<int> gCdaDevice;
extern PlatWindow* gCdaWnd;
// The number of tracks on the disc, read at opening.
extern int gCdaTracks;

// Opens the disc (its tracks under root, the audio root; null: the working
// directory) with the time format in tracks: 1, or 0 with the device closed.
int CdaOpen(PlatWindow* window, const char* root = nullptr);
// n > 0: plays track n up to the next one (the last track to the end of the
// disc); n = 0: plays on from the current position. 1, or 0 (device closed).
int CdaPlay(int n);
int CdaStop();
int CdaPause();
// Moves to the start of track n.
int CdaSeek(int n);
int CdaClose();
// 0 while stopped, not ready or seeking (and while closed), 1 otherwise.
int CdaIsPlaying();
// The reply to a status request that names no item.
int CdaStatusRaw();
