// The mixer's cost: one second of output mixed from 16 effect voices and the
// music (22050 Hz sources resampled to the device), beside a plain copy of
// the same bytes; and an effect played from its file, as every confirm does.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/bgm.h"
#include "media/sound.h"
#include "platform/testmode.h"
#include "tools/wave.h"

namespace {

void BM_MixOneSecondOf17Voices(benchmark::State& state) {
  PlatTestBegin();
  PlatAudio* audio = PlatAudioOpen(nullptr);
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  const std::vector<uint8_t> tone = WaveSamples(f, WaveTone(f, 440, 0.05f, 22050));
  std::vector<PlatSound*> voices;
  for (int i = 0; i < 17; ++i) {
    PlatSound* s = PlatSoundCreate(audio, f, tone.size(), PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_CTRL_3D);
    PlatSoundWrite(s, tone.data(), tone.size());
    PlatSoundPlay(s, true);
    voices.push_back(s);
  }
  const size_t frames = PlatAudioRate();
  std::vector<int16_t> out(frames * 2);
  for (auto _ : state) {
    PlatAudioRender(out.data(), frames);
    benchmark::DoNotOptimize(out.data());
  }
  // Seconds of sound mixed per second spent: how many times faster than it plays.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * out.size() * 2);
  for (PlatSound* s : voices) PlatSoundRelease(s);
  PlatAudioClose(audio);
  PlatTestEnd();
}
BENCHMARK(BM_MixOneSecondOf17Voices)->Unit(benchmark::kMillisecond);

void BM_MemcpyOneSecondOfOutput(benchmark::State& state) {
  std::vector<int16_t> a(48000 * 2, 1), b(48000 * 2);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(state.iterations() * a.size() * 2);
}
BENCHMARK(BM_MemcpyOneSecondOfOutput)->Unit(benchmark::kMillisecond);

void BM_PlaySeFromItsFile(benchmark::State& state) {
  PlatTestBegin();
  const std::string dir = "/tmp/oskavind-bench-se";
  for (const std::string& d : {dir, dir + "/DATA", dir + "/DATA/SOUND", dir + "/DATA/SOUND/SE"}) mkdir(d.c_str(), 0777);
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  WaveWriteFile(dir + "/DATA/SOUND/SE/000.WAV", WavePcmFile(f, WaveSamples(f, WaveTone(f, 880, 0.5f, 11025))));
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(dir.c_str()) != 0) state.SkipWithError("no folder");
  SndInit(nullptr);
  for (auto _ : state) SndPlaySe(0);
  SndRelease();
  if (chdir(old) != 0) state.SkipWithError("cannot return");
  PlatTestEnd();
}
BENCHMARK(BM_PlaySeFromItsFile)->Unit(benchmark::kMicrosecond);

}  // namespace
