/*
 * Tests the data tool's ACF animation commands and the game's playback of ACF files. The first two
 * tests work in a TempDir. There Frames writes two 8-bit BMPs, the built program turns a text list
 * into an ACF file, and the result is loaded back, listed and converted in process, or refused
 * with a one-line message. The AcfSample fixture runs instead in the sample tree under the build
 * directory, with the media layer started in test mode. It steps real game animations tick by
 * tick, comparing each drawn screen with Expected or checking which frame each sequence shows.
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

#include "media/acf.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/files.h"
#include "support/testing.h"
#include "support/tool.h"
#include "tools/image.h"

namespace {

// Two BMP frames, 6x4 and 4x2, with a palette of 256 distinct colours.
struct Frames {
  // Row i holds i, 255 - i and 3i cut to a byte, so rows differ in their first byte and all 256
  // entries are distinct; the fourth byte stays 0.
  uint8_t palette[256][4] = {};
  uint8_t a[24], b[8];
  Frames() {
    for (int i = 0; i < 256; ++i) {
      palette[i][0] = static_cast<uint8_t>(i);
      palette[i][1] = static_cast<uint8_t>(255 - i);
      palette[i][2] = static_cast<uint8_t>(i * 3);
    }
    // Frame a's pixels are 0, 10, ..., 230 and frame b's are 200 to 207, so swapping the frames or
    // scrambling pixel order shows in the comparisons below.
    for (int i = 0; i < 24; ++i) a[i] = static_cast<uint8_t>(i * 10);
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(200 + i);
    // The files land in the working directory, so Frames must be built after the test's TempDir.
    EXPECT_TRUE(ToolWriteBytes("a.bmp", ToolBmp8Bytes(6, 4, a, &palette[0][0])));
    EXPECT_TRUE(ToolWriteBytes("b.bmp", ToolBmp8Bytes(4, 2, b, &palette[0][0])));
  }
};

TEST(AcfTool, BuildsFromBmpFramesAndASequenceList) {
  TempDir dir;
  Frames frames;
  std::ofstream("walk.txt") << "# a test\n"
                               "form 1\n"
                               "frame a.bmp 3 4\n"
                               "frame b.bmp -1 2   # the second\n"
                               "sequence\n"
                               "show a.bmp 2\n"
                               "show 1 1 4 -2\n"
                               "loop 3\n"
                               "show 0 1\n"
                               "end\n"
                               "hold 5\n"
                               "sequence\n"
                               "loop\n"
                               "glide 3 2 0 0 10 -20 a.bmp b.bmp\n"
                               "end\n";
  // The build runs through the program itself, so its exit status and the file it leaves are those
  // a user would get.
  ASSERT_EQ(ToolProgram("acf build walk.txt walk.acf"), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(PlatFileReadAll("walk.acf", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ACF1");
  AcfData* d = AcfLoadFile("walk.acf");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->FrameCount, 2);
  EXPECT_EQ(std::vector<uint8_t>(d->Frames[0].Pixels, d->Frames[0].Pixels + 24),
            std::vector<uint8_t>(frames.a, frames.a + 24));
  EXPECT_EQ(std::vector<uint8_t>(d->Frames[1].Pixels, d->Frames[1].Pixels + 8),
            std::vector<uint8_t>(frames.b, frames.b + 8));
  EXPECT_EQ(d->Frames[0].HotX, 3);
  EXPECT_EQ(d->Frames[1].HotX, -1);
  EXPECT_EQ(d->Frames[1].HotY, 2);
  // The first frame's palette, stored blue, green, red.
  ASSERT_EQ(d->PaletteCount, 256);
  EXPECT_EQ(d->Palette[4 * 7 + 0], frames.palette[7][2]);
  EXPECT_EQ(d->Palette[4 * 7 + 2], frames.palette[7][0]);
  // Flattens one sequence into rows of frame, dx, dy and ticks, so a whole sequence compares in
  // one expectation.
  auto commands = [d](int s) {
    std::vector<std::vector<int>> out;
    for (uint32_t i = 0; i < d->Sequences[s].CommandCount; ++i) {
      const AcfCommand& c = d->Sequences[s].Commands[i];
      out.push_back({c.Frame, c.Dx, c.Dy, c.Ticks});
    }
    return out;
  };
  ASSERT_EQ(d->SequenceCount, 2);
  // "show a.bmp 2" becomes frame 0 for 2 ticks, and "show 1 1 4 -2" becomes frame 1 for 1 tick at
  // offset (4, -2). Control statements come out with negative frames: loop 3 as -4 with its count
  // in Ticks, end as -3, hold 5 as -2 with 5 ticks.
  EXPECT_EQ(commands(0), (std::vector<std::vector<int>>{
                             {0, 0, 0, 2}, {1, 4, -2, 1}, {-4, 0, 0, 3}, {0, 0, 0, 1}, {-3, 0, 0, 0}, {-2, 0, 0, 5}}));
  // A loop without a count is -5. The glide expands into 3 frame commands of 2 ticks each,
  // stepping from (0, 0) to (10, -20) through (5, -10), with the frames cycling a, b, a.
  EXPECT_EQ(commands(1), (std::vector<std::vector<int>>{
                             {-5, 0, 0, 0}, {0, 0, 0, 2}, {1, 5, -10, 2}, {0, 10, -20, 2}, {-3, 0, 0, 0}}));
  AcfFreeData(d);

  std::string listing;
  ASSERT_EQ(Tool("acf list walk.acf", &listing), 0);
  EXPECT_NE(listing.find("256 colours, 2 frames, 2 sequences"), std::string::npos) << listing;
  // Convert rewrites the file in place, which the changed header then shows.
  ASSERT_EQ(Tool("acf convert walk.acf"), 0);
  ASSERT_TRUE(PlatFileReadAll("walk.acf", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "ACF2");
  // Converting a missing file and listing a file that is not ACF must both fail.
  EXPECT_NE(Tool("acf convert none.acf"), 0);
  EXPECT_NE(Tool("acf list walk.txt"), 0);
}

TEST(AcfTool, FaultyListsNameTheirLine) {
  TempDir dir;
  Frames frames;
  std::vector<uint8_t> bmp;
  ASSERT_TRUE(PlatFileReadAll("a.bmp", &bmp));
  // h.bmp is a.bmp with its last 12 bytes cut off, so its header promises more pixel data than the
  // file holds.
  ASSERT_TRUE(ToolWriteBytes("h.bmp", std::vector<uint8_t>(bmp.begin(), bmp.end() - 12)));
  // In the last case, colour statements give the palette only up to index 1, while a.bmp's second
  // pixel uses index 10.
  struct Case {
    const char* list;
    const char* message;
  } cases[] = {
      {"sequence\nshow a.bmp 1\n", "line 2: show takes a known frame"},
      {"frame a.bmp 0 0\nshow a.bmp 1\n", "line 2: show before the first sequence"},
      {"form 3\n", "line 1: form takes 0, 1 or 2"},
      {"frame a.bmp 0 0\nframe A.BMP 0 0\n", "line 2: frame A.BMP is there already"},
      {"frame c.bmp 0 0\n", "line 1: cannot read the 8-bit BMP"},
      {"frame h.bmp 0 0\n", "h.bmp: it holds 20 of the 30 bytes of its 6 x 4 pixels"},
      {"frame petal0 0 0\n", "line 1: no frame source petal0"},
      {"\n\ncolour 1 300 0 0\n", "line 3: colour takes"},
      {"sequence\nloop 0\n", "line 2: loop takes nothing or a count"},
      {"sequence\nshow 0 1\n", "line 2: show takes a known frame"},
      {"sequence\nspin 3\n", "line 2: unknown statement spin"},
      {"colour 1 1 2 3\nframe a.bmp 0 0\n", "a frame uses colour 10 beyond the palette"},
  };
  // Each case overwrites the same bad.txt. The build must fail, print exactly one line holding the
  // expected message, and leave no bad.acf.
  for (const Case& c : cases) {
    std::ofstream("bad.txt") << c.list;
    std::string out;
    EXPECT_NE(Tool("acf build bad.txt bad.acf", &out), 0) << c.list;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists("bad.acf"));
  }
}

// Plays the sample tree's animations: the game's working directory is the tree.
class AcfSample : public ::testing::Test {
 protected:
  // Members are built in declaration order: test mode starts and the old directory is recorded
  // before SetUp moves away. Test mode ends only after TearDown has released the media layer.
  TestModeScope testMode_;
  std::filesystem::path old_ = std::filesystem::current_path();
  void SetUp() override {
    std::filesystem::current_path(OSKAVIND_BUILD_DIR "/sample");
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  }
  void TearDown() override {
    MediaRelease();
    std::filesystem::current_path(old_);
  }
};

// The screen a frame command gives: frame f of the data at the anchor (x, y)
// on black, drawn in pixel pairs as the blitter draws them.
std::vector<uint16_t> Expected(const AcfAnim* a, const AcfCommand& c, int x, int y) {
  // The screen starts black (0), so only the pixels the frame draws differ from zero.
  std::vector<uint16_t> screen(SCREEN_W * SCREEN_H, 0);
  const AcfFrame& f = a->Data->Frames[c.Frame];
  // The anchor minus the command's offset and the frame's hot spot gives the top-left corner; e.g.
  // anchor x 320, Dx 4 and HotX 16 put the left edge at 300.
  const int left = x - c.Dx - f.HotX, top = y - c.Dy - f.HotY;
  const int x0 = std::max(left, 0), x1 = std::min(left + f.Width, SCREEN_W);
  // After clipping to the screen the width is rounded down to even: a frame 7 pixels wide and
  // fully on screen draws only its first 6 columns.
  const int drawnWidth = (x1 - x0) & ~1;
  // Rows are clipped to the screen too. Index 0 is never written, and any other index goes through
  // the animation's colour table.
  for (int py = std::max(top, 0); py < std::min(top + f.Height, SCREEN_H); ++py)
    for (int px = x0; px < x0 + drawnWidth; ++px)
      if (uint8_t i = f.Pixels[(py - top) * f.Width + (px - left)]) screen[py * SCREEN_W + px] = a->Colour[i];
  return screen;
}

TEST_F(AcfSample, TitlePetalsFallAsTheirSequencesSay) {
  // As the title does: one load and four clones, petal i on sequence i.
  AcfAnim* petals[5] = {AcfAnimLoadFromPak("DATA\\GRP.PAK", "HANA.ACF")};
  ASSERT_NE(petals[0], nullptr);
  ASSERT_GE(petals[0]->Data->SequenceCount, 5);
  for (int i = 1; i < 5; ++i) {
    petals[i] = AcfAnimClone(petals[0]);
    ASSERT_EQ(AcfAnimSetSequence(petals[i], i), 1);
  }
  for (int i = 0; i < 5; ++i) {
    // The frame command of every tick, as the sequence lists them.
    const AcfSequence& s = petals[i]->Data->Sequences[i];
    std::vector<AcfCommand> ticks;
    for (uint32_t k = 0; k < s.CommandCount; ++k) {
      ASSERT_GE(s.Commands[k].Frame, 0) << "petal " << i;
      // A command with 0 ticks still takes one tick, so each command is repeated max(Ticks, 1)
      // times. Expected indexes Frames with the command, hence the ASSERT that every command is a
      // frame command.
      ticks.insert(ticks.end(), std::max<int>(s.Commands[k].Ticks, 1), s.Commands[k]);
    }
    ASSERT_GE(ticks.size(), 75u);
    int firstTop = -1, lastTop = -1;
    for (size_t t = 0; t < 100; ++t) {
      std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0);
      const int result = AcfAnimStepDraw(petals[i], gScreenBuf, SCREEN_W, SCREEN_H, 320, 240, 0);
      // StepDraw returns 1 while the sequence still has ticks and 0 once past its last one.
      EXPECT_EQ(result, t < ticks.size() ? 1 : 0) << "petal " << i << " tick " << t;
      // Past the end the last frame command stays on screen, hence the clamp to the final entry.
      const AcfCommand& c = ticks[std::min(t, ticks.size() - 1)];
      const std::vector<uint16_t> expected = Expected(petals[i], c, 320, 240);
      ASSERT_EQ(std::memcmp(gScreenBuf, expected.data(), sizeof gScreenBuf), 0) << "petal " << i << " tick " << t;
      // The frame as the running program presents it.
      ASSERT_EQ(GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H), 1);
      GfxPresent();
      ASSERT_EQ(std::memcmp(PlatTestLastFrame().data(), gScreenBuf, sizeof gScreenBuf), 0);
      const int top = 240 - c.Dy - petals[i]->Data->Frames[c.Frame].HotY;
      // firstTop is the first top on or below the screen's top edge, and lastTop the latest top
      // still above the bottom. Together they show the petal crossing the full height.
      if (firstTop < 0 && top >= 0) firstTop = top;
      if (top < SCREEN_H) lastTop = top;
    }
    // From the top of the screen to its bottom.
    EXPECT_LT(firstTop, 20) << i;
    EXPECT_GT(lastTop, 440) << i;
  }
  for (AcfAnim* p : petals) AcfAnimFree(p);
}

TEST_F(AcfSample, HeroineWalksAndStandsInEveryFacing) {
  AcfAnim* a = AcfAnimLoadFile("DATA\\FIELD\\CHR\\MIN_00_A.ACF");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->Data->SequenceCount, 31);
  for (int facing = 0; facing < 8; ++facing) {
    // Each facing owns three consecutive frames from 3 * facing: standing, then two steps.
    const AcfFrame* stand = &a->Data->Frames[3 * facing];
    ASSERT_EQ(AcfAnimSetSequence(a, facing), 1);
    for (int t = 0; t < 10; ++t) {
      EXPECT_EQ(AcfAnimStep(a), 1);
      EXPECT_EQ(AcfAnimGetFrame(a), stand);
    }
    for (int sequence : {facing + 8, facing + 16}) {
      // Sequences 8-15 hold each frame 6 ticks, sequences 16-23 only 3.
      const int hold = sequence < 16 ? 6 : 3;
      const AcfFrame* cycle[4] = {stand + 1, stand, stand + 2, stand};
      ASSERT_EQ(AcfAnimSetSequence(a, sequence), 1);
      for (int t = 0; t < 8 * hold; ++t) {
        EXPECT_EQ(AcfAnimStep(a), 1);
        // t / hold counts the frames shown and % 4 wraps the cycle. With hold 6, tick 13 gives 2,
        // so stand + 2; tick 25 gives 4, which wraps to stand + 1.
        EXPECT_EQ(AcfAnimGetFrame(a), cycle[(t / hold) % 4]) << sequence << " " << t;
      }
    }
  }
  // Sequences 28 to 30 all start on frame 24, the first past the eight facings' frames.
  for (int sequence = 28; sequence <= 30; ++sequence) {
    ASSERT_EQ(AcfAnimSetSequence(a, sequence), 1);
    EXPECT_EQ(AcfAnimStep(a), 1);
    EXPECT_EQ(AcfAnimGetFrame(a), &a->Data->Frames[24]);
  }
  // Drawn standing at a place on the screen, the feet on the anchor.
  AcfAnimSetSequence(a, 0);
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0);
  AcfAnimStepDraw(a, gScreenBuf, SCREEN_W, SCREEN_H, 200, 300, 0);
  int lowest = -1;
  // Every lit pixel must lie within 16 pixels of x 200, and the lowest lit row within 2 rows above
  // y 300.
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x)
      if (gScreenBuf[y * SCREEN_W + x]) {
        lowest = y;
        EXPECT_TRUE(x >= 184 && x < 216) << x;
      }
  EXPECT_TRUE(lowest >= 298 && lowest <= 300) << lowest;
  AcfAnimFree(a);
}

TEST_F(AcfSample, EffectsPlayOnceAndLeaveNothing) {
  AcfAnim* steps = AcfAnimLoadFile("DATA\\FIELD\\EFF\\EFF_F00.ACF");
  AcfAnim* hit = AcfAnimLoadFile("DATA\\BATTLE\\CHR\\HIT.ACF");
  ASSERT_NE(steps, nullptr);
  ASSERT_NE(hit, nullptr);
  ASSERT_EQ(steps->Data->SequenceCount, 12);
  EXPECT_EQ(AcfAnimSetSequence(steps, 0), 1);
  EXPECT_EQ(steps->Active, 0);  // ground without marks
  for (AcfAnim* a : {steps, hit})
    for (int s = a == steps ? 1 : 0; s < a->Data->SequenceCount; ++s) {
      ASSERT_EQ(AcfAnimSetSequence(a, s), 1);
      int drawn = 0, t = 0;
      // Steps until AcfAnimStep returns 0, counting the ticks that have a frame. The 300-tick cap
      // stops a looping sequence from hanging the test, and EXPECT_LT then fails it.
      for (; t < 300 && AcfAnimStep(a); ++t) drawn += AcfAnimGetFrame(a) != nullptr;
      EXPECT_LT(t, 300) << s;
      EXPECT_GT(drawn, 5) << s;
      // Once finished the animation has no frame, so nothing stays on screen.
      EXPECT_EQ(AcfAnimGetFrame(a), nullptr) << s;
    }
  AcfAnimFree(steps);
  AcfAnimFree(hit);
}

}  // namespace
