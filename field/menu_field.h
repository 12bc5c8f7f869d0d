// The field command menu: seven commands over the map (examine, items, field
// magic, equipment, status, formation, system), the system submenu (load,
// settings, quit), and the panels of the place with the double-hour and of
// the money.
#pragma once

#include <cstdint>

struct WinList;

// Menu states.
enum : int { FIELD_MENU_COMMANDS = 0, FIELD_MENU_SYSTEM = 4 };
// Command rows.
enum : int {
  FIELD_CMD_EXAMINE = 0,
  FIELD_CMD_ITEMS,
  FIELD_CMD_MAGIC,
  FIELD_CMD_EQUIPMENT,
  FIELD_CMD_STATUS,
  FIELD_CMD_FORMATION,
  FIELD_CMD_SYSTEM,
  FIELD_CMD_COUNT
};
// System rows.
enum : int { FIELD_SYS_LOAD = 0, FIELD_SYS_SETTINGS, FIELD_SYS_QUIT, FIELD_SYS_COUNT };

extern WinList* gFieldMenuList;    // the commands, null when closed
extern WinList* gFieldMenuSystem;  // the system submenu, null when closed
extern int gFieldMenuState;

// The double-hour names by clock / 512 (Big5).
extern const char* const gDoubleHourNames[12];

// Opens the command menu from the player's step: the list, the player
// standing, the panels composed into gAuxScreenBuf.
int MenuFieldOpen();
// The open menu's frame (field state 2): cancel closes it, a command runs.
int MenuFieldProcess();
// Draws the open lists, the place and double-hour panel and the money panel
// into gScreenBuf.
int MenuFieldDrawPanels();
// Closes both lists: the field walks again (state 1).
int MenuFieldClose();
// Opens the system submenu (state 4).
int MenuFieldSystemOpen();
// Frees the system submenu: back to the commands (state 0).
int MenuFieldFreeSystem();
// Composes the two panels into gAuxScreenBuf: the place's name and the
// double-hour at (0, 0) 192 x 64, the money at (0, 320) 100 x 18.
int MenuFieldRenderPanel();

// The background of a screen opened over the current scene: that scene drawn
// twice by force, then the whole back surface read into dst (640 x 480).
int MenuGrabBackground(uint16_t* dst);
