/*
 * Runs the field command menu over the map. MenuFieldOpen builds the command list and composes the
 * place, double-hour and money panels into gAuxScreenBuf. MenuFieldProcess then routes each
 * frame's input by gFieldMenuState, and MenuFieldDrawPanels copies the lists and the composed
 * panels onto gScreenBuf. While the system submenu is open it sits in its own list beside the
 * commands and the state is FIELD_MENU_SYSTEM. A chosen command either opens the submenu or hands
 * over to another screen, after MenuFieldClose has freed the lists and set the field back to
 * walking.
 */
#include "field/menu_field.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "field/equip.h"
#include "field/formation.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/menu_item.h"
#include "field/menu_magic.h"
#include "field/status.h"
#include "game/bgm.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/shell.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/window.h"

WinList* gFieldMenuList = nullptr;
WinList* gFieldMenuSystem = nullptr;
// Picks which list MenuFieldProcess feeds input to; MenuFieldClose and MenuFieldFreeSystem both
// put it back to FIELD_MENU_COMMANDS.
int gFieldMenuState = FIELD_MENU_COMMANDS;

// Indexed by MapGetClock() / kHourTicks % 12 in MenuFieldRenderPanel, so the twelve names repeat
// every 12 x 512 = 6144 clock ticks.
const char* const gDoubleHourNames[12] = {
    " \xA4l\xAE\xC9",     //  子時
    " \xA4\xA1\xAE\xC9",  //  丑時
    " \xB1G\xAE\xC9",     //  寅時
    " \xA5\x66\xAE\xC9",  //  卯時
    " \xA8\xB0\xAE\xC9",  //  辰時
    " \xA4x\xAE\xC9",     //  巳時
    " \xA4\xC8\xAE\xC9",  //  午時
    " \xA5\xBC\xAE\xC9",  //  未時
    " \xA5\xD3\xAE\xC9",  //  申時
    " \xA8\xBB\xAE\xC9",  //  酉時
    " \xA6\xA6\xAE\xC9",  //  戌時
    " \xA5\xE8\xAE\xC9",  //  亥時
};

namespace {

// Rows are in FIELD_CMD order, and RunCommand reads the chosen cursor row through the same enum.
const char* const kCommands[FIELD_CMD_COUNT] = {
    " \xBD\xD5  \xAC"
    "d ",  //  調  查
    " \xB9"
    "D  \xA8\xE3 ",          //  道  具
    " \xB3N  \xAAk ",        //  術  法
    " \xB8\xCB  \xB3\xC6 ",  //  裝  備
    " \xAA\xAC  \xBA"
    "A ",                    //  狀  態
    " \xB6\xA4  \xA7\xCE ",  //  隊  形
    " \xA8t  \xB2\xCE ",     //  系  統
};
const char* const kSystem[FIELD_SYS_COUNT] = {
    "\xC5\xAA\xA1@\xA8\xFA ",  // 讀　取
    "\xB3]\xA1@\xA9w",         // 設　定
    "\xB5\xB2\xA1@\xA7\xF4",   // 結　束
};
// Formatted with snprintf, where %6d right-aligns the amount in six columns.
constexpr const char* kMoneyFormat = "@6\xAA\xF7@7  %6d";  // @6金@7  %6d

constexpr int kListX = 48, kListY = 48, kListW = 92, kListH = 156;
constexpr int kSystemX = 140, kSystemY = 110, kSystemW = 72, kSystemH = 80;
// The place panel: composed at (0, 0) of gAuxScreenBuf, shown at (384, 48).
constexpr int kPlaceW = 192, kPlaceH = 64, kPlaceX = 384, kPlaceY = 48;
// The money strip: composed at (0, 320), shown in a window at (456, 112).
constexpr int kMoneyY = 320, kMoneyW = 100, kMoneyH = 18;
constexpr int kMoneyWinX = 456, kMoneyWinY = 112, kMoneyWinW = 120, kMoneyWinH = 32;
constexpr int kMoneyX = 472, kMoneyShownY = 118;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kHourColour = 0x40FFE0;   // RGB (224, 255, 64)
constexpr uint32_t kMoneyColour = 0x00FFFF;  // RGB (255, 255, 0)
constexpr int kCancelSe = 1;
constexpr int kHourTicks = 512;

// Queries both arrows and discards the answers; the open functions call it right after building a
// list and before that list's first input.
void ConsumeUpDown() {
  InpIsKeyPressed(INP_KEY_DOWN);
  InpIsKeyPressed(INP_KEY_UP);
}

// Cancel is either the cancel key or mouse button 3.
bool Cancelled() { return InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3); }

// Closes the menu and opens the screen of a command row.
void RunCommand(int row) {
  // Examine and system never close the menu here: examine hands over to MapExamineCommand, and
  // system stacks the submenu beside the commands.
  if (row == FIELD_CMD_EXAMINE) {
    MapExamineCommand();
    return;
  }
  if (row == FIELD_CMD_SYSTEM) {
    MenuFieldSystemOpen();
    return;
  }
  // Every other command closes the menu first. That frees both lists and sets gFieldState to
  // walking, so the field is walking again when the opened screen hands back.
  MenuFieldClose();
  switch (row) {
    case FIELD_CMD_ITEMS: ItemMenuSceneEnter(); break;
    case FIELD_CMD_MAGIC: MagicSceneEnter(); break;
    case FIELD_CMD_EQUIPMENT: EquipSceneEnter(); break;
    case FIELD_CMD_STATUS: StatusSceneEnter(); break;
    case FIELD_CMD_FORMATION: FormSceneEnter(); break;
    default: break;
  }
}

void RunSystem(int row) {
  // The menu closes before the choice runs. Quit posts a close message to the main window instead
  // of changing scene.
  MenuFieldClose();
  switch (row) {
    case FIELD_SYS_LOAD: SceneEnter(SCENE_SAVE, 0); break;
    case FIELD_SYS_SETTINGS: SceneEnter(SCENE_OPTIONS, 0); break;
    case FIELD_SYS_QUIT: PlatSendMessage(gMainWnd, PLAT_MSG_CLOSE, 0, 0); break;
    default: break;
  }
}

}  // namespace

int MenuFieldOpen() {
  WinListFree(gFieldMenuList);
  // Any list left from before is freed before its replacement is built.
  gFieldMenuList = WinListCreate(FIELD_CMD_COUNT, kListW, kListH, kCommands, nullptr, nullptr);
  ConsumeUpDown();
  // Sets actor 0's animation to its sequence reduced modulo 8, so sequence 13 becomes 5.
  MapSetActorAnim(0, gActorSequence[0] % 8);
  gFieldMenuState = FIELD_MENU_COMMANDS;
  // The panels are composed only here, and MenuFieldDrawPanels just copies them. Money or clock
  // changes made while the menu is open therefore do not show.
  MenuFieldRenderPanel();
  return 1;
}

int MenuFieldProcess() {
  // Only one list takes input in a frame: the commands in the command state, the submenu in the
  // system state.
  if (gFieldMenuState == FIELD_MENU_COMMANDS) {
    if (Cancelled()) {
      MenuFieldClose();
      SndPlaySe(kCancelSe);
    } else if (WinListInput(gFieldMenuList)) {
      RunCommand(gFieldMenuList->Cursor);
    }
  } else if (gFieldMenuState == FIELD_MENU_SYSTEM) {
    if (Cancelled()) {
      // Cancelling the submenu frees just the submenu; the command list stays open beneath it.
      MenuFieldFreeSystem();
      SndPlaySe(kCancelSe);
    } else if (WinListInput(gFieldMenuSystem)) {
      RunSystem(gFieldMenuSystem->Cursor);
    }
  }
  return 1;
}

int MenuFieldDrawPanels() {
  if (gFieldMenuList) WinListDraw(gFieldMenuList, kListX, kListY);
  if (gFieldMenuSystem) WinListDraw(gFieldMenuSystem, kSystemX, kSystemY);
  // Each panel is a frame drawn on gScreenBuf, then a copy of its composed area from
  // gAuxScreenBuf. The place panel is 192 x 64 from (0, 0) to (384, 48). The money is 100 x 18
  // from (0, 320) to (472, 118), inside the 120 x 32 window at (456, 112).
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kPlaceX, kPlaceY, kPlaceW, kPlaceH, 0, 1);
  GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, kPlaceX, kPlaceY, gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, 0, kPlaceW, kPlaceH,
            1);
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kMoneyWinX, kMoneyWinY, kMoneyWinW, kMoneyWinH, 0, 1);
  GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, kMoneyX, kMoneyShownY, gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, kMoneyY,
            kMoneyW, kMoneyH, 1);
  return 1;
}

int MenuFieldClose() {
  // The submenu goes first (which also drops the state to commands), then the command list itself.
  if (gFieldMenuSystem) MenuFieldFreeSystem();
  WinListFree(gFieldMenuList);
  gFieldMenuList = nullptr;
  gFieldMenuState = FIELD_MENU_COMMANDS;
  gFieldState = FIELD_STATE_WALKING;
  return 1;
}

int MenuFieldSystemOpen() {
  WinListFree(gFieldMenuSystem);
  gFieldMenuSystem = WinListCreate(FIELD_SYS_COUNT, kSystemW, kSystemH, kSystem, nullptr, nullptr);
  ConsumeUpDown();
  gFieldMenuState = FIELD_MENU_SYSTEM;
  return 1;
}

int MenuFieldFreeSystem() {
  WinListFree(gFieldMenuSystem);
  gFieldMenuSystem = nullptr;
  gFieldMenuState = FIELD_MENU_COMMANDS;
  return 1;
}

int MenuFieldRenderPanel() {
  // Both areas are cleared first because gAuxScreenBuf also holds the backgrounds grabbed by the
  // item and magic screens.
  for (int y = 0; y < kPlaceH; ++y) std::fill_n(gAuxScreenBuf + y * SCREEN_W, kPlaceW, uint16_t{0});
  for (int y = kMoneyY; y < kMoneyY + kMoneyH; ++y) std::fill_n(gAuxScreenBuf + y * SCREEN_W, kMoneyW, uint16_t{0});
  // A map name fills its 64 bytes without a terminator.
  char name[MAP_NAME_SIZE + 1] = {};
  // MapNameLength gives the byte count to copy, and the zeroed buffer, one byte longer than a
  // name, supplies the terminator.
  const int length = MapNameLength(gMapData.Name);
  std::memcpy(name, gMapData.Name, static_cast<size_t>(length));
  // Centres the name on x = 96, half the 192-pixel panel, at 9 pixels per byte: a 10-byte name
  // starts at 96 - 45 = 51.
  TxtDraw(gAuxScreenBuf, SCREEN_W, SCREEN_H, 96 - length * 9 / 2, 12, 160, 18, name, 18, kWhite);
  // A clock of 6000 gives 6000 / 512 = 11, the twelfth name; 7000 gives 13 % 12 = 1, the second.
  TxtDraw(gAuxScreenBuf, SCREEN_W, SCREEN_H, 66, 36, 62, 20, gDoubleHourNames[MapGetClock() / kHourTicks % 12], 20,
          kHourColour);
  char money[32];
  std::snprintf(money, sizeof money, kMoneyFormat, static_cast<int>(gMoney));
  TxtDraw(gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, kMoneyY, kMoneyW, kMoneyH, money, 18, kMoneyColour);
  return 1;
}

int MenuGrabBackground(uint16_t* dst) {
  // The current scene is drawn twice with its draw flag set. Then the whole back surface is read
  // into dst, and GfxReadSurface's result is returned.
  SceneDraw(1);
  SceneDraw(1);
  return GfxReadSurface(dst, nullptr);
}
