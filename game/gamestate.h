// The saved game: the game state record with its character records, the
// new-game template, the character accessors, money and the equipment
// arithmetic.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "game/items.h"

constexpr int CHAR_COUNT = 24;      // records in the game state
constexpr int MAIN_CHAR_COUNT = 6;  // ids 0-5; guests are 6-16
constexpr int PARTY_SLOTS = 8;      // 0-3 main characters, 4-7 guests
constexpr int PARTY_MAIN_SLOTS = 4;
constexpr int LINEUP_SLOTS = 4;
constexpr int TECH_SLOTS = 16;
constexpr int MAGIC_BYTES = 8;
constexpr int STORY_BYTES = 256;
constexpr uint16_t CHAR_NONE = 0xFFFF;
constexpr int32_t MONEY_MAX = 999999;

// Status bits.
constexpr uint16_t STATUS_POISON = 0x0001;
constexpr uint16_t STATUS_SILENCE = 0x0002;
constexpr uint16_t STATUS_DEFEND = 0x0004;
constexpr uint16_t STATUS_HIDDEN = 0x0008;
constexpr uint16_t STATUS_SLEEP = 0x0100;
constexpr uint16_t STATUS_PARALYSIS = 0x0200;
constexpr uint16_t STATUS_CONFUSION = 0x0400;
constexpr uint16_t STATUS_STONE = 0x0800;

// Equipment slots of CharRecord::Equip (slot i holds items of type 0x4000 + i).
enum { EQUIP_WEAPON, EQUIP_ARMOUR, EQUIP_BRACERS, EQUIP_LEGGINGS, EQUIP_SLOTS };
constexpr int ACCESSORY_SLOTS = 2;
constexpr int BATTLE_ITEM_SLOTS = 4;

// The file records below are laid over little-endian bytes.
static_assert(std::endian::native == std::endian::little);

// One character's lasting state (140 bytes).
struct CharRecord {
  char Name[32];  // Big5
  uint16_t Level;
  uint16_t Reserved0;
  int32_t Exp;
  int16_t HP, HPMax;
  int16_t TP, TPMax;
  int16_t MP, MPMax;
  uint16_t Status;
  int16_t Attack;
  int16_t Defence;
  int16_t Power, Agility, Mind, Spirit, Luck;
  int16_t Element[5];  // earth, water, fire, wind, thunder
  uint16_t Techniques[TECH_SLOTS];
  uint8_t MagicBits[MAGIC_BYTES];  // magic n: bit n % 8 of byte n / 8
  uint16_t Equip[EQUIP_SLOTS];
  uint16_t Accessory[ACCESSORY_SLOTS];
  uint16_t BattleItems[BATTLE_ITEM_SLOTS];
  uint16_t Reserved1;
};
static_assert(sizeof(CharRecord) == 140);
static_assert(offsetof(CharRecord, Level) == 32);
static_assert(offsetof(CharRecord, Exp) == 36);
static_assert(offsetof(CharRecord, HP) == 40);
static_assert(offsetof(CharRecord, HPMax) == 42);
static_assert(offsetof(CharRecord, TP) == 44);
static_assert(offsetof(CharRecord, TPMax) == 46);
static_assert(offsetof(CharRecord, MP) == 48);
static_assert(offsetof(CharRecord, MPMax) == 50);
static_assert(offsetof(CharRecord, Status) == 52);
static_assert(offsetof(CharRecord, Attack) == 54);
static_assert(offsetof(CharRecord, Defence) == 56);
static_assert(offsetof(CharRecord, Power) == 58);
static_assert(offsetof(CharRecord, Agility) == 60);
static_assert(offsetof(CharRecord, Mind) == 62);
static_assert(offsetof(CharRecord, Spirit) == 64);
static_assert(offsetof(CharRecord, Luck) == 66);
static_assert(offsetof(CharRecord, Element) == 68);
static_assert(offsetof(CharRecord, Techniques) == 78);
static_assert(offsetof(CharRecord, MagicBits) == 110);
static_assert(offsetof(CharRecord, Equip) == 118);
static_assert(offsetof(CharRecord, Accessory) == 126);
static_assert(offsetof(CharRecord, BattleItems) == 130);

// The saved game (4296 bytes, the body of a save file).
struct GameState {
  uint8_t Reserved0[6];
  uint16_t PartyList[PARTY_SLOTS];
  uint16_t BattleLineup[LINEUP_SLOTS];
  uint8_t Reserved1[2];
  CharRecord Chars[CHAR_COUNT];
  int32_t Money;
  uint16_t Items[ITEM_LIST_SIZE];
  int16_t ItemUses[ITEM_LIST_SIZE];
  uint16_t SpareEquip[ITEM_LIST_SIZE];
  uint8_t Reserved2[128];
  uint16_t Valuables[ITEM_LIST_SIZE];
  uint16_t PlayerForm;
  uint8_t StoryFlags[STORY_BYTES];
  uint8_t Reserved3[2];
};
static_assert(sizeof(GameState) == 4296);
static_assert(offsetof(GameState, PartyList) == 6);
static_assert(offsetof(GameState, BattleLineup) == 22);
static_assert(offsetof(GameState, Chars) == 32);
static_assert(offsetof(GameState, Money) == 3392);
static_assert(offsetof(GameState, Items) == 3396);
static_assert(offsetof(GameState, ItemUses) == 3524);
static_assert(offsetof(GameState, SpareEquip) == 3652);
static_assert(offsetof(GameState, Valuables) == 3908);
static_assert(offsetof(GameState, PlayerForm) == 4036);
static_assert(offsetof(GameState, StoryFlags) == 4038);

extern GameState gGameState;
// The live fields by their own names.
extern uint16_t (&gPartyList)[PARTY_SLOTS];
extern uint16_t (&gBattleLineup)[LINEUP_SLOTS];
extern int32_t& gMoney;
extern uint16_t& gPlayerForm;
extern uint8_t (&gStoryFlags)[STORY_BYTES];

// The new-game template; prepared by AppInitGameState, copied by a new game.
extern GameState gNewGameTemplate;

// Prepares the template (empty lists, 200 money, three walnuts without uses)
// and copies it into the game state. Called once at start-up. Returns 1.
int AppInitGameState();

// Character accessors take ids 0-23. Any other id (0xFFFF for none, or a
// number from a damaged save or a script) names no record: getters give -1,
// changers return 0 and change nothing.

// The record, or null for an id that names none.
CharRecord* PartyGetCharRecord(int id);
int PartyGetLevel(int id);
int PartyGetExp(int id);
int PartyGetHP(int id);
int PartyGetHPMax(int id);
int PartyGetTP(int id);
int PartyGetTPMax(int id);
int PartyGetMP(int id);
int PartyGetMPMax(int id);
int PartyGetAttack(int id);
int PartyGetDefence(int id);
int PartyGetPower(int id);
int PartyGetAgility(int id);
int PartyGetMind(int id);
int PartyGetSpirit(int id);
int PartyGetLuck(int id);
// Worn items as signed values: an empty slot reads -1.
int PartyGetWeapon(int id);
int PartyGetArmour(int id);
int PartyGetBracers(int id);
int PartyGetLeggings(int id);
// Accessory i (0-1) and battle item i (0-3); -1 also for i out of range.
int PartyGetAccessory(int id, int i);
int PartyGetItemSlot(int id, int i);

// Add to HP, TP or MP and clamp to 0 ... the maximum. Returns 1.
int PartyAddHP(int id, int amount);
int PartyAddTP(int id, int amount);
int PartyAddMP(int id, int amount);
// Add to a maximum without touching the current value (which may then exceed
// it). The sum saturates at the limits of its 16-bit field. Returns 1.
int PartyAddHPMax(int id, int amount);
int PartyAddTPMax(int id, int amount);
int PartyAddMPMax(int id, int amount);

// Money += amount, kept in 0 ... 999999. 0 when the result fell below 0 (not
// enough money; the money is then 0), else 1.
int PartyAddMoney(int amount);

// Add or take away a worn item's lasting bonuses (maxima, the five stats,
// element values). 0 for no character or no item.
int PartyApplyItemBonus(int id, int item);
int PartyRemoveItemBonus(int id, int item);
// Wear an item in a slot (0xFFFF takes it off): moves the bonuses and
// recomputes Attack and Defence with the new item counted last.
int PartySetWeapon(int id, int item);
int PartySetArmour(int id, int item);
int PartySetBracers(int id, int item);
int PartySetLeggings(int id, int item);
// The same for accessory i; 0 for i outside 0-1.
int PartySetAccessory(int id, int i, int item);
// Stores battle item i (no bonus) and recomputes Attack and Defence; 0 for i
// outside 0-3.
int PartySetItemSlot(int id, int i, int item);
// Attack and defence with the worn items and a candidate item (0xFFFF for
// none) that is counted after the accessory percentages; a candidate
// accessory stands in for accessory a. Kept in 0 ... 999. A candidate of -1
// (nothing offered) gives the stored Attack and Defence: the setters count
// the piece last changed after the percentages, so the worn pieces alone can
// come to another value.
int16_t PartyCalcAttack(int id, int item, int a);
int16_t PartyCalcDefence(int id, int item, int a);
// Attack and defence with the slot of type slotType left empty (for the
// accessory type, accessory a only). Kept in 0 ... 999.
int16_t PartyPreviewAttack(int id, int slotType, int a);
int16_t PartyPreviewDefence(int id, int slotType, int a);
