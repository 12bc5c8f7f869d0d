// Random rectangle cases for the rectangle members of the media library and
// the plain per-pixel form of their convention, so that each member can be
// compared pixel by pixel with the formula it stands for.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// One call: the destination and source sizes and the rectangle, often
// reaching past the edges of either.
struct RectCase {
  int dstPitch, dstHeight, x, y, srcPitch, srcHeight, sx, sy, w, h;
  std::string Describe() const {
    std::ostringstream s;
    s << "dst " << dstPitch << "x" << dstHeight << " at (" << x << "," << y << "), src " << srcPitch << "x" << srcHeight
      << " from (" << sx << "," << sy << "), " << w << "x" << h;
    return s.str();
  }
};

inline RectCase RandomRectCase(std::mt19937& rng) {
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  RectCase c;
  c.dstPitch = in(1, 48);
  c.dstHeight = in(1, 24);
  c.srcPitch = in(1, 48);
  c.srcHeight = in(1, 24);
  c.x = in(-12, c.dstPitch + 2);
  c.y = in(-8, c.dstHeight + 2);
  c.sx = in(-6, c.srcPitch);
  c.sy = in(-4, c.srcHeight);
  c.w = in(-2, 56);
  c.h = in(-2, 30);
  return c;
}

// What the convention draws of a case: the rectangle cut to the destination
// and the source; for pair members the first even number of those columns;
// with a row step of n, rows 0, n, 2n ... of what is left, rows / n of them.
struct PlainDrawn {
  int i0 = 0, i1 = 0, j0 = 0, j1 = 0, rowStep = 1, result = 0;
};

inline PlainDrawn PlainClip(const RectCase& c, bool pairs, int rowStep = 1) {
  PlainDrawn d;
  d.rowStep = rowStep;
  d.i0 = std::max({0, -c.x, -c.sx});
  d.i1 = std::min({c.w, c.dstPitch - c.x, c.srcPitch - c.sx});
  d.j0 = std::max({0, -c.y, -c.sy});
  d.j1 = std::min({c.h, c.dstHeight - c.y, c.srcHeight - c.sy});
  if (d.i1 <= d.i0 || d.j1 <= d.j0 || (pairs && d.i1 - d.i0 <= 1)) return PlainDrawn{};
  if (pairs) d.i1 = d.i0 + ((d.i1 - d.i0) & ~1);
  d.result = 1;
  return d;
}

// Cheap pixel values for the random cases, seeded from the case's engine.
struct PixelNoise {
  uint32_t state;
  uint32_t operator()() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

// Runs cases random calls of a member on random pixels and compares every
// destination pixel with the plain form: plain(s, d) for each drawn pixel (s
// the source value, d the destination's), the old pixel elsewhere. A tenth of
// the source pixels are 0 in half the cases. Stops at the first difference.
template <typename S, typename Member, typename Plain>
void ExpectPlainForm(const std::string& name, uint32_t seed, int cases, bool pairs, int rowStep, Member member,
                     Plain plain) {
  std::mt19937 rng(seed);
  for (int n = 0; n < cases; ++n) {
    const RectCase c = RandomRectCase(rng);
    const bool zeros = n % 2 == 0;
    PixelNoise noise{static_cast<uint32_t>(rng()) | 1};
    std::vector<S> src(static_cast<size_t>(c.srcPitch) * c.srcHeight);
    for (S& s : src) s = zeros && noise() % 10 == 0 ? 0 : static_cast<S>(noise());
    std::vector<uint16_t> dst(static_cast<size_t>(c.dstPitch) * c.dstHeight);
    for (uint16_t& d : dst) d = static_cast<uint16_t>(noise());
    std::vector<uint16_t> want = dst;
    const PlainDrawn drawn = PlainClip(c, pairs, rowStep);
    if (drawn.result) {
      const S* from = src.data();
      uint16_t* to = want.data();
      for (int k = 0; k < (drawn.j1 - drawn.j0) / drawn.rowStep; ++k) {
        const int j = drawn.j0 + k * drawn.rowStep;
        for (int i = drawn.i0; i < drawn.i1; ++i) {
          uint16_t& d = to[static_cast<size_t>(c.y + j) * c.dstPitch + c.x + i];
          d = plain(from[static_cast<size_t>(c.sy + j) * c.srcPitch + c.sx + i], d);
        }
      }
    }
    const int result = member(dst.data(), c.dstPitch, c.dstHeight, c.x, c.y, src.data(), c.srcPitch, c.srcHeight, c.sx,
                              c.sy, c.w, c.h);
    ASSERT_EQ(result, drawn.result) << name << " case " << n << ": " << c.Describe();
    if (dst == want) continue;
    size_t k = 0;
    while (dst[k] == want[k]) ++k;
    ASSERT_EQ(dst[k], want[k]) << name << " case " << n << ": " << c.Describe() << "; pixel (" << k % c.dstPitch << ","
                               << k / c.dstPitch << ")";
  }
}
