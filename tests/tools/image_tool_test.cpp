/*
 * Tests the tool's conversions between 8-bit BMP pictures and CGR images. Picture supplies a 36 x
 * 20 source written as BMP. One test draws a tool-made CGR through the game's image code and
 * checks the presented screen. The others convert both ways, check the one-line refusals of
 * unreadable BMPs, and build a CGR from a source tree with the sample command. Conversions run
 * mostly in this process through Tool; the first uses the built program.
 */
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "platform/files.h"
#include "support/testing.h"
#include "support/tool.h"
#include "tools/image.h"

namespace {

// A 36 x 20 picture: a black index 0, a black index 1, then a ramp of colours.
struct Picture {
  uint8_t palette[256][4] = {};
  uint8_t pixels[36 * 20];
  Picture() {
    // Starting at 2 leaves entries 0 and 1 all zero, so both are black.
    for (int i = 2; i < 256; ++i) {
      palette[i][0] = static_cast<uint8_t>(i);
      palette[i][1] = static_cast<uint8_t>(255 - i);
      palette[i][2] = static_cast<uint8_t>(i * 7);
    }
    // Row r, column c gets index 11r + c / 3: columns come in threes, and indexes run from 0 at
    // the top-left to 11 * 19 + 11 = 220 at the bottom-right.
    for (int i = 0; i < 36 * 20; ++i) pixels[i] = static_cast<uint8_t>((i / 36) * 11 + (i % 36) / 3);
  }
  bool Write(const char* path) const { return ToolWriteBytes(path, ToolBmp8Bytes(36, 20, pixels, &palette[0][0])); }
  // What index i must look like on a 565 screen.
  uint16_t Screen(uint8_t i) const {
    // Packs the top five bits of bytes 0, 1 and 2 at bits 11, 6 and 0. For index 2 (2, 253, 14): 0
    // << 11 | 31 << 6 | 1 = 1985.
    const uint16_t c =
        static_cast<uint16_t>((palette[i][0] >> 3) << 11 | (palette[i][1] >> 3) << 6 | (palette[i][2] >> 3));
    // Only index 0 may come out as 0; any other index whose bits are all zero, such as the black
    // index 1, is expected as 1.
    return c || i == 0 ? c : 1;
  }
};

TEST(ImageTool, CgrMadeByTheToolShowsItsPixelsOnScreen) {
  TempDir dir;
  TestModeScope testMode;
  Picture pic;
  ASSERT_TRUE(pic.Write("pic.bmp"));
  ASSERT_EQ(ToolProgram("bmp2cgr pic.bmp PIC.CGR"), 0);
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  // Screen assumes the 565 layout, so the test requires it.
  ASSERT_EQ(gIs565, 1);
  GfxImage* image = CgrLoadFile("PIC.CGR");
  ASSERT_NE(image, nullptr);
  // 0x1234 marks the pixels the draw must leave alone.
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0x1234);
  EXPECT_EQ(GfxDrawImage(gScreenBuf, 640, 480, 100, 50, image, 0, 0, 36, 20, 0), 1);
  ASSERT_EQ(GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, 640, 480, 0, 0, 640, 480), 1);
  GfxPresent();
  const std::vector<uint16_t> frame = PlatTestLastFrame();
  ASSERT_EQ(frame.size(), 640u * 480);
  // The checked window reaches 10 pixels past every side of the picture drawn at (100, 50), so
  // both the drawn pixels and their untouched border are compared.
  for (int y = 40; y < 80; ++y)
    for (int x = 90; x < 150; ++x) {
      const bool inside = x >= 100 && x < 136 && y >= 50 && y < 70;
      const uint16_t want = inside ? pic.Screen(pic.pixels[(y - 50) * 36 + x - 100]) : 0x1234;
      ASSERT_EQ(frame[y * 640 + x], want) << x << "," << y;
    }
  GfxFreeImage(image);
  MediaRelease();
}

TEST(ImageTool, BmpAndCgrConvertBothWays) {
  TempDir dir;
  Picture pic;
  ASSERT_TRUE(pic.Write("pic.bmp"));
  ASSERT_EQ(Tool("bmp2cgr pic.bmp raw.cgr raw"), 0);
  ASSERT_EQ(Tool("bmp2cgr pic.bmp loose.cgr"), 0);
  // A raw CGR is refused by the loose-file loader but still converts back to BMP below.
  EXPECT_EQ(CgrLoadFile("raw.cgr"), nullptr) << "raw CGRs are for archives";
  for (const char* cgr : {"raw.cgr", "loose.cgr"}) {
    ASSERT_EQ(Tool(std::string("cgr2bmp ") + cgr + " back.bmp"), 0) << cgr;
    GfxImage* back = GfxLoadBmpImage("back.bmp");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width, 36);
    EXPECT_EQ(back->Height, 20);
    EXPECT_EQ(std::memcmp(back->Pixels, pic.pixels, sizeof pic.pixels), 0);
    for (int i = 0; i < 256; ++i)
      ASSERT_EQ(std::memcmp(back->Palette[i], pic.palette[i], 3), 0) << cgr << " entry " << i;
    GfxFreeImage(back);
  }
  EXPECT_NE(Tool("bmp2cgr none.bmp x.cgr"), 0);
  // A refused BMP is described: its depth and compression.
  std::stringstream read;
  read << std::ifstream("pic.bmp", std::ios::binary).rdbuf();
  std::string bytes = read.str();
  // Byte 28 of a BMP is its bits-per-pixel field and byte 30 its compression field; setting them
  // makes a 24-bit and an RLE8 variant of the same file.
  bytes[28] = 24;
  ToolWriteBytes("deep.bmp", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  bytes[28] = 8;
  bytes[30] = 1;
  ToolWriteBytes("rle.bmp", std::vector<uint8_t>(bytes.begin(), bytes.end()));
  std::string out;
  EXPECT_EQ(Tool("bmp2cgr deep.bmp x.cgr", &out), 1);
  EXPECT_NE(out.find("24 bits per pixel, compression 0 (none)"), std::string::npos) << out;
  EXPECT_EQ(Tool("bmp2cgr rle.bmp x.cgr", &out), 1);
  EXPECT_NE(out.find("8 bits per pixel, compression 1 (RLE8)"), std::string::npos) << out;
  // cgr2bmp refuses a BMP as input, and bmp2cgr refuses an extra argument.
  EXPECT_NE(Tool("cgr2bmp pic.bmp x.bmp"), 0);
  EXPECT_NE(Tool("bmp2cgr pic.bmp x.cgr extra"), 0);
}

// A BMP the tool cannot read is said in one line of its own, with the file and
// why, and nothing is written.
TEST(ImageTool, ARefusedBmpIsSaidInOneLine) {
  TempDir dir;
  Picture pic;
  ASSERT_TRUE(pic.Write("pic.bmp"));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlatFileReadAll("pic.bmp", &bytes));
  std::vector<uint8_t> deep = bytes;
  deep[28] = 24;
  ASSERT_TRUE(ToolWriteBytes("deep.bmp", deep));
  // 36 is a multiple of 4, so the 720 pixel bytes need no row padding; cutting 100 leaves the 620
  // the message names.
  ASSERT_TRUE(ToolWriteBytes("cut.bmp", std::vector<uint8_t>(bytes.begin(), bytes.end() - 100)));
  ASSERT_TRUE(ToolWriteBytes("empty.bmp", {}));
  const struct {
    const char* file;
    std::string why;
  } cases[] = {
      {"deep.bmp", "24 bits per pixel, compression 0 (none)"},
      {"cut.bmp", "it holds 620 of the 720 bytes of its 36 x 20 pixels"},
      {"empty.bmp", "not a BMP file"},
      {"none.bmp", "it cannot be read"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Tool(std::string("bmp2cgr ") + c.file + " x.cgr", &out), 1) << c.file;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // rfind from position 0 matches only at the start, so this checks that the output begins with
    // the prefix.
    EXPECT_EQ(out.rfind(std::string("oskatool: cannot read the BMP picture ") + c.file + ": ", 0), 0u) << out;
    EXPECT_NE(out.find(c.why), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("x.cgr")) << c.file;
  }
}

TEST(ImageTool, SampleTreeGetsALooseCgrForEachSourcePicture) {
  TempDir dir;
  // A flat picture, which the coder shrinks (the ramp above it cannot).
  std::vector<uint8_t> pixels(64 * 64);
  // i / 640 gives bands of ten 64-pixel rows with indexes 0 to 6.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i / 640);
  uint8_t palette[256][4] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
  std::filesystem::create_directories("src/grp");
  ASSERT_TRUE(ToolWriteBytes("src/grp/Title.Bmp", ToolBmp8Bytes(64, 64, pixels.data(), &palette[0][0])));
  // The exit code is not checked; the test relies on the file produced.
  Tool("sample src out");
  std::vector<uint8_t> bytes;
  // The mixed-case folder and name come out upper-cased, under DATA/GRP with a CGR extension.
  ASSERT_TRUE(PlatFileReadAll("out/DATA/GRP/TITLE.CGR", &bytes));
  // Staying under this bound shows that the coder shrank the pixels.
  EXPECT_LT(bytes.size(), 1548u + 64 * 64);
  GfxImage* image = CgrLoadFile("out/DATA/GRP/TITLE.CGR");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(std::memcmp(image->Pixels, pixels.data(), pixels.size()), 0);
  EXPECT_EQ(image->Palette[1][0], 255);
  GfxFreeImage(image);
}

}  // namespace
