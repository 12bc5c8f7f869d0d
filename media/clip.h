// The clipping every rectangle member of the media library shares.
#pragma once

#include <cstddef>

// Clips the rectangle (x, y, w, h) to a destination of dstPitch x dstHeight
// and its source position (sx, sy) to a source of srcPitch x srcHeight (a
// srcHeight of 0 or less leaves the source rows unchecked). Returns false when
// nothing is left.
inline bool GfxClipRect(int dstPitch, int dstHeight, int& x, int& y, int srcPitch, int srcHeight, int& sx, int& sy,
                        int& w, int& h) {
  if (x + w >= dstPitch) w = dstPitch - x;
  if (y + h >= dstHeight) h = dstHeight - y;
  if (x < 0) {
    w += x;
    sx -= x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    sy -= y;
    y = 0;
  }
  // The source rectangle must stay inside the source as well.
  if (sx < 0) {
    w += sx;
    x -= sx;
    sx = 0;
  }
  if (sy < 0) {
    h += sy;
    y -= sy;
    sy = 0;
  }
  if (sx + w > srcPitch) w = srcPitch - sx;
  if (srcHeight > 0 && sy + h > srcHeight) h = srcHeight - sy;
  return w > 0 && h > 0;
}

// Clips a fill rectangle to the destination. Returns false when nothing is left.
inline bool GfxClipFill(int dstPitch, int dstHeight, int& x, int& y, int& w, int& h) {
  int sx = 0, sy = 0;
  return GfxClipRect(dstPitch, dstHeight, x, y, 1 << 30, 0, sx, sy, w, h);
}

// Clips a rectangle copy as GfxClipRect does and calls row(d, s, w, r) for
// each row r of what is left, d and s pointing at its first pixel. With pairs
// the width is rounded down to even and less than two columns draws nothing.
// With a row step of n, rows 0, n, 2n ... are drawn, the visible rows / n of
// them (rounded down). Returns 0 when nothing is left, else 1.
template <typename D, typename S, typename Row>
int GfxForEachRow(D* dst, int dstPitch, int dstHeight, int x, int y, const S* src, int srcPitch, int srcHeight, int sx,
                  int sy, int w, int h, bool pairs, Row row, int rowStep = 1) {
  if (!dst || !src) return 0;
  if (!GfxClipRect(dstPitch, dstHeight, x, y, srcPitch, srcHeight, sx, sy, w, h)) return 0;
  if (pairs) {
    if (w <= 1) return 0;
    w &= ~1;
  }
  D* d = dst + static_cast<ptrdiff_t>(y) * dstPitch + x;
  const S* s = src + static_cast<ptrdiff_t>(sy) * srcPitch + sx;
  const ptrdiff_t dstStep = static_cast<ptrdiff_t>(dstPitch) * rowStep,
                  srcStep = static_cast<ptrdiff_t>(srcPitch) * rowStep;
  for (int r = 0; r < h / rowStep; ++r, d += dstStep, s += srcStep) row(d, s, w, r * rowStep);
  return 1;
}
