// Maps: the MPD and BMG files, the live map and the
// operations that load a map, warp onto it, rebuild and release it.
//
// A map position is in map pixels from the map's top-left corner; its cell is
// column x >> 4, row y >> 4. Every per-cell layer is a 256 x 256 array indexed
// row x 256 + column, whatever the map's own width and height.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/map_table.h"

struct GfxImage;

constexpr int MAP_CELLS = 256;  // cells per side of every layer
constexpr int MAP_LAYER_SIZE = MAP_CELLS * MAP_CELLS;
constexpr int MAP_NAME_SIZE = 64;
constexpr int MAP_WORLD_COLUMNS = 10;
constexpr int MAP_FIRST_ROOM = 320;
constexpr uint16_t MAP_NO_TILE = 0xFFFF;
constexpr int MPD_BODY_SIZE = 524360;
constexpr int MPD_FILE_SIZE = 4 + MPD_BODY_SIZE;
constexpr int BMG_FILE_SIZE = 2 * MAP_LAYER_SIZE;

// The map body as the MPD file stores it after its magic "VMAP".
struct MapData {
  char Name[MAP_NAME_SIZE];        // Big5, NUL-terminated when shorter than 64 bytes
  uint16_t Lower[MAP_LAYER_SIZE];  // low byte tileset column, high byte row
  uint16_t Upper[MAP_LAYER_SIZE];  // the same; MAP_NO_TILE: none
  int32_t Width, Height;           // in cells, at most 256
  uint8_t TileFlags[MAP_LAYER_SIZE];
  uint8_t Ground[MAP_LAYER_SIZE];
  uint8_t EventType[MAP_LAYER_SIZE];
  uint8_t EventNo[MAP_LAYER_SIZE];
};
static_assert(sizeof(MapData) == MPD_BODY_SIZE);
static_assert(offsetof(MapData, Upper) == 131136 && offsetof(MapData, Width) == 262208);
static_assert(offsetof(MapData, TileFlags) == 262216 && offsetof(MapData, EventNo) == 458824);

// The BMG file: the battle background and the enemy group of every cell.
struct MapBattleLayers {
  uint8_t BattleBg[MAP_LAYER_SIZE];
  uint8_t EnemyGroup[MAP_LAYER_SIZE];
};
static_assert(sizeof(MapBattleLayers) == BMG_FILE_SIZE);

// The live map.
extern int gMapId;
extern MapData gMapData;
extern MapBattleLayers gMapBattleLayers;
extern GfxImage* gLowerTileset;
extern GfxImage* gUpperTileset;
extern GfxImage* gViewImage;  // the 592 x 352 ring the tiles are drawn into
// The picture behind the tile layers: null, a picture, or the marker (tiles
// drawn transparent over what the screen held).
extern GfxImage* gMapBackground;
extern GfxImage* const MAP_BACKGROUND_MARKER;
extern int gWeatherType;
extern int gMapKind;
extern uint8_t gMapKindArgs[2];
extern char gLastTownName[MAP_NAME_SIZE];
extern int gBannerArmed;
extern int gReturnPointPending;
extern char gRoomScriptName[32];
struct MapRememberedPos {
  int map, x, y;
};
extern MapRememberedPos gRememberedMap;

// The index of cell (column, row), or -1 for a cell outside 0-255 (which
// holds no tile, is a wall and has no event).
int MapCellIndex(int column, int row);
// The index of the cell of map position (x, y); -1 outside the layers.
int MapGetTileIndex(int x, int y);
// The lower or upper tile of a cell; MAP_NO_TILE outside the layers.
uint16_t MapGetLowerTile(int column, int row);
uint16_t MapGetUpperTile(int column, int row);
// The bytes of the name up to its NUL, at most 63, never ending inside a
// two-byte Big5 character.
int MapNameLength(const char* name);

// The loose MPD file "DATA\FIELD\MAP\<name>" into gMapData: 1, or 0 when it is
// missing, not "VMAP", short or of an impossible size.
int MapLoadMpdFile(const char* name);
// The loose BMG file of that folder into gMapBattleLayers; 0 when missing or short.
int MapLoadBmgFile(const char* name);
// The MPD and BMG of a stem, each loose or else from "DATA\FIELD\MapData.PAK".
// 1 when the BMG was loaded; 0, loading nothing more, without a valid MPD.
int MapLoadFiles(const char* stem);
// Loads the files and tilesets of map id (no positioning, no drawing).
// Ids outside 0-409 and empty rows load nothing.
int MapLoadMap(int id);
// 1 when a map body stands in gMapData (the current map's, or after a failed
// load the previous map's); 0 before any map loaded in the run, or when the
// body has no cells.
int MapBodyLoaded();
// Moves the player (through the camera actor) onto a map position: loads the
// map, clamps the position, sets the view origin. 0 for an id outside 0-409.
int MapWarp(int id, int x, int y);
// Reloads map id in place after a battle or the training hall freed the field.
int MapRebuildAfterBattle(int id);
// Frees the view image, the tilesets, the footstep sprites and the weather;
// with all also every actor sprite and map object.
int MapRelease(int all);
// Attack and defence of the main characters 0-5 recomputed from what they wear.
int MapRecalcParty();
int MapFreeTilesets();
// Sets the script of a room row (320-409) to name; other ids change nothing. 1.
int MapSetRoomScript(int id, const char* name);
// The event script of map id; null for a map without one or an id past the
// table (no map event starts then).
const char* MapGetScript(int id);
int MapGetId();
int MapGetKind();
int MapGetKindArg1();
int MapGetKindArg2();
// Sets the map kind with its two argument bytes. 1.
int MapSetKind(int a, int b, int kind);
int MapRememberPos();
int MapReturnToPos();
// Requests the current map's music (0 for an id outside the table).
int MapPlayMusic();
