// Test movies: numbered frames and a tone, through the platform's movie writer.
#include "tools/avi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The segments of each digit, bit 0 top, then top right, bottom right,
// bottom, bottom left, top left, middle.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void FillRect(std::vector<uint8_t>& rgb, int width, int height, int x, int y, int w, int h, const uint8_t colour[3]) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx)
      std::memcpy(&rgb[(static_cast<size_t>(yy) * width + xx) * 3], colour, 3);
}

// One digit of size (w, 2w) with strokes t thick at (x, y).
void DrawDigit(std::vector<uint8_t>& rgb, int width, int height, int x, int y, int w, int d, const uint8_t ink[3]) {
  const int t = std::max(1, w / 5), h = 2 * w;
  const uint8_t s = kSegments[d];
  if (s & 0x01) FillRect(rgb, width, height, x, y, w, t, ink);
  if (s & 0x02) FillRect(rgb, width, height, x + w - t, y, t, h / 2, ink);
  if (s & 0x04) FillRect(rgb, width, height, x + w - t, y + h / 2, t, h / 2, ink);
  if (s & 0x08) FillRect(rgb, width, height, x, y + h - t, w, t, ink);
  if (s & 0x10) FillRect(rgb, width, height, x, y + h / 2, t, h / 2, ink);
  if (s & 0x20) FillRect(rgb, width, height, x, y, t, h / 2, ink);
  if (s & 0x40) FillRect(rgb, width, height, x, y + h / 2 - t / 2, w, t, ink);
}

void DrawNumberedFrame(std::vector<uint8_t>& rgb, int width, int height, int n) {
  const uint8_t back[3] = {static_cast<uint8_t>(40 + (n * 37) % 160), static_cast<uint8_t>(40 + (n * 59) % 120),
                           static_cast<uint8_t>(90 + (n * 23) % 140)};
  const uint8_t ink[3] = {248, 248, 248};
  FillRect(rgb, width, height, 0, 0, width, height, back);
  const std::string digits = std::to_string(n);
  const int w = std::max(2, std::min(width / (static_cast<int>(digits.size()) * 2 + 1), height / 3));
  const int total = static_cast<int>(digits.size()) * w * 3 / 2 - w / 2;
  int x = (width - total) / 2;
  for (char c : digits) {
    DrawDigit(rgb, width, height, x, (height - 2 * w) / 2, w, c - '0', ink);
    x += w * 3 / 2;
  }
  // A bar along the bottom shows the movie's progress.
  FillRect(rgb, width, height, 0, height - std::max(2, height / 24), (n % 100 + 1) * width / 100,
           std::max(2, height / 24), ink);
}

}  // namespace

bool ToolWriteNumberedAvi(const std::string& path, const PlatMovieFormat& format, int frames, int toneHz) {
  PlatMovieWriter* w = PlatMovieWriterOpen(path.c_str(), format);
  if (!w) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(format.width) * format.height * 3);
  std::vector<int16_t> pcm;
  bool ok = true;
  int64_t written = 0;
  for (int n = 0; n < frames && ok; ++n) {
    DrawNumberedFrame(rgb, format.width, format.height, n);
    ok = PlatMovieWriteFrame(w, rgb.data());
    if (ok && format.sampleRate) {
      // The sound up to the end of this frame, interleaved with it.
      const int64_t until = static_cast<int64_t>(n + 1) * format.sampleRate / format.framesPerSecond;
      pcm.clear();
      for (int64_t i = written; i < until; ++i) {
        const double v = toneHz ? std::sin(2 * M_PI * toneHz * static_cast<double>(i) / format.sampleRate) * 8000 : 0;
        for (int c = 0; c < format.channels; ++c) pcm.push_back(static_cast<int16_t>(std::lround(v)));
      }
      ok = PlatMovieWriteSound(w, pcm.data(), static_cast<size_t>(until - written));
      written = until;
    }
  }
  return PlatMovieWriterClose(w) && ok;
}
