// Weather overlays: clouds, rain and lightning, the level's drift, fog,
// darkness round the player, the colour filter and the weather's lifetime
// with the map. Pictures and the rain animation are fixtures in a TempDir.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_fixture.h"
#include "field/map_view.h"
#include "field/map_weather.h"
#include "game/clock.h"
#include "game/random.h"
#include "game/scene.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/testing.h"
#include "tools/acf.h"

namespace {

constexpr uint16_t kGrey565 = 0x8410;  // (16, 32, 16)

// A grey picture whose index at (x, y) is f(x, y); index i is (i, i, i).
template <typename F>
GfxImage* FixPicture(int w, int h, F f) {
  uint8_t rgbx[256][4] = {};
  for (int i = 1; i < 256; ++i) rgbx[i][0] = rgbx[i][1] = rgbx[i][2] = static_cast<uint8_t>(i);
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image->Pixels[y * w + x] = static_cast<uint8_t>(f(x, y));
  return image;
}

// The rain: sequence 0 (drops) and 1 (splashes), each a 2 x 1 frame of colour 1
// anchored at its top-left pixel.
std::vector<uint8_t> FixRainBytes() {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {64, 128, 248}};
  ToolAcfFrame frame;
  frame.width = 2;
  frame.height = 1;
  frame.pixels.assign(2, 1);
  a.frames.push_back(frame);
  a.sequences.push_back({{0, 0, 0, 1000}});
  a.sequences.push_back({{0, 0, 0, 1000}});
  return ToolAcfFile(a, 2);
}

// ASSERT_TRUE inside a void helper returns only from the helper, so a failed write does not stop
// the calling test by itself.
void WriteRain() { ASSERT_TRUE(FixWrite("DATA/FIELD/EFF/EFF_F04.ACF", FixRainBytes())); }
// The 300 x 300 picture is split 152 rows over 148, the two halves that the drawing test checks
// cloud by cloud.
void WriteClouds() {
  // Rows 0-151 index 10, rows 152-299 index 20.
  ASSERT_TRUE(FixtureSaveLoose("DATA/FIELD/EFF/EFF_F01.CGR",
                               FixPicture(300, 300, [](int, int y) { return y < 152 ? 10 : 20; })));
}

// Row-major access with SCREEN_W pixels a row, usable both to read a pixel and to fill one.
uint16_t& Screen(int x, int y) { return gScreenBuf[y * SCREEN_W + x]; }

class Weather : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 640 x 480 screen at 16 bits; the view the tests check is the rectangle 32-607 by 32-367
    // inside it.
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    std::filesystem::create_directories("DATA/FIELD/EFF");
    // Drops any map a previous suite left loaded before this test sets its own weather.
    MapRelease(1);
    // gIs565 is forced to 1 so constants such as kGrey565 read as 5-6-5 colours; TearDown puts the
    // saved value back.
    saved565_ = gIs565;
    gIs565 = 1;
    gWeatherType = WEATHER_CLOUDS;
    gWeatherLevel = 0;
    gWeatherDrift = 15;
    gOriginCol = gOriginRow = gScrollX = gScrollY = 0;
    gSceneId = SCENE_BATTLE;
    gFieldColourMode = 0;
    // A fixed seed keeps every roll of GameRand repeatable from test to test.
    GameRandSetState(1);
    std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0);
  }
  void TearDown() override {
    MapFreeWeather();
    // Later suites share the generator: leave no cloud that respawns.
    gWeatherLevel = 0;
    gWeatherDrift = 15;
    gWeatherType = -1;
    for (WeatherCloud& c : gWeatherClouds) c = {0, 0, 0, 0};
    gIs565 = saved565_;
    MapRelease(1);
    MediaRelease();
  }
  // Counts the clouds that are out, meaning any whose x is not WEATHER_CLOUD_PARK.
  int CloudsOut() const {
    return static_cast<int>(std::count_if(std::begin(gWeatherClouds), std::end(gWeatherClouds),
                                          [](const auto& c) { return c.x != WEATHER_CLOUD_PARK; }));
  }
  // Members are built before SetUp and destroyed after TearDown, so the directory and the test
  // mode span the whole test.
  TempDir dir_;
  TestModeScope testMode_;
  uint16_t saved565_ = 1;
};

TEST_F(Weather, TheLevelSetsHowManyCloudsComeOutAndWhere) {
  WriteClouds();
  const struct {
    int level, clouds;
  } cases[] = {{0, 0}, {29, 0}, {30, 1}, {75, 2}, {119, 3}, {200, 4}, {255, 4}, {-100, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    MapFreeWeather();
    gWeatherLevel = c.level;
    // Each case starts from seed 7, so the count of rolls taken can be replayed below.
    GameRandSetState(7);
    ASSERT_EQ(MapLoadClouds(), 1);
    EXPECT_EQ(CloudsOut(), c.clouds);
    for (int i = 0; i < WEATHER_CLOUD_COUNT; ++i) {
      const WeatherCloud& k = gWeatherClouds[i];
      if (i < c.clouds) {
        // A cloud that comes out starts left of the screen and low, and moves right and up at 2 or
        // 4 pixels a step.
        EXPECT_TRUE(k.x >= -459 && k.x <= -300) << k.x;
        EXPECT_TRUE(k.y >= 320 && k.y <= 959) << k.y;
        EXPECT_TRUE(k.dx == 2 || k.dx == 4);
        EXPECT_TRUE(k.dy == -2 || k.dy == -4);
      } else {
        // Parked clouds share one position and have no speed.
        EXPECT_EQ(k.x, 681);
        EXPECT_EQ(k.y, 681);
        EXPECT_EQ(k.dx, 0);
        EXPECT_EQ(k.dy, 0);
      }
    }
    // Four rolls a cloud, none for a parked one.
    const uint32_t after = GameRandGetState();
    GameRandSetState(7);
    // For level 75, two clouds take eight rolls, and replaying eight rolls from seed 7 must reach
    // the same generator state.
    for (int n = 0; n < 4 * c.clouds; ++n) GameRand();
    EXPECT_EQ(GameRandGetState(), after);
  }
}

TEST_F(Weather, CloudsDriftScrollWithTheViewOnlyInFairWeatherAndWrap) {
  gWeatherClouds[0] = {100, 200, 4, -2};
  gWeatherClouds[1] = {638, 500, 4, -4};  // drifts past 640: parked at level 0
  gWeatherClouds[2] = {-390, 950, 2, -2};
  gWeatherClouds[3] = {WEATHER_CLOUD_PARK, WEATHER_CLOUD_PARK, 0, 0};
  // A drift step with no scroll adds each cloud's speed: cloud 0 goes from (100, 200) to (104,
  // 198).
  MapScrollClouds(0, 0);
  EXPECT_EQ(gWeatherClouds[0].x, 104);
  EXPECT_EQ(gWeatherClouds[0].y, 198);
  EXPECT_EQ(gWeatherClouds[1].x, WEATHER_CLOUD_PARK);

  // A view scroll moves them the other way: left of -400 they come back at
  // 630, below 960 at -100.
  gWeatherType = WEATHER_CLOUDS;
  // The scroll is added to each position: cloud 0 goes from (104, 198) to (88, 214), and cloud 2
  // drifts to (-388, 948), scrolls to (-404, 964) and wraps on both axes.
  MapScrollWeather(-16, 16);
  EXPECT_EQ(gWeatherClouds[0].x, 88);
  EXPECT_EQ(gWeatherClouds[0].y, 214);
  EXPECT_EQ(gWeatherClouds[2].x, 630);
  EXPECT_EQ(gWeatherClouds[2].y, -100);
  // 88 + 600 = 688 lies past 640, so cloud 0 respawns, and at level 0 a respawned cloud is parked.
  MapScrollWeather(600, 0);
  EXPECT_EQ(gWeatherClouds[0].x, WEATHER_CLOUD_PARK) << "past 640 respawned, parked at level 0";

  // In the rain the view's scroll leaves them.
  gWeatherClouds[0] = {100, 200, 4, -2};
  gWeatherType = WEATHER_RAIN;
  MapScrollWeather(-16, 16);
  EXPECT_EQ(gWeatherClouds[0].x, 100);
  EXPECT_EQ(gWeatherClouds[0].y, 200);
}

TEST_F(Weather, CloudsAreHalvesOfThePictureAddedToTheScreen) {
  WriteClouds();
  // The first call loads the picture and parks every cloud; the clouds are then placed by hand and
  // the screen cleared before the real draw.
  gWeatherLevel = 0;  // all parked by the load
  ASSERT_EQ(MapDrawClouds(), 1);
  gWeatherClouds[0] = {40, 40, 0, 0};
  gWeatherClouds[1] = {40, 300, 0, 0};
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0);
  MapDrawClouds();
  // The expected values come from the picture's own colour table, and adding onto a black screen
  // leaves exactly that colour.
  const uint16_t c10 = gWeatherPicture->Colour[10], c20 = gWeatherPicture->Colour[20];
  EXPECT_EQ(Screen(40, 40), c20) << "even clouds: rows 152-299";
  EXPECT_EQ(Screen(339, 187), c20);
  EXPECT_EQ(Screen(40, 188), 0) << "148 rows";
  EXPECT_EQ(Screen(340, 40), 0) << "300 columns";
  EXPECT_EQ(Screen(40, 300), c10) << "odd clouds: rows 0-151";
  EXPECT_EQ(Screen(40, 451), c10);
  EXPECT_EQ(Screen(40, 452), 0);
}

TEST_F(Weather, RainDrawsAParticlePerFourPointsAndLightningBelowMinus220) {
  WriteRain();
  gWeatherType = WEATHER_RAIN;
  // The first step loads the rain animation, which fills the last of the weather animation slots
  // as well.
  ASSERT_EQ(MapStepParticles(), 1);
  ASSERT_NE(gWeatherAnims[63], nullptr);
  // The particles lie on a grid 32 pixels apart starting at (40, 40), so none lands on (33, 33),
  // which stays free to show a flash.
  for (int i = 0; i < WEATHER_PARTICLES; ++i) gWeatherParticles[i] = {40 + (i % 16) * 32, 40 + (i / 16) * 32, 0};
  auto drawn = [&] {
    std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0);
    MapDrawParticles();
    int n = 0;
    for (int i = 0; i < WEATHER_PARTICLES; ++i) n += Screen(gWeatherParticles[i].x, gWeatherParticles[i].y) != 0;
    return n;
  };
  gWeatherLevel = -100;
  // One particle per four points of the level below zero: -100 draws 25, while -3 rounds down to
  // none.
  EXPECT_EQ(drawn(), 25);
  EXPECT_EQ(Screen(33, 33), 0) << "no lightning at -100";
  gWeatherLevel = 0;
  EXPECT_EQ(drawn(), 0);
  gWeatherLevel = -3;
  EXPECT_EQ(drawn(), 0);

  // At -258 all are drawn and lightning strikes for rolls below 38.
  gWeatherLevel = -258;
  uint32_t below = 0, at = 0;
  bool haveBelow = false, haveAt = false;
  // The threshold is 258 - 220 = 38, so the search looks for seeds whose first roll is 37, which
  // strikes, and 38, which does not.
  for (uint32_t s = 0; !(haveBelow && haveAt); ++s) {
    GameRandSetState(s);
    const int roll = GameRand() & 0x7FF;
    if (roll == 37 && !haveBelow) below = s, haveBelow = true;
    if (roll == 38 && !haveAt) at = s, haveAt = true;
  }
  GameRandSetState(below);
  EXPECT_EQ(drawn(), 64);
  EXPECT_EQ(Screen(33, 33), 0x7BEF) << "the view half white";
  // The flash stays inside the view: column 31 lies left of it and (608, 367) just right of it.
  EXPECT_EQ(Screen(31, 33), 0);
  EXPECT_EQ(Screen(608, 367), 0);
  GameRandSetState(at);
  drawn();
  EXPECT_EQ(Screen(33, 33), 0);

  // Drops are added to the view, splashes drawn over it.
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0x0841);
  // Seed `at` rolls 38, so no flash whitens the background.
  GameRandSetState(at);
  MapDrawParticles();
  const uint16_t colour = gWeatherAnims[0]->Colour[1];
  EXPECT_GT(Screen(gWeatherParticles[0].x, gWeatherParticles[0].y), colour);
  EXPECT_EQ(Screen(gWeatherParticles[63].x, gWeatherParticles[63].y), colour);
}

TEST_F(Weather, ParticlesStartOutOfStepAndRenewByTheirAge) {
  WriteRain();
  gWeatherType = WEATHER_RAIN;
  ASSERT_EQ(MapLoadParticles(), 1);
  for (int i = 0; i < WEATHER_PARTICLES; ++i) {
    // Ages start at i % 10, so the particles do not all renew on the same step.
    EXPECT_EQ(gWeatherParticles[i].age, i % 10);
    EXPECT_TRUE(gWeatherParticles[i].x >= 32 && gWeatherParticles[i].x < 608);
    EXPECT_TRUE(gWeatherParticles[i].y >= 32 && gWeatherParticles[i].y < 368);
  }
  // After ten steps particle 0 is at age 10 and still lives, while particle 1 reaches 11 and
  // starts again at 0.
  for (int t = 0; t < 10; ++t) MapStepParticles();
  EXPECT_EQ(gWeatherParticles[0].age, 10) << "a drop lasts while its age is 10";
  EXPECT_EQ(gWeatherParticles[1].age, 0) << "and renews past it";
  EXPECT_EQ(gWeatherParticles[50].age, 10);
  // Particle 50 lives past 10 as a splash: 10 + 30 = 40 still lives, and one step more renews it.
  for (int t = 0; t < 30; ++t) MapStepParticles();
  EXPECT_EQ(gWeatherParticles[50].age, 40);
  MapStepParticles();
  EXPECT_EQ(gWeatherParticles[50].age, 0) << "a splash renews past 40";
}

TEST_F(Weather, TheDriftMovesTheLevelWithinItsRangeAndTurnsCloudsToRain) {
  const struct {
    int type, level, drift, level2, type2;
  } cases[] = {
      {1, 250, 15, 255, 1}, {3, -250, -15, -258, 3}, {1, 5, -15, -10, 3},     {3, -1, 1, 0, 1},
      {1, 0, -1, -1, 3},    {2, 100, 15, 100, 2},    {16, 100, -15, 100, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.level << " " << c.drift);
    gWeatherType = c.type;
    gWeatherLevel = c.level;
    gWeatherDrift = c.drift;
    MapDriftWeather();
    EXPECT_EQ(gWeatherLevel, c.level2);
    EXPECT_EQ(gWeatherType, c.type2);
  }
  // Setting the level keeps it in the same range.
  gWeatherLevel = 10;
  // MapSetWeather returns the previous level and clamps the new one, so -1000 becomes -258 and
  // 1000 becomes 255.
  EXPECT_EQ(MapSetWeather(-1000), 10);
  EXPECT_EQ(MapGetWeather(), -258);
  EXPECT_EQ(MapSetWeather(1000), -258);
  EXPECT_EQ(MapGetWeather(), 255);
  EXPECT_EQ(MapSetWeather(-259), 255);
  EXPECT_EQ(MapGetWeather(), -258);
}

TEST_F(Weather, TheDriftIsRerolledAsTheWorldClockTurns) {
  const struct {
    int kind, clock;
    bool rerolled;
  } cases[] = {{MAP_KIND_WORLD, 127, true},
               {MAP_KIND_WORLD, 128, false},
               {MAP_KIND_WORLD, 6143, true},
               {MAP_KIND_TOWN, 127, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clock);
    gMapKind = c.kind;
    gClock = c.clock;
    gWeatherDrift = 15;
    GameRandSetState(99);
    // The expected drift, -1, 0 or 1, is drawn from seed 99, and the seed is then reset so
    // MapStepPalette draws that same roll.
    const int expected = [] {
      const int r = GameRand() % 3 - 1;
      GameRandSetState(99);
      return r;
    }();
    MapStepPalette();
    EXPECT_EQ(gWeatherDrift, c.rerolled ? expected : 15);
  }
}

TEST_F(Weather, FogDriftsWrapsAndCoversEveryOtherLine) {
  gWeatherPos = {10, 10};
  // A drift step with no scroll moves the fog 2 right and 2 up.
  MapScrollFog(0, 0);
  EXPECT_EQ(gWeatherPos.x, 12);
  EXPECT_EQ(gWeatherPos.y, 8);
  const struct {
    int x, y, dx, dy, x2, y2;
  } wraps[] = {{575, 100, 2, 0, 0, 100},
               {1, 100, -3, 0, 576, 100},
               {100, 1, 0, -2, 100, 336},
               {100, 335, 0, 2, 100, 0},
               {576, 1, 0, 0, 0, 336}};
  for (const auto& w : wraps) {
    gWeatherPos = {w.x, w.y};
    MapScrollFog(w.dx, w.dy);
    EXPECT_EQ(gWeatherPos.x, w.x2) << w.x << "," << w.y;
    EXPECT_EQ(gWeatherPos.y, w.y2) << w.x << "," << w.y;
  }

  // The picture's index tells its column and row apart.
  ASSERT_TRUE(FixtureSaveLoose("DATA/FIELD/EFF/EFF_F03.CGR",
                               FixPicture(576, 168, [](int x, int y) { return 1 + (x / 8 + y) % 200; })));
  gWeatherType = WEATHER_FOG;
  ASSERT_EQ(MapLoadFog(), 1);
  auto colour = [](int x, int y) { return gWeatherPicture->Colour[1 + (x / 8 + y) % 200]; };

  // At offset (0, 0) one 576-column piece, on the even lines of the view.
  MapDrawWeather(1);
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; x += 7) {
      // A 168-row picture covers the 336-line view on even lines only: screen line y shows picture
      // row (y - 32) / 2.
      const bool fog = x >= 32 && x < 608 && y >= 32 && y < 368 && y % 2 == 0;
      ASSERT_EQ(Screen(x, y), fog ? colour(x - 32, (y - 32) / 2) : 0) << x << "," << y;
    }

  // At (100, 60) four pieces: a = 100 columns and b = 30 lines wrap round.
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0);
  gWeatherPos = {100, 60};
  MapDrawFog();
  // At offset (100, 60), screen column 32 + 5 reads picture column 576 - 100 + 5 = 481, and row 3
  // reads 168 - 30 + 3 = 141, since the 60 lines of offset are 30 picture rows.
  EXPECT_EQ(Screen(32 + 5, 32 + 2 * 3), colour(476 + 5, 138 + 3));
  EXPECT_EQ(Screen(32 + 5, 32 + 2 * (30 + 4)), colour(476 + 5, 4));
  EXPECT_EQ(Screen(132 + 7, 32 + 2 * 2), colour(7, 138 + 2));
  EXPECT_EQ(Screen(132 + 7, 32 + 2 * (30 + 9)), colour(7, 9));
  EXPECT_EQ(Screen(132 + 7, 33 + 2 * (30 + 9)), 0);

  // The step drifts it, a view scroll moves it.
  MapDrawWeather(0);
  EXPECT_EQ(gWeatherPos.x, 102);
  EXPECT_EQ(gWeatherPos.y, 58);
  MapScrollWeather(-16, 0);
  EXPECT_EQ(gWeatherPos.x, 86);
}

TEST_F(Weather, DarknessLeavesALightRoundThePlayer) {
  // The light: clear within the middle 64 x 64, index 8 elsewhere.
  ASSERT_TRUE(FixtureSaveLoose("DATA/FIELD/EFF/EFF_F02.CGR", FixPicture(256, 256, [](int x, int y) {
                                 return x >= 96 && x < 160 && y >= 96 && y < 160 ? 0 : 8;
                               })));
  gWeatherType = WEATHER_DARK;
  const struct {
    int px, py;  // the player's screen position (map + 32 with the origin at 0)
  } cases[] = {{320, 200}, {40, 40}, {600, 360}, {160, 300}, {480, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    // With the origin at 0, the view starts 32 pixels in, so the map position is the screen
    // position minus 32.
    gActorPos[0] = {c.px - 32, c.py - 32};
    std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), kGrey565);
    MapDrawWeather(1);
    ASSERT_NE(gWeatherPicture, nullptr);
    // The 256 x 256 light is centred on the player, its top-left 128 pixels up and to the left.
    const int lx = c.px - 128, ly = c.py - 128;
    EXPECT_EQ(gWeatherPos.x, lx);
    EXPECT_EQ(gWeatherPos.y, ly);
    // Inside the picture but outside the clear square the screen loses index 8's colour; beyond
    // the picture, inside the view, it goes black.
    const uint16_t dimmed = static_cast<uint16_t>(kGrey565 - gWeatherPicture->Colour[8]);
    for (int y = 32; y < 368; y += 3)
      for (int x = 32; x < 608; x += 2) {
        const int u = x - lx, v = y - ly;
        uint16_t want = 0;
        if (u >= 96 && u < 160 && v >= 96 && v < 160)
          want = kGrey565;
        else if (u >= 0 && u < 256 && v >= 0 && v < 256)
          want = dimmed;
        ASSERT_EQ(Screen(x, y), want) << x << "," << y;
      }
    // Column 20 lies left of the view, which darkness never touches.
    EXPECT_EQ(Screen(20, 200), kGrey565) << "nothing left of the view";
  }
}

TEST_F(Weather, TheColourFilterMapsBrightnessOntoAWarmRamp) {
  gIs565 = 1;
  MapBuildColourFilter();
  EXPECT_EQ(gColourFilter[0], 2 << 11 | 1 << 6 | 1) << "ramp entry 5";
  EXPECT_EQ(gColourFilter[0xFFFF], 31 << 11 | 31 << 6 | 31) << "ramp entry 95";
  EXPECT_EQ(gColourFilter[0x0020], gColourFilter[0]) << "the lowest green bit is not read";
  EXPECT_EQ(gColourFilter[1 << 11], gColourFilter[1 << 6]) << "one step of any channel is alike";
  gIs565 = 0;
  MapBuildColourFilter();
  EXPECT_EQ(gColourFilter[0], 2 << 10 | 1 << 5 | 1);
  EXPECT_EQ(gColourFilter[0x7FFF], 0x7FFF);
  // In 5-5-5 mode every entry with the top bit set maps to white.
  for (int c = 0x8000; c < 0x10000; ++c) ASSERT_EQ(gColourFilter[c], 0x7FFF) << c;

  // Colour mode 1 rewrites exactly the view.
  gIs565 = 1;
  MapBuildColourFilter();
  gWeatherType = -1;
  // The border keeps 0x1234 while only the view is filtered, which the loop below checks pixel by
  // pixel.
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), 0x1234);
  gFieldColourMode = 1;
  MapRender();
  // Mode 0 again, so later renders in this suite come out unfiltered.
  gFieldColourMode = 0;
  const uint16_t filtered = gColourFilter[0x1234];
  ASSERT_NE(filtered, 0x1234);
  for (int y = 0; y < SCREEN_H; ++y)
    for (int x = 0; x < SCREEN_W; ++x) {
      const bool view = x >= 32 && x < 608 && y >= 32 && y < 368;
      ASSERT_EQ(Screen(x, y), view ? filtered : 0x1234) << x << "," << y;
    }
}

TEST_F(Weather, AMapChangeFreesTheWeatherAndAMissingFileIsTriedOncePerMap) {
  FixWriteTilesets();
  FixWriteMap("M_MAP27", *FixMap(40, 30));
  FixWriteMap("M_MAP28", *FixMap(40, 30));
  WriteClouds();
  WriteRain();
  ASSERT_EQ(MapCreateViewImage(), 1);
  ASSERT_EQ(MapWarp(27, 200, 200), 1);
  EXPECT_EQ(gWeatherType, WEATHER_CLOUDS);
  // A negative level with a falling drift makes the first step turn the clouds into rain, so both
  // the picture and the rain get loaded.
  gWeatherLevel = -40;
  gWeatherDrift = -1;
  MapDrawWeather(1);
  MapDrawWeather(0);
  EXPECT_NE(gWeatherPicture, nullptr);
  EXPECT_NE(gWeatherAnims[0], nullptr);
  // The warp frees the picture and every animation, but keeps the level and the drift.
  ASSERT_EQ(MapWarp(28, 200, 200), 1);
  EXPECT_EQ(gWeatherPicture, nullptr);
  for (AcfAnim* a : gWeatherAnims) EXPECT_EQ(a, nullptr);
  EXPECT_EQ(gWeatherLevel, -40) << "the level outlives the map";
  EXPECT_EQ(gWeatherDrift, -1);
  // Loading the clouds frees any weather held, so the rain comes back a step later.
  MapDrawWeather(0);
  MapDrawWeather(1);
  MapDrawWeather(0);
  EXPECT_NE(gWeatherPicture, nullptr);
  EXPECT_NE(gWeatherAnims[0], nullptr);

  // Missing on this map: not tried again until the next map.
  std::filesystem::remove("DATA/FIELD/EFF/EFF_F01.CGR");
  std::filesystem::remove("DATA/FIELD/EFF/EFF_F04.ACF");
  ASSERT_EQ(MapWarp(27, 200, 200), 1);
  // Three frames of stepping and drawing find nothing to load while the files are missing.
  for (int f = 0; f < 3; ++f) {
    MapDrawWeather(0);
    MapDrawWeather(1);
  }
  EXPECT_EQ(gWeatherPicture, nullptr);
  EXPECT_EQ(gWeatherAnims[0], nullptr);
  // The files are back, yet loading is not tried again on this map.
  WriteClouds();
  WriteRain();
  const uint32_t before = GameRandGetState();
  MapDrawWeather(0);
  MapDrawWeather(1);
  EXPECT_EQ(gWeatherPicture, nullptr) << "not opened a second time on this map";
  EXPECT_EQ(gWeatherAnims[0], nullptr);
  const uint32_t after = GameRandGetState();
  GameRandSetState(before);
  GameRand();
  EXPECT_EQ(GameRandGetState(), after) << "only the lightning roll was taken";
  // A new map clears the record of the failed load, so the files open again.
  ASSERT_EQ(MapWarp(28, 200, 200), 1);
  MapDrawWeather(1);
  MapDrawWeather(0);
  EXPECT_NE(gWeatherPicture, nullptr);
  EXPECT_NE(gWeatherAnims[0], nullptr);
}

}  // namespace
