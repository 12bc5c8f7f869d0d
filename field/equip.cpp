/*
 * Runs the equipment scene as a four-state machine held in gEquipCtx: the tab row (party members
 * plus an outfit tab), a member's ten slot rows, the candidate list for the selected row, and the
 * outfit window. EquipSceneEnter grabs the screen below as a background, composes fixed frames
 * onto it once, and loads three outfit animations. EquipSceneProcess then sends each frame's input
 * to the current state's handler, and EquipSceneDraw copies the background and overlays the live
 * parts. A list row maps through gEquipRowSlot to an index in the spare-equipment or carried-item
 * list; row 0 is always "take off". The cursor's candidate item is passed through gEquipCandidate
 * to the stat preview.
 */
#include "field/equip.h"

#include <cstring>

#include "field/map_actor.h"
#include "game/items.h"
#include "game/party.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/ui_grab.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/acf.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"

EquipCtx gEquipCtx;
// Row r of the list comes from index gEquipRowSlot[r] of SpareEquip (slot rows 0-5) or of the
// carried items (rows 6-9). Row 0 holds EQUIP_TAKE_OFF.
uint16_t gEquipRowSlot[EQUIP_LIST_ROWS];
// The outfit under the cursor. Outside the window it is seeded from gPlayerForm; a value of 3 or
// more highlights no box.
uint16_t gEquipOutfitChoice = 0;
// Reset at the start of every EquipSceneProcess, so only list browsing in that same frame sets it
// for the preview.
int gEquipCandidate = EQUIP_NO_CANDIDATE;
// Row tops relative to y = 122, 18 apart, with wider gaps before row 4 (84) and row 6 (138) that
// split off the accessories and the battle items. Row 0 lies at 130.
const int gEquipRowY[EQUIP_SLOT_ROWS] = {8, 26, 44, 62, 84, 102, 138, 156, 174, 192};

namespace {

EquipCtx& E = gEquipCtx;
uint16_t* const kScreen = gScreenBuf;

constexpr uint32_t kWhite = 0xFFFFFF, kYellow = 0x00FFFF, kRed = 0x0000FF;
constexpr int kSlotTextSize = 18;
constexpr int kListW = 276, kListH = 96, kListX = 298, kListY = 188;
// Member tabs sit at x = 58 + 40 * tab. The outfit tab's chip is chip 17 + gPlayerForm at x = 226,
// and form 3 is the outfit reached only by the up+down chord.
constexpr int kTabX = 58, kTabStep = 40, kTabY = 60, kOutfitChipX = 226, kOutfitChip = 17, kHiddenOutfit = 3;
constexpr int kRowsTop = 122;
constexpr int kFirstItemSlot = 6;    // rows 6-9 hold battle items
constexpr int kFirstAccessory = 4;   // rows 4-5 the accessories
constexpr int kSpareEquipScan = 63;  // the equipment lists look at SpareEquip 0-62
constexpr int kOutfitBoxX[EQUIP_OUTFITS] = {160, 288, 416};
constexpr int kOutfitBoxW = 64;

// "卸　下" (take off); "  忍者裝扮", "  村女裝扮", "  武士裝扮" (ninja, village
// girl and samurai outfits).
const char* const kTakeOff = "\xA8\xF8\xA1@\xA4U";
const char* const kOutfitLabels[EQUIP_OUTFITS] = {
    "  \xA7\xD4\xAA\xCC\xB8\xCB\xA7\xEA",
    "  \xA7\xF8\xA4k\xB8\xCB\xA7\xEA",
    "  \xAAZ\xA4h\xB8\xCB\xA7\xEA",
};

// The outfit tab, or any tab past the main party slots, has no member.
int Member() { return E.Tab >= 0 && E.Tab < PARTY_MAIN_SLOTS ? gPartyList[E.Tab] : CHAR_NONE; }

CharRecord* MemberRecord() { return PartyGetCharRecord(Member()); }

// The item a slot row of the member holds (0xFFFF for none).
uint16_t SlotItem(const CharRecord* r, int slot) {
  // Rows 0-3 read Equip, 4-5 read Accessory, 6-9 read BattleItems. Example: row 7 gives
  // BattleItems[1].
  if (!r || slot < 0 || slot >= EQUIP_SLOT_ROWS) return ITEM_NONE;
  if (slot < kFirstAccessory) return r->Equip[slot];
  if (slot < kFirstItemSlot) return r->Accessory[slot - kFirstAccessory];
  return r->BattleItems[slot - kFirstItemSlot];
}

// Rows 0-3 give item types ITEM_TYPE_WEAPON + row, and both accessory rows give ITEM_TYPE_WEAPON +
// 4. Battle-item rows have no type (0xFFFF).
uint16_t SlotKind(int slot) {
  if (slot < 0 || slot >= kFirstItemSlot) return 0xFFFF;
  return static_cast<uint16_t>(ITEM_TYPE_WEAPON + (slot < kFirstAccessory ? slot : kFirstAccessory));
}

// The accessory index the preview and the setters use: 0 or 1 on the
// accessory rows, 0 elsewhere.
int AccessoryIndex(int slot) { return slot == 4 || slot == 5 ? slot - kFirstAccessory : 0; }

void FreeList() {
  WinListFree(E.List);
  E.List = nullptr;
}

void ClearListCursor() {
  // Cursor -1 shows no row as selected. ListInput updates the candidate only for a cursor of 0 or
  // more.
  if (E.List) E.List->Cursor = -1;
}

int BuildList(int rows, const char* const* texts, const uint8_t* icons, const uint32_t* colours) {
  // The old list is always freed first. If creation fails, E.List stays null, and ListInput then
  // falls back to the slot state.
  FreeList();
  E.List = WinListCreate(rows, kListW, kListH, texts, icons, colours);
  ClearListCursor();
  return E.List ? 1 : 0;
}

bool Pressed(int key) { return InpIsKeyPressed(key) != 0; }

// Opens a tab: the outfit window, or the member's slot rows.
void OpenTab(int tab, bool hiddenBecomesFirst) {
  E.Tab = tab;
  if (tab == EQUIP_OUTFIT_TAB) {
    // Opening the outfit tab by key, or by a click in the tab state, turns the hidden form 3 back
    // into form 0. A click from the slot state keeps it.
    if (hiddenBecomesFirst && gPlayerForm == kHiddenOutfit) gPlayerForm = 0;
    gEquipOutfitChoice = gPlayerForm;
    E.State = EQUIP_STATE_OUTFIT;
    return;
  }
  E.State = EQUIP_STATE_SLOTS;
  // Each member starts on row 0, and the list is rebuilt for that row.
  E.Slot = 0;
  EquipRefreshList();
}

// The tab under a left press on the tab row, -1 for none.
int ClickedTab() {
  if (!InpGetMouseButton(2)) return -1;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  if (y < 56 || y > 120) return -1;
  // Tabs are 40 pixels wide starting at x = 54. Example: x = 134 gives (134 - 54) / 40 = tab 2,
  // refused if that party slot is empty.
  const int tab = (x - 54) / kTabStep;
  if (tab < 0 || tab > EQUIP_OUTFIT_TAB) return -1;
  if (tab != EQUIP_OUTFIT_TAB && gPartyList[tab] == CHAR_NONE) return -1;
  return tab;
}

void TabsInput() {
  if (Pressed(INP_KEY_LEFT)) {
    if (E.Tab == EQUIP_OUTFIT_TAB) {
      // Left from the outfit tab goes to the last occupied member. Left from tab 0 wraps to the
      // outfit tab.
      for (int t = PARTY_MAIN_SLOTS - 1; t >= 0; --t)
        if (gPartyList[t] != CHAR_NONE) {
          E.Tab = t;
          break;
        }
    } else {
      E.Tab = E.Tab - 1 < 0 ? EQUIP_OUTFIT_TAB : E.Tab - 1;
    }
  }
  if (Pressed(INP_KEY_RIGHT)) {
    if (E.Tab == EQUIP_OUTFIT_TAB)
      E.Tab = 0;
    else if (++E.Tab >= PARTY_MAIN_SLOTS || gPartyList[E.Tab] == CHAR_NONE)
      E.Tab = EQUIP_OUTFIT_TAB;
  }
  const bool down = Pressed(INP_KEY_DOWN);
  // Down opens the current tab just as confirm does.
  if (Pressed(INP_KEY_CONFIRM) || down) {
    OpenTab(E.Tab, true);
    return;
  }
  // The right mouse button or cancel leaves the whole scene from the tab row.
  if (Pressed(INP_KEY_CANCEL) || InpGetMouseButton(3)) {
    EquipSceneLeave();
    return;
  }
  if (const int tab = ClickedTab(); tab >= 0) OpenTab(tab, true);
}

void SlotsInput() {
  const int up = Pressed(INP_KEY_UP), down = Pressed(INP_KEY_DOWN);
  if (up || down) {
    // Up and down wrap around the ten rows. Each move rebuilds the list, so the list always
    // matches the selected row.
    if (up) E.Slot = E.Slot <= 0 ? EQUIP_SLOT_ROWS - 1 : E.Slot - 1;
    if (down) E.Slot = E.Slot >= EQUIP_SLOT_ROWS - 1 ? 0 : E.Slot + 1;
    EquipRefreshList();
  }
  auto enterList = [] {
    E.State = EQUIP_STATE_LIST;
    // The list is entered at row 0, the take-off row.
    if (E.List) E.List->Cursor = 0;
  };
  if (Pressed(INP_KEY_CONFIRM)) {
    enterList();
    return;
  }
  if (Pressed(INP_KEY_CANCEL) || InpGetMouseButton(3)) {
    // Slot -1 makes the next EquipRefreshList free the list.
    E.Slot = -1;
    E.State = EQUIP_STATE_TABS;
    return;
  }
  if (!InpGetMouseButton(2)) return;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  // A left click anywhere in the list box enters the list, with the cursor on row 0.
  if (x >= 298 && x <= 573 && y >= 200 && y <= 359) {
    enterList();
    return;
  }
  if (x >= 40 && x <= 272)
    for (int i = 0; i < EQUIP_SLOT_ROWS; ++i)
      if (y >= kRowsTop + gEquipRowY[i] && y < kRowsTop + 18 + gEquipRowY[i]) {
        // Clicking the row already selected opens its list; clicking another row only selects it.
        if (i == E.Slot) {
          enterList();
        } else {
          E.Slot = i;
          EquipRefreshList();
        }
        return;
      }
  if (const int tab = ClickedTab(); tab >= 0) OpenTab(tab, false);
}

// The item a list row would put in the slot.
int RowCandidate(int row) {
  // Row 0 is checked before the range test, so it always means take-off. Other rows look up the
  // spare list for equipment rows and the carried list for item rows; an unknown item gives no
  // candidate.
  if (row == 0) return EQUIP_TAKE_OFF;
  if (row < 0 || row >= EQUIP_LIST_ROWS) return EQUIP_NO_CANDIDATE;
  const int item = E.Slot < kFirstItemSlot ? ItemGetSpareEquip(gEquipRowSlot[row]) : ItemGetCarried(gEquipRowSlot[row]);
  return ItemGetDef(item) ? item : EQUIP_NO_CANDIDATE;
}

void Swap(int row) {
  switch (E.Slot) {
    case 0: EquipSwapWeapon(row); break;
    case 1: EquipSwapArmour(row); break;
    case 2: EquipSwapBracers(row); break;
    case 3: EquipSwapLeggings(row); break;
    case 4:
    case 5: EquipSwapAccessory(row, E.Slot - kFirstAccessory); break;
    // Rows 6-9 become battle-item slots 0-3.
    default: EquipSwapItemSlot(row, E.Slot - kFirstItemSlot); break;
  }
}

void ListInput() {
  if (!E.List) {
    E.State = EQUIP_STATE_SLOTS;
    return;
  }
  // Until a row is confirmed, the cursor's row feeds the stat preview through gEquipCandidate.
  const int confirmed = WinListInput(E.List);
  if (!confirmed) {
    if (E.List->Cursor >= 0) gEquipCandidate = RowCandidate(E.List->Cursor);
    if (Pressed(INP_KEY_CANCEL) || InpGetMouseButton(3)) {
      E.State = EQUIP_STATE_SLOTS;
      ClearListCursor();
    }
    return;
  }
  // After the swap the list has been rebuilt, so the cursor is cleared rather than left on a
  // shifted row.
  Swap(E.List ? E.List->Cursor : 0);
  // The status window is redrawn, since the swap can change the member's stats.
  PartyRedrawStatusWindow();
  E.State = EQUIP_STATE_SLOTS;
  ClearListCursor();
}

void OutfitInput() {
  for (int i = 0; i < EQUIP_OUTFITS; ++i) {
    // Every frame, each outfit except the chosen one is set back to its own sequence, while all
    // three are stepped.
    if (i != gEquipOutfitChoice) AcfAnimSetSequence(E.Outfit[i], i);
    AcfAnimStep(E.Outfit[i]);
  }
  if (Pressed(INP_KEY_LEFT)) gEquipOutfitChoice = gEquipOutfitChoice == 0 ? EQUIP_OUTFITS - 1 : gEquipOutfitChoice - 1;
  if (Pressed(INP_KEY_RIGHT)) gEquipOutfitChoice = gEquipOutfitChoice >= EQUIP_OUTFITS - 1 ? 0 : gEquipOutfitChoice + 1;
  // Holding up and down together picks the hidden form 3 and closes the window.
  if (InpGetKeyState(INP_KEY_UP) == INP_HELD && InpGetKeyState(INP_KEY_DOWN) == INP_HELD) {
    gPlayerForm = kHiddenOutfit;
    E.State = EQUIP_STATE_TABS;
    return;
  }
  const bool confirm = Pressed(INP_KEY_CONFIRM), cancel = Pressed(INP_KEY_CANCEL);
  if (confirm || cancel) {
    // Confirm and cancel both apply the choice. The right button closes without applying it.
    gPlayerForm = gEquipOutfitChoice;
    E.State = EQUIP_STATE_TABS;
    return;
  }
  if (InpGetMouseButton(3)) {
    E.State = EQUIP_STATE_TABS;
    return;
  }
  if (!InpGetMouseButton(2)) return;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  if (y < 160 || y > 256) return;
  for (int i = 0; i < EQUIP_OUTFITS; ++i)
    if (x >= kOutfitBoxX[i] && x < kOutfitBoxX[i] + kOutfitBoxW) {
      // A click inside an outfit box applies it at once and keeps the window open.
      gEquipOutfitChoice = static_cast<uint16_t>(i);
      gPlayerForm = static_cast<uint16_t>(i);
    }
}

void FreeOutfits() {
  for (AcfAnim*& anim : E.Outfit) {
    AcfAnimFree(anim);
    anim = nullptr;
  }
}

// Drawn once at entry into the background copy, so these parts cost nothing per frame. If
// SPLATE.CGR fails to load, the frames appear without the plate's label cells.
void ComposeBackground() {
  uint16_t* bg = E.Background;
  for (int i = 0; i < PARTY_MAIN_SLOTS; ++i)
    ChipDraw(bg, SCREEN_W, SCREEN_H, kTabX + kTabStep * i, kTabY, gPartyList[i]);
  WinDrawFrame(bg, SCREEN_W, SCREEN_H, 40, 50, 248, 70, 0, 1);
  WinDrawFrame(bg, SCREEN_W, SCREEN_H, 298, 47, 290, 134, 0, 1);
  WinDrawFrame(bg, SCREEN_W, SCREEN_H, 40, 122, 248, 128, 0, 1);
  WinDrawFrame(bg, SCREEN_W, SCREEN_H, 40, 252, 248, 88, 0, 1);
  GfxImage* plate = UiLoadCgr("SPLATE.CGR");
  if (!plate) return;
  auto cell = [&](int x, int y, int sx, int sy, int w, int h) {
    GfxDrawImage(bg, SCREEN_W, SCREEN_H, x, y, plate, sx, sy, w, h, 1);
  };
  cell(306, 97, 0, 56, 32, 28);
  cell(306, 127, 32, 56, 32, 28);
  // The four worn-piece labels are consecutive 80 x 18 cells of the plate's row at y = 84; the
  // accessory and item labels come from further along that row.
  for (int i = 0; i < 4; ++i) cell(48, 130 + 18 * i, 80 * i, 84, 80, 18);
  cell(48, 206, 320, 84, 80, 18);
  cell(48, 260, 400, 84, 80, 18);
  GfxFreeImage(plate);  // only the composition needs it
}

// Null for an unknown id, so the caller skips drawing a name; the description falls back to an
// empty text.
const char* ItemName(int id) {
  const ItemDef* d = ItemGetDef(id);
  return d ? d->Name : nullptr;
}

const char* ItemDescription(int id) {
  const ItemDef* d = ItemGetDef(id);
  return d ? d->Description : nullptr;
}

// Slots 0-5: the spare piece of list row row in, the old piece to the end of
// SpareEquip; row 0 takes the piece off when SpareEquip takes it.
int SwapWorn(int row, int (*set)(int id, int slot, int item), int slot, uint16_t old) {
  const int id = Member();
  // Taking off needs room in SpareEquip. If ItemAddSpareEquip refuses the piece, it stays worn.
  if (row == 0) {
    if (ItemAddSpareEquip(old)) set(id, slot, ITEM_NONE);
  } else if (row > 0 && row < EQUIP_LIST_ROWS) {
    const int n = gEquipRowSlot[row], item = ItemGetSpareEquip(n);
    if (!ItemGetDef(item)) return 0;
    set(id, slot, item);
    // The chosen piece leaves SpareEquip before the old one is appended. The list is rebuilt
    // because the indices in gEquipRowSlot no longer hold.
    ItemRemoveSpareEquip(n);
    if (old != ITEM_NONE) ItemAddSpareEquip(old);
  }
  EquipRefreshList();
  return 1;
}

// Has the same signature as PartySetAccessory, so SwapWorn can take either setter. Any slot other
// than weapon, armour or bracers goes to the leggings.
int SetPiece(int id, int slot, int item) {
  switch (slot) {
    case EQUIP_WEAPON: return PartySetWeapon(id, item);
    case EQUIP_ARMOUR: return PartySetArmour(id, item);
    case EQUIP_BRACERS: return PartySetBracers(id, item);
    default: return PartySetLeggings(id, item);
  }
}

int SwapPiece(int row, int slot) {
  const CharRecord* r = MemberRecord();
  if (!r) return 0;
  return SwapWorn(row, SetPiece, slot, r->Equip[slot]);
}

}  // namespace

int EquipSwapWeapon(int row) { return SwapPiece(row, EQUIP_WEAPON); }
int EquipSwapArmour(int row) { return SwapPiece(row, EQUIP_ARMOUR); }
int EquipSwapBracers(int row) { return SwapPiece(row, EQUIP_BRACERS); }
int EquipSwapLeggings(int row) { return SwapPiece(row, EQUIP_LEGGINGS); }

int EquipSwapAccessory(int row, int a) {
  const CharRecord* r = MemberRecord();
  // a is 0 or 1 for the two accessory rows; anything else swaps nothing.
  if (!r || a < 0 || a >= ACCESSORY_SLOTS) return 0;
  return SwapWorn(row, PartySetAccessory, a, r->Accessory[a]);
}

int EquipSwapItemSlot(int row, int i) {
  const CharRecord* r = MemberRecord();
  if (!r || i < 0 || i >= BATTLE_ITEM_SLOTS) return 0;
  const int id = Member();
  const uint16_t old = r->BattleItems[i];
  if (row == 0) {
    // Taking off an empty slot does nothing but still returns 1. A filled slot is cleared only
    // when the carried list takes the item back.
    if (old != ITEM_NONE && ItemAdd(old)) {
      PartySetItemSlot(id, i, ITEM_NONE);
      EquipRefreshList();
    }
    return 1;
  }
  if (row < 0 || row >= EQUIP_LIST_ROWS) return 0;
  const int n = gEquipRowSlot[row], item = ItemGetCarried(n);
  if (!ItemGetDef(item)) return 0;
  // The item is drawn from the carried list, not from SpareEquip as worn pieces are.
  PartySetItemSlot(id, i, item);
  ItemRemoveCarried(n);
  if (old != ITEM_NONE) ItemAdd(old);  // back with its full uses
  EquipRefreshList();
  return 1;
}

int EquipBuildEquipList(uint16_t kind) {
  const char* texts[EQUIP_LIST_ROWS] = {kTakeOff};
  uint32_t colours[EQUIP_LIST_ROWS] = {kRed};
  gEquipRowSlot[0] = EQUIP_TAKE_OFF;
  int rows = 1;
  const int member = Member();
  // SpareEquip is read as packed: the scan stops at the first empty entry. Rows keep only pieces
  // of the slot's type that the member can wear.
  for (int n = 0; n < kSpareEquipScan; ++n) {
    const int item = ItemGetSpareEquip(n);
    if (item == ITEM_NONE) break;
    const ItemDef* d = ItemGetDef(item);
    if (!d || d->Type != kind || !ItemCanEquip(member, item)) continue;
    texts[rows] = d->Name;
    colours[rows] = kWhite;
    gEquipRowSlot[rows++] = static_cast<uint16_t>(n);
  }
  return BuildList(rows, texts, nullptr, colours);
}

int EquipBuildItemList() {
  const char* texts[EQUIP_LIST_ROWS] = {kTakeOff};
  uint32_t colours[EQUIP_LIST_ROWS] = {kRed};
  uint8_t icons[EQUIP_LIST_ROWS] = {WINLIST_NO_ICON};
  gEquipRowSlot[0] = EQUIP_TAKE_OFF;
  int rows = 1;
  const int member = Member();
  // Battle-item rows offer any carried item the member can use, whatever its type, each with its
  // icon.
  for (int n = 0; n < ITEM_LIST_SIZE; ++n) {
    const int item = ItemGetCarried(n);
    if (item == ITEM_NONE) break;
    const ItemDef* d = ItemGetDef(item);
    if (!d || !ItemCanEquip(member, item)) continue;
    texts[rows] = d->Name;
    colours[rows] = kWhite;
    icons[rows] = d->Icon;
    gEquipRowSlot[rows++] = static_cast<uint16_t>(n);
  }
  return BuildList(rows, texts, icons, colours);
}

int EquipRefreshList() {
  // A slot outside 0-9, such as the -1 of the tab state, leaves no list.
  if (E.Slot < 0 || E.Slot >= EQUIP_SLOT_ROWS) {
    FreeList();
    return 0;
  }
  return E.Slot < kFirstItemSlot ? EquipBuildEquipList(SlotKind(E.Slot)) : EquipBuildItemList();
}

int EquipSceneEnter() {
  // Reading the presses consumes them, so the key that opened the scene does not act in its first
  // frame.
  InpIsKeyPressed(INP_KEY_CONFIRM);  // drop pending presses
  InpIsKeyPressed(INP_KEY_CANCEL);
  E.ReturnScene = SceneGetId();
  E.Background = gAuxScreenBuf;
  // The background must be grabbed before ComposeBackground draws onto it.
  UiGrabBackground(E.Background);
  // Anything left from an earlier entry is freed first, since Enter overwrites both pointers.
  FreeOutfits();
  FreeList();
  for (int i = 0; i < EQUIP_OUTFITS; ++i) {
    // Loads the same sprite file three times; each copy plays its own sequence i, one per outfit.
    E.Outfit[i] = AcfAnimLoadFromPak("DATA\\FIELD\\MAPCHR.PAK", "EQUIPCHR.ACF");
    AcfAnimSetSequence(E.Outfit[i], i);
  }
  gEquipOutfitChoice = gPlayerForm;
  gEquipCandidate = EQUIP_NO_CANDIDATE;
  ComposeBackground();
  E.Tab = 0;
  E.Slot = -1;
  E.State = EQUIP_STATE_TABS;
  SceneChange(SCENE_EQUIPMENT);
  return 1;
}

int EquipSceneLeave() {
  FreeOutfits();
  FreeList();
  // The player sprite is reloaded, since the outfit may have changed, before returning to the
  // recorded scene.
  MapLoadPlayerSprite(1);
  SceneChange(E.ReturnScene);
  return 1;
}

int EquipSceneProcess() {
  gEquipCandidate = EQUIP_NO_CANDIDATE;
  switch (E.State) {
    case EQUIP_STATE_TABS: TabsInput(); break;
    case EQUIP_STATE_SLOTS: SlotsInput(); break;
    case EQUIP_STATE_LIST: ListInput(); break;
    case EQUIP_STATE_OUTFIT: OutfitInput(); break;
    // An unknown state falls back to the tab row.
    default: E.State = EQUIP_STATE_TABS; break;
  }
  return 1;
}

int EquipDrawStatPreview() {
  const int id = Member();
  const CharRecord* r = PartyGetCharRecord(id);
  if (!r) return 0;
  FaceDraw(id, 0, kScreen, SCREEN_W, SCREEN_H, 451, 51);
  WinDrawNamePlate(id, kScreen, SCREEN_W, SCREEN_H, 306, 63);
  constexpr int kAttackY = 103, kDefenceY = 133;
  UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, 342, kAttackY, r->Attack, 3, 2);
  UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, 342, kDefenceY, r->Defence, 3, 2);
  const int a = AccessoryIndex(E.Slot);
  int attack, defence;
  // Take-off previews the member's stats with the slot's kind emptied; any other candidate is
  // computed as if that item were worn. a picks the accessory row and is 0 on other rows.
  if (gEquipCandidate == EQUIP_TAKE_OFF) {
    const uint16_t kind = SlotKind(E.Slot);
    attack = PartyPreviewAttack(id, kind, a);
    defence = PartyPreviewDefence(id, kind, a);
  } else {
    attack = PartyCalcAttack(id, gEquipCandidate, a);
    defence = PartyCalcDefence(id, gEquipCandidate, a);
  }
  const int shown[2][3] = {{r->Attack, attack, kAttackY}, {r->Defence, defence, kDefenceY}};
  for (const auto& s : shown) {
    // The arrow and new value appear only for a stat that would change, in style 2 when it rises
    // and 3 when it falls.
    if (s[1] == s[0]) continue;
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, 378, s[2], -1, 3, 2);  // the arrow
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, 402, s[2], s[1], 3, s[1] > s[0] ? 2 : 3);
  }
  return 1;
}

int EquipDrawTabs() {
  // On the outfit tab only the chip is redrawn, covering the darkened copy EquipSceneDraw put
  // there.
  if (E.Tab == EQUIP_OUTFIT_TAB)
    return ChipDraw(kScreen, SCREEN_W, SCREEN_H, kOutfitChipX, kTabY, kOutfitChip + gPlayerForm);
  ChipDraw(kScreen, SCREEN_W, SCREEN_H, kTabX + kTabStep * E.Tab, kTabY, Member());
  // The hand marks the tab. Its last argument is set once the player has gone past the tab row.
  return WinDrawHand(kScreen, SCREEN_W, SCREEN_H, 46 + kTabStep * E.Tab, 50, E.State != EQUIP_STATE_TABS);
}

int EquipDrawSlotNames() {
  const CharRecord* r = MemberRecord();
  if (!r) return 0;
  // Empty slots draw no name; the selected row's name is yellow.
  for (int i = 0; i < EQUIP_SLOT_ROWS; ++i)
    if (const char* name = ItemName(SlotItem(r, i)))
      TxtDraw(kScreen, SCREEN_W, SCREEN_H, 130, kRowsTop + gEquipRowY[i], 160, 20, name, kSlotTextSize,
              i == E.Slot ? kYellow : kWhite);
  return 1;
}

namespace {

void DrawOutfitWindow() {
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, 128, 160, 384, 96, 0, 1);
  for (int i = 0; i < EQUIP_OUTFITS; ++i) AcfAnimDraw(E.Outfit[i], kScreen, SCREEN_W, SCREEN_H, 192 + 128 * i, 224, 0);
  // All three outfits are dimmed together, and then the chosen one is drawn again on top so only
  // it stands at full brightness.
  GfxHalfFillRect16(kScreen, SCREEN_W, SCREEN_H, 144, 176, 352, 64, 0);
  if (gEquipOutfitChoice < EQUIP_OUTFITS)
    AcfAnimDraw(E.Outfit[gEquipOutfitChoice], kScreen, SCREEN_W, SCREEN_H, 192 + 128 * gEquipOutfitChoice, 224, 0);
  for (int i = 0; i < EQUIP_OUTFITS; ++i)
    TxtDraw(kScreen, SCREEN_W, SCREEN_H, 138 + 128 * i, 224, 120, 20, kOutfitLabels[i], kSlotTextSize, kWhite);
}

void DrawSlotState() {
  // Falls back to row 0's position when no row is selected.
  const int y = gEquipRowY[E.Slot >= 0 && E.Slot < EQUIP_SLOT_ROWS ? E.Slot : 0];
  if (E.State == EQUIP_STATE_SLOTS) WinDrawHand(kScreen, SCREEN_W, SCREEN_H, 112, y + 114, 0);
  GfxHalfFillRect16(kScreen, SCREEN_W, SCREEN_H, 130, y + kRowsTop, 152, 18, GfxMakeColour(255, 0, 0));
  WinListDraw(E.List, kListX, kListY);
  int shown = EQUIP_NO_CANDIDATE;
  // The description box shows the worn item while rows are browsed. In the list it shows the
  // cursor's candidate, and nothing for the take-off row.
  if (E.State == EQUIP_STATE_SLOTS)
    shown = SlotItem(MemberRecord(), E.Slot);
  else if (E.List && E.List->Cursor > 0)
    shown = RowCandidate(E.List->Cursor);
  const char* text = ItemDescription(shown);
  WinDrawTextBox(kScreen, SCREEN_W, SCREEN_H, 298, 285, 276, 54, text ? text : "");
}

}  // namespace

void EquipSceneDraw(int drawn) {
  // Nothing is drawn on passes where drawn is 0.
  if (!drawn) return;
  if (E.Background) std::memcpy(kScreen, E.Background, sizeof(uint16_t) * SCREEN_W * SCREEN_H);
  ChipDraw(kScreen, SCREEN_W, SCREEN_H, kOutfitChipX, kTabY, kOutfitChip + gPlayerForm);
  // The outfit chip is darkened here; EquipDrawTabs redraws it bright only when the outfit tab is
  // current.
  GfxHalfFillRect16(kScreen, SCREEN_W, SCREEN_H, kOutfitChipX, kTabY, 48, 48, 0);
  EquipDrawTabs();
  if (E.Tab != EQUIP_OUTFIT_TAB) EquipDrawStatPreview();
  if (E.State == EQUIP_STATE_SLOTS || E.State == EQUIP_STATE_LIST)
    DrawSlotState();
  else if (E.State == EQUIP_STATE_OUTFIT)
    DrawOutfitWindow();
  if (E.Tab != EQUIP_OUTFIT_TAB) EquipDrawSlotNames();
  // Only the 576 x 336 view at (32,32) reaches the surface.
  GfxWriteSurfaceRect(nullptr, 32, 32, kScreen, SCREEN_W, SCREEN_H, 32, 32, 576, 336);
}
