// The equipment screen (scene 9): tabs for the first four party members and
// the heroine's outfit; a member's ten slots (four worn pieces, two
// accessories, four battle items) with a candidate list each and a preview of
// attack and defence; the outfit window with three outfits and a hidden
// fourth. Returns to the scene that opened it.
#pragma once

#include <cstdint>

#include "game/gamestate.h"

struct AcfAnim;
struct WinList;

constexpr int EQUIP_SLOT_ROWS = 10;  // weapon, armour, bracers, leggings, 2 accessories, 4 battle items
constexpr int EQUIP_OUTFIT_TAB = 4;
constexpr int EQUIP_OUTFITS = 3;                     // shown in the window; the fourth is hidden
constexpr int EQUIP_LIST_ROWS = 1 + ITEM_LIST_SIZE;  // the take-off row and every carried item
constexpr uint16_t EQUIP_TAKE_OFF = 0xFFFF;          // row slot and candidate of the take-off row
constexpr int EQUIP_NO_CANDIDATE = -1;

enum { EQUIP_STATE_TABS, EQUIP_STATE_SLOTS, EQUIP_STATE_LIST, EQUIP_STATE_OUTFIT };

struct EquipCtx {
  AcfAnim* Outfit[EQUIP_OUTFITS];  // "EQUIPCHR.ACF", sequences 0-2
  uint16_t* Background;            // gAuxScreenBuf, the grabbed and decorated screen
  WinList* List;                   // the candidate list, or null
  int ReturnScene;
  int State;  // EQUIP_STATE_*
  int Tab;    // 0-3 party position, 4 the outfit
  int Slot;   // 0-9, -1 none
};
extern EquipCtx gEquipCtx;
extern uint16_t gEquipRowSlot[EQUIP_LIST_ROWS];  // per list row its inventory slot
extern uint16_t gEquipOutfitChoice;
extern int gEquipCandidate;  // -1 no row highlighted, 0xFFFF the take-off row, else an item id
extern const int gEquipRowY[EQUIP_SLOT_ROWS];

int EquipSceneEnter();
int EquipSceneLeave();
int EquipSceneProcess();
void EquipSceneDraw(int drawn);

// Rebuilds the candidate list of the current slot (cursor cleared).
int EquipRefreshList();
int EquipBuildEquipList(uint16_t kind);
int EquipBuildItemList();

// Confirms list row row on a slot of the current member: an item row puts
// that item in, the old one back to the lists; row 0 takes the slot's item
// off when the lists take it. Rebuild the list.
int EquipSwapWeapon(int row);
int EquipSwapArmour(int row);
int EquipSwapBracers(int row);
int EquipSwapLeggings(int row);
int EquipSwapAccessory(int row, int a);
int EquipSwapItemSlot(int row, int i);

// The member panel with attack and defence, and what they would become.
int EquipDrawStatPreview();
int EquipDrawTabs();
int EquipDrawSlotNames();
