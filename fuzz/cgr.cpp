// The CGR readers on arbitrary bytes: a VTL1 input as a loose file, any other
// as decoded bytes; then the drawing of what they read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "fuzz/fuzz_util.h"
#include "media/display.h"
#include "media/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  GfxImage* image = nullptr;
  if (size >= 4 && std::memcmp(data, "VTL1", 4) == 0) {
    const std::string path = FuzzWriteInput("cgr", data, size);
    if (path.empty()) return 0;
    image = CgrLoadFile(path.c_str());
    std::remove(path.c_str());
  } else {
    image = CgrLoadFromMemory(data, size);
  }
  if (image) {
    for (int mode : {0, 2, 4, 128})
      GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, 600, -3, image, 1, 0, image->Width, image->Height, 0, mode);
    GfxFreeImage(image);
  }
  return 0;
}
