/*
 * Tests the 8-bit palettised picture code: conversion of four-byte palette entries into 16-bit
 * colours, creating and freeing pictures, BMP and CGR loading with their refusals, drawing modes,
 * clipping and index copies. The conversions read the global gIs565 to pick the 16-bit layout, so
 * tests that change it set it back to 1 for the tests after them. Tests that touch files hold a
 * TempDir, and loads given a lower-case name find files written in upper case. Loaded colours are
 * always rebuilt from the palette, and black entries become 1 rather than 0.
 */
#include "media/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "media/blit.h"
#include "media/display.h"
#include "media/lzss.h"
#include "media/media.h"
#include "media/pak.h"
#include "platform/display.h"
#include "platform/system.h"
#include "support/canvas.h"
#include "support/said.h"
#include "support/testing.h"
#include "tools/image.h"

namespace {

// 256 zeroed four-byte entries, so any entry left unset is black; data() gives the flat byte
// pointer the conversion and creation calls take.
struct Rgbx {
  uint8_t e[256][4] = {};
  const uint8_t* data() const { return &e[0][0]; }
};

TEST(Image, PaletteConversionsInBothLayouts) {
  Rgbx p;
  // Plain conversions drop the low three bits: (8, 16, 24) becomes 1, 2, 3, and (7, 7, 7) becomes
  // 0, which is black. Entry 1's fourth byte of 9 does not change its result.
  const uint8_t entries[][4] = {{0, 0, 0, 0}, {255, 255, 255, 9}, {8, 16, 24, 0}, {7, 7, 7, 0}, {0, 0, 0, 0}};
  std::memcpy(p.e, entries, sizeof entries);
  struct Case {
    // Chooses the layout: red starts at bit 11 and green at bit 6 when this is 1, and at bits 10
    // and 5 when it is 0, so white is 0xFFDF or 0x7FFF.
    uint16_t is565;
    uint16_t plain[5], reversed[5];
  } cases[] = {
      // black entry 0 stays 0 in the plain conversion only; (8, 16, 24)
      // reversed is B = 8, G = 16, R = 24; (7, 7, 7) comes out black.
      {1, {0, 0xFFDF, (1 << 11) | (2 << 6) | 3, 1, 1}, {1, 0xFFDF, (3 << 11) | (2 << 6) | 1, 1, 1}},
      {0, {0, 0x7FFF, (1 << 10) | (2 << 5) | 3, 1, 1}, {1, 0x7FFF, (3 << 10) | (2 << 5) | 1, 1, 1}},
  };
  for (const Case& c : cases) {
    gIs565 = c.is565;
    uint16_t out[5];
    // Each conversion returns 1, and every case checks all five outputs.
    EXPECT_EQ(GfxConvertPaletteRgb(out, p.data(), 5), 1);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 5), std::vector<uint16_t>(c.plain, c.plain + 5)) << c.is565;
    EXPECT_EQ(GfxConvertPaletteBgr(out, p.data(), 5), 1);
    EXPECT_EQ(std::vector<uint16_t>(out, out + 5), std::vector<uint16_t>(c.reversed, c.reversed + 5)) << c.is565;
    // A factor of 128 on 8-bit components is the plain conversion but for the black entry 0.
    EXPECT_EQ(GfxConvertPaletteRgbScaled(out, p.data(), 5, 128, 128, 128), 1);
    // With a factor of 128 each component is multiplied and shifted right by 10, for example 24 x
    // 128 >> 10 = 3, which matches the plain >> 3.
    EXPECT_EQ(std::vector<uint16_t>(out + 1, out + 5), std::vector<uint16_t>(c.plain + 1, c.plain + 5));
    EXPECT_EQ(out[0], 1);
  }
  gIs565 = 1;
}

// Scaled conversions compute component x factor >> 10, so 1024 leaves a component unchanged.
// Results above 31 are capped, a negative result gives 31, and black gives 1.
TEST(Image, ScaledConversionCapsAndSubstitutes) {
  gIs565 = 1;
  // These components are already in 0..31, so no bits are dropped before scaling.
  const uint8_t fiveBit[][4] = {{31, 10, 1, 0}, {0, 0, 0, 0}};
  const uint8_t eightBit[][4] = {{200, 100, 50, 0}};
  struct Case {
    const uint8_t* entries;
    bool bgr;
    int r, g, b;
    uint16_t want;
  } cases[] = {
      {&fiveBit[0][0], false, 1024, 1024, 1024, (31 << 11) | (10 << 6) | 1},  // 5-bit components unchanged
      {&fiveBit[0][0], false, 0, 0, 0, 1},                                    // all black: 1
      {&fiveBit[1][0], false, 4096, 4096, 4096, 1},                           // entry 0 too
      {&fiveBit[0][0], false, 4096, 4096, 4096, (31 << 11) | (31 << 6) | 4},  // capped at 31
      {&fiveBit[0][0], false, -1024, 0, 0, 31 << 11},                         // a negative result gives 31
      {&eightBit[0][0], false, 256, 64, 128, (31 << 11) | (6 << 6) | 6},      // 200x256>>10 = 50 caps
      {&eightBit[0][0], true, 256, 64, 128, (12 << 11) | (6 << 6) | 25},      // B, G, R: red is 50
  };
  for (const Case& c : cases) {
    uint16_t out = 0;
    if (c.bgr)
      EXPECT_EQ(GfxConvertPaletteBgrScaled(&out, c.entries, 1, c.r, c.g, c.b), 1);
    else
      EXPECT_EQ(GfxConvertPaletteRgbScaled(&out, c.entries, 1, c.r, c.g, c.b), 1);
    // For the BGR case the bytes are read as B = 200, G = 100, R = 50, which gives red 50 x 256 >>
    // 10 = 12 and blue 200 x 128 >> 10 = 25.
    EXPECT_EQ(out, c.want) << c.r << " " << c.g << " " << c.b;
  }
}

TEST(Image, CreatedImageColoursAndFreeing) {
  gIs565 = 1;
  Rgbx p;
  p.e[0][0] = 255;  // entry 0 red, entry 3 black
  p.e[1][2] = 255;
  GfxImage* image = GfxCreateImage(5, 3, p.data());
  ASSERT_NE(image, nullptr);
  // The created picture's colour 0 is 0 although entry 0 is red, while entry 1's third byte gives
  // blue 0x001F.
  EXPECT_EQ(image->Colour[0], 0);
  EXPECT_EQ(image->Colour[1], 0x001F);
  EXPECT_EQ(image->Colour[3], 1);
  EXPECT_EQ(image->Palette[0][0], 0);  // the palette is not kept
  EXPECT_EQ(image->Width, 5);
  EXPECT_EQ(image->Height, 3);
  // A new picture's 15 indices start at 0.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(image->Pixels[i], 0);
  EXPECT_EQ(GfxFreeImage(image), 1);
  GfxImage* bare = GfxCreateImage(2, 2, nullptr);
  ASSERT_NE(bare, nullptr);
  // Without a palette the colours stay 0 and do not become 1.
  EXPECT_EQ(bare->Colour[5], 0);
  EXPECT_EQ(GfxFreeImage(bare), 1);
  EXPECT_EQ(GfxFreeImage(nullptr), 0);
  EXPECT_EQ(GfxCreateImage(-1, 4, nullptr), nullptr);
}

// A 5 x 3 picture (rows padded in the file) with three palette entries.
struct BmpFixture {
  // Indices cycle 0, 1, 2. Each five-byte row is padded to 8 in the file, so the file is 54 header
  // bytes, 12 palette bytes and 24 pixel bytes, 90 in all.
  uint8_t pixels[15];
  Rgbx palette;
  BmpFixture() {
    for (int i = 0; i < 15; ++i) pixels[i] = static_cast<uint8_t>(i % 3);
    const uint8_t e[3][4] = {{0, 0, 0, 0}, {255, 0, 0, 7}, {0, 0, 0, 0}};
    std::memcpy(palette.e, e, sizeof e);
  }
  std::vector<uint8_t> Bytes() const { return ToolBmp8Bytes(5, 3, pixels, palette.data(), 3); }
};

TEST(Image, BmpRowsArePaddedAndBottomUp) {
  TempDir dir;
  gIs565 = 1;
  BmpFixture fx;
  ASSERT_TRUE(ToolWriteBytes("PIC.BMP", fx.Bytes()));
  GfxImage* image = GfxLoadBmpImage("pic.bmp");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 5);
  EXPECT_EQ(image->Height, 3);
  // The loaded rows match the fixture top-down, so the loader reverses the file's bottom-up order.
  EXPECT_EQ(std::memcmp(image->Pixels, fx.pixels, 15), 0);
  EXPECT_EQ(image->Palette[1][0], 255);
  EXPECT_EQ(image->Palette[1][3], 0);  // the fourth byte is not kept
  EXPECT_EQ(image->Colour[0], 0);      // black entry 0
  EXPECT_EQ(image->Colour[1], 0xF800);
  EXPECT_EQ(image->Colour[2], 1);    // black entry 2
  EXPECT_EQ(image->Colour[200], 1);  // entries the file lacks are black too
  GfxFreeImage(image);
}

// Each refused picture gives null and is said once, with its path and why.
TEST(Image, MalformedBmpGivesNullAndIsSaidOnce) {
  TempDir dir;
  BmpFixture fx;
  // Writes v little-endian. The cases patch the standard BMP header fields: the pixel offset at
  // 10, width at 18, height at 22, bits a pixel at 28 and compression at 30.
  auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    void (*change)(std::vector<uint8_t>&, decltype(put32)&);
    const char* said;
  } cases[] = {
      {"24 bits", [](std::vector<uint8_t>& b, decltype(put32)&) { b[28] = 24; },
       "malformed: it has 24 bits a pixel and compression 0, where an uncompressed 8-bit picture is read"},
      {"run-length", [](std::vector<uint8_t>& b, decltype(put32)& p) { p(b, 30, 1); },
       "8 bits a pixel and compression 1"},
      {"top-down", [](std::vector<uint8_t>& b, decltype(put32)& p) { p(b, 22, static_cast<uint32_t>(-3)); },
       "malformed: its size of 5 x -3 pixels is not a bottom-up picture's"},
      {"zero width", [](std::vector<uint8_t>& b, decltype(put32)& p) { p(b, 18, 0); }, "its size of 0 x 3 pixels"},
      {"huge",
       [](std::vector<uint8_t>& b, decltype(put32)& p) {
         // The size needed is two padded rows of 2^31 bytes each for all rows but the last, plus
         // one unpadded last row: 2147483646 x 2147483648 + 2147483647 = 4611686016279904255, with
         // no 32-bit wrap.
         p(b, 18, 0x7FFFFFFF);
         p(b, 22, 0x7FFFFFFF);
       },
       "truncated: it holds 24 of the 4611686016279904255 bytes of its 2147483647 x 2147483647 pixels"},
      {"offset inside the header", [](std::vector<uint8_t>& b, decltype(put32)& p) { p(b, 10, 50); },
       "malformed: its pixels at byte 50 lie inside its headers of 54 bytes"},
      {"offset past the end", [](std::vector<uint8_t>& b, decltype(put32)& p) { p(b, 10, 5000); },
       "truncated: its pixels at byte 5000 lie past its 90 bytes"},
      {"257 palette entries",
       [](std::vector<uint8_t>& b, decltype(put32)& p) {
         // Growing the palette region to 1028 bytes and moving the pixels after it makes 1028 / 4
         // = 257 entries.
         b.insert(b.begin() + 54, 1028 - 12, 0);
         p(b, 10, 54 + 1028);
       },
       "malformed: its palette of 257 colours is more than 256"},
      {"short rows", [](std::vector<uint8_t>& b, decltype(put32)&) { b.erase(b.end() - 4, b.end()); },
       "truncated: it holds 20 of the 21 bytes of its 5 x 3 pixels"},
      {"short header", [](std::vector<uint8_t>& b, decltype(put32)&) { b.erase(b.begin() + 40, b.end()); },
       "truncated: it holds 40 bytes, less than the 54 of its headers"},
      {"empty", [](std::vector<uint8_t>& b, decltype(put32)&) { b.clear(); }, "truncated: it is empty"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = fx.Bytes();
    c.change(bytes, put32);
    const std::string name = "BAD" + std::to_string(n++) + ".BMP";  // each file is said once
    ASSERT_TRUE(ToolWriteBytes(name.c_str(), bytes));
    // Both loads fail, yet only one line is expected, so a refused name is not reported a second
    // time. The line holds the name, its resolved path under the temporary directory and the
    // reason.
    ExpectOneLine(StderrOf([&] {
                    EXPECT_EQ(GfxLoadBmpImage(name.c_str()), nullptr);
                    EXPECT_EQ(GfxLoadBmpImage(name.c_str()), nullptr);
                  }),
                  {"cannot load " + name + " (" + dir.path() + "/" + name + "): ", c.said});
  }
  // The last row's padding may be missing.
  std::vector<uint8_t> bytes = fx.Bytes();
  // Dropping the last row's 3 padding bytes leaves exactly 8 + 8 + 5 = 21 pixel bytes, which is
  // enough to load.
  bytes.erase(bytes.end() - 3, bytes.end());
  ASSERT_TRUE(ToolWriteBytes("CUT.BMP", bytes));
  EXPECT_EQ(StderrOf([] {
              GfxImage* cut = GfxLoadBmpImage("CUT.BMP");
              EXPECT_NE(cut, nullptr);
              GfxFreeImage(cut);
            }),
            "");
  // A missing picture is said, unless an archive's picture may stand for it.
  ExpectOneLine(StderrOf([] { EXPECT_EQ(GfxLoadBmpImage("NONE.BMP"), nullptr); }),
                {"cannot load NONE.BMP (", "missing"});
  // The second argument true keeps a missing picture silent.
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(GfxLoadBmpImage("OTHER.BMP", true), nullptr); }), "");
}

std::vector<uint8_t> ReadAll(const char* path) {
  std::vector<uint8_t> b;
  EXPECT_TRUE(PlatFileReadAll(path, &b));
  return b;
}

// A CGR file holds width at byte 1536 and height at 1540, with 1548 bytes before the pixels. A
// load rebuilds the colours from the palette.
TEST(Image, CgrRoundTripRebuildsColoursAndChecksItsSizes) {
  TempDir dir;
  gIs565 = 1;
  Rgbx p;
  p.e[0][2] = 255;  // entry 0 blue: its colour is not 0, yet index 0 stays transparent
  p.e[1][1] = 255;
  GfxImage* image = GfxCreateImage(4, 2, nullptr);
  std::memcpy(image->Palette, p.e, sizeof p.e);
  for (int i = 0; i < 256; ++i) image->Colour[i] = 0xABCD;  // never read back
  const uint8_t px[8] = {0, 1, 1, 0, 1, 0, 0, 1};
  std::memcpy(image->Pixels, px, 8);
  ASSERT_EQ(CgrSaveFile("T.CGR", image), 1);
  EXPECT_EQ(CgrSaveFile(nullptr, image), 0);
  GfxFreeImage(image);
  std::vector<uint8_t> bytes = ReadAll("T.CGR");
  // 1548 header bytes plus the 4 x 2 indices.
  ASSERT_EQ(bytes.size(), 1548u + 8);
  GfxImage* loaded = CgrLoadFromMemory(bytes.data(), bytes.size());
  ASSERT_NE(loaded, nullptr);
  // Rebuilt colours: blue entry 0 gives 0x001F, green gives 31 << 6 = 0x07C0, and black entry 2
  // gives 1. The 0xABCD values written earlier are gone.
  EXPECT_EQ(loaded->Colour[0], 0x001F);
  EXPECT_EQ(loaded->Colour[1], 0x07C0);
  EXPECT_EQ(loaded->Colour[2], 1);
  EXPECT_EQ(std::memcmp(loaded->Pixels, px, 8), 0);
  Canvas<uint16_t> dst(4, 2, 0x1111);
  // With the transparent flag set, index 0 is skipped, so (0, 0) keeps its 0x1111 even though
  // colour 0 is now non-zero.
  EXPECT_EQ(GfxDrawImage(dst.px(), 4, 2, 0, 0, loaded, 0, 0, 4, 2, 1), 1);
  EXPECT_EQ(dst.at(0, 0), 0x1111);
  EXPECT_EQ(dst.at(1, 0), 0x07C0);
  EXPECT_EQ(GfxFreeImage(loaded), 1);

  // Takes the bytes by value and returns the changed copy, so each bad variant starts from the
  // good file.
  auto put32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  const std::vector<uint8_t> bad[] = {
      std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1547),  // short header
      std::vector<uint8_t>(bytes.begin(), bytes.end() - 1),       // short pixels
      put32(bytes, 1536, static_cast<uint32_t>(-4)),              // negative width
      put32(put32(bytes, 1536, 0x10000), 1540, 0x10000),          // 2^32 pixels
  };
  for (const auto& b : bad) EXPECT_EQ(CgrLoadFromMemory(b.data(), b.size()), nullptr) << b.size();
}

// A picture whose bytes do not compress when noisy, and do when flat.
GfxImage* Picture(bool noisy) {
  GfxImage* image = GfxCreateImage(40, 30, nullptr);
  uint32_t seed = 7;
  auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16); };
  for (int i = 0; i < 1024; ++i) (&image->Palette[0][0])[i] = noisy ? next() : static_cast<uint8_t>(i / 4);
  for (int i = 0; i < 256; ++i) image->Colour[i] = noisy ? next() : 0;
  for (int i = 0; i < 40 * 30; ++i) image->Pixels[i] = noisy ? next() : static_cast<uint8_t>(i / 40);
  return image;
}

// 512 bytes is the 256 two-byte colours.
bool SameImage(const GfxImage* a, const GfxImage* b) {
  return a->Width == b->Width && a->Height == b->Height && std::memcmp(a->Palette, b->Palette, 1024) == 0 &&
         std::memcmp(a->Colour, b->Colour, 512) == 0 &&
         std::memcmp(a->Pixels, b->Pixels, static_cast<size_t>(a->Width) * a->Height) == 0;
}

TEST(Image, LooseAndArchivedCgrLoadAlike) {
  TempDir dir;
  // Runs in the other layout so the colours a load rebuilds follow gIs565 = 0.
  gIs565 = 0;
  for (bool noisy : {false, true}) {
    GfxImage* image = Picture(noisy);
    ASSERT_EQ(CgrSaveFile("P.CGR", image), 1);
    const char* names[] = {"P.CGR"};
    ASSERT_EQ(PakBuild("P.PAK", names, 1), 1);
    int count = 0;
    PakEntry* entries = PakReadDirectory("P.PAK", &count);
    ASSERT_NE(entries, nullptr);
    // 1548 + 1200 is the picture's uncompressed size. Only the flat picture is stored smaller.
    EXPECT_EQ(entries[0].Size < 1548 + 1200, !noisy) << "the flat picture is stored compressed";
    PlatFree(entries);
    GfxImage* member = CgrLoadFromPak("P.PAK", "p.cgr");
    ASSERT_NE(member, nullptr) << noisy;
    // Replaces the picture's own colours with the conversion of its palette, since the member's
    // colours come from that conversion.
    GfxConvertPaletteRgb(image->Colour, &image->Palette[0][0], 256);  // what a load makes of the colours
    EXPECT_TRUE(SameImage(member, image)) << noisy;
    // A raw CGR file is refused when loaded loose, while the LZSS-compressed copy below loads.
    EXPECT_EQ(CgrLoadFile("P.CGR"), nullptr) << "a loose file must be VTL1";
    if (!noisy) {
      ASSERT_EQ(LzssCompressFile("P.CGR", "L.CGR"), 1);
      GfxImage* loose = CgrLoadFile("l.cgr");
      ASSERT_NE(loose, nullptr);
      EXPECT_TRUE(SameImage(loose, image));
      GfxFreeImage(loose);
    }
    EXPECT_EQ(CgrLoadFromPak("P.PAK", "NONE.CGR"), nullptr);
    GfxFreeImage(member);
    GfxFreeImage(image);
  }
  EXPECT_EQ(CgrLoadFile("NONE.CGR"), nullptr);
  EXPECT_EQ(CgrLoadFromPak("NONE.PAK", "P.CGR"), nullptr);
  gIs565 = 1;
}

// With background 0x0842 (R1 G2 B2): half adds each component halved, so red gives 15 + 0 = 15 and
// 0x7821. Add saturates, so red gives 31 and 0xF842. Subtract takes source from background with a
// floor of 0, so red gives 0 and 0x0042.
TEST(Image, DrawModes) {
  gIs565 = 1;
  GfxImage* image = GfxCreateImage(4, 2, nullptr);
  const uint8_t px[8] = {0, 1, 1, 2, 0, 1, 1, 2};
  std::memcpy(image->Pixels, px, 8);
  image->Colour[0] = 0x07E0;
  image->Colour[1] = 0xF800;
  image->Colour[2] = 0x001F;
  const uint16_t bg = 0x0842, c0 = 0x07E0, c1 = 0xF800, c2 = 0x001F;
  struct Case {
    int mode, transparent;
    uint16_t row0[4];
    // False where only every other row is drawn, so row 1 must keep the background.
    bool row1Too;
  } cases[] = {
      {0, 1, {bg, c1, c1, c2}, true},
      {0, 0, {c0, c1, c1, c2}, true},
      {1, 0, {bg, 0x7821, 0x7821, 0x0030}, true},  // half, index 0 skipped whatever the flag
      {2, 0, {bg, 0xF842, 0xF842, 0x085F}, true},  // add
      {3, 0, {bg, 0x0042, 0x0042, 0x0840}, true},  // subtract
      {4, 1, {c2, c1, c1, bg}, true},              // mirrored
      {4, 0, {c2, c1, c1, c0}, true},
      {128, 0, {bg, 0x7821, 0x7821, 0x0030}, false},  // alternate rows: row 0 of 2
      {129, 0, {bg, 0xF842, 0xF842, 0x085F}, false},
      {5, 0, {bg, bg, bg, bg}, false},  // no such mode
  };
  for (const Case& c : cases) {
    Canvas<uint16_t> dst(4, 2, bg);
    EXPECT_EQ(GfxDrawImageMode(dst.px(), 4, 2, 0, 0, image, 0, 0, 4, 2, c.transparent, c.mode), 1) << c.mode;
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.at(x, 0), c.row0[x]) << "mode " << c.mode << " x " << x;
      EXPECT_EQ(dst.at(x, 1), c.row1Too ? c.row0[x] : bg) << "mode " << c.mode << " x " << x;
    }
  }
  // A null destination draws nothing and returns 0.
  EXPECT_EQ(GfxDrawImageMode(nullptr, 4, 2, 0, 0, image, 0, 0, 4, 2, 1, 0), 0);
  EXPECT_EQ(GfxDrawImage(nullptr, 4, 2, 0, 0, nullptr, 0, 0, 4, 2, 1), 0);
  GfxFreeImage(image);
}

TEST(Image, DrawingIsClippedToTheImage) {
  GfxImage* image = GfxCreateImage(4, 4, nullptr);
  std::memset(image->Pixels, 1, 16);
  image->Colour[1] = 0x1234;
  Canvas<uint16_t> dst(16, 16);
  // Source x from -2 is clipped to 0, which moves the destination start from 2 to 4. Source rows
  // 2..3 land on rows 2..3, so only a 4 x 2 block is drawn.
  EXPECT_EQ(GfxDrawImage(dst.px(), 16, 16, 2, 2, image, -2, 2, 12, 12, 0), 1);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool drawn = x >= 4 && x < 8 && y >= 2 && y < 4;
      ASSERT_EQ(dst.at(x, y), drawn ? 0x1234 : 0) << x << "," << y;
    }
  GfxFreeImage(image);
}

// Pictures of no rows, as a file may give them: every draw and copy of them,
// whatever rectangle is asked for, leaves the destination alone.
TEST(Image, EmptyPicturesDrawAndCopyNothing) {
  TempDir dir;
  for (int width : {16, 0x7FFFFFFF}) {
    GfxImage* shape = GfxCreateImage(0, 0, nullptr);
    ASSERT_EQ(CgrSaveFile("E.CGR", shape), 1);
    GfxFreeImage(shape);
    std::vector<uint8_t> bytes = ReadAll("E.CGR");
    for (int i = 0; i < 4; ++i) bytes[1536 + i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * i));
    GfxImage* image = CgrLoadFromMemory(bytes.data(), bytes.size());
    ASSERT_NE(image, nullptr) << width;
    // Non-zero colours make any stray write show in the checks below.
    std::memset(image->Colour, 0x11, sizeof image->Colour);
    Canvas<uint16_t> dst(64, 32, 0x0842);
    for (int mode : {0, 1, 2, 3, 4, 128, 129}) {
      EXPECT_EQ(GfxDrawImageMode(dst.px(), 64, 32, 10, 4, image, 0, 0, 16, 16, 0, mode), 0) << width << " " << mode;
      EXPECT_EQ(GfxDrawImageMode(dst.px(), 64, 32, 10, 4, image, 0, 0, image->Width, 16, 1, mode), 0) << width;
    }
    // The scaled 8-bit blit also returns 0 for a picture with no rows.
    EXPECT_EQ(GfxScaleBlit8(dst.px(), 64, 32, 0, 0, 32, 32, image->Pixels, image->Width, image->Height, 0, 0, 16, 16,
                            image->Colour),
              0);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) ASSERT_EQ(dst.at(x, y), 0x0842) << width << " at " << x << "," << y;
    GfxImage* target = GfxCreateImage(16, 16, nullptr);
    std::memset(target->Pixels, 9, 256);
    // Copies from the empty picture return 0, and all 256 indices of 9 stay.
    EXPECT_EQ(GfxCopyImageRect(target, 0, 0, image, 0, 0, 16, 16, 0), 0);
    EXPECT_EQ(GfxCopyImageRect(target, 2, 0, image, 0, 0, image->Width, 16, 1), 0);
    EXPECT_EQ(std::count(target->Pixels, target->Pixels + 256, 9), 256);
    GfxFreeImage(target);
    GfxFreeImage(image);
  }
}

TEST(Image, CopyImageRectMovesIndices) {
  GfxImage* a = GfxCreateImage(6, 3, nullptr);
  GfxImage* b = GfxCreateImage(4, 2, nullptr);
  const uint8_t px[8] = {1, 0, 2, 3, 4, 5, 0, 6};
  std::memcpy(b->Pixels, px, 8);
  std::memset(a->Pixels, 9, 18);
  // Source row 0 {1, 0} lands at columns 3..4 of row 1 as {1, 9}, because index 0 is skipped under
  // the flag. Row 1 {4, 5} lands as is.
  EXPECT_EQ(GfxCopyImageRect(a, 3, 1, b, 0, 0, 4, 2, 1), 1);  // clipped to 2 columns
  const uint8_t want[18] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 1, 9, 9, 9, 9, 9, 4, 5, 9};
  EXPECT_EQ(std::vector<uint8_t>(a->Pixels, a->Pixels + 18), std::vector<uint8_t>(want, want + 18));
  // A null source copies nothing and returns 0.
  EXPECT_EQ(GfxCopyImageRect(a, 0, 0, nullptr, 0, 0, 4, 2, 1), 0);
  GfxFreeImage(a);
  GfxFreeImage(b);
}

TEST(Image, DrawToSurfaceLocksTheBackSurface) {
  TestModeScope testMode;
  // Sets up media in test mode at 640 x 480, 16 bits.
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  GfxImage* image = GfxCreateImage(2, 2, nullptr);
  std::memset(image->Pixels, 1, 4);
  image->Colour[1] = 0x4321;
  GfxFillBackBuffer(0);
  // A null surface means the back buffer. The 2 x 2 block at (10, 20) covers (11, 21) but not (12,
  // 22).
  EXPECT_EQ(GfxDrawImageToSurface(nullptr, 10, 20, image, 0, 0, 2, 2, 1), 1);
  GfxReadSurface(gWorkScreenBuf, nullptr);
  EXPECT_EQ(gWorkScreenBuf[21 * 640 + 11], 0x4321);
  EXPECT_EQ(gWorkScreenBuf[22 * 640 + 12], 0);
  // Makes the first lock fail, so the draw returns 0.
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(GfxDrawImageToSurface(nullptr, 0, 0, image, 0, 0, 2, 2, 1), 0);
  GfxFreeImage(image);
  MediaRelease();
}

}  // namespace
