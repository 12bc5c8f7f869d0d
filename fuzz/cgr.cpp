// The CGR reader on arbitrary decoded bytes, and the drawing of what it reads.
#include <cstdint>
#include <initializer_list>

#include "media/display.h"
#include "media/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (GfxImage* image = CgrLoadFromMemory(data, size)) {
    for (int mode : {0, 2, 4, 128})
      GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, 600, -3, image, 1, 0, image->Width, image->Height, 0, mode);
    GfxFreeImage(image);
  }
  return 0;
}
