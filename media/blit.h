// Rectangle drawing into 16-bit memory images.
//
// Every rectangle drawing function takes, in this order: the destination, its
// pitch in pixels (bytes for 8-bit arrays) and its height, the position, the
// source, its pitch and height, the source position, the size, then its own
// arguments. The pitches and heights are also the sizes the rectangle is
// clipped to: it is clipped to the destination and to the source (a source
// height of GFX_HEIGHT_UNKNOWN, from media/clip.h, leaves the source rows
// unchecked; a source of no rows or columns draws nothing). Members that work on
// pixel pairs draw the width rounded down to even. The result is 0 when
// nothing is left to draw (for pair members: less than two columns), else 1.
// A 16-bit colour 0, or palette index 0, is transparent wherever a member is
// transparent. Main thread only: the scaled copies share static tables.
#pragma once

#include <cstdint>

// Copies a 16-bit rectangle; with transparent, source colour 0 is skipped.
// Opaque copies move pixel pairs and row pairs (an odd last column or row is
// left alone); transparent ones every pixel.
int GfxBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
              int srcHeight, int sx, int sy, int w, int h, int transparent);

// Draws an 8-bit rectangle through a table of 256 colours, in pixel pairs;
// with transparent, index 0 is skipped.
int GfxBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch, int srcHeight,
             int sx, int sy, int w, int h, const uint16_t* colours, int transparent);
// As GfxBlit8, mirrored left to right inside the clipped rectangle: source
// column sx + i lands on column x + W - 1 - i (W the clipped, even width).
int GfxBlit8Mirror(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours, int transparent);
// Copies 8-bit indices into an 8-bit array, in pairs; with transparent, index 0 is skipped.
int GfxBlit8To8(uint8_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, int transparent);

// Writes the colour wherever the 16-bit source (or the 8-bit index) is non-zero, in pairs.
int GfxSilhouette16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                    int srcHeight, int sx, int sy, int w, int h, uint16_t colour);
int GfxSilhouette8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, uint16_t colour);

// Copies a 16-bit rectangle in pairs with row r of the clipped rectangle
// shifted right by (amplitude x MathSin(phase + r)) >> 12 pixels; the shifted
// pixels are clipped to the destination. With transparent, colour 0 is skipped.
int GfxWaveBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h, int transparent, int amplitude, int phase);

// Fills a rectangle with a colour, in pixel pairs: the width is rounded down
// to even first, then the rectangle is clipped, so a fill across an edge keeps
// the columns the unclipped fill has.
int GfxFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour);
// Blends a rectangle 50 % with a colour, in pixel pairs.
int GfxHalfFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour);
// Mode 0 fills, mode 1 half-fills, any other mode draws nothing (and gives 1);
// an empty rectangle gives 0.
int GfxFillRect(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour, int mode);

// Scales the source rectangle (sx, sy, sw, sh) onto the destination rectangle
// (x, y, dw, dh): destination column i takes source column sx + i x sw / dw
// (rounded down), rows alike. Colour 0 (index 0) is skipped. The drawing is
// clipped to the destination, and samples outside the source are skipped.
int GfxScaleBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int dw, int dh, const uint16_t* src,
                   int srcPitch, int srcHeight, int sx, int sy, int sw, int sh);
int GfxScaleBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int dw, int dh, const uint8_t* src,
                  int srcPitch, int srcHeight, int sx, int sy, int sw, int sh, const uint16_t* colours);

// Draws rows - 1 rows of a perspective plane, rotated by angle degrees, of a
// tiled 16-bit texture (both sizes powers of two, the width 2 or more; any
// other width draws nothing), at rows y + 3 to y + rows + 1 from column x,
// every pixel written; clipped to the destination.
int GfxDrawFloorPlane(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int width, int rows,
                      const uint16_t* texture, int texWidth, int texHeight, int offsetU, int offsetV, int angle);
