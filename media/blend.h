// Colour blends of a source rectangle into a 16-bit image, in the pixel
// layout of the display (gIs565).
//
// The arguments, clipping and results are those of the rectangle members of
// media/blit.h. The 16-bit members skip source colour 0, the 8-bit ones index
// 0; an 8-bit source pixel's colour is its entry in the table of 256 colours.
// Main thread only: the alpha blends and the colour offset use static tables.
#pragma once

#include <cstdint>

// Half: d := ((s >> 1) & M) + ((d >> 1) & M), M = 0x7BEF (565) or 0x3DEF (555).
// The 16-bit member works on pixel pairs.
int GfxHalfBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h);
// Add: each channel min(max, s + d); in 565 green adds its upper 5 bits and
// keeps its lowest bit 0.
int GfxAddBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h);
// Subtract: each channel max(0, d - s).
int GfxSubBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h);
// Alpha at level L (0-255, the low byte is used): each channel
// s x L / 256 + d x (255 - L) / 256, each term rounded down.
int GfxAlphaBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, int level);

int GfxHalfBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours);
int GfxAddBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours);
int GfxSubBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours);
int GfxAlphaBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours, int level);
// Half and add on rows 0, 2, 4 ... of the clipped rectangle: visible rows / 2
// rows (rounded down), so a single visible row draws nothing.
int GfxHalfBlit8Alt(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                    int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours);
int GfxAddBlit8Alt(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours);

// By mode & 0xFF: 0 alpha at level, 1 half, 2 add, 3 subtract; for the 8-bit
// source also 128 half and 129 add on alternate rows. Any other mode draws
// nothing. Always 1.
int GfxBlendBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, int mode, int level);
int GfxBlendBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours, int mode, int level);

// Adds signed offsets, in 5-bit steps, to the channels of every pixel of the
// rectangle (zero pixels included), each clamped to 0 and its maximum; in 565
// green moves by twice its offset. 0 for a null destination or an empty
// rectangle, else 1.
int GfxAddColourRect(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, int red, int green,
                     int blue);
