// The debug menu's warp table.
#pragma once

struct DbgWarpRow {
  int id;  // menu command id
  int map, x, y;
};

constexpr int DBG_WARP_COUNT = 52;
extern const DbgWarpRow gDbgWarps[DBG_WARP_COUNT];
