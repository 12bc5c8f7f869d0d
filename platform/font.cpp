// The font of the layer's own dialogs and menus: FreeType faces found with
// fontconfig, drawn anti-aliased into ARGB pixels.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>
#include <string>

#include "platform/internal.h"
#include "platform/system.h"

namespace plat {
namespace {

// Guards every global below: Run and ReleaseUiFont hold it, so drawing, measuring and release
// never overlap across threads.
std::mutex gFontMutex;
FT_Library gLibrary = nullptr;
// Set on the first Ready call so a failed start is not retried; ReleaseUiFont clears it.
bool gTried = false;
std::map<std::string, FT_Face> gFaces;  // by fontconfig pattern

// Resolves pattern through fontconfig's substitutions to a font file and face index, then opens it
// with FreeType; gLibrary must already be started by Ready.
FT_Face OpenMatch(const std::string& pattern) {
  auto it = gFaces.find(pattern);
  if (it != gFaces.end()) return it->second;
  FT_Face face = nullptr;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (pat) {
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      if (FT_New_Face(gLibrary, reinterpret_cast<const char*>(file), index, &face) != 0) face = nullptr;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
  }
  // A null face is cached too, so a pattern that matched nothing is not looked up again for every
  // character.
  gFaces[pattern] = face;
  return face;
}

bool Ready() {
  if (!gTried) {
    gTried = true;
    if (FT_Init_FreeType(&gLibrary) != 0 || !FcInit()) {
      gLibrary = nullptr;
      PlatWarnOnce("uifont", "cannot start FreeType or fontconfig: dialogs are drawn without text");
    }
  }
  return gLibrary != nullptr;
}

// Decodes one UTF-8 character and moves s past it: lead 0xE4 gives extra 2, keeps its low bits by
// 0x3F >> 2 = 0x0F, then adds six bits from each continuation byte. It stops early at a
// non-continuation byte, including the terminator, leaving that byte for the next call.
uint32_t NextCodepoint(const char*& s) {
  auto c = static_cast<unsigned char>(*s++);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  uint32_t cp = c & (0x3F >> extra);
  for (int i = 0; i < extra && (static_cast<unsigned char>(*s) & 0xC0) == 0x80; ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(*s++) & 0x3F);
  return cp;
}

// The face that has the character: the named one, else a Traditional Chinese one.
FT_Face FaceFor(uint32_t cp, const char* faceName, int pixelHeight) {
  // The named face, or monospace when none is named, is tried before the fallback. The pixel size
  // is set on whichever face is chosen, because cached faces are shared by every style.
  FT_Face faces[2] = {OpenMatch(std::string(faceName && *faceName ? faceName : "monospace") + ":monospace"),
                      OpenMatch(":lang=zh-tw")};
  for (FT_Face f : faces) {
    if (f && FT_Get_Char_Index(f, cp)) {
      FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelHeight));
      return f;
    }
  }
  return nullptr;
}

// Lays out utf8 from x and draws into argb (pitch pixels per row, clipped to width by height) only
// when argb is non-null. It returns the total advance in pixels, so measuring follows the same
// path as drawing.
int Run(uint32_t* argb, int pitch, int width, int height, int x, int y, const char* utf8, const TextStyle& style,
        const char* faceName) {
  std::lock_guard<std::mutex> lock(gFontMutex);
  if (!utf8 || !Ready()) return 0;
  int penX = x;
  const char* s = utf8;
  while (*s) {
    uint32_t cp = NextCodepoint(s);
    FT_Face face = FaceFor(cp, faceName, style.pixelHeight);
    if (!face || FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) {
      // A character no face has, or one that fails to render, still advances half the pixel
      // height, for example 8 pixels at height 16.
      penX += style.pixelHeight / 2;
      continue;
    }
    FT_GlyphSlot g = face->glyph;
    if (argb) {
      // The ascender is 26.6 fixed point; shifting by 6 gives whole pixels, so y is the top of the
      // line.
      int baseline = y + static_cast<int>(face->size->metrics.ascender >> 6);
      for (unsigned row = 0; row < g->bitmap.rows; ++row) {
        int py = baseline - g->bitmap_top + static_cast<int>(row);
        if (py < 0 || py >= height) continue;
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          int px = penX + g->bitmap_left + static_cast<int>(col);
          if (px < 0 || px >= width) continue;
          // An embedded bitmap strike renders one bit a pixel; outlines render a byte a pixel.
          const unsigned char* src = g->bitmap.buffer + static_cast<ptrdiff_t>(row) * g->bitmap.pitch;
          uint32_t a = g->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] & (0x80 >> (col & 7))) ? 255u : 0u)
                       : g->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? src[col]
                                                                    : 0u;
          if (!a) continue;
          uint32_t& d = argb[static_cast<size_t>(py) * pitch + px];
          uint32_t out = 0xFF000000u;
          // Blends each of the three colour bytes by coverage a: source 200 over destination 100
          // at a = 128 gives (25600 + 12700) / 255 = 150. The alpha byte is always set opaque.
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sc = (style.argb >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
            out |= ((sc * a + dc * (255 - a)) / 255) << shift;
          }
          d = out;
        }
      }
    }
    // The advance is 26.6 fixed point; its fraction is dropped for each glyph.
    penX += static_cast<int>(g->advance.x >> 6);
  }
  return penX - x;
}

}  // namespace

int DrawUiText(uint32_t* argb, int pitch, int width, int height, int x, int y, const char* utf8, const TextStyle& style,
               const char* faceName) {
  return Run(argb, pitch, width, height, x, y, utf8, style, faceName);
}

// A null target means no pixel is touched and only the advances are summed.
int MeasureUiText(const char* utf8, const TextStyle& style, const char* faceName) {
  return Run(nullptr, 0, 0, 0, 0, 0, utf8, style, faceName);
}

// Closes the cached faces before the library and resets gTried, so the next draw starts FreeType
// and fontconfig afresh.
void ReleaseUiFont() {
  std::lock_guard<std::mutex> lock(gFontMutex);
  for (auto& [pattern, face] : gFaces)
    if (face) FT_Done_Face(face);
  gFaces.clear();
  if (gLibrary) FT_Done_FreeType(gLibrary);
  gLibrary = nullptr;
  gTried = false;
}

}  // namespace plat
