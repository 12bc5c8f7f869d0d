// The two colour ramps of the enemies' vanish effects, drawn here: 16 x 16
// pictures whose 256 palette entries run along a warm and a cool ramp, in
// DATA\GRP.PAK.
#include <algorithm>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

struct Stop {
  int at, r, g, b;
};

// Entries between the stops blend linearly; each pixel shows its own index.
GfxImage* Ramp(const std::vector<Stop>& stops) {
  uint8_t rgbx[256][4] = {};
  for (size_t s = 0; s + 1 < stops.size(); ++s) {
    const Stop &a = stops[s], &b = stops[s + 1];
    for (int i = a.at; i <= b.at; ++i) {
      const int t = i - a.at, span = std::max(b.at - a.at, 1);
      rgbx[i][0] = static_cast<uint8_t>(a.r + (b.r - a.r) * t / span);
      rgbx[i][1] = static_cast<uint8_t>(a.g + (b.g - a.g) * t / span);
      rgbx[i][2] = static_cast<uint8_t>(a.b + (b.b - a.b) * t / span);
    }
  }
  GfxImage* image = GfxCreateImage(16, 16, &rgbx[0][0]);
  if (!image) return nullptr;
  std::copy(&rgbx[0][0], &rgbx[0][0] + sizeof rgbx, &image->Palette[0][0]);
  for (int i = 0; i < 256; ++i) image->Pixels[i] = static_cast<uint8_t>(i);
  return image;
}

bool BuildColourRamps(const std::string&, const std::string& out) {
  // Embers: dark red through orange and yellow to white and back to red.
  const std::vector<Stop> warm = {
      {0, 40, 0, 0}, {64, 200, 32, 0}, {128, 255, 160, 0}, {192, 255, 255, 200}, {255, 120, 16, 0}};
  // Spirit light: deep blue through cyan and white to violet.
  const std::vector<Stop> cool = {
      {0, 0, 8, 48}, {64, 0, 96, 200}, {128, 96, 240, 255}, {192, 255, 255, 255}, {255, 120, 40, 160}};
  return SampleStageGrpPicture(out, "PALANIM1.CGR", Ramp(warm)) &&
         SampleStageGrpPicture(out, "PALANIM2.CGR", Ramp(cool));
}

const SampleStep kColourRamps(33, "colour ramps", BuildColourRamps);

}  // namespace
