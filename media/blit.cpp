#include "media/blit.h"

#include <cstring>

#include "media/clip.h"
#include "media/display.h"

int GfxBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
              int srcHeight, int sx, int sy, int w, int h, int transparent) {
  if (!dst || !src) return 0;
  if (!GfxClipRect(dstPitch, dstHeight, x, y, srcPitch, srcHeight, sx, sy, w, h)) return 0;
  uint16_t* d = dst + static_cast<long>(y) * dstPitch + x;
  const uint16_t* s = src + static_cast<long>(sy) * srcPitch + sx;
  if (transparent) {
    for (int row = 0; row < h; ++row, d += dstPitch, s += srcPitch)
      for (int i = 0; i < w; ++i)
        if (s[i]) d[i] = s[i];
    return 1;
  }
  if (w <= 1) return 0;
  const size_t bytes = static_cast<size_t>(w & ~1) * 2;
  for (int pair = 0; pair < h / 2; ++pair) {
    std::memcpy(d, s, bytes);
    std::memcpy(d + dstPitch, s + srcPitch, bytes);
    d += 2 * dstPitch;
    s += 2 * srcPitch;
  }
  return 1;
}

int GfxFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour) {
  if (!dst || !GfxClipFill(dstPitch, dstHeight, x, y, w, h) || w <= 1) return 0;
  w &= ~1;
  for (int row = 0; row < h; ++row) {
    uint16_t* d = dst + static_cast<long>(y + row) * dstPitch + x;
    for (int i = 0; i < w; ++i) d[i] = colour;
  }
  return 1;
}

int GfxHalfFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour) {
  if (!dst || !GfxClipFill(dstPitch, dstHeight, x, y, w, h) || w <= 1) return 0;
  w &= ~1;
  const uint16_t mask = gIs565 ? 0x7BEF : 0x3DEF;
  const uint16_t half = (colour >> 1) & mask;
  for (int row = 0; row < h; ++row) {
    uint16_t* d = dst + static_cast<long>(y + row) * dstPitch + x;
    for (int i = 0; i < w; ++i) d[i] = static_cast<uint16_t>(half + ((d[i] >> 1) & mask));
  }
  return 1;
}

int GfxFillRect(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour, int mode) {
  if (w <= 0 || h <= 0) return 0;
  if (mode == 0) return GfxFillRect16(dst, dstPitch, dstHeight, x, y, w, h, colour);
  if (mode == 1) return GfxHalfFillRect16(dst, dstPitch, dstHeight, x, y, w, h, colour);
  return 1;
}
