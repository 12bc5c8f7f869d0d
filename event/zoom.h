// The field view's zoom transitions and the travel cut-in: blocking sequences
// that compose, present and pace their own frames (more than 32 ms each) and
// read no input.
#pragma once

// The cut-in pictures by number (the first six are the cut-in's own; the
// training hall uses the rest). Each is 576 wide: the background in rows
// 0-335, the foreground (colour 0 transparent) in rows 336-671.
inline constexpr int CUTIN_PICTURE_COUNT = 12;
extern const char* const gCutInPictures[CUTIN_PICTURE_COUNT];

// The view closes in on its centre and darkens over 32 frames.
int EvtZoomIn();
// The view opens out of its centre from dark to normal.
int EvtZoomOut();
// 0 zooms in, 1 zooms out; either way the next map arrival shows at once.
// Any other kind does nothing and gives 0.
int EvtZoomTransition(int kind);

// The part of the saved screen that zoom frame i (0-31) scales onto the view.
struct EvtZoomRect {
  int x, y, w, h;
};
EvtZoomRect EvtZoomSource(int i);

// The player's sprite walks away into cut-in picture n: music 3, a second's
// pause, then 120 + 180 frames. A number past the table, or a picture that
// does not load, leaves the frames without it. 1.
int EvtZoomAwayCutscene(int n);
// The cut-in's size s and height h (fixed point: s / 16 pixels wide, centre
// at y = h / 4) after frame i of its first (phase 0) or second (phase 1) run.
void EvtCutInStep(int phase, int i, int* s, int* h);
