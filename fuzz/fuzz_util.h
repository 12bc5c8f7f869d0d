// Set-up shared by the fuzz targets.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/testmode.h"

// Test mode once per process: headers may name blocks of gigabytes, so large
// allocations are refused; inputs live in temporary files named by host paths.
inline void FuzzStartTestMode() {
  static const bool started = [] {
    PlatTestBegin();
    PlatTestFaultsRef().allocLimit = 16u << 20;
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
