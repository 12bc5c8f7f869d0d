/*
 * Draws rectangles into 16-bit images, and one 8-bit image: plain and transparent copies, palette
 * lookups, mirrored copies, silhouettes, a copy with each row shifted by a sine, solid and 50 %
 * fills, nearest-sample scaling, and a textured perspective plane. Most members pass a per-row
 * lambda to GfxForEachRow, which gets the destination row, the source row and a pixel count.
 * GfxBlit16, GfxWaveBlit16, the fills, the scaled copies and the plane find their pixels
 * themselves. The scaled copies share two file-level sample tables that ScaleAxis refills on each
 * call, so only one scaled copy may run at a time.
 */
#include "media/blit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "media/clip.h"
#include "media/display.h"
#include "media/math.h"

int GfxBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
              int srcHeight, int sx, int sy, int w, int h, int transparent) {
  if (!dst || !src) return 0;
  if (!GfxClipRect(dstPitch, dstHeight, x, y, srcPitch, srcHeight, sx, sy, w, h)) return 0;
  uint16_t* d = dst + static_cast<ptrdiff_t>(y) * dstPitch + x;
  const uint16_t* s = src + static_cast<ptrdiff_t>(sy) * srcPitch + sx;
  if (transparent) {
    // A select rather than a branch, so the row loop vectorises.
    for (int row = 0; row < h; ++row, d += dstPitch, s += srcPitch)
      for (int i = 0; i < w; ++i) {
        const uint16_t sv = s[i], dv = d[i];
        d[i] = sv ? sv : dv;
      }
    return 1;
  }
  // A transparent copy with one column draws it, but the opaque path moves whole pairs only, so
  // one column gives 0 here.
  if (w <= 1) return 0;
  // The width is rounded down to even: w = 5 copies 4 pixels (8 bytes) a row and leaves column 4
  // alone.
  const size_t bytes = static_cast<size_t>(w & ~1) * 2;
  // Rows go two at a time: h = 5 gives 2 pairs, so row 4 is left alone, and h = 1 copies nothing
  // but still returns 1.
  for (int pair = 0; pair < h / 2; ++pair) {
    std::memcpy(d, s, bytes);
    std::memcpy(d + dstPitch, s + srcPitch, bytes);
    d += 2 * static_cast<ptrdiff_t>(dstPitch);
    s += 2 * static_cast<ptrdiff_t>(srcPitch);
  }
  return 1;
}

int GfxBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch, int srcHeight,
             int sx, int sy, int w, int h, const uint16_t* colours, int transparent) {
  // A null table returns 0 before any clipping, whatever transparent is.
  if (!colours) return 0;
  if (transparent)
    return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                         [colours](uint16_t* d, const uint8_t* s, int n, int) {
                           for (int i = 0; i < n; ++i)
                             if (s[i]) d[i] = colours[s[i]];
                         });
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                       [colours](uint16_t* d, const uint8_t* s, int n, int) {
                         // Each step writes two pixels, so the row is taken in pairs.
                         for (int i = 0; i < n; i += 2) {
                           d[i] = colours[s[i]];
                           d[i + 1] = colours[s[i + 1]];
                         }
                       });
}

int GfxBlit8Mirror(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours, int transparent) {
  if (!colours) return 0;
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                       [colours, transparent](uint16_t* d, const uint8_t* s, int n, int) {
                         // out starts at the row's last pixel and walks back: with n = 4, s[0]
                         // lands on d[3] and s[3] on d[0].
                         uint16_t* out = d + n - 1;
                         for (int i = 0; i < n; ++i, --out)
                           if (!transparent || s[i]) *out = colours[s[i]];
                       });
}

int GfxBlit8To8(uint8_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, int transparent) {
  if (transparent)
    return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                         [](uint8_t* d, const uint8_t* s, int n, int) {
                           for (int i = 0; i < n; ++i)
                             if (s[i]) d[i] = s[i];
                         });
  // memmove, not memcpy, stays defined when a row is copied within one array and the rows overlap.
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                       [](uint8_t* d, const uint8_t* s, int n, int) { std::memmove(d, s, n); });
}

int GfxSilhouette16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                    int srcHeight, int sx, int sy, int w, int h, uint16_t colour) {
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                       [colour](uint16_t* d, const uint16_t* s, int n, int) {
                         for (int i = 0; i < n; ++i) {
                           // Reading the destination first and then selecting keeps the loop free
                           // of a branch.
                           const uint16_t dv = d[i];
                           d[i] = s[i] ? colour : dv;
                         }
                       });
}

int GfxSilhouette8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, uint16_t colour) {
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true,
                       [colour](uint16_t* d, const uint8_t* s, int n, int) {
                         for (int i = 0; i < n; ++i)
                           if (s[i]) d[i] = colour;
                       });
}

int GfxWaveBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h, int transparent, int amplitude, int phase) {
  if (!dst || !src) return 0;
  if (!GfxClipRect(dstPitch, dstHeight, x, y, srcPitch, srcHeight, sx, sy, w, h) || w <= 1) return 0;
  // The clipped width is rounded down to even, so a shifted row moves whole pairs.
  w &= ~1;
  for (int row = 0; row < h; ++row) {
    // % keeps the sign of phase, so a negative phase gives a negative angle here. The shift comes
    // from the row of the clipped rectangle, not the destination row.
    const int64_t shift = (static_cast<int64_t>(amplitude) * MathSin(phase % 360 + row)) >> 12;
    // The columns of the shifted row that stay on the destination row.
    const int64_t left = x + shift;
    // first and last keep only the columns whose shifted position left + i lies in [0, dstPitch).
    // With x = 314, shift 2, w = 8 and pitch 320, left is 316, first 0 and last 4: pixels 0 to 3
    // land on 316 to 319, and 4 to 7 are dropped.
    const int first = static_cast<int>(std::clamp<int64_t>(-left, 0, w));
    const int last = static_cast<int>(std::clamp<int64_t>(dstPitch - left, 0, w));
    uint16_t* d = dst + static_cast<ptrdiff_t>(y + row) * dstPitch;
    const uint16_t* s = src + static_cast<ptrdiff_t>(sy + row) * srcPitch + sx;
    for (int i = first; i < last; ++i)
      if (!transparent || s[i]) d[left + i] = s[i];
  }
  return 1;
}

// The fills cover the given rectangle with its width rounded down to even,
// then clipped, so an edge-crossing fill keeps the columns an unclipped one has.
static bool ClipPairFill(int dstPitch, int dstHeight, int& x, int& y, int& w, int& h) {
  // A fill narrower than two columns draws nothing.
  if (w <= 1) return false;
  w &= ~1;
  return GfxClipFill(dstPitch, dstHeight, x, y, w, h);
}

int GfxFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour) {
  if (!dst || !ClipPairFill(dstPitch, dstHeight, x, y, w, h)) return 0;
  // The first row is filled and copied to the others: a copy is one call a row
  // (checked once in the sanitized builds, which check each pixel of a fill).
  uint16_t* first = dst + static_cast<ptrdiff_t>(y) * dstPitch + x;
  // The first row is written pixel by pixel, and the rows after it are copied from it.
  std::fill_n(first, w, colour);
  for (int row = 1; row < h; ++row)
    std::memcpy(first + static_cast<ptrdiff_t>(row) * dstPitch, first, w * sizeof *first);
  return 1;
}

int GfxHalfFillRect16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour) {
  if (!dst || !ClipPairFill(dstPitch, dstHeight, x, y, w, h)) return 0;
  const uint16_t mask = gIs565 ? 0x7BEF : 0x3DEF;
  // The colour's half is worked out once. The mask drops the bit that each channel's shift takes
  // in from the channel above, and each half is at most half the maximum, so the sum never carries
  // into the next channel.
  const uint16_t half = (colour >> 1) & mask;
  for (int row = 0; row < h; ++row) {
    uint16_t* d = dst + static_cast<ptrdiff_t>(y + row) * dstPitch + x;
    for (int i = 0; i < w; ++i) d[i] = static_cast<uint16_t>(half + ((d[i] >> 1) & mask));
  }
  return 1;
}

int GfxFillRect(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, uint16_t colour, int mode) {
  // An empty rectangle returns 0 before the mode is read, and an unknown mode returns 1 even for a
  // null destination.
  if (w <= 0 || h <= 0) return 0;
  if (mode == 0) return GfxFillRect16(dst, dstPitch, dstHeight, x, y, w, h, colour);
  if (mode == 1) return GfxHalfFillRect16(dst, dstPitch, dstHeight, x, y, w, h, colour);
  return 1;
}

namespace {

// The scaled copies' column and row tables: for each drawn destination column
// its source column, for each drawn destination row its source row. Both keep
// their room from call to call.
std::vector<int> gScaleColumns;
std::vector<int> gScaleRows;

// Destination steps [first, last) of a scaled axis that land on the
// destination (0 <= at + i < dstSize) and take their sample, start + i x
// srcLen / dstLen rounded down, from inside the source (0 <= sample <
// srcSize; GFX_HEIGHT_UNKNOWN leaves that side open, and an empty source
// gives none). The samples grow
// with i, so what is left is one run.
void ScaleAxis(int at, int dstLen, int dstSize, int start, int srcLen, int srcSize, std::vector<int>* samples,
               int* first) {
  samples->clear();
  // The bounds are worked out in 64 bits, so at near the int limits cannot overflow. from and to
  // keep only the steps whose position at + i lies on the destination.
  const int64_t from = std::max<int64_t>(0, -static_cast<int64_t>(at));
  const int64_t to = std::min<int64_t>(dstLen, static_cast<int64_t>(dstSize) - at);
  *first = 0;
  for (int64_t i = from; i < to; ++i) {
    // Example: at = -2, dstLen = 10, start = 0, srcLen = 5. Steps 2 to 9 give samples 1, 1, 2, 2,
    // 3, 3, 4, 4, and first is 2.
    const int64_t sample = start + i * srcLen / dstLen;
    // srcLen and dstLen are positive, so the samples never decrease. A negative sample can only
    // come before the kept run, and one past the source can only come after it, which is why one
    // skips and the other stops.
    if (sample < 0) continue;
    if (srcSize != GFX_HEIGHT_UNKNOWN && sample >= srcSize) break;
    if (samples->empty()) *first = static_cast<int>(i);
    samples->push_back(static_cast<int>(sample));
  }
}

// The shared part of the two scaled copies: builds the tables, then calls
// put(d, s) for each destination pixel d and its source sample s.
template <typename S, typename Put>
int ScaleBlit(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int dw, int dh, const S* src, int srcPitch,
              int srcHeight, int sx, int sy, int sw, int sh, Put put) {
  if (!dst || !src || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
  int firstColumn, firstRow;
  // Columns are checked against the source pitch, so a sample never reaches into the next source
  // row.
  ScaleAxis(x, dw, dstPitch, sx, sw, srcPitch, &gScaleColumns, &firstColumn);
  ScaleAxis(y, dh, dstHeight, sy, sh, srcHeight, &gScaleRows, &firstRow);
  if (gScaleColumns.empty() || gScaleRows.empty()) return 0;
  const int columns = static_cast<int>(gScaleColumns.size());
  const int* table = gScaleColumns.data();
  for (size_t j = 0; j < gScaleRows.size(); ++j) {
    // The kept run is unbroken, so table entry i belongs to destination column x + firstColumn +
    // i, and row entry j to destination row y + firstRow + j.
    uint16_t* d = dst + static_cast<ptrdiff_t>(y + firstRow + static_cast<int>(j)) * dstPitch + x + firstColumn;
    const S* s = src + static_cast<ptrdiff_t>(gScaleRows[j]) * srcPitch;
    for (int i = 0; i < columns; ++i) put(d + i, s[table[i]]);
  }
  return 1;
}

}  // namespace

int GfxScaleBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int dw, int dh, const uint16_t* src,
                   int srcPitch, int srcHeight, int sx, int sy, int sw, int sh) {
  return ScaleBlit(dst, dstPitch, dstHeight, x, y, dw, dh, src, srcPitch, srcHeight, sx, sy, sw, sh,
                   [](uint16_t* d, uint16_t s) {
                     if (s) *d = s;
                   });
}

int GfxScaleBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int dw, int dh, const uint8_t* src,
                  int srcPitch, int srcHeight, int sx, int sy, int sw, int sh, const uint16_t* colours) {
  if (!colours) return 0;
  return ScaleBlit(dst, dstPitch, dstHeight, x, y, dw, dh, src, srcPitch, srcHeight, sx, sy, sw, sh,
                   [colours](uint16_t* d, uint8_t s) {
                     if (s) *d = colours[s];
                   });
}

int GfxDrawFloorPlane(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int width, int rows,
                      const uint16_t* texture, int texWidth, int texHeight, int offsetU, int offsetV, int angle) {
  if (!dst || !texture || width <= 0 || rows <= 1 || texHeight <= 0) return 0;
  // k becomes log2 of the width (64 gives 6), so (tv << k) + tu is row tv, column tu.
  if (texWidth < 2 || (texWidth & (texWidth - 1)) != 0) return 0;
  int k = 0;
  while ((1 << k) < texWidth) ++k;
  // Sums of products of the sine, the perspective step and the half width
  // need more than 32 bits; 64-bit sums give the same texels.
  const int64_t s = MathSin(angle), c = MathCos(angle);
  const int64_t half = width / 2;
  const int64_t uMask = texWidth - 1, vMask = texHeight - 1;
  // As in the wave copy, only columns x + i inside [0, dstPitch) are drawn. Rows are clipped one
  // at a time in the loop.
  const int first = static_cast<int>(std::clamp<int64_t>(-static_cast<int64_t>(x), 0, width));
  const int last = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(dstPitch) - x, 0, width));
  int drawn = 0;
  for (int j = 1; j < rows; ++j) {
    const int64_t row = static_cast<int64_t>(y) + 2 + j;
    if (row < 0) continue;
    if (row >= dstHeight) break;
    // The step shrinks as j grows: row 1 steps 4096, row 2 steps 2048 and row 8 steps 512, so
    // lower rows show larger texels.
    const int64_t o = 4096 / j;
    // u and v are column first's texture position, scaled by 2^21. The row's centre lies 512 steps
    // along the rotated direction (-s, c), column 0 lies half steps to its left, and each column
    // adds (c, s) x o.
    int64_t u = -half * o * c - s * o * 512 + first * c * o;
    int64_t v = -half * o * s + c * o * 512 + first * s * o;
    uint16_t* d = dst + row * dstPitch;
    for (int i = first; i < last; ++i) {
      // The mask wraps negative coordinates as well, so the texture repeats in both directions.
      const int64_t tu = ((u >> 21) - offsetU) & uMask;
      const int64_t tv = ((v >> 21) - offsetV) & vMask;
      d[x + i] = texture[(tv << k) + tu];
      u += c * o;
      v += s * o;
    }
    // The result is 0 when no row had a visible column, for example when the plane lies wholly
    // below the destination.
    if (last > first) ++drawn;
  }
  return drawn ? 1 : 0;
}
