// The battle's action scripts of the sample tree and what they use: every
// <src>/bscr/NAME.txt assembled into "DATA\Battle\Scr\NAME.vsr"; a slash
// effect (SLASH.ACF) in "DATA\BATTLE\BCHR.PAK"; the scripts' hit tones, the
// silent file and the damage voices of the sample line-up and enemies under
// "DATA\Battle\Se\".
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/acf.h"
#include "tools/bvsr_text.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"
#include "tools/wave.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kRate = 22050;

bool BuildScripts(const fs::path& folder, const std::string& out) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  const std::string dest = SampleFolder(out, "DATA\\Battle\\Scr");
  if (dest.empty()) return ToolFail("cannot make DATA/Battle/Scr") == 0;
  for (const fs::path& file : files) {
    std::string text, error;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(file.string(), &text)) return ToolFail("cannot read " + file.string()) == 0;
    if (!BvsrAssemble(text, &bytes, &error)) return ToolFail(file.string() + ": " + error) == 0;
    const std::string path = dest + "/" + file.stem().string() + ".vsr";
    if (!ToolWriteBytes(path.c_str(), bytes)) return ToolFail("cannot write " + path) == 0;
  }
  return true;
}

// A crescent slash, 64x64 with its hot spot at the centre, sweeping from the
// upper right down to the lower left over four frames and fading.
std::vector<uint8_t> Slash() {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {255, 255, 255}, {200, 230, 255}, {120, 160, 255}};
  constexpr int kSize = 64;
  for (int f = 0; f < 4; ++f) {
    ToolAcfFrame frame{kSize, kSize, kSize / 2, kSize / 2, std::vector<uint8_t>(kSize * kSize, 0)};
    // The arc reaches further round frame by frame; its tail dims.
    const double reach = 0.6 + 0.8 * f;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double dx = x + 0.5 - kSize / 2, dy = y + 0.5 - kSize / 2;
        const double r = std::hypot(dx, dy), angle = std::atan2(-dx, -dy) + M_PI;  // 0 at the top, clockwise
        const double along = angle - M_PI / 4;
        if (along < 0 || along > reach || r < 20 || r > 28) continue;
        const double edge = std::fabs(r - 24);
        const int shade = edge < 1.5 ? 1 : edge < 3 ? 2 : 3;
        frame.pixels[size_t(y) * kSize + x] = static_cast<uint8_t>(std::min(3, shade + (reach - along > 1.6 ? 1 : 0)));
      }
    a.frames.push_back(frame);
  }
  a.sequences.push_back({{0, 0, 0, 2}, {1, 0, 0, 2}, {2, 0, 0, 2}, {3, 0, 0, 3}, {ACF_HOLD, 0, 0, 0}});
  return ToolAcfFile(a, 2);
}

// A tone of falling pitch with a noisy attack: hits, knocks and voices alike.
std::vector<float> Tone(double fromHz, double toHz, double seconds, float noise, float decay) {
  std::vector<float> v(static_cast<size_t>(seconds * kRate));
  uint32_t seed = 12345;
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const double t = static_cast<double>(i) / kRate, k = t / seconds;
    phase += 2 * M_PI * (fromHz + (toHz - fromHz) * k) / kRate;
    seed = seed * 1103515245u + 12345u;
    const float rnd = static_cast<float>((seed >> 16) & 0x7FFF) / 16384.0f - 1.0f;
    const float env = static_cast<float>(std::exp(-decay * t)) * (i < kRate / 400 ? i / (kRate / 400.0f) : 1.0f);
    const float tail = i + kRate / 200 > v.size() ? (v.size() - i) / (kRate / 200.0f) : 1.0f;
    v[i] = 0.45f * env * tail * ((1 - noise) * static_cast<float>(std::sin(phase)) + noise * rnd);
  }
  return v;
}

bool BuildSounds(const std::string& out) {
  const std::string dir = SampleFolder(out, "DATA\\Battle\\Se");
  if (dir.empty()) return false;
  const PlatWaveFormat f = WavePcmFormat(kRate, 1, 16);
  const struct {
    const char* name;
    std::vector<float> values;
  } sounds[] = {
      {"NullSound.wav", std::vector<float>(kRate / 20, 0.0f)},
      {"Hit01.wav", Tone(900, 200, 0.18, 0.6f, 18)},     // a blow
      {"Slash01.wav", Tone(2400, 700, 0.22, 0.5f, 12)},  // a blade's swish
      {"Magic01.wav", Tone(500, 1500, 0.5, 0.1f, 4)},    // a rising shimmer
      {"Heal01.wav", Tone(700, 1100, 0.45, 0.0f, 5)},    // a soft chime
      {"Guard01.wav", Tone(300, 250, 0.2, 0.3f, 14)},    // a dull knock
      {"Poison01.wav", Tone(220, 140, 0.35, 0.2f, 7)},   // a low bubble
      {"Bhina14.wav", Tone(620, 420, 0.3, 0.15f, 6)},    // character 0 hurt
      {"Biyo12.wav", Tone(580, 400, 0.28, 0.15f, 7)},    // character 1 hurt
      {"Btanuki11.wav", Tone(360, 240, 0.32, 0.2f, 6)},  // character 2 hurt
      {"Bkokoro08.wav", Tone(520, 360, 0.3, 0.15f, 6)},  // character 5 hurt
      {"011.wav", Tone(260, 150, 0.3, 0.45f, 6)},        // enemy 6 hurt: a yelp
      {"013.wav", Tone(480, 300, 0.25, 0.35f, 8)},       // enemy 9 hurt: a screech
      {"Bojisan07.wav", Tone(300, 200, 0.3, 0.2f, 6)},   // enemy 161 hurt: an old man's grunt
  };
  for (const auto& s : sounds)
    if (!WaveWriteFile(dir + "/" + s.name, WavePcmFile(f, WaveSamples(f, s.values)))) return false;
  return true;
}

bool BuildActionData(const std::string& src, const std::string& out) {
  if (!BuildScripts(fs::path(src) / "bscr", out)) return false;
  if (!SampleAddToArchive(out, "DATA/BATTLE/BCHR.PAK", "SLASH.ACF", Slash()))
    return ToolFail("cannot stage SLASH.ACF") == 0;
  return BuildSounds(out) || ToolFail("cannot write the battle sounds") == 0;
}

const SampleStep kActionData(45, "battle action scripts", BuildActionData);

}  // namespace
