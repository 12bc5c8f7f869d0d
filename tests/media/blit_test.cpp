/*
 * Checks the clipped pixel routines from media/blit.h by drawing into Canvas images and comparing
 * every pixel with a value the test works out itself, by hand, from a formula or by a brute-force
 * plain form. Sources hold distinct non-zero values, so each destination pixel shows which source
 * pixel reached it. GuardsIntact checks that nothing was written outside the image. Several
 * routines draw only in pairs: opaque copies and fills round their width down to even, and the
 * opaque 16-bit copy also drops an odd last row. Tests that change the global gIs565 set it back
 * to 1 before they end.
 */
#include "media/blit.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>
#include <string>

#include "media/blend.h"
#include "media/display.h"
#include "media/math.h"
#include "support/canvas.h"
#include "support/plain_rect.h"

namespace {

// A source of w x h pixels, each a distinct non-zero value.
std::vector<uint8_t> Indices(int w, int h, int first = 1) {
  // The size is cast to size_t before multiplying, so w * h is computed without int overflow.
  std::vector<uint8_t> v(static_cast<size_t>(w) * h);
  // Values run from first to 255 and then wrap back to first, so with first = 1 no pixel is index
  // 0. For example, i = 255 gives 1 + 255 % 255 = 1.
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(first + i % (256 - first));
  return v;
}
std::vector<uint16_t> Pixels(int w, int h) {
  std::vector<uint16_t> v(static_cast<size_t>(w) * h);
  // Values count up from 1 and stay non-zero for up to 65535 pixels. The largest source here is
  // 640 x 4.
  std::iota(v.begin(), v.end(), uint16_t{1});
  return v;
}
// Colour of index i: distinct and non-zero, entry 0 included.
struct Colours {
  uint16_t c[256];
  Colours() {
    // Every entry is non-zero, index 0 included, so a pixel left unchanged by transparency can be
    // told apart from one painted with colour 0.
    for (int i = 0; i < 256; ++i) c[i] = static_cast<uint16_t>(0x1000 + i);
  }
};

TEST(Blit, ClippingAtEveryEdgeAgainstDestinationAndSource) {
  // A 4x4 source onto a 10x8 destination; the expected clipped rectangle is
  // given as destination position, source position and size.
  struct Case {
    int x, y, sx, sy, w, h;
    // When result is 0, the expected rectangle fields are ignored and the whole destination must
    // stay 0.
    int result, ex, ey, esx, esy, ew, eh;
  } cases[] = {
      {2, 1, 0, 0, 4, 4, 1, 2, 1, 0, 0, 4, 4},      // inside
      {-3, 1, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0},     // one column left: less than a pair
      {-2, 1, 0, 0, 4, 4, 1, 0, 1, 2, 0, 2, 4},     // left edge: source column sx + 2 at column 0
      {8, 1, 0, 0, 4, 4, 1, 8, 1, 0, 0, 2, 4},      // right edge
      {2, -3, 0, 0, 4, 4, 1, 2, 0, 0, 3, 4, 1},     // top edge
      {2, 6, 0, 0, 4, 4, 1, 2, 6, 0, 0, 4, 2},      // bottom edge
      {-6, -6, 0, 0, 20, 20, 0, 0, 0, 0, 0, 0, 0},  // source runs out: nothing left
      {10, 1, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0},     // fully right
      {-4, 1, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0},     // fully left
      {2, 8, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0},      // fully below
      {2, -4, 0, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0},     // fully above
      {2, 1, -2, 0, 6, 4, 1, 4, 1, 0, 0, 4, 4},     // source starts left of the source
      {2, 1, 2, 1, 4, 4, 1, 2, 1, 2, 1, 2, 3},      // source rectangle reaches past the source
  };
  const Colours colours;
  const std::vector<uint8_t> src = Indices(4, 4);
  for (const Case& c : cases) {
    Canvas<uint16_t> dst(10, 8);
    // The last argument 1 asks for transparency, but Indices never yields index 0, so every
    // clipped source pixel is drawn.
    const int result = GfxBlit8(dst.px(), 10, 8, c.x, c.y, src.data(), 4, 4, c.sx, c.sy, c.w, c.h, colours.c, 1);
    EXPECT_EQ(result, c.result) << c.x << "," << c.y;
    EXPECT_TRUE(dst.GuardsIntact());
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        const bool inside = c.result && x >= c.ex && x < c.ex + c.ew && y >= c.ey && y < c.ey + c.eh;
        // The source pixel is found by offsetting from the expected source corner. For the
        // left-edge case, destination (0, 1) reads source (2, 0).
        const uint16_t want = inside ? colours.c[src[(c.esy + y - c.ey) * 4 + c.esx + x - c.ex]] : 0;
        ASSERT_EQ(dst.at(x, y), want) << "case " << c.x << "," << c.y << " pixel " << x << "," << y;
      }
  }
}

// Each pair member drawing a w x 2 rectangle of non-zero pixels at (1, 1).
struct PairMember {
  const char* name;
  // draw receives the destination and a width, and returns the routine's result: 1 when something
  // was drawn, 0 otherwise.
  std::function<int(uint16_t*, int w)> draw;
};

TEST(Blit, PairMembersDrawTheWidthRoundedDownToEven) {
  // These are static so the lambdas below can use them with empty capture lists.
  static const Colours colours;
  static const std::vector<uint8_t> idx = Indices(8, 4);
  static const std::vector<uint16_t> pix = Pixels(8, 4);
  static uint8_t bytes[16 * 6];
  const PairMember members[] = {
      {"Blit8",
       [](uint16_t* d, int w) { return GfxBlit8(d, 16, 6, 1, 1, idx.data(), 8, 4, 0, 0, w, 2, colours.c, 0); }},
      {"Blit8 transparent",
       [](uint16_t* d, int w) { return GfxBlit8(d, 16, 6, 1, 1, idx.data(), 8, 4, 0, 0, w, 2, colours.c, 1); }},
      {"Blit8Mirror",
       [](uint16_t* d, int w) { return GfxBlit8Mirror(d, 16, 6, 1, 1, idx.data(), 8, 4, 0, 0, w, 2, colours.c, 0); }},
      {"Blit16 opaque", [](uint16_t* d, int w) { return GfxBlit16(d, 16, 6, 1, 1, pix.data(), 8, 4, 0, 0, w, 2, 0); }},
      {"Silhouette16",
       [](uint16_t* d, int w) { return GfxSilhouette16(d, 16, 6, 1, 1, pix.data(), 8, 4, 0, 0, w, 2, 7); }},
      {"Silhouette8",
       [](uint16_t* d, int w) { return GfxSilhouette8(d, 16, 6, 1, 1, idx.data(), 8, 4, 0, 0, w, 2, 7); }},
      {"WaveBlit16",
       [](uint16_t* d, int w) { return GfxWaveBlit16(d, 16, 6, 1, 1, pix.data(), 8, 4, 0, 0, w, 2, 0, 0, 0); }},
      {"HalfBlit16", [](uint16_t* d, int w) { return GfxHalfBlit16(d, 16, 6, 1, 1, pix.data(), 8, 4, 0, 0, w, 2); }},
      {"FillRect16", [](uint16_t* d, int w) { return GfxFillRect16(d, 16, 6, 1, 1, w, 2, 9); }},
      {"HalfFillRect16", [](uint16_t* d, int w) { return GfxHalfFillRect16(d, 16, 6, 1, 1, w, 2, 0xFFFF); }},
      {"Blit8To8",
       [](uint16_t* d, int w) {
         // The shared byte buffer is cleared before each call. The bytes are then widened into d
         // so the same drawn-or-not check applies.
         std::fill(std::begin(bytes), std::end(bytes), 0);
         const int r = GfxBlit8To8(bytes, 16, 6, 1, 1, idx.data(), 8, 4, 0, 0, w, 2, 0);
         for (int i = 0; i < 16 * 6; ++i) d[i] = bytes[i];
         return r;
       }},
  };
  // Sets 565 format before the half-blending members run, because the fill test below shows that
  // half-blending depends on gIs565.
  gIs565 = 1;
  for (const PairMember& m : members) {
    for (int w : {5, 1}) {
      // The background is non-zero, so a silhouette or half-blend over it is still seen as a
      // change.
      Canvas<uint16_t> dst(16, 6, 0x0842);
      const int result = m.draw(dst.px(), w);
      // Width 5 rounds down to 4 columns (x 1 to 4) and returns 1. Width 1 rounds down to 0 and
      // returns 0.
      EXPECT_EQ(result, w == 5 ? 1 : 0) << m.name << " w " << w;
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 16; ++x) {
          const bool drawn = w == 5 && y >= 1 && y <= 2 && x >= 1 && x <= 4;
          // Blit8To8 writes into the cleared byte buffer, which is then copied over the whole
          // canvas, so its background reads back as 0.
          const uint16_t background = std::string(m.name) == "Blit8To8" ? 0 : 0x0842;
          EXPECT_EQ(dst.at(x, y) != background, drawn) << m.name << " w " << w << " at " << x << "," << y;
        }
    }
  }
}

TEST(Blit, OpaqueBlit16DropsTheOddLastRowAndTransparentDrawsEveryNonZeroPixel) {
  std::vector<uint16_t> src = Pixels(5, 3);
  // Index 7 is row 1, column 2 of the 5-wide source.
  src[7] = 0;  // (2, 1)
  Canvas<uint16_t> opaque(8, 8, 0xEEEE), keyed(8, 8, 0xEEEE);
  EXPECT_EQ(GfxBlit16(opaque.px(), 8, 8, 0, 0, src.data(), 5, 3, 0, 0, 5, 3, 0), 1);
  EXPECT_EQ(GfxBlit16(keyed.px(), 8, 8, 0, 0, src.data(), 5, 3, 0, 0, 5, 3, 1), 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint16_t s = src[y * 5 + x];
      // The opaque copy rounds 5 x 3 down to 4 x 2, and it copies the zero pixel as 0. The keyed
      // copy draws all 5 x 3 pixels except the zero one.
      EXPECT_EQ(opaque.at(x, y), x < 4 && y < 2 ? s : 0xEEEE) << x << "," << y;
      EXPECT_EQ(keyed.at(x, y), s ? s : 0xEEEE) << x << "," << y;
    }
  // A single row copies nothing when opaque.
  Canvas<uint16_t> one(8, 8, 0xEEEE);
  // Height 1 rounds down to no rows, so nothing is drawn.
  GfxBlit16(one.px(), 8, 8, 0, 0, src.data(), 5, 3, 0, 0, 4, 1, 0);
  EXPECT_EQ(one.at(0, 0), 0xEEEE);
}

TEST(Blit, TransparencyIsByIndexWhateverColourTheIndexHas) {
  const Colours colours;  // colours.c[0] is not 0
  const uint8_t src[4] = {0, 5, 0, 6};
  Canvas<uint16_t> keyed(4, 1, 0xEEEE), opaque(4, 1, 0xEEEE), mirrored(4, 1, 0xEEEE);
  // With transparency on, index 0 is skipped even though its colour is 0x1000, not 0.
  GfxBlit8(keyed.px(), 4, 1, 0, 0, src, 4, 1, 0, 0, 4, 1, colours.c, 1);
  GfxBlit8(opaque.px(), 4, 1, 0, 0, src, 4, 1, 0, 0, 4, 1, colours.c, 0);
  // The mirror reverses the row: destination column 0 gets source index 6, and column 3 gets
  // source index 0. Because the last argument is 0, index 0 is drawn as c0.
  GfxBlit8Mirror(mirrored.px(), 4, 1, 0, 0, src, 4, 1, 0, 0, 4, 1, colours.c, 0);
  const uint16_t c0 = colours.c[0], c5 = colours.c[5], c6 = colours.c[6];
  EXPECT_EQ(std::vector<uint16_t>(keyed.px(), keyed.px() + 4), (std::vector<uint16_t>{0xEEEE, c5, 0xEEEE, c6}));
  EXPECT_EQ(std::vector<uint16_t>(opaque.px(), opaque.px() + 4), (std::vector<uint16_t>{c0, c5, c0, c6}));
  EXPECT_EQ(std::vector<uint16_t>(mirrored.px(), mirrored.px() + 4), (std::vector<uint16_t>{c6, c0, c5, c0}));
  uint8_t bytes[4] = {9, 9, 9, 9};
  // The byte copy writes raw indices. With transparency on, only 5 and 6 replace the 9s.
  GfxBlit8To8(bytes, 4, 1, 0, 0, src, 4, 1, 0, 0, 4, 1, 1);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{9, 5, 9, 6}));
  const uint16_t wide[4] = {0, 5, 0, 6};
  Canvas<uint16_t> shadow(4, 1, 0xEEEE);
  // A silhouette paints the given colour 7 wherever the source is non-zero, and leaves the rest
  // untouched.
  GfxSilhouette16(shadow.px(), 4, 1, 0, 0, wide, 4, 1, 0, 0, 4, 1, 7);
  EXPECT_EQ(std::vector<uint16_t>(shadow.px(), shadow.px() + 4), (std::vector<uint16_t>{0xEEEE, 7, 0xEEEE, 7}));
}

TEST(Blit, MirrorLandsInsideTheClippedColumns) {
  const Colours colours;
  const std::vector<uint8_t> src = Indices(16, 1);
  Canvas<uint16_t> dst(640, 2);
  EXPECT_EQ(GfxBlit8Mirror(dst.px(), 640, 2, 100, 0, src.data(), 16, 1, 3, 0, 8, 1, colours.c, 1), 1);
  // Source columns 3 to 10 land reversed: x = 100 gets column 10 and x = 107 gets column 3.
  // Columns 98, 99, 108 and 109 stay 0.
  for (int x = 98; x < 110; ++x) EXPECT_EQ(dst.at(x, 0), x >= 100 && x <= 107 ? colours.c[src[3 + 107 - x]] : 0) << x;
  // Clipped on the left to columns 0..5: source columns sx + 2 .. sx + 7, mirrored.
  Canvas<uint16_t> left(8, 1);
  EXPECT_EQ(GfxBlit8Mirror(left.px(), 8, 1, -2, 0, src.data(), 16, 1, 0, 0, 8, 1, colours.c, 1), 1);
  // Clipping takes the same source columns as an unmirrored copy (2 to 7) and reverses them across
  // the six visible columns. So x = 0 gets src[7] and x = 5 gets src[2].
  for (int x = 0; x < 6; ++x) EXPECT_EQ(left.at(x, 0), colours.c[src[2 + 5 - x]]) << x;
  // Column 6 lies past the clipped run, so it is left 0.
  EXPECT_EQ(left.at(6, 0), 0);
}

TEST(Blit, FillModesAndEmptyRectangles) {
  Canvas<uint16_t> dst(8, 4, 0x1234);
  // A zero width or a zero height returns 0.
  EXPECT_EQ(GfxFillRect(dst.px(), 8, 4, 0, 0, 0, 4, 5, 0), 0);
  EXPECT_EQ(GfxFillRect(dst.px(), 8, 4, 0, 0, 4, 0, 5, 0), 0);
  // Mode 2 returns 1 yet leaves all 32 pixels unchanged, as the loop below checks.
  EXPECT_EQ(GfxFillRect(dst.px(), 8, 4, 0, 0, 4, 4, 5, 2), 1);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(dst.px()[i], 0x1234);
  struct Case {
    // Each expected value equals the sum of the colour and the old pixel, each shifted right by 1
    // and masked to drop the carry between channels. In 565: (0xF800 >> 1) & 0x7BEF = 0x7800,
    // (0x001F >> 1) & 0x7BEF = 0x000F, and their sum is 0x780F.
    uint16_t is565, colour, pixel, want;
  } halves[] = {{1, 0xFFFF, 0x0000, 0x7BEF},
                {0, 0x7FFF, 0x0000, 0x3DEF},
                {1, 0xF800, 0x001F, 0x780F},
                {0, 0x7C00, 0x03E0, 0x3DE0}};
  for (const Case& c : halves) {
    gIs565 = c.is565;
    Canvas<uint16_t> px(2, 1, c.pixel);
    EXPECT_EQ(GfxFillRect(px.px(), 2, 1, 0, 0, 2, 1, c.colour, 1), 1);
    EXPECT_EQ(px.at(1, 0), c.want) << c.is565 << " " << c.colour;
  }
  // Restores the 565 default that the other tests assume.
  gIs565 = 1;
}

// A fill covers its width rounded down to even, then clipped: across either
// edge it keeps the columns the unclipped fill has.
TEST(Blit, FillsRoundTheirWidthBeforeClipping) {
  struct Case {
    // x is the fill's left column and w its width before rounding. Each case fills one row of 8.
    int x, w;
    const char* want;  // one row of 8: '#' filled
  } cases[] = {
      {1, 5, ".####..."},   // unclipped: 4 columns
      {-1, 5, "###....."},  // columns -1 to 2
      {5, 5, ".....###"},   // columns 5 to 8
      {-3, 4, "#......."},  // one column left
      {-2, 2, "........"},  // none left
  };
  for (int mode : {0, 1})
    for (const Case& c : cases) {
      Canvas<uint16_t> dst(8, 1, 0x0842);
      const int drawn = GfxFillRect(dst.px(), 8, 1, c.x, 0, c.w, 1, 0xFFFF, mode);
      std::string row;
      for (int x = 0; x < 8; ++x) row += dst.at(x, 0) == 0x0842 ? '.' : '#';
      EXPECT_EQ(row, c.want) << "mode " << mode << " x " << c.x << " w " << c.w;
      // The return value is 1 exactly when at least one column of the row changed.
      EXPECT_EQ(drawn, row.find('#') != std::string::npos ? 1 : 0) << c.x;
    }
}

TEST(Blit, EveryMemberStaysInsideAGuardBandedDestination) {
  const Colours colours;
  const std::vector<uint8_t> idx = Indices(64, 64);
  const std::vector<uint16_t> pix = Pixels(64, 64);
  struct Rect {
    int x, y, w, h;
  } rects[] = {{-30, -30, 64, 64}, {10, -30, 64, 64}, {-30, 10, 64, 64}, {10, 10, 64, 64}, {-100, -100, 300, 300}};
  for (const Rect& r : rects) {
    Canvas<uint16_t> d(40, 30);
    Canvas<uint8_t> b(40, 30);
    GfxBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h, 0);
    GfxBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h, 1);
    GfxBlit8(d.px(), 40, 30, r.x, r.y, idx.data(), 64, 64, 0, 0, r.w, r.h, colours.c, 0);
    GfxBlit8Mirror(d.px(), 40, 30, r.x, r.y, idx.data(), 64, 64, 0, 0, r.w, r.h, colours.c, 1);
    GfxBlit8To8(b.px(), 40, 30, r.x, r.y, idx.data(), 64, 64, 0, 0, r.w, r.h, 0);
    GfxSilhouette16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h, 3);
    GfxSilhouette8(d.px(), 40, 30, r.x, r.y, idx.data(), 64, 64, 0, 0, r.w, r.h, 3);
    GfxWaveBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h, 1, 100, 0);
    GfxFillRect(d.px(), 40, 30, r.x, r.y, r.w, r.h, 5, 0);
    GfxFillRect(d.px(), 40, 30, r.x, r.y, r.w, r.h, 5, 1);
    GfxScaleBlit16(d.px(), 40, 30, r.x, r.y, r.w * 2, r.h * 3, pix.data(), 64, 64, 0, 0, 64, 64);
    // The source rectangle starts at x -10 and is 80 x 70, so it reaches outside the 64 x 64
    // source as well.
    GfxScaleBlit8(d.px(), 40, 30, r.x, r.y, r.w / 2, r.h, idx.data(), 64, 64, -10, 5, 80, 70, colours.c);
    GfxDrawFloorPlane(d.px(), 40, 30, r.x, r.y, r.w, r.h, pix.data(), 64, 64, 3, 4, 33);
    GfxHalfBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h);
    GfxAddBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h);
    GfxSubBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h);
    GfxAlphaBlit16(d.px(), 40, 30, r.x, r.y, pix.data(), 64, 64, 0, 0, r.w, r.h, 77);
    // The same blend call is run with each listed mode value, and the guard check covers every
    // mode.
    for (int mode : {0, 1, 2, 3, 128, 129})
      GfxBlendBlit8(d.px(), 40, 30, r.x, r.y, idx.data(), 64, 64, 0, 0, r.w, r.h, colours.c, mode, 99);
    GfxAddColourRect(d.px(), 40, 30, r.x, r.y, r.w, r.h, 3, -2, 1);
    // Only the guard bands are checked here. The pixel values are covered by the other tests.
    EXPECT_TRUE(d.GuardsIntact()) << r.x << "," << r.y;
    EXPECT_TRUE(b.GuardsIntact()) << r.x << "," << r.y;
  }
}

// The transparent copies and the silhouettes against their plain forms on
// 10^4 random rectangles, sources with and without transparent pixels.
TEST(Blit, TransparentCopyAndSilhouetteMatchTheirPlainFormsOnRandomRectangles) {
  // The final lambda gives the expected pixel from a source pixel s and the old destination pixel
  // d, against which ExpectPlainForm compares the routine. The number after the name seeds its
  // random rectangles.
  ExpectPlainForm<uint16_t>(
      "GfxBlit16 transparent", 31, 10000, false, 1,
      [](uint16_t* d, int dp, int dh, int x, int y, const uint16_t* s, int sp, int sh, int sx, int sy, int w, int h) {
        return GfxBlit16(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, 1);
      },
      [](uint16_t s, uint16_t d) { return s ? s : d; });
  ExpectPlainForm<uint16_t>(
      "GfxSilhouette16", 32, 10000, true, 1,
      [](uint16_t* d, int dp, int dh, int x, int y, const uint16_t* s, int sp, int sh, int sx, int sy, int w, int h) {
        return GfxSilhouette16(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, 0x0421);
      },
      [](uint16_t s, uint16_t d) { return s ? uint16_t{0x0421} : d; });
  static const Colours colours;
  ExpectPlainForm<uint8_t>(
      "GfxBlit8 transparent", 34, 10000, true, 1,
      [](uint16_t* d, int dp, int dh, int x, int y, const uint8_t* s, int sp, int sh, int sx, int sy, int w, int h) {
        return GfxBlit8(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, colours.c, 1);
      },
      [](uint8_t s, uint16_t d) { return s ? colours.c[s] : d; });
  ExpectPlainForm<uint8_t>(
      "GfxSilhouette8", 35, 10000, true, 1,
      [](uint16_t* d, int dp, int dh, int x, int y, const uint8_t* s, int sp, int sh, int sx, int sy, int w, int h) {
        return GfxSilhouette8(d, dp, dh, x, y, s, sp, sh, sx, sy, w, h, 0x0421);
      },
      [](uint8_t s, uint16_t d) { return s ? uint16_t{0x0421} : d; });
}

// The scaled copy against its plain form: destination column i takes source
// column sx + floor(i x sw / dw), rows alike, drawn where both the
// destination pixel and the sample lie inside their images, colour 0 skipped.
TEST(Blit, ScaledCopyMatchesItsPlainFormOnRandomRectangles) {
  // A fixed seed makes each failing case number reproducible.
  std::mt19937 rng(33);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 3000; ++n) {
    const int dp = in(1, 40), dh = in(1, 30), sp = in(1, 30), sh = in(1, 20);
    // Positions range from before the destination's origin to its far edge, so both partial and
    // fully outside draws occur.
    const int x = in(-20, dp), y = in(-15, dh), dw = in(1, 60), dhh = in(1, 45);
    const int sx = in(-5, sp), sy = in(-5, sh), sw = in(1, 40), shh = in(1, 30);
    std::vector<uint16_t> src(static_cast<size_t>(sp) * sh);
    // About one source pixel in eight is 0, so the skipping of colour 0 is exercised.
    for (uint16_t& v : src) v = rng() % 8 == 0 ? 0 : static_cast<uint16_t>(rng());
    std::vector<uint16_t> dst(static_cast<size_t>(dp) * dh);
    for (uint16_t& v : dst) v = static_cast<uint16_t>(rng());
    std::vector<uint16_t> want = dst;
    for (int j = 0; j < dhh; ++j)
      for (int i = 0; i < dw; ++i) {
        const int tx = x + i, ty = y + j;
        // The products are widened to 64 bits. For example, i = 5, sw = 3 and dw = 7 gives column
        // sx + 15 / 7 = sx + 2.
        const int64_t u = sx + static_cast<int64_t>(i) * sw / dw, v = sy + static_cast<int64_t>(j) * shh / dhh;
        // A pixel is drawn only if its destination and its sample both fall inside their images.
        // Negative sx or sy make early samples fall outside.
        if (tx < 0 || ty < 0 || tx >= dp || ty >= dh || u < 0 || v < 0 || u >= sp || v >= sh) continue;
        if (const uint16_t s = src[v * sp + u]) want[static_cast<size_t>(ty) * dp + tx] = s;
      }
    GfxScaleBlit16(dst.data(), dp, dh, x, y, dw, dhh, src.data(), sp, sh, sx, sy, sw, shh);
    ASSERT_EQ(dst, want) << "case " << n;
  }
}

TEST(Blit, ScaleTablesRepeatOrSkipColumnsAndRows) {
  std::vector<uint16_t> src = Pixels(640, 4);
  Canvas<uint16_t> up(640, 8), down(320, 2);
  // 320 x 4 source pixels onto 640 x 8 doubles both ways, so each source pixel covers a 2 x 2
  // block.
  EXPECT_EQ(GfxScaleBlit16(up.px(), 640, 8, 0, 0, 640, 8, src.data(), 640, 4, 0, 0, 320, 4), 1);
  // 640 x 4 onto 320 x 2 keeps every second column and every second row.
  EXPECT_EQ(GfxScaleBlit16(down.px(), 320, 2, 0, 0, 320, 2, src.data(), 640, 4, 0, 0, 640, 4), 1);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(up.at(x, y), src[(y / 2) * 640 + x / 2]) << x << "," << y;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(down.at(x, y), src[(y * 2) * 640 + x * 2]) << x << "," << y;
  // Three source columns onto seven: floor(i x 3 / 7), index 0 skipped.
  const uint8_t idx[3] = {4, 0, 6};
  const Colours colours;
  Canvas<uint16_t> odd(7, 1, 0xEEEE);
  EXPECT_EQ(GfxScaleBlit8(odd.px(), 7, 1, 0, 0, 7, 1, idx, 3, 1, 0, 0, 3, 1, colours.c), 1);
  const uint16_t e = 0xEEEE, c4 = colours.c[4], c6 = colours.c[6];
  // Columns 0 to 2 map to source 0, columns 3 and 4 to source 1, and columns 5 and 6 to source 2
  // (18 / 7 = 2). Source 1 is index 0, so those two columns keep 0xEEEE.
  EXPECT_EQ(std::vector<uint16_t>(odd.px(), odd.px() + 7), (std::vector<uint16_t>{c4, c4, c4, e, e, c6, c6}));
}

TEST(Blit, ClippedScaledCopyMatchesTheUnclippedOne) {
  const std::vector<uint16_t> src = Pixels(30, 20);
  Canvas<uint16_t> whole(200, 200);
  // This unclipped reference copy sits at (50, 50), well inside the 200 x 200 canvas.
  ASSERT_EQ(GfxScaleBlit16(whole.px(), 200, 200, 50, 50, 77, 45, src.data(), 30, 20, 2, 3, 25, 15), 1);
  for (auto [x, y] : {std::pair{-20, -10}, {-60, 30}, {10, -40}, {0, 0}}) {
    Canvas<uint16_t> part(40, 30);
    GfxScaleBlit16(part.px(), 40, 30, x, y, 77, 45, src.data(), 30, 20, 2, 3, 25, 15);
    EXPECT_TRUE(part.GuardsIntact());
    for (int py = 0; py < 30; ++py)
      for (int px = 0; px < 40; ++px) {
        // Shifting the part's origin by (50 - x, 50 - y) maps it onto the reference. For x = -20,
        // part column 0 matches whole column 70.
        const int wx = px - x + 50, wy = py - y + 50;
        ASSERT_EQ(part.at(px, py), whole.at(wx, wy)) << x << "," << y << " at " << px << "," << py;
      }
  }
}

TEST(Blit, FloorPlaneRowFollowsTheFormula) {
  const int tw = 64, th = 32;
  std::vector<uint16_t> tex = Pixels(tw, th);
  const int x = 5, y = 2, width = 50, rows = 6, offU = 7, offV = -3, angle = 30;
  Canvas<uint16_t> dst(64, 16, 0xEEEE);
  EXPECT_EQ(GfxDrawFloorPlane(dst.px(), 64, 16, x, y, width, rows, tex.data(), tw, th, offU, offV, angle), 1);
  // Row j = 3 is drawn at y + 5.
  const int64_t s = MathSin(angle), c = MathCos(angle), j = 3, o = 4096 / j, half = width / 2;
  int64_t u = -half * o * c - s * o * 512, v = -half * o * s + c * o * 512;
  for (int i = 0; i < width; ++i, u += c * o, v += s * o) {
    // Texture coordinates keep the bits above 21, subtract the offsets and wrap with tw - 1 and th
    // - 1. This wrap needs power-of-two texture sizes.
    const int64_t tu = ((u >> 21) - offU) & (tw - 1), tv = ((v >> 21) - offV) & (th - 1);
    ASSERT_EQ(dst.at(x + i, y + 5), tex[tv * tw + tu]) << i;
  }
  // Rows y + 3 .. y + rows + 1 are written, every pixel, and nothing else.
  for (int r = 0; r < 16; ++r)
    for (int col = 0; col < 64; ++col) {
      // Row j lands at y + j + 2, so rows j = 1 to rows - 1 cover y + 3 to y + rows + 1.
      const bool drawn = r >= y + 3 && r <= y + rows + 1 && col >= x && col < x + width;
      EXPECT_EQ(dst.at(col, r) != 0xEEEE, drawn) << col << "," << r;
    }
  // A width that is not a power of two draws nothing.
  Canvas<uint16_t> none(64, 16, 0xEEEE);
  std::vector<uint16_t> wide(96 * 32, 1);
  // A 96-pixel texture width is not a power of two, so the call returns 0 and draws nothing.
  EXPECT_EQ(GfxDrawFloorPlane(none.px(), 64, 16, 0, 0, 64, 8, wide.data(), 96, 32, 0, 0, 0), 0);
  EXPECT_EQ(none.at(10, 5), 0xEEEE);
}

TEST(Blit, ClippedFloorPlaneMatchesTheUnclippedOne) {
  std::vector<uint16_t> tex = Pixels(32, 32);
  Canvas<uint16_t> whole(300, 100);
  // The reference plane sits at (100, 20). Drawn at (-30, -5), the part therefore matches it
  // offset by (130, 25).
  GfxDrawFloorPlane(whole.px(), 300, 100, 100, 20, 120, 40, tex.data(), 32, 32, 1, 2, 200);
  Canvas<uint16_t> part(60, 30);
  GfxDrawFloorPlane(part.px(), 60, 30, -30, -5, 120, 40, tex.data(), 32, 32, 1, 2, 200);
  EXPECT_TRUE(part.GuardsIntact());
  for (int py = 0; py < 30; ++py)
    for (int px = 0; px < 60; ++px) ASSERT_EQ(part.at(px, py), whole.at(px + 130, py + 25)) << px << "," << py;
}

TEST(Blit, WaveShiftsEachRowBySineAndClipsTheShift) {
  const std::vector<uint16_t> src = Pixels(4, 3);
  Canvas<uint16_t> dst(16, 3);
  // Row r is shifted by (8 x sin(90 + r)) >> 12: 8, 7, 7.
  EXPECT_EQ(GfxWaveBlit16(dst.px(), 16, 3, 4, 0, src.data(), 4, 3, 0, 0, 4, 3, 0, 8, 90), 1);
  const int shifts[3] = {8, 7, 7};
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 16; ++col) {
      // Destination column col shows source column col - 4 - shift. For row 0 at shift 8, columns
      // 12 to 15 are drawn.
      const int i = col - 4 - shifts[r];
      EXPECT_EQ(dst.at(col, r), i >= 0 && i < 4 ? src[r * 4 + i] : 0) << col << "," << r;
    }
  // A negative amplitude shifts left; pixels shifted past the row's start are dropped.
  Canvas<uint16_t> left(8, 1);
  GfxWaveBlit16(left.px(), 8, 1, 1, 0, src.data(), 4, 3, 0, 0, 4, 1, 0, -3, 90);
  // Starting at x = 1 with shift -3, source pixels 1 and 2 fall at columns -2 and -1 and are
  // dropped. Pixels 3 and 4 land at columns 0 and 1.
  EXPECT_EQ(std::vector<uint16_t>(left.px(), left.px() + 8), (std::vector<uint16_t>{3, 4, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(left.GuardsIntact());
}

}  // namespace
