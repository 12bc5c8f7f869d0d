// "avi build" writes a test movie: numbered frames and a tone.
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/avi.h"
#include "tools/tool.h"

namespace {

// An unknown name clears *known and returns raw; RunAvi then answers with the usage text.
PlatMovieCodec CodecByName(const std::string& name, bool* known) {
  *known = true;
  if (name == "raw") return PLAT_MOVIE_RAW;
  if (name == "msvideo1") return PLAT_MOVIE_MSVIDEO1;
  if (name == "cinepak") return PLAT_MOVIE_CINEPAK;
  *known = false;
  return PLAT_MOVIE_RAW;
}

int RunAvi(int argc, char** argv) {
  const char* usage =
      "usage: avi build <file.avi> <width> <height> <fps> <frames> raw|msvideo1|cinepak [<tone hz> <rate>]";
  // argv[0] is the subcommand, so 7 arguments mean no sound and 9 add a tone and a sample rate.
  if ((argc != 7 && argc != 9) || std::strcmp(argv[0], "build") != 0) return ToolFail(usage);
  // Zero-initialized, so without sound sampleRate stays 0 and ToolWriteNumberedAvi writes no
  // samples.
  PlatMovieFormat format{};
  // atoi gives 0 for text that is not a number; only the codec and the frame count are checked
  // here.
  format.width = std::atoi(argv[2]);
  format.height = std::atoi(argv[3]);
  format.framesPerSecond = std::atoi(argv[4]);
  const int frames = std::atoi(argv[5]);
  bool known = false;
  format.codec = CodecByName(argv[6], &known);
  int tone = 0;
  if (argc == 9) {
    tone = std::atoi(argv[7]);
    format.sampleRate = std::atoi(argv[8]);
    // The tone is always written as one channel.
    format.channels = 1;
  }
  if (!known || frames <= 0) return ToolFail(usage);
  if (!ToolWriteNumberedAvi(argv[1], format, frames, tone)) return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

const ToolCommand kAvi("avi",
                       "build <file.avi> <width> <height> <fps> <frames> <codec> [<tone hz> <rate>]   test movies",
                       RunAvi);

}  // namespace
