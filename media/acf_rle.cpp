// The ACF1 run-length code: a byte other than 0xFF stands for itself; 0xFF,
// value, count stands for count copies of value (0 meaning 256).
#include <algorithm>
#include <cstring>

#include "media/acf_internal.h"

namespace {

constexpr uint8_t kRun = 0xFF;

}  // namespace

size_t AcfRleDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t limit) {
  size_t i = 0, o = 0;
  while (i < inSize && o < limit) {
    const uint8_t b = in[i++];
    if (b != kRun) {
      if (out) out[o] = b;
      ++o;
      continue;
    }
    if (inSize - i < 2) break;
    const uint8_t value = in[i], count = in[i + 1];
    i += 2;
    const size_t n = std::min<size_t>(count ? count : 256, limit - o);
    if (out) std::memset(out + o, value, n);
    o += n;
  }
  return o;
}

size_t AcfRleEncode(uint8_t* out, const uint8_t* in, size_t length) {
  size_t o = 0;
  for (size_t i = 0; i < length;) {
    const uint8_t v = in[i];
    size_t run = 1;
    while (run < 256 && i + run < length && in[i + run] == v) ++run;
    if (run >= 2 || v == kRun) {
      out[o++] = kRun;
      out[o++] = v;
      out[o++] = static_cast<uint8_t>(run);  // 256 is written as 0
    } else {
      out[o++] = v;
    }
    i += run;
  }
  return o;
}
