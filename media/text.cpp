#include "media/text.h"

#include <algorithm>
#include <cstring>

#include "media/blit.h"
#include "media/clip.h"
#include "media/colour.h"
#include "media/display.h"
#include "platform/display.h"
#include "platform/text.h"

PlatSurface* gTextSurface = nullptr;
uint8_t gTextLineStart = 0;
TxtRasteriser gTxtRasteriser = TxtRasteriseGlyph;

namespace {

// The font description: the system font's, with the Ming face in the Big5 set.
// Height and weight are given by each rendering.
struct TxtFontDesc {
  const char* faceName;
  int charset;
};
TxtFontDesc gTextFont{"", PLAT_CHARSET_ANSI};
// The face of the key names, which are Japanese.
constexpr TxtFontDesc kJapaneseFont{"IPAMincho", PLAT_CHARSET_SHIFTJIS};

// The colours of "@0" to "@9" (GDI colour values).
constexpr uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r | (g << 8) | (b << 16)); }
constexpr uint32_t kTextColours[10] = {
    Rgb(0, 0, 16),       // near-black
    Rgb(0, 0, 255),      // blue
    Rgb(0, 255, 0),      // green
    Rgb(0, 255, 255),    // cyan
    Rgb(255, 0, 0),      // red
    Rgb(255, 0, 255),    // magenta
    Rgb(255, 255, 0),    // yellow
    Rgb(255, 255, 255),  // white
    Rgb(255, 160, 150),  // light red
    Rgb(0, 0, 255),      // blue
};

// The Big5 forms of "」", "、" and "。", which never start a line.
bool NoLineStartBig5(uint8_t lead, uint8_t trail) {
  return lead == 0xA1 && (trail == 0x76 || trail == 0x42 || trail == 0x43);
}

// One step of the walk over a text.
struct Token {
  enum Kind { End, Full, Half, Newline, Size, Colour } kind;
  int length = 0;
  uint32_t codepoint = 0;
  int digit = 0;
  bool noLineStart = false;
};

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// The single-byte part of the markup, shared by both encodings. A marker just
// before the terminator ends the walk; one before any other non-digit is an
// ordinary character.
Token SingleByte(const uint8_t* s, int charset) {
  const uint8_t b = s[0];
  if (b == '\n') return {Token::Newline, 1};
  if (b == '*' || b == '@') {
    if (!s[1]) return {Token::End};
    if (IsDigit(s[1])) return {b == '*' ? Token::Size : Token::Colour, 2, 0, s[1] - '0'};
  }
  return {Token::Half, 1, PlatTextDecode(charset, reinterpret_cast<const char*>(s), 1)};
}

Token NextBig5(const uint8_t* s) {
  if (!s[0]) return {Token::End};
  if (s[0] < 0x80) return SingleByte(s, PLAT_CHARSET_BIG5);
  if (!s[1]) return {Token::End};  // a lead byte without its trail byte
  return {Token::Full, 2, PlatTextDecode(PLAT_CHARSET_BIG5, reinterpret_cast<const char*>(s), 2), 0,
          NoLineStartBig5(s[0], s[1])};
}

Token NextUtf8(const uint8_t* s) {
  const uint8_t b = s[0];
  if (!b) return {Token::End};
  if (b < 0x80) return SingleByte(s, PLAT_CHARSET_ANSI);
  const int extra = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 && b < 0xF0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : -1;
  if (extra < 0) return {Token::Full, 1};  // not a lead byte: a character that does not convert
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if (!s[k]) return {Token::End};
    if ((s[k] & 0xC0) != 0x80) return {Token::Full, k};
    cp = (cp << 6) | (s[k] & 0x3F);
  }
  const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) cp = 0;
  const bool half = cp >= 0xFF61 && cp <= 0xFF9F;  // half-width katakana
  return {half ? Token::Half : Token::Full, extra + 1, cp, 0, cp == 0x300D || cp == 0x3001 || cp == 0x3002};
}

constexpr int TXT_DEFAULT_SIZE = 16;

using Walker = Token (*)(const uint8_t*);

// Locks the text surface; false when there is none or it cannot be locked.
bool LockText(PlatLock* lock) { return gTextSurface && PlatSurfaceLock(gTextSurface, lock); }

// Clears the first rows of the text surface (never more than it has).
bool ClearRows(int height) {
  PlatLock lock;
  if (!LockText(&lock)) return false;
  const int rows = std::clamp(height, 0, lock.height);
  const int pitch = lock.pitchBytes / 2;
  for (int y = 0; y < rows; ++y) std::memset(lock.pixels + static_cast<size_t>(y) * pitch, 0, lock.width * 2);
  PlatSurfaceUnlock(gTextSurface);
  return true;
}

// Lays a text out from (0, 0), lines wrapping at width: glyph (a TxtGlyph) for
// each character in turn, font (size, weight) at each change of size.
template <typename Glyph, typename Font>
void Layout(const char* text, Walker next, int width, int size, int weight, uint32_t colour, Glyph glyph, Font font) {
  int f = size, w = weight;
  int x = 0, y = 0;
  auto lineStart = [&](int indent) {
    if (gTextLineStart == 0)
      x = 0;
    else if (gTextLineStart == 1)
      x = indent;
  };
  // Wraps once the pen reaches the last character's room, compared unsigned:
  // an area narrower than the size never wraps.
  auto wrapTest = [&] {
    if (static_cast<uint32_t>(x) >= static_cast<uint32_t>(width) - static_cast<uint32_t>(f)) {
      y += f;
      lineStart(f);
    }
  };
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  // Each token is decoded once: the one looked ahead at becomes the next.
  for (Token t = next(s), after; t.kind != Token::End; s += t.length, t = after) {
    after = next(s + t.length);
    switch (t.kind) {
      case Token::Full:
        glyph(TxtGlyph{x, y, t.codepoint, f, w, colour});
        x += f;
        // Punctuation that may not start a line stays on this one.
        if (!after.noLineStart) wrapTest();
        break;
      case Token::Half:
        glyph(TxtGlyph{x, y, t.codepoint, f, w, colour});
        x += f / 2;
        wrapTest();
        break;
      case Token::Newline:
        y += size;
        lineStart(size);
        wrapTest();
        break;
      case Token::Size:
        f = size * t.digit / 2;
        w = weight * t.digit / 2;
        font(f, w);
        break;
      case Token::Colour: colour = kTextColours[t.digit]; break;
      case Token::End: break;
    }
  }
}

int Render(const char* text, Walker next, int width, int height, int size, int weight, uint32_t colour,
           const TxtFontDesc& face = gTextFont) {
  if (!text || !ClearRows(height)) return 0;
  PlatLock lock;
  if (!LockText(&lock)) return 0;
  const PlatTextTarget target{lock.pixels, lock.pitchBytes / 2, lock.width, lock.height};
  PlatFont* font = PlatFontCreate(face.faceName, size, weight, face.charset);
  Layout(
      text, next, width, size, weight, colour, [&](const TxtGlyph& g) { gTxtRasteriser(target, font, g); },
      [&](int f, int w) {
        PlatFontDestroy(font);
        font = PlatFontCreate(face.faceName, f, w, face.charset);
      });
  PlatFontDestroy(font);
  PlatSurfaceUnlock(gTextSurface);
  return 1;
}

// The rectangle [x0, x1) x [y0, y1) of a w x h area of the text surface that
// holds every non-zero pixel; empty (x0 = x1) when there is none.
struct InkBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Whether the n pixels from p are all 0: the pixels compared with themselves
// one pixel on are equal only when all are the first. One call, where a loop
// over the pixels pays the sanitized builds' checks for each.
bool Blank(const uint16_t* p, int n) { return n <= 0 || (!p[0] && std::memcmp(p, p + 1, (n - 1) * sizeof *p) == 0); }

InkBox FindInk(const uint16_t* pixels, int pitch, int w, int h) {
  InkBox box;
  bool found = false;
  for (int row = 0; row < h; ++row) {
    const uint16_t* p = pixels + static_cast<size_t>(row) * pitch;
    if (Blank(p, w)) continue;
    if (!found) {
      box = {w, row, 0, row};
      found = true;
    }
    box.y1 = row + 1;
    // Only ink outside the columns found so far widens them.
    const uint16_t *left = p, *const limit = p + box.x0;
    while (left != limit && !*left) ++left;
    box.x0 = static_cast<int>(left - p);
    if (!Blank(p + box.x1, w - box.x1)) {
      const uint16_t* right = p + w;
      while (!right[-1]) --right;
      box.x1 = static_cast<int>(right - p);
    }
  }
  return box;
}

// Draws the member draw (a silhouette or the transparent copy) of the area's
// ink onto dst at (x, y): exactly the pixels the member draws of the whole
// aw x ah area, since the rest of it is 0 and draws nothing. With pairs the
// member rounds its clipped width down to even, so the ink's columns are
// widened to the pairs of the whole area's clipped columns.
template <typename Member>
void DrawInk(Member draw, bool pairs, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, const PlatLock& lock,
             int aw, int ah, const InkBox& ink) {
  const int pitch = lock.pitchBytes / 2;
  int sx = 0, sy = 0, w = aw, h = ah;
  if (!GfxClipRect(dstPitch, dstHeight, x, y, pitch, lock.height, sx, sy, w, h)) return;
  if (pairs) {
    if (w <= 1) return;
    w &= ~1;
  }
  int x0 = std::max(sx, ink.x0), x1 = std::min(sx + w, ink.x1);
  const int y0 = std::max(sy, ink.y0), y1 = std::min(sy + h, ink.y1);
  if (x0 >= x1 || y0 >= y1) return;
  if (pairs) {
    x0 = sx + ((x0 - sx) & ~1);
    x1 = sx + ((x1 - sx + 1) & ~1);
  }
  draw(dst, dstPitch, dstHeight, x + x0 - sx, y + y0 - sy, lock.pixels, pitch, lock.height, x0, y0, x1 - x0, y1 - y0);
}

// Copies the rendered (w + size) x h area onto dst with its shadows; the area
// is cut to the text surface. Only the rows and columns that hold ink are
// walked: zero pixels draw nothing.
int CopyRendered(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, int size, bool twoShadows) {
  PlatLock lock;
  if (!LockText(&lock)) return 0;
  const int pitch = lock.pitchBytes / 2;
  const int aw = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(w) + size, 0, lock.width));
  const int ah = std::clamp(h, 0, lock.height);
  const InkBox ink = aw > 0 && ah > 0 ? FindInk(lock.pixels, pitch, aw, ah) : InkBox{};
  if (ink.x1 > ink.x0) {
    auto shadow = [](uint16_t* d, int dp, int dh, int dx, int dy, const uint16_t* s, int sp, int sh, int sx, int sy,
                     int cw, int ch) { GfxSilhouette16(d, dp, dh, dx, dy, s, sp, sh, sx, sy, cw, ch, 1); };
    auto copy = [](uint16_t* d, int dp, int dh, int dx, int dy, const uint16_t* s, int sp, int sh, int sx, int sy,
                   int cw, int ch) { GfxBlit16(d, dp, dh, dx, dy, s, sp, sh, sx, sy, cw, ch, 1); };
    if (twoShadows) {
      DrawInk(shadow, true, dst, dstPitch, dstHeight, x + 1, y, lock, aw, ah, ink);
      DrawInk(shadow, true, dst, dstPitch, dstHeight, x, y + 1, lock, aw, ah, ink);
    } else {
      DrawInk(shadow, true, dst, dstPitch, dstHeight, x + 1, y + 1, lock, aw, ah, ink);
    }
    DrawInk(copy, false, dst, dstPitch, dstHeight, x, y, lock, aw, ah, ink);
  }
  PlatSurfaceUnlock(gTextSurface);
  return 1;
}

int Draw(Walker next, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* text,
         int size, uint32_t colour, const TxtFontDesc& face = gTextFont) {
  if (!Render(text, next, w, h, size, size * 6 + 400, colour, face)) return 0;
  return CopyRendered(dst, dstPitch, dstHeight, x, y, w, h, size, true);
}

}  // namespace

void TxtRasteriseGlyph(const PlatTextTarget& target, PlatFont* font, const TxtGlyph& glyph) {
  const uint16_t colour = GfxMakeColour(glyph.colour & 0xFF, (glyph.colour >> 8) & 0xFF, (glyph.colour >> 16) & 0xFF);
  PlatTextDrawChar(target, font, glyph.x, glyph.y, glyph.codepoint, colour, 0);
}

int TxtInit() {
  if (!gTextSurface) gTextSurface = GfxCreateSurface(TXT_SURFACE_W, TXT_SURFACE_H, 0);
  gTextFont = {"細明體", PLAT_CHARSET_BIG5};
  // Looking the face up now says at start-up when no Chinese font is installed.
  PlatFontDestroy(PlatFontCreate(gTextFont.faceName, TXT_DEFAULT_SIZE, 400, gTextFont.charset));
  return 1;
}

int TxtRelease() {
  if (!gTextSurface) return 0;
  PlatSurfaceRelease(gTextSurface);
  gTextSurface = nullptr;
  return 1;
}

int TxtSetLineStart(int mode) {
  gTextLineStart = static_cast<uint8_t>(mode);
  return 1;
}

int TxtRender(const char* text, int width, int height, int size, int weight, uint32_t colour) {
  return Render(text, NextBig5, width, height, size, weight, colour);
}

int TxtLayoutHeight(const char* text, int width, int size) {
  if (!text) return 0;
  int bottom = 0;
  Layout(
      text, NextBig5, width, size, size * 6 + 400, 0,
      [&](const TxtGlyph& g) { bottom = std::max(bottom, g.y + g.size); }, [](int, int) {});
  return bottom;
}

int TxtRenderWrapped(const char* text, int width, int height, int size, int weight, uint32_t colour) {
  if (!text || !ClearRows(height)) return 0;
  PlatLock lock;
  if (!LockText(&lock)) return 0;
  const PlatTextTarget target{lock.pixels, lock.pitchBytes / 2, lock.width, lock.height};
  PlatFont* font = PlatFontCreate(gTextFont.faceName, size, weight, gTextFont.charset);
  const uint16_t c = GfxMakeColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  PlatTextDrawWrapped(target, font, {0, 0, width, height}, text, c, 0);
  PlatFontDestroy(font);
  PlatSurfaceUnlock(gTextSurface);
  return 1;
}

int TxtDraw(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* text, int size,
            uint32_t colour) {
  return Draw(NextBig5, dst, dstPitch, dstHeight, x, y, w, h, text, size, colour);
}

int TxtDrawUtf8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* utf8, int size,
                uint32_t colour) {
  return Draw(NextUtf8, dst, dstPitch, dstHeight, x, y, w, h, utf8, size, colour);
}

int TxtDrawUtf8Japanese(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* utf8,
                        int size, uint32_t colour) {
  return Draw(NextUtf8, dst, dstPitch, dstHeight, x, y, w, h, utf8, size, colour, kJapaneseFont);
}

int TxtDrawShadow1(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* text, int weight,
                   int size, uint32_t colour) {
  if (!Render(text, NextBig5, w, h, size, weight, colour)) return 0;
  return CopyRendered(dst, dstPitch, dstHeight, x, y, w, h, size, false);
}

int TxtDrawToSurface(PlatSurface* surface, int x, int y, int w, int h, const char* text, int size, uint32_t colour) {
  PlatSurface* s = surface ? surface : gBackSurface;
  PlatLock lock;
  if (!s || !PlatSurfaceLock(s, &lock)) return 0;
  const int result = TxtDraw(lock.pixels, lock.pitchBytes / 2, lock.height, x, y, w, h, text, size, colour);
  PlatSurfaceUnlock(s);
  return result;
}

uint16_t GfxMakeColour(int red, int green, int blue) {
  return GfxPack5((red & 0xFF) >> 3, (green & 0xFF) >> 3, (blue & 0xFF) >> 3);
}
