// The archive reader on arbitrary bytes: every member the directory names,
// and one it does not.
#include "media/pak.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string path = FuzzWriteInput("pak", data, size);
  if (path.empty()) return 0;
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
