// Debug mode's actions: the hot keys, the debug menu and its dialogs, the
// field overlay and the screenshot writer.
#pragma once

#include <cstdint>

struct PlatDialog;
struct PlatMenu;
struct PlatWindow;

// The debug menu while it is attached to the main window.
extern PlatMenu* gDebugMenu;
// A Big5 line shown at the top of the overlay; empty unless something sets it.
extern char gDebugOverlayText[64];

// A debug key (Tab, 1, 2, 3, G, H, L as virtual keys); other keys do nothing.
// 1 when the key had an action.
int DbgHotKey(uintptr_t key);
// A debug menu command by its exact id: 1 when it is one of the menu's, 0 for
// any other id (which then goes to the default procedure).
int DbgMenuCommand(uintptr_t id);
// The keyboard menu command: shows the last picture, loads the debug menu and
// attaches it to the window (the default procedure then opens it).
int DbgMenuOpen(PlatWindow* window);
// The menu closed: detaches and destroys it and puts the back surface whole
// onto the primary surface to paint over it.
int DbgMenuClosed(PlatWindow* window);

// Warps the heroine to the place of a warp command id: the map, then the
// actors freed and the view redrawn. 0 for an id that is no warp.
int DbgWarp(int id);
// Dialog 115: the episode number (OK stores it, 執行 stores it and ends with 1,
// 取消 ends with 0).
intptr_t DbgEpisodeDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Starts the episode's event script ("EVT_%03d.vsr", label 0) with the field
// in state 1: 1 when it started; else 0 and the episode moves on by one.
int DbgRunEpisode();
// The overlay of the current level onto the back surface. 1.
int DbgDrawOverlay();

// Writes the composition image as "SCENE%03d.BMP" (24-bit, bottom-up) in the
// pictures folder, taking the next free number from n on; never replaces a
// file. 1 written; 0 when it could not be (said on standard error, no file
// left).
int AppSaveScreenshot(int n);
