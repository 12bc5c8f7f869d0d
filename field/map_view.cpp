// The ring image, scrolling, the tint and palette cycling, and the small
// view operations (background, colour mode, darkening, fades, map objects).
#include "field/map_view.h"

#include <cstring>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_weather.h"
#include "game/clock.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "platform/system.h"

// Keeps the field view's scroll state and paints map cells into the ring image. A scroll is cut
// into steps of at most one cell. Each step that crosses a cell edge moves gOriginCol or
// gOriginRow, draws the one ring column or row coming into view, and shifts the weather overlays
// the opposite way. MapRedrawView repaints the whole ring from the origin, as MapFadeIn does.
// MapStepPalette turns the lower tileset's colour table into the ring's colours, tinted by the
// hour from the three tables, and MapCyclePalette rotates two eight-entry blocks of that table,
// which the next conversion then shows.
int gOriginCol = 0, gOriginRow = 0;
int gScrollX = 16, gScrollY = 16;
int gFieldColourMode = 0;
int gArrivalFrames = 0;
int gPaletteCycleCounter = 0;
MapObject gMapObjects[MAP_OBJECTS];

// One factor per hour for each channel; MapStepPalette blends from the previous hour's entry
// towards the current one.
const uint8_t gTintRed[24] = {64,  64,  64,  64,  72,  90,  100, 110, 120, 128, 128, 128,
                              130, 140, 150, 160, 160, 164, 140, 130, 110, 90,  80,  72};
const uint8_t gTintGreen[24] = {64,  64,  64,  64,  72,  80,  80, 110, 120, 128, 130, 140,
                                140, 140, 130, 130, 120, 100, 90, 90,  90,  80,  80,  72};
const uint8_t gTintBlue[24] = {80,  80,  80,  80,  80,  80,  80,  110, 120, 128, 128, 128,
                               128, 128, 128, 128, 128, 110, 100, 90,  80,  80,  80,  80};

namespace {

constexpr int kTile = 16;
constexpr int kMaxScrollStep = 16;  // one cell: a larger step would skip cells
constexpr int kTintedMap = 261;     // east of column 80 it is reddened
constexpr int kTintedFromColumn = 80;
constexpr int kCycleEvery = 6;

// Copies a tile of a tileset into the ring at (rx, ry); nothing for no tile or
// a tile whose cell lies outside the tileset.
void DrawRingTile(const GfxImage* tileset, uint16_t tile, int rx, int ry, int transparent) {
  if (!gViewImage || tile == MAP_NO_TILE) return;
  // A tile's low byte is its column in the tileset and its high byte its row, in 16-pixel cells:
  // tile 0x0203 is read from (48, 32).
  const int sx = (tile & 0xFF) * kTile, sy = (tile >> 8) * kTile;
  if (!UiCellInside(tileset, sx, sy, kTile, kTile)) return;
  GfxBlit8To8(gViewImage->Pixels, RING_W, RING_H, rx, ry, tileset->Pixels, tileset->Width, tileset->Height, sx, sy,
              kTile, kTile, transparent);
}

// A remainder that is never negative: Wrap(-1, 24) is 23, where -1 % 24 would be -1.
int Wrap(int v, int m) { return ((v % m) + m) % m; }

// A scroll of any length as steps of at most one cell, each drawing what it
// uncovers; stops when a step refuses.
template <typename Step>
int ScrollInSteps(int n, Step step) {
  // A zero scroll still makes one step, so unless the step refuses, the weather overlays get their
  // own drift for the frame.
  if (n == 0) return step(0);
  int result = 1;
  while (n != 0) {
    // Clamps each step to one cell: a scroll of 40 runs as 16, 16 and 8, so no cell is passed
    // without being drawn.
    const int s = n > kMaxScrollStep ? kMaxScrollStep : n < -kMaxScrollStep ? -kMaxScrollStep : n;
    result = step(s);
    if (!result) break;
    n -= s;
  }
  return result;
}

// Only when the pixel crosses into another 16-pixel cell does the origin column move and a column
// get drawn. Leftwards the column is drawn before gScrollX changes, rightwards after, because
// MapDrawRingColumn finds its ring column from the current gScrollX.
int ScrollXStep(int n) {
  if (n <= 0) {
    const int next = (gScrollX + n + RING_W) % RING_W;
    if (next >> 4 != gScrollX >> 4) {
      --gOriginCol;
      MapDrawRingColumn(gOriginCol);
    }
    gScrollX = next;
  } else {
    const int old = gScrollX;
    gScrollX = (gScrollX + n) % RING_W;
    if (gScrollX >> 4 != old >> 4) {
      MapDrawRingColumn(gOriginCol + RING_COLUMNS);
      ++gOriginCol;
    }
  }
  // The weather moves against the view so that it keeps its place on the map.
  MapScrollWeather(-n, 0);
  return 1;
}

int ScrollYStep(int n) {
  if (n <= 0) {
    // At the top map row the step is refused with 0, which also ends the rest of the scroll in
    // ScrollInSteps.
    if (gOriginRow == 0) return 0;
    const int next = (gScrollY + n + RING_H) % RING_H;
    if (next >> 4 != gScrollY >> 4) {
      --gOriginRow;
      MapDrawRingRow(gOriginRow);
    }
    gScrollY = next;
  } else {
    const int old = gScrollY;
    gScrollY = (gScrollY + n) % RING_H;
    if (gScrollY >> 4 != old >> 4) {
      MapDrawRingRow(gOriginRow + RING_ROWS);
      ++gOriginRow;
    }
    // With a map 40 rows high and origin row 19, the view's 21 rows end on the last map row, so
    // the sub-cell offset is dropped and no part row below the map shows.
    if (gMapData.Height == gOriginRow + 21) gScrollY &= ~15;  // the bottom of the map is in view
  }
  MapScrollWeather(0, -n);
  return 1;
}

// Converts the lower tileset's palette into the ring's colours with factors.
void ConvertRingColours(int red, int green, int blue) {
  GfxConvertPaletteRgbScaled(gViewImage->Colour, &gLowerTileset->Palette[0][0], 256, red, green, blue);
}

// Entry first+7 moves to first and the other seven move up one place, so repeated calls run the
// colours round the block.
void RotateEntries(uint8_t (*palette)[4], int first) {
  uint8_t last[4];
  std::memcpy(last, palette[first + 7], 4);
  std::memmove(palette[first + 1], palette[first], 7 * 4);
  std::memcpy(palette[first], last, 4);
}

bool ValidObject(int slot) { return slot >= 0 && slot < MAP_OBJECTS; }

}  // namespace

int MapCreateViewImage() {
  if (gViewImage) GfxFreeImage(gViewImage);
  gViewImage = GfxCreateImage(RING_W, RING_H, nullptr);
  return gViewImage ? 1 : 0;
}

int MapDrawRingColumn(int c) {
  // The spare ring column right of the view's last cell, which in a 37-column ring is also the one
  // left of its first: with gScrollX at 0 it is pixel 576. The column is written 22 rows down from
  // the view's top cell, lower layer first, then the upper one transparent over it.
  const int rx = ((gScrollX + VIEW_W) >> 4 << 4) % RING_W;
  const int ry = gScrollY & ~15;
  for (int i = 0; i < RING_ROWS; ++i)
    DrawRingTile(gLowerTileset, MapGetLowerTile(c, gOriginRow + i), rx, (ry + kTile * i) % RING_H, 0);
  for (int i = 0; i < RING_ROWS; ++i)
    DrawRingTile(gUpperTileset, MapGetUpperTile(c, gOriginRow + i), rx, (ry + kTile * i) % RING_H, 1);
  return 1;
}

int MapDrawRingRow(int r) {
  // Rows past the map's bottom give 0 and draw nothing; the row goes into the spare ring row below
  // the view's last cell. The upper layer stops at the map's width; the lower one does not.
  if (r >= gMapData.Height) return 0;
  const int ry = ((gScrollY + VIEW_H) >> 4 << 4) % RING_H;
  const int rx = gScrollX & ~15;
  for (int j = 0; j < RING_COLUMNS; ++j)
    DrawRingTile(gLowerTileset, MapGetLowerTile(gOriginCol + j, r), (rx + kTile * j) % RING_W, ry, 0);
  for (int j = 0; j < RING_COLUMNS && gOriginCol + j < gMapData.Width; ++j)
    DrawRingTile(gUpperTileset, MapGetUpperTile(gOriginCol + j, r), (rx + kTile * j) % RING_W, ry, 1);
  return 1;
}

int MapRedrawView() {
  // gScrollY at 16 makes MapDrawRingRow put map row gOriginRow + i at ring row i (16 + 336 wraps
  // to 0 for the first). Only the old sub-cell offset is then kept, which lines the origin cell up
  // with ring cell 0: an old gScrollX of 300 becomes 12.
  const int oldX = gScrollX, oldY = gScrollY;
  gScrollX = 0;
  gScrollY = kTile;
  for (int i = 0; i < RING_ROWS; ++i) {
    MapDrawRingRow(gOriginRow + i);
    gScrollY += kTile;
  }
  gScrollX = oldX % kTile;
  gScrollY = oldY % kTile;
  return 1;
}

int MapScrollX(int n) { return ScrollInSteps(n, ScrollXStep); }

int MapScrollY(int n) { return ScrollInSteps(n, ScrollYStep); }

int MapStepPalette() {
  if (gViewImage && gLowerTileset) {
    // Past column 80 this map takes fixed factors that keep red and cut green and blue; map kinds
    // 2 and above take the tileset colours untinted.
    if (gMapId == kTintedMap && gOriginCol > kTintedFromColumn) {
      ConvertRingColours(128, 20, 40);
    } else if (gMapKind >= 2) {
      GfxConvertPaletteRgb(gViewImage->Colour, &gLowerTileset->Palette[0][0], 256);
    } else {
      // The clock's bits above the low byte pick the hour h and the low byte how far into it, and
      // each factor runs from hour h-1's entry (23 for hour 0) to hour h's. Halfway through hour 7
      // (f 128), red is 100 + (10 * 128 >> 8) = 105.
      const int clock = Wrap(gClock, CLOCK_DAY_TICKS);
      const int h = clock >> 8, f = clock & 255;
      const int from = h == 0 ? 23 : h - 1;
      auto mix = [&](const uint8_t* table) { return table[from] + ((table[h] - table[from]) * f >> 8); };
      ConvertRingColours(mix(gTintRed), mix(gTintGreen), mix(gTintBlue));
    }
  }
  // The upper tiles redrawn over actors use the same colours.
  if (gViewImage && gUpperTileset) std::memcpy(gUpperTileset->Colour, gViewImage->Colour, sizeof gViewImage->Colour);
  // On the world map each call is one clock tick, wrapping to 0 after the day's last one; every
  // 128th tick takes a new gWeatherDrift from GameRand() % 3 - 1.
  if (gMapKind == MAP_KIND_WORLD) {
    gClock = gClock >= CLOCK_DAY_TICKS - 1 ? 0 : gClock + 1;
    if (gClock % 128 == 0) gWeatherDrift = GameRand() % 3 - 1;
  }
  return 1;
}

int MapCyclePalette() {
  if (!gLowerTileset) return 0;
  // The counter is read before it grows, so the first call rotates, and then every sixth call
  // after it.
  if (gPaletteCycleCounter++ % kCycleEvery == 0) {
    RotateEntries(gLowerTileset->Palette, 240);
    RotateEntries(gLowerTileset->Palette, 248);
  }
  return 1;
}

int MapDarken(int offset) {
  return GfxAddColourRect(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H, offset, offset, offset);
}

int MapFadeIn() {
  // 100 keeps the arrival banner, shown below 90, hidden while the fade runs.
  gArrivalFrames = 100;
  MapRedrawView();
  MapRender();
  // The freshly drawn view, as the fade's target; only the rows down to the view's bottom are
  // saved.
  std::memcpy(gAuxScreenBuf, gScreenBuf, sizeof(uint16_t) * SCREEN_W * (VIEW_Y + VIEW_H));
  // The level step and each frame's wait both grow with gDrawInterval, so the fade keeps about the
  // same length. Interval 0 steps levels 0 to 240 by 16 over 16 frames of 33 ms; interval 1 steps
  // levels 0 to 224 by 32 over 8 frames of 66 ms.
  const int step = 16 * (gDrawInterval + 1);
  for (int level = 0; level < 256; level += step) {
    const uint32_t start = PlatGetTickCount();
    // Each frame restores the old picture from gWorkScreenBuf before blending, so the blends do
    // not pile up.
    GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, gWorkScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y,
              VIEW_W, VIEW_H, 0);
    GfxAlphaBlit16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, gAuxScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y,
                   VIEW_W, VIEW_H, level);
    GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
    GfxPresent();
    PlatWaitUntil(start + gDrawInterval * 33 + 33);
  }
  gArrivalFrames = 0;
  return 1;
}

int MapFlashIn() {
  MapRender();
  // Each of the 64 frames starts again from this copy, so the offsets do not add up.
  std::memcpy(gAuxScreenBuf, gScreenBuf, sizeof gAuxScreenBuf);
  for (int level = -32; level < 32; ++level) {
    GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, gAuxScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W,
              VIEW_H, 0);
    MapDarken(level);
    GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
    GfxPresent();
  }
  return 1;
}

int MapSetBackground(const char* name) {
  if (!name) return 0;
  // The marker holds no picture, so only a loaded one is freed.
  if (gMapBackground && gMapBackground != MAP_BACKGROUND_MARKER) GfxFreeImage(gMapBackground);
  if (std::strcmp(name, "!") == 0)
    gMapBackground = MAP_BACKGROUND_MARKER;
  else if (std::strcmp(name, "%") == 0)
    gMapBackground = nullptr;
  else
    gMapBackground = UiLoadCgr(name);
  return 1;
}

int MapSetColourMode(int mode) {
  const int old = gFieldColourMode;
  gFieldColourMode = mode;
  return old;
}

void MapConvertToScreen(int* pair) {
  // Subtracts the map pixel at the view's top-left corner. With gOriginCol 10 and gScrollX & 15 at
  // 4, map x 200 lands at 200 + 32 - 164 = 68.
  pair[0] += VIEW_X - (kTile * gOriginCol + (gScrollX & 15));
  pair[1] += VIEW_Y - (kTile * gOriginRow + (gScrollY & 15));
}

int MapGetViewTileIndex(int viewX, int viewY) {
  // Row-major, MAP_CELLS cells a row; the position is divided by 16 without the sub-cell scroll.
  return (viewY / kTile + gOriginRow) * MAP_CELLS + viewX / kTile + gOriginCol;
}

int MapDrawUpperTile(int x, int y, int w, int h) {
  // The start is rounded down to its cell so the tiles land on the cell grid; drawing stops at the
  // view's right and bottom edges.
  int screen[2] = {x & ~15, y & ~15};
  MapConvertToScreen(screen);
  const int column = x >> 4, row = y >> 4;
  for (int j = 0; j < h; ++j) {
    const int sy = screen[1] + kTile * j;
    if (sy >= VIEW_Y + VIEW_H) break;
    for (int i = 0; i < w; ++i) {
      const int sx = screen[0] + kTile * i;
      if (sx >= VIEW_X + VIEW_W) break;
      const uint16_t tile = MapGetUpperTile(column + i, row + j);
      if (tile != MAP_NO_TILE)
        UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, sx, sy, gUpperTileset, (tile & 0xFF) * kTile, (tile >> 8) * kTile,
                   kTile, kTile, 1);
    }
  }
  return 1;
}

int MapDrawUpperTileAt(int viewX, int viewY) {
  const uint16_t tile = MapGetUpperTile(viewX / kTile + gOriginCol, viewY / kTile + gOriginRow);
  if (tile == MAP_NO_TILE) return 0;
  return UiDrawCell(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X + (viewX & ~15) - (gScrollX & 15),
                    VIEW_Y + (viewY & ~15) - (gScrollY & 15), gUpperTileset, (tile & 0xFF) * kTile, (tile >> 8) * kTile,
                    kTile, kTile, 1);
}

int MapLoadObject(int slot, const char* name) {
  if (!ValidObject(slot)) return 0;
  // The slot's old animation is freed first; a failed load leaves the slot empty and gives 0.
  AcfAnimFree(gMapObjects[slot].Anim);
  gMapObjects[slot].Anim = MapLoadChrAnim(name);
  return gMapObjects[slot].Anim ? 1 : 0;
}

int MapSetObjectPos(int slot, int x, int y) {
  if (!ValidObject(slot)) return 0;
  gMapObjects[slot].X = x;
  gMapObjects[slot].Y = y;
  return 1;
}

int MapSetObjectMode(int slot, int mode) {
  if (!ValidObject(slot)) return 0;
  gMapObjects[slot].Mode = mode;
  return 1;
}

void MapClearObjects() {
  // Only the animation pointers are dropped; positions and modes stay.
  for (MapObject& o : gMapObjects) o.Anim = nullptr;
}
