// The archive reader on arbitrary bytes: every member the directory names,
// and one it does not.
#include "media/pak.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/system.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    PlatTestBegin();
    PlatTestFaultsRef().allocLimit = 16u << 20;  // members may name 4 GB
    PlatFileAllowHostPaths(true);
    return true;
  }();
  (void)started;
  static const std::string path = "/tmp/oskavind-fuzz-pak-" + std::to_string(getpid()) + ".pak";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  int count = 0;
  if (PakEntry* dir = PakReadDirectory(path.c_str(), &count)) {
    for (int i = 0; i < count && i < 64; ++i) {
      char name[PAK_NAME_SIZE + 1] = {};
      for (int k = 0; k < PAK_NAME_SIZE; ++k) name[k] = dir[i].Name[k];
      PlatFree(PakReadFile(path.c_str(), name));
    }
    PlatFree(dir);
  }
  PlatFree(PakReadFile(path.c_str(), "NOT.HERE"));
  std::remove(path.c_str());
  return 0;
}
