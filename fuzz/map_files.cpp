// The map readers on files made from a small input: an MPD and a BMG built
// from it, whole or cut small, read as loose files and as members of the map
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

// The files of every input are built in these, allocated once: a whole map
// made afresh (allocated, zeroed, copied) for each input cost more than
// reading it.
std::vector<uint8_t> gMpd(MPD_FILE_SIZE), gBmg(BMG_FILE_SIZE);

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Write(const char* path, const std::vector<std::pair<const uint8_t*, size_t>>& pieces) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return;
  for (const auto& [bytes, size] : pieces) std::fwrite(bytes, 1, size, f);
  std::fclose(f);
}

// An archive of the members (name, first bytes of a buffer), stored raw.
void WriteArchive(const char* path,
                  const std::vector<std::pair<const char*, std::pair<const uint8_t*, size_t>>>& members) {
  const size_t count = members.size();
  std::vector<uint8_t> head(8 + 24 * count, 0);
  std::memcpy(head.data(), "VPAC", 4);
  head[4] = static_cast<uint8_t>(count);
  uint32_t offset = static_cast<uint32_t>(head.size());
  std::vector<std::pair<const uint8_t*, size_t>> pieces = {{head.data(), head.size()}};
  for (size_t m = 0; m < count; ++m) {
    uint8_t* entry = &head[8 + 24 * m];
    std::snprintf(reinterpret_cast<char*>(entry), 16, "%s", members[m].first);
    const size_t length = members[m].second.second;
    Put32(entry + 16, offset);
    Put32(entry + 20, static_cast<uint32_t>(length));
    offset += static_cast<uint32_t>(length);
    pieces.push_back(members[m].second);
  }
  Write(path, pieces);
}

// Fills out with the pattern repeated (copied in doubling runs); zeros without one.
void Tile(uint8_t* out, size_t bytes, const uint8_t* pattern, size_t n) {
  if (n == 0) {
    std::memset(out, 0, bytes);
    return;
  }
  size_t done = std::min(n, bytes);
  std::memcpy(out, pattern, done);
  while (done < bytes) {
    const size_t run = std::min(done, bytes - done);
    std::memcpy(out + done, out, run);
    done += run;
  }
}

// The length a file is cut to by two bits of the layout byte: whole, empty,
// its first four bytes, or the pattern's length. Only a whole file is big:
// the readers refuse every shorter one alike, and a big one costs the most.
size_t Cut(size_t whole, int how, size_t patternBytes) {
  const size_t keep[4] = {whole, 0, 4, std::min(whole, patternBytes)};
  return keep[how & 3];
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

// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (size < kHeader) return 0;
  const uint8_t layout = data[0];
  const uint8_t* pattern = data + kHeader;
  const size_t n = size - kHeader;
  std::memcpy(gMpd.data(), data + 1, 4);
  Tile(gMpd.data() + 4, MPD_BODY_SIZE, pattern, n);
  std::memcpy(&gMpd[4 + offsetof(MapData, Width)], data + 5, 8);  // width and height
  const std::pair<const uint8_t*, size_t> mpd = {gMpd.data(), Cut(MPD_FILE_SIZE, layout, n)};
  Tile(gBmg.data(), BMG_FILE_SIZE, pattern, n);
  const std::pair<const uint8_t*, size_t> bmg = {gBmg.data(), Cut(BMG_FILE_SIZE, layout >> 2, n)};
  // Bits 4-7: the MPD loose, the BMG loose, the MPD a member, the BMG a member.
  std::remove("DATA/FIELD/MAP/F.MPD");
  std::remove("DATA/FIELD/MAP/F.BMG");
  std::remove("DATA/FIELD/MapData.PAK");
  if (layout & 0x10) Write("DATA/FIELD/MAP/F.MPD", {mpd});
  if (layout & 0x20) Write("DATA/FIELD/MAP/F.BMG", {bmg});
  std::vector<std::pair<const char*, std::pair<const uint8_t*, size_t>>> members;
  if (layout & 0x40) members.push_back({"F.MPD", mpd});
  if (layout & 0x80) members.push_back({"F.BMG", bmg});
  if (!members.empty()) WriteArchive("DATA/FIELD/MapData.PAK", members);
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
