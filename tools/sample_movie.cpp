// The movies and the cut-in of the sample tree: "test.AVI" at the root (the
// movie scene's, stretched) and "DATA\KZP.AVI" (the logo, smaller so that it
// shows centred), both numbered frames with a tone; the cut-in picture
// "M000B.CGR" drawn here; and the heroine's animation as the cut-in's member
// "MIN_00_A.ACF" of "DATA\FIELD\MapChr.PAK".
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/avi.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

constexpr int kCutInW = 576, kLayerH = 336;

// The background: an evening sky over a road running up to the horizon. The
// foreground: trees at both sides and a rise in front, colour 0 elsewhere.
GfxImage* DrawCutInPicture() {
  uint8_t rgbx[256][4] = {};
  for (int i = 1; i < 64; ++i) {  // sky: deep blue to orange
    rgbx[i][0] = static_cast<uint8_t>(40 + i * 3);
    rgbx[i][1] = static_cast<uint8_t>(40 + i * 2);
    rgbx[i][2] = static_cast<uint8_t>(140 - i);
  }
  for (int i = 64; i < 96; ++i) {  // fields: greens
    rgbx[i][0] = static_cast<uint8_t>(30 + (i - 64));
    rgbx[i][1] = static_cast<uint8_t>(90 + (i - 64) * 3);
    rgbx[i][2] = static_cast<uint8_t>(30);
  }
  for (int i = 96; i < 128; ++i) {  // road: sand
    rgbx[i][0] = static_cast<uint8_t>(150 + (i - 96) * 2);
    rgbx[i][1] = static_cast<uint8_t>(120 + (i - 96) * 2);
    rgbx[i][2] = static_cast<uint8_t>(80 + (i - 96));
  }
  for (int i = 128; i < 160; ++i) {  // trees: dark greens, trunks brown
    rgbx[i][0] = static_cast<uint8_t>(10 + (i - 128));
    rgbx[i][1] = static_cast<uint8_t>(40 + (i - 128) * 2);
    rgbx[i][2] = static_cast<uint8_t>(20);
  }
  rgbx[160][0] = 90, rgbx[160][1] = 60, rgbx[160][2] = 30;
  GfxImage* image = GfxCreateImage(kCutInW, 2 * kLayerH, &rgbx[0][0]);
  if (!image) return nullptr;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  auto at = [&](int x, int y) -> uint8_t& { return image->Pixels[static_cast<size_t>(y) * kCutInW + x]; };
  constexpr int horizon = 140, cx = 276;
  for (int y = 0; y < kLayerH; ++y)
    for (int x = 0; x < kCutInW; ++x) {
      if (y < horizon) {
        at(x, y) = static_cast<uint8_t>(1 + y * 62 / horizon);
        continue;
      }
      const int half = 4 + (y - horizon) * 150 / (kLayerH - horizon);
      if (std::abs(x - cx) <= half)
        at(x, y) = static_cast<uint8_t>(96 + std::min(31, (y - horizon) / 6));
      else
        at(x, y) = static_cast<uint8_t>(64 + ((x / 24 + y / 12) % 2) * 8 + std::min(23, (y - horizon) / 8));
    }
  for (int y = 0; y < kLayerH; ++y)
    for (int x = 0; x < kCutInW; ++x) {
      uint8_t& p = at(x, kLayerH + y);
      // Tree crowns as discs on both sides, their trunks, and a rise along the bottom.
      for (int k = 0; k < 4; ++k) {
        const int tx = k < 2 ? 40 + k * 70 : kCutInW - 40 - (k - 2) * 70, ty = 90 + (k % 2) * 50;
        const int r = 60 - (k % 2) * 12;
        if (std::hypot(x - tx, y - ty) < r) p = static_cast<uint8_t>(128 + (x + y) % 24);
        if (std::abs(x - tx) < 8 && y > ty && y < ty + 160) p = 160;
      }
      if (y > kLayerH - 30 + static_cast<int>(8 * std::sin(x / 40.0))) p = static_cast<uint8_t>(64 + (x / 16) % 8);
    }
  return image;
}

bool BuildMovies(const std::string&, const std::string& out) {
  PlatMovieFormat scene{320, 240, 10, PLAT_MOVIE_MSVIDEO1, 11025, 1};
  PlatMovieFormat logo{240, 180, 10, PLAT_MOVIE_MSVIDEO1, 11025, 1};
  if (!ToolWriteNumberedAvi(out + "/test.AVI", scene, 40, 440) ||
      !ToolWriteNumberedAvi(out + "/DATA/KZP.AVI", logo, 20, 660)) {
    ToolFail("cannot write the sample movies under " + out);
    return false;
  }
  return true;
}

bool BuildCutIn(const std::string&, const std::string& out) {
  const std::string grp = SampleFolder(out, "DATA\\GRP");
  GfxImage* picture = DrawCutInPicture();
  const bool ok = !grp.empty() && picture && ToolWriteCgr(grp + "/M000B.CGR", picture, false);
  GfxFreeImage(picture);
  // The cut-in loads the heroine from the field's archive; the animations step
  // has written her loose into DATA\FIELD\CHR.
  std::string acf;
  const std::string chr = SampleFolder(out, "DATA\\FIELD\\CHR");
  const bool read = !chr.empty() && ToolReadText(chr + "/MIN_00_A.ACF", &acf);
  if (!ok || !read ||
      !SampleAddToArchive(out, "DATA/FIELD/MapChr.PAK", "MIN_00_A.ACF", std::vector<uint8_t>(acf.begin(), acf.end()))) {
    ToolFail("cannot build the cut-in's picture and sprite under " + out);
    return false;
  }
  return true;
}

const SampleStep kMovies(60, "movies", BuildMovies);
const SampleStep kCutIn(61, "cut-in", BuildCutIn);

}  // namespace
