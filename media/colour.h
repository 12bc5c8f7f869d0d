// Packing colour components into the pixel layout found at start-up.
#pragma once

#include <cstdint>

#include "media/display.h"

// Packs 5-bit components: red << 10 | green << 5 | blue in 555, red << 11 |
// green << 6 | blue in 565 (565 green's lowest bit stays 0).
inline uint16_t GfxPack5(int r5, int g5, int b5) {
  return gIs565 ? static_cast<uint16_t>((r5 << 11) | (g5 << 6) | b5)
                : static_cast<uint16_t>((r5 << 10) | (g5 << 5) | b5);
}

// The layout's channels at their own widths (green has 6 bits in 565), for
// arithmetic on screen colours.
struct GfxLayout {
  int redShift, greenBits;
  int greenMax() const { return (1 << greenBits) - 1; }
  int Red(uint32_t c) const { return (c >> redShift) & 31; }
  int Green(uint32_t c) const { return (c >> 5) & greenMax(); }
  static int Blue(uint32_t c) { return c & 31; }
  uint16_t Pack(int r, int g, int b) const { return static_cast<uint16_t>((r << redShift) | (g << 5) | b); }
};

inline GfxLayout GfxCurrentLayout() { return gIs565 ? GfxLayout{11, 6} : GfxLayout{10, 5}; }
