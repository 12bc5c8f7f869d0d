// Words for the sample tree's pictures, drawn at build time by the game's own
// text renderer (platform/text.h) in the face and at the weights the game
// draws its Big5 text with, so that labels baked into a picture read like the
// text the screens draw over it.
#pragma once

#include <cstdint>
#include <string>

// An 8-bit picture to draw into: width x height indices, rows top-down.
struct SampleInkTarget {
  uint8_t* pixels;
  int width, height;
};

// The Big5 form of a label written in UTF-8; empty, said on standard error,
// when a character has none.
std::string SampleBig5(const std::string& utf8);

// The width in pixels that Big5 text takes at size (a full-width character
// the size, any other the half of it), as the game lays its text out.
int SampleTextWidth(const std::string& big5, int size);

// Draws the Big5 text in one line with its cells' top-left corner at (x, y):
// every pixel of a glyph becomes index ink; with shadow not 0, the pixels one
// right and one below a glyph's that are not ink become shadow (the game's
// two shadows). weight is on the 0-1000 scale, 0 for the game's own at that
// size (size x 6 + 400). Everything is clipped to the picture. Returns the
// width taken (SampleTextWidth).
int SampleDrawText(const SampleInkTarget& target, int x, int y, const std::string& big5, int size, uint8_t ink,
                   uint8_t shadow, int weight = 0);

// As SampleDrawText with the glyphs' ink centred in the box (x, y, w, h).
void SampleDrawTextCentred(const SampleInkTarget& target, int x, int y, int w, int h, const std::string& big5, int size,
                           uint8_t ink, uint8_t shadow, int weight = 0);
