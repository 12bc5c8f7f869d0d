// The data tool's picture writers, also used by the tests to make fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

struct GfxImage;

// The bytes of an uncompressed 8-bit BMP: the file and information headers,
// colours palette entries (from R, G, B, x entries, stored B, G, R, 0), then
// the rows bottom-up, each padded to 4 bytes. pixels are width x height
// indices, rows top-down.
inline std::vector<uint8_t> ToolBmp8Bytes(int width, int height, const uint8_t* pixels, const uint8_t* rgbx,
                                          int colours = 256) {
  const uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3u;
  const uint32_t offset = 54 + 4 * static_cast<uint32_t>(colours);
  const uint32_t size = offset + stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> out(size, 0);
  auto put16 = [&](size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, size);
  put32(10, offset);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(width));
  put32(22, static_cast<uint32_t>(height));
  put16(26, 1);  // planes
  put16(28, 8);  // bits per pixel
  put32(34, stride * static_cast<uint32_t>(height));
  put32(38, 2835);  // 72 dots per inch
  put32(42, 2835);
  put32(46, static_cast<uint32_t>(colours));
  for (int i = 0; i < colours; ++i) {
    out[54 + 4 * i] = rgbx[4 * i + 2];
    out[54 + 4 * i + 1] = rgbx[4 * i + 1];
    out[54 + 4 * i + 2] = rgbx[4 * i];
  }
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x)
      out[offset + stride * row + x] = pixels[static_cast<size_t>(height - 1 - row) * width + x];
  return out;
}

// Writes bytes to a file by game path (a host path in the tool); false on failure.
inline bool ToolWriteBytes(const char* path, const std::vector<uint8_t>& bytes) {
  PlatFile* f = PlatFileCreate(path);
  if (!f) return false;
  const bool written = PlatFileWrite(f, bytes.data(), bytes.size()) == bytes.size();
  return PlatFileClose(f) && written;
}

// Writes the image as a CGR file by game path: loose (VTL1, as the game reads
// loose pictures) unless raw (the form an archive member may take).
bool ToolWriteCgr(const std::string& path, const GfxImage* image, bool raw);
// The bytes of the raw CGR form of the image; empty on failure.
std::vector<uint8_t> ToolCgrBytes(const GfxImage* image);
