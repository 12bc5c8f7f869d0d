// The data tool's map writer, also used by the tests and fuzz targets: a map
// in a readable text form, written as an MPD and a BMG file.
//
// One statement a line; "#" starts a comment (not inside the grid):
//   name <text>                    the display name in UTF-8 (stored as Big5)
//   size <width> <height>          in cells, 1-256 each
//   battle <background> <group>    the battle layers of every cell (default 0 0)
//   into <folder> | into <archive.PAK>   where the sample step puts the files
//   tile <c> <column> <row> [upper <column> <row>] [flags <n>] [ground <n>]
//        [event <type> <number>] [battle <background> <group>]
//                                  what the grid character c stands for: its
//                                  lower tile (tileset column and row), an
//                                  upper tile, passability flags, footstep
//                                  ground, an event, battle layers of its own
//   grid                           then height lines of width characters
// Cells outside the map have lower tile 0 and no upper tile.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "field/map.h"
#include "platform/encoding.h"

struct ToolMapCell {
  uint16_t lower = 0, upper = MAP_NO_TILE;
  uint8_t flags = 0, ground = 0, eventType = 0, eventNo = 0;
  int battleBg = -1, enemyGroup = -1;  // -1: the map's default
};

struct ToolMap {
  std::unique_ptr<MapData> data = std::make_unique<MapData>();
  std::unique_ptr<MapBattleLayers> battle = std::make_unique<MapBattleLayers>();
  std::string into;
};

namespace tool_map {

inline bool Number(const std::string& word, long low, long high, int* out) {
  char* end = nullptr;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (word.empty() || *end != '\0' || v < low || v > high) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace tool_map

// Reads the text form into map; false with the line and the fault in *error.
inline bool ToolParseMapText(const std::string& text, ToolMap* map, std::string* error) {
  using tool_map::Number;
  MapData& d = *map->data;
  std::memset(&d, 0, sizeof d);
  for (uint16_t& u : d.Upper) u = MAP_NO_TILE;
  std::memset(map->battle.get(), 0, sizeof *map->battle);
  std::map<char, ToolMapCell> legend;
  int width = 0, height = 0, defaultBg = 0, defaultGroup = 0;
  bool sized = false;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string code = line.substr(0, line.find('#'));
    std::istringstream in(code);
    std::vector<std::string> w;
    for (std::string word; in >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto num = [&](size_t i, long low, long high, int* out) { return i < w.size() && Number(w[i], low, high, out); };
    const std::string& op = w[0];
    if (op == "name") {
      std::string utf8 = code.substr(code.find("name") + 4), big5;
      utf8.erase(0, utf8.find_first_not_of(" \t"));
      utf8.erase(utf8.find_last_not_of(" \t") + 1);
      if (!PlatUtf8ToBig5(utf8, &big5)) return fail("the name has a character Big5 does not hold");
      if (big5.size() > sizeof d.Name) return fail("the name is longer than 64 bytes in Big5");
      std::memcpy(d.Name, big5.data(), big5.size());
    } else if (op == "size") {
      if (w.size() != 3 || !num(1, 1, MAP_CELLS, &width) || !num(2, 1, MAP_CELLS, &height))
        return fail("size takes a width and a height of 1-256 cells");
      sized = true;
    } else if (op == "battle") {
      if (w.size() != 3 || !num(1, 0, 255, &defaultBg) || !num(2, 0, 255, &defaultGroup))
        return fail("battle takes a background and an enemy group of 0-255");
    } else if (op == "into") {
      if (w.size() != 2) return fail("into takes one game path");
      map->into = w[1];
    } else if (op == "tile") {
      ToolMapCell cell;
      int col = 0, row = 0, a = 0, b = 0;
      if (w.size() < 4 || w[1].size() != 1 || !num(2, 0, 255, &col) || !num(3, 0, 255, &row))
        return fail("tile takes a character and the lower tile's column and row");
      cell.lower = static_cast<uint16_t>(row << 8 | col);
      for (size_t i = 4; i < w.size();) {
        const std::string& key = w[i];
        if (key == "upper" && num(i + 1, 0, 255, &a) && num(i + 2, 0, 255, &b)) {
          cell.upper = static_cast<uint16_t>(b << 8 | a);
          i += 3;
        } else if (key == "flags" && num(i + 1, 0, 255, &a)) {
          cell.flags = static_cast<uint8_t>(a);
          i += 2;
        } else if (key == "ground" && num(i + 1, 0, 255, &a)) {
          cell.ground = static_cast<uint8_t>(a);
          i += 2;
        } else if (key == "event" && num(i + 1, 0, 255, &a) && num(i + 2, 0, 255, &b)) {
          cell.eventType = static_cast<uint8_t>(a);
          cell.eventNo = static_cast<uint8_t>(b);
          i += 3;
        } else if (key == "battle" && num(i + 1, 0, 255, &a) && num(i + 2, 0, 255, &b)) {
          cell.battleBg = a;
          cell.enemyGroup = b;
          i += 3;
        } else {
          return fail("tile does not know " + key + " or its numbers are out of range");
        }
      }
      if (legend.count(w[1][0])) return fail(std::string("tile ") + w[1] + " is there already");
      legend[w[1][0]] = cell;
    } else if (op == "grid") {
      if (!sized) return fail("grid before size");
      d.Width = width;
      d.Height = height;
      for (int r = 0; r < height; ++r) {
        ++number;
        if (!std::getline(lines, line)) return fail("the grid has fewer rows than the size");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (static_cast<int>(line.size()) != width) return fail("a grid row is not as wide as the size");
        for (int c = 0; c < width; ++c) {
          auto it = legend.find(line[c]);
          if (it == legend.end()) return fail(std::string("no tile for ") + line[c]);
          const ToolMapCell& cell = it->second;
          const int i = r * MAP_CELLS + c;
          d.Lower[i] = cell.lower;
          d.Upper[i] = cell.upper;
          d.TileFlags[i] = cell.flags;
          d.Ground[i] = cell.ground;
          d.EventType[i] = cell.eventType;
          d.EventNo[i] = cell.eventNo;
          map->battle->BattleBg[i] = static_cast<uint8_t>(cell.battleBg < 0 ? defaultBg : cell.battleBg);
          map->battle->EnemyGroup[i] = static_cast<uint8_t>(cell.enemyGroup < 0 ? defaultGroup : cell.enemyGroup);
        }
      }
      return true;
    } else {
      return fail("unknown statement " + op);
    }
  }
  return fail("no grid");
}

// The MPD file: "VMAP", then the body little-endian, field by field.
inline std::vector<uint8_t> ToolMpdBytes(const MapData& d) {
  std::vector<uint8_t> out = {'V', 'M', 'A', 'P'};
  out.reserve(MPD_FILE_SIZE);
  out.insert(out.end(), d.Name, d.Name + sizeof d.Name);
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  for (uint16_t v : d.Lower) put16(v);
  for (uint16_t v : d.Upper) put16(v);
  for (int32_t v : {d.Width, d.Height})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  for (const uint8_t* layer : {d.TileFlags, d.Ground, d.EventType, d.EventNo})
    out.insert(out.end(), layer, layer + MAP_LAYER_SIZE);
  return out;
}

// The BMG file: both layers, no header.
inline std::vector<uint8_t> ToolBmgBytes(const MapBattleLayers& b) {
  std::vector<uint8_t> out(b.BattleBg, b.BattleBg + MAP_LAYER_SIZE);
  out.insert(out.end(), b.EnemyGroup, b.EnemyGroup + MAP_LAYER_SIZE);
  return out;
}
