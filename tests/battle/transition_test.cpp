/*
 * These tests drive the battle screen transitions and check the frames they present, the ticks
 * they take and the buffers they leave. The fixture runs each parameterised test twice, once with
 * 16-bit pixels in the 565 layout and once in the 555 layout, and sets up and releases the media
 * layer around each run. Tests fill gScreenBuf and gWorkScreenBuf themselves, capture a frame at a
 * chosen tick through PlatTestAt, and count presents and ticks through the test clock. The
 * rectangle test needs no display and runs once.
 */
#include "battle/transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "game/scene.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "media/text.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "support/pictures.h"
#include "support/testing.h"

namespace {

// The view is the 576 x 336 region at offset (32, 32) inside the 640 x 480 screen.
constexpr int kView = 32, kW = 576, kH = 336;

struct ImageDeleter {
  void operator()(GfxImage* image) const { GfxFreeImage(image); }
};
using Picture = std::unique_ptr<GfxImage, ImageDeleter>;

// A 576 x 336 picture of index fill, with entries 1-3 the given colours.
Picture MakePicture(uint8_t fill, std::vector<std::array<uint8_t, 3>> colours) {
  // Palette entry 0 stays black, and entries 1 to n take the given colours in order. The fourth
  // byte of each entry stays zero.
  uint8_t rgbx[256][4] = {};
  for (size_t i = 0; i < colours.size(); ++i)
    for (int c = 0; c < 3; ++c) rgbx[i + 1][c] = colours[i][c];
  Picture p(GfxCreateImage(kW, kH, &rgbx[0][0]));
  std::fill_n(p->Pixels, kW * kH, fill);
  return p;
}

uint16_t Half(uint16_t a, uint16_t b) {
  // Each channel is halved separately. The shift moves a field's low bit into its neighbour's top
  // bit, and the mask clears it. For example, in 565 Half(0xFFFF, 0) = 0x7FFF & 0x7BEF = 0x7BEF.
  // Odd values round down.
  const uint16_t m = gIs565 ? 0x7BEF : 0x3DEF;
  return static_cast<uint16_t>(((a >> 1) & m) + ((b >> 1) & m));
}

// Whether every view pixel of a 640 x 480 image is v.
bool ViewIs(const uint16_t* image, uint16_t v) {
  // Only the view rectangle is checked: rows 32 to 367 and columns 32 to 607.
  for (int y = kView; y < kView + kH; ++y)
    for (int x = kView; x < kView + kW; ++x)
      if (image[y * SCREEN_W + x] != v) return false;
  return true;
}

// The display in the 565 layout, or the 555 one.
class BattTransition : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The fault must be set before MediaInit, which picks the layout. The assert then confirms
    // that the choice took effect.
    PlatTestFaultsRef().layout555 = !GetParam();
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    ASSERT_EQ(gIs565, GetParam() ? 1 : 0);
  }
  void TearDown() override { MediaRelease(); }
  // As a member, it is constructed before SetUp and destroyed after TearDown.
  TestModeScope testMode_;
};

INSTANTIATE_TEST_SUITE_P(Layouts, BattTransition, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "565" : "555"; });

TEST(BattTransitionRects, TheEntrysRectangleGrowsOutOfTheCentreIn17Steps) {
  std::vector<BattTransRect> rects;
  // The loop stops at the first rectangle whose y0 is 0 or less, and that rectangle is not kept.
  // Steps grow by 16 or 17 sideways and 9 or 10 up and down. For example, rects[1] to rects[2]
  // moves x0 and x1 by 17 and y0 and y1 by 10.
  for (BattTransRect r = BATT_TRANSITION_IN_FIRST; r.y0 > 0; r = BattTransitionInNext(r)) rects.push_back(r);
  ASSERT_EQ(rects.size(), 17u);
  auto is = [](const BattTransRect& r, int x0, int y0, int x1, int y1) {
    return r.x0 == x0 && r.y0 == y0 && r.x1 == x1 && r.y1 == y1;
  };
  EXPECT_TRUE(is(rects[0], 287, 167, 288, 168));
  EXPECT_TRUE(is(rects[1], 271, 158, 305, 178));
  EXPECT_TRUE(is(rects[2], 254, 148, 322, 188));
  EXPECT_TRUE(is(rects[16], 14, 8, 562, 328));
}

TEST_P(BattTransition, TheEntrysFirstStepIsAHalfBlendWithTheCentrePixel) {
  // The centre pixel (287, 167) of the composed picture: the back's, the
  // front's over it, or black with no back (never what the work image held).
  const Picture back = MakePicture(1, {{40, 200, 40}, {200, 40, 200}});
  back->Pixels[167 * kW + 287] = 2;
  const Picture front = MakePicture(0, {{0, 0, 0}, {0, 0, 0}, {248, 248, 0}});
  front->Pixels[167 * kW + 287] = 3;
  struct Case {
    GfxImage *back, *front;
    uint16_t centre;
  } cases[] = {
      {back.get(), nullptr, back->Colour[2]},
      {back.get(), front.get(), front->Colour[3]},
      {nullptr, nullptr, 0},
  };
  for (const Case& c : cases) {
    // The work image is set to 0xFFFF so that a result drawing from it would show up in the first
    // frame.
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, GfxMakeColour(200, 40, 40));
    std::fill_n(gWorkScreenBuf, SCREEN_W * SCREEN_H, 0xFFFF);
    // The screen is filled evenly, so the corner of the view stands for every view pixel.
    const uint16_t before = gScreenBuf[kView * SCREEN_W + kView];
    std::vector<uint16_t> first;
    const int presents = PlatTestFrameCount();
    const uint32_t t0 = PlatGetTickCount();
    // The capture fires at the first tick after the start and records the first step's presented
    // frame.
    PlatTestAt(t0 + 1, [&] { first = PlatTestLastFrame(); });
    EXPECT_EQ(BattTransitionIn(c.back, c.front), 1);
    // The whole view, not just the centre rectangle, must show the half blend of the old screen
    // and the centre colour.
    EXPECT_TRUE(ViewIs(first.data(), Half(before, c.centre)));
    EXPECT_EQ(PlatTestFrameCount() - presents, 17);
    // Each step lasts a refresh.
    EXPECT_EQ(PlatGetTickCount() - t0, 17u * 17u);
  }
}

TEST_P(BattTransition, TheExitTakesTwoFromEachChannelPerStepAndEndsBlack) {
  const Picture white = MakePicture(1, {{255, 255, 255}, {0, 0, 0}});
  const Picture front = MakePicture(0, {{0, 0, 0}, {255, 255, 255}});
  std::fill_n(front->Pixels + 100 * kW, 20 * kW, 2);
  // These are white after one step, written in each layout's own field widths.
  const uint16_t darkened = gIs565 ? (29 << 11) | (58 << 5) | 29 : (29 << 10) | (29 << 5) | 29;
  const uint16_t whiteValue = gIs565 ? 0xFFFF : 0x7FFF;
  struct Case {
    GfxImage *back, *front;
  } cases[] = {{white.get(), nullptr}, {white.get(), front.get()}, {nullptr, nullptr}};
  for (const Case& c : cases) {
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, whiteValue);
    std::vector<uint16_t> first;
    const int presents = PlatTestFrameCount();
    const uint32_t t0 = PlatGetTickCount();
    PlatTestAt(t0 + 1, [&] { first = PlatTestLastFrame(); });
    EXPECT_EQ(BattTransitionOut(c.back, c.front), 1);
    // After one step rows 0 and 335 are darkened once, the rest untouched.
    EXPECT_EQ(first[kView * SCREEN_W + 100], darkened);
    EXPECT_EQ(first[(kView + 335) * SCREEN_W + 100], darkened);
    // Row 1 is still untouched after one step. It shows the back's colour when a back is given,
    // and otherwise the white that was already on the screen.
    EXPECT_EQ(first[(kView + 1) * SCREEN_W + 100], c.back ? c.back->Colour[1] : whiteValue);
    EXPECT_EQ(PlatTestFrameCount() - presents, 42);
    // 42 steps of 33 ticks each.
    EXPECT_EQ(PlatGetTickCount() - t0, 42u * 33u);
    // Both the screen image and the last presented frame must end fully black.
    EXPECT_TRUE(ViewIs(gScreenBuf, 0));
    EXPECT_TRUE(ViewIs(PlatTestLastFrame().data(), 0));
  }
}

// A stride of several steps a presented frame leaves out presents only: the
// entry blends all its 17 steps and the exit darkens all its 42, so the screen
// image, the back surface and the frame last shown are those of stride 1.
TEST_P(BattTransition, AStrideLeavesOutPresentsOnly) {
  Picture back = MakePicture(1, {{40, 200, 40}, {200, 40, 200}, {250, 250, 90}});
  // Palette indices 1 to 3 repeat in diagonal bands, 9 pixels wide and 7 high, so any skipped or
  // misplaced step changes the pictures.
  for (int i = 0; i < kW * kH; ++i) back->Pixels[i] = static_cast<uint8_t>(1 + (i % kW / 9 + i / kW / 7) % 3);
  const Picture front = MakePicture(0, {{0, 0, 0}, {0, 0, 0}, {248, 248, 0}});
  std::fill_n(front->Pixels + 150 * kW, 30 * kW, 3);
  const auto run = [&](int stride, int (*transition)(GfxImage*, GfxImage*)) {
    PlatTestKnobsRef().transitionStride = stride;
    // The stride knob is set before each capture, so every run starts with its own stride.
    return PicturesAfter([&] { transition(back.get(), front.get()); });
  };
  for (auto transition : {BattTransitionIn, BattTransitionOut}) {
    const ScreenPictures game = run(1, transition);
    for (int stride : {2, 4, 5, 100}) {
      SCOPED_TRACE(stride);
      const ScreenPictures s = run(stride, transition);
      // A larger stride must present fewer frames but leave the same pictures as stride 1.
      EXPECT_LT(s.presents, game.presents);
      EXPECT_TRUE(s.SamePictures(game));
    }
  }
}

TEST_P(BattTransition, TheVariantsSweepInsideTheView) {
  const Picture picture = MakePicture(1, {{40, 80, 200}});
  std::vector<uint16_t> expected(SCREEN_W * SCREEN_H, 0);
  // Each sweep that ends on the picture must leave exactly this: the picture drawn at the view
  // offset over black.
  GfxDrawImage(expected.data(), SCREEN_W, SCREEN_H, kView, kView, picture.get(), 0, 0, kW, kH, 0);
  // The screen before: a pattern the sweeps must leave outside the view.
  std::vector<uint16_t> screen(SCREEN_W * SCREEN_H);
  // The pattern makes neighbouring pixels differ, and in 555 it is masked to 15 bits so every
  // value is a valid pixel.
  for (size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<uint16_t>(i * 37 + 1) & (gIs565 ? 0xFFFF : 0x7FFF);
  struct Case {
    int (*run)(GfxImage*);
    int presents;
    bool endsOnPicture;
  } cases[] = {
      {BattTransitionRows, 38, true},      {BattTransitionRowsViaBlack, 78, true},
      {BattTransitionColumns, 33, true},   {BattTransitionColumnsViaBlack, 68, true},
      {BattTransitionSubtract, 21, false},
  };
  gSceneId = -5;  // no scene draws over the sweeps
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presents);
    // The pattern is written to the screen before each case, so no sweep starts on the previous
    // one's result.
    GfxWriteSurfaceRect(nullptr, 0, 0, screen.data(), SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
    const int presents = PlatTestFrameCount();
    EXPECT_EQ(c.run(picture.get()), 1);
    EXPECT_EQ(PlatTestFrameCount() - presents, c.presents);
    for (int y = 0; y < SCREEN_H; ++y)
      for (int x = 0; x < SCREEN_W; ++x) {
        const bool inView = x >= kView && x < kView + kW && y >= kView && y < kView + kH;
        if (!inView) {
          ASSERT_EQ(gScreenBuf[y * SCREEN_W + x], screen[y * SCREEN_W + x]) << x << "," << y;
        } else if (c.endsOnPicture) {
          ASSERT_EQ(gScreenBuf[y * SCREEN_W + x], expected[y * SCREEN_W + x]) << x << "," << y;
        }
      }
  }
  // The scene id is restored so later tests see scene 0 again.
  gSceneId = 0;
}

}  // namespace
