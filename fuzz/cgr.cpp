// The CGR readers on arbitrary bytes: a VTL1 input as a loose file, any other
// as decoded bytes; then the drawing of what they read.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "media/display.h"
#include "media/image.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GfxImage* image = nullptr;
  if (size >= 4 && std::memcmp(data, "VTL1", 4) == 0) {
    PlatFileAllowHostPaths(true);
    static const std::string path = "/tmp/oskavind-fuzz-cgr-" + std::to_string(getpid()) + ".cgr";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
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
