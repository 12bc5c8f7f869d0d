// Small maps and tilesets for the field tests, written with the data tool's
// writers into the working directory (a TempDir).
//
// Fixture tilesets are 256 x 256, so every tile value with both bytes below
// 16 names a cell inside them. Lower tile (c, r) is painted with indices that
// tell the tile and the pixel apart; upper tiles have a transparent left half.
#pragma once

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "field/map.h"
#include "media/image.h"
#include "media/pak.h"
#include "platform/files.h"
#include "tests/game/ui_fixture.h"
#include "tools/image.h"
#include "tools/map.h"

// The whole map table and the room script's name, put back as they were when
// the scope ends: tests name scripts of their own for rows, and the room
// script instruction points the room rows at the shared name.
class MapTableScope {
 public:
  MapTableScope() {
    std::copy(std::begin(gMapDefs), std::end(gMapDefs), rows_);
    std::memcpy(roomScript_, gRoomScriptName, sizeof roomScript_);
  }
  ~MapTableScope() {
    std::copy(std::begin(rows_), std::end(rows_), gMapDefs);
    std::memcpy(gRoomScriptName, roomScript_, sizeof roomScript_);
  }
  MapTableScope(const MapTableScope&) = delete;
  MapTableScope& operator=(const MapTableScope&) = delete;

 private:
  MapDef rows_[MAP_COUNT];
  char roomScript_[sizeof gRoomScriptName];
};

// The index a fixture lower tile has at pixel (x, y) of its cell.
inline uint8_t FixLowerIndex(uint16_t tile, int x, int y) {
  return static_cast<uint8_t>(1 + ((tile & 0xFF) * 7 + (tile >> 8) * 13 + x + 3 * y) % 200);
}
inline uint8_t FixUpperIndex(uint16_t tile, int x, int y) {
  return x < 8 ? 0 : static_cast<uint8_t>(201 + ((tile & 0xFF) + (tile >> 8) + y) % 30);
}

// A tileset image; lower or upper painting, palette entry i = (i, 255 - i, i / 2).
inline GfxImage* FixTileset(bool upper) {
  uint8_t rgbx[256][4] = {};
  for (int i = 1; i < 256; ++i) {
    rgbx[i][0] = static_cast<uint8_t>(i);
    rgbx[i][1] = static_cast<uint8_t>(255 - i);
    rgbx[i][2] = static_cast<uint8_t>(i / 2);
  }
  GfxImage* image = GfxCreateImage(256, 256, &rgbx[0][0]);
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const uint16_t tile = static_cast<uint16_t>((y >> 4) << 8 | x >> 4);
      image->Pixels[y * 256 + x] = upper ? FixUpperIndex(tile, x & 15, y & 15) : FixLowerIndex(tile, x & 15, y & 15);
    }
  return image;
}

// A map of w x h cells whose lower tile at (c, r) is (c % 16, r % 16); upper
// tiles on every third cell; the name given.
inline std::unique_ptr<ToolMap> FixMap(int w, int h, const char* name = "Test") {
  auto map = std::make_unique<ToolMap>();
  MapData& d = *map->data;
  std::memset(&d, 0, sizeof d);
  std::strncpy(d.Name, name, sizeof d.Name);
  d.Width = w;
  d.Height = h;
  for (int r = 0; r < MAP_CELLS; ++r)
    for (int c = 0; c < MAP_CELLS; ++c) {
      const int i = r * MAP_CELLS + c;
      d.Lower[i] = static_cast<uint16_t>((r % 16) << 8 | c % 16);
      d.Upper[i] = (c + r) % 3 == 0 ? static_cast<uint16_t>((r % 16) << 8 | (c + 1) % 16) : MAP_NO_TILE;
    }
  std::memset(map->battle.get(), 0, sizeof *map->battle);
  return map;
}

inline bool FixWrite(const std::string& path, const std::vector<uint8_t>& bytes) {
  return ToolWriteBytes(path.c_str(), bytes);
}

// The map folder with the fixture tilesets under the names of the world
// rows ("MAE_000g.CGR", "MAE_000o.CGR") and the town rows ("SAK_000g.CGR",
// "SAK_000o.CGR").
inline void FixWriteTilesets() {
  std::filesystem::create_directories("DATA/FIELD/MAP");
  for (const char* name : {"MAE_000g.CGR", "SAK_000g.CGR"})
    FixtureSaveLoose((std::string("DATA/FIELD/MAP/") + name).c_str(), FixTileset(false));
  for (const char* name : {"MAE_000o.CGR", "SAK_000o.CGR"})
    FixtureSaveLoose((std::string("DATA/FIELD/MAP/") + name).c_str(), FixTileset(true));
}

// Writes a map's MPD and BMG as loose files of the map folder under a stem.
inline void FixWriteMap(const std::string& stem, const ToolMap& map) {
  std::filesystem::create_directories("DATA/FIELD/MAP");
  FixWrite("DATA/FIELD/MAP/" + stem + ".MPD", ToolMpdBytes(*map.data));
  FixWrite("DATA/FIELD/MAP/" + stem + ".BMG", ToolBmgBytes(*map.battle));
}

// Builds "DATA\FIELD\MapData.PAK" from files: name and bytes.
inline bool FixWriteArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
  std::vector<const char*> names;
  for (const auto& m : members) {
    FixWrite(m.first, m.second);
    names.push_back(m.first.c_str());
  }
  const int ok = PakBuild("DATA\\FIELD\\MapData.PAK", names.data(), static_cast<int>(names.size()));
  for (const auto& m : members) std::filesystem::remove(m.first);
  return ok == 1;
}
