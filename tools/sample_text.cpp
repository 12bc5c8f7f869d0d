#include "tools/sample_text.h"

#include <algorithm>
#include <vector>

#include "platform/encoding.h"
#include "platform/text.h"
#include "tools/tool.h"

namespace {

// The face the game asks for its Big5 text; the platform falls back to the
// installed Ming face as it does for the game.
constexpr const char* kFace = "細明體";

// Walks the Big5 text as the game lays it out: a byte of 0x80 or more and the
// byte after it are one full-width character, any other byte a half-width one.
template <typename Visit>
int Walk(const std::string& big5, int size, Visit visit) {
  int x = 0;
  for (size_t i = 0; i < big5.size();) {
    const bool full = static_cast<uint8_t>(big5[i]) >= 0x80 && i + 1 < big5.size();
    const int count = full ? 2 : 1;
    visit(x, PlatTextDecode(PLAT_CHARSET_BIG5, big5.data() + i, count));
    x += full ? size : size / 2;
    i += static_cast<size_t>(count);
  }
  return x;
}

// The text's glyphs, white on black, in a 16-bit line with room for a glyph
// that reaches past its cell.
struct Line {
  int w = 0, h = 0;
  std::vector<uint16_t> px;
  bool Inked(int i, int j) const { return i >= 0 && j >= 0 && i < w && j < h && px[j * w + i] != 0; }
};

Line Render(const std::string& big5, int size, int weight) {
  Line line;
  const int width = Walk(big5, size, [](int, uint32_t) {});
  if (width <= 0 || size <= 0) return line;
  line.w = width + size;
  line.h = size + size / 2;
  line.px.assign(static_cast<size_t>(line.w) * line.h, 0);
  const PlatTextTarget target{line.px.data(), line.w, line.w, line.h};
  PlatFont* font = PlatFontCreate(kFace, size, weight ? weight : size * 6 + 400, PLAT_CHARSET_BIG5);
  Walk(big5, size, [&](int at, uint32_t cp) {
    if (cp) PlatTextDrawChar(target, font, at, 0, cp, 0xFFFF, 0);
  });
  PlatFontDestroy(font);
  return line;
}

void Put(const SampleInkTarget& target, const Line& line, int x, int y, uint8_t ink, uint8_t shadow) {
  for (int j = 0; j <= line.h; ++j)
    for (int i = 0; i <= line.w; ++i) {
      uint8_t c = 0;
      if (line.Inked(i, j))
        c = ink;
      else if (shadow && (line.Inked(i - 1, j) || line.Inked(i, j - 1)))
        c = shadow;
      const int px = x + i, py = y + j;
      if (c && px >= 0 && py >= 0 && px < target.width && py < target.height)
        target.pixels[static_cast<size_t>(py) * target.width + px] = c;
    }
}

}  // namespace

std::string SampleBig5(const std::string& utf8) {
  std::string big5;
  if (!PlatUtf8ToBig5(utf8, &big5)) {
    ToolFail("the label \"" + utf8 + "\" has a character Big5 does not hold");
    return {};
  }
  return big5;
}

int SampleTextWidth(const std::string& big5, int size) {
  return Walk(big5, size, [](int, uint32_t) {});
}

int SampleDrawText(const SampleInkTarget& target, int x, int y, const std::string& big5, int size, uint8_t ink,
                   uint8_t shadow, int weight) {
  Put(target, Render(big5, size, weight), x, y, ink, shadow);
  return SampleTextWidth(big5, size);
}

void SampleDrawTextCentred(const SampleInkTarget& target, int x, int y, int w, int h, const std::string& big5, int size,
                           uint8_t ink, uint8_t shadow, int weight) {
  const Line line = Render(big5, size, weight);
  // The box the ink fills, so that the glyphs sit in the middle whatever the
  // face's ascent.
  int x0 = line.w, y0 = line.h, x1 = -1, y1 = -1;
  for (int j = 0; j < line.h; ++j)
    for (int i = 0; i < line.w; ++i)
      if (line.Inked(i, j)) x0 = std::min(x0, i), y0 = std::min(y0, j), x1 = std::max(x1, i), y1 = std::max(y1, j);
  if (x1 < 0) return;
  Put(target, line, x + (w - (x1 - x0 + 1)) / 2 - x0, y + (h - (y1 - y0 + 1)) / 2 - y0, ink, shadow);
}

// fontconfig keeps its caches until the process ends, by design; under
// LeakSanitizer (the test build) the tool would fail on them when it builds
// the sample tree, where no suppression file is given.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
