// Build-time generator of the game's tables (see tablegen.h):
//
//   tablegen <mode> <input.txt> <output.inc>
//
// A fault stops the build with the line's number; the output is written only
// when complete, so a failed run leaves no half table behind.
#include "game/gen/tablegen.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::string modes;
    for (const std::string& m : TableModes()) modes += (modes.empty() ? "" : "|") + m;
    std::fprintf(stderr, "usage: tablegen %s <input.txt> <output.inc>\n", modes.c_str());
    return 2;
  }
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", argv[2]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string out, error;
  if (!TableGenerate(argv[1], argv[2], text.str(), &out, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const std::string outPath = argv[3], tmpPath = outPath + ".tmp";
  {
    std::ofstream file(tmpPath);
    file << out;
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", tmpPath.c_str());
      return 1;
    }
  }
  if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
    return 1;
  }
  return 0;
}
