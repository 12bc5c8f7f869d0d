// Palettised images: 8-bit pixels with a 256-entry palette already converted
// to 16-bit screen colours, their file forms (CGR and 8-bit BMP), the palette
// conversions and the drawing of image rectangles.
//
// Colours follow the display's pixel layout (gIs565): each 8-bit component
// keeps its upper 5 bits, packed red << 10 | green << 5 | blue in 555 and
// red << 11 | green << 6 | blue in 565 (so 565 green's lowest bit is 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PlatSurface;

struct GfxImage {
  uint8_t Palette[256][4];  // red, green, blue, and a fourth byte
  uint16_t Colour[256];     // the palette as screen colours
  int32_t Width;
  int32_t Height;
  uint8_t* Pixels;  // Width x Height indices, rows top-down, no padding
};

// A new image with zeroed pixels. With a palette (256 RGBx entries) Colour is
// filled from it, every black entry as 1 and then Colour[0] as 0, and Palette
// stays zero; without one both stay zero. Null for a negative size or when
// memory runs out.
GfxImage* GfxCreateImage(int width, int height, const uint8_t* rgbxPalette);
// Frees the image and its pixels. 0 for a null image, else 1.
int GfxFreeImage(GfxImage* image);

// An image from an uncompressed, bottom-up 8-bit BMP file (rows padded to 4
// bytes), or null when the file is missing, of another kind, or does not hold
// what its header says; said once on standard error, with why. With
// archiveFollows (a picture of the archive stands for a missing one) a missing
// file says nothing.
GfxImage* GfxLoadBmpImage(const char* path, bool archiveFollows = false);
// The same, saying nothing: when the file is refused, why it was (when why is
// given), for a caller that says it in its own words.
GfxImage* GfxReadBmpImage(const char* path, std::string* why);
// An image from a loose CGR file, which is always VTL1-compressed; null when
// the file is missing, not VTL1, or does not hold the pixels it announces.
GfxImage* CgrLoadFile(const char* path);
// An image from a CGR member of a PAK archive, raw or VTL1; null when the
// archive or member is missing or the member is malformed.
GfxImage* CgrLoadFromPak(const char* archivePath, const char* memberName);
// An image from the bytes of a CGR file (already decoded), or null when they
// are shorter than the header and the pixels it announces.
GfxImage* CgrLoadFromMemory(const void* bytes, size_t size);
// Writes the CGR form of the image, uncompressed: the 1548-byte header and the
// pixels. 1, or 0 for a null path or image or a failed write.
int CgrSaveFile(const char* path, const GfxImage* image);

// Draws the image's rectangle (sx, sy, w, h) at (x, y) through its colours
// with GfxBlit8 (transparent: index 0 skipped), clipped to the destination
// and the image. Returns the blitter's result.
int GfxDrawImage(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const GfxImage* image, int sx, int sy, int w,
                 int h, int transparent);
// As GfxDrawImage in a mode: 0 normal, 1 half blend, 2 add, 3 subtract,
// 4 mirrored, 128 half and 129 add on alternate rows (the blends skip index 0;
// modes 0 and 4 honour transparent). Any other mode draws nothing and gives 1.
int GfxDrawImageMode(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const GfxImage* image, int sx, int sy,
                     int w, int h, int transparent, int mode);
// GfxDrawImage onto a locked surface (null: the back surface). 0 when the
// lock fails, else 1.
int GfxDrawImageToSurface(PlatSurface* surface, int x, int y, const GfxImage* image, int sx, int sy, int w, int h,
                          int transparent);
// Copies indices between images with GfxBlit8To8.
int GfxCopyImageRect(GfxImage* dst, int x, int y, const GfxImage* src, int sx, int sy, int w, int h, int transparent);

// Palette conversions into out, count entries of 4 bytes each; all return 1.
// Rgb: R, G, B, x entries; a black entry other than the first becomes 1.
int GfxConvertPaletteRgb(uint16_t* out, const uint8_t* rgbx, int count);
// Bgr: B, G, R, x entries; every black entry becomes 1.
int GfxConvertPaletteBgr(uint16_t* out, const uint8_t* bgrx, int count);
// Scaled: each component c with its factor f gives (c x f) >> 10, taken as an
// unsigned 16-bit value capped at 31; every black entry becomes 1. A factor of
// 128 on 8-bit components gives the plain conversion.
int GfxConvertPaletteRgbScaled(uint16_t* out, const uint8_t* rgbx, int count, int red, int green, int blue);
int GfxConvertPaletteBgrScaled(uint16_t* out, const uint8_t* bgrx, int count, int red, int green, int blue);
