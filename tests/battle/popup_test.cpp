// The result numbers' layer, the help box's size, the status labels' drop and
// the zoom's trailing picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "battle/command.h"
#include "battle/results.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "media/colour.h"
#include "media/display.h"
#include "media/text.h"

namespace {

class BattlePopup : public ::testing::Test {
 protected:
  void SetUp() override {
    gIs565 = 0;  // the colours below are written in the 5-5-5 layout
    BattPopupClearLayer();
    std::fill(&gBattPopupCell[0][0], &gBattPopupCell[0][0] + 24 * 96, uint16_t{0x7FFF});
  }
  void TearDown() override {
    BattPopupClearLayer();
    BattFreeDigits();  // and the failed load of the font, remembered for the scene
    gIs565 = 0;
  }
  static int RectW() { return gBattPopupMaxX - gBattPopupMinX; }
  static int RectH() { return gBattPopupMaxY - gBattPopupMinY; }
};

TEST_F(BattlePopup, TheNumberStretchesWithItsScaleAndStaysInTheView) {
  struct {
    int s, x, y, w, h;
  } cases[] = {
      {0, 300, 200, 96, 24},  {7, 300, 200, 152, 38}, {8, 300, 200, 160, 40},
      {2, 300, 200, 112, 28}, {0, 40, 200, 56, 24},  // clipped at column 32
      {0, 600, 360, 57, 21},                         // clipped at column 608 and row 368 (both kept)
  };
  for (const auto& c : cases) {
    BattPopupClearLayer();
    BattPopupCompose(c.s, c.x, c.y);
    EXPECT_EQ(RectW(), c.w) << c.s << " " << c.x;
    EXPECT_EQ(RectH(), c.h) << c.s << " " << c.x;
    EXPECT_GE(gBattPopupMinX, 32);
    EXPECT_LE(gBattPopupMaxX, 609);
    EXPECT_LE(gBattPopupMaxY, 369);
  }
}

TEST_F(BattlePopup, BlitAndFadeReachTheLastColumnAndRow) {
  BattPopupCompose(0, 300, 200);
  std::memset(gScreenBuf, 0, sizeof gScreenBuf);
  const int c = gBattPopupMaxX - 1, r = gBattPopupMaxY - 1;
  BattPopupBlit();
  EXPECT_EQ(gScreenBuf[r * SCREEN_W + c], 0x7FFF);
  BattPopupFade();
  const uint16_t f = GfxMakeColour(48, 48, 48);
  EXPECT_EQ(gWorkScreenBuf[r * SCREEN_W + c], 0x7FFF - f);
  EXPECT_EQ(gWorkScreenBuf[r * SCREEN_W + c + 1], 0);
}

TEST_F(BattlePopup, TheLayerIsClearedOnceAfterTheLastNumber) {
  gBattEnemyCount = 6;
  for (BattPopup& p : gBattPartyPopups) p.Done = 1;
  for (BattPopup& p : gBattEnemyPopups) p.Done = 1;
  BattPopup& p = gBattEnemyPopups[0];
  p = {};
  p.Entries[0] = {0, -25, 300, 200, 16, 0, 2};
  BattPopupCompose(0, 300, 200);  // a trace of an earlier frame
  gBattPopupsWereIdle = 0;
  BattPopupsUpdate();
  EXPECT_EQ(gBattPopupsWereIdle, 0);
  EXPECT_GT(RectW(), 0);
  p.Done = 1;
  BattPopupsUpdate();
  EXPECT_EQ(gBattPopupsWereIdle, 1);
  EXPECT_EQ(gBattPopupMinX, SCREEN_W);
  EXPECT_EQ(*std::max_element(gWorkScreenBuf, gWorkScreenBuf + SCREEN_W * SCREEN_H), 0);
  // From frame 8 on nothing is drawn.
  EXPECT_EQ(BattPopupRender(4, 8, 16, 300, 200, -25, 2, 1), 0);
  EXPECT_EQ(gBattPopupMaxX, 0);
}

// The help box is 156 wide from 26 bytes on, narrower in steps of 6 below,
// and 12 high for each 26 bytes begun; an empty text has no width.
TEST(BattleWindowSizes, HelpBoxForTextLengths) {
  const int cases[][3] = {{0, 0, 12}, {10, 60, 12}, {25, 150, 12}, {26, 156, 12}, {27, 156, 24}, {60, 156, 36}};
  for (const auto& c : cases) {
    int w = -1, h = -1;
    BattHelpBoxSize(c[0], &w, &h);
    EXPECT_EQ(w, c[1]) << c[0];
    EXPECT_EQ(h, c[2]) << c[0];
  }
}

TEST(BattleStatusLabels, DropHalvesEveryTwoFrames) {
  const int cases[][2] = {{32, 256}, {31, 128}, {30, 128}, {29, 64}, {18, 2}, {17, 1}, {1, 1}};
  for (const auto& c : cases) EXPECT_EQ(BattStatusLabelDrop(c[0]), c[1]) << c[0];
}

TEST(BattleGhostBlur, OffLeavesThePictureAndOnAveragesExactly) {
  std::fill_n(gBattZoomImage, BATT_VIEW_W * BATT_VIEW_H, uint16_t{0x1234});
  BattDrawGhostBlur(0, 32, 32, 576, 336);
  EXPECT_EQ(gBattZoomImage[1000], 0x1234);
  for (int layout : {0, 1}) {
    gIs565 = static_cast<uint16_t>(layout);
    const uint16_t white = layout ? 0xFFFF : 0x7FFF;
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, white);
    std::fill_n(gBattZoomImage, BATT_VIEW_W * BATT_VIEW_H, uint16_t{0});
    // A rectangle reaching far past the screen is sampled on it.
    BattDrawGhostBlur(1, -2000, -2000, 9000, 9000);
    const uint16_t half = layout ? 0x7BEF : 0x3DEF;
    EXPECT_EQ(gBattZoomImage[0], half) << layout;
    EXPECT_EQ(gBattZoomImage[BATT_VIEW_W * BATT_VIEW_H - 1], half) << layout;
  }
  gIs565 = 0;
}

}  // namespace
