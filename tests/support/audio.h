// Sound fixtures: WAV files written with the project's writer, and the
// offline device's output.
#pragma once

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "tools/wave.h"

// Writes a WAV of frames frames holding one value (-1..1) at rate, mono 16-bit,
// at a host path, making its folder.
inline void WriteConstantWave(const std::string& path, float value, size_t frames, uint32_t rate = 48000) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) mkdir(path.substr(0, slash).c_str(), 0777);
  const PlatWaveFormat f = WavePcmFormat(rate, 1, 16);
  WaveWriteFile(path, WavePcmFile(f, WaveSamples(f, std::vector<float>(frames, value))));
}

// Mixes frames of the offline device's output (interleaved stereo).
inline std::vector<int16_t> RenderFrames(size_t frames) {
  std::vector<int16_t> out(frames * 2);
  PlatAudioRender(out.data(), frames);
  return out;
}

// The left channel's value of output frame i, as a fraction of full scale.
inline float LeftAt(const std::vector<int16_t>& out, size_t i) { return out[2 * i] / 32767.0f; }
