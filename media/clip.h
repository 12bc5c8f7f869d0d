// The clipping every rectangle member of the media library shares.
#pragma once

#include <cstddef>
#include <cstdint>

// A source height the caller does not know: the source rows are left
// unchecked. Any other height below 1 is an empty source.
constexpr int GFX_HEIGHT_UNKNOWN = -1;

// Clips the rectangle (x, y, w, h) to a destination of dstPitch x dstHeight
// and its source position (sx, sy) to a source of srcPitch x srcHeight
// (GFX_HEIGHT_UNKNOWN leaves the source rows unchecked). The sums are taken
// without overflow, so any int arguments are safe. Returns false when nothing
// is left.
inline bool GfxClipRect(int dstPitch, int dstHeight, int& x, int& y, int srcPitch, int srcHeight, int& sx, int& sy,
                        int& w, int& h) {
  int64_t X = x, Y = y, SX = sx, SY = sy, W = w, H = h;
  if (X + W >= dstPitch) W = dstPitch - X;
  if (Y + H >= dstHeight) H = dstHeight - Y;
  if (X < 0) {
    W += X;
    SX -= X;
    X = 0;
  }
  if (Y < 0) {
    H += Y;
    SY -= Y;
    Y = 0;
  }
  // The source rectangle must stay inside the source as well.
  if (SX < 0) {
    W += SX;
    X -= SX;
    SX = 0;
  }
  if (SY < 0) {
    H += SY;
    Y -= SY;
    SY = 0;
  }
  if (SX + W > srcPitch) W = srcPitch - SX;
  if (srcHeight != GFX_HEIGHT_UNKNOWN && SY + H > srcHeight) H = srcHeight - SY;
  if (W <= 0 || H <= 0 || SY > INT32_MAX) return false;
  // What is left lies inside both pictures, so every value fits an int again.
  x = static_cast<int>(X), y = static_cast<int>(Y), sx = static_cast<int>(SX), sy = static_cast<int>(SY);
  w = static_cast<int>(W), h = static_cast<int>(H);
  return true;
}

// Clips a fill rectangle to the destination. Returns false when nothing is left.
inline bool GfxClipFill(int dstPitch, int dstHeight, int& x, int& y, int& w, int& h) {
  int sx = 0, sy = 0;
  return GfxClipRect(dstPitch, dstHeight, x, y, INT32_MAX, GFX_HEIGHT_UNKNOWN, sx, sy, w, h);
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
