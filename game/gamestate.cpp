/*
 * Builds the new-game state at compile time from the tables of main characters and guests;
 * start-up then empties the item lists, sets the money and copies the result into the live
 * gGameState. Every character accessor goes through Rec, which checks the id, and most share
 * helpers that take member pointers, so one body serves HP, TP, MP and the stats. Wearing an item
 * takes the old piece's lasting bonuses off, puts the new one's on and then recomputes Attack and
 * Defence through CalcStat. CalcStat adds flat equipment values, scales them by accessory
 * percentages and counts a candidate item last. The global references below alias fields of
 * gGameState, so writing through either changes the same bytes.
 */
#include "game/gamestate.h"

#include <cstdint>
#include <cstring>
#include <iterator>

GameState gGameState;
// These bind once, during static initialization, to fields of gGameState and stay valid for the
// whole run, including after the memcpy in AppInitGameState.
uint16_t (&gPartyList)[PARTY_SLOTS] = gGameState.PartyList;
uint16_t (&gBattleLineup)[LINEUP_SLOTS] = gGameState.BattleLineup;
int32_t& gMoney = gGameState.Money;
uint16_t& gPlayerForm = gGameState.PlayerForm;
uint8_t (&gStoryFlags)[STORY_BYTES] = gGameState.StoryFlags;

namespace {

// Names in id order, main characters first and then guests; the static_assert below ties their
// count to the two tables.
constexpr const char* kCharNames[] = {
#include "char_names.inc"
};

// The empty-slot value, kept short so the tables stay readable.
constexpr uint16_t X = CHAR_NONE;

// A main character of the new game.
struct MainRow {
  uint16_t level;
  int32_t exp;
  int16_t hp, tp, mp, attack, defence, power, agility, mind, spirit, luck;
  // One value per element, copied unchanged into CharRecord::Element.
  int16_t element[5];
  // Technique ids or X; record slots past these three stay CHAR_NONE.
  uint16_t techniques[3];
  // Magic numbers that become bits in MagicBits; X sets nothing.
  uint16_t magic[2];
  // Bracers and leggings are not listed, so they start as ITEM_NONE.
  uint16_t weapon, armour;
  uint16_t battleItems[3];
};

// clang-format off
constexpr MainRow kMainRows[MAIN_CHAR_COUNT] = {
  // Lv  Exp     HP   TP   MP   Atk  Def  Pow Agi Mind Spi Luck Element               techniques     magic     equip      battle items
  {1,  0,      38,  21,  32,  21,  16,  9,  8,  6,   24,  2,  {4, 4, 7, 4, 4},      {0, X, X},     {10, X},  78,  158,  {1, 2, X}},
  {3,  83,     67,  33,  70,  512, 512, 13, 9,  7,   36,  2,  {6, 6, 6, 10, 6},     {12, X, X},    {30, X},  80,  158,  {2, X, X}},
  {9,  5295,   140, 69,  92,  512, 512, 21, 15, 14,  72,  2,  {17, 13, 12, 13, 13}, {39, X, X},    {0, X},   87,  177,  {26, 29, X}},
  {18, 27831,  300, 135, 172, 512, 512, 41, 24, 26,  122, 2,  {24, 28, 25, 24, 23}, {21, 24, X},   {X, X},   97,  201,  {14, X, X}},
  {23, 47596,  490, 165, 156, 512, 512, 63, 36, 33,  182, 2,  {48, 42, 42, 40, 45}, {30, 33, 36},  {1, 10},  104, 187,  {4, 12, 38}},
  {8,  3826,   137, 57,  80,  512, 512, 23, 17, 16,  68,  2,  {12, 11, 14, 12, 17}, {48, 51, X},   {40, X},  79,  160,  {20, 2, X}},
};
// clang-format on

// A guest of the new game; the values all guests share are in MakeTemplate.
struct GuestRow {
  uint16_t level;
  // element is a single value, written to all five element entries.
  int16_t attack, defence, power, agility, spirit, element;
  uint16_t techniques[2];
};

// clang-format off
constexpr GuestRow kGuestRows[] = {
  // Lv  Atk  Def  Pow Agi Spi  Element techniques
  {9,  57,  512, 23, 17, 68,  15,     {197, X}},
  {8,  50,  512, 20, 15, 66,  13,     {198, X}},
  {10, 62,  512, 25, 19, 70,  16,     {199, X}},
  {19, 115, 512, 46, 26, 130, 29,     {200, 201}},
  {29, 185, 512, 74, 47, 200, 48,     {X, X}},
  {23, 167, 512, 67, 40, 190, 43,     {202, 203}},
  {20, 150, 512, 60, 33, 178, 39,     {204, X}},
  {11, 67,  512, 27, 21, 74,  17,     {X, X}},
  {25, 175, 512, 70, 43, 195, 46,     {205, 206}},
  {33, 195, 512, 78, 51, 216, 50,     {207, 208}},
  {3,  37,  512, 15, 11, 36,  9,      {209, 210}},
};
// clang-format on
constexpr int kFirstGuest = MAIN_CHAR_COUNT;
// A name added to or dropped from char_names.inc without a matching row fails the build here.
static_assert(std::size(kCharNames) == MAIN_CHAR_COUNT + std::size(kGuestRows));

// Copies at most 31 bytes and writes no terminator, so dst must already be zeroed; MakeTemplate
// starts from GameState{}, which keeps byte 31 at 0.
constexpr void CopyName(char (&dst)[32], const char* src) {
  for (int i = 0; i < 31 && src[i]; ++i) dst[i] = src[i];
}

// Character slots the template lists nothing for hold "none".
constexpr void ClearSlots(CharRecord& c) {
  // Techniques take CHAR_NONE and the item slots ITEM_NONE; the tables then overwrite the first
  // few slots.
  for (uint16_t& t : c.Techniques) t = CHAR_NONE;
  for (uint16_t& e : c.Equip) e = ITEM_NONE;
  for (uint16_t& a : c.Accessory) a = ITEM_NONE;
  for (uint16_t& b : c.BattleItems) b = ITEM_NONE;
}

// Runs at compile time (constinit below), so item lists and money are left at zero here for
// AppInitGameState to fill.
constexpr GameState MakeTemplate() {
  GameState s{};
  for (uint16_t& p : s.PartyList) p = CHAR_NONE;
  s.PartyList[0] = 0;
  // The battle lineup opens with character 5 and then 0; the other two slots stay empty.
  s.BattleLineup[0] = 5;
  s.BattleLineup[1] = 0;
  s.BattleLineup[2] = s.BattleLineup[3] = CHAR_NONE;
  for (int id = 0; id < MAIN_CHAR_COUNT; ++id) {
    const MainRow& m = kMainRows[id];
    CharRecord& c = s.Chars[id];
    CopyName(c.Name, kCharNames[id]);
    ClearSlots(c);
    c.Level = m.level;
    c.Exp = m.exp;
    // Points start full: each current value equals its maximum.
    c.HP = c.HPMax = m.hp;
    c.TP = c.TPMax = m.tp;
    c.MP = c.MPMax = m.mp;
    c.Attack = m.attack;
    c.Defence = m.defence;
    c.Power = m.power;
    c.Agility = m.agility;
    c.Mind = m.mind;
    c.Spirit = m.spirit;
    c.Luck = m.luck;
    for (int e = 0; e < 5; ++e) c.Element[e] = m.element[e];
    for (int t = 0; t < 3; ++t) c.Techniques[t] = m.techniques[t];
    // Magic 10 sets bit 2 of byte 1.
    for (uint16_t magic : m.magic)
      if (magic != X) c.MagicBits[magic / 8] |= static_cast<uint8_t>(1 << (magic % 8));
    c.Equip[EQUIP_WEAPON] = m.weapon;
    c.Equip[EQUIP_ARMOUR] = m.armour;
    for (int b = 0; b < 3; ++b) c.BattleItems[b] = m.battleItems[b];
  }
  // Guests fill ids 6 onward in row order; the 11 rows reach id 16, and records 17-23 stay all
  // zero, names included.
  for (int g = 0; g < static_cast<int>(std::size(kGuestRows)); ++g) {
    const GuestRow& r = kGuestRows[g];
    CharRecord& c = s.Chars[kFirstGuest + g];
    CopyName(c.Name, kCharNames[kFirstGuest + g]);
    ClearSlots(c);
    c.Level = r.level;
    // The values every guest shares: 999 HP, 256 TP, MP and Mind, luck 2.
    c.HP = c.HPMax = 999;
    c.TP = c.TPMax = 256;
    c.MP = c.MPMax = 256;
    c.Attack = r.attack;
    c.Defence = r.defence;
    c.Power = r.power;
    c.Agility = r.agility;
    c.Mind = 256;
    c.Spirit = r.spirit;
    c.Luck = 2;
    for (int16_t& e : c.Element) e = r.element;
    for (int t = 0; t < 2; ++t) c.Techniques[t] = r.techniques[t];
    for (int magic = 0; magic < MAGIC_COUNT; ++magic) c.MagicBits[magic / 8] |= static_cast<uint8_t>(1 << (magic % 8));
  }
  return s;
}

// The one bounds check that every character accessor relies on: negative ids and ids of 24 or
// more, CHAR_NONE among them, give null.
CharRecord* Rec(int id) { return id >= 0 && id < CHAR_COUNT ? &gGameState.Chars[id] : nullptr; }

// Stores a 16-bit field's new value, saturating at the field's limits.
void Store16(int16_t& field, int64_t value) {
  // 32767 + 500 stores 32767 instead of a negative number.
  if (value > INT16_MAX) value = INT16_MAX;
  if (value < INT16_MIN) value = INT16_MIN;
  field = static_cast<int16_t>(value);
}

// Reads an int16_t field by member pointer; -1 for an unknown id, the same value a field holding
// -1 gives.
int Get(int id, int16_t CharRecord::*field) {
  const CharRecord* r = Rec(id);
  return r ? r->*field : -1;
}

// Adds in full width, then clamps to the maximum and then to 0, so a large gain
// never wraps into a loss.
int AddPoints(int id, int16_t CharRecord::*points, int16_t CharRecord::*max, int amount) {
  CharRecord* r = Rec(id);
  if (!r) return 0;
  // HP 30 with max 38 and amount 100 gives 130, clamped to 38; amount -50 gives -20, clamped to 0.
  int64_t v = static_cast<int64_t>(r->*points) + amount;
  if (v > r->*max) v = r->*max;
  if (v < 0) v = 0;
  r->*points = static_cast<int16_t>(v);
  return 1;
}

int AddMax(int id, int16_t CharRecord::*max, int amount) {
  CharRecord* r = Rec(id);
  if (!r) return 0;
  // Widened to 64 bits before the add, so Store16 saturates on the true sum.
  Store16(r->*max, static_cast<int64_t>(r->*max) + amount);
  return 1;
}

// Slot i of a slot array as a signed value (none reads -1).
template <size_t N>
int Slot(int id, uint16_t (CharRecord::*slots)[N], int i) {
  // The uint16_t slot is read through int16_t, so 0xFFFF reads -1.
  const CharRecord* r = Rec(id);
  if (!r || i < 0 || i >= static_cast<int>(N)) return -1;
  return static_cast<int16_t>((r->*slots)[i]);
}

// sign 1 adds the item's modifiers and -1 takes them away; each sum saturates on its own in
// Store16.
int ApplyBonus(int id, int item, int sign) {
  CharRecord* r = Rec(id);
  const ItemDef* d = ItemGetDef(item);
  if (!r || !d) return 0;
  Store16(r->HPMax, r->HPMax + sign * d->HPMaxMod);
  Store16(r->TPMax, r->TPMax + sign * d->TPMaxMod);
  Store16(r->MPMax, r->MPMax + sign * d->MPMaxMod);
  // StatMod entries from STAT_POWER onward map in this order onto Power, Agility, Mind, Spirit and
  // Luck.
  int16_t* stats[] = {&r->Power, &r->Agility, &r->Mind, &r->Spirit, &r->Luck};
  for (int s = 0; s < 5; ++s) Store16(*stats[s], *stats[s] + sign * d->StatMod[STAT_POWER + s]);
  for (int e = 0; e < ELEMENT_COUNT; ++e) Store16(r->Element[e], r->Element[e] + sign * d->ElemMod[e]);
  return 1;
}

// The skip type for an item id ItemGetDef does not know; it matches no slot type, so nothing is
// skipped.
constexpr int kNoType = -1;
constexpr int kNothingOffered = -1;  // the candidate when no item is offered

// Attack (stat 0) or defence (stat 1) of a record: the base from Power, the
// worn pieces except the slot of type skipType, the accessory percentages
// except accessory a when skipType is the accessory type, then the candidate.
int16_t CalcStat(const CharRecord& c, int stat, int skipType, int a, const ItemDef* candidate) {
  // Power 9 gives attack 225 / 10 = 22 and defence 27 / 2 = 13.
  int16_t v = static_cast<int16_t>(stat == STAT_ATTACK ? c.Power * 25 / 10 : c.Power * 3 / 2);
  for (int s = 0; s < EQUIP_SLOTS; ++s) {
    // Slot s holds type ITEM_TYPE_WEAPON + s, so a candidate of that type takes the place of the
    // worn piece instead of adding to it.
    if (skipType == ITEM_TYPE_WEAPON + s) continue;
    if (const ItemDef* d = ItemGetDef(c.Equip[s])) v = static_cast<int16_t>(v + d->StatMod[stat]);
  }
  for (int i = 0; i < ACCESSORY_SLOTS; ++i) {
    if (skipType == ITEM_TYPE_ACCESSORY && i == a) continue;
    // Accessories scale instead of adding: StatMod is a percentage, so 120 takes 22 to 26 and 0
    // takes any value to 0.
    if (const ItemDef* d = ItemGetDef(c.Accessory[i])) v = static_cast<int16_t>(v * d->StatMod[stat] / 100);
  }
  // Only a candidate whose Type has the ITEM_TYPE_WEAPON bits counts; of those, the accessory type
  // multiplies and every other type adds.
  if (candidate && (candidate->Type & ITEM_TYPE_WEAPON)) {
    if (candidate->Type == ITEM_TYPE_ACCESSORY)
      v = static_cast<int16_t>(v * candidate->StatMod[stat] / 100);
    else
      v = static_cast<int16_t>(v + candidate->StatMod[stat]);
  }
  // The clamp to 0-999 happens only here, after all pieces are counted.
  if (v < 0) v = 0;
  if (v > 999) v = 999;
  return v;
}

int16_t Calc(int id, int item, int a, int stat) {
  const CharRecord* r = Rec(id);
  if (!r) return 0;
  // Nothing offered: the stored fields are returned and nothing is recomputed.
  if (item == kNothingOffered) return stat == STAT_ATTACK ? r->Attack : r->Defence;
  const ItemDef* d = ItemGetDef(item);
  // A known candidate skips the slot of its own type; an unknown id skips nothing and adds
  // nothing.
  return CalcStat(*r, stat, d ? d->Type : kNoType, a, d);
}

int16_t Preview(int id, int slotType, int a, int stat) {
  const CharRecord* r = Rec(id);
  // No candidate, so the slot of slotType is simply left out.
  return r ? CalcStat(*r, stat, slotType, a, nullptr) : 0;
}

// An item id to store in a slot: ids outside the table are stored as none.
uint16_t SlotItem(int item) { return ItemGetDef(item) ? static_cast<uint16_t>(item) : ITEM_NONE; }

// Wears item in a slot (equipment or accessory) and recomputes the totals,
// counting the new item last.
template <size_t N>
int Wear(int id, uint16_t (CharRecord::*slots)[N], int slot, int item, int a) {
  CharRecord* r = Rec(id);
  if (!r) return 0;
  // The old piece's bonuses come off before the new one's go on. The recompute runs after the slot
  // is written, and it passes the new item as the candidate; CalcStat then skips that item's slot,
  // so the item counts once and last.
  PartyRemoveItemBonus(id, (r->*slots)[slot]);
  PartyApplyItemBonus(id, item);
  (r->*slots)[slot] = SlotItem(item);
  r->Attack = PartyCalcAttack(id, item, a);
  r->Defence = PartyCalcDefence(id, item, a);
  return 1;
}

}  // namespace

// constinit makes MakeTemplate finish at compile time, yet the object stays writable for
// AppInitGameState.
constinit GameState gNewGameTemplate = MakeTemplate();

// Until this runs, the live gGameState is zero-filled and does not hold the template.
int AppInitGameState() {
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) {
    // Every list entry starts empty with a use count of 0, before the walnuts are placed.
    gNewGameTemplate.Items[i] = ITEM_NONE;
    gNewGameTemplate.ItemUses[i] = 0;
    gNewGameTemplate.SpareEquip[i] = ITEM_NONE;
    gNewGameTemplate.Valuables[i] = ITEM_NONE;
  }
  gNewGameTemplate.Money = 200;
  for (int i = 0; i < 3; ++i) gNewGameTemplate.Items[i] = 0;  // three walnuts, with no uses counted
  // A byte copy of the whole 4296-byte record; the alias references keep pointing into gGameState.
  std::memcpy(&gGameState, &gNewGameTemplate, sizeof gGameState);
  return 1;
}

CharRecord* PartyGetCharRecord(int id) { return Rec(id); }

// Level and Exp are read directly because Get only takes int16_t members.
int PartyGetLevel(int id) {
  const CharRecord* r = Rec(id);
  return r ? r->Level : -1;
}
int PartyGetExp(int id) {
  const CharRecord* r = Rec(id);
  return r ? r->Exp : -1;
}
int PartyGetHP(int id) { return Get(id, &CharRecord::HP); }
int PartyGetHPMax(int id) { return Get(id, &CharRecord::HPMax); }
int PartyGetTP(int id) { return Get(id, &CharRecord::TP); }
int PartyGetTPMax(int id) { return Get(id, &CharRecord::TPMax); }
int PartyGetMP(int id) { return Get(id, &CharRecord::MP); }
int PartyGetMPMax(int id) { return Get(id, &CharRecord::MPMax); }
int PartyGetAttack(int id) { return Get(id, &CharRecord::Attack); }
int PartyGetDefence(int id) { return Get(id, &CharRecord::Defence); }
int PartyGetPower(int id) { return Get(id, &CharRecord::Power); }
int PartyGetAgility(int id) { return Get(id, &CharRecord::Agility); }
int PartyGetMind(int id) { return Get(id, &CharRecord::Mind); }
int PartyGetSpirit(int id) { return Get(id, &CharRecord::Spirit); }
int PartyGetLuck(int id) { return Get(id, &CharRecord::Luck); }

// Through Slot's signed read, an empty slot gives -1.
int PartyGetWeapon(int id) { return Slot(id, &CharRecord::Equip, EQUIP_WEAPON); }
int PartyGetArmour(int id) { return Slot(id, &CharRecord::Equip, EQUIP_ARMOUR); }
int PartyGetBracers(int id) { return Slot(id, &CharRecord::Equip, EQUIP_BRACERS); }
int PartyGetLeggings(int id) { return Slot(id, &CharRecord::Equip, EQUIP_LEGGINGS); }
// Slot checks i, so an i out of range reads -1, the same as an empty slot.
int PartyGetAccessory(int id, int i) { return Slot(id, &CharRecord::Accessory, i); }
int PartyGetItemSlot(int id, int i) { return Slot(id, &CharRecord::BattleItems, i); }

int PartyAddHP(int id, int amount) { return AddPoints(id, &CharRecord::HP, &CharRecord::HPMax, amount); }
int PartyAddTP(int id, int amount) { return AddPoints(id, &CharRecord::TP, &CharRecord::TPMax, amount); }
int PartyAddMP(int id, int amount) { return AddPoints(id, &CharRecord::MP, &CharRecord::MPMax, amount); }
int PartyAddHPMax(int id, int amount) { return AddMax(id, &CharRecord::HPMax, amount); }
int PartyAddTPMax(int id, int amount) { return AddMax(id, &CharRecord::TPMax, amount); }
int PartyAddMPMax(int id, int amount) { return AddMax(id, &CharRecord::MPMax, amount); }

// 100 money with amount -150 gives -50, so money becomes 0 and the call returns 0; 999000 + 5000
// stops at 999999 and returns 1.
int PartyAddMoney(int amount) {
  int64_t v = static_cast<int64_t>(gMoney) + amount;
  if (v < 0) {
    gMoney = 0;
    return 0;
  }
  gMoney = static_cast<int32_t>(v > MONEY_MAX ? MONEY_MAX : v);
  return 1;
}

int PartyApplyItemBonus(int id, int item) { return ApplyBonus(id, item, 1); }
int PartyRemoveItemBonus(int id, int item) { return ApplyBonus(id, item, -1); }

// a is 0 for the four equipment slots; it matters only when the candidate is an accessory.
int PartySetWeapon(int id, int item) { return Wear(id, &CharRecord::Equip, EQUIP_WEAPON, item, 0); }
int PartySetArmour(int id, int item) { return Wear(id, &CharRecord::Equip, EQUIP_ARMOUR, item, 0); }
int PartySetBracers(int id, int item) { return Wear(id, &CharRecord::Equip, EQUIP_BRACERS, item, 0); }
int PartySetLeggings(int id, int item) { return Wear(id, &CharRecord::Equip, EQUIP_LEGGINGS, item, 0); }

// The index also serves as a, so in the recompute the new accessory's percentage stands in for
// that of slot i.
int PartySetAccessory(int id, int i, int item) {
  if (i < 0 || i >= ACCESSORY_SLOTS) return 0;
  return Wear(id, &CharRecord::Accessory, i, item, i);
}

// No bonus moves here; the battle item goes into the recompute as the candidate with a = i, and it
// counts only if its Type passes CalcStat's test.
int PartySetItemSlot(int id, int i, int item) {
  CharRecord* r = Rec(id);
  if (!r || i < 0 || i >= BATTLE_ITEM_SLOTS) return 0;
  r->BattleItems[i] = SlotItem(item);
  r->Attack = PartyCalcAttack(id, item, i);
  r->Defence = PartyCalcDefence(id, item, i);
  return 1;
}

// Both go through Calc, so a candidate of -1 reads back the stored fields.
int16_t PartyCalcAttack(int id, int item, int a) { return Calc(id, item, a, STAT_ATTACK); }
int16_t PartyCalcDefence(int id, int item, int a) { return Calc(id, item, a, STAT_DEFENCE); }
int16_t PartyPreviewAttack(int id, int slotType, int a) { return Preview(id, slotType, a, STAT_ATTACK); }
int16_t PartyPreviewDefence(int id, int slotType, int a) { return Preview(id, slotType, a, STAT_DEFENCE); }
