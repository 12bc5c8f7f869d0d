// A small walking field for the actor and movement tests: a map from the
// data tool's text form warped to, sprites of 31 one-frame sequences for the
// player and the townspeople (5 for the idle pose), the keyboard open in the test mode.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_fixture.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "media/acf.h"
#include "media/input.h"
#include "support/resets.h"
#include "support/testing.h"
#include "tools/acf.h"
#include "tools/map.h"

// An animation of count sequences, sequence k showing frame k % 2 (16 x 24).
inline std::vector<uint8_t> FixSpriteBytes(int count) {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {200, 40, 40}, {40, 40, 200}};
  for (int f = 0; f < 2; ++f) {
    ToolAcfFrame frame;
    frame.width = 16;
    frame.height = 24;
    frame.hotX = 8;
    frame.hotY = 23;
    frame.pixels.assign(16 * 24, static_cast<uint8_t>(1 + f));
    a.frames.push_back(frame);
  }
  for (int k = 0; k < count; ++k) a.sequences.push_back({{static_cast<int16_t>(k % 2), 0, 0, 100}});
  return ToolAcfFile(a, 2);
}

class FieldWalk : public ::testing::Test {
 protected:
  static constexpr int kIdleSequences = 5;  // the idle pose's file, told apart by its count
  void SetUp() override {
    std::filesystem::create_directories("DATA/FIELD/CHR");
    std::filesystem::create_directories("DATA/FIELD/EFF");
    for (const char* name : {"MIN_00_A.ACF", "MIN_00_2.ACF", "TOWN.ACF"})
      FixWrite(std::string("DATA/FIELD/CHR/") + name, FixSpriteBytes(31));
    FixWrite("DATA/FIELD/CHR/MIN_00_4.ACF", FixSpriteBytes(kIdleSequences));
    FixWrite("DATA/FIELD/EFF/EFF_F00.ACF", FixSpriteBytes(12));
    PlatTestFocus(true);
    ASSERT_EQ(InpInit(nullptr, nullptr), 1);
    InpClearKeys();
    InpClearMouse();
    MapRelease(1);
    // No map loaded, and the actors and the walk as a fresh start has them.
    std::memset(&gMapData, 0, sizeof gMapData);
    std::memset(&gMapBattleLayers, 0, sizeof gMapBattleLayers);
    MapResetActors();
    MapResetWalk();
    gPlayerForm = 0;
    gMapKind = 0;
    gSceneId = SCENE_FIELD;
    MapSetEncounter(ENCOUNTER_SWITCH_OFF);
  }
  void TearDown() override {
    for (const char* key : {"Up", "Down", "Left", "Right", "Space", "Return"}) PlatTestKey(key, false);
    PlatTestMouseButton(0, false);
    InpPoll();
    MapRelease(1);
    InpRelease();
  }
  // The map of a grid (legend: "." free, "#" wall, "^" up-ledge, "v"
  // down-ledge, "H" ladder, "e" step-on event), warped to at (x, y).
  void Map(const std::vector<std::string>& rows, int x, int y, int map = 27) {
    std::string text = "size " + std::to_string(rows[0].size()) + " " + std::to_string(rows.size()) +
                       "\ntile . 0 0\ntile W 1 0 flags 1\ntile ^ 2 0 flags 2\ntile v 3 0 flags 4\n"
                       "tile H 4 0 flags 16\ntile e 5 0 event 1 1\ngrid\n";
    for (const std::string& r : rows) text += r + "\n";
    ToolMap m;
    std::string error;
    ASSERT_TRUE(ToolParseMapText(text, &m, &error)) << error;
    char stem[16];
    std::snprintf(stem, sizeof stem, "M_MAP%02d", map);
    FixWriteMap(stem, m);
    ASSERT_EQ(MapCreateViewImage(), 1);
    ASSERT_EQ(MapWarp(map, x, y), 1);
    MapRedrawView();
    gFieldState = FIELD_STATE_WALKING;
  }
  // An open map of w x h cells.
  void Open(int w, int h, int x, int y) {
    std::vector<std::string> rows(h, std::string(w, '.'));
    Map(rows, x, y);
  }
  void Player() {
    MapLoadPlayerSprite(1);
    ASSERT_NE(gActorSprite[0], nullptr);
  }
  // Random battles on at rate 1 on a fresh counter, with a generator state
  // whose next rolls (41, 18467, 6334, ...) trigger none for several steps:
  // the counter then counts the steps asked for.
  static void CountSteps() {
    MapSetEncounter(ENCOUNTER_SWITCH_ON);
    MapSetEncounter(1);
    gEncounterCounter = 0;
    GameRandSetState(1);
  }
  // Holds or lets go of a key and takes the frame's snapshot.
  void Key(const char* name, bool down) {
    PlatTestKey(name, down);
    InpPoll();
    InpUpdate();
  }
  TempDir dir_;
  TestModeScope testMode_;
};
