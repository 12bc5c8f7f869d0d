// The shop scene (6): the one scene behind every counter. An event script
// opens it with a row of the shop table; the row's kind picks the counter:
// buying and selling, the stamp card of some item shops, the exchange of
// valuables. What happened goes back in event register 3 and the game state.
#pragma once

#include <cstdint>

struct WinList;
struct GfxImage;

constexpr int SHOP_ROWS = 248;
constexpr int SHOP_IDS = 17;       // the last slot is never read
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
  SHOP_STATE_INN = 0,    // the inn's question
  SHOP_STATE_MENU = 1,
  SHOP_STATE_BUY = 2,
  SHOP_STATE_QUANTITY = 3,
  SHOP_STATE_INN_SAVE = 4,   // the offer to save
  SHOP_STATE_INN_SAVED = 5,  // back from the save screen
  SHOP_STATE_TRAINING = 8,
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
  uint32_t Spent;       // money paid since entry, saturating
  int32_t Training[3];  // Phase (low 16 bits) and Member (high); UpRepeat; DownRepeat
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

// The inn and the training hall.
constexpr int SHOP_INN_PRICE = 50;
constexpr int SHOP_INN_CLOCK = 2304;  // the morning after
constexpr int SHOP_INN_STEP_MS = 40;
constexpr int SHOP_INN_PAUSE_MS = 3700;
enum : int { TRAINING_START = 0, TRAINING_MEMBER, TRAINING_BUILD, TRAINING_SPELL, TRAINING_BATTLE, TRAINING_AFTER };
// The highlighted spell's description beside the hall's list (null before the first).
extern const char* gShopHelpText;
// The battle line-up kept while a member trains alone.
extern uint16_t gLineupBackup[4];

void ShopInnOpen();
void ShopInnInput();
// The night's rest: holds the main loop (fades of 32 steps of 40 ms and a
// 3,700 ms pause), restores records 0-7 and sets the morning clock. False when
// the night left the scene (the special night of episode 33 at row 57).
bool ShopInnNight();
// One step of the night's fades over the Background: the view darkened by
// offset, then the whole screen (or only the view) to the back surface and
// presented, 40 ms from the step's start.
void ShopInnFadeStep(int offset, bool whole);
void ShopInnOfferSave();
void ShopInnSaveInput();
void ShopInnAfterSave();
void ShopInnLeave();
void ShopInnDraw();

int ShopTrainingPhase();
int ShopTrainingMember();
void ShopTrainingSetPhase(int phase);
void ShopTrainingSetMember(int member);
void ShopTrainingOpen();
void ShopTrainingLeave();
void ShopTrainingProcess();
// 1 known; 2 the character's MPMax is below the cost (80 for the all-MP
// cost); else 0.
int ShopTrainingCanLearn(int character, int magic);
void ShopTrainingLearn(int position, int magic);
// The enemy group of a lesson: 87 + m % 10, or 96 + m / 10 for m % 10 = 9.
int ShopTrainingGroup(int magic);
// The member row of party position at row slot i (y 112 + 60 i).
void ShopTrainingDrawMember(int i, int position);
void ShopTrainingDraw();
