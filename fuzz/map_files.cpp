// The map readers on arbitrary bytes: the input as loose MPD and BMG files
// and as members of the map archive; then a redraw and a render of whatever
// map they left, over small tilesets, so that any cell value is drawn.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "field/map.h"
#include "field/map_view.h"
#include "fuzz/fuzz_util.h"
#include "media/display.h"
#include "media/image.h"

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An archive of one member, stored raw.
std::vector<uint8_t> Archive(const char* name, const uint8_t* data, size_t size) {
  std::vector<uint8_t> out = {'V', 'P', 'A', 'C', 1, 0, 0, 0};
  out.resize(8 + 24, 0);
  std::snprintf(reinterpret_cast<char*>(&out[8]), 16, "%s", name);
  const uint32_t offset = 8 + 24, length = static_cast<uint32_t>(size);
  for (int i = 0; i < 4; ++i) {
    out[8 + 16 + i] = static_cast<uint8_t>(offset >> (8 * i));
    out[8 + 20 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  out.insert(out.end(), data, data + size);
  return out;
}

// The working folder the map paths resolve in.
const std::string& StartOnce() {
  static const std::string dir = "/tmp/oskavind-fuzz-map-" + std::to_string(getpid());
  static const bool started = [] {
    FuzzStartTestMode();
    std::filesystem::create_directories(dir + "/DATA/FIELD/MAP");
    uint8_t rgbx[256][4] = {};
    gLowerTileset = GfxCreateImage(48, 32, &rgbx[0][0]);
    gUpperTileset = GfxCreateImage(32, 48, &rgbx[0][0]);
    MapCreateViewImage();
    return true;
  }();
  (void)started;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(StartOnce());
  const std::vector<uint8_t> bytes(data, data + size);
  Write("DATA/FIELD/MAP/F.MPD", bytes);
  Write("DATA/FIELD/MAP/F.BMG", bytes);
  MapLoadFiles("F");
  std::filesystem::remove("DATA/FIELD/MAP/F.MPD");
  std::filesystem::remove("DATA/FIELD/MAP/F.BMG");
  Write("DATA/FIELD/MapData.PAK", Archive("F.MPD", data, size));
  MapLoadFiles("F");
  Write("DATA/FIELD/MapData.PAK", Archive("F.BMG", data, size));
  MapLoadFiles("F");
  std::filesystem::remove("DATA/FIELD/MapData.PAK");
  gOriginCol = gMapData.Width - 30;
  gOriginRow = gMapData.Height - 10;
  gScrollX = gScrollY = 16;
  MapRedrawView();
  MapScrollX(40);
  MapScrollY(40);
  MapRender();
  std::filesystem::current_path(old);
  return 0;
}
