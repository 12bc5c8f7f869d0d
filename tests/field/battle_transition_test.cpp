/*
 * Checks the battle transitions through the test-mode clock and frame counter. Each one is checked
 * for how many frames it presents, how long it takes and that it leaves the screen buffer zeroed.
 * Separate tests check how the negative's fade follows the draw interval, where the rotating zoom
 * reads its source pixels, what happens when its table allocation is refused, the squeeze blur on
 * one row, and the spiral's first frame. The fixture saves the draw interval before each test and
 * restores it afterwards, so tests that change it do not affect later ones.
 */
#include "field/battle_transition.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "field/sample_fixture.h"
#include "game/scene.h"
#include "media/display.h"
#include "platform/system.h"
#include "platform/testmode.h"

namespace {

class BattleTransition : public SampleField {
 protected:
  void SetUp() override {
    SampleField::SetUp();
    // Captured after the base setup so TearDown can put back the interval each test changes.
    oldInterval_ = SceneGetDrawInterval();
  }
  void TearDown() override {
    SceneSetDrawInterval(oldInterval_);
    SampleField::TearDown();
  }
  int oldInterval_ = 1;
};

bool AllZero(const uint16_t* p, size_t n) {
  return std::all_of(p, p + n, [](uint16_t v) { return v == 0; });
}

// The buffer is filled with 0x1234 first, so a transition that presents nothing must still clear
// it.
TEST_F(BattleTransition, EachNumberPlaysItsFramesAtItsPaceAndLeavesTheBufferClear) {
  // Untimed frames last a refresh; the rotating zoom 33 ms; the negative's
  // fade (66 ms a frame at interval 1) and its 60 shakes of 33 ms; the fire
  // ends on a black frame.
  struct Case {
    int n, presents;
    uint32_t ms;
  } cases[] = {
      {0, 32, 32 * 17},           {2, 32, 32 * 17}, {1, 20, 20 * 17}, {3, 21, 21 * 17}, {4, 56, 56 * 33},
      {5, 84, 24 * 66 + 60 * 33}, {6, 0, 0},        {7, 0, 0},        {-1, 0, 0},
  };
  SceneSetDrawInterval(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, 0x1234);
    const int before = PlatTestFrameCount();
    const uint32_t t0 = PlatGetTickCount();
    // Halfway, for the eye: transition-<n>-half.bmp in the build folder.
    const std::string name = std::to_string(c.n) + "-half";
    // Skipped when the case takes no time, since a probe at t0 would never fall inside the
    // transition.
    if (c.ms) PlatTestAt(t0 + c.ms / 2, [&] { SaveFrame("transition-", name.c_str()); });
    EXPECT_EQ(MapPlayBattleTransition(c.n), 1);
    EXPECT_EQ(PlatTestFrameCount() - before, c.presents);
    EXPECT_EQ(PlatGetTickCount() - t0, c.ms);
    EXPECT_TRUE(AllZero(gScreenBuf, SCREEN_W * SCREEN_H));
  }
}

TEST_F(BattleTransition, TheNegativesFadeIsPacedByTheDrawInterval) {
  struct Case {
    int interval, fadeFrames;
    uint32_t frameMs;
  } cases[] = {{1, 24, 66}, {2, 16, 99}, {0, 48, 33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    SceneSetDrawInterval(c.interval);
    const int before = PlatTestFrameCount();
    const uint32_t t0 = PlatGetTickCount();
    int lastFade = -1, firstShake = -1;
    // Probes 1 ms either side of the fade's end: just before it, exactly the fade frames are out;
    // just after it, the first shake has also been presented.
    PlatTestAt(t0 + c.fadeFrames * c.frameMs - 1, [&] { lastFade = PlatTestFrameCount() - before; });
    PlatTestAt(t0 + c.fadeFrames * c.frameMs + 1, [&] { firstShake = PlatTestFrameCount() - before; });
    MapTransitionNegative();
    EXPECT_EQ(lastFade, c.fadeFrames);
    EXPECT_EQ(firstShake, c.fadeFrames + 1);
    EXPECT_EQ(PlatTestFrameCount() - before, c.fadeFrames + 60);
  }
}

TEST_F(BattleTransition, TheRotatingZoomReadsInsideTheView) {
  // The offsets span 576 x 336 around the centre (320, 200), so the allowed source box 32..607 by
  // 32..367 is exactly the centre plus or minus the offsets.
  for (int j = -168; j < 168; ++j)
    for (int k = -288; k < 288; ++k) {
      const int at = MapRotZoomSource(k, j), x = at % SCREEN_W, y = at / SCREEN_W;
      ASSERT_TRUE(x >= 32 && x < 608 && y >= 32 && y < 368) << k << " " << j;
    }
  // The centre stays where it is.
  EXPECT_EQ(MapRotZoomSource(0, 0), 200 * SCREEN_W + 320);
}

TEST_F(BattleTransition, TheRotatingZoomIsSkippedWhenItsTableIsRefused) {
  // A 1 MiB allocation limit makes the zoom table's allocation fail.
  PlatTestFaultsRef().allocLimit = 1 << 20;
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, 0x1234);
  const int before = PlatTestFrameCount();
  EXPECT_EQ(MapTransitionRotZoom(), 0);
  EXPECT_EQ(PlatTestFrameCount(), before);
  // Through the dispatcher, the refused zoom still presents nothing but leaves the buffer cleared.
  MapPlayBattleTransition(4);
  EXPECT_EQ(PlatTestFrameCount(), before);
  EXPECT_TRUE(AllZero(gScreenBuf, SCREEN_W * SCREEN_H));
  PlatTestFaultsRef().allocLimit = 0;
}

TEST_F(BattleTransition, TheSqueezeBlurRunsRightwardsAndKeepsChannelsApart) {
  for (bool is565 : {true, false}) {
    SCOPED_TRACE(is565);
    gIs565 = is565;
    // The same white cannot serve both pixel formats; blue is the low five bits in both.
    const uint16_t white = is565 ? 0xFFFF : 0x7FFF, blue = 0x001F;
    std::vector<uint16_t> image(SCREEN_W * SCREEN_H, 0);
    uint16_t* row = image.data() + 100 * SCREEN_W;
    // A white dot on black: the blur carries it two pixels right, one left.
    row[300] = white;
    // Pixels 31 and 608 lie just outside the 32..607 band the blur writes, so they must come out
    // unchanged.
    row[31] = row[608] = white;
    MapTransitionBlurRow(image.data(), 100);
    EXPECT_EQ(row[31], white);
    EXPECT_EQ(row[608], white);
    EXPECT_NE(row[32], 0);  // the left edge reads the frame's pixel
    EXPECT_NE(row[607], 0);
    EXPECT_NE(row[299], 0);
    // The dot's spread stops at 299 on the left and 302 on the right.
    EXPECT_EQ(row[298], 0);
    EXPECT_NE(row[302], 0);
    EXPECT_EQ(row[303], 0);
    // Every other row is left alone.
    EXPECT_TRUE(AllZero(image.data() + 101 * SCREEN_W, SCREEN_W));
    // A blue row stays blue: the masks stop carries into red and green.
    std::fill_n(row, SCREEN_W, blue);
    MapTransitionBlurRow(image.data(), 100);
    for (int x = 32; x < 608; ++x) ASSERT_EQ(row[x] & ~blue, 0) << x;
    std::fill_n(row, SCREEN_W, white);
    MapTransitionBlurRow(image.data(), 100);
    for (int x = 32; x < 608; ++x) ASSERT_EQ(row[x] & ~white, 0) << x;
  }
  gIs565 = 1;
}

TEST_F(BattleTransition, TheSpiralsFirstFrameKeepsTheCentre) {
  uint16_t centre = 0;
  // A probe 1 ms after the start catches the first presented frame.
  PlatTestAt(PlatGetTickCount() + 1, [&] { centre = PlatTestLastFrame()[200 * SCREEN_W + 320]; });
  MapTransitionSpiral();
  // The grab stays in the aux image.
  const uint16_t c = gAuxScreenBuf[200 * SCREEN_W + 320], m = 0x7BEF;
  // The expected centre is the grab's pixel halved under mask m and doubled, so the first frame
  // keeps the centre in place and only loses each channel's low bit.
  EXPECT_EQ(centre, static_cast<uint16_t>(((c >> 1) & m) * 2));
  SaveFrame("transition-", "spiral-end");
}

}  // namespace
