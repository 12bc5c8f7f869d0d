// "map build": a map's text form into MPD and BMG files the game reads.
#include <filesystem>
#include <fstream>
#include <string>

#include "field/map.h"
#include "support/testing.h"
#include "support/tool.h"

namespace {

TEST(MapTool, BuildsFilesTheGameReadsCellByCell) {
  TempDir dir;
  std::filesystem::create_directories("DATA/FIELD/MAP");
  std::ofstream("town.txt") << "# a comment\n"
                               "name \xe6\xb1\x9f\xe6\x88\xb6 # Edo\n"
                               "size 3 2\n"
                               "battle 4 5\n"
                               "tile . 1 2\n"
                               "tile W 3 0 upper 2 1 flags 1 ground 6 event 2 9 battle 7 8\n"
                               "grid\n"
                               ".W.\n"
                               "W..\n";
  // Written by the program under DATA/FIELD/MAP, then loaded back by bare file names.
  ASSERT_EQ(ToolProgram("map build town.txt DATA/FIELD/MAP/S_MAP000"), 0);
  ASSERT_EQ(MapLoadMpdFile("S_MAP000.MPD"), 1);
  ASSERT_EQ(MapLoadBmgFile("S_MAP000.BMG"), 1);
  EXPECT_STREQ(gMapData.Name, "\xA6\xBF\xA4\xE1");  // Big5
  EXPECT_EQ(gMapData.Width, 3);
  EXPECT_EQ(gMapData.Height, 2);
  // The first tile number goes in the low byte: "tile . 1 2" gives 1 | 2 << 8 = 0x0201, and W's "3
  // 0" gives 0x0003.
  EXPECT_EQ(gMapData.Lower[0], 0x0201);
  // A tile with no upper pair leaves MAP_NO_TILE.
  EXPECT_EQ(gMapData.Upper[0], MAP_NO_TILE);
  EXPECT_EQ(gMapData.Lower[1], 0x0003);
  EXPECT_EQ(gMapData.Upper[1], 0x0102);
  EXPECT_EQ(gMapData.Upper[MAP_CELLS], 0x0102);
  // Cell 1 is a W, so it carries W's flags, ground and event.
  EXPECT_EQ(gMapData.TileFlags[1], 1);
  EXPECT_EQ(gMapData.Ground[1], 6);
  EXPECT_EQ(gMapData.EventType[1], 2);
  EXPECT_EQ(gMapData.EventNo[1], 9);
  // The map-wide battle line fills layer 0, and W's own battle pair fills layer 1.
  EXPECT_EQ(gMapBattleLayers.BattleBg[0], 4);
  EXPECT_EQ(gMapBattleLayers.EnemyGroup[0], 5);
  EXPECT_EQ(gMapBattleLayers.BattleBg[1], 7);
  EXPECT_EQ(gMapBattleLayers.EnemyGroup[1], 8);
  EXPECT_EQ(gMapData.Upper[5], MAP_NO_TILE) << "outside the map";
}

TEST(MapTool, SaysWhichLineIsWrong) {
  TempDir dir;
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {"size 2 2\ntile a 0 0\ngrid\naa\nab\n", "line 5: no tile for b"},
      {"size 257 2\n", "line 1: size takes"},
      {"size 2 2\ntile a 0 0\ngrid\naa\n", "line 5: the grid has fewer rows"},
      {"size 2 2\ntile a 0 0 upper 3\ngrid\naa\naa\n", "line 2: tile does not know upper"},
      {"tile a 0 0\n", "line 1: no grid"},
  };
  // Each text must fail with exit code 1 and name its line. A grid short of rows is reported at
  // the line after the last.
  for (const auto& c : cases) {
    std::ofstream("bad.txt") << c.text;
    std::string said;
    EXPECT_EQ(Tool("map build bad.txt out", &said), 1) << c.text;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
