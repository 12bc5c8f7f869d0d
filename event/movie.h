// Movies: the logo played centred before the opening, and the movie scene
// (64) that an event script enters, which shows "test.AVI" until a press.
#pragma once

#include <cstdint>

struct PlatMovie;
struct PlatWindow;

// The open movie; null when none.
extern PlatMovie* gMovieDevice;
// The scene that was current when the movie scene was entered.
extern int gMovieReturnScene;
// Inputs seen released during the movie scene (the EVT_SEEN_* bits).
extern uint8_t gMovieSeenUp;

// Releases the sound and plays the file stretched over the window at once; 1,
// or 0 when it cannot be opened (the sound stays released).
int MoviePlayInWindow(PlatWindow* window, const char* path);
// Releases the sound, plays the file at its size centred in the window until
// it ends, then closes it and opens the sound again; 1, or 0 at once (with the
// sound open again) when it cannot be opened.
int MoviePlayCentredWait(PlatWindow* window, const char* path);
// Closes the open movie.
void MovieClose();

// Scene 64. The number the script gives is not used: every movie is "test.AVI".
void MovieSceneEnter(int n);
int MovieSceneProcess();
void MovieSceneLeave();
