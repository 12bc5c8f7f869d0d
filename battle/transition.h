// The battle's own screen transitions over the 576 x 336 view: the entry
// zooms the first battle picture out of the view's centre, the exit darkens
// the last one from the top and bottom edges to black. Both block until done,
// presenting their own frames, and read no input.
#pragma once

struct GfxImage;

// Either picture may be null. Leaves gScreenBuf holding the last blended step. 1.
int BattTransitionIn(GfxImage* back, GfxImage* front);
// 42 steps of at least 33 ms; the view ends black. 1.
int BattTransitionOut(GfxImage* back, GfxImage* front);

// The entry's source rectangle in view coordinates (0-575, 0-335).
struct BattTransRect {
  int x0, y0, x1, y1;
};
inline constexpr BattTransRect BATT_TRANSITION_IN_FIRST = {287, 167, 288, 168};
// The rectangle of the step after r; the entry runs while y0 > 0.
BattTransRect BattTransitionInNext(BattTransRect r);

// Further transitions of the same family that the game does not play. Each
// draws the current scene afresh, then sweeps the picture (null: black) into
// the view in bands of 16 lines 15 apart with a red line ahead of each band.
// Rows from the top: 38 steps.
int BattTransitionRows(GfxImage* picture);
// Rows to black, then to the picture: 78 presents.
int BattTransitionRowsViaBlack(GfxImage* picture);
// Columns from the middle outward: 33 steps.
int BattTransitionColumns(GfxImage* picture);
// Columns to black, then to the picture: 68 presents.
int BattTransitionColumnsViaBlack(GfxImage* picture);
// The picture and the combatants, darkened from the top and bottom edges by
// subtraction: 21 steps.
int BattTransitionSubtract(GfxImage* picture);
