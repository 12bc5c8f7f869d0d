// The map readers on files made from a small input: an MPD and a BMG built
// from it, cut where it says, read as loose files and as members of the map
// archive; then a redraw and a render of whatever map they left, over small
// tilesets, so that any cell value is drawn.
//
// Input: a byte of which files go where and how long they are, the MPD's
// magic, width and height (4 bytes each), then a pattern repeated over the
// name and every layer (the Lower and Upper words, the four byte layers and
// both battle layers).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "field/map.h"
#include "field/map_view.h"
#include "fuzz/fuzz_util.h"
#include "media/display.h"
#include "media/image.h"

namespace {

constexpr size_t kHeader = 13;  // the layout byte, magic, width, height

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// An archive of the members, stored raw.
std::vector<uint8_t> Archive(const std::vector<std::pair<const char*, const std::vector<uint8_t>*>>& members) {
  const size_t count = members.size();
  std::vector<uint8_t> out = {'V', 'P', 'A', 'C', static_cast<uint8_t>(count), 0, 0, 0};
  out.resize(8 + 24 * count, 0);
  uint32_t offset = static_cast<uint32_t>(out.size());
  for (size_t m = 0; m < count; ++m) {
    uint8_t* entry = &out[8 + 24 * m];
    std::snprintf(reinterpret_cast<char*>(entry), 16, "%s", members[m].first);
    const uint32_t length = static_cast<uint32_t>(members[m].second->size());
    for (int i = 0; i < 4; ++i) {
      entry[16 + i] = static_cast<uint8_t>(offset >> (8 * i));
      entry[20 + i] = static_cast<uint8_t>(length >> (8 * i));
    }
    offset += length;
  }
  for (const auto& m : members) out.insert(out.end(), m.second->begin(), m.second->end());
  return out;
}

// bytes bytes of the pattern repeated (copied in doubling runs); zeros without one.
std::vector<uint8_t> Tiled(const uint8_t* pattern, size_t n, size_t bytes) {
  std::vector<uint8_t> out(bytes, 0);
  if (n == 0) return out;
  size_t done = std::min(n, bytes);
  std::memcpy(out.data(), pattern, done);
  while (done < bytes) {
    const size_t run = std::min(done, bytes - done);
    std::memcpy(out.data() + done, out.data(), run);
    done += run;
  }
  return out;
}

// The whole file cut by two bits of the layout byte: whole, a byte short,
// half, or to the pattern's length.
std::vector<uint8_t> Cut(std::vector<uint8_t> file, int how, size_t patternBytes) {
  const size_t keep[4] = {file.size(), file.size() - 1, file.size() / 2, std::min(file.size(), patternBytes)};
  file.resize(keep[how & 3]);
  return file;
}

// The working folder the map paths resolve in.
void StartOnce() {
  static const bool started = [] {
    FuzzStartTestMode();
    FuzzEnterOwnFolder();
    std::filesystem::create_directories("DATA/FIELD/MAP");
    uint8_t rgbx[256][4] = {};
    gLowerTileset = GfxCreateImage(48, 32, &rgbx[0][0]);
    gUpperTileset = GfxCreateImage(32, 48, &rgbx[0][0]);
    MapCreateViewImage();
    return true;
  }();
  (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (size < kHeader) return 0;
  const uint8_t layout = data[0];
  const uint8_t* pattern = data + kHeader;
  const size_t n = size - kHeader;
  std::vector<uint8_t> mpd(data + 1, data + 5);
  const std::vector<uint8_t> body = Tiled(pattern, n, MPD_BODY_SIZE);
  mpd.insert(mpd.end(), body.begin(), body.end());
  std::memcpy(&mpd[4 + offsetof(MapData, Width)], data + 5, 8);  // width and height
  mpd = Cut(std::move(mpd), layout, n);
  const std::vector<uint8_t> bmg = Cut(Tiled(pattern, n, BMG_FILE_SIZE), layout >> 2, n);
  // Bits 4-7: the MPD loose, the BMG loose, the MPD a member, the BMG a member.
  std::filesystem::remove("DATA/FIELD/MAP/F.MPD");
  std::filesystem::remove("DATA/FIELD/MAP/F.BMG");
  std::filesystem::remove("DATA/FIELD/MapData.PAK");
  if (layout & 0x10) Write("DATA/FIELD/MAP/F.MPD", mpd);
  if (layout & 0x20) Write("DATA/FIELD/MAP/F.BMG", bmg);
  std::vector<std::pair<const char*, const std::vector<uint8_t>*>> members;
  if (layout & 0x40) members.push_back({"F.MPD", &mpd});
  if (layout & 0x80) members.push_back({"F.BMG", &bmg});
  if (!members.empty()) Write("DATA/FIELD/MapData.PAK", Archive(members));
  MapLoadFiles("F");
  gOriginCol = gMapData.Width - 30;
  gOriginRow = gMapData.Height - 10;
  gScrollX = gScrollY = 16;
  MapRedrawView();
  MapScrollX(40);
  MapScrollY(40);
  MapRender();
  return 0;
}
