#include "media/blend.h"

#include <algorithm>

#include "media/clip.h"
#include "media/colour.h"
#include "media/display.h"

namespace {

using Layout = GfxLayout;

Layout CurrentLayout() { return GfxCurrentLayout(); }

uint16_t HalfMask() { return gIs565 ? 0x7BEF : 0x3DEF; }

// Saturating add without per-channel unpacking: green is moved 16 bits up, so
// each channel of the spread sum has a free carry bit above it; a set carry
// turns its channel to all ones. In 565 only the upper 5 green bits take part.
struct Adder {
  uint32_t lowMask, greenMask, carries;
  static Adder ForLayout(bool is565) {
    return is565 ? Adder{0xF81F, 0x07C0, (1u << 16) | (1u << 5) | (1u << 27)}
                 : Adder{0x7C1F, 0x03E0, (1u << 15) | (1u << 5) | (1u << 26)};
  }
  uint32_t Spread(uint16_t c) const { return (c & lowMask) | (static_cast<uint32_t>(c & greenMask) << 16); }
  uint16_t operator()(uint16_t s, uint16_t d) const {
    uint32_t sum = Spread(s) + Spread(d);
    const uint32_t carry = sum & carries;
    sum |= carry - (carry >> 5);
    return static_cast<uint16_t>((sum & lowMask) | ((sum >> 16) & greenMask));
  }
};

struct Subtracter {
  Layout layout;
  uint16_t operator()(uint16_t s, uint16_t d) const {
    return layout.Pack(std::max(0, layout.Red(d) - layout.Red(s)), std::max(0, layout.Green(d) - layout.Green(s)),
                       std::max(0, Layout::Blue(d) - Layout::Blue(s)));
  }
};

// The alpha tables for a level: each colour's channels scaled by L / 256 (the
// source table) and by (255 - L) / 256 (the destination table), each rounded
// down, so an entry of one plus an entry of the other never leaves a channel.
// Kept for the last level and layout asked for.
uint16_t gAlphaSource[65536];
uint16_t gAlphaDest[65536];
int gAlphaKey = -1;

void BuildAlphaTables(int level) {
  const Layout layout = CurrentLayout();
  const int key = level | (gIs565 << 8);
  if (key == gAlphaKey) return;
  int up[64], down[64];
  for (int i = 0; i < 64; ++i) {
    up[i] = (i * level) >> 8;
    down[i] = (i * (255 - level)) >> 8;
  }
  for (uint32_t c = 0; c < 65536; ++c) {
    const int r = layout.Red(c), g = layout.Green(c), b = Layout::Blue(c);
    gAlphaSource[c] = layout.Pack(up[r], up[g], up[b]);
    gAlphaDest[c] = layout.Pack(down[r], down[g], down[b]);
  }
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

// Every pixel of a 16-bit source whose colour is not 0, blended.
template <typename Op>
int Blend16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch, int srcHeight,
            int sx, int sy, int w, int h, bool pairs, Op op) {
  return GfxForEachRow(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, pairs,
                       [op](uint16_t* d, const uint16_t* s, int n, int) {
                         for (int i = 0; i < n; ++i)
                           if (s[i]) d[i] = op(s[i], d[i]);
                       });
}

// Every pixel of an 8-bit source whose index is not 0, blended through the
// colour table; with alternate, only rows 0, 2, 4 ... of the clipped
// rectangle, visible rows / 2 of them.
template <typename Op>
int Blend8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch, int srcHeight,
           int sx, int sy, int w, int h, const uint16_t* colours, bool alternate, Op op) {
  if (!dst || !src || !colours) return 0;
  if (!GfxClipRect(dstPitch, dstHeight, x, y, srcPitch, srcHeight, sx, sy, w, h)) return 0;
  const int rows = alternate ? h / 2 : h, step = alternate ? 2 : 1;
  for (int r = 0; r < rows; ++r) {
    uint16_t* d = dst + static_cast<ptrdiff_t>(y + r * step) * dstPitch + x;
    const uint8_t* s = src + static_cast<ptrdiff_t>(sy + r * step) * srcPitch + sx;
    for (int i = 0; i < w; ++i)
      if (s[i]) d[i] = op(colours[s[i]], d[i]);
  }
  return 1;
}

}  // namespace

int GfxHalfBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                  int srcHeight, int sx, int sy, int w, int h) {
  return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, true, Half{HalfMask()});
}

int GfxAddBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h) {
  return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, false,
                 Adder::ForLayout(gIs565));
}

int GfxSubBlit16(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint16_t* src, int srcPitch,
                 int srcHeight, int sx, int sy, int w, int h) {
  return Blend16(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, false,
                 Subtracter{CurrentLayout()});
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
  return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, false,
                Adder::ForLayout(gIs565));
}

int GfxSubBlit8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const uint8_t* src, int srcPitch,
                int srcHeight, int sx, int sy, int w, int h, const uint16_t* colours) {
  return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, false,
                Subtracter{CurrentLayout()});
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
  return Blend8(dst, dstPitch, dstHeight, x, y, src, srcPitch, srcHeight, sx, sy, w, h, colours, true,
                Adder::ForLayout(gIs565));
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
  for (uint32_t c = 0; c < 65536; ++c)
    gOffsetTable[c] = layout.Pack(clamp(static_cast<int64_t>(layout.Red(c)) + red, 31),
                                  clamp(layout.Green(c) + greenStep, layout.greenMax()),
                                  clamp(static_cast<int64_t>(Layout::Blue(c)) + blue, 31));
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
