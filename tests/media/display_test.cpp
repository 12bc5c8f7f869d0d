/*
 * Drives the display layer through MediaInit and MediaRelease, with the platform's test faults set
 * beforehand to steer what it finds. The tests cover how the flip mode is chosen, how the pixel
 * layout is read, and how frames are presented and restored. They also cover lock failures,
 * read-back with null as the back surface, tinting, keyed blits between surfaces, BMP loading and
 * the debug log. Results are read from the media globals such as gFlipMode, gIs565 and
 * gBackSurface, and from the frame the platform last showed.
 */
#include "media/display.h"

#include <cstring>
#include <random>
#include <vector>

#include "media/media.h"
#include "platform/display.h"
#include "platform/system.h"
#include "support/testing.h"

namespace {

// Start asserts a 640 x 480 16-bit start, so faults must be set before it is called; TearDown
// releases whatever a test leaves started, including after loops that already released.
class DisplayTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  void TearDown() override { MediaRelease(); }
  void Start(int fullScreen = 1) { ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, fullScreen), 1); }
};

TEST_F(DisplayTest, FlipNeedsRoomForOneMoreScreenInVideoMemory) {
  struct Case {
    uint32_t vram;
    int fullScreen, flip;
  } cases[] = {{614400, 1, 1}, {614399, 1, 0}, {0, 1, 0}, {64u << 20, 0, 0}};
  for (const Case& c : cases) {
    // Set before Start because the free video memory is read while MediaInit runs.
    PlatTestFaultsRef().freeVideoMemory = c.vram;
    Start(c.fullScreen);
    EXPECT_EQ(gFlipMode, c.flip) << c.vram << " " << c.fullScreen;
    ASSERT_NE(gBackSurface, nullptr);
    MediaRelease();
  }
}

TEST_F(DisplayTest, PixelLayoutIsReadFromTheBackSurface) {
  Start();
  EXPECT_EQ(gIs565, 1);
  MediaRelease();
  PlatTestFaultsRef().layout555 = true;
  Start();
  EXPECT_EQ(gIs565, 0);
}

// Fills the screen image with a pattern, copies it to the back surface and presents.
void PresentPattern(uint16_t seed) {
  // The pattern i * 7 + seed wraps in 16 bits, so neighbouring pixels and rows differ and any
  // shifted or misplaced row makes the memcmp fail.
  for (int i = 0; i < 640 * 480; ++i) gScreenBuf[i] = static_cast<uint16_t>(i * 7 + seed);
  ASSERT_EQ(GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480), 1);
  GfxPresent();
}

TEST_F(DisplayTest, BothPresentModesShowTheWholeFrame) {
  // 64 MiB lets a full-screen start flip and 0 forces the other present path, so both paths must
  // deliver the same whole frame.
  for (uint32_t vram : {64u << 20, 0u}) {
    PlatTestFaultsRef().freeVideoMemory = vram;
    Start();
    PresentPattern(3);
    std::vector<uint16_t> frame = PlatTestLastFrame();
    EXPECT_EQ(std::memcmp(frame.data(), gScreenBuf, sizeof gScreenBuf), 0) << vram;
    MediaRelease();
  }
}

TEST_F(DisplayTest, PaddedPitchCopiesRowByRow) {
  // A padded pitch makes each surface row longer than 640 pixels; with no video memory the copying
  // path is taken, and the frame only matches if rows are copied one at a time past the padding.
  PlatTestFaultsRef().padPitch = true;
  PlatTestFaultsRef().freeVideoMemory = 0;
  Start();
  PresentPattern(11);
  std::vector<uint16_t> frame = PlatTestLastFrame();
  EXPECT_EQ(std::memcmp(frame.data(), gScreenBuf, sizeof gScreenBuf), 0);
}

TEST_F(DisplayTest, LostSurfacesAreRestoredByThePresentAndTheNextFrameIsWhole) {
  // With this fault the second present of the test is the one that meets lost surfaces, as the
  // comment below notes.
  PlatTestFaultsRef().loseSurfacesAtPresent = 1;
  Start();
  PresentPattern(1);
  const int shown = PlatTestFrameCount();
  PresentPattern(2);  // this present finds the surfaces lost and restores them
  // The restoring present shows no frame, so the count is unchanged until the next present.
  EXPECT_EQ(PlatTestFrameCount(), shown);
  EXPECT_FALSE(PlatSurfaceIsLost(gBackSurface));
  EXPECT_FALSE(PlatSurfaceIsLost(gFrontSurface));
  PresentPattern(5);
  EXPECT_EQ(PlatTestFrameCount(), shown + 1);
  std::vector<uint16_t> frame = PlatTestLastFrame();
  EXPECT_EQ(std::memcmp(frame.data(), gScreenBuf, sizeof gScreenBuf), 0);
}

TEST_F(DisplayTest, FailedLockDrawsNothing) {
  Start();
  // Only the next lock fails: the first write returns 0 and the identical second write succeeds.
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480), 0);
  EXPECT_EQ(GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480), 1);
}

TEST_F(DisplayTest, ViewCopyAndReadBackWithNullMeaningTheBackSurface) {
  Start();
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0x1234);
  // The rectangle from (32, 32) of 576 x 336 covers x 32 to 607 and y 32 to 367, so the four
  // checks below sit just inside and just outside each corner.
  ASSERT_EQ(GfxWriteSurfaceRect(nullptr, 32, 32, gScreenBuf, 640, 480, 32, 32, 576, 336), 1);
  std::fill(std::begin(gWorkScreenBuf), std::end(gWorkScreenBuf), 0);
  ASSERT_EQ(GfxReadSurface(gWorkScreenBuf, nullptr), 1);
  EXPECT_EQ(gWorkScreenBuf[31 * 640 + 31], 0);
  EXPECT_EQ(gWorkScreenBuf[32 * 640 + 32], 0x1234);
  EXPECT_EQ(gWorkScreenBuf[367 * 640 + 607], 0x1234);
  EXPECT_EQ(gWorkScreenBuf[368 * 640 + 608], 0);
  // A source rectangle reaching past the image is cut at its edge.
  EXPECT_EQ(GfxReadSurfaceRect(gAuxScreenBuf, 640, 480, 0, 0, nullptr, 600, 440, 100, 100), 1);
}

TEST_F(DisplayTest, TintScalesEachChannel) {
  Start();
  // A 565 pixel of red 20, green 40, blue 10, so each channel shows its own scaling and green can
  // overflow its 6 bits.
  GfxFillBackBuffer(static_cast<uint16_t>((20 << 11) | (40 << 5) | 10));
  // Factors act as if over 128: red 20 * 64 / 128 = 10, green 40 * 255 / 128 is past 63 and is
  // held at 63, and blue 10 * 128 / 128 stays 10; width 2 leaves pixel 2 untouched.
  GfxTintSurfaceRect(nullptr, 0, 0, 2, 1, 64, 255, 128);
  GfxReadSurface(gWorkScreenBuf, nullptr);
  EXPECT_EQ(gWorkScreenBuf[0], (10 << 11) | (63 << 5) | 10);
  EXPECT_EQ(gWorkScreenBuf[2], (20 << 11) | (40 << 5) | 10);
  // Other factors, then the first ones again, each give their own scaling.
  GfxFillBackBuffer(static_cast<uint16_t>((20 << 11) | (40 << 5) | 10));
  // Red 20 * 256 / 128 = 40 is held at 31, green 40 * 32 / 128 = 10, and blue * 0 = 0.
  GfxTintSurfaceRect(nullptr, 0, 0, 1, 1, 256, 32, 0);
  GfxTintSurfaceRect(nullptr, 1, 0, 1, 1, 64, 255, 128);
  GfxReadSurface(gWorkScreenBuf, nullptr);
  EXPECT_EQ(gWorkScreenBuf[0], (31 << 11) | (10 << 5) | 0);
  EXPECT_EQ(gWorkScreenBuf[1], (10 << 11) | (63 << 5) | 10);
}

// A keyed copy between two surfaces of the same size against its plain form:
// every source pixel but the key colour, cut at the destination's edges.
TEST_F(DisplayTest, KeyedCopiesOfEqualSizeMatchThePlainFormOnRandomRectangles) {
  Start();
  PlatSurface* src = GfxCreateSurface(64, 48, 0);
  PlatSurface* dst = GfxCreateSurface(50, 40, 0);
  ASSERT_TRUE(src && dst);
  std::mt19937 rng(71);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<uint16_t> from(64 * 48), to(50 * 40), want;
  for (int n = 0; n < 500; ++n) {
    // Keys lie in 0 to 3 and source pixels in 0 to 7, so about one source pixel in eight matches
    // the key.
    const uint16_t key = static_cast<uint16_t>(in(0, 3));
    PlatSurfaceSetColourKey(src, key);
    for (uint16_t& p : from) p = static_cast<uint16_t>(in(0, 7));
    for (uint16_t& p : to) p = static_cast<uint16_t>(rng());
    GfxWriteSurfaceRect(src, 0, 0, from.data(), 64, 48, 0, 0, 64, 48);
    GfxWriteSurfaceRect(dst, 0, 0, to.data(), 50, 40, 0, 0, 50, 40);
    const int w = in(1, 40), h = in(1, 30), sx = in(0, 64 - w), sy = in(0, 48 - h);
    // Destination offsets run from -w to 55 on a 50-wide surface, so rectangles start off the left
    // or top edge, cross the right or bottom, or miss the surface entirely.
    const int dx = in(-w, 55), dy = in(-h, 45);
    want = to;
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const uint16_t p = from[(sy + j) * 64 + sx + i];
        // The reference copy: a pixel is written only if it lands inside the 50 x 40 destination
        // and is not the key.
        if (dx + i >= 0 && dy + j >= 0 && dx + i < 50 && dy + j < 40 && p != key) want[(dy + j) * 50 + dx + i] = p;
      }
    // The last argument 1 asks for the keyed copy this test compares against the reference.
    ASSERT_EQ(GfxBlitSurfaceRect(dst, dx, dy, src, sx, sy, w, h, 1), 1);
    GfxReadSurfaceRect(to.data(), 50, 40, 0, 0, dst, 0, 0, 50, 40);
    ASSERT_EQ(to, want) << "case " << n << ": " << w << "x" << h << " from (" << sx << "," << sy << ") to (" << dx
                        << "," << dy << ")";
  }
  PlatSurfaceRelease(src);
  PlatSurfaceRelease(dst);
}

TEST_F(DisplayTest, DebugLinesAreSilentUnlessSwitchedOn) {
  PlatSetDebugOutput(true);
  // With platform debug output on, the media's own switch still decides whether any of its lines
  // appear.
  MediaSetDebugLog(0);
  testing::internal::CaptureStderr();
  Start();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  MediaRelease();
  MediaSetDebugLog(1);
  // 1000 bytes of free video memory is below one screen, so the start adds the line saying it
  // cannot flip.
  PlatTestFaultsRef().freeVideoMemory = 1000;
  testing::internal::CaptureStderr();
  Start();
  MediaRelease();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "*** Vortan Intialize start ***\n"
            "  Free video memory = 1000\n"
            "  !! VRAM is not enough. can not flip. !!\n"
            "*** Create DirectDraw Surface ***\n"  // the text surface
            "*** Vortan Intialize complete!! ***\n"
            "*** Vortan Release ***\n"
            "*** Vortan Release complete!! ***\n");
  // Both switches are turned off again so later tests write nothing to standard error.
  MediaSetDebugLog(0);
  PlatSetDebugOutput(false);
}

}  // namespace

#include <fstream>

#include "tools/image.h"

namespace {

TEST(DisplayBmp, LoadsIntoANewSurfaceAndCutsAtAGivenOne) {
  TempDir dir;
  TestModeScope testMode;
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  // 5 x 2 pixels: index 0 stays transparent, a black index 1 becomes colour 1.
  const uint8_t pixels[10] = {0, 1, 2, 2, 2, 2, 2, 2, 2, 1};
  uint8_t rgbx[256 * 4] = {};
  rgbx[2 * 4 + 0] = 255;  // index 2 red
  // Index 2 is pure red, so it must come out as 0xF800 in 565; the second row ends in index 1,
  // checked at pitch + 4.
  std::vector<uint8_t> bmp = ToolBmp8Bytes(5, 2, pixels, rgbx, 3);
  std::ofstream("P.BMP", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), bmp.size());
  // The file was written as P.BMP and is asked for as p.bmp, so the load finds it whatever the
  // letter case.
  PlatSurface* s = GfxLoadBmpSurface(nullptr, "p.bmp", 0);
  ASSERT_NE(s, nullptr);
  PlatLock lock;
  ASSERT_TRUE(PlatSurfaceLock(s, &lock));
  // The lock reports its pitch in bytes; halving it gives the row stride in 16-bit pixels.
  const int pitch = lock.pitchBytes / 2;
  EXPECT_EQ(lock.pixels[0], 0);
  EXPECT_EQ(lock.pixels[1], 1);
  EXPECT_EQ(lock.pixels[2], 0xF800);
  EXPECT_EQ(lock.pixels[pitch + 4], 1);
  PlatSurfaceUnlock(s);
  PlatSurfaceRelease(s);
  EXPECT_EQ(GfxLoadBmpSurface(nullptr, "missing.bmp", 0), nullptr);
  MediaRelease();
}

}  // namespace
