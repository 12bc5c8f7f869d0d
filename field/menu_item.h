// The item menu, scene 4, opened over the field: use, discard and the
// valuables list, with the choice of a party member and the use message.
#pragma once

#include <cstdint>

struct WinList;

// Item menu states.
enum : int {
  ITEM_STATE_USE = 0,
  ITEM_STATE_MEMBER = 1,
  ITEM_STATE_MESSAGE = 2,
  ITEM_STATE_USED = 3,
  ITEM_STATE_TOP = 4,
  ITEM_STATE_DISCARD = 5,
  ITEM_STATE_QUESTION = 6,
  ITEM_STATE_VALUABLES = 8,
  ITEM_STATE_SPECIAL = 9,
};
// Bits of Enabled.
constexpr uint8_t ITEM_MENU_USE_DISCARD = 0x10;
constexpr uint8_t ITEM_MENU_VALUABLES = 0x01;
constexpr int ITEM_MESSAGE_SIZE = 132;

struct ItemMenuCtx {
  int ReturnScene;
  uint16_t* Background;  // gAuxScreenBuf while open, with the branch titles drawn in
  int State;
  WinList* TopMenu;
  WinList* List;
  WinList* YesNo;
  uint8_t Enabled;
  int ChosenItem;    // the item id (use) or the carried slot (discard)
  int TargetCursor;  // party slot 0-3
  int UpRepeat, DownRepeat;
  uint16_t PulseAngle;
  char Message[ITEM_MESSAGE_SIZE];
};
extern ItemMenuCtx gItemMenu;

// Opens the item menu over the current scene, which it returns to.
int ItemMenuSceneEnter();
int ItemMenuSceneProcess();
void ItemMenuSceneDraw(int drawn);
// Back to the scene the menu was opened from.
int ItemMenuSceneLeave();

// 1 when carried item id can be picked in the use list: recovery items and
// raises, the lucky dice with a return point stored, the reversal lantern on
// the world map.
int ItemMenuIsUsable(int id);
