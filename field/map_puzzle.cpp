/*
 * Keeps the 8 x 8 switch board in gPuzzleBoard and mirrors it into the map's lower layer and tile
 * flags. MapPuzzleReset copies the start pattern and calls MapPuzzleStep with PUZZLE_REDRAW, which
 * lies outside the panel range and so only redraws. A step flips the panel's neighbours inside the
 * board, never the panel itself, then DrawFloor rewrites the whole 24 x 24 cell area.
 */
#include "field/map_puzzle.h"

#include <cstring>

#include "field/map.h"
#include "field/map_view.h"

int gPuzzleBoard[PUZZLE_PANELS];

namespace {

constexpr int kStart[PUZZLE_PANELS] = {
    0, 1, 1, 0, 1, 1, 0, 0,  //
    0, 1, 0, 0, 1, 0, 1, 0,  //
    1, 0, 1, 1, 0, 0, 0, 0,  //
    0, 1, 0, 0, 1, 1, 0, 1,  //
    0, 0, 0, 1, 1, 1, 0, 1,  //
    1, 0, 1, 0, 1, 0, 1, 1,  //
    0, 0, 1, 1, 0, 1, 1, 0,  //
    0, 1, 0, 1, 0, 0, 0, 0,  //
};
constexpr int kLeft = 8, kTop = 10, kPanelCells = 3, kSide = 8;
constexpr uint16_t kFloorEven = 0x2F2C, kFloorOdd = 0x2F2F, kSunk = 0x2008;

// Writes a cell (i the row, j the column of the 24 x 24 area).
void SetCell(int i, int j, uint16_t tile, uint8_t flags) {
  // Area cell (i, j) lies at map column 8 + j, row 10 + i.
  const int cell = MapCellIndex(kLeft + j, kTop + i);
  gMapData.Lower[cell] = tile;
  gMapData.TileFlags[cell] = flags;
}

void DrawFloor() {
  const int side = kSide * kPanelCells;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) {
      // The parity of the panel's row plus column picks the floor tile, then j % 3 and 256 times i
      // % 3 are added: i = 4, j = 7 is panel (1, 2), odd, giving kFloorOdd + 1 + 256.
      const uint16_t base = (i / 3 + j / 3) % 2 == 0 ? kFloorEven : kFloorOdd;
      SetCell(i, j, static_cast<uint16_t>(base + j % 3 + (i % 3) * 256), 0);
    }
  for (int n = 0; n < PUZZLE_PANELS; ++n)
    if (!gPuzzleBoard[n])
      for (int di = 0; di < kPanelCells; ++di)
        for (int dj = 0; dj < kPanelCells; ++dj) SetCell(n / kSide * 3 + di, n % kSide * 3 + dj, kSunk, 1);
  MapRedrawView();
}

}  // namespace

int MapPuzzleReset() {
  std::memcpy(gPuzzleBoard, kStart, sizeof gPuzzleBoard);
  return MapPuzzleStep(PUZZLE_REDRAW);
}

int MapPuzzleStep(int n) {
  if (n == PUZZLE_EXIT) return 0;
  if (n >= 0 && n < PUZZLE_PANELS) {
    if (n > 7) gPuzzleBoard[n - 8] ^= 1;
    if (n < 56) gPuzzleBoard[n + 8] ^= 1;
    if (n % 8 != 0) gPuzzleBoard[n - 1] ^= 1;
    if (n % 8 != 7) gPuzzleBoard[n + 1] ^= 1;
  }
  DrawFloor();
  return 1;
}

int MapPuzzleGetAllowedMoves(int n, int requested) {
  if (n < 0 || n >= PUZZLE_PANELS) return 0;
  int allowed = 1 | 2 | 4 | 8;
  // The top row keeps up, the way to the exit; the bottom, left and right edges lose their
  // direction.
  if (!(n < 8 || gPuzzleBoard[n - 8])) allowed &= ~1;
  if (n >= 56 || !gPuzzleBoard[n + 8]) allowed &= ~2;
  if (n % 8 == 0 || !gPuzzleBoard[n - 1]) allowed &= ~4;
  if (n % 8 == 7 || !gPuzzleBoard[n + 1]) allowed &= ~8;
  return allowed == 0 ? PUZZLE_STUCK : requested & allowed;
}
