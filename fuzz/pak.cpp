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
  std::string cutShort;
  FuzzForEachMember(path.c_str(), 64, [&](const char* name) { PlatFree(PakReadFile(path.c_str(), name, &cutShort)); });
  PlatFree(PakReadFile(path.c_str(), "NOT.HERE", &cutShort));
  std::remove(path.c_str());
  return 0;
}
