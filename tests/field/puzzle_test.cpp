// The floor-switch puzzle: its board, its floor in the map and the moves.
#include <gtest/gtest.h>

#include <cstring>

#include "field/map.h"
#include "field/map_puzzle.h"
#include "field/map_view.h"

namespace {

// Each test starts from a zeroed map, so any floor cell the puzzle does not draw reads 0; the
// reset must come after the clearing, or the cleared floor would wipe the pattern it draws.
class Puzzle : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&gMapData, 0, sizeof gMapData);
    gMapData.Width = gMapData.Height = 48;
    MapPuzzleReset();
  }
  // Cells are read at row × MAP_CELLS + column, so the stride is MAP_CELLS and not the map's width
  // of 48.
  static uint16_t Tile(int column, int row) { return gMapData.Lower[row * MAP_CELLS + column]; }
  static int Flags(int column, int row) { return gMapData.TileFlags[row * MAP_CELLS + column]; }
};

// Panels form an 8-wide grid of 3 × 3 cells starting at cell (8, 10). For example, panel 12 is
// column 4, row 1 of the grid, so it begins at cell (8 + 3 × 4, 10 + 3 × 1) = (20, 13).
TEST_F(Puzzle, TheStartPatternIsDrawnIntoTheFloor) {
  EXPECT_EQ(gPuzzleBoard[0], 0);
  EXPECT_EQ(gPuzzleBoard[1], 1);
  // Panel 1 (raised): block (0, 1) of the checkerboard is odd. Cell (i, j)
  // adds i x 256 (the row) and j (the column).
  EXPECT_EQ(Tile(8 + 3, 10), 0x2F2F);
  EXPECT_EQ(Tile(8 + 3 + 2, 10 + 1), 0x2F2F + 2 + 256);
  EXPECT_EQ(Flags(8 + 4, 11), 0);
  // Panel 0 sunk: a wall.
  EXPECT_EQ(Tile(8, 10), 0x2008);
  EXPECT_EQ(Flags(10, 12), 1);
  // Panel 12 raised: block (1, 4) is odd.
  EXPECT_EQ(Tile(8 + 12, 10 + 3), 0x2F2F);
  EXPECT_EQ(Tile(8 + 6 + 1, 10 + 6 + 2), 0x2F2C + 1 + 512) << "panel 18 raised, block (2, 2) even";
  EXPECT_EQ(Tile(7, 10), 0) << "nothing outside the area";
}

// Neighbours are panels ±1 and ±8. Corner panel 0 has only panels 1 and 8, while panel 27 has all
// four. Special or out-of-range numbers leave the board unchanged, and only PUZZLE_EXIT returns 0.
TEST_F(Puzzle, AStepFlipsTheFourNeighboursOnly) {
  int before[PUZZLE_PANELS];
  std::memcpy(before, gPuzzleBoard, sizeof before);
  EXPECT_EQ(MapPuzzleStep(0), 1);
  for (int n = 0; n < PUZZLE_PANELS; ++n) EXPECT_EQ(gPuzzleBoard[n], before[n] ^ (n == 1 || n == 8)) << n;
  EXPECT_EQ(Tile(8 + 3, 10), 0x2008) << "panel 1 sank";
  EXPECT_EQ(Flags(8 + 3, 10), 1);
  std::memcpy(before, gPuzzleBoard, sizeof before);
  MapPuzzleStep(27);
  for (int n = 0; n < PUZZLE_PANELS; ++n)
    EXPECT_EQ(gPuzzleBoard[n], before[n] ^ (n == 19 || n == 35 || n == 26 || n == 28)) << n;
  for (int n : {PUZZLE_EXIT, PUZZLE_REDRAW, 64, -3, 300}) {
    std::memcpy(before, gPuzzleBoard, sizeof before);
    EXPECT_EQ(MapPuzzleStep(n), n == PUZZLE_EXIT ? 0 : 1) << n;
    EXPECT_EQ(std::memcmp(before, gPuzzleBoard, sizeof before), 0) << n;
  }
}

// Bit 1 of the result is the move up. From panel 9, only panel 1 above it is raised, which gives
// exactly 1.
TEST_F(Puzzle, MovesGoOnlyOntoRaisedPanels) {
  EXPECT_EQ(MapPuzzleGetAllowedMoves(9, 15), 1) << "up onto panel 1; 8, 10 and 17 are sunk";
  EXPECT_EQ(MapPuzzleGetAllowedMoves(9, 2), 0);
  for (int n = 0; n < 8; ++n) EXPECT_NE(MapPuzzleGetAllowedMoves(n, 1) & 1, 0) << "the top row leads out";
  EXPECT_EQ(MapPuzzleGetAllowedMoves(PUZZLE_EXIT, 15), 0);
  EXPECT_EQ(MapPuzzleGetAllowedMoves(64, 15), 0);
  EXPECT_EQ(MapPuzzleGetAllowedMoves(-1, 15), 0);
  // Boxed in: every neighbour sunk.
  for (int n : {36, 43, 45, 52}) gPuzzleBoard[n] = 0;
  // Panel 44's four neighbours are 36 and 52 above and below it, and 43 and 45 beside it.
  EXPECT_EQ(MapPuzzleGetAllowedMoves(44, 15), PUZZLE_STUCK);
}

}  // namespace
