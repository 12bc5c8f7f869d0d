// The floor-switch puzzle: 8 x 8 panels on map columns 8-31 and rows 10-33;
// a panel stepped on flips its four neighbours between raised and sunk.
#pragma once

constexpr int PUZZLE_PANELS = 64;
constexpr int PUZZLE_EXIT = 128;    // the way out over the top edge
constexpr int PUZZLE_REDRAW = 255;  // a step that only redraws
constexpr int PUZZLE_STUCK = 255;   // no move at all is allowed

// 0 sunk (a wall), non-zero raised; panel n = row x 8 + column.
extern int gPuzzleBoard[PUZZLE_PANELS];

// The start pattern, drawn into the map.
int MapPuzzleReset();
// Flips the neighbours of panel n and redraws the floor and the view. 0 for
// the exit (nothing done); a number that is no panel only redraws.
int MapPuzzleStep(int n);
// Of the requested direction bits (1 up, 2 down, 4 left, 8 right) those
// allowed from panel n; PUZZLE_STUCK when none is; 0 for the exit or a number
// that is no panel.
int MapPuzzleGetAllowedMoves(int n, int requested);
