// Sound fixtures: WAV files written with the project's writer, and the
// offline device's output.
#pragma once

#include <gtest/gtest.h>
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

// A sound cut while it plays fades out in the mix within 5 ms (these frames
// of the offline device): what is heard after them is heard alone.
inline constexpr size_t kFadeFrames = 48000 * 5 / 1000;

// The left channel's value of output frame i, as a fraction of full scale.
inline float LeftAt(const std::vector<int16_t>& out, size_t i) { return out[2 * i] / 32767.0f; }

// The output from a cut on (at least kFadeFrames + 1 frames): the cut sound,
// of constant level cut (a fraction of full scale), fades from where it was
// to silence in small steps within 5 ms, over a constant sound of level under
// that starts with the cut.
inline void ExpectFadeOut(const std::vector<int16_t>& out, float cut, float under = 0) {
  ASSERT_GT(out.size(), 2 * kFadeFrames);
  EXPECT_NEAR(LeftAt(out, 0) - under, cut, cut / 50 + 0.0001f) << "the fade starts where the sound was";
  for (size_t i = 1; i < kFadeFrames; ++i)
    EXPECT_LE(std::fabs(LeftAt(out, i) - LeftAt(out, i - 1)), cut / 150 + 0.0001f) << "no click at frame " << i;
  EXPECT_NEAR(LeftAt(out, kFadeFrames), under, 0.0001f) << "the cut sound silent within 5 ms";
}
