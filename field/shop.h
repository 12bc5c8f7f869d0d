// The shop scene (6): the one scene behind every counter. An event script
// opens it with a row of the shop table; the row's kind picks the counter:
// buying and selling, the stamp card of some item shops, the exchange of
// valuables. What happened goes back in event register 3 and the game state.
#pragma once

#include <cstdint>

struct WinList;
struct GfxImage;

constexpr int SHOP_ROWS = 248;
constexpr int SHOP_IDS = 17;      // the last slot is never read
constexpr int SHOP_BUY_ROWS = 16;  // ids a buy list shows at most
constexpr int SHOP_LIST_ROWS = 64;
constexpr int SHOP_ROW_TEXT = 32;  // 31 bytes and the terminator
constexpr int SHOP_MESSAGE_TEXT = 256;

enum : uint32_t { SHOP_KIND_INN = 0, SHOP_KIND_SHOP = 1, SHOP_KIND_TRAINING = 3, SHOP_KIND_EXCHANGE = 4 };
enum : uint16_t { SHOP_SELLS_ITEMS = 0, SHOP_SELLS_EQUIPMENT = 1, SHOP_BUY_ONLY = 2 };
// Rows whose visit ends at the stamp card.
constexpr int SHOP_STAMP_FIRST = 80;
constexpr int SHOP_STAMP_LAST = 119;
// ExchangeId of a valuable that gives money, and how much.
constexpr int SHOP_EXCHANGE_MONEY = 999;
constexpr int SHOP_EXCHANGE_GOLD = 200;
// The lottery ticket, a valuable; a purchase may win the chance of one.
constexpr uint16_t SHOP_LOTTERY_TICKET = 70;

// Sub-states of the scene.
enum : int32_t {
  SHOP_STATE_NONE = -1,  // no counter: the scene leaves
  SHOP_STATE_MENU = 1,
  SHOP_STATE_BUY = 2,
  SHOP_STATE_QUANTITY = 3,
  SHOP_STATE_SELL = 10,
  SHOP_STATE_SELL_ASK = 11,
  SHOP_STATE_EXCHANGE = 12,
  SHOP_STATE_EXCHANGE_ASK = 13,
  SHOP_STATE_STAMP = 16,
  SHOP_STATE_TOO_MANY = 20,
  SHOP_STATE_NOTHING_TO_SELL = 21,
  SHOP_STATE_NOTHING_TO_TRADE = 22,
  SHOP_STATE_NO_ROOM = 23,
};

// One row of the shop table (40 bytes).
struct ShopDef {
  uint32_t Kind;
  uint16_t Variant;
  int16_t Ids[SHOP_IDS];  // -1 ends the list
};
static_assert(sizeof(ShopDef) == 40);
extern const ShopDef gShopDefs[SHOP_ROWS];

// The scene's one context (the inn and the training hall share it).
struct ShopCtx {
  int32_t Entries[SHOP_LIST_ROWS];  // the id behind each row of the list on screen
  int32_t ReturnScene;
  int32_t State;
  int32_t Row;
  uint16_t* Background;  // the screen grabbed on entry, or null
  WinList* List;
  WinList* SubList;  // quantities, yes/no
  GfxImage* Picture;
  uint32_t Spent;  // money paid since entry, saturating
  int32_t Training[3];
  int32_t MessageFrames;
};
extern ShopCtx gShopCtx;
extern uint16_t gShopVariant;
// For each list row, the inventory slot (0-63) it was taken from.
extern uint8_t ShopSlotOf[SHOP_LIST_ROWS];

// Opens the counter of the row over the current scene and changes to scene 6.
// A row outside the table, or a kind with no counter, leaves everything as it
// is but register 3 (0). Returns 1.
int ShopSceneEnter(int row);
// Background := none; back to ReturnScene.
void ShopSceneLeave();
// The input handler of the State; a State without one leaves the scene.
int ShopSceneProcess();
// On drawn frames: the background, then the State's windows, to the back
// surface.
void ShopSceneDraw(int drawn);
// The four party panels of the equipment preview for an item id (gScreenBuf).
void ShopDrawEquipPreview(int id);
