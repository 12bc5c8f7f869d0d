// The ferry of the sample tree, drawn by code: its tileset "fune.CGR" (a
// member of DATA\FIELD\MapData.PAK, with a clear upper sheet beside it;
// tile 0 is left clear, so that a view behind the map shows through the open
// water) and the two layers of the view that turns behind it, members of
// DATA\GRP.PAK: "FERRYSKY.CGR", a 1152 x 88 band of sky, clouds and far hills
// that wraps round, and "FERRYSEA.CGR", the 512 x 512 sea the floor is drawn
// from.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

enum : uint8_t {
  F_CLEAR = 0,
  F_SKY = 1,    // 1-8: the sky from its top down to the horizon
  F_CLOUD = 9,  // 9-10: clouds, lit and shaded
  F_HILL = 11,  // 11-12: far hills and the nearer ridge
  F_SEA = 13,   // 13-18: the sea, deep to bright
  F_FOAM = 19,  // the wave crests
  F_WOOD = 20,  // 20-22: deck boards, their joints, the rail
  F_COLOURS = 23,
};

constexpr uint8_t kRgb[F_COLOURS][3] = {
    {0, 0, 0},       {40, 72, 152},   {56, 92, 172},   {72, 112, 188},  {92, 132, 204},  {112, 152, 216},
    {136, 172, 228}, {160, 192, 236}, {184, 208, 240}, {248, 248, 248}, {200, 208, 224}, {96, 120, 152},
    {64, 88, 112},   {16, 48, 104},   {24, 64, 128},   {32, 80, 152},   {48, 100, 172},  {64, 120, 192},
    {88, 144, 208},  {224, 240, 248}, {168, 120, 72},  {112, 76, 40},   {80, 52, 28},
};

constexpr double kTau = 6.283185307179586;

GfxImage* NewPicture(int width, int height) {
  uint8_t rgbx[256][4] = {};
  for (int i = 0; i < F_COLOURS; ++i)
    for (int c = 0; c < 3; ++c) rgbx[i][c] = kRgb[i][c];
  GfxImage* image = GfxCreateImage(width, height, &rgbx[0][0]);
  if (image) std::memcpy(image->Palette, rgbx, sizeof rgbx);
  return image;
}

void Set(GfxImage* image, int x, int y, uint8_t c) { image->Pixels[static_cast<size_t>(y) * image->Width + x] = c; }

// The band: sky shading down to the horizon, clouds, far hills along its
// foot; every wave of it fits the width a whole number of times, so that its
// two ends meet.
GfxImage* MakeSky() {
  constexpr int kW = 1152, kH = 88;
  GfxImage* image = NewPicture(kW, kH);
  if (!image) return nullptr;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double u = kTau * x / kW;
      const int far = 62 - static_cast<int>(8 * std::sin(3 * u) + 5 * std::sin(7 * u + 1));
      const int near = 74 - static_cast<int>(6 * std::sin(5 * u + 2) + 3 * std::sin(11 * u));
      const double cloud = std::sin(4 * u) * std::sin(9 * u + 0.5) - std::fabs(y - 22 - 6 * std::sin(2 * u)) / 14.0;
      uint8_t c = static_cast<uint8_t>(F_SKY + std::min(7, y * 8 / 60));
      if (cloud > 0.25) c = cloud > 0.45 ? F_CLOUD : F_CLOUD + 1;
      if (y >= far) c = F_HILL;
      if (y >= near) c = F_HILL + 1;
      Set(image, x, y, c);
    }
  return image;
}

// The sea: rolling bands of blue with crests, wrapping both ways.
GfxImage* MakeSea() {
  constexpr int kSize = 512;
  GfxImage* image = NewPicture(kSize, kSize);
  if (!image) return nullptr;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const double u = kTau * x / kSize, v = kTau * y / kSize;
      const double wave = std::sin(16 * v + 2 * std::sin(3 * u)) + 0.5 * std::sin(5 * u + 7 * v);
      const int shade = static_cast<int>((wave + 1.5) * 2);  // 0-5
      Set(image, x, y, static_cast<uint8_t>(wave > 1.3 ? F_FOAM : F_SEA + std::max(0, std::min(5, shade))));
    }
  return image;
}

// The ferry's tiles, one row of 16 x 16: 0 open water (clear), 1 deck boards,
// 2 the bulwark under its rail, 3 the hull's side. Only the water is clear:
// the turning view ends above the deck.
GfxImage* MakeTileset() {
  GfxImage* image = NewPicture(256, 16);
  if (!image) return nullptr;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      Set(image, 16 + x, y, y % 4 == 3 || x == 0 ? F_WOOD + 1 : F_WOOD);
      Set(image, 32 + x, y, y < 3 || x % 8 == 0 ? F_WOOD + 2 : F_WOOD + 1);
      Set(image, 48 + x, y, y % 5 == 0 ? F_WOOD + 1 : F_WOOD + 2);
    }
  return image;
}

constexpr const char* kMapArchive = "DATA/FIELD/MapData.PAK";

bool BuildFerry(const std::string&, const std::string& out) {
  // The ferry's row names "SAK_001o.CGR" for its upper tiles; it has none, so
  // the sheet is left clear.
  return SampleStagePicture(out, kMapArchive, "fune.CGR", MakeTileset()) &&
         SampleStagePicture(out, kMapArchive, "SAK_001o.CGR", NewPicture(256, 16)) &&
         SampleStageGrpPicture(out, "FERRYSKY.CGR", MakeSky()) && SampleStageGrpPicture(out, "FERRYSEA.CGR", MakeSea());
}

const SampleStep kFerry(52, "ferry", BuildFerry);

}  // namespace
