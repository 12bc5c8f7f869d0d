// The display: the 640x480 16-bit picture, its surfaces and the present.
//
// Surfaces are 16-bit pixel blocks with a pitch (a row may be longer than its
// width). The primary surface is what the window shows: whatever reaches it is
// uploaded to a streaming texture and fitted to the window, centred with black
// borders, sharp and even at any size (nearest pixels up to the next whole
// factor, then filtered down to the fitted size; plain nearest pixels at a
// whole factor). The pointer is mapped back through the same fit. Writing the back surface shows nothing until it is
// flipped or blitted onto the primary.
#pragma once

#include <cstdint>

struct PlatWindow;
struct PlatSurface;

// Three-valued results of the drawing calls.
enum PlatDrawResult { PLAT_DRAW_FAILED = 0, PLAT_DRAW_OK = 1, PLAT_DRAW_LOST = 2 };

struct PlatRect {
  int x, y, w, h;
};

// Takes the display for the window: full screen (exclusive) or shared with
// the desktop. The picture keeps its 640x480 size; the output scales it.
// False when no output can be made.
bool PlatDisplayOpen(PlatWindow* window, int width, int height, int bpp, bool fullScreen);
// Gives the display back (restores the desktop's mode when full screen).
void PlatDisplayClose();
// Free video memory in bytes for new surfaces; 0 when it cannot be told.
uint32_t PlatDisplayFreeVideoMemory();

// The primary surface; with flipChain it has one attached back surface, given
// in *back. Null on failure.
PlatSurface* PlatSurfaceCreatePrimary(bool flipChain, PlatSurface** back);
// An off-screen surface, in system memory or wherever the driver places it.
// Only a surface outside system memory can be lost.
PlatSurface* PlatSurfaceCreate(int width, int height, bool systemMemory);
// Frees a surface (an attached back surface goes with its primary).
void PlatSurfaceRelease(PlatSurface* surface);
// The colour that keyed blits skip.
void PlatSurfaceSetColourKey(PlatSurface* surface, uint16_t key);
int PlatSurfaceWidth(PlatSurface* surface);
int PlatSurfaceHeight(PlatSurface* surface);
// The pixel layout's green mask: 0x07E0 (565) or 0x03E0 (555).
uint16_t PlatSurfaceGreenMask(PlatSurface* surface);

// Locks the pixels for direct access. Fails while the surface is lost.
struct PlatLock {
  uint16_t* pixels;
  int pitchBytes;
  int width;
  int height;
};
bool PlatSurfaceLock(PlatSurface* surface, PlatLock* out);
void PlatSurfaceUnlock(PlatSurface* surface);

// Fills a rectangle (null: the whole surface) with a colour.
PlatDrawResult PlatSurfaceFill(PlatSurface* surface, const PlatRect* rect, uint16_t colour);
// Copies a rectangle (null: the whole surface) onto another, stretched when the
// sizes differ, skipping the source's colour key when keyed.
PlatDrawResult PlatSurfaceBlt(PlatSurface* dst, const PlatRect* dstRect, PlatSurface* src, const PlatRect* srcRect,
                              bool keyed);
// Shows the back surface: the primary takes its picture. The back surface
// keeps its own, so both hold the frame afterwards.
PlatDrawResult PlatPresentFlip(PlatSurface* primary);
// The window's client rectangle in the primary surface's coordinates.
PlatRect PlatWindowClientRect(PlatWindow* window);

// The display's 256-colour system palette as red, green, blue triples: a
// 16-bit display has none of its own, so this is a fixed 6x6x6 colour cube
// followed by a grey ramp.
void PlatDisplaySystemPalette(uint8_t rgb[256][3]);

bool PlatSurfaceIsLost(PlatSurface* surface);
// Gives a lost surface its memory back; its pixels must be drawn again.
bool PlatSurfaceRestore(PlatSurface* surface);
