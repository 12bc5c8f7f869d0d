// World section 27 of the sample tree, warped to, rendered and presented in
// the test mode: every visible cell shows the tile its text form names. The
// frame is saved as field-map27.bmp in the build folder for a person to look at.
// And every wall the sample's maps draw stops the heroine.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "field/map.h"
#include "field/map_move.h"
#include "field/map_view.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/testing.h"
#include "tools/map.h"

namespace {

TEST(MapSampleTree, Section27ShowsItsTilesWhereItsTextPutsThem) {
  std::stringstream source;
  source << std::ifstream(OSKAVIND_SOURCE_DIR "/data/map/M_MAP27.txt").rdbuf();
  ToolMap text;
  std::string error;
  ASSERT_TRUE(ToolParseMapText(source.str(), &text, &error)) << error;

  TestModeScope testMode;
  const std::filesystem::path old = std::filesystem::current_path();
  ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  gSceneId = SCENE_FIELD;
  MapSetKind(0, 0, MAP_KIND_WORLD);
  ASSERT_EQ(MapCreateViewImage(), 1);
  ASSERT_EQ(MapWarp(27, 682, 268), 1);
  MapRedrawView();
  gArrivalFrames = 45;  // the banner at its brightest
  ASSERT_EQ(MapRender(), 1);
  GfxPresent();
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/field-map27.bmp");
  const std::vector<uint16_t> frame = PlatTestLastFrame();

  ASSERT_NE(gLowerTileset, nullptr);
  EXPECT_EQ(gMapData.Width, 64);
  EXPECT_EQ(gMapBattleLayers.EnemyGroup[16 * MAP_CELLS + 42], 1);
  EXPECT_EQ(gMapBattleLayers.BattleBg[16 * MAP_CELLS + 42], 1);
  int checked = 0;
  for (int row = gOriginRow; row < gOriginRow + 21; ++row)
    for (int col = gOriginCol; col < gOriginCol + 36; ++col) {
      const int i = row * MAP_CELLS + col;
      if (text.data->Upper[i] != MAP_NO_TILE) continue;  // drawn over
      int pos[2] = {col * 16 + 3, row * 16 + 3};
      MapConvertToScreen(pos);
      if (pos[0] >= 150 && pos[0] < 500 && pos[1] >= 160 && pos[1] < 224) continue;  // the banner
      const uint16_t tile = text.data->Lower[i];
      const uint8_t index =
          gLowerTileset->Pixels[((tile >> 8) * 16 + 3) * gLowerTileset->Width + (tile & 0xFF) * 16 + 3];
      ASSERT_EQ(frame[pos[1] * SCREEN_W + pos[0]], gViewImage->Colour[index]) << "cell " << col << ", " << row;
      ++checked;
    }
  EXPECT_GT(checked, 600);
  MapRelease(1);
  MediaRelease();
  std::filesystem::current_path(old);
}

// The tiles of each sample map's tilesets that are drawn as something she
// cannot walk into (walls, cliffs, closed doors and gates, fences, water,
// posts, chests, counters and signs), as tileset column | row << 8.
struct SolidTiles {
  const char* stem;
  std::set<uint16_t> lower, upper;
};

uint16_t Tile(int column, int row = 0) { return static_cast<uint16_t>(row << 8 | column); }

uint8_t Flags(int col, int row) {
  return col < 0 || row < 0 || col >= MAP_CELLS || row >= MAP_CELLS ? 0 : gMapData.TileFlags[row * MAP_CELLS + col];
}
bool Ladder(int col, int row) { return Flags(col, row) & TILE_LADDER; }
bool Blocks(int col, int row) { return Flags(col, row) != 0 && !Ladder(col, row); }

// A ladder frees her wherever one foot stands on it, so a wall beside it
// stops her only if she cannot get there: she steps onto the ladder (at least
// two cells wide) from a floor cell at each end whose sides block, with both
// feet on the ladder's cells, and cannot move sideways on it. The faults of
// the ladders of the map loaded, each said once.
std::vector<std::string> LadderFaults(const char* stem) {
  std::vector<std::string> faults;
  for (int row = 0; row < gMapData.Height; ++row)
    for (int c0 = 0; c0 < gMapData.Width; ++c0) {
      if (!Ladder(c0, row) || Ladder(c0 - 1, row)) continue;
      int c1 = c0;
      while (Ladder(c1 + 1, row)) ++c1;
      const std::string at = std::string(stem) + ": the ladder at (" + std::to_string(c0) + "-" + std::to_string(c1) +
                             ", " + std::to_string(row) + ")";
      if (c1 == c0) faults.push_back(at + " is one cell wide");
      for (int end : {row - 1, row + 1}) {
        bool ladder = true, floor = true;
        for (int c = c0; c <= c1; ++c) ladder &= Ladder(c, end), floor &= Flags(c, end) == 0;
        if (ladder) continue;
        if (!floor || !Blocks(c0 - 1, end) || !Blocks(c1 + 1, end))
          faults.push_back(at + " is not stepped onto from a floor between blocking cells in row " +
                           std::to_string(end));
      }
    }
  return faults;
}

TEST(MapSampleTree, EveryWallStopsHerWhereverHerFeetTouchIt) {
  // World: water, rock wall, ledge, signpost, trunk, chests, shrine, cliff;
  // the shut gate on the upper layer.
  const std::set<uint16_t> world = {Tile(4),  Tile(5),  Tile(6),  Tile(9), Tile(10),
                                    Tile(12), Tile(13), Tile(14), Tile(15)};
  // Town: house wall, door, canal, fence, the counters, and the signs of rows
  // 1 and 2.
  std::set<uint16_t> town = {Tile(2), Tile(3), Tile(4), Tile(5), Tile(9), Tile(10), Tile(11)};
  for (int row = 1; row <= 2; ++row)
    for (int column = 0; column < 16; ++column) town.insert(Tile(column, row));
  const SolidTiles maps[] = {
      {"M_MAP27", world, {Tile(2)}},
      {"M_MAP28", world, {Tile(2)}},
      {"S_MAP000", town, {}},
      {"S_ROM102", {Tile(1)}, {}},
      {"S_ROM111", {Tile(1)}, {}},
      {"I_MAP00", {Tile(2)}, {}},                    // the ambush's hedge
      {"I_MAP01", {Tile(0), Tile(2), Tile(3)}, {}},  // the ferry's sea, bulwark and hull
  };
  TestModeScope testMode;
  const std::filesystem::path old = std::filesystem::current_path();
  ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  const uint16_t form = gPlayerForm;
  gPlayerForm = 0;  // the outfit a ladder lets through
  for (const SolidTiles& m : maps) {
    ASSERT_EQ(MapLoadFiles(m.stem), 1) << m.stem;
    int holes = 0;
    for (int row = 0; row < gMapData.Height; ++row)
      for (int col = 0; col < gMapData.Width; ++col) {
        const int i = row * MAP_CELLS + col;
        if (!m.lower.count(gMapData.Lower[i]) && !m.upper.count(gMapData.Upper[i])) continue;
        // Her foot points are x - 7 and x + 8: one of them lies in the cell
        // for x from 16 col - 8 to 16 col + 22.
        for (int x = col * 16 - 8; x <= col * 16 + 22; ++x) {
          const int other = (x - 7) >> 4 == col ? (x + 8) >> 4 : (x - 7) >> 4;
          if (MapTilePassable(x, row * 16) != 0 && !Ladder(other, row) && ++holes <= 5)
            ADD_FAILURE() << m.stem << ": the cell (" << col << ", " << row << ") lets her through at x " << x;
        }
      }
    EXPECT_EQ(holes, 0) << m.stem;
    for (const std::string& fault : LadderFaults(m.stem)) ADD_FAILURE() << fault;
  }
  gPlayerForm = form;
  std::filesystem::current_path(old);
}

}  // namespace
