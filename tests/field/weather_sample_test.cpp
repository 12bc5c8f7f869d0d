// The weather of the sample tree in the test mode, a frame at a time as the
// field runs it: clouds gather over section 27, rain and lightning follow
// when the level is set to its lowest, the dark room leaves a light round the
// heroine, and the colour filter turns the view warm and back. Frames are
// saved as field-weather-*.bmp in the build folder.
#include <algorithm>
#include <vector>

#include "field/map_weather.h"
#include "field/sample_fixture.h"
#include "game/clock.h"
#include "game/random.h"

namespace {

class SampleWeather : public SampleField {
 protected:
  void SetUp() override {
    gWeatherLevel = 0;
    gWeatherDrift = 15;
    gClock = 2304;
    GameRandSetState(1);
    gFieldColourMode = 0;
    SampleField::SetUp();
  }
  void TearDown() override {
    SampleField::TearDown();
    gWeatherLevel = 0;
    gWeatherDrift = 15;
    gWeatherType = -1;
    for (WeatherCloud& c : gWeatherClouds) c = {0, 0, 0, 0};
    gFieldColourMode = 0;
  }
  // Frames of the field with one key (or none) held: actors, their
  // animation and the weather's step, the drift, then the drawing.
  void Run(int frames, const char* key = nullptr) {
    HoldKey(key);
    for (int f = 0; f < frames; ++f) Frame();
  }
  void Frame() {
    InpPoll();
    InpUpdate();
    MapRunActorScripts();
    MapAnimateActors();
    MapCyclePalette();
    MapDriftWeather();
    MapRender();
    GfxPresent();
  }
  void Save(const char* name) { SaveFrame("field-weather-", name); }
  std::vector<uint16_t> View() const {
    std::vector<uint16_t> v;
    for (int y = VIEW_Y; y < VIEW_Y + VIEW_H; ++y)
      v.insert(v.end(), gScreenBuf + y * SCREEN_W + VIEW_X, gScreenBuf + y * SCREEN_W + VIEW_X + VIEW_W);
    return v;
  }
  // The view drawn again as it is now, with the weather of another type.
  std::vector<uint16_t> ViewWith(int type) {
    const int clock = gClock, saved = gWeatherType, drift = gWeatherDrift;
    const uint32_t state = GameRandGetState();
    gClock = clock - 1;  // the tint of the frame just drawn
    gWeatherType = type;
    MapRender();
    gWeatherType = saved;
    gClock = clock;
    gWeatherDrift = drift;
    GameRandSetState(state);
    return View();
  }
  static int Differ(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

TEST_F(SampleWeather, CloudsGatherThenRainAndLightningFollow) {
  Run(1);
  Save("clear");
  EXPECT_EQ(gWeatherType, WEATHER_CLOUDS);
  Run(20);
  EXPECT_EQ(gWeatherLevel, 255);
  int out = 0;
  for (const WeatherCloud& c : gWeatherClouds) out += c.x != WEATHER_CLOUD_PARK;
  EXPECT_EQ(out, 4) << "four clouds at the top level";
  Run(160);
  Save("clouds");
  const std::vector<uint16_t> cloudy = View();
  const std::vector<uint16_t> clear = ViewWith(-1);
  EXPECT_GT(Differ(cloudy, clear), 5000) << "clouds over the view";

  // The lowest level: rain at once, lightning now and then.
  MapSetWeather(-258);
  gWeatherDrift = 0;
  Run(1);
  EXPECT_EQ(gWeatherType, WEATHER_RAIN);
  ASSERT_NE(gWeatherAnims[63], nullptr);
  Run(12);
  Save("rain");
  const std::vector<uint16_t> rain = View();
  const std::vector<uint16_t> dry = ViewWith(-1);
  EXPECT_GT(Differ(rain, dry), 64) << "drops over the view";
  int flashes = 0;
  for (int f = 0; f < 400; ++f) {
    // The storm held at its worst: the clock's re-rolls would let it ease.
    MapSetWeather(-258);
    Frame();
    // The lightning roll is the frame's last draw from the generator.
    const bool rolled = static_cast<int>((GameRandGetState() >> 16) & 0x7FF) < -gWeatherLevel - 220;
    // A flash whitens every pixel of the view at least halfway.
    const std::vector<uint16_t> v = View();
    const bool flash = std::all_of(v.begin(), v.end(), [](uint16_t p) { return (gIs565 ? p >> 11 : p >> 10) >= 15; });
    EXPECT_EQ(flash, rolled) << "frame " << f;
    if (flash && flashes++ == 0) Save("lightning");
  }
  EXPECT_GT(flashes, 0);
}

TEST_F(SampleWeather, TheDarkRoomLeavesALightRoundTheHeroine) {
  MapSetKind(0, 0, MAP_KIND_TOWN);
  ASSERT_EQ(MapWarp(390, 328, 344), 1);
  MapRedrawView();
  EXPECT_EQ(gWeatherType, WEATHER_DARK);
  Run(2);
  ASSERT_NE(gWeatherPicture, nullptr);
  Save("dark");
  auto at = [](int x, int y) { return gScreenBuf[y * SCREEN_W + x]; };
  int pair[2] = {gActorPos[0].x, gActorPos[0].y};
  MapConvertToScreen(pair);
  EXPECT_EQ(at(40, 40), 0) << "black far from her";
  EXPECT_NE(at(pair[0] + 20, pair[1] - 20), 0) << "lit beside her";
  Run(30, "Up");
  Save("dark-walked");
  EXPECT_LT(gActorPos[0].y, 344 - 60);
  pair[0] = gActorPos[0].x, pair[1] = gActorPos[0].y;
  MapConvertToScreen(pair);
  EXPECT_EQ(gWeatherPos.x, pair[0] - 128);
  EXPECT_EQ(gWeatherPos.y, pair[1] - 128);
}

TEST_F(SampleWeather, TheColourFilterTurnsTheViewWarmAndBack) {
  gWeatherType = -1;
  MapBuildColourFilter();
  Run(1);
  const std::vector<uint16_t> plain = ViewWith(-1);
  Save("plain");
  MapSetColourMode(1);
  const std::vector<uint16_t> warm = ViewWith(-1);
  GfxPresent();
  Save("filter");
  ASSERT_EQ(warm.size(), plain.size());
  for (size_t i = 0; i < warm.size(); ++i) ASSERT_EQ(warm[i], gColourFilter[plain[i]]) << i;
  MapSetColourMode(0);
  EXPECT_EQ(ViewWith(-1), plain);
}

}  // namespace
