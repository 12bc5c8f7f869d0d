/*
 * Loads the window skin on demand and draws framed windows, text boxes, hands, item icons and name
 * plates from its cells. Every piece fetches the skin through WinGetSkin, which loads it into
 * gWindowCgr on first use and, after a failure, tries again only once the scene changes. Frames
 * fill their inside first and then lay border tiles over it, edges before corners. Cells go
 * through UiDrawCell, so a missing skin or a cell outside it draws nothing.
 */
#include "game/window.h"

#include "game/ui.h"
#include "media/blit.h"
#include "media/image.h"
#include "media/text.h"

GfxImage* gWindowCgr = nullptr;
namespace {
UiLoadFailure gSkinFailure;  // the skin's last load, when it failed in this scene
}

// Maps a character id to its plate number; e.g. id 6 is plate 9, which lies in column 9 / 9 = 1
// and row 0, the cell at (148, 128).
const uint8_t gNamePlateOrder[NAME_PLATE_CHARS] = {0, 1, 2, 3, 4, 5, 9, 12, 16, 13, 10, 6, 11, 14, 15, 7, 8};

namespace {

constexpr uint16_t kTextBoxColour = 7;  // a very dark blue
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextSize = 18;

// One 16 x 16 border tile from row 0 of the skin, with colour 0 transparent.
void DrawTile(uint16_t* dst, int pitch, int height, int x, int y, const GfxImage* skin, int tileX) {
  UiDrawCell(dst, pitch, height, x, y, skin, tileX, 0, SKIN_TILE, SKIN_TILE, 1);
}

}  // namespace

const GfxImage* WinGetSkin() {
  // A skin that failed to load is looked for again only in the next scene.
  return UiLoadOnDemand(gWindowCgr, gSkinFailure, [] { return UiLoadCgr("WINDOW.CGR"); });
}

int WinLoadSkin() {
  // Freeing first also forgets a remembered failure, so the load is tried again even in the scene
  // where it failed.
  WinFreeSkin();
  return WinGetSkin() ? 1 : 0;
}

int WinFreeSkin() { return UiFreeOnDemand(gWindowCgr, gSkinFailure) ? 1 : 0; }

int WinDrawFrameMode(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, uint16_t colour, int framed,
                     int mode) {
  // A null image returns 0 before anything is drawn, in both the framed and the unframed case.
  if (!dst) return 0;
  if (!framed) {
    GfxFillRect(dst, pitch, height, x, y, w, h, colour, mode);
    return 1;
  }
  GfxFillRect(dst, pitch, height, x + 3, y + 3, w - 6, h - 6, colour, mode);
  const GfxImage* skin = WinGetSkin();
  // Without a skin the window keeps its fill and no border, but still counts as drawn.
  if (!skin) return 1;
  // The number of edge tiles between the corners; e.g. w = 100 gives 115 / 16 - 2 = 5 tiles at x +
  // 16 ... x + 80, and the right corner at x + 84 overlaps the last one. A width under 32 gives no
  // edge tiles.
  const int across = (w + 15) / SKIN_TILE - 2, down = (h + 15) / SKIN_TILE - 2;
  for (int i = 1; i <= across; ++i) {
    DrawTile(dst, pitch, height, x + SKIN_TILE * i, y, skin, SKIN_TOP_EDGE_X);
    DrawTile(dst, pitch, height, x + SKIN_TILE * i, y + h - SKIN_TILE, skin, SKIN_BOTTOM_EDGE_X);
  }
  for (int i = 1; i <= down; ++i) {
    DrawTile(dst, pitch, height, x, y + SKIN_TILE * i, skin, SKIN_LEFT_EDGE_X);
    DrawTile(dst, pitch, height, x + w - SKIN_TILE, y + SKIN_TILE * i, skin, SKIN_RIGHT_EDGE_X);
  }
  // Corners come last, so they cover any edge tile that runs into them.
  DrawTile(dst, pitch, height, x, y, skin, SKIN_TOP_LEFT_X);
  DrawTile(dst, pitch, height, x + w - SKIN_TILE, y, skin, SKIN_TOP_RIGHT_X);
  DrawTile(dst, pitch, height, x, y + h - SKIN_TILE, skin, SKIN_BOTTOM_LEFT_X);
  DrawTile(dst, pitch, height, x + w - SKIN_TILE, y + h - SKIN_TILE, skin, SKIN_BOTTOM_RIGHT_X);
  return 1;
}

int WinDrawFrame(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, uint16_t colour, int framed) {
  return WinDrawFrameMode(dst, pitch, height, x, y, w, h, colour, framed, 1);
}

int WinDrawTextBox(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, const char* text) {
  // The box fails only when its frame does; the text keeps 8 pixels of margin on every side.
  if (!WinDrawFrame(dst, pitch, height, x, y, w, h, kTextBoxColour, 1)) return 0;
  TxtDraw(dst, pitch, height, x + 8, y + 8, w - 16, h - 16, text, kTextSize, kWhite);
  return 1;
}

int WinDrawTextBoxMode(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, const char* text,
                       uint16_t colour, int mode) {
  if (!WinDrawFrameMode(dst, pitch, height, x, y, w, h, colour, 1, mode)) return 0;
  TxtDraw(dst, pitch, height, x + 8, y + 8, w, h, text, kTextSize, kWhite);
  return 1;
}

int WinDrawHand(uint16_t* dst, int pitch, int height, int x, int y, int picked) {
  if (!dst) return 0;
  // Both hands are cut 20 wide; picked only chooses the cell at x 176 instead of 128.
  return UiDrawCell(dst, pitch, height, x, y, WinGetSkin(), picked ? SKIN_HAND2_X : SKIN_HAND_X, 0, SKIN_HAND_W,
                    SKIN_TILE, 1);
}

int WinDrawIcon(int n, uint16_t* dst, int pitch, int height, int x, int y) {
  // Icon n lies in row n / 16 below y 344; e.g. n = 17 is the cell at (16, 360). Numbers beyond
  // the skin's last row fall outside it and draw nothing.
  if (!dst || n < 0) return 0;
  return UiDrawCell(dst, pitch, height, x, y, WinGetSkin(), SKIN_TILE * (n % SKIN_ICONS_PER_ROW),
                    SKIN_ICON_Y + SKIN_TILE * (n / SKIN_ICONS_PER_ROW), SKIN_TILE, SKIN_TILE, 1);
}

int WinDrawNamePlate(int character, uint16_t* dst, int pitch, int height, int x, int y) {
  // Ids outside 0-16 are refused before gNamePlateOrder is indexed.
  if (character < 0 || character >= NAME_PLATE_CHARS) return 0;
  const int p = gNamePlateOrder[character];
  // Plates fill columns of 9 from top to bottom, 148 pixels apart, and are drawn opaque; a null
  // dst sends them to the back surface.
  return UiDrawCell(dst, pitch, height, x, y, WinGetSkin(), SKIN_PLATE_W * (p / SKIN_PLATES_PER_COLUMN),
                    SKIN_PLATE_Y + SKIN_PLATE_STRIDE * (p % SKIN_PLATES_PER_COLUMN), SKIN_PLATE_W, SKIN_PLATE_H, 0);
}
