// The script's world instructions. Each decodes its operands and calls the
// operation of the module that owns what it changes; operands outside what
// that module holds (cells past 255, planes past 3, actors past their slots,
// chests past 127) change nothing.
#include "event/script_world.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "battle/scene.h"
#include "event/movie.h"
#include "event/script.h"
#include "event/zoom.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/mini.h"
#include "field/shop.h"
#include "game/bgm.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/party.h"
#include "game/scene.h"
#include "game/story.h"
#include "media/display.h"
#include "platform/testmode.h"

namespace {

constexpr int kPathMax = 260;
constexpr int kFoundSe = 2;  // the sound of an item or a chest found
constexpr int kFullHeal = 9999;
constexpr int kHealTp = 1, kHealPoison = 2, kHealConfusion = 4;
constexpr int kFirstMoneyItem = 500;  // chest contents from here on are money
constexpr uint16_t kOtherActor = 0xFFFF;
constexpr uint16_t kTestCarriedRoom = 0xFFFF;
constexpr uint16_t kTestSpareRoom = 0x0800;
constexpr int kMapPlanes = 4;
constexpr int kMainChars = MAIN_CHAR_COUNT;

const char* Str(const uint8_t* p) { return reinterpret_cast<const char*>(p); }
const char* NextStr(const char* p) { return p + std::strlen(p) + 1; }
int16_t Signed16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
int8_t Signed8(uint8_t v) { return static_cast<int8_t>(v); }

// The cell index of (column, row), -1 past the 256 x 256 planes.
int Cell(int column, int row) { return column < MAP_CELLS && row < MAP_CELLS ? row * MAP_CELLS + column : -1; }

void OpWarpFade(int map, int x, int y) {
  GfxReadSurfaceRect(gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, gBackSurface, 0, 0, SCREEN_W, SCREEN_H);
  MapWarp(map, x, y);
  MapFadeIn();
}

void OpLoadActor(const uint8_t* in) {
  const char* sprite = Str(in + 2);
  const char* commands = NextStr(sprite);
  MapLoadActorSprite(in[1], sprite, *commands ? commands : nullptr);
}

void OpActorPos(int a, int x, int y) {
  if (x != kOtherActor) {
    MapSetActorPos(a, x, y);
    return;
  }
  if (y >= ACTOR_SLOTS) return;
  MapSetActorPos(a, MapGetActorX(y), MapGetActorY(y));
}

void OpMoveActor(int a, int dx, int dy) {
  if (a >= ACTOR_SLOTS) return;
  MapSetActorPos(a, Signed16(MapGetActorX(a) + dx), Signed16(MapGetActorY(a) + dy));
}

void OpFaceActor(int a) {
  const EvtFacing f = EvtFacingFor(MapGetActorX(a) - MapGetActorX(0), MapGetActorY(a) - MapGetActorY(0));
  MapSetActorAnim(0, f.Player);
  MapSetActorAnim(a, f.Actor);
  MapSetActorPaused(a, 1);
  MapRestartActorScript(a);
}

void OpSetTile(uint16_t* layer, int x, int y, uint16_t t) { layer[Cell(x, y)] = t; }

// A w x h block of the tileset's sheet onto the upper layer.
void OpTileBlock(int x, int y, int w, int h, uint16_t t) {
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const int cell = Cell(x + j, y + i);
      if (cell >= 0) gMapData.Upper[cell] = static_cast<uint16_t>(t + MAP_CELLS * i + j);
    }
}

void OpSetMapByte(int x, int y, int plane, uint8_t v) {
  uint8_t* const planes[kMapPlanes] = {gMapData.TileFlags, gMapData.Ground, gMapData.EventType, gMapData.EventNo};
  if (plane < kMapPlanes) planes[plane][Cell(x, y)] = v;
}

void OpStepRect(int pos, int w, int h, uint8_t n) {
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j) {
      const int cell = Cell(pos % MAP_CELLS + j, pos / MAP_CELLS + i);
      if (cell < 0) continue;
      gMapData.EventType[cell] = 1;
      gMapData.EventNo[cell] = n;
    }
}

// The name field takes at most its 64 bytes; the rest of it is zeroed.
void OpMapName(const char* name) {
  std::memset(gMapData.Name, 0, MAP_NAME_SIZE);
  std::memcpy(gMapData.Name, name, strnlen(name, MAP_NAME_SIZE));
}

// A picture's name gets its ".CGR"; the two markers ("!": tiles drawn
// transparent over what lies behind them, "%": no picture) go as they stand,
// else no script could ever set them.
void OpBackground(const char* name) {
  if (std::strcmp(name, "!") == 0 || std::strcmp(name, "%") == 0) {
    MapSetBackground(name);
    return;
  }
  char path[kPathMax];
  const int n = std::snprintf(path, sizeof path, "%s.CGR", name);
  if (n > 0 && n < kPathMax) MapSetBackground(path);
}

void OpSetFlagBit(int f, int b) {
  if (b < 8) gStoryFlags[f] = static_cast<uint8_t>(gStoryFlags[f] | 1 << b);
}

void OpChest(int n, int item) {
  uint8_t& result = gEvtReg[EVT_REG_RESULT];
  if (n >= CHEST_COUNT || EvtGetChestOpened(n)) {
    result = 0;
    return;
  }
  if (item == ITEM_NONE) {
    result = 1;
    return;
  }
  if (item >= kFirstMoneyItem) {
    PartyAddMoney(item);
  } else if (!ItemAdd(item)) {
    result = 2;
    return;
  }
  result = 1;
  EvtSetChestOpened(n);
  SndPlaySe(kFoundSe);
}

void OpAddItem(int item) {
  const int added = ItemAdd(item);
  if (added) SndPlaySe(kFoundSe);
  gEvtReg[EVT_REG_MAP] = added ? 1 : 0;
}

// Register 2: room in a list, or whether a valuable is held (one that has a
// use count is handed over).
void OpTestItem(int id) {
  uint8_t& answer = gEvtReg[EVT_REG_FORM];
  if (id == kTestCarriedRoom) {
    answer = gGameState.Items[ITEM_LIST_SIZE - 1] == ITEM_NONE;
    return;
  }
  if (id == kTestSpareRoom) {
    answer = gGameState.SpareEquip[ITEM_LIST_SIZE - 1] == ITEM_NONE;
    return;
  }
  answer = 0;
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) {
    if (gGameState.Valuables[i] != id) continue;
    answer = 1;
    const ItemDef* d = ItemGetDef(id);
    if (d && d->Uses != 0) ItemRemoveValuable(i);
    return;
  }
}

void OpPay(int amount) {
  if (gMoney < amount)
    gEvtReg[EVT_REG_ANSWER] = 0;
  else
    PartyAddMoney(-amount);
}

void OpHeal(int flags) {
  for (int c = 0; c < kMainChars; ++c) {
    PartyAddHP(c, kFullHeal);
    PartyAddMP(c, kFullHeal);
    if (flags & kHealTp) PartyAddTP(c, kFullHeal);
    CharRecord* r = PartyGetCharRecord(c);
    if (flags & kHealPoison) r->Status &= static_cast<uint16_t>(~STATUS_POISON);
    if (flags & kHealConfusion) r->Status &= static_cast<uint16_t>(~STATUS_CONFUSION);
  }
  PartyRedrawStatusWindow();
}

// 40: the shop. The state is set first: a row that opens no counter returns at
// once with register 3 at 0, and the first event frame after the shop runs the
// script on.
void OpShop(int row) {
  gEvtState = EVT_STATE_RUN;
  gEvtScript.Wait = 1;
  if (row >= SHOP_ROWS) {
    gEvtReg[EVT_REG_MAP] = 0;
    return;
  }
  ShopSceneEnter(row);
}

// The save screen in save mode.
void EvtSaveEnter() { SceneEnter(SCENE_SAVE, 1); }

// 42: the save screen; the frame wait resumes the script a frame after it
// returns.
void OpSave() {
  EvtSaveEnter();
  gEvtState = EVT_STATE_WAIT;
  gEvtScript.Wait = 1;
}

// The battle of a script: group 255 is the map's own encounter at the
// player's cell. The field comes back in state 254, which returns here.
void EvtBattleEnter(int group, int bg) {
  if (group == 255) {
    MapStartBattle();
    MapSetState(FIELD_STATE_EVENT_BATTLE);
    return;
  }
  MapRelease(0);
  MapSetState(FIELD_STATE_EVENT_BATTLE);
  BattSetEnemyGroup(static_cast<uint16_t>(group));
  BattSetBackground(bg);
  BattSceneEnter();
}

void OpBattle(int group, int bg) {
  EvtBattleEnter(group, bg);
  gEvtState = EVT_STATE_RUN;
}

// 60: the movie scene takes over when the pass yields; the pass goes on.
void EvtMovieEnter(int n) { MovieSceneEnter(n); }

// 41: the travel cut-in, which blocks until it is over.
void EvtTravelCutIn(int n) { EvtZoomAwayCutscene(n); }

}  // namespace

EvtFacing EvtFacingFor(int dx, int dy) {
  // The case: 1 above, 2 below, plus 4 left, 8 right.
  const int k = (dy < -6 ? 1 : dy > 6 ? 2 : 0) + (dx < -8 ? 4 : dx > 8 ? 8 : 0);
  static const int kPlayer[11] = {0, 4, 0, 0, 2, 3, 1, 0, 6, 5, 7};
  static const int kActor[11] = {0, 0, 4, 0, 6, 0, 4, 0, 2, 0, 4};
  return {k, kPlayer[k], kActor[k]};
}

void EvtOpMinigame(int kind) {
  // The state is set first: a game that leaves at once resumes the script
  // inside the switch.
  gEvtState = EVT_STATE_RUN;
  if (kind >= MINI_LOTTERY && kind <= MINI_GALLERY)
    MiniSceneEnter(kind);
  else
    gEvtReg[EVT_REG_RESULT] = 0;  // no game of that kind: the script goes on
}

EvtWorldStep EvtRunWorldOp(const uint8_t* in) {
  // Operands are read only by the cases whose instruction holds them.
  auto w = [in](int at) { return static_cast<int>(EvtWord(in + at)); };
  switch (in[0]) {
    case 0x40: OpShop(w(1)); return EvtWorldStep::EndPass;
    case 0x41: EvtTravelCutIn(in[1]); break;
    case 0x42: OpSave(); return EvtWorldStep::EndPass;
    case 0x60: EvtMovieEnter(in[1]); break;
    case 0x80: MapWarp(w(1), w(3), w(5)); break;
    case 0x81: OpLoadActor(in); break;
    case 0x82: OpActorPos(in[1], w(2), w(4)); break;
    case 0x83: MapFreeActors(); break;
    case 0x84: MapSetActorScript(in[1], Str(in + 2)); break;
    case 0x85: MapSetActorAnim(in[1], in[2]); break;
    case 0x86: MapSetCameraActor(in[1]); break;
    case 0x87: OpMoveActor(in[1], w(2), w(4)); break;
    case 0x88: OpFaceActor(in[1]); break;
    case 0x89: OpWarpFade(w(1), w(3), w(5)); break;
    case 0x8A: MapLoadPlayerSprite(0); break;
    case 0x90: OpSetTile(gMapData.Lower, in[1], in[2], w(3)); break;
    case 0x91: OpSetTile(gMapData.Upper, in[1], in[2], w(3)); break;
    case 0x92: OpSetMapByte(in[1], in[2], in[3], in[4]); break;
    case 0x93: MapSetKind(Signed8(in[1]), Signed8(in[2]), in[3]); break;
    case 0x94: OpStepRect(w(1), in[3], in[4], in[5]); break;
    case 0x95: OpMapName(Str(in + 1)); break;
    case 0x96: MapSetColourMode(in[1]); break;
    case 0x97: OpTileBlock(in[1], in[2], in[3], in[4], w(5)); break;
    case 0xA0:
      MapScrollX(Signed8(in[1]));
      MapScrollY(Signed8(in[2]));
      break;
    case 0xA1: OpBackground(Str(in + 1)); break;
    case 0xA2: MapRedrawView(); break;
    case 0xA3: MapRememberPos(); break;
    case 0xA4: MapReturnToPos(); break;
    case 0xA5: MapSetRoomScript(w(1), Str(in + 3)); break;
    case 0xB4: MapSetWallCheck(in[1]); break;
    case 0xB5: EvtSetChestOpened(in[1]); break;
    case 0xB6: OpChest(in[1], w(2)); break;
    case 0xB7:
      if (in[1]) SceneSetFrameRate(static_cast<uint16_t>(in[1]));
      break;
    case 0xB8: MapSetClock(in[1] * CLOCK_HOUR_TICKS); break;
    case 0xB9: OpSetFlagBit(in[1], in[2]); break;
    case 0xC0: MapSetEncounter(in[1]); break;
    case 0xC1: OpBattle(in[1], in[2]); return EvtWorldStep::EndPass;
    case 0xC2: PartyJoinLeave(in[1], in[2]); break;
    case 0xC3: OpHeal(0); break;
    case 0xC4: EvtOpMinigame(in[1]); return EvtWorldStep::EndPass;
    case 0xC5: OpHeal(in[1]); break;
    case 0xD5: OpAddItem(w(1)); break;
    case 0xD6: PartyAddMoney(w(1)); break;
    case 0xD7: OpTestItem(w(1)); break;
    case 0xD8: OpPay(w(1)); break;
    default: return EvtWorldStep::NotWorld;
  }
  return EvtWorldStep::Next;
}

void EvtTraceWorld(const char* when) {
  if (!PlatTestMode()) return;
  std::string line = std::string(when) + ": map " + std::to_string(gMapId) + " at " + std::to_string(gActorPos[0].x) +
                     " " + std::to_string(gActorPos[0].y) + ", money " + std::to_string(gMoney) + ", items";
  for (uint16_t id : gGameState.Items)
    if (id != ITEM_NONE) line.append(" ").append(std::to_string(id));
  line += ", valuables";
  for (uint16_t id : gGameState.Valuables)
    if (id != ITEM_NONE) line.append(" ").append(std::to_string(id));
  line += ", story";
  for (int f = 0; f < STORY_BYTES; ++f)
    if (gStoryFlags[f]) line.append(" ").append(std::to_string(f)).append("=").append(std::to_string(gStoryFlags[f]));
  PlatTestTrace(line);
}
