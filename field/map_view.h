// The field view: the 576 x 336 rectangle at (32, 32) of gScreenBuf, 36 x 21
// cells. Both tile layers around it are composed into the ring image
// gViewImage (37 x 22 cells, wrapping both ways), and a scroll redraws only
// the column or row of cells coming into view. The day/night tint works on
// the tilesets' colour tables, not on pixels.
#pragma once

#include <cstdint>

struct AcfAnim;

constexpr int VIEW_X = 32, VIEW_Y = 32;
constexpr int VIEW_W = 576, VIEW_H = 336;
constexpr int RING_W = 592, RING_H = 352;
constexpr int RING_COLUMNS = 37, RING_ROWS = 22;
constexpr int MAP_OBJECTS = 32;

// The map cell at the view's left column and top row.
extern int gOriginCol, gOriginRow;
// The ring pixel shown at the view's top-left corner: 0-591, 0-351.
extern int gScrollX, gScrollY;
// 0 normal, 1 colour filter, 3 black view.
extern int gFieldColourMode;
// Frames since the last warp; the banner shows below 90; 100 during a fade-in.
extern int gArrivalFrames;
extern int gPaletteCycleCounter;
// The day/night factors (128 unchanged) of each hour.
extern const uint8_t gTintRed[24], gTintGreen[24], gTintBlue[24];

// Map objects: animations at map positions drawn among the actors.
struct MapObject {
  AcfAnim* Anim;
  int X, Y;
  int Mode;  // 0 normal, 1 half, 2 add, 3 subtract
};
extern MapObject gMapObjects[MAP_OBJECTS];

// A new ring image for the field (freeing one held); 0 when it cannot be made.
int MapCreateViewImage();

// Tile composition into the ring: map column c at the ring column left of
// the view, map row r at the ring row above it, or the whole ring.
int MapDrawRingColumn(int c);
int MapDrawRingRow(int r);
int MapRedrawView();
// Scroll the view by n pixels (negative: left or up), drawing the cells that
// come into view. MapScrollY gives 0 when it cannot go up at row 0.
int MapScrollX(int n);
int MapScrollY(int n);

// Composes the whole view into gScreenBuf and writes it to the back surface.
int MapRender();
// The ring's colours tinted for the hour (once a frame); on the world map
// the clock advances.
int MapStepPalette();
// Rotates the lower tileset's palette entries 240-247 and 248-255 every 6th call.
int MapCyclePalette();
// Adds a signed offset to every channel of the view.
int MapDarken(int offset);
// Cross-fades from the picture in gWorkScreenBuf to the freshly drawn view.
int MapFadeIn();
// Renders the view and brightens it from -32 to +31 over 64 presented frames.
int MapFlashIn();
// "!" marks a background (tiles drawn transparent over the screen), "%"
// removes it, any other name loads that picture behind the tiles.
int MapSetBackground(const char* name);
int MapSetColourMode(int mode);

// Map pixel position to screen position, in place on an (x, y) pair.
void MapConvertToScreen(int* pair);
// The cell index under a view position.
int MapGetViewTileIndex(int viewX, int viewY);
// Redraws the upper-layer cells of a w x h block of cells from map position
// (x, y) onto gScreenBuf.
int MapDrawUpperTile(int x, int y, int w, int h);
// Draws the upper tile of the ring cell under a view position onto the screen.
int MapDrawUpperTileAt(int viewX, int viewY);

// The depth-ordered actors and map objects, with shadows and occlusion.
int MapDrawActors();
// Draws an actor's current frame at a screen position in a drawing mode.
int MapDrawActorByMode(AcfAnim* anim, int x, int y, int mode);
int MapDrawActorShadow(AcfAnim* anim, int x, int y);
// Redraws the upper layer over actor slot n, or over footstep slot n.
int MapOccludeActor(int n);
int MapOccludeFootstep(int n);
int MapDrawFootstepsBack();
int MapDrawFootstepsSorted();

int MapLoadObject(int slot, const char* name);
int MapSetObjectPos(int slot, int x, int y);
int MapSetObjectMode(int slot, int mode);
// Forgets the objects without freeing them (field entry and rebuild).
void MapClearObjects();
