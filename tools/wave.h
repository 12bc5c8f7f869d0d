// The RIFF WAVE writer: files for the sample tree and fixtures for tests.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio.h"

struct WaveChunk {
  std::string id;  // four characters
  std::vector<uint8_t> body;
};

inline void WavePut16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}
inline void WavePut32(std::vector<uint8_t>* out, uint32_t v) {
  WavePut16(out, v & 0xFFFF);
  WavePut16(out, v >> 16);
}

// A PCM format with its block alignment and byte rate filled in.
inline PlatWaveFormat WavePcmFormat(uint32_t rate, int channels, int bits) {
  PlatWaveFormat f{};
  f.formatTag = PLAT_WAVE_FORMAT_PCM;
  f.channels = static_cast<uint16_t>(channels);
  f.samplesPerSec = rate;
  f.bitsPerSample = static_cast<uint16_t>(bits);
  f.blockAlign = static_cast<uint16_t>(channels * bits / 8);
  f.avgBytesPerSec = rate * f.blockAlign;
  return f;
}

// The "fmt " chunk: 16 bytes, or 18 with the extra-size field.
inline WaveChunk WaveFmtChunk(const PlatWaveFormat& f, bool withExtraSize = false) {
  WaveChunk c{"fmt ", {}};
  WavePut16(&c.body, f.formatTag);
  WavePut16(&c.body, f.channels);
  WavePut32(&c.body, f.samplesPerSec);
  WavePut32(&c.body, f.avgBytesPerSec);
  WavePut16(&c.body, f.blockAlign);
  WavePut16(&c.body, f.bitsPerSample);
  if (withExtraSize) WavePut16(&c.body, 0);
  return c;
}

// A RIFF WAVE file of the chunks in order; odd-sized chunks get a pad byte.
inline std::vector<uint8_t> WaveRiff(const std::vector<WaveChunk>& chunks) {
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
  for (const WaveChunk& c : chunks) {
    out.insert(out.end(), c.id.begin(), c.id.begin() + 4);
    WavePut32(&out, static_cast<uint32_t>(c.body.size()));
    out.insert(out.end(), c.body.begin(), c.body.end());
    if (c.body.size() & 1) out.push_back(0);
  }
  const uint32_t size = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(size >> (8 * i));
  return out;
}

// The ordinary file: "fmt " then "data".
inline std::vector<uint8_t> WavePcmFile(const PlatWaveFormat& f, const std::vector<uint8_t>& samples) {
  return WaveRiff({WaveFmtChunk(f), {"data", samples}});
}

// Sample bytes of the format from values in -1..1, one per frame and channel.
inline std::vector<uint8_t> WaveSamples(const PlatWaveFormat& f, const std::vector<float>& values) {
  std::vector<uint8_t> out;
  out.reserve(values.size() * f.bitsPerSample / 8);
  for (float v : values) {
    v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
    if (f.bitsPerSample == 8)
      out.push_back(static_cast<uint8_t>(std::lround(128 + v * 127)));
    else
      WavePut16(&out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
  }
  return out;
}

// A sine tone of hz at amplitude (0-1) lasting frames, the same on every channel.
inline std::vector<float> WaveTone(const PlatWaveFormat& f, double hz, float amplitude, size_t frames) {
  std::vector<float> out;
  out.reserve(frames * f.channels);
  for (size_t i = 0; i < frames; ++i) {
    const float v = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / f.samplesPerSec));
    for (int c = 0; c < f.channels; ++c) out.push_back(v);
  }
  return out;
}

// Writes bytes to a host file; false when that fails.
inline bool WaveWriteFile(const std::string& hostPath, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
