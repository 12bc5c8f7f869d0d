// Sound in the whole-program runs: the recording the test mode makes of its
// mix (RunProgram's audio file) and the sample tree's sound files, read back;
// a sound file found in a recording, with when it is heard and how loud; the
// largest step between two samples, where a click shows.
//
// Times are milliseconds from the start of the recording, which is virtual
// time 0 of the run. Levels are in dB: a source found at -6 dB plays at half
// its own amplitude.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A sound as interleaved stereo samples at 16-bit scale (mono doubled).
struct Audio {
  uint32_t rate = 0;
  std::vector<float> samples;
  bool ok() const { return rate != 0; }
  size_t frames() const { return samples.size() / 2; }
  double Ms(size_t frame) const { return 1000.0 * static_cast<double>(frame) / rate; }
  // The frame at ms, held within the sound.
  size_t FrameAt(double ms) const {
    const double f = std::floor(ms * rate / 1000.0);
    return f <= 0 ? 0 : std::min(frames(), static_cast<size_t>(f));
  }
};

// Reads a RIFF WAVE file of 8- or 16-bit PCM in one or two channels at any
// rate; !ok() when it is none.
inline Audio ReadAudio(const std::string& path) {
  Audio a;
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto le16 = [&](size_t at) { return static_cast<uint32_t>(f[at] | f[at + 1] << 8); };
  const auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
  if (f.size() < 12 || std::string(f.begin(), f.begin() + 4) != "RIFF" ||
      std::string(f.begin() + 8, f.begin() + 12) != "WAVE")
    return a;
  uint32_t channels = 0, rate = 0, bits = 0;
  for (size_t at = 12; at + 8 <= f.size();) {
    const std::string id(f.begin() + static_cast<std::ptrdiff_t>(at), f.begin() + static_cast<std::ptrdiff_t>(at) + 4);
    const size_t size = le32(at + 4), body = at + 8;
    if (id == "fmt " && size >= 16 && body + 16 <= f.size() && le16(body) == 1) {
      channels = le16(body + 2);
      rate = le32(body + 4);
      bits = le16(body + 14);
    } else if (id == "data" && rate && (channels == 1 || channels == 2) && (bits == 8 || bits == 16)) {
      const size_t block = channels * bits / 8, end = std::min(f.size(), body + size);
      for (size_t p = body; p + block <= end; p += block)
        for (uint32_t c = 0; c < 2; ++c) {
          const size_t q = p + (channels == 2 ? c : 0) * bits / 8;
          a.samples.push_back(bits == 8 ? (static_cast<int>(f[q]) - 128) * 256.0f
                                        : static_cast<float>(static_cast<int16_t>(le16(q))));
        }
      a.rate = rate;
      return a;
    }
    at = body + size + (size & 1);
  }
  return a;
}

// The sound at another rate, its frames taken between two neighbours as the
// game's mixer takes them (the position in 32.32 fixed point), so that a
// source resampled for the recording's rate is what the mixer played.
inline Audio AtRate(const Audio& a, uint32_t rate) {
  Audio out;
  out.rate = rate;
  const uint64_t step = (static_cast<uint64_t>(a.rate) << 32) / rate, end = static_cast<uint64_t>(a.frames()) << 32;
  for (uint64_t p = 0; p < end; p += step) {
    const size_t i = static_cast<size_t>(p >> 32), j = std::min(i + 1, a.frames() - 1);
    const float frac = static_cast<float>(p & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    for (size_t c = 0; c < 2; ++c)
      out.samples.push_back(a.samples[2 * i + c] + (a.samples[2 * j + c] - a.samples[2 * i + c]) * frac);
  }
  return out;
}

// The largest difference between two neighbouring samples of one channel in
// [fromMs, toMs), and where it is.
struct Step {
  float size = 0;
  double atMs = 0;
};
inline Step LargestStep(const Audio& a, double fromMs, double toMs) {
  Step s;
  const size_t from = std::max<size_t>(a.FrameAt(fromMs), 1), to = a.FrameAt(toMs);
  for (size_t i = from; i < to; ++i)
    for (size_t c = 0; c < 2; ++c) {
      const float d = std::fabs(a.samples[2 * i + c] - a.samples[2 * (i - 1) + c]);
      if (d > s.size) s = {d, a.Ms(i)};
    }
  return s;
}

// Where a source sound is heard in a recording.
struct Heard {
  bool found = false;  // its start plays in the range searched
  double startMs = 0;  // where its first frame plays
  double endMs = 0;    // where it stops being heard: cut, played out, or the recording's end
  double levelDb = 0;  // its level against the source's own (0 as recorded)
  double match = 0;    // how well its opening matches there, 0-1 (other sounds lower it)
};

namespace audio_detail {

// The mono samples (the two channels' mean) of frames [from, to).
inline std::vector<double> Mono(const Audio& a, size_t from, size_t to) {
  std::vector<double> m;
  for (size_t i = from; i < to && i < a.frames(); ++i) m.push_back(0.5 * (a.samples[2 * i] + a.samples[2 * i + 1]));
  return m;
}

// The discrete Fourier transform in place (a power of two long), or its inverse.
inline void Fft(std::vector<std::complex<double>>& a, bool inverse) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const double angle = (inverse ? 2 : -2) * M_PI / static_cast<double>(len);
    const std::complex<double> turn(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (size_t j = 0; j < len / 2; ++j, w *= turn) {
        const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
        a[i + j] = u + v;
        a[i + j + len / 2] = u - v;
      }
    }
  }
  if (inverse)
    for (std::complex<double>& x : a) x /= static_cast<double>(n);
}

// The normalised correlation of pattern with signal at every lag k from 0 on
// with k + pattern.size() <= signal.size(): 1 where signal holds a louder or
// quieter copy of it. By blocks of a transform (overlap-save), so a long
// pattern costs no more than a short one.
inline std::vector<double> Correlation(const std::vector<double>& signal, const std::vector<double>& pattern) {
  const size_t length = pattern.size();
  if (length == 0 || signal.size() < length) return {};
  size_t n = 4096;
  while (n < 4 * length) n <<= 1;
  std::vector<std::complex<double>> p(n), block(n);
  double pp = 0;
  for (size_t i = 0; i < length; ++i) {
    p[i] = pattern[i];
    pp += pattern[i] * pattern[i];
  }
  Fft(p, false);
  std::vector<double> energy(signal.size() + 1, 0.0);  // running sums of squares
  for (size_t i = 0; i < signal.size(); ++i) energy[i + 1] = energy[i] + signal[i] * signal[i];
  const size_t lags = signal.size() - length + 1, step = n - length + 1;
  std::vector<double> c(lags, 0.0);
  for (size_t b = 0; b < lags; b += step) {
    for (size_t i = 0; i < n; ++i) block[i] = b + i < signal.size() ? signal[b + i] : 0.0;
    Fft(block, false);
    for (size_t i = 0; i < n; ++i) block[i] *= std::conj(p[i]);
    Fft(block, true);
    for (size_t k = 0; k < step && b + k < lags; ++k) {
      const double ss = energy[b + k + length] - energy[b + k];
      c[b + k] = ss > 0 && pp > 0 ? block[k].real() / std::sqrt(ss * pp) : 0.0;
    }
  }
  return c;
}

// <r, s> and <s, s> of recording frames from at on against the source from
// its frame i on, for frames frames (the source going round when it loops).
inline void Project(const Audio& rec, const Audio& src, size_t at, size_t i, size_t frames, bool looping, double* rs,
                    double* ss) {
  *rs = *ss = 0;
  for (size_t n = 0; n < frames && at + n < rec.frames(); ++n) {
    size_t j = i + n;
    if (j >= src.frames()) {
      if (!looping) break;
      j %= src.frames();
    }
    for (size_t c = 0; c < 2; ++c) {
      *rs += static_cast<double>(rec.samples[2 * (at + n) + c]) * src.samples[2 * j + c];
      *ss += static_cast<double>(src.samples[2 * j + c]) * src.samples[2 * j + c];
    }
  }
}

}  // namespace audio_detail

// Finds where source starts playing in the recording between fromMs and toMs,
// its level, and how long it is heard from there, once or, looping, round and
// round, until it stops (cut, played out, or at the recording's end; one stop
// is looked for, the one that tells the recording best). Its opening (up to 170 ms from its first frame that is not
// near silent) is matched by correlation at every frame of the range; of
// several starts there that match as well as the best (a loop's rounds), the
// first. A match of 1 means the recording holds it alone; other sounds over
// it, or a like sound in its place, lower it.
inline Heard FindSound(const Audio& recording, const Audio& sourceFile, double fromMs, double toMs,
                       bool looping = false) {
  using namespace audio_detail;
  Heard h;
  if (!recording.ok() || !sourceFile.ok() || sourceFile.frames() == 0) return h;
  const Audio src = AtRate(sourceFile, recording.rate);
  // The opening: from the source's first frame above -40 dB of full scale.
  size_t s0 = 0;
  while (s0 < src.frames() && std::fabs(src.samples[2 * s0]) < 328 && std::fabs(src.samples[2 * s0 + 1]) < 328) ++s0;
  const size_t length = std::min<size_t>(src.frames() - std::min(s0, src.frames()), 8192);
  if (length < 64) return h;
  const size_t from = recording.FrameAt(fromMs), to = std::max(from, recording.FrameAt(toMs));
  const std::vector<double> c = Correlation(Mono(recording, from + s0, to + s0 + length), Mono(src, s0, s0 + length));
  if (c.empty()) return h;
  const double best = *std::max_element(c.begin(), c.end());
  size_t k = 0;
  while (k + 1 < c.size() && !(c[k] >= best - 0.001 && c[k] >= c[k + 1] && (k == 0 || c[k] >= c[k - 1]))) ++k;
  h.match = std::max(0.0, c[k]);
  const size_t start = from + k;
  h.startMs = recording.Ms(start);
  h.found = h.match > 0.5 && start < to;
  // The level over its first 200 ms but the first 5, where it may play over
  // the fade-out of a sound cut as it starts.
  const size_t skip = recording.rate / 200;
  double rs, ss;
  Project(recording, src, start + skip, skip, recording.rate / 5, looping, &rs, &ss);
  const double gain = ss > 0 ? rs / ss : 0;
  h.levelDb = gain > 0 ? 20.0 * std::log10(gain) : -200.0;
  // The end: for every frame from the start, how much closer the source at
  // that level brings what is heard than silence would (other sounds add as
  // much as they take away); it is heard up to where that adds up most.
  double sum = 0, most = 0;
  size_t end = start;
  for (size_t i = 0; gain > 0 && start + i < recording.frames(); ++i) {
    if (!looping && i >= src.frames()) break;
    const size_t j = i % src.frames();
    for (size_t ch = 0; ch < 2; ++ch) {
      const double r = recording.samples[2 * (start + i) + ch], v = gain * src.samples[2 * j + ch];
      sum += 2 * r * v - v * v;
    }
    if (sum > most) most = sum, end = start + i + 1;
  }
  h.endMs = recording.Ms(std::min(end, recording.frames()));
  return h;
}
