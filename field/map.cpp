/*
 * Loads and switches field maps. A map id indexes gMapDefs, whose stem names an MPD body and BMG
 * battle layers, each read first as a loose file of the map folder and else from the map archive,
 * and whose tileset names load the lower and upper images. MapWarp loads a map, clamps the arrival
 * point, places the camera actor and view origin and marks the field as arrived;
 * MapRebuildAfterBattle recreates view images and objects after a battle. MapSetKind keeps the
 * last town name, the banner flag and the pending return point.
 */
#include "field/map.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "field/map_actor.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/map_weather.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/story.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/pak.h"
#include "platform/files.h"
#include "platform/system.h"

int gMapId = 0;
MapData gMapData;
MapBattleLayers gMapBattleLayers;
GfxImage* gLowerTileset = nullptr;
GfxImage* gUpperTileset = nullptr;
GfxImage* gViewImage = nullptr;
GfxImage* gMapBackground = nullptr;
// A sentinel pointer value for the background; MapWarp frees the background only when it is
// neither null nor this value.
GfxImage* const MAP_BACKGROUND_MARKER = reinterpret_cast<GfxImage*>(static_cast<intptr_t>(-1));
int gWeatherType = -1;
int gMapKind = 0;
uint8_t gMapKindArgs[2];
char gLastTownName[MAP_NAME_SIZE];
int gBannerArmed = 1;
int gReturnPointPending = 0;
char gRoomScriptName[32];
MapRememberedPos gRememberedMap;

namespace {

constexpr char kMapDir[] = "DATA\\FIELD\\MAP\\";
constexpr char kMapArchive[] = "DATA\\FIELD\\MapData.PAK";
constexpr int kMainCharacters = 6;
constexpr int kSilentMap = 379;  // silent from episode 10 on
constexpr int kSilentFromEpisode = 10;

bool ValidId(int id) { return id >= 0 && id < MAP_COUNT; }

// "<folder><name>" into out; false when it does not fit.
bool JoinPath(char* out, size_t size, const char* folder, const char* name) {
  // snprintf returns the length it needed, so a result equal to or above size means the path was
  // cut.
  const int n = std::snprintf(out, size, "%s%s", folder, name);
  return n > 0 && static_cast<size_t>(n) < size;
}

// The top byte is widened before its shift, so a byte of 0x80 or more does not overflow a signed
// int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Why a map file was refused.
struct Refusal {
  PlatLoadFault fault = PLAT_LOAD_MALFORMED;
  std::string why;
};

// A file shorter than its fixed size.
bool Shorter(Refusal* r, size_t size, size_t whole) {
  *r = {PLAT_LOAD_TRUNCATED, "it holds " + std::to_string(size) + " of its " + std::to_string(whole) + " bytes"};
  return false;
}

bool Malformed(Refusal* r, std::string why) {
  *r = {PLAT_LOAD_MALFORMED, std::move(why)};
  return false;
}

// The body of an MPD (without its magic) into gMapData, field by field; false
// with the reason for a short body or a size no layer can hold (the map stays
// as it was).
bool ParseMpdBody(const uint8_t* p, size_t size, Refusal* r) {
  // size + 4 reports the count of the whole file, magic included.
  if (size < static_cast<size_t>(MPD_BODY_SIZE)) return Shorter(r, size + 4, MPD_FILE_SIZE);
  const int32_t width = static_cast<int32_t>(Le32(p + offsetof(MapData, Width)));
  const int32_t height = static_cast<int32_t>(Le32(p + offsetof(MapData, Height)));
  // Both sizes are checked before anything is copied, so a refused map leaves gMapData untouched.
  for (const auto& [field, cells] : {std::pair{"width", width}, std::pair{"height", height}})
    if (cells < 0 || cells > MAP_CELLS)
      return Malformed(r, std::string("its ") + field + " of " + std::to_string(cells) + " cells is not 0 to 256");
  std::memcpy(gMapData.Name, p, MAP_NAME_SIZE);
  // The tile words are little-endian, as the host is: copied whole.
  static_assert(std::endian::native == std::endian::little);
  std::memcpy(gMapData.Lower, p + offsetof(MapData, Lower), sizeof gMapData.Lower);
  std::memcpy(gMapData.Upper, p + offsetof(MapData, Upper), sizeof gMapData.Upper);
  gMapData.Width = width;
  gMapData.Height = height;
  std::memcpy(gMapData.TileFlags, p + offsetof(MapData, TileFlags), MAP_LAYER_SIZE);
  std::memcpy(gMapData.Ground, p + offsetof(MapData, Ground), MAP_LAYER_SIZE);
  std::memcpy(gMapData.EventType, p + offsetof(MapData, EventType), MAP_LAYER_SIZE);
  std::memcpy(gMapData.EventNo, p + offsetof(MapData, EventNo), MAP_LAYER_SIZE);
  return true;
}

bool ParseMpd(const uint8_t* p, size_t size, Refusal* r) {
  // The magic is tested only when four bytes exist; a shorter file is reported as truncated, not
  // malformed.
  if (size >= 4 && std::memcmp(p, "VMAP", 4) != 0) return Malformed(r, "it does not begin with VMAP");
  if (size < 4) return Shorter(r, size, MPD_FILE_SIZE);
  return ParseMpdBody(p + 4, size - 4, r);
}

bool ParseBmg(const uint8_t* p, size_t size, Refusal* r) {
  if (size < static_cast<size_t>(BMG_FILE_SIZE)) return Shorter(r, size, BMG_FILE_SIZE);
  // The two BMG layers lie back to back, MAP_LAYER_SIZE bytes each.
  std::memcpy(gMapBattleLayers.BattleBg, p, MAP_LAYER_SIZE);
  std::memcpy(gMapBattleLayers.EnemyGroup, p + MAP_LAYER_SIZE, MAP_LAYER_SIZE);
  return true;
}

using Parser = bool (*)(const uint8_t*, size_t, Refusal*);

// A loose file of the map folder, parsed from its first size bytes (a longer
// file's rest is not read); a broken one is said, the archive lookup follows.
bool ReadLoose(const char* name, size_t size, Parser parse) {
  char path[96];
  // A name too long for the buffer returns false without a message.
  if (!name || !JoinPath(path, sizeof path, kMapDir, name)) return false;
  PlatFile* f = PlatFileOpenRead(path);
  if (!f) {
    // A missing loose file is reported, and the caller then tries the archive.
    PlatLoadFailed(path, nullptr, PLAT_LOAD_UNUSABLE, nullptr, true);
    return false;
  }
  // One buffer for the run: a block of half a megabyte made afresh for every
  // warp would come from new pages each time.
  static std::vector<uint8_t> bytes;
  bytes.resize(size);
  // Shrunk to the bytes actually read, so a short file reaches the parser with its true size and
  // is refused as truncated.
  bytes.resize(PlatFileRead(f, bytes.data(), size));
  PlatFileClose(f);
  Refusal r;
  if (parse(bytes.data(), bytes.size(), &r)) return true;
  PlatLoadFailed(path, nullptr, r.fault, r.why.c_str(), true);
  return false;
}

// A member of the map archive, parsed; the block is freed on every path.
bool ReadMember(const char* name, Parser parse) {
  std::string cutShort;
  uint8_t* block = PakReadFile(kMapArchive, name, &cutShort);
  if (!block) return false;
  Refusal r;
  const bool ok = parse(block, PakGetLastSize(), &r);
  PlatFree(block);
  // A cut-short member is reported only when it still parsed.
  if (ok)
    PakSayIfCutShort(kMapArchive, name, cutShort);
  else
    PlatLoadFailed(kMapArchive, name, r.fault, r.why.c_str());
  return ok;
}

GfxImage* LoadTileset(const char* name) {
  char path[96];
  if (!name || !JoinPath(path, sizeof path, kMapDir, name)) return nullptr;
  // The loose CGR is tried first, then the member of MAPDATA.PAK; null when neither loads.
  if (GfxImage* image = CgrLoadFile(path)) return image;
  return CgrLoadFromPak("DATA\\FIELD\\MAPDATA.PAK", name);
}

void FreeImage(GfxImage*& image) {
  if (image) GfxFreeImage(image);
  image = nullptr;
}

}  // namespace

// Row-major, e.g. column 3, row 2 gives 2 * MAP_CELLS + 3; -1 outside the grid.
int MapCellIndex(int column, int row) {
  if (column < 0 || column >= MAP_CELLS || row < 0 || row >= MAP_CELLS) return -1;
  return row * MAP_CELLS + column;
}

// Pixels to 16-pixel cells, e.g. x 40 is column 2; a negative pixel gives a negative cell and so
// -1.
int MapGetTileIndex(int x, int y) { return MapCellIndex(x >> 4, y >> 4); }

uint16_t MapGetLowerTile(int column, int row) {
  const int i = MapCellIndex(column, row);
  return i < 0 ? MAP_NO_TILE : gMapData.Lower[i];
}

uint16_t MapGetUpperTile(int column, int row) {
  const int i = MapCellIndex(column, row);
  return i < 0 ? MAP_NO_TILE : gMapData.Upper[i];
}

int MapNameLength(const char* name) {
  int n = 0;
  while (n < MAP_NAME_SIZE - 1 && name[n]) {
    // A byte of 0x80 or more leads a two-byte character; counting stops before a lead whose second
    // byte is missing or past the last usable byte.
    const bool lead = static_cast<uint8_t>(name[n]) >= 0x80;
    if (lead && (n + 1 >= MAP_NAME_SIZE - 1 || !name[n + 1])) break;  // a character cut in two
    n += lead ? 2 : 1;
  }
  return n;
}

int MapLoadMpdFile(const char* name) { return ReadLoose(name, MPD_FILE_SIZE, ParseMpd) ? 1 : 0; }

int MapLoadBmgFile(const char* name) { return ReadLoose(name, BMG_FILE_SIZE, ParseBmg) ? 1 : 0; }

int MapLoadFiles(const char* stem) {
  if (!stem || !*stem) return 0;
  char mpd[32], bmg[32];
  // Both names share the stem and a suffix of the same length, so only the MPD name needs the
  // length check.
  if (std::snprintf(mpd, sizeof mpd, "%s.MPD", stem) >= static_cast<int>(sizeof mpd)) return 0;
  std::snprintf(bmg, sizeof bmg, "%s.BMG", stem);
  // A map with no MPD returns 0 before its BMG is tried.
  if (!MapLoadMpdFile(mpd) && !ReadMember(mpd, ParseMpd)) return 0;
  return MapLoadBmgFile(bmg) || ReadMember(bmg, ParseBmg) ? 1 : 0;
}

int MapLoadMap(int id) {
  if (!ValidId(id) || !gMapDefs[id].Stem) return 0;
  const MapDef& def = gMapDefs[id];
  // Weather and the previous tilesets are freed first; a failed body load keeps the previous map's
  // body.
  MapFreeWeather();
  MapFreeTilesets();
  MapLoadFiles(def.Stem);
  gLowerTileset = LoadTileset(def.LowerCgr);
  gUpperTileset = LoadTileset(def.UpperCgr);
  gWeatherType = def.Weather;
  // The upper tiles are shown in the lower tileset's colours.
  if (gLowerTileset) {
    uint16_t colours[256];
    // Converted once and copied into the view image and both tilesets.
    GfxConvertPaletteRgb(colours, &gLowerTileset->Palette[0][0], 256);
    for (GfxImage* image : {gViewImage, gLowerTileset, gUpperTileset})
      if (image) std::memcpy(image->Colour, colours, sizeof colours);
  }
  return 1;
}

int MapWarp(int id, int x, int y) {
  if (!ValidId(id)) return 0;
  gMapId = id;
  gArrivalFrames = 0;
  // Music is requested only while the field scene runs.
  if (gSceneId == SCENE_FIELD) MapPlayMusic();
  if (gMapBackground && gMapBackground != MAP_BACKGROUND_MARKER) GfxFreeImage(gMapBackground);
  gMapBackground = nullptr;
  MapLoadMap(id);
  // The tests are against 48 from the far edges, the values set 32 from them.
  const int w = gMapData.Width * 16, h = gMapData.Height * 16;
  if (x < 32) x = 32;
  if (y < 48) y = 48;
  // E.g. a 40-cell width gives w 640: x 600 is above 592 and becomes 608.
  if (x > w - 48) x = w - 32;
  if (y > h - 48) y = h - 32;
  gActorPos[gCameraActor] = {x, y};
  // The origin sits 11 rows above and 18 columns left of the actor's cell, e.g. y 400 is cell row
  // 25 and origin row 14.
  int row = (y >> 4) - 11, col = (x >> 4) - 18;
  if (row < 0) row = 0;
  if (col < 0) col = 0;
  // Unsigned: a map lower than 21 rows or narrower than 36 columns keeps the origin.
  if (static_cast<unsigned>(row) > static_cast<unsigned>(gMapData.Height - 21)) row = gMapData.Height - 21;
  if (static_cast<unsigned>(col) > static_cast<unsigned>(gMapData.Width - 36)) col = gMapData.Width - 36;
  gOriginRow = row;
  gOriginCol = col;
  gScrollX = gScrollY = 16;
  MapClearFootsteps();
  gFieldState = FIELD_STATE_ARRIVED;
  return 1;
}

int MapRebuildAfterBattle(int id) {
  if (!ValidId(id)) return 0;
  InpClearKeys();
  MapLoadFootstepSprites();
  MapClearObjects();
  MapCreateViewImage();
  MapLoadMap(id);
  MapRedrawView();
  MapRecalcParty();
  UiDrawScreenBase(gScreenBuf, SCREEN_W, SCREEN_H);
  // A training battle skips the frame and status window drawing.
  if (gFieldState != FIELD_STATE_TRAINING) {
    UiDrawScreenFrame(gScreenBuf, SCREEN_W, SCREEN_H);
    StawndDraw();
    GfxPresent();
    StawndDraw();
  }
  // Event and training battles resume without restarting music; other battles replay the map music
  // and run the map's entry event.
  if (gFieldState == FIELD_STATE_EVENT_BATTLE || gFieldState == FIELD_STATE_TRAINING) {
    gFieldState = FIELD_STATE_RESUME;
  } else {
    MapPlayMusic();
    gFieldState = FIELD_STATE_RESUME;
    MapRunEntryEvent(id);
  }
  return 1;
}

// gMapData starts empty and a body is copied in only once its MPD is valid:
// a failed load leaves the previous map's body, and before the first load
// there is none.
int MapBodyLoaded() { return gMapData.Width > 0 && gMapData.Height > 0 ? 1 : 0; }

int MapRecalcParty() {
  for (int c = 0; c < kMainCharacters; ++c)
    if (CharRecord* r = PartyGetCharRecord(c)) {
      r->Attack = PartyCalcAttack(c, ITEM_NONE, 0);
      r->Defence = PartyCalcDefence(c, ITEM_NONE, 0);
    }
  return 1;
}

int MapFreeTilesets() {
  FreeImage(gLowerTileset);
  FreeImage(gUpperTileset);
  return 1;
}

int MapRelease(int all) {
  MapFreeTilesets();
  FreeImage(gViewImage);
  // Only all == 1 also frees the actor sprites and object animations.
  if (all == 1)
    for (int n = 0; n < ACTOR_SPRITES; ++n) {
      AcfAnimFree(gActorSprite[n]);
      gActorSprite[n] = nullptr;
      AcfAnimFree(gMapObjects[n].Anim);
      gMapObjects[n].Anim = nullptr;
    }
  for (int n = FOOTSTEP_SLOTS - 1; n >= 0; --n) {
    AcfAnimFree(gFootstepSprite[n]);
    gFootstepSprite[n] = nullptr;
  }
  MapFreeWeather();
  return 1;
}

int MapSetRoomScript(int id, const char* name) {
  // Only room ids are taken; every call returns 1.
  if (id < MAP_FIRST_ROOM || id >= MAP_COUNT || !name) return 1;
  // All rooms share this one buffer, so each call changes the script name of every room set
  // before.
  std::snprintf(gRoomScriptName, sizeof gRoomScriptName, "%s", name);
  gMapDefs[id].Script = gRoomScriptName;
  return 1;
}

const char* MapGetScript(int id) { return ValidId(id) ? gMapDefs[id].Script : nullptr; }

int MapGetId() { return gMapId; }
int MapGetKind() { return gMapKind; }
int MapGetKindArg1() { return gMapKindArgs[0]; }
int MapGetKindArg2() { return gMapKindArgs[1]; }

int MapSetKind(int a, int b, int kind) {
  const int old = gMapKind;
  if (kind == MAP_KIND_TOWN) {
    // The town name is copied up to its last whole character and the rest zero-filled.
    const int n = MapNameLength(gMapData.Name);
    std::memcpy(gLastTownName, gMapData.Name, n);
    std::memset(gLastTownName + n, 0, MAP_NAME_SIZE - n);
  }
  // Leaving a room for its town shows no banner.
  gBannerArmed = old > kind && kind != MAP_KIND_WORLD ? 0 : 1;
  if (old != MAP_KIND_WORLD && kind == MAP_KIND_WORLD) MapSetPlayerFacing(2, 0);
  // Leaving the world map during an event scene sets the return point as pending.
  if (old == MAP_KIND_WORLD && kind != MAP_KIND_WORLD && gSceneId == SCENE_EVENT) gReturnPointPending = 1;
  if (kind == MAP_KIND_WORLD) gStoryFlags[STORY_RETURN_KIND] = 0;
  gMapKind = kind;
  // The arguments are kept as bytes, e.g. 300 is stored as 44.
  gMapKindArgs[0] = static_cast<uint8_t>(a);
  gMapKindArgs[1] = static_cast<uint8_t>(b);
  return 1;
}

int MapRememberPos() {
  // Character 0's position on the current map, restored by MapReturnToPos through MapWarp.
  gRememberedMap = {gMapId, gActorPos[0].x, gActorPos[0].y};
  return 1;
}

int MapReturnToPos() { return MapWarp(gRememberedMap.map, gRememberedMap.x, gRememberedMap.y); }

int MapPlayMusic() {
  if (!ValidId(gMapId) || !gMapDefs[gMapId].Stem) return 0;
  // The silent map stops the music from episode 10 on instead of requesting its own.
  if (gMapId == kSilentMap && gStoryFlags[STORY_EPISODE] >= kSilentFromEpisode) return SndStopBgm();
  return SndRequestBgm(gMapDefs[gMapId].Music);
}
