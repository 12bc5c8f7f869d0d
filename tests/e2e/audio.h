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

// The RMS level of [fromMs, toMs) in dB of full scale; -200 for silence.
inline double LevelDb(const Audio& a, double fromMs, double toMs) {
  const size_t from = a.FrameAt(fromMs), to = a.FrameAt(toMs);
  double sum = 0;
  for (size_t i = 2 * from; i < 2 * to; ++i) sum += static_cast<double>(a.samples[i]) * a.samples[i];
  return sum <= 0 || to <= from ? -200.0 : 10.0 * std::log10(sum / (2.0 * (to - from))) - 20.0 * std::log10(32768.0);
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
inline std::vector<float> Mono(const Audio& a, size_t from, size_t to) {
  std::vector<float> m;
  for (size_t i = from; i < to && i < a.frames(); ++i) m.push_back(0.5f * (a.samples[2 * i] + a.samples[2 * i + 1]));
  return m;
}

// Means of blocks of d samples.
inline std::vector<float> Blocks(const std::vector<float>& m, size_t d) {
  std::vector<float> b(m.size() / d, 0.0f);
  for (size_t i = 0; i < b.size() * d; ++i) b[i / d] += m[i] / static_cast<float>(d);
  return b;
}

// The normalised correlation of pattern with signal at each lag from lag0
// to lag1 (exclusive); the best lag and its value.
inline std::pair<size_t, double> BestLag(const std::vector<float>& signal, const std::vector<float>& pattern,
                                         size_t lag0, size_t lag1) {
  double pp = 0;
  for (float v : pattern) pp += static_cast<double>(v) * v;
  std::pair<size_t, double> best{lag0, -1.0};
  for (size_t k = lag0; k < lag1 && k + pattern.size() <= signal.size(); ++k) {
    double sp = 0, ss = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
      sp += static_cast<double>(signal[k + i]) * pattern[i];
      ss += static_cast<double>(signal[k + i]) * signal[k + i];
    }
    const double c = ss > 0 && pp > 0 ? sp / std::sqrt(ss * pp) : 0.0;
    if (c > best.second) best = {k, c};
  }
  return best;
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

// Finds where source starts playing in the recording between fromMs and toMs
// (of several starts there, the one whose opening matches best), its level,
// and how long it is heard from there: played out to its end, or, looping,
// round and round, until a stretch of 10 ms in which it is not heard where it
// would sound (its share of the recording strays from its level by more
// than half).
// The opening (its first 40 ms that are not silent) is matched by correlation
// of 8-frame means, then frame by frame, so a long range stays cheap.
inline Heard FindSound(const Audio& recording, const Audio& sourceFile, double fromMs, double toMs,
                       bool looping = false) {
  using namespace audio_detail;
  Heard h;
  if (!recording.ok() || !sourceFile.ok() || sourceFile.frames() == 0) return h;
  const Audio src = AtRate(sourceFile, recording.rate);
  const size_t rate = recording.rate, block = 8;
  // The opening: from the source's first frame above -40 dB of full scale.
  size_t s0 = 0;
  while (s0 < src.frames() && std::fabs(src.samples[2 * s0]) < 328 && std::fabs(src.samples[2 * s0 + 1]) < 328) ++s0;
  const size_t length = std::min(src.frames() - std::min(s0, src.frames()), rate * 40 / 1000);
  if (length < 4 * block) return h;
  const std::vector<float> opening = Mono(src, s0, s0 + length);
  // Coarse lags in blocks from a block boundary, then frames around the best.
  const size_t from = recording.FrameAt(fromMs) / block * block, to = recording.FrameAt(toMs);
  const std::vector<float> span = Mono(recording, from, to + s0 + length + 2 * block);
  const auto coarse = BestLag(Blocks(span, block), Blocks(opening, block), 0, (to - from + s0) / block + 1);
  const size_t near = coarse.first * block;
  const auto fine = BestLag(span, opening, near > 2 * block ? near - 2 * block : 0, near + 2 * block);
  h.match = std::max(0.0, fine.second);
  if (from + fine.first < s0) return h;
  const size_t start = from + fine.first - s0;
  h.startMs = recording.Ms(start);
  h.found = h.match > 0.5 && start >= recording.FrameAt(fromMs) && start < to;
  // The level over the opening's first 200 ms.
  double rs, ss;
  Project(recording, src, start + s0, s0, rate / 5, looping, &rs, &ss);
  const double gain = ss > 0 ? rs / ss : 0;
  h.levelDb = gain > 0 ? 20.0 * std::log10(gain) : -200.0;
  // Heard in windows of 2 ms while it plays, where it sounds at all.
  const size_t window = rate / 500, quiet = 5;
  size_t unheard = 0, firstUnheard = 0, end = recording.frames();
  for (size_t i = 0; gain > 0 && start + i < recording.frames(); i += window) {
    if (!looping && i >= src.frames()) {
      end = start + src.frames();
      break;
    }
    Project(recording, src, start + i, i % src.frames(), window, looping, &rs, &ss);
    if (ss < window * 2 * 328.0 * 328.0) continue;  // the source is near silent here
    if (std::fabs(rs / ss - gain) <= gain / 2) {
      unheard = 0;
      continue;
    }
    if (unheard++ == 0) firstUnheard = start + i;
    if (unheard == quiet) {
      end = firstUnheard;
      break;
    }
  }
  h.endMs = recording.Ms(std::min(end, recording.frames()));
  return h;
}
