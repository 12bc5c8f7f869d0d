// The movie player on arbitrary bytes: opened as a movie and played on the
// offline device, stretched or centred, to its end or a bounded number of
// milliseconds of the virtual clock.
#include "platform/movie.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string path = FuzzWriteInput("movie", data, size);
  if (path.empty()) return 0;
  // One way of fitting each input (its length's parity picks it), played in
  // 50 ms steps, so that a few frames are composed.
  std::vector<int16_t> out(2 * 2400);
  const PlatMovieFit fit = size & 1 ? PLAT_MOVIE_STRETCH : PLAT_MOVIE_CENTRED;
  PlatMovie* movie = PlatMovieOpen(nullptr, path.c_str(), fit);
  for (int ms = 0; movie && ms < 200 && !PlatMovieIsOver(movie); ms += 50) {
    PlatTestAdvance(50);
    PlatAudioRender(out.data(), 2400);
  }
  PlatMovieClose(movie);
  std::remove(path.c_str());
  return 0;
}
