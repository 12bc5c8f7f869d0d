// The game's fonts: faces found with fontconfig, glyphs rendered by FreeType in
// monochrome and cached, code pages converted with iconv.
#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <iconv.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/bytes.h"
#include "platform/internal.h"
#include "platform/settings.h"
#include "platform/system.h"

namespace {

// The Ming face that serves when the asked-for one is absent, and its package.
constexpr const char* kFallbackFamily = "AR PL UMing TW";
// Package names appear only in the warnings shown when no fitting face is found.
constexpr const char* kFallbackPackage = "fonts-arphic-uming";
constexpr const char* kJapanesePackage = "fonts-ipafont-mincho";
// The cell height of a font asked for with height 0 (the system font's).
constexpr int kDefaultHeight = 16;
// Weights from here up are drawn emboldened.
constexpr int kBoldWeight = 600;
// Marks decode-table entries not converted yet; conversions that give no character are stored as
// 0, so the two cases stay apart.
constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// One rendered glyph: one byte per pixel (1 = ink), placed against the pen.
struct Glyph {
  int left = 0, top = 0;  // from the pen to the bitmap's top-left; top counts up from the baseline
  int width = 0, rows = 0;
  int advance = 0;
  // Equals the size's ascent minus top, so a glyph drawn at cell top y sits on the baseline y +
  // ascent.
  int drop = 0;          // from the cell's top to the bitmap's top
  bool present = false;  // false: the face has no such character
  std::vector<uint8_t> ink;
};

// A face with its glyph cache and the metrics of the sizes asked for.
struct Face {
  FT_Face ft = nullptr;
  // The size last set on the FreeType face: a pixel em, or a strike index stored as -(index + 1);
  // -1 before any.
  int currentPpem = -1;
  // The design ascent and descent GDI sizes cells by (OS/2 Windows metrics).
  int designAscent = 0, designDescent = 0;
  std::unordered_map<uint64_t, Glyph> glyphs;  // by GlyphKey: character, cell height, bold
  struct Size {
    int ppem, ascent;
  };
  // Size.ppem is 0 when the face is neither scalable with usable metrics nor has strikes; GlyphOf
  // then gives only absent glyphs.
  std::map<int, Size> sizes;  // by cell height
  ~Face() {
    if (ft) FT_Done_Face(ft);
  }
};

struct PlatFontState {
  FT_Library library = nullptr;
  bool started = false, usable = false;
  // A failed open is stored as null, so the same file and index are not tried again.
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces;   // by file and index
  // Keyed by the FontFile setting too, so changing the setting gives a fresh look-up; failures are
  // stored as null.
  std::map<std::tuple<std::string, int, std::string>, Face*> resolved;  // by face name, charset, FontFile
  std::map<std::pair<uint32_t, int>, Face*> substitutes;                // by character and charset
  std::map<int, iconv_t> converters;
  // 256 + 128 * 256 = 33024 entries per charset, filled one conversion at a time. Example: a pair
  // with lead 0xA4 and trail 0x40 sits at 256 + 0x24 * 256 + 0x40 = 9536.
  std::map<int, std::vector<uint32_t>> decoded;  // by charset: single bytes, then pairs from lead 0x80
  // The table of the charset decoded last, which nearly every call asks for again.
  int lastCharset = -1;
  // Points into decoded; std::map nodes do not move when other charsets are added.
  std::vector<uint32_t>* lastTable = nullptr;

  ~PlatFontState() {
    for (auto& [charset, cd] : converters)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    // Faces go before the library, so each FT_Done_Face runs while FreeType is still up.
    faces.clear();
    if (library) FT_Done_FreeType(library);
  }

  // Tries once; if it fails, usable stays false and Start returns false until PlatFontsRelease
  // clears started.
  bool Start() {
    if (!started) {
      started = true;
      usable = FT_Init_FreeType(&library) == 0 && FcInit();
      if (!usable) PlatWarnOnce("textfont-engine", "cannot start FreeType or fontconfig: the game's text is not drawn");
    }
    return usable;
  }

  Face* Open(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    auto face = std::make_unique<Face>();
    if (FT_New_Face(library, file.c_str(), index, &face->ft) != 0) {
      face->ft = nullptr;
      faces[key] = nullptr;
      return nullptr;
    }
    // Faces are looked up by Unicode code point; a face without such a map finds no glyphs.
    FT_Select_Charmap(face->ft, FT_ENCODING_UNICODE);
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face->ft, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
      face->designAscent = os2->usWinAscent;
      face->designDescent = os2->usWinDescent;
    } else {
      face->designAscent = face->ft->ascender;
      face->designDescent = -face->ft->descender;
    }
    Face* raw = face.get();
    faces[key] = std::move(face);
    return raw;
  }
};

PlatFontState gState;

}  // namespace

struct PlatFont {
  // Null when no face was found; glyphs then come only from substitutes.
  Face* face;
  // Positive is the cell height; negative is the em in pixels (see SizeOf).
  int height;  // as asked for
  bool bold;
  int charset;
};

namespace {

// Only the two CJK charsets name a language for matching; others get null.
const char* LangOf(int charset) {
  switch (charset) {
    case PLAT_CHARSET_BIG5: return "zh-tw";
    case PLAT_CHARSET_SHIFTJIS: return "ja";
    default: return nullptr;
  }
}

bool HasFamily(FcPattern* match, const char* family) {
  FcChar8* name = nullptr;
  // A face may carry several family names; any one matching, regardless of case, counts.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  return false;
}

bool HasLang(FcPattern* match, const char* lang) {
  // Requires an exact language match, not just a shared base language.
  FcLangSet* langs = nullptr;
  return FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
         FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
}

// The best installed face for a pattern, accepted only when it passes the test.
template <typename Accept>
Face* MatchFace(FcPattern* pattern, Accept accept) {
  // fontconfig always returns some best match, so accept decides whether it is really what was
  // asked for. The pattern is consumed: it is destroyed here in every case.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  Face* face = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  if (match && accept(match) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    // A missing index leaves 0, the file's first face.
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = gState.Open(reinterpret_cast<const char*>(file), index);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return face;
}

FcPattern* FamilyPattern(const char* family, const char* lang) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (lang) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  return p;
}

Face* Resolve(const std::string& faceName, int charset) {
  std::string fontFile;
  // Read on each call, so the cache key follows the current setting.
  PlatSettingGetString(PLAT_SETTINGS_KEY, "FontFile", &fontFile);
  auto key = std::make_tuple(faceName, charset, fontFile);
  if (auto it = gState.resolved.find(key); it != gState.resolved.end()) return it->second;
  Face* face = nullptr;
  // A font file named in the settings comes before any installed face.
  if (!fontFile.empty()) {
    face = gState.Open(fontFile, 0);
    if (!face)
      PlatWarnOnce(("textfont-file:" + fontFile).c_str(),
                   ("cannot read the font file \"" + fontFile + "\" named by FontFile in [Platform]").c_str());
  }
  const char* lang = LangOf(charset);
  // The named family, accepted only if the match really has that family.
  if (!face && !faceName.empty())
    face =
        MatchFace(FamilyPattern(faceName.c_str(), lang), [&](FcPattern* m) { return HasFamily(m, faceName.c_str()); });
  if (!face && charset == PLAT_CHARSET_BIG5)
    face = MatchFace(FamilyPattern(kFallbackFamily, lang), [](FcPattern* m) { return HasFamily(m, kFallbackFamily); });
  // Any face that covers the charset's language.
  if (!face && lang) {
    FcPattern* p = FcPatternCreate();
    FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    face = MatchFace(p, [&](FcPattern* m) { return HasLang(m, lang); });
  }
  // For charsets without a language, fontconfig's nearest match to the name is taken unchecked.
  if (!face && !lang && !faceName.empty())
    face = MatchFace(FamilyPattern(faceName.c_str(), nullptr), [](FcPattern*) { return true; });
  if (!face && charset == PLAT_CHARSET_BIG5)
    PlatWarnOnce("textfont", (std::string("no Traditional Chinese font found (\"") + faceName + "\" or " +
                              kFallbackFamily + "): the game's text is missing. Install the package " +
                              kFallbackPackage + ", or name a font file as FontFile in the [Platform] section of " +
                              (PlatSettingsPath().empty() ? std::string("the settings file") : PlatSettingsPath()))
                                 .c_str());
  if (!face && charset == PLAT_CHARSET_SHIFTJIS)
    PlatWarnOnce("textfont-ja",
                 (std::string("no Japanese font found (\"") + faceName +
                  "\"): key names lose their Japanese characters. Install the package " + kJapanesePackage)
                     .c_str());
  // Null results are cached too, so each warning is given and each search run once per key.
  gState.resolved[key] = face;
  return face;
}

// A face other than the font's own that has the character.
Face* Substitute(uint32_t cp, int charset) {
  auto key = std::make_pair(cp, charset);
  if (auto it = gState.substitutes.find(key); it != gState.substitutes.end()) return it->second;
  // Asks for any face covering the character, preferring the charset's language.
  FcPattern* p = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, cp);
  FcPatternAddCharSet(p, FC_CHARSET, set);
  FcCharSetDestroy(set);
  if (const char* lang = LangOf(charset)) FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
  Face* face = MatchFace(p, [](FcPattern*) { return true; });
  // The match is a best fit and may still lack the character, so the face itself is asked.
  if (face && FT_Get_Char_Index(face->ft, cp) == 0) face = nullptr;
  // Cached, null included, so a missing character is searched for once per charset.
  gState.substitutes[key] = face;
  return face;
}

// The size GDI gives a cell height: the em is scaled so that the design
// ascent plus descent fill the cell, rounded to whole pixels.
const Face::Size& SizeOf(Face* face, int height) {
  auto it = face->sizes.find(height);
  if (it != face->sizes.end()) return it->second;
  Face::Size size{};
  FT_Face ft = face->ft;
  const int design = face->designAscent + face->designDescent;
  if (FT_IS_SCALABLE(ft) && ft->units_per_EM > 0 && design > 0) {
    const int upem = ft->units_per_EM;
    // Example: units_per_EM 2048, design ascent 1800 and descent 500 (2300), height 16: ppem =
    // (32768 + 1150) / 2300 = 14, and ascent = (1800 * 14 + 1024) / 2048 = 12. A height of -12
    // asks for ppem 12 directly.
    size.ppem = height > 0 ? (height * upem + design / 2) / design : -height;
    size.ppem = std::max(size.ppem, 1);
    size.ascent = (face->designAscent * size.ppem + upem / 2) / upem;
  } else if (ft->num_fixed_sizes > 0) {
    // A bitmap face: the strike nearest the height.
    const int want = std::abs(height);
    int best = 0;
    // Ties keep the lower index, the first strike found nearest.
    for (int i = 1; i < ft->num_fixed_sizes; ++i)
      if (std::abs(ft->available_sizes[i].height - want) < std::abs(ft->available_sizes[best].height - want)) best = i;
    size.ppem = -(best + 1);  // strike index, marked negative
    // The strike is selected here to read its ascender, so currentPpem records it.
    FT_Select_Size(ft, best);
    size.ascent = static_cast<int>(ft->size->metrics.ascender >> 6);
    face->currentPpem = size.ppem;
  }
  // The entry is returned by reference; std::map keeps it in place as other heights are added.
  return face->sizes[height] = size;
}

// Skips the FreeType call when the face already has that size. On failure currentPpem is set to a
// value no size computed here takes, so the next call sets the size again.
bool SetSize(Face* face, int ppem) {
  if (face->currentPpem == ppem) return true;
  const bool ok = ppem < 0 ? FT_Select_Size(face->ft, -ppem - 1) == 0
                           : FT_Set_Pixel_Sizes(face->ft, 0, static_cast<FT_UInt>(ppem)) == 0;
  face->currentPpem = ok ? ppem : -1000000;
  return ok;
}

uint64_t GlyphKey(uint32_t cp, int height, bool bold) {
  // The character fills the upper 32 bits, the height shifted by one the bits below, and bold bit
  // 0.
  return (static_cast<uint64_t>(cp) << 32) | (static_cast<uint64_t>(static_cast<uint32_t>(height)) << 1) | bold;
}

const Glyph& GlyphOf(Face* face, uint32_t cp, int height, bool bold) {
  const uint64_t key = GlyphKey(cp, height, bold);
  auto it = face->glyphs.find(key);
  if (it != face->glyphs.end()) return it->second;
  // The empty glyph is inserted first, so a character that cannot be loaded is cached as absent
  // and not loaded again; the returned reference stays valid as unordered_map elements do not move
  // on rehash.
  Glyph& g = face->glyphs[key];
  const Face::Size& size = SizeOf(face, height);
  const FT_UInt index = FT_Get_Char_Index(face->ft, cp);
  if (index == 0 || size.ppem == 0 || !SetSize(face, size.ppem) ||
      FT_Load_Glyph(face->ft, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0)
    return g;
  const FT_GlyphSlot slot = face->ft->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  // Synthetic bold overstrikes the glyph shifted right, as GDI did.
  const int embolden = bold ? std::max(1, std::abs(size.ppem) / 24) : 0;
  g.present = true;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.drop = size.ascent - g.top;
  g.rows = static_cast<int>(bm.rows);
  g.width = static_cast<int>(bm.width) + (bm.width ? embolden : 0);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + embolden;
  g.ink.assign(static_cast<size_t>(g.width) * g.rows, 0);
  const int pitch = std::abs(bm.pitch);
  // A bitmap with no buffer (a damaged strike) holds no ink either.
  for (int row = 0; bm.buffer && row < g.rows; ++row) {
    // A negative pitch means FreeType stored rows bottom-up, so rows are read from the end.
    const uint8_t* src = bm.buffer + static_cast<size_t>(bm.pitch >= 0 ? row : g.rows - 1 - row) * pitch;
    // Pointers, not elements: a bitmap of rows but no width holds no ink at all.
    uint8_t* dst = g.ink.data() + static_cast<size_t>(row) * g.width;
    for (unsigned col = 0; col < bm.width; ++col) {
      // Mono bitmaps keep 8 pixels a byte, leftmost in the top bit; a grey bitmap counts as ink
      // from 128 up.
      const bool on = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] & (0x80 >> (col & 7))) != 0
                                                          : bm.pixel_mode == FT_PIXEL_MODE_GRAY && src[col] >= 128;
      if (on)
        for (int k = 0; k <= embolden; ++k) dst[col + k] = 1;
    }
  }
  return g;
}

struct Clip {
  int x0, y0, x1, y1;
};

// The glyph of a character in the font's face, else in a face that has it.
const Glyph* FindGlyph(PlatFont* font, uint32_t cp, Face** used) {
  // The font's own face first; a character it lacks falls to Substitute.
  if (font->face) {
    const Glyph& g = GlyphOf(font->face, cp, font->height, font->bold);
    if (g.present) {
      *used = font->face;
      return &g;
    }
  }
  Face* other = Substitute(cp, font->charset);
  if (!other) return nullptr;
  const Glyph& g = GlyphOf(other, cp, font->height, font->bold);
  *used = other;
  return g.present ? &g : nullptr;
}

// A negative height gives its magnitude as the cell height.
int CellOf(const PlatFont* font) { return font->height > 0 ? font->height : -font->height; }

int DrawGlyph(const PlatTextTarget& t, const Clip& clip, PlatFont* font, int x, int y, uint32_t cp, uint16_t colour,
              uint16_t background) {
  // Returns the advance drawn, or 0 when nothing is drawn (no font or pixels, character 0, or no
  // face has it).
  if (!font || !t.pixels || cp == 0) return 0;
  Face* face = nullptr;
  const Glyph* g = FindGlyph(font, cp, &face);
  if (!g) return 0;
  // The cell's background, then the ink, each cut to the clip once.
  const int cellY0 = std::max(y, clip.y0), cellY1 = std::min(y + CellOf(font), clip.y1);
  const int cellX0 = std::max(x, clip.x0), cellX1 = std::min(x + g->advance, clip.x1);
  // The background fills the whole cell, height by advance, so text overwrites what was under it.
  if (cellX0 < cellX1)
    for (int py = cellY0; py < cellY1; ++py)
      std::fill(t.pixels + static_cast<size_t>(py) * t.pitchPixels + cellX0,
                t.pixels + static_cast<size_t>(py) * t.pitchPixels + cellX1, background);
  const int top = y + g->drop, left = x + g->left;
  const int inkY0 = std::max(top, clip.y0), inkY1 = std::min(top + g->rows, clip.y1);
  const int inkX0 = std::max(left, clip.x0), inkX1 = std::min(left + g->width, clip.x1);
  for (int py = inkY0; py < inkY1; ++py) {
    uint16_t* row = t.pixels + static_cast<size_t>(py) * t.pitchPixels;
    const uint8_t* ink = g->ink.data() + static_cast<size_t>(py - top) * g->width;
    for (int px = inkX0; px < inkX1; ++px) {
      const uint16_t old = row[px];
      // Ink is opaque and the rest of the glyph box keeps the background just drawn.
      row[px] = ink[px - left] ? colour : old;
    }
  }
  return g->advance;
}

// Negative target sizes give an empty clip, so nothing is drawn.
Clip TargetClip(const PlatTextTarget& t) { return {0, 0, std::max(t.width, 0), std::max(t.height, 0)}; }

const char* IconvName(int charset) {
  switch (charset) {
    case PLAT_CHARSET_BIG5: return "CP950";
    case PLAT_CHARSET_SHIFTJIS: return "CP932";
    default: return "CP1252";
  }
}

// Bytes that start a two-byte character; other charsets have none.
bool IsLead(int charset, uint8_t b) {
  switch (charset) {
    case PLAT_CHARSET_BIG5: return b >= 0x81 && b <= 0xFE;
    case PLAT_CHARSET_SHIFTJIS: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    default: return false;
  }
}

uint32_t Convert(int charset, const char* bytes, size_t count) {
  auto it = gState.converters.find(charset);
  if (it == gState.converters.end()) {
    // One descriptor per charset, opened on first use and kept; a failed open is stored too, so
    // the warning is given once and later calls return 0.
    iconv_t cd = iconv_open("UTF-32LE", IconvName(charset));
    if (cd == reinterpret_cast<iconv_t>(-1))
      PlatWarnOnce("textcodec",
                   (std::string("iconv cannot convert ") + IconvName(charset) + ": text is missing").c_str());
    it = gState.converters.emplace(charset, cd).first;
  }
  if (it->second == reinterpret_cast<iconv_t>(-1)) return 0;
  // At most two bytes are converted; the second is filled with 0 when count is 1.
  char in[2] = {bytes[0], count > 1 ? bytes[1] : '\0'};
  uint8_t out[8];
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  size_t inLeft = count, outLeft = sizeof out;
  // Resets the conversion state, so no earlier call affects this one.
  iconv(it->second, nullptr, nullptr, nullptr, nullptr);
  // Accepted only when all input is used and exactly one 4-byte code unit comes out; anything else
  // gives 0.
  if (iconv(it->second, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
      outLeft != sizeof out - 4)
    return 0;
  return PlatGetLe32(out);
}

void AppendUtf8(std::string& s, uint32_t cp) {
  // Standard UTF-8 by range. Example: U+3000 becomes 0xE3 0x80 0x80.
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

PlatFont* PlatFontCreate(const char* faceName, int height, int weight, int charset) {
  // A font is always made, even when FreeType or fontconfig cannot start; weight 600 and up is
  // bold.
  auto* font = new PlatFont{nullptr, height == 0 ? kDefaultHeight : height, weight >= kBoldWeight, charset};
  if (gState.Start()) font->face = Resolve(faceName ? faceName : "", charset);
  return font;
}

void PlatFontDestroy(PlatFont* font) { delete font; }

// Clears every face and look-up and closes FreeType; started goes false, so the next font made
// starts the engines again. The decode tables and converters are kept.
void PlatFontsRelease() {
  gState.faces.clear();
  gState.resolved.clear();
  gState.substitutes.clear();
  if (gState.library) FT_Done_FreeType(gState.library);
  gState.library = nullptr;
  gState.started = gState.usable = false;
  plat::ReleaseUiFont();
  // fontconfig keeps the configuration its first look-up loaded until this.
  FcFini();
}

void PlatTextForgetFontFile(const std::string& file) {
  // Pointers of the removed faces are kept only to compare addresses, never dereferenced.
  std::vector<const Face*> gone;
  for (auto it = gState.faces.begin(); it != gState.faces.end();) {
    if (it->first.first != file) {
      ++it;
      continue;
    }
    gone.push_back(it->second.get());
    it = gState.faces.erase(it);
  }
  const auto forgotten = [&](const Face* f) { return f && std::find(gone.begin(), gone.end(), f) != gone.end(); };
  for (auto it = gState.resolved.begin(); it != gState.resolved.end();)
    it = std::get<2>(it->first) == file || forgotten(it->second) ? gState.resolved.erase(it) : std::next(it);
  for (auto it = gState.substitutes.begin(); it != gState.substitutes.end();)
    it = forgotten(it->second) ? gState.substitutes.erase(it) : std::next(it);
}

int PlatTextDrawChar(const PlatTextTarget& target, PlatFont* font, int x, int y, uint32_t codepoint, uint16_t colour,
                     uint16_t background) {
  // With the engines not started or not usable nothing is drawn.
  if (!gState.usable) return 0;
  return DrawGlyph(target, TargetClip(target), font, x, y, codepoint, colour, background);
}

int PlatTextDrawWrapped(const PlatTextTarget& target, PlatFont* font, const PlatRect& rect, const char* text,
                        uint16_t colour, uint16_t background) {
  if (!font || !text || !gState.usable) return 0;
  const Clip whole = TargetClip(target);
  // Drawing is cut to rect within the target.
  const Clip clip{std::max(rect.x, whole.x0), std::max(rect.y, whole.y0), std::min(rect.x + rect.w, whole.x1),
                  std::min(rect.y + rect.h, whole.y1)};
  const int cell = CellOf(font);
  // The characters with their advances, measured without drawing.
  struct Char {
    uint32_t cp;
    int advance;
    bool full;
  };
  std::vector<Char> chars;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  for (size_t i = 0; s[i];) {
    // A lead byte must have a following byte; a lead byte just before the terminator ends the text
    // there.
    const bool pair = IsLead(font->charset, s[i]) && s[i + 1];
    if (IsLead(font->charset, s[i]) && !pair) break;
    const uint32_t cp = s[i] == '\n' ? '\n' : PlatTextDecode(font->charset, text + i, pair ? 2 : 1);
    Face* face = nullptr;
    // Control characters and bytes that decode to 0 get advance 0 and are not drawn.
    const Glyph* g = cp >= ' ' ? FindGlyph(font, cp, &face) : nullptr;
    const int advance = g ? g->advance : 0;
    // full is true for two-byte characters, so each forms a word of its own and a line may break
    // between any two.
    chars.push_back({cp, advance, pair});
    i += pair ? 2 : 1;
  }
  int lineX = 0, lines = 1, pendingSpace = 0;
  for (size_t i = 0; i < chars.size();) {
    const Char& c = chars[i];
    if (c.cp == '\n') {
      ++lines;
      lineX = pendingSpace = 0;
      ++i;
      continue;
    }
    if (c.cp == ' ') {
      // Spaces are only measured, never drawn; space pending at a line break is dropped.
      pendingSpace += c.advance;
      ++i;
      continue;
    }
    // A word: one full-width character, or a run of other non-space characters.
    size_t end = i + 1;
    if (!c.full)
      while (end < chars.size() && !chars[end].full && chars[end].cp != ' ' && chars[end].cp != '\n') ++end;
    int width = 0;
    for (size_t k = i; k < end; ++k) width += chars[k].advance;
    // Breaks only when the line already holds something, so a word wider than rect.w starts its
    // own line and is clipped. Example: rect.w 100, lineX 70, space 4, word 30 gives 104 and a new
    // line at x 0.
    if (lineX > 0 && lineX + pendingSpace + width > rect.w) {
      ++lines;
      lineX = 0;
    } else {
      lineX += pendingSpace;
    }
    pendingSpace = 0;
    const int y = rect.y + (lines - 1) * cell;
    for (size_t k = i; k < end; ++k) {
      DrawGlyph(target, clip, font, rect.x + lineX, y, chars[k].cp, colour, background);
      lineX += chars[k].advance;
    }
    i = end;
  }
  // The height used, a whole cell per line, including the empty line after a final newline.
  return lines * cell;
}

uint32_t PlatTextDecode(int charset, const char* bytes, int count) {
  if (!bytes || count < 1 || count > 2) return 0;
  const auto lead = static_cast<uint8_t>(bytes[0]);
  // Printable ASCII passes through; controls and DEL give 0.
  if (count == 1 && lead < 0x80) return lead >= 0x20 && lead < 0x7F ? lead : 0;
  // A pair must start with a byte of 0x80 or more.
  if (count == 2 && lead < 0x80) return 0;
  if (charset != gState.lastCharset || !gState.lastTable) {
    gState.lastTable = &gState.decoded[charset];
    gState.lastCharset = charset;
  }
  std::vector<uint32_t>& table = *gState.lastTable;
  // The table is made on the first non-ASCII look-up for the charset.
  if (table.empty()) table.assign(256 + 128 * 256, kUnknown);
  const size_t at = count == 1 ? lead : 256 + static_cast<size_t>(lead - 0x80) * 256 + static_cast<uint8_t>(bytes[1]);
  if (table[at] == kUnknown) {
    const uint32_t cp = Convert(charset, bytes, static_cast<size_t>(count));
    // Stores 0 for conversions that fail, so they are not tried again.
    table[at] = cp < 0x20 || (cp >= 0x7F && cp < 0xA0) ? 0 : cp;  // no control characters
  }
  return table[at];
}

std::string PlatTextToUtf8(int charset, const char* text) {
  std::string out;
  if (!text) return out;
  const auto* s = reinterpret_cast<const uint8_t*>(text);
  for (size_t i = 0; s[i];) {
    if (IsLead(charset, s[i])) {
      // A lead byte followed by the terminator ends the output.
      if (!s[i + 1]) break;
      const uint32_t cp = PlatTextDecode(charset, text + i, 2);
      // A pair that does not decode becomes U+3000, so the text keeps its width.
      AppendUtf8(out, cp ? cp : 0x3000);
      i += 2;
    } else {
      const uint32_t cp = s[i] == '\n' ? '\n' : PlatTextDecode(charset, text + i, 1);
      // Single bytes that decode to 0 are dropped; newlines are kept.
      if (cp) AppendUtf8(out, cp);
      ++i;
    }
  }
  return out;
}
