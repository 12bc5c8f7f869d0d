// Keyboard, mouse and pad input with configurable logical keys.
//
// The input thread polls the keyboard and the pad (InpPoll) and keeps a live
// state and press/release latches per scan code; the main thread takes a
// snapshot of them once a frame (InpUpdate) and asks questions of it.
#pragma once

#include <atomic>
#include <cstdint>

struct PlatWindow;

// Logical ids: keys 256-263 stand for configurable scan codes; 320-323 are
// the pad-button masks that press keys 260-263.
enum : int {
  INP_KEY_UP = 256,
  INP_KEY_DOWN = 257,
  INP_KEY_LEFT = 258,
  INP_KEY_RIGHT = 259,
  INP_KEY_CONFIRM = 260,
  INP_KEY_CANCEL = 261,
  INP_KEY_BUTTON3 = 262,
  INP_KEY_BUTTON4 = 263,
  INP_JOY_CONFIRM = 320,
  INP_JOY_CANCEL = 321,
  INP_JOY_BUTTON3 = 322,
  INP_JOY_BUTTON4 = 323,
};

// Key states of the live and frame arrays.
enum : uint8_t { INP_UP = 0, INP_PRESSED = 1, INP_RELEASED = 2, INP_HELD = 3 };

// Scan codes of the logical keys 256-263 and button masks of 320-323; written
// by the main thread, read by the input thread.
extern std::atomic<int> gKeyCode[8];
extern std::atomic<int> gJoyButtonMask[4];
extern int gJoyPresent;
// Pad x minimum, x range, y minimum, y range, z minimum, z range.
extern int gJoyCalib[6];
extern std::atomic<uint32_t> gJoyButtons;
extern uint8_t gKeyRaw[256];
extern std::atomic<uint8_t> gKeyLiveState[256];
extern std::atomic<uint8_t> gKeyLivePress[256];
extern std::atomic<uint8_t> gKeyLiveRelease[256];
extern uint8_t gKeyFrameState[256];
extern uint8_t gKeyFramePress[256];
extern uint8_t gKeyFrameRelease[256];
// x, y, left held, right held, left pressed, right pressed, left released, right released.
extern int gMouseState[8];
extern PlatWindow* gInpHwnd;

// Opens the keyboard, the mouse and the pad found now. 0 (with everything
// released) when the keyboard or mouse cannot be opened.
int InpInit(void* instance, PlatWindow* window);
// 1 when a pad is there: records its axis ranges and sets the masks 1, 2, 4, 8.
int InpDetectJoy();
int InpInitKeyboard(PlatWindow* window);
int InpInitMouse(PlatWindow* window);
int InpRelease();

// Input thread, every 32 ms: the per-key state machine. 0, changing nothing,
// while the window is in the background or the keyboard cannot be read.
int InpPoll();
// Adds the pad's directions and buttons to gKeyRaw as presses of the
// configured keys. 0 without a pad or when it cannot be read.
int InpPollJoy();

// Main thread, once a frame: snapshots the live key state and reads the mouse.
// A key that went down and up again since the last snapshot is pressed (1) in
// this one and released (2) in the next.
int InpUpdate();
// Whether the key (scan code, or logical id 256-263) was pressed: reported
// once, from the snapshot. 0 in the background and for a code outside 0-255.
int InpIsKeyPressed(int id);
// Asks for the key's press only to drop it: the snapshot's press and one
// latched since (made while the frame's pass ran) both go. 1 when there was one.
int InpDiscardPress(int id);
// For ids 256-263 the same for a release; for a scan code its frame state;
// -1 for anything else. 0 in the background, where no latch is used up.
int InpIsKeyReleased(int id);
// The frame state (0-3) of a key; 0 in the background.
int InpGetKeyState(int id);
// The live state (0-3) of a key, whatever the window.
int InpGetKeyLiveState(int id);
// Drops every press and release, for a screen that opens: a key that is down
// now stays held (state 3) and gives no press until it is pressed again.
int InpClearKeys();
// For a scene that runs within the pass of the screen it follows: drops from
// the frame snapshot the key presses already asked for and the mouse's edges,
// so that it sees only the presses nobody used. Held keys and buttons stay.
int InpDropUsedInput();
// Ids 256-263 take a scan code 0-255, 320-323 a button mask. 1 when set.
int InpSetKeyConfig(int id, int code);
// The scan code or mask of a logical id, -1 for any other id.
int InpGetKeyConfig(int id);
// Shift-JIS name of a key (ids 256-263 mapped; "" for an unnamed code) or,
// from 320 on, of a pad button. Null for anything else.
const char* InpGetKeyName(int id);
// The name of the lowest bit of a mask (ids 320-323 give their masks); null
// when no bit is set.
const char* InpGetJoyButtonName(int idOrMask);
uint32_t InpGetJoyButtons();

// The cursor and the buttons, with their edges since the last frame.
void InpUpdateMouse();
// Kind 0/1 left/right held, 2/3 pressed, 4/5 released; 0 in the background.
int InpGetMouseButton(int kind);
int InpIsMouseLeftHeld();
int InpIsMouseRightHeld();
int InpIsMouseLeftPressed();
int InpIsMouseRightPressed();
int InpIsMouseLeftReleased();
int InpIsMouseRightReleased();
int InpGetMouseX();
int InpGetMouseY();
// Drops the button edges; a button that is down now stays held.
int InpClearMouse();
