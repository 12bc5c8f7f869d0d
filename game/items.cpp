#include "game/items.h"

#include <iterator>

#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/party.h"
#include "game/story.h"

ItemDef gItemDefs[] = {
#include "item_table.inc"
};
SkillDef gTechDefs[] = {
#include "tech_table.inc"
};
SkillDef gMagicDefs[] = {
#include "magic_table.inc"
};
static_assert(std::size(gItemDefs) == ITEM_COUNT);
static_assert(std::size(gTechDefs) == TECH_COUNT);
static_assert(std::size(gMagicDefs) == MAGIC_COUNT);

namespace {

bool ValidEntry(int n) { return n >= 0 && n < ITEM_LIST_SIZE; }

// Puts id into the first empty entry of a list; the entry's index, or -1 when
// the list is full or id names no item.
int AddToList(uint16_t (&list)[ITEM_LIST_SIZE], int id) {
  if (!ItemGetDef(id)) return -1;
  for (int i = 0; i < ITEM_LIST_SIZE; ++i) {
    if (list[i] == ITEM_NONE) {
      list[i] = static_cast<uint16_t>(id);
      return i;
    }
  }
  return -1;
}

// Empties entry n and moves the used entries to the front in their order, each
// with its uses when the list has them.
int RemoveFromList(uint16_t (&list)[ITEM_LIST_SIZE], int16_t* uses, int n) {
  if (!ValidEntry(n) || list[n] == ITEM_NONE) return 0;
  list[n] = ITEM_NONE;
  int to = 0;
  for (int from = 0; from < ITEM_LIST_SIZE; ++from) {
    if (list[from] == ITEM_NONE) continue;
    list[to] = list[from];
    if (uses) uses[to] = uses[from];
    ++to;
  }
  for (; to < ITEM_LIST_SIZE; ++to) {
    list[to] = ITEM_NONE;
    if (uses) uses[to] = 0;
  }
  return 1;
}

// The row of carried entry n, or null for an empty entry or no item.
const ItemDef* CarriedDef(int n) { return ValidEntry(n) ? ItemGetDef(gGameState.Items[n]) : nullptr; }

// A maximum that a change by delta would bring to zero or below.
bool ZeroesMax(int max, int delta) { return max > 0 && max + delta <= 0; }

void ApplyStatus(int c, const ItemDef& d) {
  CharRecord* r = PartyGetCharRecord(c);
  r->Status = static_cast<uint16_t>((r->Status & ~d.RemoveStatus) | d.AddStatus);
}

}  // namespace

const ItemDef* ItemGetDef(int id) { return id >= 0 && id < ITEM_COUNT ? &gItemDefs[id] : nullptr; }

int ItemAdd(int id) {
  const ItemDef* d = ItemGetDef(id);
  if (!d) return 0;
  if (d->Type == ITEM_TYPE_KEY || d->Type == ITEM_TYPE_VALUABLE) return ItemAddValuable(id);
  if (d->Type & (ITEM_TYPE_WEAPON | 0x0004)) return ItemAddSpareEquip(id);
  const int i = AddToList(gGameState.Items, id);
  if (i < 0) return 0;
  gGameState.ItemUses[i] = static_cast<int16_t>(d->Uses);
  return 1;
}

int ItemAddValuable(int id) { return AddToList(gGameState.Valuables, id) >= 0; }
int ItemAddSpareEquip(int id) { return AddToList(gGameState.SpareEquip, id) >= 0; }

int ItemGetCarried(int n) { return ValidEntry(n) ? gGameState.Items[n] : -1; }
int ItemGetSpareEquip(int n) { return ValidEntry(n) ? gGameState.SpareEquip[n] : -1; }

int ItemRemoveCarried(int n) { return RemoveFromList(gGameState.Items, gGameState.ItemUses, n); }
int ItemRemoveSpareEquip(int n) { return RemoveFromList(gGameState.SpareEquip, nullptr, n); }
int ItemRemoveValuable(int n) { return RemoveFromList(gGameState.Valuables, nullptr, n); }

int ItemCanEquip(int c, int id) {
  const ItemDef* d = ItemGetDef(id);
  if (!d || c < 0 || c >= 16) return 0;
  return !(d->Type & ITEM_TYPE_NOT_WEARABLE) && ((d->EquipMask >> c) & 1);
}

int ItemApplyRelative(int n, int c) {
  const ItemDef* d = CarriedDef(n);
  const CharRecord* r = PartyGetCharRecord(c);
  if (!d || !r) return 0;
  // Deltas from the maxima before any change.
  const int hpMax = (d->HPMaxMod - 100) * r->HPMax / 100;
  const int tpMax = (d->TPMaxMod - 100) * r->TPMax / 100;
  const int mpMax = (d->MPMaxMod - 100) * r->MPMax / 100;
  // A percentage of 0 or less (a placeholder row is all zero) would take a
  // whole maximum away; any percentage from 1 up leaves at least 1.
  if (d->HPMaxMod <= 0 || d->TPMaxMod <= 0 || d->MPMaxMod <= 0) return 0;
  PartyAddHP(c, d->HP);
  PartyAddHPMax(c, hpMax);
  PartyAddTP(c, d->TP);
  PartyAddTPMax(c, tpMax);
  PartyAddMP(c, d->MP);
  PartyAddMPMax(c, mpMax);
  ApplyStatus(c, *d);
  SndPlaySe(SE_FIELD_USE);
  return 1;
}

int ItemApplyAbsolute(int n, int c) {
  const ItemDef* d = CarriedDef(n);
  const CharRecord* r = PartyGetCharRecord(c);
  if (!d || !r) return 0;
  if (ZeroesMax(r->HPMax, d->HPMaxMod) || ZeroesMax(r->TPMax, d->TPMaxMod) || ZeroesMax(r->MPMax, d->MPMaxMod))
    return 0;
  PartyAddHP(c, d->HP);
  PartyAddHPMax(c, d->HPMaxMod);
  PartyAddTP(c, d->TP);
  PartyAddTPMax(c, d->TPMaxMod);
  PartyAddMP(c, d->MP);
  PartyAddMPMax(c, d->MPMaxMod);
  ApplyStatus(c, *d);
  SndPlaySe(SE_FIELD_USE);
  return 1;
}

ItemWarpTarget ItemReturnWarp() {
  const EvtReturnPoint p = EvtGetReturnPoint();
  return {p.mapId, p.tileX * 16, p.tileY * 16, p.kind};
}

int ItemReversalClock(int clock) { return (clock + 3072) % 6144; }
