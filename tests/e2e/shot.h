// Frames the program saved with the test mode's "shot", read back.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A saved 24-bit frame, bottom-up rows as BMP keeps them, read back as RGB
// triples top-down.
struct Shot {
  static constexpr int kWidth = 640, kHeight = 480;
  std::vector<uint8_t> rgb;
  bool ok() const { return rgb.size() == kWidth * kHeight * 3u; }
  uint32_t at(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
    return p[0] << 16 | p[1] << 8 | p[2];
  }
};

inline Shot ReadShot(const std::string& path) {
  constexpr int kW = Shot::kWidth, kH = Shot::kHeight;
  Shot s;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 54) return s;
  const uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24;
  const size_t row = (kW * 3 + 3) & ~3u;
  if (file.size() < offset + row * kH) return s;
  s.rgb.resize(kW * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint8_t* p = &file[offset + (kH - 1 - y) * row + x * 3];  // B, G, R
      uint8_t* q = &s.rgb[(static_cast<size_t>(y) * kW + x) * 3];
      q[0] = p[2], q[1] = p[1], q[2] = p[0];
    }
  return s;
}
