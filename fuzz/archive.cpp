// The chain the game reads: an archive of CGR and ACF members, each member
// the directory names loaded as a picture and as an animation, then drawn
// whole and played.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"

namespace {

void Draw(GfxImage* image) {
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, image, 0, 0, image->Width, image->Height, 1);
  GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, 620, 470, image, 0, 0, 16, 16, 0, 128);
  GfxImage* target = GfxCreateImage(32, 32, nullptr);
  if (target) GfxCopyImageRect(target, -4, 2, image, 0, 0, image->Width, image->Height, 1);
  GfxFreeImage(target);
}

void Play(AcfAnim* a) {
  for (int s = 0; s < a->Data->SequenceCount && s < 4; ++s) {
    AcfAnimSetSequence(a, s);
    for (int t = 0; t < 16; ++t) AcfAnimStepDraw(a, gScreenBuf, SCREEN_W, SCREEN_H, 320, 240, t % 4);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string path = FuzzWriteInput("archive", data, size);
  if (path.empty()) return 0;
  FuzzForEachMember(path.c_str(), 16, [&](const char* name) {
    if (GfxImage* image = CgrLoadFromPak(path.c_str(), name)) {
      Draw(image);
      GfxFreeImage(image);
    }
    if (AcfAnim* a = AcfAnimLoadFromPak(path.c_str(), name)) {
      Play(a);
      AcfAnimFree(a);
    }
  });
  std::remove(path.c_str());
  return 0;
}
