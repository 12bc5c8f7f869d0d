// The ACF loader on arbitrary bytes, and every sequence of what loads played
// and drawn in each mode, scaled, and from a clone.
#include "media/acf.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"

namespace {

uint16_t gCanvas[64 * 48];

void Play(AcfAnim* a, int sequence) {
  AcfAnimSetSequence(a, sequence);
  a->StopOnHold = sequence & 1;
  AcfAnimGetFrame(a);
  for (int t = 0; t < 40; ++t) {
    const int x = 32 + (t * 7) % 40 - 20, y = 24 + (t * 5) % 30 - 15;
    AcfAnimStepDraw(a, gCanvas, 64, 48, x, y, t % 5);
    AcfAnimDrawScaled(a, gCanvas, 64, 48, x, y, t * 37);
    AcfAnimDrawScaledXY(a, gCanvas, 64, 48, x, y, 255, t);
    // One level: the alpha tables are built once, not on every draw.
    AcfAnimDrawAlpha(a, gCanvas, 64, 48, x, y, 77);
    AcfAnimGetFrame(a);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string path = FuzzWriteInput("acf", data, size);
  if (path.empty()) return 0;
  if (AcfAnim* a = AcfAnimLoadFile(path.c_str())) {
    AcfAnim* clone = AcfAnimClone(a);
    for (int s = -1; s < a->Data->SequenceCount && s < 16; ++s) Play(a, s);
    AcfAnimFree(a);  // the clone outlives the instance that loaded the data
    if (clone) Play(clone, 0);
    AcfAnimFree(clone);
  }
  std::remove(path.c_str());
  return 0;
}
