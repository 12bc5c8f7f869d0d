// Big5 text: the game's own layout with inline markup, drawn into the text
// surface and copied onto 16-bit images with a dark shadow.
//
// Markup inside a NUL-terminated Big5 text:
//   a byte >= 0x80 and the byte after it  one full-width character (advance: the size)
//   "\n"                                  a line break (down by the base size)
//   "*" and a digit d                     size and weight := base x d / 2
//   "@" and a digit d                     one of ten text colours
//   any other byte                        one half-width character (advance: size / 2)
// "」", "、" and "。" never start a line. Colours are GDI colour values: red in
// the low byte, then green, then blue.
#pragma once

#include <cstdint>

struct PlatSurface;
struct PlatFont;
struct PlatTextTarget;

inline constexpr int TXT_SURFACE_W = 600;
inline constexpr int TXT_SURFACE_H = 336;

// The 600x336 surface every text is drawn into first; colour 0 is transparent.
extern PlatSurface* gTextSurface;
// Where a new line starts: 0 at the left edge, 1 indented by one character
// size, any other value at the pen's x.
extern uint8_t gTextLineStart;

// Creates the text surface and the font description; 1.
int TxtInit();
// Releases the text surface; 0 when there is none, else 1.
int TxtRelease();
int TxtSetLineStart(int mode);

// Lays out and draws the text into the text surface from (0, 0) after
// clearing its first height rows; lines wrap at width. 0 for a null text or a
// surface that cannot be locked, else 1.
int TxtRender(const char* text, int width, int height, int size, int weight, uint32_t colour);
// The same area, laid out by the font's own word breaking, without markup.
int TxtRenderWrapped(const char* text, int width, int height, int size, int weight, uint32_t colour);
// How far down the text's characters reach when laid out as TxtRender lays
// it out at width: the bottom of its last line (lines of the size, or of the
// size markup chose). 0 for a null or empty text.
int TxtLayoutHeight(const char* text, int width, int size);
// Renders with weight size x 6 + 400 and copies the (w + size) x h area from the
// text surface onto dst at (x, y) with shadows of colour 1 one pixel right and
// one pixel below. 0 for a null text or a failed lock, else 1.
int TxtDraw(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* text, int size,
            uint32_t colour);
// As TxtDraw with a given weight and one shadow at (+1, +1).
int TxtDrawShadow1(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* text, int weight,
                   int size, uint32_t colour);
// TxtDraw into a surface (null: the back surface); 0 when it cannot be locked.
int TxtDrawToSurface(PlatSurface* surface, int x, int y, int w, int h, const char* text, int size, uint32_t colour);
// As TxtDraw for UTF-8 text with the same markup: every character outside
// ASCII (and the half-width katakana) is full-width. For texts no code page of
// the game holds whole, such as a Big5 label joined to a Shift-JIS key name
// (PlatTextToUtf8 in platform/text.h converts both).
int TxtDrawUtf8(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* utf8, int size,
                uint32_t colour);
// As TxtDrawUtf8 in a Japanese Ming face (IPA Mincho, else any face of the
// Shift-JIS set), for the key and pad-button names.
int TxtDrawUtf8Japanese(uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int w, int h, const char* utf8,
                        int size, uint32_t colour);

// The 16-bit colour of 8-bit channels in the current pixel layout (0 stays 0).
uint16_t GfxMakeColour(int red, int green, int blue);

// One character as the layout places it, for the rasteriser.
struct TxtGlyph {
  int x, y;            // the cell's top-left corner on the text surface
  uint32_t codepoint;  // 0: a character that does not convert (it draws nothing)
  int size, weight;
  uint32_t colour;  // GDI colour value
};
// Draws one laid-out character with the font the layout selected. Tests put a
// recording one in its place.
using TxtRasteriser = void (*)(const PlatTextTarget& target, PlatFont* font, const TxtGlyph& glyph);
extern TxtRasteriser gTxtRasteriser;
void TxtRasteriseGlyph(const PlatTextTarget& target, PlatFont* font, const TxtGlyph& glyph);
