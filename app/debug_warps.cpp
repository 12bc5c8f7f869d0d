// The debug menu's warps, made from their table (debug_warps.txt).
#include "app/debug_warps.h"

#include <iterator>

const DbgWarpRow gDbgWarps[] = {
#include "debug_warps.inc"
};
static_assert(std::size(gDbgWarps) == DBG_WARP_COUNT);
