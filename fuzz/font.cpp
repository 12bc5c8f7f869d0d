// A font file loaded through the text layer, as the FontFile setting names
// one: the game's font made from it at a few sizes and weights, and some
// characters drawn (the missing ones from the installed faces).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "platform/settings.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string path = FuzzWriteInput("font", data, size);
  if (path.empty()) return 0;
  static const bool named = PlatSettingSetString(PLAT_SETTINGS_KEY, "FontFile", path.c_str());
  (void)named;
  std::vector<uint16_t> pixels(64 * 40, 0);
  const PlatTextTarget target{pixels.data(), 64, 64, 40};
  // Cell heights, an em height and a bold weight reach the scaled and the
  // bitmap sizing paths.
  const struct { int height, weight; } fonts[] = {{16, 400}, {-11, 700}, {size ? 6 + data[0] % 40 : 24, 400}};
  for (const auto& f : fonts) {
    PlatFont* font = PlatFontCreate("MingFuzz", f.height, f.weight, PLAT_CHARSET_BIG5);
    int x = -4;
    for (uint32_t cp : {0x41u, 0x67u, 0x4E00u, 0x5FCDu, 0x3002u})
      x += PlatTextDrawChar(target, font, x, 2, cp, 0xFFFF, 0);
    PlatFontDestroy(font);
  }
  PlatTextForgetFontFile(path);
  std::remove(path.c_str());
  return 0;
}
