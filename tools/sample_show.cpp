// The sample tree's opening and ending shows: their scripts, assembled from
// <src>/show/Opening.txt and Ending.txt into loose files of
// "DATA\EVENT\SCR\", their pictures drawn by code into "DATA\GRP\" (a 640 x 480
// night sky, wide hills, a moon, a crest for the zoom, the game's banner and
// the ending's roll of names, each layer with colour 0 holes; their words
// drawn by the game's text renderer), and the opening's
// music, CD\TRACK02.WAV under the tree's top (the audio root), a ripped-track
// tone.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/show_text.h"
#include "tools/tool.h"
#include "tools/wave.h"

namespace {

// Palette rows: each picture takes a ramp of 32 shades between two colours.
struct Ramp {
  int first;
  uint8_t from[3], to[3];
};

struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  uint8_t rgbx[256][4] = {};
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  void Ramps(std::initializer_list<Ramp> ramps) {
    for (const Ramp& r : ramps)
      for (int i = 0; i < 32; ++i)
        for (int k = 0; k < 3; ++k)
          rgbx[r.first + i][k] = static_cast<uint8_t>(r.from[k] + (r.to[k] - r.from[k]) * i / 31);
  }
  SampleInkTarget Ink() { return {px.data(), w, h}; }
  void Set(int x, int y, int index) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(index);
  }
};

bool WritePicture(const std::string& out, const char* name, const Picture& p) {
  GfxImage* image = GfxCreateImage(p.w, p.h, &p.rgbx[0][0]);
  bool ok = image != nullptr;
  if (ok) {
    std::memcpy(image->Palette, p.rgbx, sizeof p.rgbx);
    std::memcpy(image->Pixels, p.px.data(), p.px.size());
    ok = ToolWriteCgr(out + "/DATA/GRP/" + name, image, false);
  }
  GfxFreeImage(image);
  if (!ok) ToolFail(std::string("cannot write the picture DATA/GRP/") + name);
  return ok;
}

// A night sky from deep blue to a dusk glow, with stars and a far ridge.
Picture Sky() {
  Picture p(640, 480);
  p.Ramps({{1, {8, 10, 40}, {200, 110, 90}}, {33, {20, 24, 50}, {50, 40, 70}}, {65, {255, 255, 220}, {255, 255, 220}}});
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const int ridge = 330 + static_cast<int>(30 * std::sin(x / 70.0) + 14 * std::sin(x / 23.0));
      p.Set(x, y, y < ridge ? 1 + y * 31 / 479 : 33 + (y - ridge) * 31 / (480 - ridge + 1));
    }
  for (int i = 0; i < 90; ++i) p.Set((i * 7919) % 640, (i * 104729) % 300, 65);
  return p;
}

// Near hills twice the screen's width, open sky (colour 0) above them.
Picture Hills() {
  Picture p(1280, 160);
  p.Ramps({{1, {20, 60, 30}, {4, 16, 8}}});
  for (int x = 0; x < p.w; ++x) {
    const int top = 60 + static_cast<int>(28 * std::sin(x / 90.0) + 10 * std::sin(x / 31.0));
    for (int y = top; y < p.h; ++y) p.Set(x, y, 1 + (y - top) * 31 / (p.h - top));
  }
  return p;
}

// A moon with darker seas; colour 0 round it.
Picture Moon() {
  Picture p(96, 96);
  p.Ramps({{1, {255, 250, 210}, {170, 160, 130}}});
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 96; ++x) {
      const double dx = x - 47.5, dy = y - 47.5, r = std::sqrt(dx * dx + dy * dy);
      if (r > 46) continue;
      const bool sea = std::hypot(dx + 14, dy - 8) < 12 || std::hypot(dx - 12, dy + 15) < 8;
      p.Set(x, y, 1 + static_cast<int>(r * 20 / 46) + (sea ? 10 : 0));
    }
  return p;
}

// A crest of rings and spokes with gaps (colour 0) for the zoom.
Picture Crest() {
  Picture p(320, 240);
  p.Ramps({{1, {250, 210, 90}, {140, 40, 20}}});
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const double dx = x - 160, dy = y - 120, r = std::sqrt(dx * dx + dy * dy);
      const double a = std::atan2(dy, dx);
      const bool ring = static_cast<int>(r) % 24 < 12 && r < 112;
      const bool spoke = std::fabs(std::sin(a * 8)) < 0.18 && r < 118;
      if (ring || spoke) p.Set(x, y, 1 + static_cast<int>(r * 31 / 118));
    }
  return p;
}

// The game's banner: its name over its Big5 title in a frame.
Picture Banner() {
  Picture p(320, 80);
  p.Ramps({{1, {90, 60, 20}, {255, 230, 140}}});
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (x < 4 || y < 4 || x >= p.w - 4 || y >= p.h - 4) p.Set(x, y, 31);
  SampleDrawTextCentred(p.Ink(), 4, 8, 312, 40, "OSKAVIND", 40, 32, 6, 700);
  SampleDrawTextCentred(p.Ink(), 4, 52, 312, 20, SampleBig5("少女忍者日奈傳"), 18, 28, 6);
  return p;
}

// The ending's roll, 320 x 960, scrolled up through the screen: the cast
// (everyone who speaks in the story), one name every 36 rows, and the makers,
// from below the first screenful, with colour 0 between the words.
Picture Roll() {
  Picture p(320, 960);
  p.Ramps({{1, {230, 230, 255}, {90, 110, 200}}});
  const struct {
    int y;
    const char* words;
  } lines[] = {{340, "～ 登場人物 ～"}, {390, "日奈"}, {426, "伊夜"}, {462, "義行"},       {498, "天心"},
               {534, "左近"},           {570, "阿凜"}, {606, "村人"}, {660, "～ 製作 ～"}, {710, "OSKAVIND 製作小組"},
               {800, "感謝您的遊玩"}};
  for (const auto& line : lines) SampleDrawTextCentred(p.Ink(), 0, line.y, p.w, 24, SampleBig5(line.words), 20, 1, 24);
  return p;
}

bool BuildShow(const std::string& src, const std::string& out) {
  const struct {
    const char* name;
    Picture (*draw)();
  } pictures[] = {{"SHOWSKY.CGR", Sky},    {"SHOWHILL.CGR", Hills},  {"SHOWMOON.CGR", Moon},
                  {"SHOWCRST.CGR", Crest}, {"SHOWLOGO.CGR", Banner}, {"SHOWROLL.CGR", Roll}};
  for (const auto& p : pictures)
    if (!WritePicture(out, p.name, p.draw())) return false;

  const std::string folder = SampleFolder(out, "DATA\\EVENT\\SCR");
  if (folder.empty()) return ToolFail("cannot make DATA/EVENT/SCR") == 0;
  for (const char* name : {"Opening", "Ending"}) {
    const std::string path = src + "/show/" + name + ".txt";
    std::string text, error;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(path, &text)) return ToolFail("cannot read " + path) == 0;
    if (!ShowAssemble(text, &bytes, &error)) return ToolFail(path + ": " + error) == 0;
    if (!ToolWriteBytes((folder + "/" + name + ".VSR").c_str(), bytes))
      return ToolFail("cannot write " + folder + "/" + name + ".VSR") == 0;
  }

  // Track 2: a soft chord of three tones that swells and fades, 16 seconds.
  const std::string cd = SampleFolder(out, "CD");
  if (cd.empty()) return false;
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  const size_t frames = 16 * f.samplesPerSec;
  std::vector<float> mix(frames, 0.0f);
  for (const double hz : {220.0, 277.18, 329.63}) {
    const std::vector<float> tone = WaveTone(f, hz, 0.18f, frames);
    for (size_t i = 0; i < frames; ++i) mix[i] += tone[i];
  }
  for (size_t i = 0; i < frames; ++i) mix[i] *= static_cast<float>(std::sin(M_PI * static_cast<double>(i) / frames));
  return WaveWriteFile(cd + "/TRACK02.WAV", WavePcmFile(f, WaveSamples(f, mix)));
}

const SampleStep kShow(55, "show", BuildShow);

}  // namespace
