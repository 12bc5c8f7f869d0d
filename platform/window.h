// The game window, its message queue and the modal dialogs.
//
// The layer keeps the window's events on the main thread: every message peek,
// present and wait drains them, updates the key, mouse, pad and focus state
// the input services read, and queues only the messages the window procedure
// handles (everything else, mouse motion included, is dropped, so taking one
// message per pass never builds a backlog).
#pragma once

#include <cstdint>
#include <string>

struct PlatWindow;

// Message ids delivered to the window procedure.
enum : uint32_t {
  PLAT_MSG_NONE = 0,
  PLAT_MSG_ACTIVATE,    // wParam: non-zero when the window became active
  PLAT_MSG_PAINT,       // the picture must be drawn again
  PLAT_MSG_CLOSE,       // the window's close button, Alt+F4, or sent by the game
  PLAT_MSG_KEYDOWN,     // wParam: virtual key (PLAT_VK_*); also sent for auto-repeat
  PLAT_MSG_CHAR,        // wParam: the character (ASCII; Esc 27, Tab 9, Enter 13, Backspace 8)
  PLAT_MSG_SYSCOMMAND,  // wParam: PLAT_SC_*
  PLAT_MSG_COMMAND,     // wParam: menu command or control id
  PLAT_MSG_MENUSELECT,  // lParam 0: the menu closed
  PLAT_MSG_QUIT,        // wParam: the exit code given to PlatPostQuitMessage
  PLAT_MSG_INITDIALOG,  // to a dialog procedure when the dialog opens
};

// System commands.
inline constexpr uintptr_t PLAT_SC_KEYMENU = 0xF100;  // Alt or F10 pressed alone
inline constexpr uintptr_t PLAT_SC_CLOSE = 0xF060;

// Virtual-key numbers of PLAT_MSG_KEYDOWN. Digits and letters are their ASCII
// upper-case codes ('0'-'9' = 48-57, 'A'-'Z' = 65-90).
enum : uintptr_t {
  PLAT_VK_BACK = 8,
  PLAT_VK_TAB = 9,
  PLAT_VK_RETURN = 13,
  PLAT_VK_SHIFT = 16,
  PLAT_VK_CONTROL = 17,
  PLAT_VK_MENU = 18,  // Alt
  PLAT_VK_PAUSE = 19,
  PLAT_VK_ESCAPE = 27,
  PLAT_VK_SPACE = 32,
  PLAT_VK_PRIOR = 33,
  PLAT_VK_NEXT = 34,
  PLAT_VK_END = 35,
  PLAT_VK_HOME = 36,
  PLAT_VK_LEFT = 37,
  PLAT_VK_UP = 38,
  PLAT_VK_RIGHT = 39,
  PLAT_VK_DOWN = 40,
  PLAT_VK_INSERT = 45,
  PLAT_VK_DELETE = 46,
  PLAT_VK_F1 = 112,  // F1-F12 are 112-123
};

struct PlatMsg {
  PlatWindow* window;
  uint32_t id;
  uintptr_t wParam;
  intptr_t lParam;
};

using PlatWndProc = intptr_t (*)(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);

// Creates the game window: a borderless popup covering the whole desktop, or,
// when the setting Platform\WindowScale is 1 or more, a window of 640x480 times
// that scale (PlatWindowSizeForScale). The icon is resource 101. Null on
// failure, said once on standard error with the reason; also when SDL found no
// usable display and fell back on a driver that shows nothing (outside test
// mode, a driver named in SDL_VIDEODRIVER is taken as asked for).
PlatWindow* PlatWindowCreate(const char* className, const char* caption, PlatWndProc proc);
// The window size of a WindowScale on a desktop: 640x480 times the scale,
// lowered to the largest whole factor the desktop holds (at least 1, at most 8).
void PlatWindowSizeForScale(int desktopWidth, int desktopHeight, uint32_t scale, int* width, int* height);
void PlatWindowShow(PlatWindow* window);
void PlatWindowDestroy(PlatWindow* window);
// The desktop's size in pixels as the system reports it now.
void PlatGetScreenSize(int* width, int* height);

// Pumps the window events; true when a message waits (it is not removed).
bool PlatPeekMessage();
// Removes the oldest message, waiting for one when none waits. False for the
// quit message (which is still stored in out).
bool PlatGetMessage(PlatMsg* out);
// Characters are queued by the layer together with their key-down messages,
// so translating adds nothing; kept for the shape of the loop.
void PlatTranslateMessage(const PlatMsg* msg);
// Calls the window procedure with the message.
intptr_t PlatDispatchMessage(const PlatMsg* msg);
// Calls the window procedure at once (re-entrant, like a direct call).
intptr_t PlatSendMessage(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);
// Queues a message behind the waiting ones.
void PlatPostMessage(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);
void PlatPostQuitMessage(int exitCode);
// What the system does with a message the game passes on: PLAT_SC_CLOSE
// becomes PLAT_MSG_CLOSE; PLAT_SC_KEYMENU opens the window's attached menu
// (PlatTrackMenu); everything else is accepted and ignored.
intptr_t PlatDefWindowProc(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam);

// Drains the window events now (the layer does this in every peek, present
// and wait; this is for loops that do none of those).
void PlatPumpEvents();

// Makes what was last presented the picture under a dialog or menu.
void PlatShowGdiSurface();

// Modal dialogs from the resources, drawn by the layer over the game's last
// picture and driven by keyboard and mouse: Tab moves the focus through the
// edit boxes, list boxes and buttons (Shift+Tab back), the arrow keys move it
// between buttons and the selection in a list box, Enter presses the focused
// button (elsewhere the default one, else id 1), Esc is the command of id 2, a
// click presses a button, focuses an edit box or selects a list row. The focus
// starts on the first edit box, else on the default button; an edit box taking
// the focus has its text selected, so typing replaces it. The procedure gets PLAT_MSG_INITDIALOG
// when the dialog opens and PLAT_MSG_COMMAND with the control id for each
// press; it ends the dialog with PlatEndDialog. Returns the result, or -1 when
// the resource does not exist.
struct PlatDialog;
using PlatDlgProc = intptr_t (*)(PlatDialog* dialog, uint32_t id, uintptr_t wParam, intptr_t lParam);
int PlatDialogBox(int resourceId, PlatWindow* owner, PlatDlgProc proc);
void PlatEndDialog(PlatDialog* dialog, int result);

// The dialog open now (innermost), null when none is.
PlatDialog* PlatActiveDialog();
// An edit box's text (UTF-8); false when the dialog has no edit box of that id.
bool PlatDlgSetItemText(PlatDialog* dialog, int id, const char* utf8);
bool PlatDlgGetItemText(PlatDialog* dialog, int id, std::string* out);
// An edit box's unsigned number: set as decimal; read back only when the text
// is a decimal number below 2^32 (blanks around it allowed), else false and
// out is untouched.
bool PlatDlgSetItemInt(PlatDialog* dialog, int id, uint32_t value);
bool PlatDlgGetItemInt(PlatDialog* dialog, int id, uint32_t* out);
// A list box: adds a row at the end (its index, -1 for no such list); selects
// a row, or none with -1 (false for a row it does not have).
int PlatDlgListAdd(PlatDialog* dialog, int id, const char* utf8);
bool PlatDlgListSelect(PlatDialog* dialog, int id, int row);
int PlatDlgListSelection(PlatDialog* dialog, int id);  // -1: none
int PlatDlgListCount(PlatDialog* dialog, int id);

// Menus from the resources: a bar of popups, each holding items (a text and a
// command id), separators and popups of their own.
struct PlatMenu;
// Null when the resource does not exist.
PlatMenu* PlatLoadMenu(int resourceId);
void PlatDestroyMenu(PlatMenu* menu);  // detach it first; null does nothing
// Attaches a menu to the window (null detaches); the previous one stays alive.
void PlatSetMenu(PlatWindow* window, PlatMenu* menu);
PlatMenu* PlatGetMenu(PlatWindow* window);
// Opens the window's attached menu as the keyboard menu command does: a modal
// loop over the game's last picture (the game loop waits, as under a dialog).
// Left and Right move across the bar, Up and Down through a popup, Enter or
// Right opens a popup, Enter chooses an item, Esc closes one level, Alt or F10
// closes the menu; a click opens a popup or chooses an item, a click outside
// closes the menu. When it closes the window procedure gets
// PLAT_MSG_MENUSELECT with lParam 0 at once, and a chosen item comes later as
// a queued PLAT_MSG_COMMAND with its id. Returns the chosen id, 0 for none (or
// no menu attached).
int PlatTrackMenu(PlatWindow* window);
