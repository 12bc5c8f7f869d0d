// The map table: every map id's files, event script, weather and music.
#pragma once

#include <cstdint>

constexpr int MAP_COUNT = 410;          // map ids 0-409
constexpr int MAP_WORLD_SECTIONS = 80;  // ids 0-79, ten sections a row

// A row of the map table. Rows without a Stem are empty and load nothing.
struct MapDef {
  const char* Stem;  // of the MPD and BMG files
  const char* LowerCgr;
  const char* UpperCgr;
  const char* Script;  // event script, null for none; settable for rooms
  int16_t Weather;     // -1 none, 1 world map, 16 darkness
  uint16_t Music;
};
extern MapDef gMapDefs[MAP_COUNT];

// Map kinds.
enum : int { MAP_KIND_WORLD = 0, MAP_KIND_TOWN = 1 };
