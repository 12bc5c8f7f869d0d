// The weather overlays of the sample tree drawn into the screen (clouds with
// all 64 rain particles, fog, darkness), the colour filter's pass over the
// view and the filter's build, each beside a memcpy of the screen's pixels.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "bench/beside.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "field/map_weather.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/support/testing.h"

namespace {

// The display in the test mode, working in the sample tree.
class WeatherScene {
 public:
  explicit WeatherScene(int type) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(OSKAVIND_SAMPLE_DIR);
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    gWeatherType = type;
    gActorPos[0] = {300, 180};
  }
  ~WeatherScene() {
    MapFreeWeather();
    gWeatherType = -1;
    gWeatherLevel = 0;
    MediaRelease();
    std::filesystem::current_path(old_);
  }

 private:
  std::filesystem::path old_;
  TestModeScope testMode_;
};

std::vector<uint16_t> gFrom(SCREEN_W*SCREEN_H, 0x1234), gTo(SCREEN_W*SCREEN_H);

void Overlay(benchmark::State& state, int type, int level, const char* ratio) {
  WeatherScene scene(type);
  gWeatherLevel = level;
  MapDrawWeather(0);
  MapDrawWeather(1);
  TimeBeside(state, ratio, 0, Memcpy(gTo.data(), gFrom.data(), gFrom.size() * 2), [] {
    MapDrawWeather(0);
    MapDrawWeather(1);
  });
}

// Clouds at the top level, and the heaviest rain with its 64 particles.
void BM_WeatherClouds(benchmark::State& state) { Overlay(state, WEATHER_CLOUDS, 255, "clouds_vs_memcpy"); }
BENCHMARK(BM_WeatherClouds)->UseManualTime();
void BM_WeatherRain(benchmark::State& state) { Overlay(state, WEATHER_RAIN, -258, "rain_vs_memcpy"); }
BENCHMARK(BM_WeatherRain)->UseManualTime();
void BM_WeatherFog(benchmark::State& state) { Overlay(state, WEATHER_FOG, 0, "fog_vs_memcpy"); }
BENCHMARK(BM_WeatherFog)->UseManualTime();
void BM_WeatherDarkness(benchmark::State& state) { Overlay(state, WEATHER_DARK, 0, "darkness_vs_memcpy"); }
BENCHMARK(BM_WeatherDarkness)->UseManualTime();

// Colour mode 1's pass: every pixel of the view through the filter.
void BM_ColourFilterPass(benchmark::State& state) {
  WeatherScene scene(-1);
  MapBuildColourFilter();
  TimeBeside(state, "filter_pass_vs_memcpy", 0, Memcpy(gTo.data(), gFrom.data(), gFrom.size() * 2), [] {
    for (int y = VIEW_Y; y < VIEW_Y + VIEW_H; ++y)
      for (uint16_t* p = gScreenBuf + y * SCREEN_W + VIEW_X; p < gScreenBuf + y * SCREEN_W + VIEW_X + VIEW_W; ++p)
        *p = gColourFilter[*p];
    benchmark::DoNotOptimize(gScreenBuf);
  });
}
BENCHMARK(BM_ColourFilterPass)->UseManualTime();

void BM_BuildColourFilter(benchmark::State& state) {
  WeatherScene scene(-1);
  TimeBeside(state, "filter_build_vs_memcpy", 0, Memcpy(gTo.data(), gFrom.data(), gFrom.size() * 2), [] {
    MapBuildColourFilter();
    benchmark::DoNotOptimize(gColourFilter);
  });
}
BENCHMARK(BM_BuildColourFilter)->UseManualTime();

}  // namespace
