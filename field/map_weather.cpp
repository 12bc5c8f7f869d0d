// Weather overlays over the field view and the colour filter.
#include "field/map_weather.h"

#include <algorithm>
#include <iterator>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "game/random.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/math.h"

// Draws and moves the field's weather over the view: drifting clouds, rain particles with
// lightning, a scrolling fog layer, and a spotlight around the player that blacks out the rest of
// the view. MapDrawWeather with draw 0 moves the overlays and with draw 1 paints them onto
// gScreenBuf, while the view's scrolls shift clouds and fog through MapScrollWeather. One picture
// at a time is held in gWeatherPicture, loaded when first needed. A file found missing is not read
// again until MapFreeWeather. MapBuildColourFilter fills a table that maps each 16-bit colour to a
// shade of one colour ramp.
int gWeatherDrift = 15;
int gWeatherLevel = 0;
GfxImage* gWeatherPicture = nullptr;
uint16_t gColourFilter[65536];
WeatherCloud gWeatherClouds[WEATHER_CLOUD_COUNT];
AcfAnim* gWeatherAnims[WEATHER_PARTICLES];
WeatherParticle gWeatherParticles[WEATHER_PARTICLES];
WeatherPos gWeatherPos;

namespace {

constexpr const char* kCloudFile = "DATA\\FIELD\\EFF\\EFF_F01.CGR";
constexpr const char* kLightFile = "DATA\\FIELD\\EFF\\EFF_F02.CGR";
constexpr const char* kFogFile = "DATA\\FIELD\\EFF\\EFF_F03.CGR";
constexpr const char* kRainFile = "DATA\\FIELD\\EFF\\EFF_F04.ACF";

constexpr int kCloudW = 300, kCloudSplit = 152, kCloudH = 300;
constexpr int kCloudRight = 640, kCloudLeft = -400, kCloudBottom = 960;
constexpr int kFogW = 576, kFogH = 168, kFogRows = 336;
constexpr int kFogPitch = 2 * SCREEN_W, kFogTop = VIEW_Y / 2;
constexpr int kLightSize = 256, kLightHalf = 128;
constexpr int kDropAge = 10, kSplashAge = 40;
constexpr int kLightningFrom = 220;
constexpr int kRampSize = 96;

// Which picture gWeatherPicture holds, and which files this map found missing.
enum Picture { kNone, kClouds, kFog, kLight };
Picture gHeld = kNone;
// Set when a file fails to load, so the per-frame calls do not read it again; MapFreeWeather
// clears them.
bool gMissing[4];
bool gRainMissing = false;

// Frees what the current map holds, keeping what was found missing.
void FreeHeld() {
  GfxFreeImage(gWeatherPicture);
  gWeatherPicture = nullptr;
  gHeld = kNone;
  // Slot 0 stands for all particle animations: they are loaded together and freed together, so
  // loading any picture also drops the rain animations until the next particle step reloads them.
  if (gWeatherAnims[0])
    for (int i = WEATHER_PARTICLES - 1; i >= 0; --i) {
      AcfAnimFree(gWeatherAnims[i]);
      gWeatherAnims[i] = nullptr;
    }
}

// Frees the weather held and loads the picture of a kind, once per map when missing.
bool LoadPicture(Picture kind, const char* path) {
  // A kind whose file already failed is refused without touching what is held.
  if (gMissing[kind]) return false;
  FreeHeld();
  gWeatherPicture = CgrLoadFile(path);
  gHeld = gWeatherPicture ? kind : kNone;
  gMissing[kind] = !gWeatherPicture;
  return gWeatherPicture != nullptr;
}

// The picture of a kind: held, or loaded now; false without it.
bool Need(Picture kind) {
  if (gHeld == kind) return true;
  switch (kind) {
    // The load functions also set up the kind's state: the clouds respawn and the fog position
    // resets.
    case kClouds: return MapLoadClouds() && gHeld == kClouds;
    case kFog: return MapLoadFog() && gHeld == kFog;
    case kLight: return MapLoadSpotlight() && gHeld == kLight;
    default: return false;
  }
}

// All colour bits set, in the 5-6-5 or the 5-5-5 layout.
uint16_t White() { return gIs565 ? 0xFFFF : 0x7FFF; }

}  // namespace

int MapDrawWeather(int draw) {
  switch (gWeatherType) {
    case WEATHER_CLOUDS:
    case WEATHER_RAIN:
      // Clouds and rain share this path; the weather level decides how many clouds and particles
      // show. Draw 0 moves the clouds one frame on their own speeds and ages the particles.
      if (draw) {
        MapDrawClouds();
        MapDrawParticles();
      } else {
        MapScrollClouds(0, 0);
        MapStepParticles();
      }
      break;
    case WEATHER_FOG:
      // Fog moves only once its picture is held or can be loaded; darkness has nothing to move.
      if (draw)
        MapDrawFog();
      else if (Need(kFog))
        MapScrollFog(0, 0);
      break;
    case WEATHER_DARK:
      if (draw) MapDrawSpotlight();
      break;
    default: break;
  }
  return 1;
}

int MapScrollWeather(int dx, int dy) {
  if (gWeatherType == WEATHER_CLOUDS) MapScrollClouds(dx, dy);
  // Fog shifts only when already held, so a view scroll never loads it.
  if (gWeatherType == WEATHER_FOG && gHeld == kFog) MapScrollFog(dx, dy);
  return 1;
}

int MapDriftWeather() {
  if (gWeatherType != WEATHER_CLOUDS && gWeatherType != WEATHER_RAIN) return 1;
  // Clouds and rain lie on one scale: the level moves by gWeatherDrift each call, within the
  // clamp, and any level below 0 is rain. Level 10 with drift -15 gives -5 and rain.
  gWeatherLevel = std::clamp(gWeatherLevel + gWeatherDrift, WEATHER_LEVEL_MIN, WEATHER_LEVEL_MAX);
  gWeatherType = gWeatherLevel < 0 ? WEATHER_RAIN : WEATHER_CLOUDS;
  return 1;
}

int MapFreeWeather() {
  FreeHeld();
  std::fill(std::begin(gMissing), std::end(gMissing), false);
  gRainMissing = false;
  return 1;
}

int MapGetWeather() { return gWeatherLevel; }

int MapSetWeather(int level) {
  const int old = gWeatherLevel;
  // Below -259 the rain would ask for more particles than there are.
  gWeatherLevel = std::clamp(level, WEATHER_LEVEL_MIN, WEATHER_LEVEL_MAX);
  return old;
}

int MapBuildColourFilter() {
  uint16_t ramp[kRampSize];
  for (int i = 0; i < kRampSize; ++i) {
    // a runs from 0 to 89 across the 96 entries and green climbs from 0 to 31 as i / 3. An entry
    // that comes out 0 is stored as 1, so no filtered colour is 0.
    const int a = i * 90 / kRampSize;
    const int red = MathSin(a) >> 7, green = i / 3, blue = 31 - (MathCos(a) * 31 >> 12);
    const int entry = gIs565 ? red << 11 | green << 6 | blue : red << 10 | green << 5 | blue;
    ramp[i] = static_cast<uint16_t>(entry ? entry : 1);
  }
  // The sum of the three 5-bit channels plus 5 picks the ramp entry, capped at 95: black takes
  // entry 5, and white (93 + 5) is capped. In 5-6-5 only the top five green bits count.
  auto shade = [&](int r, int g, int b) { return ramp[std::min(r + g + b + 5, kRampSize - 1)]; };
  if (gIs565) {
    for (int c = 0; c < 65536; ++c) gColourFilter[c] = shade(c >> 11, (c >> 6) & 31, c & 31);
  } else {
    // In 5-5-5, colours with the top bit set stay plain white.
    std::fill(std::begin(gColourFilter), std::end(gColourFilter), 0x7FFF);
    for (int c = 0; c < 32768; ++c) gColourFilter[c] = shade((c >> 10) & 31, (c >> 5) & 31, c & 31);
  }
  return 1;
}

int MapLoadClouds() {
  if (!LoadPicture(kClouds, kCloudFile)) return 0;
  for (int i = 0; i < WEATHER_CLOUD_COUNT; ++i) MapRespawnCloud(i);
  return 1;
}

int MapRespawnCloud(int i) {
  if (i < 0 || i >= WEATHER_CLOUD_COUNT) return 0;
  WeatherCloud& c = gWeatherClouds[i];
  // One cloud flies per 30 levels: a level of 95 gives 3, while any level below 30, rain included,
  // parks every cloud without motion.
  const int n = std::min(gWeatherLevel / 30, WEATHER_CLOUD_COUNT);
  if (i < n) {
    c.x = -300 - GameRand() % 160;
    c.y = 320 + GameRand() % 640;
    c.dx = 2 + 2 * (GameRand() % 2);
    c.dy = -(2 + 2 * (GameRand() % 2));
  } else {
    c = {WEATHER_CLOUD_PARK, WEATHER_CLOUD_PARK, 0, 0};
  }
  return 1;
}

int MapScrollClouds(int dx, int dy) {
  for (int i = 0; i < WEATHER_CLOUD_COUNT; ++i) {
    WeatherCloud& c = gWeatherClouds[i];
    // A zero shift is the frame's own drift; here only leaving past the right edge respawns a
    // cloud.
    if (dx == 0 && dy == 0) {
      c.x += c.dx;
      c.y += c.dy;
      if (c.x > kCloudRight) MapRespawnCloud(i);
      continue;
    }
    // A view scroll moves every cloud by its shift. Past the right edge a cloud respawns, past the
    // left edge it wraps to 630, and below 960 it wraps to -100.
    c.x += dx;
    c.y += dy;
    if (c.x > kCloudRight)
      MapRespawnCloud(i);
    else if (c.x < kCloudLeft)
      c.x = 630;
    if (c.y > kCloudBottom) c.y = -100;
  }
  return 1;
}

int MapDrawClouds() {
  if (!Need(kClouds)) return 0;
  for (int i = 0; i < WEATHER_CLOUD_COUNT; ++i) {
    const WeatherCloud& c = gWeatherClouds[i];
    // Even clouds show the lower piece of the picture, odd ones the upper.
    const int sy = i % 2 ? 0 : kCloudSplit, rows = i % 2 ? kCloudSplit : kCloudH - kCloudSplit;
    GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, c.x, c.y, gWeatherPicture, 0, sy, kCloudW, rows, 1, 2);
  }
  return 1;
}

int MapLoadParticles() {
  if (gRainMissing) return 0;
  gWeatherAnims[0] = AcfAnimLoadFile(kRainFile);
  if (!gWeatherAnims[0]) {
    gRainMissing = true;
    return 0;
  }
  // The other particles play clones of slot 0's animation.
  for (int i = 1; i < WEATHER_PARTICLES; ++i) gWeatherAnims[i] = AcfAnimClone(gWeatherAnims[0]);
  for (int i = 0; i < WEATHER_PARTICLES; ++i) {
    MapRespawnParticle(i);
    // Out of step with each other.
    for (int t = 0; t < i % 10; ++t) AcfAnimStep(gWeatherAnims[i]);
    // Particle 13 starts three frames in at age 3, so the particles do not all respawn on the same
    // frame.
    gWeatherParticles[i].age = static_cast<int16_t>(i % 10);
  }
  return 1;
}

int MapRespawnParticle(int i) {
  if (i < 0 || i >= WEATHER_PARTICLES) return 0;
  WeatherParticle& p = gWeatherParticles[i];
  p.x = VIEW_X + GameRand() % VIEW_W;
  p.y = VIEW_Y + GameRand() % VIEW_H;
  p.age = 0;
  // Particles below WEATHER_DROPS play sequence 0 and the rest sequence 1.
  AcfAnimSetSequence(gWeatherAnims[i], i < WEATHER_DROPS ? 0 : 1);
  AcfAnimStep(gWeatherAnims[i]);
  return 1;
}

int MapStepParticles() {
  // The animations load on the first step; once the file is found missing, this gives 0 each frame
  // without reading it again.
  if (!gWeatherAnims[0] && !MapLoadParticles()) return 0;
  for (int i = 0; i < WEATHER_PARTICLES; ++i) {
    AcfAnimStep(gWeatherAnims[i]);
    WeatherParticle& p = gWeatherParticles[i];
    ++p.age;
    // A drop lives 11 frames (age above 10) and a splash 41 before it moves to a new place.
    if (p.age > (i < WEATHER_DROPS ? kDropAge : kSplashAge)) MapRespawnParticle(i);
  }
  return 1;
}

int MapDrawParticles() {
  if (gWeatherAnims[0]) {
    // One particle shows per 4 levels below 0: a level of -100 shows 25, and a positive level
    // shows none.
    const int count = gWeatherLevel < 0 ? std::min(-gWeatherLevel / 4, WEATHER_PARTICLES) : 0;
    for (int i = 0; i < count; ++i)
      AcfAnimDraw(gWeatherAnims[i], gScreenBuf, SCREEN_W, SCREEN_H, gWeatherParticles[i].x, gWeatherParticles[i].y,
                  i < WEATHER_DROPS ? 2 : 0);
  }
  // The roll is taken on every drawn frame, whatever the level.
  if ((GameRand() & 0x7FF) < -gWeatherLevel - kLightningFrom)
    GfxHalfFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H, White());
  return 1;
}

int MapLoadFog() {
  if (!LoadPicture(kFog, kFogFile)) return 0;
  gWeatherPos = {0, 0};
  return 1;
}

int MapScrollFog(int dx, int dy) {
  // A zero shift takes the fog's own drift of (2, -2); x wraps within 0-576 and y within 0-336.
  if (dx == 0 && dy == 0) dx = 2, dy = -2;
  gWeatherPos.x += dx;
  if (gWeatherPos.x > kFogW)
    gWeatherPos.x = 0;
  else if (gWeatherPos.x < 0)
    gWeatherPos.x = kFogW;
  gWeatherPos.y += dy;
  if (gWeatherPos.y < 0)
    gWeatherPos.y = kFogRows;
  else if (gWeatherPos.y > kFogRows)
    gWeatherPos.y = 0;
  return 1;
}

int MapDrawFog() {
  if (!Need(kFog)) return 0;
  // Twice the pitch and half the height: the fog lands on every other line.
  const int a = gWeatherPos.x, b = gWeatherPos.y / 2;
  auto piece = [](int x, int y, int sx, int sy, int w, int h) {
    if (w > 0 && h > 0)
      GfxDrawImageMode(gScreenBuf, kFogPitch, SCREEN_H / 2, x, y, gWeatherPicture, sx, sy, w, h, 1, 2);
  };
  // The four pieces tile the 576 x 168 picture shifted by (a, b) with wrap-around, the picture's
  // bottom-right part filling the top-left. With a 100 and b 40, this piece copies 100 x 40 from
  // (476, 128); a piece of zero width or height is skipped.
  piece(VIEW_X, kFogTop, kFogW - a, kFogH - b, a, b);
  piece(VIEW_X, kFogTop + b, kFogW - a, 0, a, kFogH - b);
  piece(VIEW_X + a, kFogTop, 0, kFogH - b, kFogW - a, b);
  piece(VIEW_X + a, kFogTop + b, 0, 0, kFogW - a, kFogH - b);
  return 1;
}

int MapLoadSpotlight() { return LoadPicture(kLight, kLightFile) ? 1 : 0; }

int MapDrawSpotlight() {
  if (!Need(kLight)) return 0;
  // The 256 x 256 light is centred on actor 0's screen place, and its top-left is kept in
  // gWeatherPos. The view is filled black above and below the light, and on either side at the
  // light's height cut at the view's bottom. With the player at screen (320, 200) the light sits
  // at (192, 72), leaving 40 rows above, 40 below and 160 columns on each side.
  int pair[2] = {gActorPos[0].x, gActorPos[0].y};
  MapConvertToScreen(pair);
  const int lx = pair[0] - kLightHalf, ly = pair[1] - kLightHalf;
  gWeatherPos = {lx, ly};
  const int right = VIEW_X + VIEW_W, bottom = VIEW_Y + VIEW_H;
  const int sideH = std::min(kLightSize, bottom - ly);
  if (ly > VIEW_Y) GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, ly - VIEW_Y, 0);
  if (ly < bottom - kLightSize)
    GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, ly + kLightSize, VIEW_W, bottom - ly - kLightSize, 0);
  if (lx > VIEW_X) GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, ly, lx - VIEW_X, sideH, 0);
  if (lx < right - kLightSize)
    GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, lx + kLightSize, ly, right - lx - kLightSize, sideH, 0);
  GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, lx, ly, gWeatherPicture, 0, 0, kLightSize, kLightSize, 1, 3);
  return 1;
}
