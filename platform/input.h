// Keyboard, mouse and pad state, kept from the window's events.
//
// The window's event pump (main thread) writes this state; the reads below
// may come from any thread and see the state of the last pumped events.
#pragma once

#include <cstdint>

struct PlatWindow;

// Whether the game window has the input focus; readable from any thread. False
// while a modal dialog of the layer runs over it: the input is the dialog's.
bool PlatWindowIsForeground();

// Opens the input services and finds the pad: the first game controller or
// joystick plugged in at this moment (one plugged in later is not seen; one
// pulled out reads as failing). False when the event system cannot start.
bool PlatInputOpen(PlatWindow* window);
// Closes the pad and the keyboard and mouse devices.
void PlatInputClose();

// The keyboard device. Open only after PlatInputOpen; false otherwise.
bool PlatKeyboardOpen();
void PlatKeyboardClose();
// The 256-byte state by the game's scan code (1 Esc, 28 Enter, 57 Space, 200
// up ...): 0x80 for a key that is down or went down since the last read (so a
// press shorter than the time between two reads is still seen once), 0
// otherwise. Keys that have no game scan code never show. False while the
// keyboard is not open.
bool PlatKeyboardGetState(uint8_t state[256]);

// The mouse device. Open only after PlatInputOpen; false otherwise.
bool PlatMouseOpen();
void PlatMouseClose();
// Left (0) and right (1) buttons: PLAT_BUTTON_DOWN while down, and
// PLAT_BUTTON_WENT_DOWN when the button went down since the last read, so that
// a click shorter than the time between two reads is still seen once. Each
// read clears the second bit. False while not open.
enum : uint8_t { PLAT_BUTTON_DOWN = 0x80, PLAT_BUTTON_WENT_DOWN = 0x01 };
bool PlatMouseGetButtons(uint8_t buttons[2]);
// The cursor's last position over the window in the 640x480 picture's
// coordinates (the window's scaling and letterbox undone); outside the
// picture it lies outside 0-639 or 0-479. False before the input is open.
bool PlatCursorPosClient(PlatWindow* window, int* x, int* y);
// Moves the system pointer to a point of the 640x480 picture (through the
// window's scaling and letterbox). The cached position takes the point at once,
// so the next read sees it even before the window reports the move; in the
// test mode only the cached position moves.
void PlatWarpPointer(int x, int y);
// The system pointer's display count over the window: show adds one, hide
// takes one away, and the pointer shows while the count is 0 or more (it
// starts at 0). Returns the new count. Closing the input shows the pointer
// again, the count back at 0.
int PlatShowCursor(bool show);

// The pad, as joystick 0: 1 when one was found at open, else 0.
int PlatJoyNumDevs();
// Axis ranges: every axis reads 0-65535, centred at 32768.
struct PlatJoyCaps {
  uint32_t xMin, xMax, yMin, yMax, zMin, zMax;
};
bool PlatJoyGetCaps(int id, PlatJoyCaps* caps);
// The x (right positive), y (down positive) and z axes and 32 button bits
// (bit n is button n). A D-pad or hat pushes x and y to their ends. False for
// an id other than 0, without a pad, or once the pad was pulled out.
struct PlatJoyPos {
  uint32_t x, y, z, buttons;
};
bool PlatJoyGetPos(int id, PlatJoyPos* pos);
