// Set-up shared by the fuzz targets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "media/pak.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/testmode.h"

// Test mode once per process, with no allocation limit of its own: a block
// sized by a header beyond what the input can hold is a finding, which
// libFuzzer's -malloc_limit_mb reports. Inputs live in temporary files named
// by host paths.
inline void FuzzStartTestMode() {
  static const bool started = [] {
    PlatTestBegin();
    PlatFileAllowHostPaths(true);
    return true;
  }();
  (void)started;
}

// Writes the input into this process's temporary file of the kind; returns its
// path, empty when it cannot be written.
inline std::string FuzzWriteInput(const char* kind, const uint8_t* data, size_t size) {
  const std::string path = "/tmp/oskavind-fuzz-" + std::string(kind) + "-" + std::to_string(getpid());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return {};
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok ? path : std::string();
}

// Calls visit(name) for each of the first limit members an archive's
// directory names (a name filling all 16 bytes ends there).
template <typename Visit>
void FuzzForEachMember(const char* archive, int limit, Visit visit) {
  int count = 0;
  PakEntry* dir = PakReadDirectory(archive, &count);
  if (!dir) return;
  for (int i = 0; i < count && i < limit; ++i) {
    char name[PAK_NAME_SIZE + 1] = {};
    for (int k = 0; k < PAK_NAME_SIZE; ++k) name[k] = dir[i].Name[k];
    visit(name);
  }
  PlatFree(dir);
}

// Copies the next n bytes of the input into p (what is missing stays as it
// was) and moves past them.
inline void FuzzTake(const uint8_t*& data, size_t& size, void* p, size_t n) {
  const size_t k = n < size ? n : size;
  std::memcpy(p, data, k);
  data += k;
  size -= k;
}
