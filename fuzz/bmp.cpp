// The image module's 8-bit BMP reader on arbitrary bytes, and the drawing of
// what it reads.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>

#include "fuzz/fuzz_util.h"
#include "media/display.h"
#include "media/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string path = FuzzWriteInput("bmp", data, size);
  if (path.empty()) return 0;
  if (GfxImage* image = GfxLoadBmpImage(path.c_str())) {
    for (int mode : {0, 1, 4, 129})
      GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, -7, 5, image, 0, 0, image->Width, image->Height, 1, mode);
    GfxFreeImage(image);
  }
  std::remove(path.c_str());
  return 0;
}
