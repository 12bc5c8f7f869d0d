// The VTL1 decoder on arbitrary bytes, and the encoder's round trip.
#include "media/lzss.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_util.h"
#include "platform/system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  if (size > UINT32_MAX) return 0;
  const uint32_t n = static_cast<uint32_t>(size);

  // As a VTL1 block in memory.
  uint8_t* block = static_cast<uint8_t*>(PlatAlloc(n, false));
  std::memcpy(block, data, n);
  uint32_t decodedSize = 0;
  uint8_t* out = LzssDecodeBuffer(block, n, &decodedSize);
  PlatFree(out ? out : block);

  // As a bare stream into an exact-size block.
  uint8_t small[100];
  LzssDecode(small, sizeof small, data, n);

  // As a file to load, then to compress and decode back.
  const std::string path = FuzzWriteInput("lzss", data, size);
  if (path.empty()) return 0;
  PlatFree(LzssLoadFile(path.c_str()));
  if (uint8_t* packed = LzssCompressToMemory(path.c_str())) {
    const uint32_t packedSize = LzssGetLastOutputSize();
    if (packedSize > n + LZSS_HEADER_SIZE) std::abort();
    uint8_t* back = LzssDecodeBuffer(packed, packedSize, &decodedSize);
    if (!back || decodedSize != n || std::memcmp(back, data, n) != 0) std::abort();
    PlatFree(back);
  }
  std::remove(path.c_str());
  return 0;
}
