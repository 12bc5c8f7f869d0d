// Maps: "map build" writes the MPD and BMG of a map's text form (tools/map.h);
// the sample step builds the sample tree's maps from <src>/map and draws
// their tilesets: the world map's "MAE_000g/o.CGR" loose beside the maps,
// the towns' "SAK_000g/o.CGR" and the dark room's "SAK_002g/o.CGR" as
// members of "DATA\FIELD\MapData.PAK".
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "media/image.h"
#include "platform/files.h"
#include "tools/image.h"
#include "tools/map.h"
#include "tools/sample_text.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

namespace fs = std::filesystem;

int MapBuild(int argc, char** argv) {
  if (argc != 2) return ToolFail("usage: map build <map.txt> <output stem>");
  std::string text, error;
  if (!ToolReadText(argv[0], &text)) return ToolFail(std::string("cannot read ") + argv[0]);
  ToolMap map;
  if (!ToolParseMapText(text, &map, &error)) return ToolFail(std::string(argv[0]) + ": " + error);
  const std::string stem = argv[1];
  if (!ToolWriteBytes((stem + ".MPD").c_str(), ToolMpdBytes(*map.data)) ||
      !ToolWriteBytes((stem + ".BMG").c_str(), ToolBmgBytes(*map.battle)))
    return ToolFail("cannot write " + stem + ".MPD and .BMG");
  return 0;
}

int MapCommand(int argc, char** argv) {
  if (argc >= 1 && std::string(argv[0]) == "build") return MapBuild(argc - 1, argv + 1);
  return ToolFail("usage: map build <map.txt> <output stem>");
}

const ToolCommand kMap("map", "build <map.txt> <output stem>   a map's MPD and BMG from its text form", MapCommand);

// Tilesets drawn by code: 16 tiles a row of 16 x 16 cells, 8-bit.

// Palette indices of the tilesets. Entries 240-255 hold water, whose colours
// the field rotates in two runs of eight.
enum : uint8_t {
  T_CLEAR = 0,
  T_GRASS,
  T_GRASS_DARK,
  T_GRASS_LIGHT,
  T_FLOWER,
  T_SAND,
  T_SAND_DARK,
  T_DIRT,
  T_DIRT_DARK,
  T_ROCK,
  T_ROCK_DARK,
  T_ROCK_LIGHT,
  T_WOOD,
  T_WOOD_DARK,
  T_LEAF,
  T_LEAF_DARK,
  T_LEAF_LIGHT,
  T_STONE,
  T_STONE_DARK,
  T_PLASTER,
  T_PLASTER_DARK,
  T_ROOF,
  T_ROOF_DARK,
  T_ROOF_LIGHT,
  T_RED,
  T_INK,
  T_COLOURS,
  T_WATER = 240,
};

constexpr uint8_t kTilesetRgb[T_COLOURS][3] = {
    {0, 0, 0},      {72, 152, 64}, {48, 112, 48},   {112, 184, 88},  {232, 216, 96},  {216, 192, 128}, {176, 152, 96},
    {160, 120, 72}, {120, 88, 56}, {120, 112, 104}, {80, 72, 72},    {168, 160, 152}, {152, 104, 56},  {96, 64, 32},
    {40, 120, 48},  {24, 80, 32},  {80, 160, 72},   {176, 176, 168}, {120, 120, 116}, {232, 224, 200}, {184, 172, 148},
    {64, 72, 112},  {40, 44, 80},  {96, 108, 152},  {200, 48, 40},   {16, 16, 24},
};

struct Tileset {
  GfxImage* image = nullptr;
  explicit Tileset(int rows) {
    uint8_t rgbx[256][4] = {};
    for (int i = 0; i < T_COLOURS; ++i)
      for (int c = 0; c < 3; ++c) rgbx[i][c] = kTilesetRgb[i][c];
    // Two runs of eight blues: rotating them makes the waves move.
    for (int i = 0; i < 16; ++i) {
      const double wave = 0.5 + 0.5 * std::sin((i % 8) * 3.14159265 / 4);
      rgbx[T_WATER + i][0] = static_cast<uint8_t>(32 + 40 * wave);
      rgbx[T_WATER + i][1] = static_cast<uint8_t>(88 + 64 * wave + (i >= 8 ? 16 : 0));
      rgbx[T_WATER + i][2] = static_cast<uint8_t>(168 + 72 * wave);
    }
    image = GfxCreateImage(256, 16 * rows, &rgbx[0][0]);
    if (image) std::memcpy(image->Palette, rgbx, sizeof rgbx);
  }
  ~Tileset() { GfxFreeImage(image); }
  void Set(int tile, int row, int x, int y, uint8_t c) {
    if (x < 0 || y < 0 || x > 15 || y > 15) return;
    image->Pixels[(row * 16 + y) * image->Width + tile * 16 + x] = c;
  }
  // Fills tile (tile, row) from a function of the pixel.
  template <typename F>
  void Paint(int tile, int row, F f) {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) Set(tile, row, x, y, f(x, y));
  }
};

// A scatter that looks random but is the same on every build.
int Noise(int x, int y, int seed) { return ((x * 73 + y * 151 + seed * 37) ^ (x * y + seed)) & 15; }

uint8_t Grass(int x, int y) { return Noise(x, y, 1) < 3 ? T_GRASS_DARK : Noise(x, y, 2) < 2 ? T_GRASS_LIGHT : T_GRASS; }
uint8_t Water(int x, int y) { return static_cast<uint8_t>(T_WATER + ((x + 2 * y) / 2) % 8 + (y >= 8 ? 8 : 0)); }
uint8_t Bricks(int x, int y, uint8_t face, uint8_t joint) {
  const int course = y / 4, offset = course % 2 ? 4 : 0;
  return y % 4 == 3 || (x + offset) % 8 == 7 ? joint : face;
}

// A rock face: slanting layers of stone, cracked here and there.
uint8_t Cliff(int x, int y) {
  const int layer = (y + x / 5) % 8;
  return layer == 0 ? T_ROCK_DARK : layer == 1 ? T_ROCK_LIGHT : Noise(x, y, 9) < 3 ? T_ROCK_DARK : T_ROCK;
}

// World tiles, row 0: 0 grass, 1 flowers, 2 sand, 3 path, 4 water, 5 rock
// wall, 6 ledge, 7 ladder's left half, 8 step-on stone, 9 signpost, 10 tree
// trunk, 11 bridge, 15 cliff; row 1: 0 ladder's right half, 1 the stone step
// at a ladder's end. Upper row 0: 0 tree crown, 1 crown's lower half.
bool DrawWorld(Tileset& lower, Tileset& upper) {
  lower.Paint(0, 0, Grass);
  lower.Paint(1, 0, [](int x, int y) -> uint8_t {
    return (x % 6 == 2 && y % 5 == 1) ? uint8_t{T_FLOWER} : (x % 6 == 3 && y % 5 == 2) ? uint8_t{T_RED} : Grass(x, y);
  });
  lower.Paint(2, 0, [](int x, int y) -> uint8_t { return Noise(x, y, 3) < 3 ? T_SAND_DARK : T_SAND; });
  lower.Paint(3, 0, [](int x, int y) -> uint8_t { return Noise(x, y, 4) < 4 ? T_DIRT_DARK : T_DIRT; });
  lower.Paint(4, 0, Water);
  lower.Paint(5, 0, [](int x, int y) -> uint8_t { return Bricks(x, y, T_ROCK, T_ROCK_DARK); });
  lower.Paint(6, 0, [](int x, int y) -> uint8_t {
    return y < 10 ? Grass(x, y) : uint8_t(y < 12 ? T_ROCK_LIGHT : T_ROCK_DARK);
  });
  // The ladder, two cells wide on the cliff: a rail at each outer edge and
  // rungs across both cells, each with its shadow below.
  auto ladder = [](int x, int y, int rail, bool rungs) -> uint8_t {
    if (x == rail || x == rail + 1) return x == rail ? T_WOOD_DARK : T_WOOD;
    if (rungs && y % 5 == 1) return T_WOOD;
    if (rungs && y % 5 == 2) return T_WOOD_DARK;
    return Cliff(x, y);
  };
  lower.Paint(7, 0, [&](int x, int y) { return ladder(x, y, 2, x > 3); });
  lower.Paint(0, 1, [&](int x, int y) { return ladder(x, y, 12, x < 12); });
  lower.Paint(15, 0, Cliff);
  lower.Paint(1, 1, [](int x, int y) -> uint8_t {
    return x == 0 || y == 0 ? T_STONE_DARK : y == 15 || x == 15 ? T_ROCK_DARK : T_STONE;
  });
  lower.Paint(8, 0, [](int x, int y) -> uint8_t {
    const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
    return d < 20 ? uint8_t{T_STONE} : d < 36 ? uint8_t{T_STONE_DARK} : Grass(x, y);
  });
  lower.Paint(9, 0, [](int x, int y) -> uint8_t {
    if (y >= 3 && y <= 8 && x >= 2 && x <= 13) return y == 3 || y == 8 ? T_WOOD_DARK : T_WOOD;
    if (x >= 7 && x <= 8 && y > 8) return T_WOOD_DARK;
    return Grass(x, y);
  });
  lower.Paint(10, 0, [](int x, int y) -> uint8_t {
    return x >= 5 && x <= 10 ? uint8_t(x == 5 ? T_WOOD_DARK : T_WOOD) : Grass(x, y);
  });
  lower.Paint(11, 0, [](int x, int y) -> uint8_t {
    return y % 4 == 0 ? T_WOOD_DARK : x == 0 || x == 15 ? T_WOOD_DARK : T_WOOD;
  });
  auto crown = [](int x, int y, int cy) -> uint8_t {
    const int d = (x - 8) * (x - 8) + (y - cy) * (y - cy);
    if (d > 64) return T_CLEAR;
    return Noise(x, y, 5) < 4 ? T_LEAF_DARK : d < 16 && x < 8 ? T_LEAF_LIGHT : T_LEAF;
  };
  upper.Paint(0, 0, [&](int x, int y) { return crown(x, y, 12); });
  upper.Paint(1, 0, [&](int x, int y) { return crown(x, y, -4); });
  // 12 chest, 13 shrine, 14 the chest opened (its lid thrown back, empty);
  // upper 2 a shut gate, 3 its posts when open.
  lower.Paint(12, 0, [](int x, int y) -> uint8_t {
    if (x < 2 || x > 13 || y < 4 || y > 14) return Grass(x, y);
    if (y == 4 || y == 14 || x == 2 || x == 13 || y == 8) return T_WOOD_DARK;
    return x >= 7 && x <= 8 && y >= 7 && y <= 9 ? T_FLOWER : T_WOOD;
  });
  lower.Paint(14, 0, [](int x, int y) -> uint8_t {
    if (x < 2 || x > 13 || y < 1 || y > 14) return Grass(x, y);
    if (y <= 4) return y == 1 || x == 2 || x == 13 ? T_WOOD_DARK : T_WOOD;  // the lid, standing up
    if (y == 14 || x == 2 || x == 13) return T_WOOD_DARK;
    return y <= 9 ? T_INK : T_WOOD;  // the empty inside above the front board
  });
  lower.Paint(13, 0, [](int x, int y) -> uint8_t {
    if (y < 6 && y >= 1 && x >= 6 - y && x <= 9 + y) return T_ROOF;
    if (y >= 6 && y <= 14 && x >= 3 && x <= 12) return x >= 6 && x <= 9 && y >= 9 ? T_INK : T_STONE;
    return Grass(x, y);
  });
  auto posts = [](int x, int y) -> uint8_t { return x <= 2 || x >= 13 ? (y == 0 ? T_ROCK_LIGHT : T_ROCK) : T_CLEAR; };
  upper.Paint(2, 0, [&](int x, int y) -> uint8_t {
    const uint8_t p = posts(x, y);
    return p ? p : uint8_t((x % 3 == 1 || y == 3 || y == 12) ? T_WOOD_DARK : T_CLEAR);
  });
  upper.Paint(3, 0, posts);
  return true;
}

// The town's signs, three cells each in rows 1 and 2 of its tileset, sign k
// from cell 3k on: the word, the board and the ink.
struct TownSign {
  const char* word;
  uint8_t board, ink;
};
constexpr TownSign kTownSigns[] = {
    {"道具", T_WOOD, T_INK},    {"武具", T_WOOD, T_INK},    {"交換", T_WOOD, T_INK},     // the shops' counters
    {"宿屋", T_PLASTER, T_INK}, {"道場", T_PLASTER, T_INK}, {"拼圖", T_PLASTER, T_INK},  // the east houses
    {"伏擊", T_PLASTER, T_INK}, {"摸彩", T_RED, T_PLASTER}, {"問答", T_RED, T_PLASTER},  // and the stalls
    {"射擊", T_RED, T_PLASTER},
};

// Sign k as a 48 x 16 board in a dark wooden frame, its word in the middle,
// cut into its three cells.
bool DrawTownSign(Tileset& lower, int k) {
  const TownSign& sign = kTownSigns[k];
  std::vector<uint8_t> board(48 * 16, sign.board);
  for (int x = 0; x < 48; ++x) board[x] = board[15 * 48 + x] = T_WOOD_DARK;
  for (int y = 0; y < 16; ++y) board[y * 48] = board[y * 48 + 47] = T_WOOD_DARK;
  const std::string word = SampleBig5(sign.word);
  if (word.empty()) return false;
  SampleDrawTextCentred({board.data(), 48, 16}, 1, 1, 46, 14, word, 13, sign.ink, 0, 700);
  for (int j = 0; j < 3; ++j) {
    const int cell = 3 * k + j;
    lower.Paint(cell % 16, 1 + cell / 16, [&](int x, int y) { return board[y * 48 + 16 * j + x]; });
  }
  return true;
}

uint8_t Earth(int x, int y) { return Noise(x, y, 6) < 3 ? T_DIRT_DARK : T_DIRT; }

// Town tiles, row 0: 0 earth, 1 paving, 2 house wall, 3 door, 4 canal water,
// 5 fence, 7 a stepping stone, 8 stairs down, 9-11 a shop's counter (left
// end, middle, right end), 12 a house's doorstep, 13 a stall's straw mat;
// rows 1 and 2: the signs. Upper row 0: 0-2 roof left, middle, right; row 1:
// their eaves.
bool DrawTown(Tileset& lower, Tileset& upper) {
  lower.Paint(0, 0, Earth);
  lower.Paint(1, 0, [](int x, int y) -> uint8_t { return Bricks(x, y, T_STONE, T_STONE_DARK); });
  lower.Paint(2, 0, [](int x, int y) -> uint8_t {
    return x % 8 == 0 ? T_WOOD_DARK : y < 2 ? T_PLASTER_DARK : T_PLASTER;
  });
  lower.Paint(3, 0, [](int x, int y) -> uint8_t {
    if (x < 3 || x > 12) return T_PLASTER;
    return x == 3 || x == 12 || y == 2 ? T_WOOD_DARK : T_WOOD;
  });
  lower.Paint(4, 0, Water);
  lower.Paint(5, 0, [](int x, int y) -> uint8_t {
    if (x % 5 == 2) return T_WOOD_DARK;
    return y == 5 || y == 11 ? T_WOOD : Noise(x, y, 7) < 3 ? T_DIRT_DARK : T_DIRT;
  });
  lower.Paint(7, 0, [](int x, int y) -> uint8_t {
    const int d = (x - 8) * (x - 8) + (y - 8) * (y - 8);
    return d < 20 ? uint8_t{T_STONE} : d < 36 ? uint8_t{T_STONE_DARK} : Earth(x, y);
  });
  // Stone steps going down into the dark, framed by the paving.
  lower.Paint(8, 0, [](int x, int y) -> uint8_t {
    if (x < 2 || x > 13 || y < 2 || y > 13) return Bricks(x, y, T_STONE, T_STONE_DARK);
    if (x == 2 || x == 13) return T_STONE_DARK;
    const int step = (y - 2) / 3;
    return (y - 2) % 3 == 0 ? (step < 2 ? T_STONE : T_STONE_DARK) : step < 2 ? T_STONE_DARK : T_INK;
  });
  // The counter: its top with wares on the middle, its front of dark boards,
  // a post at each end.
  for (int part = 0; part < 3; ++part)
    lower.Paint(9 + part, 0, [part](int x, int y) -> uint8_t {
      if ((part == 0 && x < 2) || (part == 2 && x > 13)) return T_WOOD_DARK;
      if (y < 5) {
        if (part == 1 && y >= 1 && y <= 3 && x % 5 != 0) return x < 5 ? T_RED : x < 10 ? T_FLOWER : T_LEAF;
        return y == 4 ? T_WOOD_DARK : T_WOOD;
      }
      return x % 4 == 0 ? T_INK : T_WOOD_DARK;
    });
  // A doorstep: the foot of the open door, dark between its posts, and a
  // wooden step below it.
  lower.Paint(12, 0, [](int x, int y) -> uint8_t {
    if (y < 4) return x < 2 || x > 13 ? T_WOOD_DARK : T_INK;
    if (y == 4 || y == 15) return T_WOOD_DARK;
    return x % 8 == 0 ? T_WOOD_DARK : T_WOOD;
  });
  lower.Paint(13, 0, [](int x, int y) -> uint8_t {
    if (x == 0 || x == 15 || y == 0 || y == 15) return T_DIRT_DARK;
    return (x + y) % 4 < 2 ? T_SAND : T_SAND_DARK;
  });
  for (int k = 0; k < static_cast<int>(std::size(kTownSigns)); ++k)
    if (!DrawTownSign(lower, k)) return false;
  for (int part = 0; part < 3; ++part) {
    upper.Paint(part, 0, [part](int x, int y) -> uint8_t {
      if (part == 0 && x < 15 - y) return T_CLEAR;
      if (part == 2 && x > y) return T_CLEAR;
      return y % 4 == 3 ? T_ROOF_DARK : y < 2 ? T_ROOF_LIGHT : T_ROOF;
    });
    upper.Paint(part, 1, [part](int x, int y) -> uint8_t {
      if (y > 9) return T_CLEAR;
      if ((part == 0 && x < 2) || (part == 2 && x > 13)) return T_CLEAR;
      return y >= 8 ? T_ROOF_DARK : y % 4 == 3 ? T_ROOF_DARK : T_ROOF;
    });
  }
  return true;
}

// Room tiles, row 0: 0 floor boards, 1 wall, 2 mat, 3 stairs up (the way out).
bool DrawRoom(Tileset& lower) {
  lower.Paint(0, 0, [](int x, int y) -> uint8_t {
    return y % 8 == 7 ? T_WOOD_DARK : Noise(x, y, 8) < 2 ? T_WOOD_DARK : T_WOOD;
  });
  lower.Paint(1, 0, [](int x, int y) -> uint8_t { return Bricks(x, y, T_STONE_DARK, T_INK); });
  lower.Paint(2, 0, [](int x, int y) -> uint8_t {
    return x == 0 || y == 0 ? T_DIRT_DARK : x % 2 ? T_SAND : T_SAND_DARK;
  });
  lower.Paint(3, 0, [](int, int y) -> uint8_t { return y % 4 == 0 ? T_STONE_DARK : y < 8 ? T_STONE : T_STONE_DARK; });
  return true;
}

// Writes the files of a map into the folder or archive its "into" names.
bool WriteMap(const std::string& out, const std::string& stem, const ToolMap& map) {
  const std::vector<uint8_t> mpd = ToolMpdBytes(*map.data), bmg = ToolBmgBytes(*map.battle);
  std::string lower = map.into;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  if (lower.ends_with(".pak"))
    return SampleAddToArchive(out, map.into, stem + ".MPD", mpd) &&
           SampleAddToArchive(out, map.into, stem + ".BMG", bmg);
  const std::string folder = SampleFolder(out, map.into);
  return !folder.empty() && ToolWriteBytes((folder + "/" + stem + ".MPD").c_str(), mpd) &&
         ToolWriteBytes((folder + "/" + stem + ".BMG").c_str(), bmg);
}

bool BuildMaps(const std::string& src, const std::string& out) {
  const fs::path dir = fs::path(src) / "map";
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;
  std::vector<fs::path> lists;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") lists.push_back(entry.path());
  std::sort(lists.begin(), lists.end());
  for (const fs::path& path : lists) {
    std::string text, error;
    ToolMap map;
    if (!ToolReadText(path.string(), &text) || !ToolParseMapText(text, &map, &error)) {
      ToolFail(path.string() + ": " + (error.empty() ? "cannot read it" : error));
      return false;
    }
    if (map.into.empty()) {
      ToolFail(path.string() + ": no \"into\" folder or archive");
      return false;
    }
    if (!WriteMap(out, path.stem().string(), map)) {
      ToolFail("cannot write the map " + path.stem().string() + " into " + out + "/" + map.into);
      return false;
    }
  }

  Tileset worldLower(2), worldUpper(1), townLower(3), townUpper(2), roomLower(1), roomUpper(1);
  if (!worldLower.image || !worldUpper.image || !townLower.image || !townUpper.image || !roomLower.image ||
      !roomUpper.image)
    return false;
  DrawWorld(worldLower, worldUpper);
  if (!DrawTown(townLower, townUpper)) return false;
  DrawRoom(roomLower);
  const std::string folder = SampleFolder(out, "DATA\\FIELD\\MAP");
  return !folder.empty() && ToolWriteCgr(folder + "/MAE_000g.CGR", worldLower.image, false) &&
         ToolWriteCgr(folder + "/MAE_000o.CGR", worldUpper.image, false) &&
         SampleAddToArchive(out, "DATA/FIELD/MapData.PAK", "SAK_000g.CGR", ToolCgrBytes(townLower.image)) &&
         SampleAddToArchive(out, "DATA/FIELD/MapData.PAK", "SAK_000o.CGR", ToolCgrBytes(townUpper.image)) &&
         SampleAddToArchive(out, "DATA/FIELD/MapData.PAK", "SAK_002g.CGR", ToolCgrBytes(roomLower.image)) &&
         SampleAddToArchive(out, "DATA/FIELD/MapData.PAK", "SAK_002o.CGR", ToolCgrBytes(roomUpper.image));
}

const SampleStep kMaps(50, "maps", BuildMaps);

}  // namespace
