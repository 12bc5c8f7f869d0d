/*
 * Tests the platform text layer: decoding Big5 and Shift-JIS bytes to code points and to UTF-8,
 * drawing single glyphs into a 16-bit target with PlatTextDrawChar, wrapping text in a rect, and
 * choosing the font file. A local Canvas surrounds each drawing window with sentinel pixels, so a
 * test can check that drawing stays inside and can measure the ink of one colour. Each drawing
 * test creates a font with PlatFontCreate, draws, and destroys the font before inspecting pixels.
 * The font-file test runs in test mode and clears the FontFile setting afterwards; the death test
 * runs in a child process whose font configuration has no font folder.
 */
#include "platform/text.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <vector>

#include "platform/settings.h"
#include "support/testing.h"

namespace {

// The face name passed to every PlatFontCreate in this file.
constexpr const char* kMing = "細明體";
// A host path given as the FontFile setting; its 'W' is expected to differ from the usual face's.
constexpr const char* kLatinFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Each case gives the charset, the bytes and how many of them the decoder reads, and the code
// point expected; 0 means the bytes draw nothing.
TEST(TextDecode, CodePagesConvertByCharacter) {
  struct Case {
    int charset;
    const char* bytes;
    int count;
    uint32_t cp;
  } cases[] = {
      {PLAT_CHARSET_BIG5, "\xB2\xD3", 2, 0x7D30},  // 細
      {PLAT_CHARSET_BIG5, "\xA1\x76", 2, 0x300D},  // 」
      {PLAT_CHARSET_BIG5, "\xA1\x42", 2, 0x3001},  // 、
      {PLAT_CHARSET_BIG5, "\xA1\x43", 2, 0x3002},  // 。
      {PLAT_CHARSET_BIG5, "\x80\x40", 2, 0},       // no such lead byte
      {PLAT_CHARSET_BIG5, "\xB2\x20", 2, 0},       // no such trail byte
      {PLAT_CHARSET_BIG5, "A", 1, 'A'},
      {PLAT_CHARSET_BIG5, "\x01", 1, 0},               // control bytes draw nothing
      {PLAT_CHARSET_SHIFTJIS, "\x83\x4A", 2, 0x30AB},  // カ
      {PLAT_CHARSET_SHIFTJIS, "\x8D\xB6", 2, 0x5DE6},  // 左
      {PLAT_CHARSET_SHIFTJIS, "\xB6", 1, 0xFF76},      // half-width ｶ
      {PLAT_CHARSET_SHIFTJIS, "\\", 1, '\\'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlatTextDecode(c.charset, c.bytes, c.count), c.cp) << c.charset << " " << c.count << " " << c.cp;
}

// The literal is split because 'C' is a hex digit: "\xB6Ctrl" would read \xB6C as one escape.
TEST(TextDecode, WholeTextsBecomeUtf8) {
  EXPECT_EQ(PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS,
                           "\x8D\xB6"
                           "Ctrl"),
            "左Ctrl");
  EXPECT_EQ(PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, "\x83\x7B\x83\x5E\x83\x93\x82\x60"), "ボタンＡ");
  EXPECT_EQ(PlatTextToUtf8(PLAT_CHARSET_BIG5, "\xB2\xD3\xA9\xFA\xC5\xE9:\n"), "細明體:\n");
  // A pair that does not convert keeps its full width; a lead byte at the end is dropped.
  EXPECT_EQ(PlatTextToUtf8(PLAT_CHARSET_BIG5,
                           "a\xB2\x7F"
                           "b\xB2"),
            "a\u3000b");
}

// A 16-bit picture with a guard band around the window that text may draw into.
struct Canvas {
  // The window starts 8 pixels in, so Canvas(80, 64) keeps 96-8-80 = 8 guard columns on the right
  // and 80-8-64 = 8 guard rows below.
  static constexpr int kPitch = 96, kRows = 80, kGuard = 8;
  static constexpr uint16_t kSentinel = 0xDEAD;
  // The whole buffer starts as sentinel; the constructor zeroes only the window.
  std::vector<uint16_t> pixels = std::vector<uint16_t>(kPitch * kRows, kSentinel);
  int width, height;
  Canvas(int w, int h) : width(w), height(h) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) at(x, y) = 0;
  }
  // at(0, 0) is buffer index 8*96+8 = 776; coordinates down to -8 land in the guard.
  uint16_t& at(int x, int y) { return pixels[(y + kGuard) * kPitch + x + kGuard]; }
  // The target gets the window's first pixel, the whole buffer's pitch and the window's size.
  PlatTextTarget target() { return {&at(0, 0), kPitch, width, height}; }
  bool GuardIntact() const {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kPitch; ++x) {
        const bool inside = x >= kGuard && x < kGuard + width && y >= kGuard && y < kGuard + height;
        if (!inside && pixels[y * kPitch + x] != kSentinel) return false;
      }
    return true;
  }
  // The bounding box of pixels of one colour, and their count.
  int Ink(uint16_t colour, int* top = nullptr, int* bottom = nullptr, int* left = nullptr, int* right = nullptr) {
    // With no pixel of the colour, top stays at height and bottom at -1, and the count is 0.
    int n = 0, t = height, b = -1, l = width, r = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (at(x, y) == colour) {
          ++n;
          t = std::min(t, y), b = std::max(b, y), l = std::min(l, x), r = std::max(r, x);
        }
    if (top) *top = t;
    if (bottom) *bottom = b;
    if (left) *left = l;
    if (right) *right = r;
    return n;
  }
};

TEST(TextFont, MingGlyphsAreMonochromeAndSizedByTheirCell) {
  for (int cell : {16, 32}) {
    Canvas canvas(64, 64);
    PlatFont* font = PlatFontCreate(kMing, cell, 400, PLAT_CHARSET_BIG5);
    const int advance = PlatTextDrawChar(canvas.target(), font, 4, 4, 0x7D30, 0x1234, 0);
    PlatFontDestroy(font);
    // The set spans the guard too: exactly three values means no blended edge pixels and an
    // untouched guard.
    std::set<uint16_t> values(canvas.pixels.begin(), canvas.pixels.end());
    EXPECT_EQ(values, (std::set<uint16_t>{0, 0x1234, Canvas::kSentinel})) << cell;
    int top, bottom, left, right;
    const int ink = canvas.Ink(0x1234, &top, &bottom, &left, &right);
    EXPECT_GT(ink, cell * 2) << cell;
    // The glyph fills most of its cell and stays inside it.
    EXPECT_GE(top, 4);
    EXPECT_LT(bottom, 4 + cell);
    EXPECT_GE(left, 4);
    EXPECT_LT(right, 4 + advance);
    // At cell 16 the ink must span more than 16*2/3 = 10 rows.
    EXPECT_GT(bottom - top, cell * 2 / 3) << cell;
    EXPECT_GE(advance, cell - 2);
    EXPECT_LE(advance, cell);
  }
}

TEST(TextFont, HeavyWeightsAreEmboldened) {
  int ink[2];
  for (int bold = 0; bold < 2; ++bold) {
    Canvas canvas(40, 40);
    // Only the weight differs between the two draws: 496 against 700.
    PlatFont* font = PlatFontCreate(kMing, 16, bold ? 700 : 496, PLAT_CHARSET_BIG5);
    PlatTextDrawChar(canvas.target(), font, 0, 0, 0x7D30, 7, 0);
    PlatFontDestroy(font);
    ink[bold] = canvas.Ink(7);
  }
  // For example, 80 ink pixels at 496 require more than 100 at 700.
  EXPECT_GT(ink[1], ink[0] * 5 / 4);
}

TEST(TextFont, DrawingIsClippedToTheTarget) {
  Canvas canvas(20, 10);
  PlatFont* font = PlatFontCreate(kMing, 16, 700, PLAT_CHARSET_BIG5);
  // Each position puts the 16-pixel cell past some edge of the 20x10 window; at (19, -15) only one
  // column and one row remain inside.
  for (auto [x, y] : {std::pair{-6, -6}, {12, 4}, {-3, 6}, {19, -15}})
    PlatTextDrawChar(canvas.target(), font, x, y, 0x9AD4, 5, 9);  // 體
  PlatFontDestroy(font);
  EXPECT_TRUE(canvas.GuardIntact());
  EXPECT_GT(canvas.Ink(5), 0);
}

// A glyph cut at the target's edges draws exactly the part of the same glyph
// drawn whole on a larger target that falls inside: its cell filled with the
// background, its ink in the colour, over random pixels and positions.
TEST(TextFont, AClippedGlyphIsTheWholeGlyphCutToTheTarget) {
  // A fixed seed repeats the same 300 cases, so a failing case number can be rerun.
  std::mt19937 rng(81);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const uint32_t chars[] = {0x9AD4, 0x7D30, 'g', ' ', 0x3002};
  for (int n = 0; n < 300; ++n) {
    PlatFont* font = PlatFontCreate(kMing, in(0, 1) ? 16 : 24, in(0, 1) ? 700 : 400, PLAT_CHARSET_BIG5);
    const uint32_t cp = chars[in(0, 4)];
    // The ranges put the glyph wholly outside, across an edge, or inside the 20x10 window.
    const int x = in(-24, 20), y = in(-24, 10);
    Canvas part(20, 10), whole(80, 64);
    // The pattern px*7+py*131 makes neighbouring pixels differ, so a pixel written at the wrong
    // place shows.
    for (int py = 0; py < 64; ++py)
      for (int px = 0; px < 80; ++px) whole.at(px, py) = static_cast<uint16_t>(px * 7 + py * 131);
    // part starts as a copy of whole's window at (30, 30), matching the offset of the second draw.
    for (int py = 0; py < 10; ++py)
      for (int px = 0; px < 20; ++px) part.at(px, py) = whole.at(px + 30, py + 30);
    PlatTextDrawChar(part.target(), font, x, y, cp, 5, 9);
    // whole never clips: x+30 runs from 6 to 50 and a 24 cell ends by 74 < 80; y+30 runs from 6 to
    // 40 and ends by 64.
    PlatTextDrawChar(whole.target(), font, x + 30, y + 30, cp, 5, 9);
    PlatFontDestroy(font);
    ASSERT_TRUE(part.GuardIntact());
    for (int py = 0; py < 10; ++py)
      for (int px = 0; px < 20; ++px)
        ASSERT_EQ(part.at(px, py), whole.at(px + 30, py + 30)) << "case " << n << " at " << px << "," << py;
  }
}

TEST(TextFont, TheCellIsFilledWithTheBackground) {
  Canvas canvas(40, 20);
  // Prefilling with 3 means every 0 afterwards came from the cell fill.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) canvas.at(x, y) = 3;
  PlatFont* font = PlatFontCreate(kMing, 16, 400, PLAT_CHARSET_BIG5);
  const int advance = PlatTextDrawChar(canvas.target(), font, 2, 1, ' ', 5, 0);
  PlatFontDestroy(font);
  EXPECT_GT(advance, 4);
  int top, bottom, left, right;
  // A count of advance*16 with these bounds means the cell is exactly advance wide and rows 1 to
  // 16 tall.
  EXPECT_EQ(canvas.Ink(0, &top, &bottom, &left, &right), advance * 16);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 16);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 2 + advance - 1);
}

TEST(TextFont, KanaComeFromTheMingFaceToo) {
  Canvas canvas(40, 20);
  PlatFont* font = PlatFontCreate(kMing, 16, 400, PLAT_CHARSET_BIG5);
  // The font is made for Big5, yet the kana code point still gives a positive advance and ink.
  EXPECT_GT(PlatTextDrawChar(canvas.target(), font, 0, 0, 0x30DC, 5, 0), 0);  // ボ
  PlatFontDestroy(font);
  EXPECT_GT(canvas.Ink(5), 0);
}

TEST(TextFont, WrappedTextBreaksBetweenWordsAndFullWidthCharacters) {
  Canvas canvas(80, 60);
  PlatFont* font = PlatFontCreate(kMing, 16, 400, PLAT_CHARSET_BIG5);
  // "AB CD" then three full-width characters in a 40-pixel-wide rect.
  const int height = PlatTextDrawWrapped(canvas.target(), font, {2, 2, 40, 50}, "AB CD\xB2\xD3\xA9\xFA\xC5\xE9", 5, 0);
  PlatFontDestroy(font);
  // Three lines of 16 pixels; the ink checks below take one 16-row band from y = 2 per line.
  EXPECT_EQ(height, 48);  // "AB CD" / "細明" / "體"
  auto rowsInk = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 80; ++x) n += canvas.at(x, y) == 5;
    return n;
  };
  EXPECT_GT(rowsInk(2, 18), 0);
  EXPECT_GT(rowsInk(18, 34), 0);
  EXPECT_GT(rowsInk(34, 50), 0);
  // Nothing leaves the rect.
  int top, bottom, left, right;
  canvas.Ink(5, &top, &bottom, &left, &right);
  EXPECT_GE(left, 2);
  // 42 is the rect's left edge 2 plus its width 40.
  EXPECT_LT(right, 42);
}

TEST(TextFont, AFontFileSettingIsUsedAndAnUnreadableOneIsSaid) {
  TestModeScope testMode;
  auto ink = [](const char* fontFile) {
    PlatSettingSetString(PLAT_SETTINGS_KEY, "FontFile", fontFile);
    Canvas canvas(40, 20);
    PlatFont* font = PlatFontCreate(kMing, 16, 400, PLAT_CHARSET_BIG5);
    PlatTextDrawChar(canvas.target(), font, 0, 0, 'W', 1, 0);
    PlatFontDestroy(font);
    // The whole buffer is returned, guard included, so the comparisons see every pixel.
    return std::vector<uint16_t>(canvas.pixels);
  };
  // An empty setting gives the usual face lookup, the reference for the other two.
  const std::vector<uint16_t> ming = ink("");
  EXPECT_NE(ink(kLatinFile), ming);
  // The missing file is looked for afresh, not found in what an earlier run
  // of this test chose while it was the FontFile.
  PlatTextForgetFontFile("/nonexistent/font.ttf");
  testing::internal::CaptureStderr();
  const std::vector<uint16_t> missing = ink("/nonexistent/font.ttf");
  // The unreadable path must appear in what is said on standard error.
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_EQ(missing, ming);  // the usual lookup serves instead
  // Clearing the setting keeps later tests on the usual lookup.
  PlatSettingSetString(PLAT_SETTINGS_KEY, "FontFile", "");
}

TEST(TextFontDeathTest, NoChineseFaceIsSaidOnceWithThePackageToInstall) {
  // The threadsafe style runs the child as a fresh run of the test program, so setenv and the font
  // state do not reach the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // A font configuration without any font folder.
        const std::string conf = "/tmp/oskavind-nofonts-" + std::to_string(getpid()) + ".conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        for (int i = 0; i < 2; ++i) {
          Canvas canvas(20, 20);
          // Two sizes, 16 and 17, make two fonts; the regex wants exactly one line, so the warning
          // is said once for both.
          PlatFont* font = PlatFontCreate(kMing, 16 + i, 400, PLAT_CHARSET_BIG5);
          const int advance = PlatTextDrawChar(canvas.target(), font, 0, 0, 0x7D30, 1, 0);
          PlatFontDestroy(font);
          // Exit code 2 fails the expectation if a face was drawn despite the empty configuration.
          if (advance != 0 || canvas.Ink(1) != 0) std::_Exit(2);
        }
        std::remove(conf.c_str());
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "^oskavind: no Traditional Chinese font found[^\n]*fonts-arphic-uming[^\n]*\n$");
}

}  // namespace
