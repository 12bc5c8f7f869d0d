// Rectangle drawing into 16-bit memory images.
//
// Every rectangle drawing function takes, in this order: the destination, its
// pitch in pixels and its height, the position, the source, its pitch and
// height, the source position, the size, then its own arguments. The rectangle
// is clipped to the destination and to the source; members that work on pixel
// pairs draw the width rounded down to even. The result is 0 when nothing is
// left to draw, else 1. A 16-bit colour 0 (or palette index 0) is transparent
// wherever a member is transparent.
#pragma once

#include <cstdint>

// Copies a 16-bit rectangle; with transparent, source colour 0 is skipped.
// Opaque copies move pixel pairs and row pairs (an odd last column or row is
// left alone); transparent ones every pixel.
int GfxBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
              int srcHeight, int sx, int sy, int w, int h, int transparent);

// Fills a rectangle with a colour, in pixel pairs.
int GfxFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour);
// Blends a rectangle 50 % with a colour, in pixel pairs.
int GfxHalfFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour);
// Mode 0 fills, mode 1 half-fills, any other mode draws nothing (and gives 1);
// an empty rectangle gives 0.
int GfxFillRect(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour, int mode);
