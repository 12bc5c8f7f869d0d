/*
 * Checks the ten battle vanish effects, which are reached through the gBattVanishFx table. Each
 * effect draws an animation into a 16-bit buffer at a place, a step n, a phase and a mirror flag.
 * The fixture builds one-frame animations by writing ACF files with the tool writer and loading
 * them back. Each test compares what is drawn against a reference drawn with AcfAnimDrawAlpha or
 * GfxAlphaBlit8 at a known level. Tests overwrite the two ramps in gPalAnim freely, so SetUp saves
 * them and TearDown restores them after freeing every animation that Anim loaded.
 */
#include "battle/vanish.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/setup.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/display.h"
#include "media/image.h"
#include "media/math.h"
#include "media/media.h"
#include "media/text.h"
#include "platform/files.h"
#include "support/testing.h"
#include "tools/acf.h"
#include "tools/image.h"

namespace {

// Every effect is drawn at this place; the largest margin checked is 32 pixels around a 64-pixel
// frame, which stays inside the 640x480 screen.
constexpr int kX = 200, kY = 200;

class Vanish : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    // The ramps are saved after MediaInit, so TearDown puts back whatever the media layer left
    // there.
    std::memcpy(savedRamps_, gPalAnim, sizeof gPalAnim);
  }
  void TearDown() override {
    // The animations are freed before MediaRelease, the reverse of the order they were made in.
    for (AcfAnim* a : anims_) AcfAnimFree(a);
    std::memcpy(gPalAnim, savedRamps_, sizeof gPalAnim);
    MediaRelease();
  }
  // An animation of one frame (hot spot (hx, hy), shown at offset (dx, dy))
  // in sequences 0 and 1; index 1 is white, 2 red.
  AcfAnim* Anim(int w, int h, const std::vector<uint8_t>& pixels, int hx = 0, int hy = 0, int dx = 0, int dy = 0) {
    ToolAcf a;
    a.palette = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
    // Entries 3 to 255 are filled so the palette has all 256 colours; only indices 1 and 2 appear
    // in the tests' pixels.
    for (int i = 3; i < 256; ++i) a.palette.push_back({uint8_t(i), uint8_t(255 - i), 128});
    a.frames.push_back({w, h, hx, hy, pixels});
    // Both sequences hold the same single command, so either sequence gives the same frame at the
    // same offset.
    const std::vector<AcfCommand> seq = {{0, int16_t(dx), int16_t(dy), 1}};
    a.sequences = {seq, seq};
    // A name numbered by the count already loaded keeps two animations in one test from
    // overwriting each other's file.
    const std::string name = "anim" + std::to_string(anims_.size()) + ".acf";
    EXPECT_TRUE(ToolWriteBytes(name.c_str(), ToolAcfFile(a, 2)));
    AcfAnim* anim = AcfAnimLoadFile(name.c_str());
    EXPECT_NE(anim, nullptr);
    anims_.push_back(anim);
    return anim;
  }
  static std::vector<uint16_t> Screen() { return std::vector<uint16_t>(SCREEN_W * SCREEN_H, 0); }
  // Gives the expected pixel for colour blended at level onto black, through the same blit the
  // effects use: a 1x1 source of index 1 mapped through a two-entry table.
  static uint16_t Alpha(uint16_t colour, int level) {
    uint16_t d = 0;
    const uint8_t index = 1;
    const uint16_t table[2] = {0, colour};
    GfxAlphaBlit8(&d, 1, 1, 0, 0, &index, 1, 1, 0, 0, 1, 1, table, level);
    return d;
  }
  std::vector<AcfAnim*> anims_;
  // Same shape as gPalAnim, two ramps of 256 colours, so the whole block copies with one memcpy.
  uint16_t savedRamps_[2][256];
  TempDir dir_;
  TestModeScope testMode_;
};

TEST_F(Vanish, EachEffectHasItsLengthAndOthersNone) {
  const int lengths[] = {8, 32, 16, 16, 32, 32, 32, 32, 32, 32};
  for (int e = 0; e < 10; ++e) EXPECT_EQ(BattVanishLength(e), lengths[e]) << e;
  // Out-of-range effects, negative ones included, have length 0.
  for (int e : {-1, 10, 255}) EXPECT_EQ(BattVanishLength(e), 0) << e;
}

TEST_F(Vanish, EffectZeroFadesA64SquareOverEightLevelsAtItsPlace) {
  AcfAnim* anim = Anim(64, 64, std::vector<uint8_t>(64 * 64, 1), 10, 20, 3, -2);
  // The level falls by 32 each step from 255; for example, n 3 gives 255 - 96 = 159.
  const int levels[8] = {255, 223, 191, 159, 127, 95, 63, 31};
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(n);
    std::vector<uint16_t> drawn = Screen(), expected = Screen();
    EXPECT_EQ(gBattVanishFx[0](anim, drawn.data(), SCREEN_W, SCREEN_H, kX, kY, n, 0, 0), 1);
    AcfAnimDrawAlpha(anim, expected.data(), SCREEN_W, SCREEN_H, kX, kY, levels[n]);
    EXPECT_EQ(drawn, expected);
    // The frame's corner: the place less the offset and the hot spot.
    EXPECT_NE(drawn[(kY + 2 - 20) * SCREEN_W + kX - 3 - 10], 0);
    // Worked through: the offset dy -2 and hot spot y 20 put the top row at 200 + 2 - 20 = 182 and
    // the left column at 200 - 3 - 10 = 187, so row 181 must stay black.
    EXPECT_EQ(drawn[(kY + 2 - 21) * SCREEN_W + kX - 3 - 10], 0);
  }
}

TEST_F(Vanish, TheHorizontalWaveShiftsEachRowByItsCosine) {
  // A frame marked in its first column; at n 0 and phase 0 row i moves by
  // c(8 i) / 1152.
  std::vector<uint8_t> pixels(64 * 24, 0);
  // Only column 0 is lit, so the first non-zero pixel on each screen row shows that row's shift.
  for (int r = 0; r < 24; ++r) pixels[r * 64] = 1;
  AcfAnim* anim = Anim(64, 24, pixels);
  std::vector<uint16_t> drawn = Screen();
  BattFxWaveH(anim, drawn.data(), SCREEN_W, SCREEN_H, kX, kY, 0, 32, 0);
  // Row 11 is expected to stay in place, and row 20 to move three pixels to the left.
  const struct { int row, shift; } rows[] = {{0, 3}, {1, 3}, {5, 2}, {11, 0}, {20, -3}};
  for (const auto& r : rows) {
    const uint16_t* line = drawn.data() + (kY + r.row) * SCREEN_W;
    // The first lit column of the row, or SCREEN_W when the row is empty.
    const int at = static_cast<int>(std::find_if(line, line + SCREEN_W, [](uint16_t v) { return v; }) - line);
    EXPECT_EQ(at, kX + r.shift) << r.row;
  }
}

TEST_F(Vanish, OddEffectsDrawThroughTheRampsEvenOnesThroughTheSprite) {
  AcfAnim* anim = Anim(8, 8, std::vector<uint8_t>(64, 1));
  const uint16_t r1 = GfxMakeColour(0, 255, 0), r2 = GfxMakeColour(0, 0, 255);
  // Each ramp is a single colour, green in ramp 0 and blue in ramp 1, so a drawn pixel tells which
  // source it came from.
  std::fill_n(gPalAnim[0], 256, r1);
  std::fill_n(gPalAnim[1], 256, r2);
  for (int e = 0; e < 10; ++e) {
    SCOPED_TRACE(e);
    std::vector<uint16_t> drawn = Screen();
    gBattVanishFx[e](anim, drawn.data(), SCREEN_W, SCREEN_H, kX, kY, 0, 0, 0);
    // Effect 1 is expected in ramp 0's colour, the other odd effects (3, 5, 7, 9) in ramp 1's, and
    // even effects in the sprite's own colour 1, all at full level at n 0.
    const uint16_t want = Alpha(e == 1 ? r1 : e % 2 ? r2 : anim->Colour[1], 255);
    int count = 0;
    for (uint16_t v : drawn)
      if (v) {
        // ASSERT stops at the first wrong pixel, so a wrong effect reports once and not for every
        // pixel.
        ASSERT_EQ(v, want);
        ++count;
      }
    EXPECT_GT(count, 0);
  }
}

TEST_F(Vanish, TheRampTurnsWithThePhase) {
  AcfAnim* anim = Anim(2, 1, {5, 4});
  // Every ramp entry is given a different colour, so the index picked shows in the drawn value.
  for (int i = 0; i < 256; ++i) gPalAnim[0][i] = GfxMakeColour(255 - i, i, (i * 7) & 255);
  // k = n + (p & 31): index k shows the ramp's first colour, k - 1 its last.
  const struct {
    int n, p, at5, at4;
  } cases[] = {{0, 0, 5, 4}, {0, 5, 0, 255}, {0, 37, 0, 255}, {3, 2, 0, 255}, {4, 0, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p);
    std::vector<uint16_t> drawn = Screen();
    BattFxFadePal(anim, drawn.data(), SCREEN_W, SCREEN_H, kX, kY, c.n, c.p, 0);
    // The ramp fade dims by 8 a step; for example, n 4 gives 223.
    const int level = 255 - 8 * c.n;
    EXPECT_EQ(drawn[kY * SCREEN_W + kX], Alpha(gPalAnim[0][c.at5], level));
    EXPECT_EQ(drawn[kY * SCREEN_W + kX + 1], Alpha(gPalAnim[0][c.at4], level));
  }
}

TEST_F(Vanish, OnlyTheVerticalAndFineWavesMirror) {
  // An asymmetric frame: a wedge wider at the left.
  constexpr int w = 24, h = 16;
  std::vector<uint8_t> pixels(w * h, 0);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w - r; ++c) pixels[r * w + c] = c % 3 ? 1 : 2;
  AcfAnim* anim = Anim(w, h, pixels);
  // Bit 15 is set in every entry, so no ramp-drawn pixel is zero.
  for (int i = 0; i < 256; ++i) gPalAnim[0][i] = gPalAnim[1][i] = static_cast<uint16_t>(0x8000 | i << 3 | i);
  for (int e = 0; e < 10; ++e) {
    SCOPED_TRACE(e);
    std::vector<uint16_t> plain = Screen(), mirrored = Screen();
    gBattVanishFx[e](anim, plain.data(), SCREEN_W, SCREEN_H, kX, kY, 3, 7, 0);
    gBattVanishFx[e](anim, mirrored.data(), SCREEN_W, SCREEN_H, kX, kY, 3, 7, 1);
    // Effects 0 to 3, 8 and 9 must ignore the mirror flag entirely.
    if (e < 4 || e > 7) {
      EXPECT_EQ(mirrored, plain);
      continue;
    }
    // Flipped across the drawn image: the frame's width, plus both margins
    // for the two-axis waves.
    const int margin = e >= 6 ? 32 : 0, left = kX - margin, width = w + 2 * margin;
    for (int y = 0; y < SCREEN_H; ++y)
      for (int i = 0; i < width; ++i)
        ASSERT_EQ(mirrored[y * SCREEN_W + left + i], plain[y * SCREEN_W + left + width - 1 - i]) << y << "," << i;
    // Because the wedge is asymmetric, this rules out an effect that passes by drawing nothing or
    // by drawing a symmetric image.
    EXPECT_NE(mirrored, plain);
  }
}

TEST_F(Vanish, TheEffectsLeaveTheWorkImageClearEvenForLargeFrames) {
  // With its hot spot at the centre and drawn at the screen's centre, the 700x700 frame overruns
  // every screen edge.
  AcfAnim* anim = Anim(700, 700, std::vector<uint8_t>(700 * 700, 1), 350, 350);
  std::fill_n(gWorkScreenBuf, SCREEN_W * SCREEN_H, 0);
  std::vector<uint16_t> drawn = Screen();
  for (int e = 0; e < 10; ++e)
    for (int n : {0, BattVanishLength(e) - 1, 40})
      gBattVanishFx[e](anim, drawn.data(), SCREEN_W, SCREEN_H, 320, 240, n, 31, 1);
  EXPECT_TRUE(std::all_of(gWorkScreenBuf, gWorkScreenBuf + SCREEN_W * SCREEN_H, [](uint16_t v) { return !v; }));
}

TEST_F(Vanish, TheRampsLoadTheirBmpAndKeepTheirColoursWhenMissing) {
  // Non-zero, distinct values make any overwrite by a load show up.
  for (int i = 0; i < 256; ++i) gPalAnim[0][i] = gPalAnim[1][i] = static_cast<uint16_t>(i + 1);
  uint16_t before[2][256];
  std::memcpy(before, gPalAnim, sizeof gPalAnim);
  // With no BMP present, the load still reports 1 and leaves both ramps as they were.
  EXPECT_EQ(BattLoadPalAnim(), 1);
  EXPECT_EQ(std::memcmp(before, gPalAnim, sizeof before), 0);
  // Ramp 1 from its BMP; ramp 2, still missing, keeps its colours (the
  // sample tree's CGRs serve the battle flow).
  uint8_t blue[256][4] = {};
  // Palette entry i has its third byte set to i and the rest zero; ramp entry 200 is then expected
  // to read GfxMakeColour(0, 0, 200).
  for (int i = 1; i < 256; ++i) blue[i][2] = static_cast<uint8_t>(i);
  PlatDirCreate("data");
  PlatDirCreate("data\\grp");
  const std::vector<uint8_t> pixels(16, 1);
  // The pixels are all index 1; only the BMP's palette is expected to reach the ramp.
  ASSERT_TRUE(ToolWriteBytes("data/grp/PalAnim1.BMP", ToolBmp8Bytes(4, 4, pixels.data(), &blue[0][0])));
  BattLoadPalAnim();
  EXPECT_EQ(gPalAnim[0][200], GfxMakeColour(0, 0, 200));
  EXPECT_EQ(std::memcmp(before[1], gPalAnim[1], sizeof before[1]), 0);
}

TEST_F(Vanish, TheEnemyEntryDrawsOnlyARunningKnownEffect) {
  AcfAnim* anim = Anim(8, 8, std::vector<uint8_t>(64, 1));
  // Enemy 2 is cleared and given one part drawn with the test animation.
  gBattEnemies[2] = {};
  gBattEnemies[2].PartCount = 1;
  gBattEnemyAnims[2][0] = anim;
  std::vector<uint16_t> drawn = Screen();
  gBattEnemyFx[2] = {0, 4, 0, 0};
  // With a first field of 0, nothing is drawn and the call returns 0.
  EXPECT_EQ(BattVanishDrawEnemy(2, drawn.data(), SCREEN_W, SCREEN_H, kX, kY), 0);
  gBattEnemyFx[2] = {1, 12, 0, 0};
  // Step 12 lies outside the lengths checked for effect 1, so the call returns 1 but the buffer
  // stays black.
  EXPECT_EQ(BattVanishDrawEnemy(2, drawn.data(), SCREEN_W, SCREEN_H, kX, kY), 1);
  EXPECT_EQ(drawn, Screen());
  gBattEnemyFx[2] = {1, 4, 0, 0};
  EXPECT_EQ(BattVanishDrawEnemy(2, drawn.data(), SCREEN_W, SCREEN_H, kX, kY), 1);
  EXPECT_NE(drawn, Screen());
  // The slot and its effect are cleared because TearDown frees the animation, which would
  // otherwise leave a freed pointer in a global.
  gBattEnemyAnims[2][0] = nullptr;
  gBattEnemyFx[2] = {};
}

}  // namespace
