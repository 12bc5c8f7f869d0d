// The camera zoom, the ticks of an action's script and the background's
// colour effects.
#include "battle/camera.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/action_script.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "draw_fixture.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/resets.h"
#include "support/testing.h"

namespace {

// SetUp opens media at 640 x 480 in 16 bits and resets battle, script and camera state, so each
// test starts with the default actor and enemy places; TearDown frees both background pictures
// that some tests create and switches the zoom off before media is released.
class Camera : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    BattResetState();
    BattScrResetState();
    BattCameraReset();
  }
  void TearDown() override {
    BattScrResetState();
    for (GfxImage** p : {&gBattBackImage, &gBattFrontImage}) {
      GfxFreeImage(*p);
      *p = nullptr;
    }
    gBattZoomOn = 0;
    MediaRelease();
  }
  // Row 0: party member 0 acts on slot target of the side scope names.
  static void Row(int scope, int target) {
    // Row 0 is the only row and the current one, so zoom modes that look up the target or the
    // actor read this row.
    gBattActions[0] = {ACT_ATTACK, 0, static_cast<int16_t>(scope), target, 0};
    gBattActorSide[0] = SIDE_PARTY;
    gBattActorIndex[0] = 0;
    gBattActionCount = 1;
    gBattActionCur = 0;
  }
  TestModeScope testMode_;
  TempDir dir_;
};

// Flattening to a vector lets a failed comparison print all four fields at once.
std::vector<int> Of(const BattRect& r) { return {r.x, r.y, r.width, r.height}; }

// Modes 1 and 2 centre the rectangle on the actor or target plus the offset; for example party 0
// at (448, 328) with offset (10, -20) and size 100 x 60 gives x = 448 + 10 - 50 = 408 and y = 328
// - 20 - 30 = 278. Enemy 5 gives x = 88 - 144 = -56, clamped to 32; enemy 2 gives y = 360 - 64 -
// 76 = 220, whose bottom 372 passes 368 and is clamped to 216.
TEST_F(Camera, ZoomRectanglesByModeKeptInTheView) {
  struct Case {
    int mode, scope, target, x, y, w, h;
    std::vector<int> want;
  } cases[] = {
      // The critical-hit flash's end on enemy 5 at (88, 352) and enemy 2 at (192, 360).
      {2, 1, 5, 0, -64, 288, 152, {32, 212, 288, 152}},
      {2, 1, 2, 0, -64, 288, 152, {48, 216, 288, 152}},
      // An ally target, and the actor (party 0 at 448, 328).
      {2, 0, 1, 0, 0, 100, 100, {430, 268, 100, 100}},
      {1, 1, 0, 10, -20, 100, 60, {408, 278, 100, 60}},
      // No slot on the target side, or scope 4: as mode 0.
      {2, 1, 6, 100, 50, 100, 60, {100, 50, 100, 60}},
      {2, 1, -1, 100, 50, 100, 60, {100, 50, 100, 60}},
      {2, 4, 0, 100, 50, 100, 60, {100, 50, 100, 60}},
      {7, 1, 0, 100, 50, 100, 60, {100, 50, 100, 60}},
      // Sizes stay within the view, then the place is clamped.
      {0, 1, 0, 0, 0, 700, 400, {32, 32, 576, 336}},
      {0, 1, 0, 700, 500, -5, -5, {607, 367, 1, 1}},
      {0, 1, 0, 500, 300, 200, 100, {408, 268, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.scope) + " " + std::to_string(c.target));
    Row(c.scope, c.target);
    // Both ends go through the same placement, so the start rectangle is expected to match the end
    // one case for case.
    EXPECT_EQ(BattZoomSetTo(c.mode, c.x, c.y, c.w, c.h), 1);
    EXPECT_EQ(Of(gBattZoomTo), c.want);
    BattZoomSetFrom(c.mode, c.x, c.y, c.w, c.h);
    EXPECT_EQ(Of(gBattZoomFrom), c.want);
  }
}

TEST_F(Camera, AZoomStepsToItsEndAndHolds) {
  // The view starts at (32, 32) on screen: the pixel at (50, 40) lands at (18, 8) in the zoom's
  // snapshot.
  gScreenBuf[40 * SCREEN_W + 50] = 0x1234;
  BattZoomSetFrom(0, 32, 32, 576, 336);
  BattZoomSetTo(0, 64, 48, 288, 152);
  BattZoomSetSteps(16);
  BattZoomRewind();
  BattZoomStart();
  EXPECT_EQ(gBattZoomOn, 1);
  EXPECT_EQ(gBattZoomImage[8 * BATT_VIEW_W + 18], 0x1234);  // the snapshot of the view
  BattZoomTick();
  // Step 1 of 16 from (32, 32, 576, 336) towards (64, 48, 288, 152): x gains 2, y 1, width loses
  // 18 and height loses 11 of its 184.
  EXPECT_EQ(Of(gBattZoomRect), (std::vector<int>{34, 33, 558, 325}));
  for (int t = 2; t <= 15; ++t) BattZoomTick();
  EXPECT_NE(Of(gBattZoomRect), Of(gBattZoomTo));
  // From the sixteenth tick on the rectangle sits on its end, and later ticks keep it there.
  for (int t = 16; t <= 20; ++t) {
    BattZoomTick();
    EXPECT_EQ(Of(gBattZoomRect), Of(gBattZoomTo)) << t;
  }
  // Started again without a rewind it goes on from where it was.
  BattZoomStop();
  // A stopped zoom does not advance: the step stays at 16.
  BattZoomTick();
  EXPECT_EQ(gBattZoomStep, 16);
  BattZoomSetSteps(32);
  BattZoomStart();
  BattZoomTick();
  EXPECT_EQ(gBattZoomStep, 17);
  // A zoom of no length takes its end at once.
  BattZoomSetSteps(0);
  BattZoomRewind();
  BattZoomTick();
  EXPECT_EQ(Of(gBattZoomRect), Of(gBattZoomTo));
  // The arguments pair up as from and to for x, y, width and height in turn, and setting all of
  // them resets the step to 0.
  BattZoomSetAll(0, 8, 1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(Of(gBattZoomFrom), (std::vector<int>{1, 2, 5, 6}));
  EXPECT_EQ(Of(gBattZoomTo), (std::vector<int>{3, 4, 7, 8}));
  EXPECT_EQ(gBattZoomStep, 0);
}

// The wait counts down only while the result numbers are done; from 2 it takes two counting ticks,
// and the one that reaches 0 switches the script back to running.
TEST_F(Camera, TheWaitCountsOnlyOnceTheResultNumbersAreDone) {
  gBattScrState = BSCR_WAITING;
  gBattScrWaitFrames = 2;
  gBattResultsDone = 0;
  BattScrTickWait();
  EXPECT_EQ(gBattScrWaitFrames, 2);
  gBattResultsDone = 1;
  BattScrTickWait();
  EXPECT_EQ(gBattScrWaitFrames, 1);
  EXPECT_EQ(gBattScrState, BSCR_WAITING);
  BattScrTickWait();
  EXPECT_EQ(gBattScrState, BSCR_RUNNING);
}

TEST_F(Camera, MoversAndObjectMovesReachTheirEndOnTheirLastTick) {
  // Fields after the active flag are side, slot, start x and y, end x and y, and frames, as the
  // expected places show.
  gBattMover[0] = {1, 0, 0, 0, 0, 50, 50, 0, 0};       // no length
  gBattMover[1] = {1, 0, 1, 0, 0, 10, 21, 2, 0};       // party 1
  gBattMover[2] = {1, 1, 2, 100, 100, 60, 139, 4, 0};  // enemy 2
  gBattMover[3] = {1, 0, 4, 0, 0, 10, 10, 3, 0};       // no such slot
  gBattFxObj[5].Moving = 1;
  gBattFxObj[5].StartX = 10, gBattFxObj[5].EndX = -10, gBattFxObj[5].MoveFrames = 3;
  const int x0 = gBattPartyX[0];
  struct Want {
    int active0, active1, active2, p1x, p1y, e2x, e2y, objX, moving;
  } want[] = {
      {0, 1, 1, 5, 10, 90, 109, 4, 1},    {0, 1, 1, 10, 21, 80, 119, -3, 1},  {0, 0, 1, 10, 21, 70, 129, -10, 1},
      {0, 0, 1, 10, 21, 60, 139, -10, 0}, {0, 0, 0, 10, 21, 60, 139, -10, 0},
  };
  // Each tick moves by the elapsed share of the distance: enemy 2 goes from y 100 towards 139 over
  // 4 frames as 109, 119, 129, 139. A mover stays active in the tick it arrives and clears on the
  // next; the object move from 10 to -10 in 3 frames gives 4, -3, -10 and stops moving on the
  // fourth tick.
  for (const Want& w : want) {
    BattScrTickMovers();
    BattScrTickObjects();
    EXPECT_EQ(gBattMover[0].Active, w.active0);
    EXPECT_EQ(gBattMover[1].Active, w.active1);
    EXPECT_EQ(gBattMover[2].Active, w.active2);
    EXPECT_EQ(gBattMover[3].Active, 0);
    EXPECT_EQ(gBattPartyX[1], w.p1x);
    EXPECT_EQ(gBattPartyY[1], w.p1y);
    EXPECT_EQ(gBattEnemyX[2], w.e2x);
    EXPECT_EQ(gBattEnemyY[2], w.e2y);
    EXPECT_EQ(gBattFxObj[5].X, w.objX);
    EXPECT_EQ(gBattFxObj[5].Moving, w.moving);
  }
  // Mover 0 has no length, so party 0 never jumps to its end at x 50.
  EXPECT_EQ(gBattPartyX[0], x0);
}

// Party popup 1 shows its entries in turn, passing over entry 1, which is already done; results
// count as done only once every popup up to the enemy count has finished, so enemy popup 4 is
// never waited on.
TEST_F(Camera, ResultNumbersShowOneAfterAnotherSkippingAbsentOnes) {
  gBattEnemyCount = 2;
  BattPopup& p = gBattPartyPopups[1];
  p.Done = 0;
  p.Current = 0;
  p.Entries[0] = {0, -5, 0, 0, 2, 0, 2};
  p.Entries[1].Done = 1;  // no TP change
  p.Entries[2] = {0, 3, 0, 0, 1, 0, 1};
  gBattEnemyPopups[4].Done = 0;  // past the enemy count: never shown
  const int current[] = {0, 2, 3};
  for (int c : current) {
    BattScrTickResults();
    EXPECT_EQ(gBattResultsDone, 0);
    EXPECT_EQ(p.Current, c);
  }
  EXPECT_EQ(p.Done, 1);
  EXPECT_EQ(p.Entries[0].Frame, 0);
  BattScrTickResults();
  EXPECT_EQ(gBattResultsDone, 1);
}

TEST_F(Camera, PaletteCyclesAndBrightnessRampsOnTheObjectsColours) {
  std::vector<ToolAcfColour> palette;
  for (int i = 0; i < 16; ++i) palette.push_back({static_cast<uint8_t>(8 * i), 64, 8});
  BattFxObj& o = gBattFxObj[3];
  o.Anim = LoadTestAnim({SolidFrame(2, 2, 0, 0)}, 0, 0, 1, palette);
  ASSERT_NE(o.Anim, nullptr);
  o.InUse = o.Visible = 1;
  const std::vector<uint16_t> colours(o.Anim->Colour, o.Anim->Colour + 16);
  const std::vector<uint8_t> data(o.Anim->Data->Palette, o.Anim->Data->Palette + 64);
  o.CycleOn = 1;
  struct Range {
    int first, last, shift;
  } bad[] = {{10, 13, 5}, {250, 256, 1}, {-1, 3, 1}, {13, 10, 1}, {10, 13, -1}};
  // Each bad range (a shift wider than the span, an index past 255 or below 0, first past last, a
  // negative shift) must leave the colours as they were.
  for (const Range& r : bad) {
    o.CycleFirst = r.first, o.CycleLast = r.last, o.CycleShift = r.shift;
    BattScrTickPaletteCycles();
    EXPECT_EQ(std::vector<uint16_t>(o.Anim->Colour, o.Anim->Colour + 16), colours);
  }
  // Rotating entries 10 to 13 by 2 puts old 12 and 13 at 10 and 11 and old 10 and 11 at 12 and 13,
  // in the converted colours and in the raw four-byte palette alike.
  o.CycleFirst = 10, o.CycleLast = 13, o.CycleShift = 2;
  BattScrTickPaletteCycles();
  const int order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 10, 11, 14, 15};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(o.Anim->Colour[i], colours[order[i]]) << i;
    EXPECT_EQ(o.Anim->Data->Palette[4 * i + 2], data[4 * order[i] + 2]) << i;
  }
  o.CycleOn = 0;

  // The expected colours leave entry 0 at 0 and convert entries 1 to 15 at the given level for all
  // three components.
  const auto ramped = [&](int level) {
    uint16_t want[16] = {0};
    GfxConvertPaletteBgrScaled(want + 1, o.Anim->Data->Palette + 4, 15, level, level, level);
    return std::vector<uint16_t>(want, want + 16) == std::vector<uint16_t>(o.Anim->Colour, o.Anim->Colour + 16);
  };
  o.RampOn = 1, o.Level = 1024, o.LevelTo = 2048, o.LevelStep = 300;
  // The level climbs by 300 from 1024 to 1324, 1624 and 1924, then stops at 2048 rather than 2224,
  // and the ramp ends there.
  for (int level : {1324, 1624, 1924, 2048}) {
    EXPECT_EQ(o.RampOn, 1);
    BattScrTickBrightness();
    EXPECT_EQ(o.Level, level);
    EXPECT_TRUE(ramped(level)) << level;
  }
  EXPECT_EQ(o.RampOn, 0);
  // A ramp of step 0 converts once at its level and ends.
  o.RampOn = 1, o.Level = 512, o.LevelStep = 0;
  BattScrTickBrightness();
  EXPECT_TRUE(ramped(512));
  EXPECT_EQ(o.RampOn, 0);
  // Down past 0: clamped, ended.
  o.RampOn = 1, o.Level = 100, o.LevelTo = -500, o.LevelStep = -300;
  BattScrTickBrightness();
  EXPECT_EQ(o.Level, 0);
  EXPECT_EQ(o.RampOn, 0);
}

// A 1 x 1 picture whose palette holds varied components.
GfxImage* Picture() {
  GfxImage* image = GfxCreateImage(1, 1, nullptr);
  for (int i = 0; i < 256; ++i) {
    image->Palette[i][0] = static_cast<uint8_t>(i);
    image->Palette[i][1] = static_cast<uint8_t>(255 - i);
    image->Palette[i][2] = static_cast<uint8_t>(i * 7);
  }
  return image;
}

// The expected colours come from the same scaled conversion over the whole palette, compared byte
// for byte with the picture's colours.
bool Tinted(const GfxImage* image, int r, int g, int b) {
  uint16_t want[256];
  GfxConvertPaletteRgbScaled(want, &image->Palette[0][0], 256, r, g, b);
  return std::memcmp(want, image->Colour, sizeof want) == 0;
}

// The base tint is (100, 120, 140); effect 0 at frame 15 darkens it by 4 per frame to (40, 60,
// 80). The front picture is set to a (1, 2, 3) tint before each case, so cases marked false show
// that the effect left it alone.
TEST_F(Camera, EachColourEffectAtItsFirstAndLastFrame) {
  gBattBackImage = Picture();
  gBattFrontImage = Picture();
  gBattTint[0] = 100, gBattTint[1] = 120, gBattTint[2] = 140;
  struct Case {
    int n, f, r, g, b;
    bool front;
  } cases[] = {
      {0, 0, 100, 120, 140, true},       {0, 15, 40, 60, 80, true},          {1, 0, 40, 60, 80, true},
      {1, 15, 100, 120, 140, true},      {2, 0, 100, 120, 140, false},       {2, 15, 220, 240, 140, false},
      {3, 0, 220, 240, 140, false},      {3, 15, 100, 120, 140, false},      {4, 0, 100, 120, 140, false},
      {4, 15, 0, 60, 140, false},        {5, 0, 0, 60, 140, false},          {5, 15, 100, 120, 140, false},
      {6, 0, 100, 120, 140, true},       {6, 15, 255, 255, 255, true},       {7, 0, 255, 255, 255, true},
      {7, 15, 100, 120, 140, true},      {8, 0, 100, 120, 140, true},        {8, 15, 3940, 3960, 3980, true},
      {9, 0, 65380, 65400, 65420, true}, {9, 15, 61540, 61560, 61580, true}, {10, 0, 100, 120, 140, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " at " + std::to_string(c.f));
    GfxConvertPaletteRgbScaled(gBattFrontImage->Colour, &gBattFrontImage->Palette[0][0], 256, 1, 2, 3);
    BattColourEffectStart(c.n);
    // Setting the frame directly tests one frame in isolation; the tick applies that frame and
    // then advances the counter.
    gBattColourFxFrame = c.f;
    BattColourFxTick();
    EXPECT_TRUE(Tinted(gBattBackImage, c.r, c.g, c.b));
    EXPECT_TRUE(c.front ? Tinted(gBattFrontImage, c.r, c.g, c.b) : Tinted(gBattFrontImage, 1, 2, 3));
    // The last frame ends the effect; effect 10 ends after its only one.
    const bool ends = c.f == 15 || c.n == 10;
    EXPECT_EQ(gBattColourFxOn, ends ? 0 : 1);
    EXPECT_EQ(gBattColourFxFrame, ends ? 0 : c.f + 1);
  }
  // No such effect starts nothing; a missing back picture is passed over.
  gBattColourFxOn = 0;
  // Effect 11 is past the last one, so nothing starts.
  BattColourEffectStart(11);
  EXPECT_EQ(gBattColourFxOn, 0);
  GfxFreeImage(gBattBackImage);
  gBattBackImage = nullptr;
  // With no back picture the effect still tints the front one, here at frame 0 with the base tint.
  BattColourEffectStart(6);
  BattColourFxTick();
  EXPECT_TRUE(Tinted(gBattFrontImage, 100, 120, 140));
}

// From a grey base of 128, frame f gives 128 - 4f, ending at 68 on the sixteenth frame, which also
// switches the effect off.
TEST_F(Camera, DarkeningFromTheBaseStepsByFour) {
  gBattBackImage = Picture();
  gBattTint[0] = gBattTint[1] = gBattTint[2] = 128;
  BattColourEffectStart(0);
  for (int f = 0; f < 16; ++f) {
    BattColourFxTick();
    const int k = 128 - 4 * f;
    EXPECT_TRUE(Tinted(gBattBackImage, k, k, k)) << f;
  }
  EXPECT_EQ(gBattColourFxOn, 0);
  BattColourFxTick();  // over: the last colours stay
  EXPECT_TRUE(Tinted(gBattBackImage, 68, 68, 68));
}

// Fading in by 16 from 0 gives 16, 32 up to 240, then 256 is held at 255 as long as the overlay
// shows; fading out from 32 gives 16, then 0, which also hides the overlay.
TEST_F(Camera, TheOverlayFadesInAndHoldsOrOutAndOff) {
  gBattOverlayShown = 1;
  gBattOverlayLevel = 0;
  gBattOverlaySpeed = 16;
  std::vector<int> levels;
  for (int t = 0; t < 17; ++t) {
    BattOverlayFadeTick();
    levels.push_back(gBattOverlayLevel);
  }
  std::vector<int> want;
  for (int l = 16; l <= 240; l += 16) want.push_back(l);
  want.insert(want.end(), {255, 255});
  EXPECT_EQ(levels, want);
  gBattOverlayLevel = 32;
  gBattOverlaySpeed = -16;
  BattOverlayFadeTick();
  EXPECT_EQ(gBattOverlayShown, 1);
  BattOverlayFadeTick();
  EXPECT_EQ(gBattOverlayShown, 0);
  EXPECT_EQ(gBattOverlayLevel, 0);
}

}  // namespace
