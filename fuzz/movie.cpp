// The movie player on arbitrary bytes: opened as a movie and played on the
// offline device, stretched and centred, to its end or a bounded number of
// milliseconds of the virtual clock.
#include "platform/movie.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/oskavind-fuzz-movie-" + std::to_string(getpid()) + ".avi";
  static bool started = [] {
    PlatTestBegin();
    PlatFileAllowHostPaths(true);
    return true;
  }();
  if (!started) return 0;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::vector<int16_t> out(2 * 1024);
  for (PlatMovieFit fit : {PLAT_MOVIE_STRETCH, PLAT_MOVIE_CENTRED}) {
    PlatMovie* movie = PlatMovieOpen(nullptr, path.c_str(), fit);
    for (int ms = 0; movie && ms < 2000 && !PlatMovieIsOver(movie); ms += 20) {
      PlatTestAdvance(20);
      PlatAudioRender(out.data(), 1024);
    }
    PlatMovieClose(movie);
  }
  std::remove(path.c_str());
  return 0;
}
