/*
 * Tests the 16-bit blend blitters (half, add, subtract and alpha, their 8-bit palette members and
 * the alternate-row 8-bit members), the GfxBlendBlit mode dispatch, the colour-offset fill and the
 * surface wrappers. Each blend runs in both layouts chosen by the global gIs565: 565, with red at
 * bit 11 and six-bit green, and 555, with red at bit 10. Results are checked against hand-computed
 * pixels, a per-channel formula on random pixels, and PlainBlend, a channel-by-channel restatement
 * run over random rectangles through ExpectPlainForm.
 */
#include "media/blend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "media/display.h"
#include "media/media.h"
#include "platform/display.h"
#include "support/canvas.h"
#include "support/plain_rect.h"
#include "support/testing.h"

namespace {

// Picks the blend BlendPixel runs.
enum Op { HALF, ADD, SUB, ALPHA };

// One pixel s blended over d through the 16-bit and the 8-bit member; both
// must agree. Pairs of pixels, so the pair members draw too.
uint16_t BlendPixel(Op op, uint16_t s, uint16_t d, int level, bool eightBit) {
  Canvas<uint16_t> dst(2, 1, d);
  const uint16_t src16[2] = {s, s};
  // Index 1 goes through colours, zero but for colours[1] = s, so the 8-bit member sees the same
  // source colour.
  const uint8_t src8[2] = {1, 1};
  uint16_t colours[256] = {};
  colours[1] = s;
  uint16_t* p = dst.px();
  if (eightBit) {
    switch (op) {
      case HALF: GfxHalfBlit8(p, 2, 1, 0, 0, src8, 2, 1, 0, 0, 2, 1, colours); break;
      case ADD: GfxAddBlit8(p, 2, 1, 0, 0, src8, 2, 1, 0, 0, 2, 1, colours); break;
      case SUB: GfxSubBlit8(p, 2, 1, 0, 0, src8, 2, 1, 0, 0, 2, 1, colours); break;
      case ALPHA: GfxAlphaBlit8(p, 2, 1, 0, 0, src8, 2, 1, 0, 0, 2, 1, colours, level); break;
    }
  } else {
    switch (op) {
      case HALF: GfxHalfBlit16(p, 2, 1, 0, 0, src16, 2, 1, 0, 0, 2, 1); break;
      case ADD: GfxAddBlit16(p, 2, 1, 0, 0, src16, 2, 1, 0, 0, 2, 1); break;
      case SUB: GfxSubBlit16(p, 2, 1, 0, 0, src16, 2, 1, 0, 0, 2, 1); break;
      case ALPHA: GfxAlphaBlit16(p, 2, 1, 0, 0, src16, 2, 1, 0, 0, 2, 1, level); break;
    }
  }
  // Both pixels of the pair must come out alike.
  EXPECT_EQ(dst.at(0, 0), dst.at(1, 0));
  return dst.at(0, 0);
}

TEST(Blend, EachBlendGivesTheHandComputedPixelInBothLayouts) {
  // Each case is checked through both members. The 565 add halves each green: 21 and 40 become 10
  // + 20 = 30, doubled to 60.
  struct Case {
    Op op;
    uint16_t is565, s, d;
    int level;
    uint16_t want;
  } cases[] = {
      {HALF, 1, 0xFFFF, 0x0000, 0, 0x7BEF},     // white over black
      {HALF, 0, 0x7FFF, 0x7FFF, 0, 0x7BDE},     // 15 + 15 per channel
      {ADD, 1, 0xF800, 0xF800, 0, 0xF800},      // red saturates, blue stays 0
      {ADD, 1, 0x07E0, 0x07E0, 0, 0x07C0},      // green saturates at its upper 5 bits
      {ADD, 1, 0x52A3, 0xCD1E, 0, 0xFF9F},      // (10,21,3) + (25,40,30) = (31,60,31)
      {ADD, 0, 0x5145, 0x3CBE, 0, 0x7DFF},      // (20,10,5) + (15,5,30) = (31,15,31)
      {ADD, 0, 0x7FFF, 0x7FFF, 0, 0x7FFF},      // bit 15 stays 0
      {SUB, 1, 0xFFFF, 0x52A3, 0, 0x0000},      // white from anything
      {SUB, 1, 0x0821, 0x57E0, 0, 0x4FC0},      // (10,63,0) - (1,1,1) = (9,62,0): green at full width
      {SUB, 0, 0x1683, 0x5145, 0, 0x3C02},      // (20,10,5) - (5,20,3) = (15,0,2)
      {ALPHA, 0, 0x7FFF, 0x0000, 128, 0x3DEF},  // 31 x 128 / 256 = 15
      {ALPHA, 0, 0x7D40, 0x0000, 255, 0x7920},  // level 255 lowers s one step: (31,10,0) to (30,9,0)
      {ALPHA, 1, 0x1234, 0xFFFF, 0, 0xF7DE},    // level 0 lowers d one step: (30,62,30)
      {ALPHA, 1, 0xFFFF, 0x8408, 64, 0x94CC},   // (7,15,7) + (11,23,5)
  };
  for (const Case& c : cases) {
    // The layout is global, so it is set per case and restored to 1 after.
    gIs565 = c.is565;
    for (bool eightBit : {false, true})
      EXPECT_EQ(BlendPixel(c.op, c.s, c.d, c.level, eightBit), c.want)
          << "op " << c.op << " 565 " << c.is565 << " s " << c.s << " d " << c.d << " 8-bit " << eightBit;
  }
  gIs565 = 1;
}

TEST(Blend, TransparentSourceLeavesTheDestination) {
  for (uint16_t is565 : {0, 1}) {
    gIs565 = is565;
    {
      Canvas<uint16_t> dst(2, 1, 0x1234);
      const uint16_t src16[2] = {0, 0};
      const uint8_t src8[2] = {0, 0};
      uint16_t colours[256];
      std::fill(std::begin(colours), std::end(colours), 0xFFFF);
      // Every mode listed must skip index 0 and pixel 0; colours[0] is 0xFFFF, so index 0 is
      // skipped by index, not by colour.
      for (int mode : {0, 1, 2, 3, 128, 129}) {
        GfxBlendBlit8(dst.px(), 2, 1, 0, 0, src8, 2, 1, 0, 0, 2, 1, colours, mode, 200);
        GfxBlendBlit16(dst.px(), 2, 1, 0, 0, src16, 2, 1, 0, 0, 2, 1, mode, 200);
      }
      EXPECT_EQ(dst.at(0, 0), 0x1234) << is565;
      EXPECT_EQ(dst.at(1, 0), 0x1234) << is565;
    }
  }
  gIs565 = 1;
}

TEST(Blend, AlphaTablesMatchThePerChannelFormula) {
  std::mt19937 rng(5);
  for (uint16_t is565 : {0, 1}) {
    gIs565 = is565;
    const int rShift = is565 ? 11 : 10, gMax = is565 ? 63 : 31;
    // 256 + 77 checks that only the low byte of level counts (l = level & 255).
    for (int level : {0, 1, 127, 128, 200, 255, 256 + 77}) {
      const int l = level & 255;
      for (int n = 0; n < 200; ++n) {
        // sb at least 1 keeps s non-zero, so no source pixel is transparent.
        const int sr = rng() % 32, sg = rng() % (gMax + 1), sb = 1 + rng() % 31;
        const int dr = rng() % 32, dg = rng() % (gMax + 1), db = rng() % 32;
        const uint16_t s = static_cast<uint16_t>(sr << rShift | sg << 5 | sb);
        const uint16_t d = static_cast<uint16_t>(dr << rShift | dg << 5 | db);
        // Each term is floored on its own: a = 31, b = 0, l = 128 gives 31 * 128 / 256 = 15.
        auto mix = [l](int a, int b) { return a * l / 256 + b * (255 - l) / 256; };
        const uint16_t want = static_cast<uint16_t>(mix(sr, dr) << rShift | mix(sg, dg) << 5 | mix(sb, db));
        // n % 2 alternates the 16-bit and 8-bit member.
        ASSERT_EQ(BlendPixel(ALPHA, s, d, level, n % 2), want) << is565 << " level " << level;
      }
    }
  }
  gIs565 = 1;
}

// The blends worked out one pixel at a time, channel by channel, for a layout:
// half halves each channel of both pixels (its low bit dropped) and sums
// them; add sums the channels and caps each at 31 (in 565 the six-bit green
// is halved, summed, capped at 31 and doubled); sub is the destination's
// channel less the source's, floored at 0; alpha at level l is
// s * l / 256 + d * (255 - l) / 256.
struct PlainBlend {
  bool is565;
  int redShift() const { return is565 ? 11 : 10; }
  int greenMax() const { return is565 ? 63 : 31; }
  int R(uint16_t c) const { return (c >> redShift()) & 31; }
  int G(uint16_t c) const { return (c >> 5) & greenMax(); }
  static int B(uint16_t c) { return c & 31; }
  uint16_t Pack(int r, int g, int b) const { return static_cast<uint16_t>((r << redShift()) | (g << 5) | b); }
  uint16_t Half(uint16_t s, uint16_t d) const {
    // After the shift each channel's top bit would take the low bit of the channel above; the mask
    // clears them, so 565 white halves to 0xFFFF >> 1 & 0x7BEF = 0x7BEF.
    const uint16_t m = is565 ? 0x7BEF : 0x3DEF;
    return static_cast<uint16_t>(((s >> 1) & m) + ((d >> 1) & m));
  }
  uint16_t Add(uint16_t s, uint16_t d) const {
    // 565 green is halved before summing and doubled after, so its low bit is always 0.
    const int g = is565 ? std::min(31, (G(s) >> 1) + (G(d) >> 1)) << 1 : std::min(31, G(s) + G(d));
    return Pack(std::min(31, R(s) + R(d)), g, std::min(31, B(s) + B(d)));
  }
  uint16_t Sub(uint16_t s, uint16_t d) const {
    return Pack(std::max(0, R(d) - R(s)), std::max(0, G(d) - G(s)), std::max(0, B(d) - B(s)));
  }
  uint16_t Alpha(uint16_t s, uint16_t d, int level) const {
    // Level 255 with s = 31, d = 0 gives 31 * 255 / 256 = 30, one step below the source.
    auto mix = [level](int a, int b) { return a * level / 256 + b * (255 - level) / 256; };
    return Pack(mix(R(s), R(d)), mix(G(s), G(d)), mix(B(s), B(d)));
  }
};

using Blit16Fn = int (*)(uint16_t*, int, int, int, int, const uint16_t*, int, int, int, int, int, int);
using Blit8Fn = int (*)(uint16_t*, int, int, int, int, const uint8_t*, int, int, int, int, int, int, const uint16_t*);

// Every blend against its plain form on 10^4 random rectangles per layout,
// sources with and without transparent pixels.
TEST(Blend, EveryBlendMatchesItsPlainFormOnRandomRectangles) {
  constexpr int kCases = 10000;
  uint16_t colours[256];
  std::mt19937 rng(17);
  for (uint16_t& c : colours) c = static_cast<uint16_t>(rng());
  colours[0] = 0x1234;  // index 0 stays transparent whatever its colour
  for (const int is565 : {1, 0}) {
    gIs565 = is565;
    const PlainBlend plain{is565 != 0};
    const std::string layout = is565 ? " 565" : " 555";
    // A different alpha level per layout.
    const int level = is565 ? 77 : 200;
    struct Member16 {
      const char* name;
      Blit16Fn fn;
      bool pairs;
      uint16_t (*formula)(const PlainBlend&, uint16_t, uint16_t, int);
    };
    // Alpha's fn is null because its signature adds level; the call lambda routes it to
    // GfxAlphaBlit16.
    const Member16 members16[] = {
        {"GfxHalfBlit16", GfxHalfBlit16, true,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Half(s, d); }},
        {"GfxAddBlit16", GfxAddBlit16, false,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Add(s, d); }},
        {"GfxSubBlit16", GfxSubBlit16, false,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Sub(s, d); }},
        {"GfxAlphaBlit16", nullptr, false,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int l) { return p.Alpha(s, d, l); }},
    };
    for (const Member16& m : members16) {
      auto call = [&](uint16_t* d, int dp, int dh, int x, int y, const uint16_t* s, int sp, int sh, int sx, int sy,
                      int w, int h) {
        return m.fn ? m.fn(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h)
                    : GfxAlphaBlit16(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, level);
      };
      ExpectPlainForm<uint16_t>(m.name + layout, 100 + is565, kCases, m.pairs, 1, call,
                                [&](uint16_t s, uint16_t d) { return s ? m.formula(plain, s, d, level) : d; });
    }
    struct Member8 {
      const char* name;
      Blit8Fn fn;
      int rowStep;
      uint16_t (*formula)(const PlainBlend&, uint16_t, uint16_t, int);
    };
    const Member8 members8[] = {
        {"GfxHalfBlit8", GfxHalfBlit8, 1,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Half(s, d); }},
        {"GfxAddBlit8", GfxAddBlit8, 1, [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Add(s, d); }},
        {"GfxSubBlit8", GfxSubBlit8, 1, [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Sub(s, d); }},
        {"GfxHalfBlit8Alt", GfxHalfBlit8Alt, 2,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Half(s, d); }},
        {"GfxAddBlit8Alt", GfxAddBlit8Alt, 2,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int) { return p.Add(s, d); }},
        {"GfxAlphaBlit8", nullptr, 1,
         [](const PlainBlend& p, uint16_t s, uint16_t d, int l) { return p.Alpha(s, d, l); }},
    };
    for (const Member8& m : members8) {
      auto call = [&](uint16_t* d, int dp, int dh, int x, int y, const uint8_t* s, int sp, int sh, int sx, int sy,
                      int w, int h) {
        return m.fn ? m.fn(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, colours)
                    : GfxAlphaBlit8(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, colours, level);
      };
      // The 8-bit formula looks up colours[s]; Alt members are checked with rowStep 2, and each
      // member set and layout gets its own seed.
      ExpectPlainForm<uint8_t>(m.name + layout, 200 + is565, kCases, false, m.rowStep, call,
                               [&](uint8_t s, uint16_t d) { return s ? m.formula(plain, colours[s], d, level) : d; });
    }
  }
  gIs565 = 1;
}

TEST(Blend, AlternateRowsDrawRowsZeroTwoFourOfTheClippedRectangle) {
  gIs565 = 1;
  uint8_t src[2 * 6];
  std::fill(std::begin(src), std::end(src), 1);
  // colours[1] = 0x0801 changes any row blended over 0x0842.
  uint16_t colours[256] = {0, 0x0801};
  struct Case {
    int y, h;
    std::vector<int> rows;  // destination rows changed
  } cases[] = {{0, 5, {0, 2}}, {0, 4, {0, 2}}, {1, 1, {}}, {-1, 5, {0, 2}}, {0, 6, {0, 2, 4}}};
  for (const Case& c : cases) {
    for (bool add : {false, true}) {
      Canvas<uint16_t> dst(2, 6, 0x0842);
      // 128 and 129 select the alternate-row half and add.
      const int mode = add ? 129 : 128;
      EXPECT_EQ(GfxBlendBlit8(dst.px(), 2, 6, 0, c.y, src, 2, 6, 0, 0, 2, c.h, colours, mode, 0), 1);
      std::vector<int> changed;
      // Only the first column of each row is compared.
      for (int r = 0; r < 6; ++r)
        if (dst.at(0, r) != 0x0842) changed.push_back(r);
      EXPECT_EQ(changed, c.rows) << c.y << " " << c.h << " add " << add;
    }
  }
}

TEST(Blend, BlendModesUseTheLowByteAndOtherModesDrawNothing) {
  gIs565 = 0;
  const uint16_t src[2] = {0x7FFF, 0x7FFF};
  Canvas<uint16_t> alpha(2, 1), unknown(2, 1, 0x1111);
  // Mode 0x100 has low byte 0, the alpha mode: 0x7FFF at level 128 over black gives 0x3DEF.
  EXPECT_EQ(GfxBlendBlit16(alpha.px(), 2, 1, 0, 0, src, 2, 1, 0, 0, 2, 1, 0x100, 128), 1);
  EXPECT_EQ(alpha.at(0, 0), 0x3DEF);
  EXPECT_EQ(GfxBlendBlit16(unknown.px(), 2, 1, 0, 0, src, 2, 1, 0, 0, 2, 1, 4, 128), 1);
  // Modes 4 and 130 draw nothing and return 1, even with a null 8-bit source and colour table.
  EXPECT_EQ(GfxBlendBlit8(unknown.px(), 2, 1, 0, 0, nullptr, 2, 1, 0, 0, 2, 1, nullptr, 130, 128), 1);
  EXPECT_EQ(unknown.at(0, 0), 0x1111);
  // Even off the destination the result is 1.
  EXPECT_EQ(GfxBlendBlit16(unknown.px(), 2, 1, 5, 5, src, 2, 1, 0, 0, 2, 1, 1, 0), 1);
  gIs565 = 1;
}

TEST(Blend, ColourOffsetClampsEachChannelAndReachesZeroPixels) {
  struct Case {
    uint16_t is565, pixel;
    int r, g, b;
    uint16_t want;
  } cases[] = {
      {1, 0x52A3, -31, -31, -31, 0x0000},
      {1, 0x0000, 31, 31, 31, 0xFFDF},  // 565 white: green 0 + 2 x 31
      {0, 0x5145, -31, -31, -31, 0x0000},
      {0, 0x0000, 31, 31, 31, 0x7FFF},
      {1, 0x0000, 5, 0, 0, 5 << 11},                                             // zero pixels are offset too
      {1, (10 << 11) | (30 << 5) | 20, 5, -4, 20, (15 << 11) | (22 << 5) | 31},  // green moves by 2 x its offset
      {0, (10 << 10) | (30 << 5) | 20, 5, -4, 20, (15 << 10) | (26 << 5) | 31},
  };
  // 565 green moves by twice its offset: (10, 30, 20) plus (5, -4, 20) gives (15, 22, 31), green
  // 30 - 8 and blue capped.
  for (const Case& c : cases) {
    gIs565 = c.is565;
    Canvas<uint16_t> dst(3, 2, c.pixel);
    EXPECT_EQ(GfxAddColourRect(dst.px(), 3, 2, 0, 0, 3, 2, c.r, c.g, c.b), 1);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(dst.px()[i], c.want) << c.is565 << " " << c.pixel;
  }
  gIs565 = 1;
  Canvas<uint16_t> dst(3, 2);
  // A null destination, or x at the width, returns 0.
  EXPECT_EQ(GfxAddColourRect(nullptr, 3, 2, 0, 0, 3, 2, 1, 1, 1), 0);
  EXPECT_EQ(GfxAddColourRect(dst.px(), 3, 2, 3, 0, 3, 2, 1, 1, 1), 0);
  // A 3x2 rectangle at (-1, 1) clips to columns 0-1 of row 1, so (2, 1) and row 0 stay 0.
  EXPECT_EQ(GfxAddColourRect(dst.px(), 3, 2, -1, 1, 3, 2, 1, 0, 0), 1);
  EXPECT_EQ(dst.at(0, 0), 0);
  EXPECT_EQ(dst.at(1, 1), 1 << 11);
  EXPECT_EQ(dst.at(2, 1), 0);
}

// Each test gets test mode and a fresh 640x480 16-bit media setup, released after.
class BlendSurfaceTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  void SetUp() override { ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1); }
  void TearDown() override { MediaRelease(); }
};

TEST_F(BlendSurfaceTest, WrappersBlendOnSurfacesAndFailWithTheLock) {
  GfxFillBackBuffer(0);
  // A red 4x4 square at the back surface's corner.
  GfxFillSurfaceRect(nullptr, 0, 0, 4, 4, 0xF800, 0);
  // The back surface onto itself: the red square added over black and over red.
  EXPECT_EQ(GfxBlendSurface(nullptr, 2, 0, nullptr, 0, 0, 4, 4, 2, 0), 1);
  PlatSurface* other = GfxCreateSurface(8, 8, 0);
  ASSERT_NE(other, nullptr);
  GfxFillSurface(other, 0xFFFF);
  // Mode 1 halves: white over black gives 0x7BEF at (0, 10).
  EXPECT_EQ(GfxBlendSurface(nullptr, 0, 10, other, 0, 0, 4, 4, 1, 0), 1);
  EXPECT_EQ(GfxAddColourSurfaceRect(nullptr, 0, 20, 2, 2, 1, 0, 0), 1);
  GfxReadSurface(gWorkScreenBuf, nullptr);
  // (5, 0) lies in the moved square over black, still red.
  EXPECT_EQ(gWorkScreenBuf[5], 0xF800);
  EXPECT_EQ(gWorkScreenBuf[10 * 640], 0x7BEF);
  EXPECT_EQ(gWorkScreenBuf[20 * 640 + 1], 1 << 11);
  // failLockAt counts locks from 0, so 0 fails the first.
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(GfxAddColourSurfaceRect(nullptr, 0, 0, 2, 2, 1, 0, 0), 0);
  PlatTestFaultsRef().failLockAt = 1;  // the source's lock
  EXPECT_EQ(GfxBlendSurface(nullptr, 0, 0, other, 0, 0, 2, 2, 1, 0), 0);
  // The fault hits only the one call; the same blend then succeeds.
  EXPECT_EQ(GfxBlendSurface(nullptr, 0, 0, other, 0, 0, 2, 2, 1, 0), 1);
  PlatSurfaceRelease(other);
}

}  // namespace
