// Little-endian numbers in byte arrays: the one reader and writer of every
// file format's fields.
#pragma once

#include <cstdint>

inline uint16_t PlatGetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t PlatGetLe32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline void PlatPutLe16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PlatPutLe32(uint8_t* p, uint32_t v) {
  PlatPutLe16(p, v);
  PlatPutLe16(p + 2, v >> 16);
}
