// The ten vanish routines on an arbitrary frame: its size, hot spot and
// offsets, the place, the frame number n, the phase p, the mirror flag and the
// destination's size come from the input, the pixels from what follows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/vanish.h"
#include "fuzz/fuzz_util.h"
#include "tests/support/acf_frame.h"

// Bytes: effect (1), width and height (1 each, +1), hot spot, offsets and
// place (2 each, signed), n and p (4 each), mirrored (1), destination pitch
// and height (1 each, +1), then the pixels (repeated to fill the frame).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  uint8_t effect = 0, w = 0, h = 0, mirrored = 0, pitch = 0, height = 0;
  int16_t hot[2] = {}, offset[2] = {}, place[2] = {};
  int32_t n = 0, p = 0;
  FuzzTake(data, size, &effect, 1);
  FuzzTake(data, size, &w, 1);
  FuzzTake(data, size, &h, 1);
  FuzzTake(data, size, hot, sizeof hot);
  FuzzTake(data, size, offset, sizeof offset);
  FuzzTake(data, size, place, sizeof place);
  FuzzTake(data, size, &n, 4);
  FuzzTake(data, size, &p, 4);
  FuzzTake(data, size, &mirrored, 1);
  FuzzTake(data, size, &pitch, 1);
  FuzzTake(data, size, &height, 1);
  // Frames up to 512 pixels a side: the pixels repeat.
  const int fw = (w + 1) * 2, fh = (h + 1) * 2;
  std::vector<uint8_t> pixels(static_cast<size_t>(fw) * fh, 0);
  for (size_t i = 0; size > 0 && i < pixels.size(); ++i) pixels[i] = data[i % size];

  SingleFrameAnim one(pixels.data(), fw, fh, hot[0], hot[1], offset[0], offset[1]);

  const int dw = (pitch + 1) * 2, dh = (height + 1) * 2;
  std::vector<uint16_t> dst(static_cast<size_t>(dw) * dh, 0);
  gBattVanishFx[effect % BATT_VANISH_EFFECTS](&one.anim, dst.data(), dw, dh, place[0], place[1], n, p, mirrored & 1);
  return 0;
}
