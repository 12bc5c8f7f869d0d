// A recording rasteriser for the text layout: tests put it in gTxtRasteriser.
#pragma once

#include <vector>

#include "media/text.h"
#include "platform/text.h"

// Every character the layout hands over, in order.
inline std::vector<TxtGlyph> gRecordedGlyphs;

// Keeps the character and marks its cell's top-left pixel with its colour.
inline void RecordGlyph(const PlatTextTarget& target, PlatFont*, const TxtGlyph& g) {
  gRecordedGlyphs.push_back(g);
  if (g.x >= 0 && g.y >= 0 && g.x < target.width && g.y < target.height)
    target.pixels[static_cast<size_t>(g.y) * target.pitchPixels + g.x] =
        GfxMakeColour(g.colour & 0xFF, (g.colour >> 8) & 0xFF, (g.colour >> 16) & 0xFF);
}
