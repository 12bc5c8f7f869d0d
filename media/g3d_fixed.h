// 32-bit arithmetic that wraps (two's complement) instead of overflowing, for
// the renderer's fixed-point products, sums and shifts.
#pragma once

#include <cstdint>

inline int32_t G3dWrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
inline int32_t G3dMul(int32_t a, int32_t b) { return G3dWrap(static_cast<int64_t>(a) * b); }
inline int32_t G3dAdd(int32_t a, int32_t b) { return G3dWrap(static_cast<int64_t>(a) + b); }
inline int32_t G3dSub(int32_t a, int32_t b) { return G3dWrap(static_cast<int64_t>(a) - b); }
inline int32_t G3dNeg(int32_t a) { return G3dWrap(-static_cast<int64_t>(a)); }
inline int32_t G3dShl(int32_t a, int s) { return G3dWrap(static_cast<int64_t>(static_cast<uint32_t>(a) << s)); }
// Division truncating toward zero; the one quotient that leaves 32 bits wraps.
inline int32_t G3dDiv(int32_t a, int32_t b) { return G3dWrap(static_cast<int64_t>(a) / b); }
