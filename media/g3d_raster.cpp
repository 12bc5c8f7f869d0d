// The triangle rasterisers, shading and the drawing of the polygon list.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/g3d_fixed.h"
#include "media/image.h"

namespace {

static_assert(G3D_SCRATCH_W * G3D_SCRATCH_H == SCREEN_W * SCREEN_H);

struct Point {
  int32_t x, y, u, v;
};

// An edge in 20.12 fixed point: x, and the texel coordinates U and V x 4096.
struct Edge {
  int32_t x, dx, u, du, v, dv;
  void Step() { x = G3dAdd(x, dx), u = G3dAdd(u, du), v = G3dAdd(v, dv); }
};

// The edge from a to b, advanced to row top when it starts above it.
Edge MakeEdge(const Point& a, const Point& b, int32_t top) {
  Edge e{G3dShl(a.x, 12), 0, G3dShl(a.u, 12), 0, G3dShl(a.v, 12), 0};
  const int32_t rows = G3dSub(b.y, a.y);
  if (rows != 0) {
    e.dx = G3dDiv(G3dShl(G3dSub(b.x, a.x), 12), rows);
    e.du = G3dDiv(G3dShl(G3dSub(b.u, a.u), 12), rows);
    e.dv = G3dDiv(G3dShl(G3dSub(b.v, a.v), 12), rows);
  }
  if (a.y < top) {
    const int32_t skip = G3dSub(top, a.y);
    e.x = G3dAdd(e.x, G3dMul(e.dx, skip));
    e.u = G3dAdd(e.u, G3dMul(e.du, skip));
    e.v = G3dAdd(e.v, G3dMul(e.dv, skip));
  }
  return e;
}

// The rectangle a triangle may touch: the clip rectangle inside the scratch
// and the target, whose right edge (limit) also bounds the box.
struct Clip {
  int32_t left, top, right, bottom, limit;
};
Clip RasterClip() {
  const G3dState& s = gG3d;
  const int32_t limit = std::min(int32_t{G3D_SCRATCH_W}, s.TargetPitch);
  return {std::max(s.ClipLeft, 0), std::max(s.ClipTop, 0), std::min(s.ClipRight, limit),
          std::min({s.ClipBottom, int32_t{G3D_SCRATCH_H}, s.TargetHeight}), limit};
}

// Walks the triangle's rows inside the clip: sets up the edges, the box (which
// is cleared unless keep), and calls span(row, left edge, right edge, x0, x1)
// for each non-empty span [x0, x1) of the clip. 0 when nothing is drawn.
template <typename T, typename Span>
int Rasterise(Point p0, Point p1, Point p2, T* scratch, bool clear, Span span) {
  if (p1.y < p0.y) std::swap(p0, p1);
  if (p2.y < p1.y) std::swap(p1, p2);
  if (p1.y < p0.y) std::swap(p0, p1);
  const Clip clip = RasterClip();
  const int32_t first = std::max(p0.y, clip.top), end = std::min(p2.y, clip.bottom);
  if (first >= end) return 0;
  G3dState& s = gG3d;
  s.BoxLeft = std::max(std::min({p0.x, p1.x, p2.x}), clip.left) & ~3;
  s.BoxRight = std::min((std::min(std::max({p0.x, p1.x, p2.x}), clip.right) & ~3) + 4, clip.limit);
  s.BoxTop = first, s.BoxBottom = end;
  if (s.BoxRight <= s.BoxLeft) return 0;
  if (clear)
    for (int32_t y = first; y < end; ++y)
      std::fill(scratch + y * G3D_SCRATCH_W + s.BoxLeft, scratch + y * G3D_SCRATCH_W + s.BoxRight, T{0});

  Edge longEdge = MakeEdge(p0, p2, clip.top), upper = MakeEdge(p0, p1, clip.top), lower = MakeEdge(p1, p2, clip.top);
  auto row = [&](int32_t y, const Edge& a, const Edge& b) {
    const bool aLeft = (a.x >> 12) <= (b.x >> 12);
    const Edge& l = aLeft ? a : b;
    const Edge& r = aLeft ? b : a;
    const int32_t x0 = std::max(l.x >> 12, clip.left), x1 = std::min(r.x >> 12, clip.right);
    if (x0 < x1) span(scratch + y * G3D_SCRATCH_W, l, r, x0, x1);
  };
  int32_t y = first;
  for (const int32_t middle = std::min(p1.y, end); y < middle; ++y) {
    row(y, longEdge, upper);
    longEdge.Step(), upper.Step();
  }
  for (; y < end; ++y) {
    row(y, longEdge, lower);
    longEdge.Step(), lower.Step();
  }
  return 1;
}

uint8_t* Scratch8() { return reinterpret_cast<uint8_t*>(gAuxScreenBuf); }

int Texture(int x0, int y0, int x1, int y1, int x2, int y2, int u0, int v0, int u1, int v1, int u2, int v2,
            const GfxImage* texture, bool clear) {
  if (!texture || !texture->Pixels || texture->Width != G3D_TEXTURE_SIZE || texture->Height < G3D_TEXTURE_SIZE)
    return 0;
  const uint8_t* texels = texture->Pixels;
  return Rasterise({x0, y0, u0, v0}, {x1, y1, u1, v1}, {x2, y2, u2, v2}, Scratch8(), clear,
                   [&](uint8_t* line, const Edge& l, const Edge& r, int32_t from, int32_t to) {
                     // u in 8.8 and v in 16.16 across the unclipped span.
                     const int32_t left = l.x >> 12, width = G3dSub(r.x >> 12, left);
                     int32_t u = l.u >> 4, v = G3dShl((l.v >> 12) & 255, 16);
                     const int32_t du = G3dDiv(G3dSub(r.u, l.u) >> 4, width);
                     const int32_t dv = G3dDiv(G3dShl(G3dSub(r.v, l.v), 4), width);
                     if (from > left) {
                       u = G3dAdd(u, G3dMul(du, G3dSub(from, left)));
                       v = G3dAdd(v, G3dMul(dv, G3dSub(from, left)));
                     }
                     for (int32_t x = from; x < to; ++x) {
                       line[x] = texels[((v >> 16) & 255) * G3D_TEXTURE_SIZE + ((u >> 8) & 255)];
                       u = G3dAdd(u, du), v = G3dAdd(v, dv);
                     }
                   });
}

// The depth-cue level of a sort key.
uint8_t CueLevel(int32_t key) {
  const G3dState& s = gG3d;
  if (s.CueNearLevel == s.CueFarLevel || s.CueFar <= s.CueNear) return s.CueNearLevel;
  const int64_t nearZ = s.CueNear, farZ = s.CueFar;
  const int64_t z = std::max<int64_t>(std::min<int64_t>(key, farZ), nearZ);
  return static_cast<uint8_t>(s.CueFarLevel + (s.CueNearLevel - s.CueFarLevel) * (farZ - z) / (farZ - nearZ));
}

}  // namespace

uint16_t G3dShadeColour(uint16_t colour, int level) {
  const uint32_t l = static_cast<uint32_t>(level) & 0xFF;
  const uint32_t fields565[3] = {0xF800, 0x07E0, 0x001F}, fields555[3] = {0x7C00, 0x03E0, 0x001F};
  uint32_t out = 0;
  for (uint32_t f : gIs565 ? fields565 : fields555) out |= std::min((colour & f) * l >> 7, f) & f;
  return static_cast<uint16_t>(out);
}

int G3dShadePalette(uint16_t* out, const GfxImage* image, int count, int level) {
  if (!out || !image) return 0;
  const int l = level & 0xFF;
  return GfxConvertPaletteRgbScaled(out, &image->Palette[0][0], std::clamp(count, 0, 256), l, l, l);
}

int G3dFillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, uint16_t colour) {
  return Rasterise({x0, y0, 0, 0}, {x1, y1, 0, 0}, {x2, y2, 0, 0}, gAuxScreenBuf, true,
                   [colour](uint16_t* line, const Edge&, const Edge&, int32_t from, int32_t to) {
                     std::fill(line + from, line + to, colour);
                   });
}

int G3dTextureTriangle(int x0, int y0, int x1, int y1, int x2, int y2, int u0, int v0, int u1, int v1, int u2, int v2,
                       const GfxImage* texture) {
  return Texture(x0, y0, x1, y1, x2, y2, u0, v0, u1, v1, u2, v2, texture, true);
}

int G3dTextureTriangleAlt(int x0, int y0, int x1, int y1, int x2, int y2, int u0, int v0, int u1, int v1, int u2,
                          int v2, const GfxImage* texture) {
  return Texture(x0, y0, x1, y1, x2, y2, u0, v0, u1, v1, u2, v2, texture, false);
}

int G3dRenderScene() {
  G3dState& s = gG3d;
  const int n = s.PolyCount;
  // Each pass moves the smallest key of Order[0..i] to position i, so the
  // list is drawn far to near from Order[0].
  // Each key travels with its index, so the passes read no key indirectly.
  static int32_t keys[G3D_MAX_POLYS];
  for (int i = 0; i < n; ++i) s.PolyOrder[i] = static_cast<uint16_t>(i), keys[i] = s.PolyKeys[i];
  for (int i = n - 1; i >= 1; --i) {
    uint16_t a = s.PolyOrder[i];
    int32_t key = keys[i];
    for (int j = 0; j < i; ++j)
      if (keys[j] < key) std::swap(s.PolyOrder[j], a), std::swap(keys[j], key);
    s.PolyOrder[i] = a, keys[i] = key;
  }
  if (!s.Target) return 0;

  // The shaded palette of the last texture and level, reused while they repeat.
  uint16_t shaded[256];
  const GfxImage* shadedTexture = nullptr;
  uint8_t shadedLevel = 0;
  for (int k = 0; k < n; ++k) {
    const G3dPolyRow& p = s.Polys[s.PolyOrder[k]];
    const uint8_t level = CueLevel(s.PolyKeys[s.PolyOrder[k]]);
    const GfxImage* texture = p.TextureSlot < G3D_TEXTURE_SLOTS ? s.Textures[p.TextureSlot] : nullptr;
    if (texture && level != 0) {
      if (!G3dTextureTriangle(p.X0, p.Y0, p.X1, p.Y1, p.X2, p.Y2, p.U0, p.V0, p.U1, p.V1, p.U2, p.V2, texture))
        continue;
      const uint16_t* colours = texture->Colour;
      if (level != 128) {
        if (texture != shadedTexture || level != shadedLevel) {
          G3dShadePalette(shaded, texture, 256, level);
          shadedTexture = texture, shadedLevel = level;
        }
        colours = shaded;
      }
      const int w = s.BoxRight - s.BoxLeft, h = s.BoxBottom - s.BoxTop;
      const uint8_t* src = Scratch8();
      if (p.Mode == G3D_MODE_HALF)
        GfxHalfBlit8(s.Target, s.TargetPitch, s.TargetHeight, s.BoxLeft, s.BoxTop, src, G3D_SCRATCH_W, G3D_SCRATCH_H,
                     s.BoxLeft, s.BoxTop, w, h, colours);
      else if (p.Mode == G3D_MODE_ADD)
        GfxAddBlit8(s.Target, s.TargetPitch, s.TargetHeight, s.BoxLeft, s.BoxTop, src, G3D_SCRATCH_W, G3D_SCRATCH_H,
                    s.BoxLeft, s.BoxTop, w, h, colours);
      else
        GfxBlit8(s.Target, s.TargetPitch, s.TargetHeight, s.BoxLeft, s.BoxTop, src, G3D_SCRATCH_W, G3D_SCRATCH_H,
                 s.BoxLeft, s.BoxTop, w, h, colours, 1);
    } else {
      // Flat, an empty slot, or too far to be seen: drawn as a flat triangle.
      const uint16_t colour = level == 0 ? 1 : level == 128 ? p.Colour : G3dShadeColour(p.Colour, level);
      if (!G3dFillTriangle(p.X0, p.Y0, p.X1, p.Y1, p.X2, p.Y2, colour)) continue;
      const int w = s.BoxRight - s.BoxLeft, h = s.BoxBottom - s.BoxTop;
      if (p.Mode == G3D_MODE_HALF)
        GfxHalfBlit16(s.Target, s.TargetPitch, s.TargetHeight, s.BoxLeft, s.BoxTop, gAuxScreenBuf, G3D_SCRATCH_W,
                      G3D_SCRATCH_H, s.BoxLeft, s.BoxTop, w, h);
      else if (p.Mode == G3D_MODE_ADD)
        GfxAddBlit16(s.Target, s.TargetPitch, s.TargetHeight, s.BoxLeft, s.BoxTop, gAuxScreenBuf, G3D_SCRATCH_W,
                     G3D_SCRATCH_H, s.BoxLeft, s.BoxTop, w, h);
      else
        GfxBlit16(s.Target, s.TargetPitch, s.TargetHeight, s.BoxLeft, s.BoxTop, gAuxScreenBuf, G3D_SCRATCH_W,
                  G3D_SCRATCH_H, s.BoxLeft, s.BoxTop, w, h, 1);
    }
  }
  return 1;
}
