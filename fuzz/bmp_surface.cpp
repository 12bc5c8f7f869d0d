// The display's 8-bit BMP reader on arbitrary bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/display.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  static const bool started = MediaInit(nullptr, nullptr, 640, 480, 16, 1) == 1;
  if (!started) return 0;
  const std::string path = FuzzWriteInput("bmp-surface", data, size);
  if (path.empty()) return 0;
  PlatSurface* s = GfxLoadBmpSurface(nullptr, path.c_str(), 0);
  if (s) PlatSurfaceRelease(s);
  // Into the back surface as well: a picture larger than it must be cut.
  GfxLoadBmpSurface(gBackSurface, path.c_str(), 0);
  std::remove(path.c_str());
  return 0;
}
