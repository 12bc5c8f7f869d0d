// Weather overlays over the field view and the colour filter.
//
// The map's weather type (gWeatherType) picks the overlay: 1 clouds and 3
// rain (each turns into the other as the level crosses 0), 2 fog on
// alternate lines, 16 darkness with a light round the player. Its picture
// and rain particles belong to the current map: MapFreeWeather (called by
// the map load and release) frees them and the next step or draw loads what
// the type needs. A file found missing is not tried again on that map. The
// level, the drift and the clouds' positions outlive the map.
#pragma once

#include <cstdint>

struct AcfAnim;
struct GfxImage;

constexpr int WEATHER_CLOUDS = 1, WEATHER_FOG = 2, WEATHER_RAIN = 3, WEATHER_DARK = 16;
constexpr int WEATHER_LEVEL_MIN = -258, WEATHER_LEVEL_MAX = 255;
constexpr int WEATHER_CLOUD_COUNT = 4;
constexpr int WEATHER_PARTICLES = 64;
constexpr int WEATHER_DROPS = 48;  // particles 0-47 drops, the rest splashes
constexpr int WEATHER_CLOUD_PARK = 681;

// The weather's strength, -258 to 255: positive clouds (one per 30 points, at
// most 4), negative rain (one particle per 4 points, lightning below -220).
extern int gWeatherLevel;
// Added to the level every field frame; re-rolled to -1, 0 or 1 as the clock turns.
extern int gWeatherDrift;
// The picture of the current type: clouds, fog or the light. Null when none is held.
extern GfxImage* gWeatherPicture;
// The filtered colour of every 16-bit colour (colour mode 1).
extern uint16_t gColourFilter[65536];

struct WeatherCloud {
  int x, y, dx, dy;  // screen pixels
};
extern WeatherCloud gWeatherClouds[WEATHER_CLOUD_COUNT];
struct WeatherParticle {
  int x, y;  // screen position
  int16_t age;
};
// The rain: one load of "EFF_F04.ACF" and 63 clones, null while not loaded.
extern AcfAnim* gWeatherAnims[WEATHER_PARTICLES];
extern WeatherParticle gWeatherParticles[WEATHER_PARTICLES];
// The fog's scroll offset, or the light's top-left corner on the screen.
struct WeatherPos {
  int x, y;
};
extern WeatherPos gWeatherPos;

// Draws the current overlay into gScreenBuf (draw 1) or only steps it (0). 1.
int MapDrawWeather(int draw);
// Moves clouds (type 1 only) or fog (type 2) with the view: the negated scroll. 1.
int MapScrollWeather(int dx, int dy);
// The per-frame change of the level, for types 1 and 3: the drift added and
// clamped, the type following the sign. 1.
int MapDriftWeather();
// Frees the picture and the particles, and forgets which files were missing. 1.
int MapFreeWeather();
// Fills gColourFilter for the current pixel layout (gIs565). 1.
int MapBuildColourFilter();
int MapGetWeather();
// Sets the level, clamped to -258..255; the old level.
int MapSetWeather(int level);

// The overlays' parts.
// Frees any weather held and loads the clouds' picture, then respawns clouds 0-3.
int MapLoadClouds();
// Cloud i afresh from the left below the view, or parked when the level
// allows fewer clouds.
int MapRespawnCloud(int i);
// Moves the clouds with a view scroll; (0, 0) is their own drift.
int MapScrollClouds(int dx, int dy);
int MapDrawClouds();
// Loads the rain particles, each at a different point of its animation.
int MapLoadParticles();
int MapRespawnParticle(int i);
// Ages every particle by one tick; drops renew past 10, splashes past 40.
int MapStepParticles();
// The particles the level asks for, then perhaps a lightning flash.
int MapDrawParticles();
// Frees any weather held and loads the fog's picture at offset (0, 0).
int MapLoadFog();
// Moves the fog's offset, wrapping; (0, 0) is its drift of (2, -2).
int MapScrollFog(int dx, int dy);
int MapDrawFog();
int MapLoadSpotlight();
// Black round a 256 x 256 light centred on the player.
int MapDrawSpotlight();
