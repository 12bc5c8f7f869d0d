// The weather pictures of the sample tree, drawn by code and written loose
// into DATA\FIELD\EFF: "EFF_F01.CGR" two clouds (rows 0-151 and 152-299),
// "EFF_F03.CGR" a band of mist, "EFF_F02.CGR" the light round the player
// (index 0 at its centre, rising to white at the rim). All three are added
// to or subtracted from the view, so index 0 and dark greys change little.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

// A picture with a grey ramp: index i is (i, i, i) scaled by the factors.
GfxImage* GreyPicture(int width, int height, double red, double green, double blue) {
  uint8_t rgbx[256][4] = {};
  for (int i = 1; i < 256; ++i) {
    rgbx[i][0] = static_cast<uint8_t>(std::min(255.0, i * red));
    rgbx[i][1] = static_cast<uint8_t>(std::min(255.0, i * green));
    rgbx[i][2] = static_cast<uint8_t>(std::min(255.0, i * blue));
  }
  GfxImage* image = GfxCreateImage(width, height, &rgbx[0][0]);
  if (image) std::memcpy(image->Palette, rgbx, sizeof rgbx);
  return image;
}

// A puffy cloud as a sum of soft discs, shaded up to level 140.
void DrawCloud(GfxImage* image, int top, int rows, int seed) {
  struct Puff {
    double x, y, r;
  };
  Puff puffs[7];
  for (int k = 0; k < 7; ++k) {
    const double t = (k + 0.5) / 7;
    puffs[k] = {40 + 220 * t, top + rows * (0.55 - 0.15 * std::sin(t * 3.14159 + seed)),
                28 + 22 * std::sin(t * 3.14159) + 6 * ((k * 5 + seed) % 3)};
  }
  for (int y = top; y < top + rows; ++y)
    for (int x = 0; x < image->Width; ++x) {
      double density = 0;
      for (const Puff& p : puffs) {
        const double d = std::hypot(x - p.x, (y - p.y) * 1.3) / p.r;
        if (d < 1) density += (1 - d * d);
      }
      const int v = static_cast<int>(std::min(1.0, density) * 140);
      image->Pixels[static_cast<size_t>(y) * image->Width + x] = static_cast<uint8_t>(v < 8 ? 0 : v);
    }
}

bool BuildWeatherPictures(const std::string&, const std::string& out) {
  const std::string folder = SampleFolder(out, "DATA\\FIELD\\EFF");
  if (folder.empty()) return false;
  GfxImage* clouds = GreyPicture(300, 300, 0.55, 0.55, 0.6);
  GfxImage* fog = GreyPicture(576, 168, 0.5, 0.5, 0.55);
  GfxImage* light = GreyPicture(256, 256, 1, 1, 1);
  bool ok = clouds && fog && light;
  if (ok) {
    DrawCloud(clouds, 0, 152, 1);
    DrawCloud(clouds, 152, 148, 4);
    // Mist: slow waves across the band, thinning towards its edges.
    for (int y = 0; y < 168; ++y)
      for (int x = 0; x < 576; ++x) {
        const double w = std::sin(x * 2 * 3.14159 / 192 + std::sin(y / 21.0) * 2) * std::sin(y * 3.14159 / 168 * 3);
        fog->Pixels[static_cast<size_t>(y) * 576 + x] = static_cast<uint8_t>(std::max(0.0, 20 + 36 * w));
      }
    // The light: clear within 40 pixels of the centre, black from 128.
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const double d = std::hypot(x - 127.5, y - 127.5);
        const int v = static_cast<int>(std::clamp((d - 40) * 255 / 88, 0.0, 255.0));
        light->Pixels[static_cast<size_t>(y) * 256 + x] = static_cast<uint8_t>(v);
      }
    ok = ToolWriteCgr(folder + "/EFF_F01.CGR", clouds, false) && ToolWriteCgr(folder + "/EFF_F03.CGR", fog, false) &&
         ToolWriteCgr(folder + "/EFF_F02.CGR", light, false);
  }
  GfxFreeImage(clouds);
  GfxFreeImage(fog);
  GfxFreeImage(light);
  if (!ok) ToolFail("cannot draw the weather pictures into " + folder);
  return ok;
}

const SampleStep kWeatherPictures(52, "weather pictures", BuildWeatherPictures);

}  // namespace
