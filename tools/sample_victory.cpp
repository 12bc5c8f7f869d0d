// The battle's result pieces of the sample tree: the 16 x 24 digit font
// "Num16x24.cgr" (ten seven-segment digits in three colour rows) and the
// result window's picture "winwaku.cgr" in DATA\GRP.PAK, and under
// DATA\Battle\Se the silent "NullSound.wav" and the victory voices of the
// four members who fight in the sample game.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/tool.h"
#include "tools/wave.h"

namespace {

constexpr int kDigitW = 16, kDigitH = 24, kRows = 3;

// Segments a-g of each digit, bit 0 = a (top), clockwise, g the middle.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Index 1 outlines every row; rows fill with 2, 3 and 4: white, orange, green.
GfxImage* DigitFont() {
  uint8_t rgbx[256][4] = {};
  const int colours[5][3] = {{0, 0, 0}, {16, 16, 32}, {248, 248, 248}, {248, 160, 48}, {128, 248, 128}};
  for (int i = 0; i < 5; ++i)
    for (int c = 0; c < 3; ++c) rgbx[i][c] = static_cast<uint8_t>(colours[i][c]);
  GfxImage* image = GfxCreateImage(kDigitW * 10, kDigitH * kRows, &rgbx[0][0]);
  if (!image) return nullptr;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  const auto set = [&](int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < image->Width && y < image->Height) image->Pixels[size_t(y) * image->Width + x] = c;
  };
  for (int row = 0; row < kRows; ++row)
    for (int d = 0; d < 10; ++d) {
      const int x0 = d * kDigitW, y0 = row * kDigitH;
      // Segment rectangles within the cell: horizontal 3 x 8, vertical 3 x 8.
      const int rects[7][4] = {{4, 2, 11, 4},  {11, 4, 13, 11}, {11, 12, 13, 19}, {4, 19, 11, 21},
                               {2, 12, 4, 19}, {2, 4, 4, 11},   {4, 11, 11, 12}};
      std::vector<uint8_t> cell(kDigitW * kDigitH, 0);
      for (int s = 0; s < 7; ++s)
        if (kSegments[d] >> s & 1)
          for (int y = rects[s][1]; y <= rects[s][3]; ++y)
            for (int x = rects[s][0]; x <= rects[s][2]; ++x) cell[y * kDigitW + x] = static_cast<uint8_t>(2 + row);
      for (int y = 0; y < kDigitH; ++y)
        for (int x = 0; x < kDigitW; ++x) {
          uint8_t c = cell[y * kDigitW + x];
          if (!c) {
            const auto lit = [&](int u, int v) {
              return u >= 0 && v >= 0 && u < kDigitW && v < kDigitH && cell[v * kDigitW + u] > 1;
            };
            if (lit(x - 1, y) || lit(x + 1, y) || lit(x, y - 1) || lit(x, y + 1)) c = 1;
          }
          set(x0 + x, y0 + y, c);
        }
    }
  return image;
}

// The result window's picture, 576 x 336 over the battle view (clear but for
// its banner): the banner that the experience share and the gold are drawn
// on, each number in a dark box after its label. The boxes hold the fields
// the numbers take on the screen: 6 and 8 places of 12 pixels from x 184 and
// 410, 16 high at y 80 (the view starts at (32, 32)).
GfxImage* ResultWindow() {
  enum : uint8_t { CLEAR, INK, GROUND, GOLD, GOLD_DARK, PALE, BOX, COLOURS };
  const uint8_t colours[COLOURS][3] = {{0, 0, 0},     {8, 8, 16},      {24, 32, 80}, {216, 176, 72},
                                       {128, 88, 24}, {248, 232, 184}, {8, 12, 36}};
  uint8_t rgbx[256][4] = {};
  for (int i = 0; i < COLOURS; ++i) std::memcpy(rgbx[i], colours[i], 3);
  constexpr int w = 576, h = 336;
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  if (!image) return nullptr;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  const auto fill = [&](int x, int y, int fw, int fh, uint8_t c) {
    for (int j = y; j < y + fh; ++j) std::memset(image->Pixels + static_cast<size_t>(j) * w + x, c, fw);
  };
  const auto frame = [&](int x, int y, int fw, int fh, uint8_t c) {
    fill(x, y, fw, 1, c), fill(x, y + fh - 1, fw, 1, c), fill(x, y, 1, fh, c), fill(x + fw - 1, y, 1, fh, c);
  };
  fill(64, 36, 448, 40, GROUND);
  frame(64, 36, 448, 40, GOLD);
  frame(65, 37, 446, 38, GOLD_DARK);
  const SampleInkTarget ink{image->Pixels, w, h};
  const struct {
    const char* label;
    int numberX, places;
  } fields[2] = {{"經驗值", 184, 6}, {"金錢", 410, 8}};
  for (const auto& f : fields) {
    const int x = f.numberX - 32, width = 12 * f.places;
    fill(x - 6, 44, width + 12, 24, BOX);
    frame(x - 6, 44, width + 12, 24, GOLD_DARK);
    const std::string label = SampleBig5(f.label);
    const int labelW = SampleTextWidth(label, 16);
    SampleDrawTextCentred(ink, x - 12 - labelW, 36, labelW, 40, label, 16, PALE, INK);
  }
  return image;
}

// A short call of two or three notes with a soft decay.
std::vector<float> Call(const std::vector<double>& hz, double noteSeconds, float amplitude) {
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  std::vector<float> out;
  for (double h : hz) {
    const size_t frames = static_cast<size_t>(noteSeconds * f.samplesPerSec);
    std::vector<float> tone = WaveTone(f, h, amplitude, frames);
    for (size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / f.samplesPerSec;
      const double edge = std::min(1.0, std::min(i, frames - i) / 110.0);
      tone[i] *= static_cast<float>(std::exp(-3.0 * t) * edge);
    }
    out.insert(out.end(), tone.begin(), tone.end());
  }
  return out;
}

bool BuildVictoryPieces(const std::string&, const std::string& out) {
  GfxImage* font = DigitFont();
  const std::vector<uint8_t> bytes = font ? ToolCgrBytes(font) : std::vector<uint8_t>{};
  GfxFreeImage(font);
  if (bytes.empty() || !SampleAddToArchive(out, "DATA/GRP.PAK", "NUM16X24.CGR", bytes)) {
    ToolFail("cannot stage NUM16X24.CGR for DATA/GRP.PAK");
    return false;
  }
  if (!SampleStageGrpPicture(out, "WINWAKU.CGR", ResultWindow())) return false;
  const std::string folder = SampleFolder(out, "DATA\\Battle\\Se");
  if (folder.empty()) return false;
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  const struct {
    const char* name;
    std::vector<float> values;
  } voices[] = {
      {"NullSound.wav", std::vector<float>(2205, 0.0f)},
      {"Bhina15.wav", Call({659.3, 784.0, 1046.5}, 0.18, 0.4f)},
      {"Bhina16.wav", Call({784.0, 659.3, 1046.5}, 0.18, 0.4f)},
      {"Biyo13.wav", Call({587.3, 740.0, 880.0}, 0.16, 0.4f)},
      {"Biyo14.wav", Call({740.0, 880.0, 740.0}, 0.16, 0.4f)},
      {"Btanuki13.wav", Call({392.0, 493.9, 587.3}, 0.2, 0.4f)},
      {"Btanuki14.wav", Call({493.9, 392.0, 587.3}, 0.2, 0.4f)},
      {"Bkokoro09.wav", Call({523.3, 659.3}, 0.22, 0.4f)},
  };
  for (const auto& v : voices)
    if (!WaveWriteFile(folder + "/" + v.name, WavePcmFile(f, WaveSamples(f, v.values)))) {
      ToolFail(std::string("cannot write ") + v.name);
      return false;
    }
  return true;
}

const SampleStep kVictoryPieces(41, "battle result pieces", BuildVictoryPieces);

}  // namespace
