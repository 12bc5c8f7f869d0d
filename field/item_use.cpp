/*
 * Applies a carried item outside battle: ItemUse looks up the entry's item type, hands recovery,
 * raise and special items to their appliers, then takes one use off the entry, drops the entry
 * when uses run out and redraws the party status window.
 */
#include "field/item_use.h"

#include "field/map.h"
#include "field/map_view.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/party.h"

int ItemUse(int n, int c) {
  const ItemDef* d = ItemGetDef(ItemGetCarried(n));
  if (!d) return 0;
  int used = 0;
  switch (d->Type) {
    case ITEM_TYPE_RECOVERY: used = ItemApplyRelative(n, c); break;
    case ITEM_TYPE_SPECIAL: used = ItemUseSpecial(n); break;
    case ITEM_TYPE_RAISE: used = ItemApplyAbsolute(n, c); break;
    default: break;
  }
  if (!used) return 0;
  // Reached only when the effect was applied; a count of 1 or less removes the entry.
  if (--gGameState.ItemUses[n] <= 0) ItemRemoveCarried(n);
  PartyRedrawStatusWindow();
  return d->Type == ITEM_TYPE_SPECIAL ? 0 : 1;
}

int ItemUseSpecial(int n) {
  const int id = ItemGetCarried(n);
  if (id == ITEM_LUCKY_DICE) {
    // The return point comes from the story bytes: a map id past the table warps nowhere.
    const ItemWarpTarget t = ItemReturnWarp();
    if (t.map >= 0 && t.map < MAP_COUNT) {
      MapSetKind(0, 0, t.kind);
      MapWarp(t.map, t.x, t.y);
      MapRedrawView();
    }
  } else if (id == ITEM_REVERSAL_LANTERN) {
    MapSetClock(ItemReversalClock(MapGetClock()));
  }
  return 1;
}
