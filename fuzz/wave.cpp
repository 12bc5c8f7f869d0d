// The RIFF WAVE readers on arbitrary bytes: the effect loader and the CD
// player's track reader, each followed by a mix of what they accepted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/sound.h"
#include "platform/cdaudio.h"
#include "platform/system.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Named by process id, so parallel fuzzing processes keep separate files.
  static const std::string root = "/tmp/oskavind-fuzz-wave-" + std::to_string(getpid());
  // Runs once per process: test mode, the folders, their removal at exit and sound start-up; if
  // start-up fails, every input returns at once.
  static bool started = [] {
    PlatTestBegin();
    mkdir(root.c_str(), 0777);
    mkdir((root + "/CD").c_str(), 0777);
    std::atexit([] {
      rmdir((root + "/CD").c_str());
      rmdir(root.c_str());
    });
    return SndInit(nullptr) == 1;
  }();
  if (!started) return 0;
  const std::string path = root + "/CD/TRACK02.WAV";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  uint32_t bytes = 0;
  PlatWaveFormat format{};
  // Only the reading is exercised; the returned buffer is freed straight away.
  PlatFree(SndReadWaveFile("CD\\TRACK02.WAV", &bytes, &format, root.c_str()));
  std::vector<int16_t> out(2 * 4096);
  if (SndLoadWave(0, "CD\\TRACK02.WAV", root.c_str())) {
    SndPlayWave(0, 1);
    PlatAudioRender(out.data(), 1024);
  }
  // The player looks under the root, and track 2 matches the name the input was written under.
  const int disc = PlatCdOpen(root.c_str());
  if (disc > 0) {
    PlatCdSetTimeFormatTmsf(disc);
    PlatCdPlay(disc, 2, 0);
    PlatAudioRender(out.data(), 4096);
    PlatCdClose(disc);
  }
  // The folders stay for later inputs; rmdir at exit needs them empty.
  std::remove(path.c_str());
  return 0;
}
