// The ring image, scrolling, the tint, palette cycling and the composition of
// the view.
#include "field/map_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_fixture.h"
#include "game/clock.h"
#include "game/scene.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/display.h"
#include "media/media.h"
#include "media/text.h"
#include "support/testing.h"
#include "tools/acf.h"

namespace {

// The 576 x 336 the view shows of the ring, wrapped.
std::vector<uint8_t> VisibleRing() {
  // Copies the view-sized window that starts at the scroll offsets, wrapping both coordinates with
  // modulo. A picture that straddles the ring's edges then compares as one piece.
  std::vector<uint8_t> out(VIEW_W * VIEW_H);
  for (int y = 0; y < VIEW_H; ++y)
    for (int x = 0; x < VIEW_W; ++x)
      out[y * VIEW_W + x] = gViewImage->Pixels[((gScrollY + y) % RING_H) * RING_W + (gScrollX + x) % RING_W];
  return out;
}

// The fixture tilesets and a map written as section 27 (world) or 100 (town),
// with the display up and the ring made.
class MapView : public ::testing::Test {
 protected:
  // Brings up a 640 x 480 display, writes the tilesets, releases any map and makes the ring image.
  // Kind 0 with gClock 2304 gives the world-map tint. Hiding every actor sprite leaves only the
  // map in view.
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    FixWriteTilesets();
    MapRelease(1);
    ASSERT_EQ(MapCreateViewImage(), 1);
    gMapKind = 0;
    gSceneId = SCENE_BATTLE;
    gFieldColourMode = 0;
    gClock = 2304;
    gCameraActor = 0;
    for (int n = 0; n < ACTOR_SPRITES; ++n) gActorVisible[n] = 0;
  }
  void TearDown() override {
    MapRelease(1);
    MediaRelease();
  }
  // Writes a w x h map as id 27, warps to x, y and redraws, so each test starts from a freshly
  // drawn ring.
  void Load(int w, int h, int x, int y, const char* name = "Test") {
    FixWriteMap("M_MAP27", *FixMap(w, h, name));
    ASSERT_EQ(MapWarp(27, x, y), 1);
    MapRedrawView();
  }
  TempDir dir_;
  TestModeScope testMode_;
};

TEST_F(MapView, AfterAnyScrollsTheRingShowsWhatAFreshRedrawShows) {
  constexpr int w = 90, h = 70;
  Load(w, h, 700, 500);
  // A seeded random walk of 300 scroll steps, each between -40 and 40 pixels, so every failure can
  // be repeated.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> step(-40, 40);
  for (int i = 0; i < 300; ++i) {
    const bool horizontal = rng() & 1;
    const int n = step(rng);
    // Stay inside the map: the ring's far column and row stay on it.
    const int left = 16 * gOriginCol + (gScrollX & 15), top = 16 * gOriginRow + (gScrollY & 15);
    if (horizontal && (left + n < 0 || left + n > 16 * (w - RING_COLUMNS))) continue;
    if (!horizontal && (top + n < 0 || top + n > 16 * (h - RING_ROWS))) continue;
    horizontal ? MapScrollX(n) : MapScrollY(n);
    // A horizontal step must move only left, by exactly n, and a vertical step only top.
    EXPECT_EQ(16 * gOriginCol + (gScrollX & 15), horizontal ? left + n : left);
    EXPECT_EQ(16 * gOriginRow + (gScrollY & 15), horizontal ? top : top + n);
    // On every tenth step, and on any step longer than a cell, the scrolled picture must equal a
    // full redraw at the same position.
    if (i % 10 == 0 || std::abs(n) > 16) {
      const std::vector<uint8_t> scrolled = VisibleRing();
      MapRedrawView();
      ASSERT_EQ(VisibleRing(), scrolled) << "after step " << i << " of " << n;
    }
  }
}

// With origin 6, 10 and scroll 37, 20, the redraw keeps only the fine parts: 37 & 15 = 5 and 20 &
// 15 = 4. It draws cell (6, 10) at the ring's top-left. The fixture's tile for a cell holds its
// row in the high byte and its column in the low byte.
TEST_F(MapView, ARedrawKeepsTheFineScrollAndStartsAtRingCellZero) {
  Load(60, 40, 400, 300);
  gOriginCol = 6;  // (6 + 10) % 3 != 0: no upper tile on this cell
  gOriginRow = 10;
  gScrollX = 37;
  gScrollY = 20;
  MapRedrawView();
  EXPECT_EQ(gScrollX, 5);
  EXPECT_EQ(gScrollY, 4);
  const uint16_t tile = static_cast<uint16_t>(10 << 8 | 6);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(gViewImage->Pixels[y * RING_W + x], FixLowerIndex(tile, x, y));
}

// A map 30 rows high stops the origin row at 9. At row 0, a scroll up of 4 returns 0 and moves
// nothing. From row 8, a scroll of 5 keeps a fine offset of 5, and 12 more reaches row 9, where
// the fine scroll snaps to a cell boundary.
TEST_F(MapView, ScrollingUpStopsAtRowZeroAndTheBottomSnapsToACell) {
  Load(60, 30, 400, 48);
  ASSERT_EQ(gOriginRow, 0);
  const int before = gScrollY;
  EXPECT_EQ(MapScrollY(-4), 0);
  EXPECT_EQ(gScrollY, before);
  Load(60, 30, 400, 5000);
  ASSERT_EQ(gOriginRow, 9);
  gOriginRow = 8;  // one row above the bottom
  MapRedrawView();
  MapScrollY(5);
  EXPECT_EQ(gScrollY, 5);
  MapScrollY(12);
  EXPECT_EQ(gOriginRow, 9);
  EXPECT_EQ(gScrollY % 16, 0) << "snapped once the last row is in view";
}

// The clock runs 256 ticks an hour, so 2304 is hour 9 with fraction 0. Each call tints with the
// listed red, green and blue scales and advances the clock by one modulo CLOCK_DAY_TICKS, so 6143
// wraps to 0.
TEST_F(MapView, TheTintFollowsTheClockAndTheClockRunsOnTheWorldMap) {
  Load(60, 40, 400, 300);
  struct Case {
    int clock, red, green, blue;
  } cases[] = {
      {2304, 120, 120, 120},  // hour 9, fraction 0: the hour-8 entry
      {0, 72, 72, 80},        // from hour 23 towards hour 0
      {128, 68, 68, 80},     {255, 64, 64, 80}, {6143, 72, 72, 80},
  };
  for (const Case& c : cases) {
    gClock = c.clock;
    MapStepPalette();
    uint16_t want[256];
    GfxConvertPaletteRgbScaled(want, &gLowerTileset->Palette[0][0], 256, c.red, c.green, c.blue);
    EXPECT_EQ(std::memcmp(gViewImage->Colour, want, sizeof want), 0) << c.clock;
    EXPECT_EQ(std::memcmp(gUpperTileset->Colour, want, sizeof want), 0) << c.clock;
    EXPECT_EQ(gClock, (c.clock + 1) % CLOCK_DAY_TICKS);
  }
  // Elsewhere than the world map the colours are plain and the clock stands.
  gMapKind = 2;
  gClock = 100;
  MapStepPalette();
  uint16_t plain[256];
  GfxConvertPaletteRgb(plain, &gLowerTileset->Palette[0][0], 256);
  EXPECT_EQ(std::memcmp(gViewImage->Colour, plain, sizeof plain), 0);
  EXPECT_EQ(gClock, 100);
  // Without a lower tileset nothing is converted.
  MapFreeTilesets();
  gMapKind = 0;
  // With no lower tileset the step still returns 1 and advances the clock on the world map.
  EXPECT_EQ(MapStepPalette(), 1);
  EXPECT_EQ(gClock, 101);
}

// On a rotating call, entries 240 to 247 and 248 to 255 each shift up one place, with the last
// entry wrapping to the first, and 239 stays. The first call, with the counter at 0, rotates, the
// next five do not, and the seventh rotates again, so entry 240 then holds the old 246.
TEST_F(MapView, WaterColoursRotateEverySixthCall) {
  Load(60, 40, 400, 300);
  uint8_t before[256][4];
  std::memcpy(before, gLowerTileset->Palette, sizeof before);
  gPaletteCycleCounter = 0;
  MapCyclePalette();
  EXPECT_EQ(std::memcmp(gLowerTileset->Palette[240], before[247], 4), 0);
  EXPECT_EQ(std::memcmp(gLowerTileset->Palette[241], before[240], 4), 0);
  EXPECT_EQ(std::memcmp(gLowerTileset->Palette[248], before[255], 4), 0);
  EXPECT_EQ(std::memcmp(gLowerTileset->Palette[239], before[239], 4), 0);
  for (int i = 0; i < 5; ++i) MapCyclePalette();
  EXPECT_EQ(std::memcmp(gLowerTileset->Palette[240], before[247], 4), 0) << "unchanged until the sixth call";
  MapCyclePalette();
  EXPECT_EQ(std::memcmp(gLowerTileset->Palette[240], before[246], 4), 0);
}

// Filling the ring with 77 shows which pixels a redraw touches. Lower tile 0xFF40 with MAP_NO_TILE
// above leaves the origin cell untouched, while its neighbour is drawn. The fixture tile's row and
// column wrap at 16.
TEST_F(MapView, TilesOutsideTheTilesetAndCellsOutsideTheLayersDrawNothing) {
  Load(256, 256, 400, 300);
  std::memset(gViewImage->Pixels, 77, RING_W * RING_H);
  gMapData.Lower[gOriginRow * MAP_CELLS + gOriginCol] = 0xFF40;
  gMapData.Upper[gOriginRow * MAP_CELLS + gOriginCol] = MAP_NO_TILE;
  gScrollX = 0;
  MapRedrawView();
  EXPECT_EQ(gViewImage->Pixels[0], 77);
  const uint16_t next = static_cast<uint16_t>((gOriginRow % 16) << 8 | (gOriginCol + 1) % 16);
  EXPECT_EQ(gViewImage->Pixels[RING_W + 16], FixLowerIndex(next, 0, 1)) << "its neighbour is drawn";
  // Near the bottom of a 256-row map the column draws reach past row 255.
  gOriginRow = 250;
  gOriginCol = 200;
  MapRedrawView();
  MapScrollX(16);
  MapScrollX(-16);
  gOriginCol = 240;
  MapScrollX(-300);  // unguarded: the origin may pass any edge
  MapScrollX(400);
  // Reads past either edge of the 256-cell layers return MAP_NO_TILE.
  EXPECT_EQ(MapGetLowerTile(256, 0), MAP_NO_TILE);
  EXPECT_EQ(MapGetUpperTile(-1, 3), MAP_NO_TILE);
}

// Composes the view and returns it.
std::vector<uint16_t> Rendered() {
  // Renders into gScreenBuf and copies the whole SCREEN_W x SCREEN_H buffer.
  MapRender();
  std::vector<uint16_t> out(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H);
  return out;
}

TEST_F(MapView, TheBannerRisesAndFallsAndOnlyOnTheField) {
  Load(60, 40, 400, 300, "Banner");
  gSceneId = SCENE_FIELD;
  gBannerArmed = 0;
  const std::vector<uint16_t> plain = Rendered();
  gBannerArmed = 1;
  // "Banner" has six letters, so the box is 6 * 12 + 20 = 92 wide and 44 high, at x = 310 - 36 =
  // 274, y = 170. It is blended from gWorkScreenBuf at level 0 on frame 0 and level 170 on frame
  // 45.
  const int n = 6, x = 310 - 6 * n, y = 170, w = n * 12 + 20;
  for (auto [frames, level] : {std::pair{0, 0}, {45, 170}, {90, -1}}) {
    gArrivalFrames = frames;
    const std::vector<uint16_t> shown = Rendered();
    if (level < 0) {
      EXPECT_EQ(shown, plain) << "no banner from frame 90";
      continue;
    }
    std::vector<uint16_t> want = plain;
    GfxAlphaBlit16(want.data(), SCREEN_W, SCREEN_H, x, y, gWorkScreenBuf, SCREEN_W, 44, 0, 0, w, 44, level);
    EXPECT_EQ(shown, want) << "frame " << frames;
  }
  gArrivalFrames = 45;
  gSceneId = SCENE_EVENT;
  // In the event scene an armed banner on frame 45 still leaves the picture plain.
  EXPECT_EQ(Rendered(), plain);
  // A 64-byte name without its NUL stays inside the banner's scratch.
  gSceneId = SCENE_FIELD;
  std::memset(gMapData.Name, 'N', sizeof gMapData.Name);
  Rendered();
}

// An actor sprite: one 16 x 32 frame of colour index 1 (pure red), anchor at its foot.
AcfAnim* RedSprite() {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {248, 0, 0}};
  ToolAcfFrame f;
  f.width = 16;
  f.height = 32;
  f.hotX = 8;
  f.hotY = 31;
  f.pixels.assign(16 * 32, 1);
  a.frames.push_back(f);
  a.sequences.push_back({{0, 0, 0, 100}});
  FixWrite("ACTOR.ACF", ToolAcfFile(a, 2));
  AcfAnim* anim = AcfAnimLoadFile("ACTOR.ACF");
  AcfAnimStep(anim);
  return anim;
}

// The bounding box of the pixels that differ between two pictures.
struct Box {
  // An untouched Box keeps x0 at 9999 and x1 at -1, so two identical pictures give w() of -9999
  // rather than 0.
  int x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};
Box Changed(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  Box box;
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x)
      if (a[y * SCREEN_W + x] != b[y * SCREEN_W + x]) {
        box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      }
  return box;
}

TEST_F(MapView, ActorModesDrawAsTheirNumbersSay) {
  Load(60, 40, 400, 300);
  gBannerArmed = 0;
  const std::vector<uint16_t> empty = Rendered();
  // Slot 24 is chosen because it casts no shadow, so the changed box holds only the sprite.
  constexpr int slot = 24;  // no shadow from slot 24 on
  gActorSprite[slot] = RedSprite();
  ASSERT_NE(gActorSprite[slot], nullptr);
  gActorVisible[slot] = 1;
  // A cell column whose upper tiles cover the actor's right half.
  int col = gOriginCol + 10, row = gOriginRow + 8;
  while ((col + row) % 3 != 0) ++col;
  // The foot sits on the cell's bottom-middle pixel. With the 8, 31 hot spot, the 16 x 32 frame
  // spans exactly the cell's width.
  gActorPos[slot] = {col * 16 + 8, row * 16 + 15};
  int screen[2] = {gActorPos[slot].x, gActorPos[slot].y};
  MapConvertToScreen(screen);
  const int px = screen[0] + 4, py = screen[1] - 8;  // the right half, inside the covered cell
  const uint16_t red = GfxMakeColour(248, 0, 0);

  gActorMode[slot] = 0;
  const std::vector<uint16_t> normal = Rendered();
  EXPECT_EQ(normal[py * SCREEN_W + screen[0] - 4], red) << "the left half is not covered";
  EXPECT_NE(normal[py * SCREEN_W + px], red) << "the upper layer covers the right half";
  gActorMode[slot] = ACTOR_MODE_ABOVE;
  const std::vector<uint16_t> uncovered = Rendered();
  gActorMode[slot] = -32;  // its sign holds the bit: never covered
  EXPECT_EQ(Rendered(), uncovered) << "natural size";
  gActorMode[slot] = -16;
  // Mode -16 halves the frame, so 8 x 16 pixels change.
  const Box half = Changed(Rendered(), empty);
  EXPECT_EQ(half.w(), 8);
  EXPECT_EQ(half.h(), 16);

  gActorMode[slot] = 1;
  const std::vector<uint16_t> halfBlend = Rendered();
  gActorMode[slot] = ACTOR_MODE_ABOVE | 1;
  const std::vector<uint16_t> above = Rendered();
  EXPECT_NE(above[py * SCREEN_W + px], halfBlend[py * SCREEN_W + px]) << "drawn over the upper layer";
  EXPECT_NE(above[py * SCREEN_W + px], red) << "half-transparent";

  gActorMode[slot] = 128;  // alpha level 0: at most a step darker than the ground
  const std::vector<uint16_t> faint = Rendered();
  const int gx = screen[0] - 4;
  EXPECT_NE(faint[py * SCREEN_W + gx], red);
  // Compares the low five bits of the 16-bit colour: the faint draw may move them by at most one.
  EXPECT_LE(std::abs((faint[py * SCREEN_W + gx] & 31) - (empty[py * SCREEN_W + gx] & 31)), 1);

  gActorMode[slot] = 300;  // k = 44: 16 x 10 / 32 wide, 32 x 54 / 32 high, whitened
  const Box stretched = Changed(Rendered(), empty);
  EXPECT_EQ(stretched.w(), 5);
  EXPECT_EQ(stretched.h(), 54);
  gActorMode[slot] = 400;  // no mode: nothing drawn
  EXPECT_EQ(Rendered(), empty);
}

// The work buffer is filled with a pattern that must survive a render that draws slot 1's shadow.
// ACTOR_MODE_ABOVE then drops the shadow, and the picture changes.
TEST_F(MapView, ShadowsKeepTheFadeInPictureWhole) {
  Load(60, 40, 400, 300);
  gActorSprite[1] = RedSprite();
  gActorVisible[1] = 1;
  gActorMode[1] = 0;
  gActorPos[1] = {gOriginCol * 16 + 100, gOriginRow * 16 + 100};
  for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) gWorkScreenBuf[i] = static_cast<uint16_t>(i * 7);
  std::vector<uint16_t> kept(gWorkScreenBuf, gWorkScreenBuf + SCREEN_W * SCREEN_H);
  gBannerArmed = 0;
  const std::vector<uint16_t> withShadow = Rendered();
  EXPECT_TRUE(std::equal(kept.begin(), kept.end(), gWorkScreenBuf));
  gActorMode[1] = ACTOR_MODE_ABOVE;  // no shadow
  EXPECT_NE(Rendered(), withShadow);
}

TEST_F(MapView, TheBackgroundPictureIsClippedAndNeedsNoSpan) {
  // 36 x 16 = 576 and 21 x 16 = 336 are exactly the view's size, so there is no room to scroll.
  Load(36, 21, 300, 200);  // Width x 16 - 576 and Height x 16 - 336 are both 0
  std::filesystem::create_directories("DATA/GRP");
  uint8_t rgbx[256][4] = {};
  rgbx[5][0] = 200;
  // A 100 x 60 picture of colour index 5, whose palette entry holds red 200, saved loose under
  // DATA/GRP.
  GfxImage* bg = GfxCreateImage(100, 60, &rgbx[0][0]);
  std::memcpy(bg->Palette, rgbx, sizeof rgbx);
  std::memset(bg->Pixels, 5, 100 * 60);
  ASSERT_TRUE(FixtureSaveLoose("DATA/GRP/BG.CGR", bg));
  ASSERT_EQ(MapSetBackground("BG.CGR"), 1);
  ASSERT_NE(gMapBackground, nullptr);
  std::memset(gViewImage->Pixels, 0, RING_W * RING_H);  // all transparent over the picture
  gBannerArmed = 0;
  // With every ring pixel at 0 and kind 2, the background picture shows at the view's top-left.
  gMapKind = 2;
  const std::vector<uint16_t> shown = Rendered();
  EXPECT_EQ(shown[VIEW_Y * SCREEN_W + VIEW_X], GfxMakeColour(200, 0, 0));
  // "%" clears the background to null and "!" sets MAP_BACKGROUND_MARKER. The last call clears it
  // again.
  MapSetBackground("%");
  EXPECT_EQ(gMapBackground, nullptr);
  MapSetBackground("!");
  EXPECT_EQ(gMapBackground, MAP_BACKGROUND_MARKER);
  MapSetBackground("%");
}

}  // namespace
