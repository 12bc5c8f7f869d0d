/*
 * Checks text layout, markup and drawing. The fixture starts the media layer at 640x480 in 16 bits
 * and swaps the global rasteriser for RecordGlyph, so each glyph TxtRender lays out can be read
 * back from gRecordedGlyphs with its position, size, weight, colour and codepoint. Layout tests
 * cover wrapping, punctuation that may not start a line, size and colour markup, line-start modes,
 * terminators, and Big5, Shift-JIS and UTF-8 input. Drawing tests check that a draw renders into
 * gTextSurface and then copies the result out with shadows of value 1, cut to the surface and the
 * destination. They also check that failures draw nothing.
 */
#include "media/text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "media/blit.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/display.h"
#include "platform/text.h"
#include "support/testing.h"
#include "support/text.h"

namespace {

// Packs red into the low byte and blue into the third byte, the form the colour arguments of the
// text calls take here.
constexpr uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }
constexpr uint32_t kWhite = Rgb(255, 255, 255);

// Big5 texts of the tests.
const std::string kOne = "\xA4\x40";                      // 一
const std::string kComma = "\xA1\x42";                    // 、
const std::string kStop = "\xA1\x43";                     // 。
const std::string kCloseQuote = "\xA1\x76";               // 」
const std::string kFine = "\xB2\xD3";                     // 細
const std::string kMingliu = "\xB2\xD3\xA9\xFA\xC5\xE9";  // 細明體

// Concatenates n copies; an n of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Gives each test an open media layer with the recording rasteriser installed; the globals changed
// here are put back in TearDown.
class TextTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    ASSERT_NE(gTextSurface, nullptr);
    gTxtRasteriser = RecordGlyph;
    gRecordedGlyphs.clear();
  }
  void TearDown() override {
    // Restored before MediaRelease, because gTxtRasteriser and the line-start mode outlive the
    // fixture and later tests expect the real font and mode 0.
    gTxtRasteriser = TxtRasteriseGlyph;
    TxtSetLineStart(0);
    MediaRelease();
  }
  // Lays out a text with the recording rasteriser.
  std::vector<TxtGlyph> Layout(const std::string& text, int width, int size = 16, int weight = 496,
                               uint32_t colour = kWhite) {
    // Cleared first so the result holds only this layout's glyphs; 336 is the height of the text
    // surface.
    gRecordedGlyphs.clear();
    EXPECT_EQ(TxtRender(text.c_str(), width, 336, size, weight, colour), 1);
    return gRecordedGlyphs;
  }
  void FillTextSurface(uint16_t value) {
    PlatLock lock;
    ASSERT_TRUE(PlatSurfaceLock(gTextSurface, &lock));
    // pitchBytes is halved to step in 16-bit pixels, and only width pixels of each row are filled.
    for (int y = 0; y < lock.height; ++y) std::fill_n(lock.pixels + y * lock.pitchBytes / 2, lock.width, value);
    PlatSurfaceUnlock(gTextSurface);
  }
  uint16_t TextPixel(int x, int y) {
    PlatLock lock;
    EXPECT_TRUE(PlatSurfaceLock(gTextSurface, &lock));
    const uint16_t v = lock.pixels[y * lock.pitchBytes / 2 + x];
    PlatSurfaceUnlock(gTextSurface);
    return v;
  }
};

TEST_F(TextTest, LinesHoldTheCharactersThatReachTheLastCharactersRoom) {
  struct Case {
    std::string text;
    int width, size, perLine, advance;
  } cases[] = {
      {Repeat(kOne, 40), 300, 16, 18, 16},  // wraps once x >= 300 - 16
      {Repeat("a", 40), 100, 16, 11, 8},    // half-width: x >= 84 after 11
      {Repeat(kOne, 10), 40, 24, 1, 24},    // every character fills the line
      {Repeat(kOne, 5), 10, 16, 5, 16},     // narrower than the size: never wraps
  };
  // Trace of the first case: after the 17th character x is 272, below 284, so the 18th goes at
  // 272; x then becomes 288, past 284, so the 19th starts the next line at 0.
  for (const Case& c : cases) {
    std::vector<TxtGlyph> glyphs = Layout(c.text, c.width, c.size);
    // Big5 characters take two bytes each, while the 'a' text has one byte per glyph.
    ASSERT_EQ(glyphs.size(), c.text.size() / (c.text[0] == 'a' ? 1 : 2));
    for (size_t i = 0; i < glyphs.size(); ++i) {
      EXPECT_EQ(glyphs[i].x, static_cast<int>(i % c.perLine) * c.advance) << c.width << " " << i;
      EXPECT_EQ(glyphs[i].y, static_cast<int>(i / c.perLine) * c.size) << c.width << " " << i;
    }
  }
}

TEST_F(TextTest, PunctuationThatMayNotStartALineStaysOnThePreviousOne) {
  for (const std::string& mark : {kComma, kStop, kCloseQuote}) {
    // Eighteen characters bring x to 288, past the wrap point of 284, so the mark would begin line
    // two; instead it is placed at 288 and the wrap comes after it.
    std::vector<TxtGlyph> glyphs = Layout(Repeat(kOne, 18) + mark + kOne, 300);
    ASSERT_EQ(glyphs.size(), 20u);
    EXPECT_EQ(glyphs[18].x, 288);  // past the wrap point, on the first line
    EXPECT_EQ(glyphs[18].y, 0);
    EXPECT_EQ(glyphs[19].x, 0);  // the wrap comes after the mark
    EXPECT_EQ(glyphs[19].y, 16);
  }
}

TEST_F(TextTest, SizeMarkupScalesSizeAndWeightWhileBreaksKeepTheBaseSize) {
  // Trace: 一 sits at 0. *4 scales the base 16 and 496 by 4/2, giving 32 and 992 at x 16. The
  // newline drops by the base 16, not by 32, and keeps size 32. *2 returns to 16 at x 32, and *3
  // gives 24 and 744 at x 48.
  std::vector<TxtGlyph> g = Layout(kOne + "*4" + kOne + "\n" + kOne + "*2" + kOne + "*3a", 600);
  ASSERT_EQ(g.size(), 5u);
  struct Want {
    int x, y, size, weight;
  } want[] = {{0, 0, 16, 496}, {16, 0, 32, 992}, {0, 16, 32, 992}, {32, 16, 16, 496}, {48, 16, 24, 744}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(g[i].x, want[i].x) << i;
    EXPECT_EQ(g[i].y, want[i].y) << i;
    EXPECT_EQ(g[i].size, want[i].size) << i;
    EXPECT_EQ(g[i].weight, want[i].weight) << i;
  }
}

TEST_F(TextTest, LineStartModesPlaceTheNextLine) {
  // After "\n" at the base size 16, and after a wrap at the size 32 of "*4".
  struct Case {
    int mode, afterBreak, afterWrap;
  } cases[] = {{0, 0, 0}, {1, 16, 32}, {2, 32, 128}};
  // Mode 1 starts the new line one current size in (16 after the break, 32 after the wrap at size
  // 32); mode 2 gives 32 and 128.
  for (const Case& c : cases) {
    TxtSetLineStart(c.mode);
    std::vector<TxtGlyph> g = Layout(kOne + kOne + "\n" + kOne, 600);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[2].x, c.afterBreak) << c.mode;
    EXPECT_EQ(g[2].y, 16) << c.mode;
    // At size 32 in width 160 the wrap point is 128, reached after four characters, so the fifth
    // starts line two at y 32.
    g = Layout("*4" + Repeat(kOne, 5), 160);
    ASSERT_EQ(g.size(), 5u);
    EXPECT_EQ(g[4].x, c.afterWrap) << c.mode;  // four of 32 fill the line
    EXPECT_EQ(g[4].y, 32) << c.mode;
  }
}

TEST_F(TextTest, ColourMarkupPicksFromTheTableAndOtherMarkersAreCharacters) {
  // Trace: 'a' keeps the argument colour, @4 gives red, @0 gives (0,0,16) and @8 gives
  // (255,160,150). '@x' is not markup, so '@' and 'x' are drawn in the last colour. The '*' just
  // before the end adds nothing.
  std::vector<TxtGlyph> g = Layout("a@4" + kOne + "@0b@8c@xd*", 600, 16, 496, Rgb(1, 2, 3));
  std::vector<std::pair<uint32_t, uint32_t>> got;
  for (const TxtGlyph& glyph : g) got.push_back({glyph.codepoint, glyph.colour});
  const std::vector<std::pair<uint32_t, uint32_t>> want = {
      {'a', Rgb(1, 2, 3)},       {0x4E00, Rgb(255, 0, 0)},  {'b', Rgb(0, 0, 16)},     {'c', Rgb(255, 160, 150)},
      {'@', Rgb(255, 160, 150)}, {'x', Rgb(255, 160, 150)}, {'d', Rgb(255, 160, 150)}};
  EXPECT_EQ(got, want);
}

TEST_F(TextTest, TheWalkStopsAtTheTerminator) {
  // Each text goes on past its terminator; nothing after it may be drawn.
  for (const char* tail : {"\x81", "@", "*", "\xE3\x81"}) {
    std::string text = std::string("A") + tail;
    text += '\0';
    text += "B";
    std::vector<TxtGlyph> g = Layout(text, 600);
    ASSERT_EQ(g.size(), std::strcmp(tail, "\xE3\x81") == 0 ? 2u : 1u) << tail;
    EXPECT_EQ(g[0].codepoint, 'A');
  }
  // The UTF-8 walk stops at a sequence cut by the terminator as well.
  gRecordedGlyphs.clear();
  std::string cut = std::string("A\xE3\x81") + '\0' + "B";
  ASSERT_EQ(TxtDrawUtf8(gWorkScreenBuf, 640, 480, 0, 0, 100, 20, cut.c_str(), 16, kWhite), 1);
  ASSERT_EQ(gRecordedGlyphs.size(), 1u);
}

TEST_F(TextTest, APairThatDoesNotConvertAdvancesAsAFullWidthCharacter) {
  // The pair is still drawn, with codepoint 0, and 'A' follows it at 16.
  std::vector<TxtGlyph> g = Layout(
      "\x80\x40"
      "A",
      600);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(g[0].codepoint, 0u);
  EXPECT_EQ(g[1].x, 16);
  EXPECT_EQ(g[1].codepoint, 'A');
}

TEST_F(TextTest, Utf8TextJoinsBig5AndShiftJisInOneLayout) {
  // A key-assignment row: a Big5 label and a Shift-JIS key name.
  const std::string row = PlatTextToUtf8(PLAT_CHARSET_BIG5, "\xA4\x57    ") + ":" +
                          PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, "\x83\x7B\x83\x5E\x83\x93\x82\x60\xB6");
  gRecordedGlyphs.clear();
  ASSERT_EQ(TxtDrawUtf8(gWorkScreenBuf, 640, 480, 0, 0, 600, 20, row.c_str(), 16, kWhite), 1);
  std::vector<std::pair<uint32_t, int>> got;
  for (const TxtGlyph& g : gRecordedGlyphs) got.push_back({g.codepoint, g.x});
  const std::vector<std::pair<uint32_t, int>> want = {{0x4E0A, 0},  {' ', 16},     {' ', 24},    {' ', 32},
                                                      {' ', 40},    {':', 48},     {0x30DC, 56}, {0x30BF, 72},
                                                      {0x30F3, 88}, {0xFF21, 104}, {0xFF76, 120}};
  EXPECT_EQ(got, want);
  // "、" keeps to its line here too.
  gRecordedGlyphs.clear();
  // Eighteen full-width characters reach 288 in width 300, as in the Big5 case.
  const std::string line = Repeat("一", 18) + "、一";
  TxtDrawUtf8(gWorkScreenBuf, 640, 480, 0, 0, 300, 40, line.c_str(), 16, kWhite);
  ASSERT_EQ(gRecordedGlyphs.size(), 20u);
  EXPECT_EQ(gRecordedGlyphs[18].y, 0);
  EXPECT_EQ(gRecordedGlyphs[19].y, 16);
}

TEST_F(TextTest, AnEmptyTextClearsTheAreaAndCopiesNothing) {
  FillTextSurface(0x7777);
  // The destination is filled so that any copy would show.
  std::fill(std::begin(gWorkScreenBuf), std::end(gWorkScreenBuf), 0x1234);
  EXPECT_EQ(TxtDraw(gWorkScreenBuf, 640, 480, 10, 10, 100, 20, "", 16, kWhite), 1);
  EXPECT_TRUE(gRecordedGlyphs.empty());
  EXPECT_TRUE(
      std::all_of(std::begin(gWorkScreenBuf), std::end(gWorkScreenBuf), [](uint16_t p) { return p == 0x1234; }));
  // Rows 0 to 19 are cleared across the whole 600-pixel surface width, not just the box's 100.
  EXPECT_EQ(TextPixel(599, 19), 0);  // the first h rows are cleared, all across
  EXPECT_EQ(TextPixel(0, 20), 0x7777);
}

TEST_F(TextTest, DrawCopiesWithShadowsOfColourOneRightAndBelow) {
  std::vector<uint16_t> dst(64 * 40, 0x5555);
  // @7 sets white, overriding the red argument.
  ASSERT_EQ(TxtDraw(dst.data(), 64, 40, 10, 10, 20, 16, ("@7" + kOne).c_str(), 16, Rgb(255, 0, 0)), 1);
  auto at = [&](int x, int y) { return dst[y * 64 + x]; };
  EXPECT_EQ(at(10, 10), GfxMakeColour(255, 255, 255));
  // Two shadows of value 1 fall one pixel right and one pixel below; the diagonal pixel keeps the
  // background.
  EXPECT_EQ(at(11, 10), 1);
  EXPECT_EQ(at(10, 11), 1);
  EXPECT_EQ(at(11, 11), 0x5555);
  EXPECT_EQ(at(9, 10), 0x5555);
  EXPECT_EQ(at(10, 9), 0x5555);
  // The single-shadow form puts its one shadow diagonally.
  std::fill(dst.begin(), dst.end(), 0x5555);
  // TxtDrawShadow1 takes its weight explicitly and passes it on to the rasteriser.
  ASSERT_EQ(TxtDrawShadow1(dst.data(), 64, 40, 10, 10, 20, 16, kOne.c_str(), 700, 16, kWhite), 1);
  EXPECT_EQ(gRecordedGlyphs.back().weight, 700);
  EXPECT_EQ(at(10, 10), GfxMakeColour(255, 255, 255));
  EXPECT_EQ(at(11, 11), 1);
  EXPECT_EQ(at(11, 10), 0x5555);
  EXPECT_EQ(at(10, 11), 0x5555);
}

// A rasteriser that inks a scatter of pixels in and around each cell (a
// pixel left of it and above it too), the same for the same glyph every time.
void ScatterGlyph(const PlatTextTarget& t, PlatFont*, const TxtGlyph& g) {
  for (int py = g.y - 1; py < g.y + g.size + 1; ++py)
    for (int px = g.x - 2; px < g.x + g.size + 1; ++px) {
      const uint32_t h =
          (static_cast<uint32_t>(px) * 73856093u) ^ (static_cast<uint32_t>(py) * 19349663u) ^ (g.codepoint * 83492791u);
      if (px >= 0 && py >= 0 && px < t.width && py < t.height && h % 5 == 0)
        t.pixels[static_cast<size_t>(py) * t.pitchPixels + px] = static_cast<uint16_t>(1 + h % 0xFFFE);
    }
}

// The copy-out against its plain form: the whole (w + size) x h area of the
// text surface copied with its shadows, for random texts, boxes and
// destinations reaching past every edge, with two shadows and with one.
TEST_F(TextTest, CopyOutMatchesTheWholeAreaCopyOnRandomBoxes) {
  gTxtRasteriser = ScatterGlyph;
  std::mt19937 rng(51);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 400; ++n) {
    std::string text;
    for (int k = in(0, 30); k > 0; --k) {
      const int kind = in(0, 9);
      if (kind == 0)
        text += '\n';
      else if (kind < 3)
        text += static_cast<char>('a' + in(0, 25));
      else
        text += kOne;
    }
    // Positions and box sizes range below zero and past the destination so that every clipping
    // edge is hit.
    const int pitch = in(8, 200), height = in(4, 120);
    const int x = in(-40, pitch), y = in(-30, height), w = in(-4, 180), h = in(-4, 100);
    // Even sizes from 12 to 24.
    const int size = 12 + 2 * in(0, 6);
    const bool two = n % 3 != 0;
    // TxtDraw's own weight is size * 6 + 400, which is 496 at size 16 as in Layout; re-rendering
    // with this weight below reproduces the same surface.
    const int weight = two ? size * 6 + 400 : 700;
    std::vector<uint16_t> got(static_cast<size_t>(pitch) * height);
    // A random background makes any pixel written outside the expected area differ.
    for (uint16_t& p : got) p = static_cast<uint16_t>(rng());
    std::vector<uint16_t> want = got;
    if (two)
      ASSERT_EQ(TxtDraw(got.data(), pitch, height, x, y, w, h, text.c_str(), size, kWhite), 1);
    else
      ASSERT_EQ(TxtDrawShadow1(got.data(), pitch, height, x, y, w, h, text.c_str(), weight, size, kWhite), 1);
    // Renders the same text again into the text surface, so the reference is built from it.
    ASSERT_EQ(TxtRender(text.c_str(), w, h, size, weight, kWhite), 1);
    PlatLock lock;
    ASSERT_TRUE(PlatSurfaceLock(gTextSurface, &lock));
    const int sp = lock.pitchBytes / 2;
    // The copied area is w + size by h, cut to the text surface's size; a result of zero or less
    // copies nothing.
    const int aw = std::clamp(w + size, 0, lock.width), ah = std::clamp(h, 0, lock.height);
    if (aw > 0 && ah > 0) {
      uint16_t* d = want.data();
      if (two) {
        // Reference order: shadows first, then the text over them, so glyph pixels win over shadow
        // pixels.
        GfxSilhouette16(d, pitch, height, x + 1, y, lock.pixels, sp, lock.height, 0, 0, aw, ah, 1);
        GfxSilhouette16(d, pitch, height, x, y + 1, lock.pixels, sp, lock.height, 0, 0, aw, ah, 1);
      } else {
        GfxSilhouette16(d, pitch, height, x + 1, y + 1, lock.pixels, sp, lock.height, 0, 0, aw, ah, 1);
      }
      GfxBlit16(d, pitch, height, x, y, lock.pixels, sp, lock.height, 0, 0, aw, ah, 1);
    }
    PlatSurfaceUnlock(gTextSurface);
    for (size_t k = 0; k < got.size(); ++k)
      ASSERT_EQ(got[k], want[k]) << "case " << n << ": box " << w << "x" << h << " at (" << x << "," << y << ") on "
                                 << pitch << "x" << height << ", size " << size << "; pixel (" << k % pitch << ","
                                 << k / pitch << ")";
  }
}

TEST_F(TextTest, BoxesLargerThanTheTextSurfaceAreCutToIt) {
  FillTextSurface(0x7777);
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0x1234);
  // A whole-screen box: the clear and the copy stay inside the 600x336 surface.
  ASSERT_EQ(TxtDraw(gScreenBuf, 640, 480, 0, 0, 640, 480, kOne.c_str(), 16, kWhite), 1);
  EXPECT_EQ(gScreenBuf[0], GfxMakeColour(255, 255, 255));
  // Pixel (598, 335) lies in the cleared area, and cleared pixels are not copied, so the
  // destination keeps its value.
  EXPECT_EQ(gScreenBuf[335 * 640 + 598], 0x1234);  // cleared: transparent
  int outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) outside += (y > 336 || x > 600) && gScreenBuf[y * 640 + x] != 0x1234;
  EXPECT_EQ(outside, 0);
  // A height far past the surface is accepted, and so is a negative box in TxtDraw.
  EXPECT_EQ(TxtRender(kOne.c_str(), 600, 100000, 16, 496, kWhite), 1);
  EXPECT_EQ(TxtDraw(gScreenBuf, 640, 480, 0, 0, -50, -50, kOne.c_str(), 16, kWhite), 1);
}

TEST_F(TextTest, FailuresDrawNothing) {
  std::fill(std::begin(gWorkScreenBuf), std::end(gWorkScreenBuf), 0x1234);
  EXPECT_EQ(TxtDraw(gWorkScreenBuf, 640, 480, 0, 0, 100, 20, nullptr, 16, kWhite), 0);
  EXPECT_EQ(TxtRender(nullptr, 100, 20, 16, 496, kWhite), 0);
  // A text surface that cannot be locked: nothing is drawn, not even an old text.
  FillTextSurface(0x7777);
  // Forces the text-surface lock to fail, so the draw returns 0 before any glyph is laid out.
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(TxtDraw(gWorkScreenBuf, 640, 480, 0, 0, 100, 20, kOne.c_str(), 16, kWhite), 0);
  EXPECT_TRUE(gRecordedGlyphs.empty());
  EXPECT_EQ(gWorkScreenBuf[5 * 640 + 5], 0x1234);
  // Set again for the TxtDrawToSurface call.
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(TxtDrawToSurface(nullptr, 0, 0, 100, 20, kOne.c_str(), 16, kWhite), 0);
  // The first release returns 1 and a second returns 0; after that, drawing fails.
  EXPECT_EQ(TxtRelease(), 1);
  EXPECT_EQ(TxtRelease(), 0);
  EXPECT_EQ(TxtDraw(gWorkScreenBuf, 640, 480, 0, 0, 100, 20, kOne.c_str(), 16, kWhite), 0);
}

// The text surface lies in system memory: a present that finds the display's
// surfaces lost, by flip or by blit, leaves it drawable.
TEST(TextLost, TextStillDrawsAfterALostPresent) {
  // With 64 MB of video memory the display flips, and with none it blits; either way its surfaces
  // are lost at the first present.
  for (uint32_t vram : {64u << 20, 0u}) {
    TestModeScope testMode;
    PlatTestFaultsRef().freeVideoMemory = vram;
    PlatTestFaultsRef().loseSurfacesAtPresent = 0;
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    EXPECT_EQ(gFlipMode, vram ? 1 : 0);
    gTxtRasteriser = RecordGlyph;
    GfxPresent();
    EXPECT_FALSE(PlatSurfaceIsLost(gTextSurface)) << vram;
    std::vector<uint16_t> dst(64 * 40, 0x5555);
    EXPECT_EQ(TxtDraw(dst.data(), 64, 40, 10, 10, 20, 16, kOne.c_str(), 16, kWhite), 1) << vram;
    EXPECT_EQ(dst[10 * 64 + 10], GfxMakeColour(255, 255, 255)) << vram;
    gTxtRasteriser = TxtRasteriseGlyph;
    MediaRelease();
  }
}

TEST_F(TextTest, DrawToSurfaceMeansTheBackSurfaceForNull) {
  // A null surface means the back surface; reading it back finds the @6 yellow glyph at (20, 30)
  // and its shadow of 1 at (21, 30).
  ASSERT_EQ(TxtDrawToSurface(nullptr, 20, 30, 100, 20, ("@6" + kOne).c_str(), 16, kWhite), 1);
  ASSERT_EQ(GfxReadSurface(gWorkScreenBuf, nullptr), 1);
  EXPECT_EQ(gWorkScreenBuf[30 * 640 + 20], GfxMakeColour(255, 255, 0));
  EXPECT_EQ(gWorkScreenBuf[30 * 640 + 21], 1);
}

TEST_F(TextTest, MakeColourPacksTheCurrentLayoutWithoutSubstitutingZero) {
  // In the 565 layout, 255 >> 3 = 31 fills the top five bits, 160 >> 2 = 40 equals 20 << 6, and
  // 150 >> 3 = 18; (7,7,7) drops every bit and stays 0.
  EXPECT_EQ(GfxMakeColour(255, 160, 150), (31 << 11) | (20 << 6) | 18);
  EXPECT_EQ(GfxMakeColour(7, 7, 7), 0);
  MediaRelease();
  PlatTestFaultsRef().layout555 = true;
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  // In the 555 layout green is 160 >> 3 = 20, shifted by 5, and (0, 0, 16) gives 16 >> 3 = 2.
  EXPECT_EQ(GfxMakeColour(255, 160, 150), (31 << 10) | (20 << 5) | 18);
  EXPECT_EQ(GfxMakeColour(0, 0, 16), 2);
}

// With the real font.
class MingTextTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    gTxtRasteriser = TxtRasteriseGlyph;
  }
};

TEST_F(MingTextTest, GlyphPixelsAreTheColourOrTheShadowWithTheShadowRightAndBelow) {
  constexpr uint16_t kBack = 0x0842;
  std::vector<uint16_t> dst(64 * 40, kBack);
  ASSERT_EQ(TxtDraw(dst.data(), 64, 40, 4, 4, 32, 20, kFine.c_str(), 16, kWhite), 1);
  const uint16_t white = GfxMakeColour(255, 255, 255);
  auto at = [&](int x, int y) { return dst[y * 64 + x]; };
  int ink = 0, shadow = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint16_t p = at(x, y);
      // Only three values may appear: background, glyph white and shadow 1.
      ASSERT_TRUE(p == kBack || p == white || p == 1) << x << " " << y << " " << p;
      if (p == white) {
        ++ink;
        // Right of and below every glyph pixel lies glyph or shadow.
        EXPECT_NE(at(x + 1, y), kBack) << x << " " << y;
        EXPECT_NE(at(x, y + 1), kBack) << x << " " << y;
      }
      if (p == 1) {
        ++shadow;
        // Each shadow pixel must sit right of or below a glyph pixel.
        EXPECT_TRUE(at(x - 1, y) == white || at(x, y - 1) == white) << x << " " << y;
      }
    }
  EXPECT_GT(ink, 30);
  EXPECT_GT(shadow, 30);
}

TEST_F(MingTextTest, ABig5LineWithColourAndSizeMarkupReadsInThePresentedFrame) {
  const uint16_t back = GfxMakeColour(0, 0, 96);
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), back);
  // 細明體 in the given white, 紅字 in red, then 大 in yellow at size 24.
  const std::string line = kMingliu + "@4\xAC\xF5\xA6\x72" + "*3@6\xA4\x6A";
  // One line of markup: white first, then @4 red, then *3 with @6 yellow at size 24, starting at
  // (40, 40).
  ASSERT_EQ(TxtDraw(gScreenBuf, 640, 480, 40, 40, 300, 40, line.c_str(), 16, kWhite), 1);
  ASSERT_EQ(GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480), 1);
  GfxPresent();
  // Saved for viewing only; the checks read PlatTestLastFrame.
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/text-frame.bmp");
  const std::vector<uint16_t> frame = PlatTestLastFrame();
  ASSERT_EQ(frame.size(), 640u * 480u);
  const uint16_t white = GfxMakeColour(255, 255, 255), red = GfxMakeColour(255, 0, 0),
                 yellow = GfxMakeColour(255, 255, 0);
  struct Box {
    int x0, x1, y0, y1, count;
  };
  std::map<uint16_t, Box> seen;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint16_t p = frame[y * 640 + x];
      ASSERT_TRUE(p == back || p == white || p == red || p == yellow || p == 1) << x << " " << y << " " << p;
      if (p == back) continue;
      auto [it, fresh] = seen.try_emplace(p, Box{x, x, y, y, 0});
      Box& b = it->second;
      b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
      ++b.count;
    }
  // Four non-background colours: white, red, yellow and the shadow value 1.
  ASSERT_EQ(seen.size(), 4u);
  // Each colour lies in the cells of its characters: 3 x 16, 2 x 16, then one of 24.
  EXPECT_GE(seen[white].x0, 40);
  // From x 40, white ends before 40 + 48 = 88, red before 88 + 32 = 120, and yellow before 120 +
  // 24 = 144.
  EXPECT_LT(seen[white].x1, 88);
  EXPECT_GE(seen[red].x0, 88);
  EXPECT_LT(seen[red].x1, 120);
  EXPECT_GE(seen[yellow].x0, 120);
  EXPECT_LT(seen[yellow].x1, 144);
  EXPECT_LT(seen[white].y1, 56);
  EXPECT_GT(seen[yellow].y1 - seen[yellow].y0, 16);  // the larger size
  EXPECT_GT(seen[1].x1, seen[yellow].x1);            // the shadow follows the text right and down
  EXPECT_GT(seen[1].y1, seen[yellow].y1);
}

}  // namespace
