#include "media/blend.h"

#include <algorithm>
#include <cstring>

#include "media/clip.h"
#include "media/colour.h"
#include "media/display.h"

namespace {

using Layout = GfxLayout;

Layout CurrentLayout() { return GfxCurrentLayout(); }

uint16_t HalfMask() { return gIs565 ? 0x7BEF : 0x3DEF; }

// One channel's saturating sum and clamped difference, in 16 bits: the
// operands are at most 63, so the sum's bit 5 (bit 6 for a 6-bit channel)
// says it overflowed, and the difference's bit 15 that it went below 0.
// Shifts, masks and adds only, so the loops over them vectorise in 16-bit
// lanes on any x86-64.
template <int kBits>
uint16_t SaturatedSum(uint16_t a, uint16_t b) {
  constexpr uint16_t kMax = (1 << kBits) - 1;
  const uint16_t sum = static_cast<uint16_t>(a + b);
  return static_cast<uint16_t>((sum | static_cast<uint16_t>(0 - (sum >> kBits))) & kMax);
}

inline uint16_t ClampedDifference(uint16_t a, uint16_t b) {
  const uint16_t difference = static_cast<uint16_t>(a - b);
  return static_cast<uint16_t>(difference & static_cast<uint16_t>((difference >> 15) - 1));
}

// Saturating add per channel: no carry reaches the next channel. In 565 only
// the upper 5 green bits take part and the lowest green bit stays 0.
// Specialised by layout.
template <bool k565>
struct Adder {
  uint16_t operator()(uint16_t s, uint16_t d) const {
    constexpr int redShift = k565 ? 11 : 10, greenShift = k565 ? 6 : 5;
    const uint16_t r = SaturatedSum<5>((s >> redShift) & 31, (d >> redShift) & 31);
    const uint16_t g = SaturatedSum<5>((s >> greenShift) & 31, (d >> greenShift) & 31);
    const uint16_t b = SaturatedSum<5>(s & 31, d & 31);
    return static_cast<uint16_t>((r << redShift) | (g << greenShift) | b);
  }
};

// Clamped subtraction per channel, green with its full width. Specialised by layout.
template <bool k565>
struct Subtracter {
  uint16_t operator()(uint16_t s, uint16_t d) const {
    constexpr int redShift = k565 ? 11 : 10, greenMask = k565 ? 63 : 31;
    const uint16_t r = ClampedDifference((d >> redShift) & 31, (s >> redShift) & 31);
    const uint16_t g = ClampedDifference((d >> 5) & greenMask, (s >> 5) & greenMask);
    const uint16_t b = ClampedDifference(d & 31, s & 31);
    return static_cast<uint16_t>((r << redShift) | (g << 5) | b);
  }
};

// The alpha tables for a level: each colour's channels scaled by L / 256 (the
// source table) and by (255 - L) / 256 (the destination table), each rounded
// down, so an entry of one plus an entry of the other never leaves a channel.
// Kept for the last level and layout asked for.
uint16_t gAlphaSource[65536];
uint16_t gAlphaDest[65536];
int gAlphaKey = -1;

// Writes a table of every colour from small tables of each channel's values:
// each entry is its channels' entries ORed, written in the order of the
// colour's bits (blue lowest; in 555 the spare top bit names the same colour).
// The 32 entries of each red and green are written four to a 64-bit word, a
// quarter of the stores.
void FillByChannel(uint16_t* out, const uint16_t* reds, const uint16_t* greens, const uint16_t* blues) {
  const int greenMax = CurrentLayout().greenMax();
  uint64_t blueWords[8];
  std::memcpy(blueWords, blues, sizeof blueWords);
  for (int top = 0; top < (gIs565 ? 1 : 2); ++top)
    for (int r = 0; r < 32; ++r)
      for (int g = 0; g <= greenMax; ++g) {
        const uint64_t redGreen = static_cast<uint16_t>(reds[r] | greens[g]) * 0x0001000100010001u;
        for (const uint64_t word : blueWords) {
          const uint64_t entries = redGreen | word;
          std::memcpy(out, &entries, sizeof entries);
          out += 4;
        }
      }
}

void BuildAlphaTables(int level) {
  const Layout layout = CurrentLayout();
  const int key = level | (gIs565 << 8);
  if (key == gAlphaKey) return;
  // A scaled channel stays in its own bits, so each channel is scaled on its own.
  uint16_t reds[2][32], greens[2][64], blues[2][32];
  for (int v = 0; v < 64; ++v) {
    const int up = (v * level) >> 8, down = (v * (255 - level)) >> 8;
    greens[0][v] = layout.Pack(0, up, 0);
    greens[1][v] = layout.Pack(0, down, 0);
    if (v >= 32) continue;
    reds[0][v] = layout.Pack(up, 0, 0);
    reds[1][v] = layout.Pack(down, 0, 0);
    blues[0][v] = layout.Pack(0, 0, up);
    blues[1][v] = layout.Pack(0, 0, down);
  }
  FillByChannel(gAlphaSource, reds[0], greens[0], blues[0]);
  FillByChannel(gAlphaDest, reds[1], greens[1], blues[1]);
  gAlphaKey = key;
}

struct Alpha {
  uint16_t operator()(uint16_t s, uint16_t d) const { return static_cast<uint16_t>(gAlphaSource[s] + gAlphaDest[d]); }
};

struct Half {
  uint16_t mask;
  uint16_t operator()(uint16_t s, uint16_t d) const {
    return static_cast<uint16_t>(((s >> 1) & mask) + ((d >> 1) & mask));
  }
};

// Every pixel of a 16-bit source whose colour is not 0, blended. The pixel is
// selected rather than branched over, so the row loop vectorises.
template <typename Op>
int Blend16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch, int srcHeight,
            int sx, int sy, int w, int h, bool pairs, Op op) {
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, pairs,
                       [op](uint16_t* d, const uint16_t* s, int n, int) {
                         for (int i = 0; i < n; ++i) {
                           const uint16_t sv = s[i], dv = d[i];
                           d[i] = sv ? op(sv, dv) : dv;
                         }
                       });
}

// Every pixel of an 8-bit source whose index is not 0, blended through the
// colour table; with alternate, only rows 0, 2, 4 ... of the clipped
// rectangle, visible rows / 2 of them.
template <typename Op>
int Blend8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch, int srcHeight,
           int sx, int sy, int w, int h, const uint16_t* colours, bool alternate, Op op) {
  if (!colours) return 0;
  return GfxForEachRow(
      dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, false,
      [op, colours](uint16_t* d, const uint8_t* s, int n, int) {
        for (int i = 0; i < n; ++i) {
          const uint16_t dv = d[i];
          d[i] = s[i] ? op(colours[s[i]], dv) : dv;
        }
      },
      alternate ? 2 : 1);
}

// Runs a blend with the operation of the current layout.
template <template <bool> class Op, typename Run>
int ByLayout(Run run) {
  return gIs565 ? run(Op<true>{}) : run(Op<false>{});
}

}  // namespace

int GfxHalfBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h) {
  return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true, Half{HalfMask()});
}

int GfxAddBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h) {
  return ByLayout<Adder>([&](auto op) {
    return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, false, op);
  });
}

int GfxSubBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h) {
  return ByLayout<Subtracter>([&](auto op) {
    return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, false, op);
  });
}

int GfxAlphaBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, int level) {
  BuildAlphaTables(level & 255);
  return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, false, Alpha{});
}

int GfxHalfBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours) {
  return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, false,
                Half{HalfMask()});
}

int GfxAddBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours) {
  return ByLayout<Adder>([&](auto op) {
    return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, false, op);
  });
}

int GfxSubBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours) {
  return ByLayout<Subtracter>([&](auto op) {
    return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, false, op);
  });
}

int GfxAlphaBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours, int level) {
  BuildAlphaTables(level & 255);
  return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, false, Alpha{});
}

int GfxHalfBlit8Alt(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                    int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours) {
  return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, true,
                Half{HalfMask()});
}

int GfxAddBlit8Alt(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours) {
  return ByLayout<Adder>([&](auto op) {
    return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, true, op);
  });
}

int GfxBlendBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                   int srcHeight, int sx, int sy, int w, int h, int mode, int level) {
  switch (mode & 0xFF) {
    case 0: GfxAlphaBlit16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, level); break;
    case 1: GfxHalfBlit16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h); break;
    case 2: GfxAddBlit16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h); break;
    case 3: GfxSubBlit16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h); break;
    default: break;
  }
  return 1;
}

int GfxBlendBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours, int mode, int level) {
  switch (mode & 0xFF) {
    case 0:
      GfxAlphaBlit8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, level);
      break;
    case 1: GfxHalfBlit8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours); break;
    case 2: GfxAddBlit8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours); break;
    case 3: GfxSubBlit8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours); break;
    case 128: GfxHalfBlit8Alt(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours); break;
    case 129: GfxAddBlit8Alt(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours); break;
    default: break;
  }
  return 1;
}

namespace {

// The colour offset table: every colour with the offsets added to its
// channels. Kept for the last offsets and layout asked for.
uint16_t gOffsetTable[65536];
struct OffsetKey {
  int red, green, blue, is565;
  bool operator==(const OffsetKey&) const = default;
};
OffsetKey gOffsetKey{0, 0, 0, -1};

void BuildOffsetTable(int red, int green, int blue) {
  const OffsetKey key{red, green, blue, gIs565};
  if (key == gOffsetKey) return;
  const Layout layout = CurrentLayout();
  // Green moves in steps of its own width's 5-bit equivalent.
  const int64_t greenStep = static_cast<int64_t>(green) * (gIs565 ? 2 : 1);
  auto clamp = [](int64_t v, int max) { return static_cast<int>(std::clamp<int64_t>(v, 0, max)); };
  // Each channel moves on its own.
  uint16_t reds[32], greens[64], blues[32];
  for (int v = 0; v < 32; ++v) {
    reds[v] = layout.Pack(clamp(int64_t{v} + red, 31), 0, 0);
    blues[v] = layout.Pack(0, 0, clamp(int64_t{v} + blue, 31));
  }
  const int greenMax = layout.greenMax();
  for (int v = 0; v <= greenMax; ++v) greens[v] = layout.Pack(0, clamp(v + greenStep, greenMax), 0);
  FillByChannel(gOffsetTable, reds, greens, blues);
  gOffsetKey = key;
}

}  // namespace

int GfxAddColourRect(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, int red, int green,
                     int blue) {
  if (!dst || !GfxClipFill(dstPitch, dstHeight, x, y, w, h)) return 0;
  BuildOffsetTable(red, green, blue);
  for (int row = 0; row < h; ++row) {
    uint16_t* d = dst + static_cast<ptrdiff_t>(y + row) * dstPitch + x;
    for (int i = 0; i < w; ++i) d[i] = gOffsetTable[d[i]];
  }
  return 1;
}
