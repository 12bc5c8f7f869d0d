// The display: surfaces, the three screen images and the present.
//
// Every surface argument may be null, meaning the back surface.
#pragma once

#include <cstdint>

struct PlatWindow;
struct PlatSurface;

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

// The composition image every scene draws its frame into.
extern uint16_t gScreenBuf[SCREEN_W * SCREEN_H];
// Saved backgrounds of screens opened over others; the 3D renderer's scratch.
extern uint16_t gAuxScreenBuf[SCREEN_W * SCREEN_H];
// Temporary work: grabs for transitions and effects, overlays.
extern uint16_t gWorkScreenBuf[SCREEN_W * SCREEN_H];

extern int gScreenWidth, gScreenHeight, gScreenBpp;
extern int gFullScreen;
// 1 when the back surface's pixels are 565 (green mask 0x07E0), 0 for 555.
extern uint16_t gIs565;
extern PlatSurface* gFrontSurface;
extern PlatSurface* gBackSurface;
// 1 = present by flip, 0 = by blit.
extern int gFlipMode;

// An entry of the 256-colour palette table: red, green, blue, flags.
struct GfxPaletteEntry {
  uint8_t red, green, blue, flags;
};
inline constexpr uint8_t GFX_PALETTE_RESERVED = 0x01;
inline constexpr uint8_t GFX_PALETTE_NOCOLLAPSE = 0x04;
extern GfxPaletteEntry gPaletteEntries[256];
// The palette object made from the table at start-up (never attached to a
// surface); null while the display is down.
extern GfxPaletteEntry* gPalette;

// Start-up and release of the display.
int GfxInitDirectDraw(int width, int height, int bpp, int fullScreen);
int GfxCreateScreenSurfaces();
int GfxReleaseDirectDraw();
// Free video memory in bytes; 0 when it cannot be told.
uint32_t GfxFreeVideoMemory(uint32_t caps);
// Reads the system palette into gPaletteEntries, each entry reserved and no-collapse.
void GfxReadSystemPalette();

// Shows the back surface; restores lost surfaces. Always 1.
int GfxPresent();
// How many times GfxPresent has run (it wraps at 2^32).
uint32_t GfxPresentCount();

// An off-screen surface (system memory when inVideo is 0), colour key 0.
PlatSurface* GfxCreateSurface(int width, int height, int inVideo);
int GfxFillSurface(PlatSurface* surface, uint16_t colour);
int GfxFillBackBuffer(uint16_t colour);
int GfxBlitSurface(PlatSurface* dst, PlatSurface* src);
int GfxBlitSurfaceRect(PlatSurface* dst, int dx, int dy, PlatSurface* src, int sx, int sy, int w, int h, int keyed);

// Lock-and-copy wrappers: 0 when the lock fails.
int GfxWriteSurfaceRect(PlatSurface* surface, int dx, int dy, const uint16_t* src, int srcPitch, int srcHeight, int sx,
                        int sy, int w, int h);
int GfxReadSurfaceRect(uint16_t* dst, int dstPitch, int dstHeight, int dx, int dy, PlatSurface* surface, int sx, int sy,
                       int w, int h);
int GfxReadSurface(uint16_t* dst, PlatSurface* surface);
int GfxFillSurfaceRect(PlatSurface* surface, int x, int y, int w, int h, uint16_t colour, int half);
// Blends a rectangle of src onto dst with GfxBlendBlit16 (mode & 0xFF: 0
// alpha at level, 1 half, 2 add, 3 subtract); both may be the same surface.
int GfxBlendSurface(PlatSurface* dst, int dx, int dy, PlatSurface* src, int sx, int sy, int w, int h, int mode,
                    int level);
// Adds per-channel offsets to a rectangle with GfxAddColourRect.
int GfxAddColourSurfaceRect(PlatSurface* surface, int x, int y, int w, int h, int red, int green, int blue);
// Scales each channel by its factor over 128 (clamped to the channel's maximum).
int GfxTintSurfaceRect(PlatSurface* surface, int x, int y, int w, int h, int red, int green, int blue);

// Loads an uncompressed 8-bit BMP into a surface (null: a new one of the
// image's size). Null on failure.
PlatSurface* GfxLoadBmpSurface(PlatSurface* surface, const char* fileName, int inVideo);
