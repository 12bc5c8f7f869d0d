// The field's battle-entry transitions: blocking sequences that break up the
// 576 x 336 view before the battle takes over. Each composes and presents its
// own frames and reads no input; the status window and frame stay as they are.
#pragma once

#include <cstdint>

// Plays transition n (0 and 2 the spiral, 1 the squeeze, 3 the fire, 4 the
// rotating zoom, 5 the negative; any other n nothing), then clears the whole
// of gScreenBuf to 0. 1.
int MapPlayBattleTransition(int n);

// 32 frames: the view spins and zooms into its centre, with trails.
int MapTransitionSpiral();
// 20 frames: the view blurs sideways and squeezes to a dark column.
int MapTransitionSqueeze();
// 20 frames of rising flames, then the view black.
int MapTransitionFire();
// 56 frames of at least 33 ms: each turns the view 10 degrees and shrinks it
// into darkness. Skipped (0) when its position table cannot be allocated.
int MapTransitionRotZoom();
// The view fades to its negative, paced by the draw interval, then shakes
// harder and harder for 60 frames of 33 ms.
int MapTransitionNegative();
// A 384 x 144 part of the view grows out over 20 frames; nothing plays it.
int MapTransitionZoom();

// Frames without a pace of their own last at least this long, one 60 Hz
// refresh.
inline constexpr uint32_t MAP_TRANSITION_REFRESH_MS = 17;

// The squeeze's sideways blur of one row of a 640-wide image over the view's
// columns, in place from left to right (each pixel takes its already blurred
// left neighbour).
void MapTransitionBlurRow(uint16_t* image, int row);
// Where the rotating zoom's view pixel at offset (k, j) from the centre
// (k -288..287, j -168..167) takes its pixel: an index into a 640 x 480 image.
int MapRotZoomSource(int k, int j);
