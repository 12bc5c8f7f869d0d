// The text layout and the code-page conversions on arbitrary bytes: the first
// byte picks the size and the line-start mode, the rest is the text.
#include "media/text.h"

#include <cstdint>
#include <string>

#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    PlatTestBegin();
    return MediaInit(nullptr, nullptr, 640, 480, 16, 1) == 1;
  }();
  if (!started || size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);  // NUL-terminated by c_str
  TxtSetLineStart(data[0] >> 6);
  const int textSize = 4 + (data[0] & 31);
  TxtDraw(gWorkScreenBuf, 640, 480, -8, 300, 200 + data[0], 120, text.c_str(), textSize, 0xFFFFFF);
  TxtDrawUtf8(gWorkScreenBuf, 640, 480, 500, -4, 120, 400, text.c_str(), textSize, 0x00FF00);
  TxtRenderWrapped(text.c_str(), 160, 80, textSize, 700, 0xFF);
  PlatTextToUtf8(PLAT_CHARSET_BIG5, text.c_str());
  PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, text.c_str());
  return 0;
}
