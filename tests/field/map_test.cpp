// The map table, the map files and the operations on the live map.
#include "field/map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "field/item_use.h"
#include "field/map_actor.h"
#include "field/map_fixture.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/scene.h"
#include "game/story.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

// Turns a null pointer into the text "(null)", so a null table entry can be compared and printed
// as a string rather than handed to std::string as null.
std::string Str(const char* s) { return s ? s : "(null)"; }

TEST(MapTable, EmptyRowsAreExactlyTheListedOnes) {
  // Each pair is an inclusive run of ids, so {80, 99} marks twenty rows.
  const int runs[][2] = {{80, 99},   {104, 119}, {123, 139}, {143, 144}, {154, 159}, {176, 179}, {193, 199},
                         {227, 229}, {231, 234}, {239, 239}, {272, 277}, {285, 289}, {292, 299}, {308, 319},
                         {327, 339}, {347, 349}, {351, 359}, {369, 369}, {393, 399}, {403, 409}};
  std::set<int> empty;
  for (const auto& r : runs)
    for (int id = r[0]; id <= r[1]; ++id) empty.insert(id);
  // Every id inside a run must have a null Stem. Every other id below MAP_COUNT must have a stem
  // and both tilesets.
  for (int id = 0; id < MAP_COUNT; ++id) {
    const MapDef& d = gMapDefs[id];
    if (empty.count(id)) {
      EXPECT_EQ(d.Stem, nullptr) << id;
    } else {
      EXPECT_NE(d.Stem, nullptr) << id;
      EXPECT_NE(d.LowerCgr, nullptr) << id;
      EXPECT_NE(d.UpperCgr, nullptr) << id;
    }
  }
}

// Spot-checks rows at the edges of each group of ids. These include rows whose lower and upper
// tileset are the same file, rows that share another row's script and rows with no script. A
// weather of -1 and a null script are compared as they stand.
TEST(MapTable, RowsFollowTheRulesAndTheirExceptions) {
  struct Row {
    int id;
    const char *stem, *lower, *upper, *script;
    int weather, music;
  } rows[] = {
      {0, "M_MAP00", "MAE_000g.CGR", "MAE_000o.CGR", "MAP_000.VSR", 1, 3},
      {79, "M_MAP79", "MAE_000g.CGR", "MAE_000o.CGR", "MAP_079.VSR", 1, 3},
      {100, "S_MAP000", "SAK_000g.CGR", "SAK_000o.CGR", "MAP_100.VSR", -1, 4},
      {213, "S_MAP113", "SAK_003g.CGR", "SAK_003o.CGR", "MAP_200.VSR", -1, 7},
      {216, "S_MAP116", "SAK_003g.CGR", "SAK_003o.CGR", "MAP_205.VSR", -1, 7},
      {219, "S_MAP119", "SAK_003g.CGR", "SAK_003o.CGR", "MAP_209.VSR", -1, 7},
      {237, "S_MAP137", "ENO_001g.CGR", "ENO_001g.CGR", "MAP_210.VSR", -1, 7},
      {238, "S_MAP138", "ENO_002g.CGR", "ENO_002g.CGR", "MAP_210.VSR", -1, 7},
      {250, "JUKAI", "JUKAI_G.CGR", "JUKAI_O.CGR", "MAP_250.VSR", -1, 5},
      {259, "JUKAI10", "JUKAI_G.CGR", "JUKAI_O.CGR", "MAP_250.VSR", -1, 5},
      {268, "S_MAP168", "SAK_005g.CGR", "SAK_003o.CGR", "MAP_266.VSR", -1, 8},
      {278, "I_MAP02", "CASTLE.CGR", "SAK_000o.CGR", "CASTLE.VSR", 16, 8},
      {283, "S_MAP180", "SAK_001g.CGR", "SAK_001o.CGR", "MAP_283.VSR", -1, 4},
      {290, "I_MAP01", "fune.CGR", "SAK_001o.CGR", nullptr, -1, 4},
      {291, "I_MAP03", "Room.CGR", "SAK_001o.CGR", nullptr, -1, 4},
      {303, "S_MAP203", "SAK_000g.CGR", "SAK_000o.CGR", "MAP_208.VSR", -1, 4},
      {307, "S_MAP207", "ENO_004g.CGR", "ENO_004o.CGR", "MAP_307.VSR", -1, 5},
      {320, "S_ROM000", "SAK_002g.CGR", "SAK_002o.CGR", nullptr, -1, 4},
      {368, "S_ROM048", "SAK_002g.CGR", "SAK_002o.CGR", nullptr, -1, 4},
      {370, "S_ROM100", "SAK_002g.CGR", "SAK_002o.CGR", nullptr, -1, 4},
      {375, "S_ROM105", "SAK_002g.CGR", "SAK_002o.CGR", "MAP_374.VSR", -1, 4},
      {389, "S_ROM119", "SAK_002g.CGR", "SAK_002o.CGR", nullptr, -1, 4},
      {390, "S_ROM111", "SAK_002g.CGR", "SAK_002o.CGR", nullptr, 16, 4},
      {392, "S_ROM120", "SAK_004g.CGR", "SAK_004o.CGR", nullptr, 16, 4},
      {402, "KAIHATU", "SAK_006g.CGR", "SAK_006g.CGR", "KAIHATU.VSR", -1, 11},
  };
  // Str on both sides lets a null expected script match a null table entry. The id is streamed so
  // that a failure names the row.
  for (const Row& r : rows) {
    const MapDef& d = gMapDefs[r.id];
    EXPECT_EQ(Str(d.Stem), Str(r.stem)) << r.id;
    EXPECT_EQ(Str(d.LowerCgr), Str(r.lower)) << r.id;
    EXPECT_EQ(Str(d.UpperCgr), Str(r.upper)) << r.id;
    EXPECT_EQ(Str(d.Script), Str(r.script)) << r.id;
    EXPECT_EQ(d.Weather, r.weather) << r.id;
    EXPECT_EQ(d.Music, r.music) << r.id;
  }
}

// A working folder with the fixture tilesets and a clean live map.
class MapFiles : public ::testing::Test {
 protected:
  // Releases any map an earlier test left and zeroes the live map and the battle layers. A test
  // that expects the old body to survive then sees only what it loaded itself.
  void SetUp() override {
    MapRelease(1);
    std::memset(&gMapData, 0, sizeof gMapData);
    std::memset(&gMapBattleLayers, 0, sizeof gMapBattleLayers);
    gMapKind = 0;
    gSceneId = SCENE_BATTLE;  // not the field: warps request no music
    gCameraActor = 0;
    FixWriteTilesets();
  }
  void TearDown() override { MapRelease(1); }
  MapTableScope table_;
  TempDir dir_;
};

// The loose M_MAP27.MPD has its first byte changed, so it fails the magic check. Both the MPD and
// the BMG must then come from the archive, which the name, the width of 40 and enemy group 7
// prove.
TEST_F(MapFiles, ALooseMapWithABadMagicFallsBackToTheArchive) {
  auto good = FixMap(40, 30, "Archive");
  good->battle->EnemyGroup[5] = 7;
  auto loose = FixMap(50, 30, "Loose");
  std::vector<uint8_t> bad = ToolMpdBytes(*loose->data);
  bad[0] = 'X';
  FixWrite("DATA/FIELD/MAP/M_MAP27.MPD", bad);
  ASSERT_TRUE(
      FixWriteArchive({{"M_MAP27.MPD", ToolMpdBytes(*good->data)}, {"M_MAP27.BMG", ToolBmgBytes(*good->battle)}}));
  EXPECT_EQ(MapLoadFiles("M_MAP27"), 1);
  EXPECT_STREQ(gMapData.Name, "Archive");
  EXPECT_EQ(gMapData.Width, 40);
  EXPECT_EQ(gMapBattleLayers.EnemyGroup[5], 7);
}

// After a good load of M_MAP10, a bad fourth byte spoils M_MAP11 both loose and in the archive.
// The load returns 0 and the name stays "Old". The valid loose BMG beside it is not read, so
// BattleBg[0] keeps the zero from SetUp. An empty or null stem also returns 0.
TEST_F(MapFiles, WithoutAValidMapTheOldBodyStaysAndNoBattleLayersLoad) {
  auto old = FixMap(40, 30, "Old");
  FixWriteMap("M_MAP10", *old);
  ASSERT_EQ(MapLoadFiles("M_MAP10"), 1);
  auto next = FixMap(60, 30, "Next");
  next->battle->BattleBg[0] = 9;
  std::vector<uint8_t> bad = ToolMpdBytes(*next->data);
  bad[3] = 'X';
  FixWrite("DATA/FIELD/MAP/M_MAP11.MPD", bad);
  FixWrite("DATA/FIELD/MAP/M_MAP11.BMG", ToolBmgBytes(*next->battle));
  ASSERT_TRUE(FixWriteArchive({{"M_MAP11.MPD", bad}}));
  EXPECT_EQ(MapLoadFiles("M_MAP11"), 0);
  EXPECT_STREQ(gMapData.Name, "Old");
  EXPECT_EQ(gMapBattleLayers.BattleBg[0], 0);
  EXPECT_EQ(MapLoadFiles(""), 0);
  EXPECT_EQ(MapLoadFiles(nullptr), 0);
}

// Being one byte short is enough to refuse either file, and a width of 257 is refused even at full
// length. None of the refusals disturbs the map loaded first.
TEST_F(MapFiles, ShortFilesAndImpossibleSizesAreRefused) {
  auto map = FixMap(40, 30, "Whole");
  FixWriteMap("M_MAP12", *map);
  ASSERT_EQ(MapLoadFiles("M_MAP12"), 1);
  auto other = FixMap(44, 30, "Short");
  std::vector<uint8_t> mpd = ToolMpdBytes(*other->data);
  mpd.pop_back();
  FixWrite("DATA/FIELD/MAP/M_MAP13.MPD", mpd);
  EXPECT_EQ(MapLoadMpdFile("M_MAP13.MPD"), 0);
  std::vector<uint8_t> bmg = ToolBmgBytes(*other->battle);
  bmg.pop_back();
  FixWrite("DATA/FIELD/MAP/M_MAP13.BMG", bmg);
  EXPECT_EQ(MapLoadBmgFile("M_MAP13.BMG"), 0);
  other->data->Width = 257;
  FixWrite("DATA/FIELD/MAP/M_MAP14.MPD", ToolMpdBytes(*other->data));
  EXPECT_EQ(MapLoadMpdFile("M_MAP14.MPD"), 0);
  EXPECT_STREQ(gMapData.Name, "Whole");
}

// A loose map file that is there but cannot serve is said once, by its own
// path and reason; the archive lookup behind it adds no word of a missing
// member. A member that is there but broken is said as the member.
TEST_F(MapFiles, ADamagedMapFileIsSaidOnceByItsOwnName) {
  namespace fs = std::filesystem;
  auto map = FixMap(40, 30, "Whole");
  const std::vector<uint8_t> mpd = ToolMpdBytes(*map->data), bmg = ToolBmgBytes(*map->battle);
  // Copies the whole file, overwrites it with patch starting at offset at, and writes the result
  // loose. The vector is taken by value, so each case starts from the untouched bytes.
  const auto put = [](const std::string& name, std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> patch) {
    std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<long>(at));
    FixWrite("DATA/FIELD/MAP/" + name, bytes);
  };
  // Four bytes come ahead of the MapData body in the MPD, the ones the VMAP check reads. So a
  // field's offset in the file is 4 plus its offset in the struct.
  const size_t width = 4 + offsetof(MapData, Width), height = 4 + offsetof(MapData, Height);
  // Read little-endian, FF FF FF 7F is 0x7FFFFFFF, which the message reports as 2147483647 cells.
  put("M_MAP40.MPD", mpd, width, {0xFF, 0xFF, 0xFF, 0x7F});
  // Read little-endian, 1, 1, 0, 0 is 256 + 1 = 257, one past the largest height allowed.
  put("M_MAP41.MPD", mpd, height, {1, 1, 0, 0});
  // Half of MPD_FILE_SIZE, which the message gives as 262182 of 524364 bytes.
  FixWrite("DATA/FIELD/MAP/M_MAP42.MPD", std::vector<uint8_t>(mpd.begin(), mpd.begin() + MPD_FILE_SIZE / 2));
  put("M_MAP43.MPD", mpd, 0, {0, 0, 0, 0});
  // A folder and a dangling link each stand where a loose file should be, and each must be
  // reported with its own reason.
  fs::create_directory("DATA/FIELD/MAP/M_MAP44.MPD");
  fs::create_symlink("gone.MPD", "DATA/FIELD/MAP/M_MAP45.MPD");
  FixWrite("DATA/FIELD/MAP/M_MAP46.MPD", {});
  // M_MAP47 has a whole MPD but a BMG cut to 10 bytes, so only the BMG is reported.
  FixWriteMap("M_MAP47", *map);
  FixWrite("DATA/FIELD/MAP/M_MAP47.BMG", std::vector<uint8_t>(bmg.begin(), bmg.begin() + 10));
  // M_MAP48 exists only as a five-byte archive member that begins with the right magic. Its
  // complaint therefore names the archive member rather than a loose path.
  ASSERT_TRUE(FixWriteArchive({{"M_MAP48.MPD", {'V', 'M', 'A', 'P', 0}}}));
  const struct {
    const char* stem;
    std::vector<std::string> said;
  } cases[] = {
      {"M_MAP40",
       {"DATA\\FIELD\\MAP\\M_MAP40.MPD (/", "/DATA/FIELD/MAP/M_MAP40.MPD)",
        "malformed: its width of 2147483647 cells is not 0 to 256"}},
      {"M_MAP41", {"M_MAP41.MPD", "malformed: its height of 257 cells is not 0 to 256"}},
      {"M_MAP42", {"M_MAP42.MPD", "truncated: it holds 262182 of its 524364 bytes"}},
      {"M_MAP43", {"M_MAP43.MPD", "malformed: it does not begin with VMAP"}},
      {"M_MAP44", {"M_MAP44.MPD", "unreadable: a folder where a file should be"}},
      {"M_MAP45", {"M_MAP45.MPD", "unreadable: a link to gone.MPD, which is not there"}},
      {"M_MAP46", {"M_MAP46.MPD", "truncated: it is empty"}},
      {"M_MAP47", {"M_MAP47.BMG", "truncated: it holds 10 of its 131072 bytes"}},
      {"M_MAP48", {"DATA\\FIELD\\MapData.PAK member M_MAP48.MPD", "truncated: it holds 5 of its 524364 bytes"}},
  };
  // Each stem is loaded twice. The captured stderr must be one line holding every listed fragment
  // and never the word "missing". The first case's fragments require the backslashed game path
  // followed by the absolute path in parentheses.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    const std::string said = StderrOf([&] {
      MapLoadFiles(c.stem);
      MapLoadFiles(c.stem);  // said once
    });
    ExpectOneLine(said, c.said);
    EXPECT_EQ(said.find("missing"), std::string::npos) << said;
  }
  // A whole map says nothing, nor does a missing loose file that the archive stands for.
  ASSERT_TRUE(FixWriteArchive({{"M_MAP49.MPD", mpd}, {"M_MAP49.BMG", bmg}}));
  // A map found only in the archive loads in silence: the absent loose file is not reported.
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(MapLoadFiles("M_MAP49"), 1); }), "");
  // Clearing the name shows that the later load of M_MAP47 still fills in its MPD body, even
  // though it returns 0 because of the broken BMG.
  std::memset(gMapData.Name, 0, sizeof gMapData.Name);
  // M_MAP47 was already reported inside the loop, so this load prints nothing.
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(MapLoadFiles("M_MAP47"), 0); }), "") << "said before";
  EXPECT_STREQ(gMapData.Name, "Whole") << "the map of a broken BMG loads";
}

// After map 27 loads, the view image and the upper tileset both carry the lower tileset's palette
// converted without tint, and the row's weather of 1 is applied.
TEST_F(MapFiles, UpperTilesShowInTheLowerTilesetsColours) {
  FixWriteMap("M_MAP27", *FixMap(40, 30));
  ASSERT_EQ(MapCreateViewImage(), 1);
  ASSERT_EQ(MapLoadMap(27), 1);
  ASSERT_NE(gLowerTileset, nullptr);
  ASSERT_NE(gUpperTileset, nullptr);
  uint16_t plain[256];
  GfxConvertPaletteRgb(plain, &gLowerTileset->Palette[0][0], 256);
  EXPECT_EQ(std::memcmp(gViewImage->Colour, plain, sizeof plain), 0);
  EXPECT_EQ(std::memcmp(gUpperTileset->Colour, plain, sizeof plain), 0);
  EXPECT_EQ(gWeatherType, 1);
  // Ids outside the table and empty rows load nothing.
  for (int id : {-1, 80, 410}) EXPECT_EQ(MapLoadMap(id), 0) << id;
  // A refused id leaves in place the tilesets of the map loaded before it.
  EXPECT_NE(gLowerTileset, nullptr);
}

// Each case gives a map size in cells and a requested pixel position. The clamps are 32 and 48 at
// the low end; at the high end a value past size*16-48 becomes size*16-32. So on 40 columns, 600 >
// 592 becomes 608, while 592 stays. The origin stops at width-36 and height-21, which is 4 and 9
// for 40 x 30.
TEST_F(MapFiles, WarpsClampThePositionAndPlaceTheViewOrigin) {
  struct Case {
    int w, h, x, y;
    int wantX, wantY, wantCol, wantRow;
  } cases[] = {
      {40, 30, 0, 0, 32, 48, 0, 0},
      {40, 30, 5000, 5000, 608, 448, 4, 9},  // the test is against -48, the value set is -32
      {40, 30, 600, 200, 608, 200, 4, 1},
      {40, 30, 592, 200, 592, 200, 4, 1},
      {30, 30, 400, 200, 400, 200, 7, 1},  // narrower than 36: never lowered
      {30, 16, 400, 240, 400, 224, 7, 3},  // lower than 21 rows: never lowered
  };
  // Every warp ends with a fine scroll of 16, 16, the arrival state and gMapId set to the new id.
  // gFieldState is reset first, so the arrival state must come from the warp.
  for (const Case& c : cases) {
    FixWriteMap("M_MAP27", *FixMap(c.w, c.h));
    gFieldState = 0;
    ASSERT_EQ(MapWarp(27, c.x, c.y), 1);
    EXPECT_EQ(gActorPos[0].x, c.wantX) << c.w << " " << c.x;
    EXPECT_EQ(gActorPos[0].y, c.wantY) << c.h << " " << c.y;
    EXPECT_EQ(gOriginCol, c.wantCol) << c.w << " " << c.x;
    EXPECT_EQ(gOriginRow, c.wantRow) << c.h << " " << c.y;
    EXPECT_EQ(gScrollX, 16);
    EXPECT_EQ(gScrollY, 16);
    EXPECT_EQ(gFieldState, FIELD_STATE_ARRIVED);
    EXPECT_EQ(gMapId, 27);
  }
  // Ids from scripts and saves outside the table change nothing.
  for (int id : {-1, 410, 70000}) {
    // An id outside the table returns 0 and leaves gMapId at 27.
    EXPECT_EQ(MapWarp(id, 100, 100), 0);
    EXPECT_EQ(gMapId, 27);
  }
}

// Each step changes the kind with arguments 5 and 6. The banner arms on every change except going
// from kind 2 back to kind 1. Only kind 1 copies the map name into gLastTownName, and only kind 0
// clears the stored return kind.
TEST_F(MapFiles, KindChangesArmTheBannerAndNameTheLastTown) {
  std::strcpy(gMapData.Name, "Town");
  struct Step {
    int kind, armed;
    const char* town;
  } steps[] = {
      {1, 1, "Town"},  // world map into a town
      {2, 1, "Town"},  // town into a room
      {1, 0, "Town"},  // room back to its town: no banner
      {0, 1, "Town"},
  };
  gMapKind = 0;
  for (const Step& s : steps) {
    std::memset(gLastTownName, 0, sizeof gLastTownName);
    gStoryFlags[STORY_RETURN_KIND] = 3;
    EXPECT_EQ(MapSetKind(5, 6, s.kind), 1);
    EXPECT_EQ(gBannerArmed, s.armed) << s.kind;
    EXPECT_EQ(std::string(gLastTownName), s.kind == 1 ? s.town : "") << s.kind;
    EXPECT_EQ(gStoryFlags[STORY_RETURN_KIND], s.kind == 0 ? 0 : 3) << s.kind;
    EXPECT_EQ(MapGetKind(), s.kind);
    EXPECT_EQ(MapGetKindArg1(), 5);
    EXPECT_EQ(MapGetKindArg2(), 6);
  }
  // A 64-byte name without a NUL is cut before its last byte.
  std::memset(gMapData.Name, 'N', sizeof gMapData.Name);
  MapSetKind(0, 0, 1);
  // With no NUL among the 64 bytes, the copy keeps 63 bytes and a terminator.
  EXPECT_EQ(std::strlen(gLastTownName), 63u);
  // Leaving the world map during an event marks the return point.
  gReturnPointPending = 0;
  // In the event scene, going from kind 0 to kind 2 sets gReturnPointPending.
  gSceneId = SCENE_EVENT;
  MapSetKind(0, 0, 0);
  MapSetKind(0, 0, 2);
  EXPECT_EQ(gReturnPointPending, 1);
}

// Row 319 and the ids out of range keep their rows unchanged, while rows 320 and 409 accept a
// name. Room rows all point at the one gRoomScriptName buffer, so the later name shows through row
// 320 too. Longer names are cut to 31 characters.
TEST_F(MapFiles, OnlyRoomRowsTakeAScript) {
  const char* before = gMapDefs[319].Script;
  MapSetRoomScript(319, "ROOM.VSR");
  MapSetRoomScript(410, "ROOM.VSR");
  MapSetRoomScript(-5, "ROOM.VSR");
  EXPECT_EQ(gMapDefs[319].Script, before);
  EXPECT_EQ(MapSetRoomScript(320, "A_VERY_LONG_ROOM_SCRIPT_NAME_THAT_GOES_ON.VSR"), 1);
  MapSetRoomScript(409, "ROOM2.VSR");
  EXPECT_STREQ(gMapDefs[320].Script, "ROOM2.VSR");  // every room shares the one name
  EXPECT_EQ(gMapDefs[409].Script, gRoomScriptName);
  EXPECT_EQ(std::strlen(gRoomScriptName), 9u);
  MapSetRoomScript(320, "A_VERY_LONG_ROOM_SCRIPT_NAME_THAT_GOES_ON.VSR");
  EXPECT_EQ(std::strlen(gRoomScriptName), 31u);
}

// Map 100's row gives music 4. Map 379 requests BGM_STOP once the episode is 10, and requests 4
// again at episode 9. The episode is reset at the end so it does not carry into later tests
// through the global flags.
TEST_F(MapFiles, MusicFollowsTheRowAndFallsSilentInRoom379Later) {
  gBgmRequested = BGM_NONE;
  gMapId = 100;
  MapPlayMusic();
  EXPECT_EQ(gBgmRequested, 4);
  gMapId = 379;
  gStoryFlags[STORY_EPISODE] = 10;
  MapPlayMusic();
  EXPECT_EQ(gBgmRequested, BGM_STOP);
  gStoryFlags[STORY_EPISODE] = 9;
  MapPlayMusic();
  EXPECT_EQ(gBgmRequested, 4);
  gStoryFlags[STORY_EPISODE] = 0;
}

// The return map is stored as two bytes, low then high, and x and y are in cells, so 20, 12 lands
// at 320, 192 pixels. A stored id of 500 lies outside the table, so the lucky dice in item slot 0
// leaves gMapId at 5. The stored kind 1 becomes gMapKind.
TEST_F(MapFiles, TheReturnItemWarpsToTheStoredPointOnlyInsideTheTable) {
  FixWriteMap("M_MAP27", *FixMap(40, 30));
  gMapId = 5;
  auto store = [](int map, int x, int y, int kind) {
    gStoryFlags[STORY_RETURN_MAP] = static_cast<uint8_t>(map);
    gStoryFlags[STORY_RETURN_MAP + 1] = static_cast<uint8_t>(map >> 8);
    gStoryFlags[STORY_RETURN_X] = static_cast<uint8_t>(x);
    gStoryFlags[STORY_RETURN_Y] = static_cast<uint8_t>(y);
    gStoryFlags[STORY_RETURN_KIND] = static_cast<uint8_t>(kind);
  };
  gGameState.Items[0] = ITEM_LUCKY_DICE;
  store(500, 10, 10, 1);
  ItemUseSpecial(0);
  EXPECT_EQ(gMapId, 5);
  store(27, 20, 12, 1);
  ItemUseSpecial(0);
  EXPECT_EQ(gMapId, 27);
  EXPECT_EQ(gMapKind, 1);
  EXPECT_EQ(gActorPos[0].x, 320);
  EXPECT_EQ(gActorPos[0].y, 192);
}

}  // namespace
