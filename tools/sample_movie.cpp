// The movies and the cut-in of the sample tree: "test.AVI" at the root (the
// movie scene's, stretched: the heroine running over the town's roofs under
// the moon, with a tune) and "DATA\KZP.AVI"
// (the logo, smaller so that it shows centred: a crest and the maker's name
// with a chime); the cut-in picture "M000B.CGR" drawn here; and the heroine's
// animation as the cut-in's member "MIN_00_A.ACF" of "DATA\FIELD\MapChr.PAK".
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "platform/movie.h"
#include "tools/image.h"
#include "tools/sample_text.h"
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

// The logo movie, 2 s of 240 x 180 at 10 frames a second: a gold crest (a
// four-pointed throwing star in a ring) turns and brightens out of the dark,
// the maker's name below it; a glint crosses the crest; all fades to dark
// again. Under it a bell's chime that dies away.
constexpr int kLogoW = 240, kLogoH = 180, kLogoFrames = 20;

// The name under the crest, as an ink mask (1 ink, 2 shadow).
std::vector<uint8_t> LogoWords() {
  std::vector<uint8_t> mask(static_cast<size_t>(kLogoW) * kLogoH, 0);
  const SampleInkTarget ink{mask.data(), kLogoW, kLogoH};
  SampleDrawTextCentred(ink, 0, 128, kLogoW, 24, "OSKAVIND", 24, 1, 2, 700);
  SampleDrawTextCentred(ink, 0, 154, kLogoW, 16, SampleBig5("出品"), 16, 1, 2);
  return mask;
}

// Frame n in RGB.
void DrawLogoFrame(std::vector<uint8_t>& rgb, const std::vector<uint8_t>& words, int n) {
  // Brightness: up over the first six frames, down over the last four.
  const double light = n < 6 ? (n + 1) / 6.0 : n >= kLogoFrames - 4 ? (kLogoFrames - 1 - n) / 4.0 : 1.0;
  const double turn = n < 6 ? (6 - n) * 0.18 : 0.0;                      // the star settles as it brightens
  const double glint = n >= 7 && n < 15 ? -60 + (n - 7) * 25.0 : -1000;  // a band crossing from the left
  constexpr double cx = 120, cy = 66;
  for (int y = 0; y < kLogoH; ++y)
    for (int x = 0; x < kLogoW; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
      const double a = std::atan2(dy, dx) + turn;
      // The star's edge: four sharp points a quarter turn apart, a hole in the middle.
      const double edge = 13 + 31 * std::pow(1 - std::abs(std::sin(2 * a)), 1.6);
      const bool ring = d >= 48 && d < 54, star = d < edge && d >= 6;
      double r = 16 + y * 0.08, g = 20 + y * 0.06, b = 40 + y * 0.1;  // the night's ground
      if (ring || star) {
        // Gold, lit from the upper left.
        const double shade = 0.75 + 0.25 * (-(dx + dy) / (1.5 * std::max(d, 1.0)));
        r = 216 * shade, g = 176 * shade, b = 72 * shade;
        if (std::abs((x - cx) + (y - cy) - glint) < 8) r = 248, g = 240, b = 200;
      }
      const uint8_t w = words[static_cast<size_t>(y) * kLogoW + x];
      if (w == 1) r = 248, g = 232, b = 184;
      if (w == 2) r = 8, g = 8, b = 16;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kLogoW + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(r * light, 0.0, 255.0));
      p[1] = static_cast<uint8_t>(std::clamp(g * light, 0.0, 255.0));
      p[2] = static_cast<uint8_t>(std::clamp(b * light, 0.0, 255.0));
    }
}

// Writes frames frames of the format, each drawn into RGB by draw (rgb, n),
// with the sound tune (t) gives for t seconds from the start laid under
// them.
template <typename Draw, typename Tune>
bool WriteMovie(const std::string& path, const PlatMovieFormat& format, int frames, Draw draw, Tune tune) {
  PlatMovieWriter* w = PlatMovieWriterOpen(path.c_str(), format);
  if (!w) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(format.width) * format.height * 3);
  std::vector<int16_t> pcm;
  bool ok = true;
  for (int n = 0; n < frames && ok; ++n) {
    draw(rgb, n);
    ok = PlatMovieWriteFrame(w, rgb.data());
    const int from = n * format.sampleRate / format.framesPerSecond;
    const int until = (n + 1) * format.sampleRate / format.framesPerSecond;
    pcm.clear();
    for (int i = from; i < until; ++i)
      pcm.push_back(static_cast<int16_t>(
          std::lround(std::clamp(tune(static_cast<double>(i) / format.sampleRate), -1.0, 1.0) * 32000)));
    if (ok) ok = PlatMovieWriteSound(w, pcm.data(), pcm.size());
  }
  return PlatMovieWriterClose(w) && ok;
}

bool WriteLogoMovie(const std::string& path) {
  const std::vector<uint8_t> words = LogoWords();
  return WriteMovie(
      path, {kLogoW, kLogoH, 10, PLAT_MOVIE_MSVIDEO1, 11025, 1}, kLogoFrames,
      [&](std::vector<uint8_t>& rgb, int n) { DrawLogoFrame(rgb, words, n); },
      [](double t) {
        // The chime from the second frame: a low partial and a bright one, dying away.
        t -= 0.1;
        return t < 0 ? 0
                     : (std::sin(2 * M_PI * 392 * t) + 0.5 * std::sin(2 * M_PI * 1176 * t) * std::exp(-4 * t)) *
                           std::exp(-1.6 * t) * std::min(1.0, t * 400) * 7000 / 32000;
      });
}

// The movie scene's film, 4 s of 320 x 240 at 10 frames a second: a night
// sky with a full moon over the town's roofs, and the heroine, a dark figure
// with a red scarf, running and leaping from roof to roof from the left edge
// to the right, across the moon. Under it a flute-like tune of five notes.
constexpr int kFilmW = 320, kFilmH = 240, kFilmFrames = 40;

// The top of the roofs at x: houses 64 wide, gables alternating in height.
int RoofTop(int x) {
  const int k = (x + 640) / 64, u = (x + 640) % 64;
  return 176 - (k % 2) * 12 + std::abs(u - 32) / 3;
}

void DrawFilmFrame(std::vector<uint8_t>& rgb, int n) {
  auto put = [&](int x, int y, int r, int g, int b) {
    if (x < 0 || y < 0 || x >= kFilmW || y >= kFilmH) return;
    uint8_t* p = &rgb[(static_cast<size_t>(y) * kFilmW + x) * 3];
    p[0] = static_cast<uint8_t>(r), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(b);
  };
  constexpr int moonX = 236, moonY = 64;
  for (int y = 0; y < kFilmH; ++y)
    for (int x = 0; x < kFilmW; ++x) {
      int r = 12 + y * 50 / kFilmH, g = 16 + y * 30 / kFilmH, b = 48 + y * 50 / kFilmH;  // the sky
      const double d = std::hypot(x - moonX, y - moonY);
      if (d < 34) {
        r = 248, g = 240, b = 200;  // the moon, with two darker seas
        if (std::hypot(x - moonX + 10, y - moonY - 6) < 8 || std::hypot(x - moonX - 9, y - moonY + 10) < 6)
          r = 216, g = 208, b = 172;
      } else if (d < 44) {
        r += (44 - static_cast<int>(d)) * 4, g += (44 - static_cast<int>(d)) * 4, b += (44 - static_cast<int>(d)) * 3;
      } else if ((x * 7919 + y * 104729) % 997 == 0 && (x + y + n) % 3) {
        r = g = b = 230;  // twinkling stars
      }
      if (y > 150 + static_cast<int>(10 * std::sin(x / 37.0))) r = 34, g = 30, b = 62;  // far hills
      if (y >= RoofTop(x)) {
        r = 20, g = 18, b = 30;  // the roofs, their moonlit edges, and the walls below them
        if (y < RoofTop(x) + 3) r = 76, g = 72, b = 104;
        const int u = (x + 640) % 64;
        if (y > 204 && y < 214 && (u / 10) % 3 == 1) r = 232, g = 184, b = 88;  // lit windows
      }
      put(x, y, r, g, b);
    }
  // The heroine: one stride a frame, a leap over every second gable.
  const int x = -16 + n * 9;
  const double leap = std::fabs(std::sin(M_PI * n / 7.0));
  const int feet = RoofTop(x) - static_cast<int>(34 * leap);
  auto fill = [&](int x0, int y0, int w, int h, int r, int g, int b) {
    for (int j = y0; j < y0 + h; ++j)
      for (int i = x0; i < x0 + w; ++i) put(i, j, r, g, b);
  };
  const int step = n % 2 ? 3 : -3;
  fill(x - 3 + step, feet - 8, 3, 8, 8, 8, 16);  // legs
  fill(x - step, feet - 8, 3, 8, 8, 8, 16);
  fill(x - 4, feet - 20, 9, 13, 8, 8, 16);  // body
  for (int j = -4; j <= 4; ++j)
    for (int i = -4; i <= 4; ++i)
      if (i * i + j * j <= 16) put(x + i, feet - 25 + j, 8, 8, 16);  // head
  for (int i = 0; i < 14; ++i)                                       // the scarf trailing behind her, waving
    fill(x - 4 - i, feet - 21 + static_cast<int>(2 * std::sin(i * 0.7 + n)), 1, 3, 216, 40, 48);
}

double FilmTune(double t) {
  static const double kNotes[8] = {440, 523.25, 587.33, 659.25, 587.33, 523.25, 440, 392};
  const int k = static_cast<int>(t * 2) % 8;
  const double u = t * 2 - std::floor(t * 2);  // time within the note, in half seconds
  const double hz = kNotes[k];
  const double env = std::min(1.0, u * 20) * std::exp(-2.5 * u);
  return (std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t)) * env * 0.22;
}

bool BuildMovies(const std::string&, const std::string& out) {
  if (!WriteMovie(out + "/test.AVI", {kFilmW, kFilmH, 10, PLAT_MOVIE_MSVIDEO1, 11025, 1}, kFilmFrames, DrawFilmFrame,
                  FilmTune) ||
      !WriteLogoMovie(out + "/DATA/KZP.AVI")) {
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
