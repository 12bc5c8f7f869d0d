// The display's 8-bit BMP reader on arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "media/display.h"
#include "media/media.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = [] {
    PlatTestBegin();
    PlatFileAllowHostPaths(true);  // the input lives in a temporary file
    return MediaInit(nullptr, nullptr, 640, 480, 16, 1) == 1;
  }();
  if (!started) return 0;
  static const std::string path = "/tmp/oskavind-fuzz-bmp-" + std::to_string(getpid()) + ".bmp";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  PlatSurface* s = GfxLoadBmpSurface(nullptr, path.c_str(), 0);
  if (s) PlatSurfaceRelease(s);
  // Into the back surface as well: a picture larger than it must be cut.
  GfxLoadBmpSurface(gBackSurface, path.c_str(), 0);
  std::remove(path.c_str());
  return 0;
}
