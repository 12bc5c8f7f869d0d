// Fonts and text output onto 16-bit pixels, in place of GDI's fonts and text
// drawing, and the conversion of the game's code pages.
//
// Glyphs are drawn in monochrome, as the bitmap text of the period was: every
// pixel a character touches is the text colour or is left alone, never a blend.
// A font is asked for by face name, cell height, weight and character set; the
// face is found with fontconfig, the glyphs are rendered by FreeType and kept
// in a cache keyed by character, size and weight. For the Traditional Chinese
// set (Big5), a face that is absent falls back to AR PL UMing TW (Debian's
// fonts-arphic-uming), then to any Traditional Chinese face; the setting
// FontFile of the [Platform] section may name a font file to use instead.
// A character the chosen face lacks is taken from any installed face that has
// it. When no Chinese face can be found, standard error says so once, naming
// the package to install; likewise for the Japanese set (Shift-JIS, Debian's
// fonts-ipafont-mincho).
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

// Character sets, numbered as the fonts of the period number them.
inline constexpr int PLAT_CHARSET_ANSI = 0;
inline constexpr int PLAT_CHARSET_SHIFTJIS = 128;  // Japanese, code page 932
inline constexpr int PLAT_CHARSET_BIG5 = 136;      // Traditional Chinese, code page 950

struct PlatFont;

// A font of the named face. height > 0 is the cell height in pixels (ascent
// plus descent), height < 0 the character (em) height, 0 a default of 16.
// weight is on the 0-1000 scale (400 normal, 700 bold); from 600 up the glyphs
// are emboldened. Never null: a font without a face draws only the characters
// another installed face has.
PlatFont* PlatFontCreate(const char* faceName, int height, int weight, int charset);
void PlatFontDestroy(PlatFont* font);
// Forgets what was read of a font file (its faces, and the fonts chosen while
// it was the FontFile), so that the next font asked for reads it again: for a
// file that changed. Fonts made with it must be destroyed first.
void PlatTextForgetFontFile(const std::string& file);
// Closes every face, FreeType and fontconfig, for the game's text and the
// dialogs alike, at the end of the program; text drawn later starts them
// again. No font may be alive.
void PlatFontsRelease();

// 16-bit pixels to draw into; everything drawn is clipped to width x height.
struct PlatTextTarget {
  uint16_t* pixels;
  int pitchPixels;
  int width, height;
};

// Draws one character with its cell's top-left corner at (x, y): the cell
// (the glyph's advance by the cell height) is filled with background, then
// the glyph's pixels are set to colour. A character no face has draws nothing.
// Returns the glyph's advance in pixels (0 when nothing was drawn).
int PlatTextDrawChar(const PlatTextTarget& target, PlatFont* font, int x, int y, uint32_t codepoint, uint16_t colour,
                     uint16_t background);

// Draws text of the font's character set into rect, broken into lines at
// spaces, between full-width characters and at "\n"; a word wider than the
// rect runs past its edge. Cells are filled with background and everything is
// clipped to the rect. Returns the height of the lines laid out.
int PlatTextDrawWrapped(const PlatTextTarget& target, PlatFont* font, const PlatRect& rect, const char* text,
                        uint16_t colour, uint16_t background);

// The Unicode character of one character of a character set: count is 1 for a
// single byte, 2 for a lead and a trail byte. Single bytes 0x20-0x7E are ASCII
// in every set; control bytes, and pairs or bytes that do not convert, give 0.
uint32_t PlatTextDecode(int charset, const char* bytes, int count);
// A NUL-terminated text of the set as UTF-8. A two-byte character that does
// not convert becomes an ideographic space (it keeps its full width); any
// other byte that does not convert is left out.
std::string PlatTextToUtf8(int charset, const char* text);
