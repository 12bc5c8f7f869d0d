// The item, technique and magic tables, and the carried-item lists of the game
// state: filing by type, removal with compaction, and using items in the field.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int ITEM_COUNT = 373;
constexpr int TECH_COUNT = 211;
constexpr int MAGIC_COUNT = 50;
// Entries of each inventory list in the game state.
constexpr int ITEM_LIST_SIZE = 64;
constexpr uint16_t ITEM_NONE = 0xFFFF;

// Item types.
constexpr uint16_t ITEM_TYPE_RECOVERY = 0x0000;
constexpr uint16_t ITEM_TYPE_BATTLE = 0x1001;
constexpr uint16_t ITEM_TYPE_RAISE = 0x8001;
constexpr uint16_t ITEM_TYPE_SPECIAL = 0x8000;
constexpr uint16_t ITEM_TYPE_WEAPON = 0x4000;
constexpr uint16_t ITEM_TYPE_ARMOUR = 0x4001;
constexpr uint16_t ITEM_TYPE_BRACERS = 0x4002;
constexpr uint16_t ITEM_TYPE_LEGGINGS = 0x4003;
constexpr uint16_t ITEM_TYPE_ACCESSORY = 0x4004;
constexpr uint16_t ITEM_TYPE_VALUABLE = 0xFFFE;
constexpr uint16_t ITEM_TYPE_KEY = 0xFFFF;
// Bit 15 of a type: the item cannot be worn.
constexpr uint16_t ITEM_TYPE_NOT_WEARABLE = 0x8000;

// The two special field items.
constexpr uint16_t ITEM_REVERSAL_LANTERN = 51;  // turns the clock half a day on
constexpr uint16_t ITEM_LUCKY_DICE = 52;        // returns to the return point

// Flags of items and skills.
constexpr uint16_t SKILL_FLAG_ELEMENT = 0x1;  // the damage uses the element values
constexpr uint16_t SKILL_FLAG_DRAIN = 0x2;    // drains HP into the actor
constexpr uint16_t SKILL_FLAG_FALLEN = 0x4;   // only fallen targets (revival)
constexpr uint16_t SKILL_FLAG_APART = 0x8;    // handled apart by the battle

// Index into StatMod.
enum { STAT_ATTACK, STAT_DEFENCE, STAT_POWER, STAT_AGILITY, STAT_MIND, STAT_SPIRIT, STAT_LUCK, STAT_COUNT };
constexpr int ELEMENT_COUNT = 5;  // earth, water, fire, wind, thunder

// One row of the item table. The layout is the original's up to the
// description, which is a native pointer here (the table is never stored).
struct ItemDef {
  char Name[32];  // Big5
  uint16_t Type;
  uint16_t Flags;
  int16_t Elem[ELEMENT_COUNT];  // damage per element of thrown items
  uint16_t Reserved0;
  int32_t Price;
  uint16_t Prob;       // chance in percent of the follow-up effects
  uint16_t Uses;       // uses a carried copy starts with
  uint16_t EquipMask;  // bit c: character c may wear it
  uint16_t Scope;
  int16_t ExchangeId;  // valuables: the item given for it, 999 money
  int16_t HP;          // 9999 full; -1 status-only battle items
  int16_t HPMaxMod;    // percent for recovery items; an amount for raises and worn pieces
  int16_t TP;
  int16_t TPMaxMod;
  int16_t MP;
  int16_t MPMaxMod;
  uint16_t AddStatus;
  uint16_t RemoveStatus;
  int16_t StatMod[STAT_COUNT];
  int16_t ElemMod[ELEMENT_COUNT];  // added to the wearer's element values while worn
  uint16_t Reserved1;
  const char* Description;  // Big5 help line
  uint8_t Icon;             // icon of the window skin, 255 none
  uint8_t Reserved2[3];
};
static_assert(offsetof(ItemDef, Type) == 32);
static_assert(offsetof(ItemDef, Flags) == 34);
static_assert(offsetof(ItemDef, Elem) == 36);
static_assert(offsetof(ItemDef, Price) == 48);
static_assert(offsetof(ItemDef, Prob) == 52);
static_assert(offsetof(ItemDef, Uses) == 54);
static_assert(offsetof(ItemDef, EquipMask) == 56);
static_assert(offsetof(ItemDef, Scope) == 58);
static_assert(offsetof(ItemDef, ExchangeId) == 60);
static_assert(offsetof(ItemDef, HP) == 62);
static_assert(offsetof(ItemDef, HPMaxMod) == 64);
static_assert(offsetof(ItemDef, TP) == 66);
static_assert(offsetof(ItemDef, TPMaxMod) == 68);
static_assert(offsetof(ItemDef, MP) == 70);
static_assert(offsetof(ItemDef, MPMaxMod) == 72);
static_assert(offsetof(ItemDef, AddStatus) == 74);
static_assert(offsetof(ItemDef, RemoveStatus) == 76);
static_assert(offsetof(ItemDef, StatMod) == 78);
static_assert(offsetof(ItemDef, ElemMod) == 92);
static_assert(offsetof(ItemDef, Description) >= 104);

// One row of the technique or the magic table (a magic's id / 10 is its element).
struct SkillDef {
  char Name[32];  // Big5
  uint16_t Flags;
  int16_t Elem[ELEMENT_COUNT];  // damage per element
  uint16_t Prob;
  uint16_t Scope;
  int16_t TPCost;  // techniques: also the TP maximum needed to learn it
  int16_t MPCost;  // 9999: all MP
  int16_t HP;      // 9999 full, -1 status only, -9999 instant death
  int16_t HPMaxMod;
  int16_t TP;
  int16_t TPMaxMod;
  int16_t MP;
  int16_t MPMaxMod;
  uint16_t AddStatus;
  uint16_t RemoveStatus;
  int16_t StatMod[STAT_COUNT];     // percent, 100 unchanged
  int16_t ElemMod[ELEMENT_COUNT];  // percent, 100 unchanged
  const char* Description;         // Big5
};
static_assert(offsetof(SkillDef, Flags) == 32);
static_assert(offsetof(SkillDef, Elem) == 34);
static_assert(offsetof(SkillDef, Prob) == 44);
static_assert(offsetof(SkillDef, Scope) == 46);
static_assert(offsetof(SkillDef, TPCost) == 48);
static_assert(offsetof(SkillDef, MPCost) == 50);
static_assert(offsetof(SkillDef, HP) == 52);
static_assert(offsetof(SkillDef, HPMaxMod) == 54);
static_assert(offsetof(SkillDef, TP) == 56);
static_assert(offsetof(SkillDef, TPMaxMod) == 58);
static_assert(offsetof(SkillDef, MP) == 60);
static_assert(offsetof(SkillDef, MPMaxMod) == 62);
static_assert(offsetof(SkillDef, AddStatus) == 64);
static_assert(offsetof(SkillDef, RemoveStatus) == 66);
static_assert(offsetof(SkillDef, StatMod) == 68);
static_assert(offsetof(SkillDef, ElemMod) == 82);
static_assert(offsetof(SkillDef, Description) >= 92);

// The tables, indexed by id. Read-only for the game; tests may patch rows.
extern ItemDef gItemDefs[ITEM_COUNT];
extern SkillDef gTechDefs[TECH_COUNT];
extern SkillDef gMagicDefs[MAGIC_COUNT];

// The row of an item id, or null for an id outside the table (0xFFFF, ids from
// a damaged save): such ids count as no item.
const ItemDef* ItemGetDef(int id);

// Files the item by its type: valuables and key items into Valuables,
// equipment into SpareEquip, the rest into the first empty carried entry with
// the item's uses. 0 for no item or a full list.
int ItemAdd(int id);
int ItemAddValuable(int id);
int ItemAddSpareEquip(int id);
// Entry n of the list (0xFFFF empty), -1 for n outside 0-63.
int ItemGetCarried(int n);
int ItemGetSpareEquip(int n);
// Empties entry n and moves the later entries up (with their uses). 0 for n
// outside 0-63 or an empty entry.
int ItemRemoveCarried(int n);
int ItemRemoveSpareEquip(int n);
int ItemRemoveValuable(int n);
// 1 when character c may wear the item.
int ItemCanEquip(int c, int id);

// Two effect kinds of an item used on carried entry n (field/item_use.h): a
// recovery by amounts and percentages of the maxima, a permanent raise by
// amounts. Both return 0, changing nothing, for no character or a row that
// would take a maximum to zero (the placeholder rows among them).
int ItemApplyRelative(int n, int c);
int ItemApplyAbsolute(int n, int c);

// Where the lucky dice warps: the return point of the story bytes, as a map
// id, a pixel position and the map kind to set.
struct ItemWarpTarget {
  int map, x, y, kind;
};
ItemWarpTarget ItemReturnWarp();
// The time of day the reversal lantern turns the clock (0-6143) to: half a day on.
int ItemReversalClock(int clock);
