#include "event/zoom.h"

#include <cstring>
#include <vector>

#include "event/scene.h"
#include "field/sample_fixture.h"
#include "game/bgm.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/image.h"
#include "media/lzss.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "support/pictures.h"
#include "support/testing.h"
#include "tools/image.h"

namespace {

uint16_t Darkened(uint16_t colour, int offset) {
  GfxAddColourRect(&colour, 1, 1, 0, 0, 1, 1, offset, offset, offset);
  return colour;
}

// Keeps one pixel of the presented frame at virtual times (absolute ticks).
struct Samples {
  std::vector<uint16_t> values;
  void At(const std::vector<uint32_t>& times, int x, int y) {
    values.assign(times.size(), 0);
    for (size_t k = 0; k < times.size(); ++k)
      PlatTestAt(times[k], [this, k, x, y] { values[k] = PlatTestLastFrame()[static_cast<size_t>(y) * 640 + x]; });
  }
};

class ZoomTest : public SampleField {};

TEST_F(ZoomTest, SourceRectanglesCloseInOnTheViewsCentre) {
  const EvtZoomRect first = EvtZoomSource(0), last = EvtZoomSource(31);
  EXPECT_EQ(first.x, 32);
  EXPECT_EQ(first.y, 32);
  EXPECT_EQ(first.w, 576);
  EXPECT_EQ(first.h, 336);
  EXPECT_EQ(last.x, 218);
  EXPECT_EQ(last.y, 156);
  EXPECT_EQ(last.w, 204);
  EXPECT_EQ(last.h, 88);
}

TEST_F(ZoomTest, ZoomInDarkensFrameByFrameAndZoomOutRunsBack) {
  // The view's centre is a fixed point of every frame's scaling: frame i shows
  // the saved screen's centre darkened by i.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    gSkipFadeIn = 0;
    const uint32_t t0 = PlatGetTickCount();
    const int before = PlatTestFrameCount();
    std::vector<uint32_t> times;
    for (int k = 0; k < 32; ++k) times.push_back(t0 + 33 * k + 10);
    Samples s;
    s.At(times, 320, 200);
    EXPECT_EQ(EvtZoomTransition(kind), 1);
    EXPECT_EQ(PlatTestFrameCount() - before, 32);
    EXPECT_GE(PlatGetTickCount() - t0, 32u * 33);
    EXPECT_EQ(gSkipFadeIn, 1);
    const uint16_t centre = gWorkScreenBuf[200 * 640 + 320];
    ASSERT_NE(centre, 0);
    for (int k = 0; k < 32; ++k) EXPECT_EQ(s.values[k], Darkened(centre, -(kind == 0 ? k : 31 - k))) << k;
  }
}

TEST_F(ZoomTest, AnotherKindDoesNothingAndAZoomSkipsTheNextFadeIn) {
  for (int skip : {0, 1}) {
    gSkipFadeIn = skip;
    const int before = PlatTestFrameCount();
    EXPECT_EQ(EvtZoomTransition(2), 0);
    EXPECT_EQ(PlatTestFrameCount(), before);
    EXPECT_EQ(gSkipFadeIn, skip);
  }
  EvtZoomTransition(0);
  MapArrive();
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_EQ(gSkipFadeIn, 0);
}

TEST_F(ZoomTest, TheCutInShrinksTheSpriteAndRaisesIt) {
  int s = 800, h = 1704;
  for (int i = 0; i < 120; ++i) EvtCutInStep(0, i, &s, &h);
  EXPECT_EQ(s, 440);
  EXPECT_EQ(s / 16, 27);
  EXPECT_EQ(h, 1040);
  for (int i = 0; i < 180; ++i) EvtCutInStep(1, i, &s, &h);
  EXPECT_EQ(s, 80);
  EXPECT_EQ(h, 585);
}

TEST_F(ZoomTest, TheCutInFadesInAndOutOverItsPicture) {
  GfxImage* picture = UiLoadCgr(gCutInPictures[0]);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 576);
  EXPECT_EQ(picture->Height, 672);
  // The view's top left corner shows the background's sky: no tree there.
  const uint16_t sky = picture->Colour[picture->Pixels[0]];
  ASSERT_EQ(picture->Pixels[336 * 576], 0);
  GfxFreeImage(picture);
  const uint32_t t0 = PlatGetTickCount();
  const int before = PlatTestFrameCount();
  // Frame k of 300 is presented 1 s + 33 k ms in; the second run starts at 120.
  const struct { int frame, tint; } fades[] = {{0, -32}, {15, -2}, {16, 0}, {120 + 165, -2}, {120 + 179, -30}};
  std::vector<uint32_t> times;
  for (const auto& f : fades) times.push_back(t0 + 1000 + 33 * f.frame + 10);
  Samples samples;
  samples.At(times, 32, 32);
  EXPECT_EQ(EvtZoomAwayCutscene(0), 1);
  EXPECT_EQ(PlatTestFrameCount() - before, 300);
  EXPECT_GE(PlatGetTickCount() - t0, 1000u + 300 * 33);
  EXPECT_EQ(gBgmRequested, 3);
  for (size_t k = 0; k < std::size(fades); ++k) EXPECT_EQ(samples.values[k], Darkened(sky, fades[k].tint)) << k;
}

// A stride of several frames a presented one leaves out presents only: the
// cut-in ends on its last frame, its sprite drawn in every frame (below the
// view too, early on), so the screen image, the sprite's box in the work
// image, the back surface and the frame shown are those of stride 1; without
// a picture, whose frames draw over each other, as well.
TEST_F(ZoomTest, TheCutInEndsOnTheGamesPictureAtAnyStride) {
  const auto cutIn = [](int n, int stride, std::vector<uint16_t>* spriteBox) {
    PlatTestKnobsRef().cutInStride = stride;
    const ScreenPictures p = PicturesAfter([n] { EvtZoomAwayCutscene(n); });
    spriteBox->assign(gWorkScreenBuf, gWorkScreenBuf + SCREEN_W * 52);
    return p;
  };
  for (int n : {0, 12}) {
    SCOPED_TRACE(n);
    std::vector<uint16_t> gameBox, box;
    const ScreenPictures game = cutIn(n, 1, &gameBox);
    for (int stride : {2, 4, 7, 1000}) {
      SCOPED_TRACE(stride);
      const ScreenPictures s = cutIn(n, stride, &box);
      EXPECT_LT(s.presents, game.presents);
      EXPECT_TRUE(s.SamePictures(game));
      EXPECT_TRUE(box == gameBox);
    }
  }
}

TEST_F(ZoomTest, ANumberPastTheTableShowsNoPicture) {
  std::fill(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H, 0);
  EXPECT_EQ(EvtZoomAwayCutscene(12), 1);
  EXPECT_EQ(PlatTestLastFrame()[32 * 640 + 32], 0);
}

class CutInSmallPicture : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  TempDir dir_;
};

TEST_F(CutInSmallPicture, IsDrawnWithTheRowsItHas) {
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  PlatDirCreate("DATA");
  PlatDirCreate("DATA\\GRP");
  uint8_t palette[256][4] = {};
  palette[7][0] = 200;
  GfxImage* small = GfxCreateImage(100, 100, &palette[0][0]);
  std::memcpy(small->Palette, palette, sizeof palette);
  std::fill(small->Pixels, small->Pixels + 100 * 100, 7);
  ASSERT_EQ(CgrSaveFile("raw.cgr", small), 1);
  ASSERT_EQ(LzssCompressFile("raw.cgr", "DATA\\GRP\\M001B.CGR"), 1);
  const uint16_t red = small->Colour[7];
  GfxFreeImage(small);
  std::fill(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H, 0);
  // Frame 16, without a fade: the picture's 100 x 100 and nothing beside it.
  std::vector<uint16_t> f;
  PlatTestAt(PlatGetTickCount() + 1000 + 33 * 16 + 10, [&f] { f = PlatTestLastFrame(); });
  EXPECT_EQ(EvtZoomAwayCutscene(1), 1);
  ASSERT_EQ(f.size(), 640u * 480);
  EXPECT_EQ(f[(32 + 50) * 640 + 32 + 50], red);
  EXPECT_EQ(f[(32 + 99) * 640 + 32 + 99], red);
  EXPECT_EQ(f[(32 + 50) * 640 + 32 + 100], 0);
  EXPECT_EQ(f[(32 + 100) * 640 + 32 + 50], 0);
  MediaRelease();
}

}  // namespace
