#include "media/input.h"

#include <array>
#include <mutex>

#include "media/input_names.h"
#include "platform/input.h"

std::atomic<int> gKeyCode[8];
std::atomic<int> gJoyButtonMask[4];
int gJoyPresent = 0;
int gJoyCalib[6];
std::atomic<uint32_t> gJoyButtons{0};
uint8_t gKeyRaw[256];
std::atomic<uint8_t> gKeyLiveState[256];
std::atomic<uint8_t> gKeyLivePress[256];
std::atomic<uint8_t> gKeyLiveRelease[256];
uint8_t gKeyFrameState[256];
uint8_t gKeyFramePress[256];
uint8_t gKeyFrameRelease[256];
int gMouseState[8];
PlatWindow* gInpHwnd = nullptr;

namespace {

constexpr uint8_t kDown = 0x80;
constexpr int kDefaultKeyCodes[8] = {200, 208, 203, 205, 28, 57, 44, 45};
constexpr int kDefaultJoyMasks[4] = {1, 2, 4, 8};
// Normalised pad axes run 0-255; between these limits is the dead zone.
constexpr uint32_t kDeadZoneLow = 112, kDeadZoneHigh = 144;

enum { MOUSE_X, MOUSE_Y, LEFT_HELD, RIGHT_HELD, LEFT_PRESSED, RIGHT_PRESSED, LEFT_RELEASED, RIGHT_RELEASED };

bool gInputOpen = false, gKeyboardOpen = false, gMouseOpen = false;

// The input thread polls, and so may a blocking screen on the main thread:
// one poll (and one clear) at a time.
std::mutex gPollMutex;

// Whether a frame's snapshot has taken a key's released state: the poll keeps
// the state released until one has, so a frame that reads the state sees the
// release however the polls and the frames fall.
std::atomic<uint8_t> gKeyReleaseTaken[256];

constexpr auto kRelaxed = std::memory_order_relaxed;

// Whether a key went down at a poll and no frame's snapshot has seen it down
// since: a tap whose press and release both came between two frames. Such a
// key's snapshot shows it pressed for that one frame and released in the
// next, as a click between two frames is, so that what reads the key's state
// sees the tap that the press questions see.
std::atomic<uint8_t> gKeyDownUnseen[256];

// The scan code an id stands for: ids 256-263 are mapped, others are taken as
// scan codes; -1 when the result is not a scan code 0-255.
int ScanCodeOf(int id) {
  const int code = id >= INP_KEY_UP && id <= INP_KEY_BUTTON4 ? gKeyCode[id - INP_KEY_UP].load(kRelaxed) : id;
  return code >= 0 && code < 256 ? code : -1;
}

// Sets the raw byte of the key a logical id stands for.
void PressLogical(int id) {
  const int code = ScanCodeOf(id);
  if (code >= 0) gKeyRaw[code] = kDown;
}

// An axis position on 0-255; an axis without a range reads as centred.
uint32_t NormaliseAxis(uint32_t pos, int min, int range) {
  if (range == 0) return (kDeadZoneLow + kDeadZoneHigh) / 2;
  return ((pos - static_cast<uint32_t>(min)) * 256u) / static_cast<uint32_t>(range);
}

// Reads the keyboard and the pad into gKeyRaw; false when the keyboard cannot
// be read. Called with gPollMutex held.
bool ReadRawKeys() {
  uint8_t raw[256];
  if (!PlatKeyboardGetState(raw)) return false;
  for (int i = 0; i < 256; ++i) gKeyRaw[i] = raw[i];
  InpPollJoy();
  return true;
}

// The buttons read afresh: one that is down is held, one that went down and up
// since the last read is dropped with the read.
void ReadMouseHeld() {
  uint8_t buttons[2];
  if (PlatMouseGetButtons(buttons))
    for (int b = 0; b < 2; ++b) gMouseState[LEFT_HELD + b] = (buttons[b] & PLAT_BUTTON_DOWN) ? 1 : 0;
}

const std::array<const char*, 256>& KeyNames() {
  static const std::array<const char*, 256> names = [] {
    std::array<const char*, 256> n;
    n.fill("");
    for (int i = 0; i < kInpKeyNameRowCount; ++i) n[kInpKeyNameRows[i].code] = kInpKeyNameRows[i].name;
    return n;
  }();
  return names;
}

}  // namespace

int InpInit(void* /*instance*/, PlatWindow* window) {
  gInpHwnd = window;
  gInputOpen = PlatInputOpen(window);
  if (!gInputOpen) {
    InpRelease();
    return 0;
  }
  gJoyPresent = InpDetectJoy();
  if (!InpInitKeyboard(window) || !InpInitMouse(window)) {
    InpRelease();
    return 0;
  }
  return 1;
}

int InpDetectJoy() {
  if (PlatJoyNumDevs() == 0) return 0;
  PlatJoyPos pos;
  if (!PlatJoyGetPos(0, &pos)) return 0;
  PlatJoyCaps caps;
  if (!PlatJoyGetCaps(0, &caps)) return 0;
  gJoyCalib[0] = static_cast<int>(caps.xMin);
  gJoyCalib[1] = static_cast<int>(caps.xMax - caps.xMin);
  gJoyCalib[2] = static_cast<int>(caps.yMin);
  gJoyCalib[3] = static_cast<int>(caps.yMax - caps.yMin);
  gJoyCalib[4] = static_cast<int>(caps.zMin);
  gJoyCalib[5] = static_cast<int>(caps.zMax - caps.zMin);
  for (int i = 0; i < 4; ++i) gJoyButtonMask[i].store(kDefaultJoyMasks[i], kRelaxed);
  return 1;
}

int InpInitKeyboard(PlatWindow* /*window*/) {
  gKeyboardOpen = PlatKeyboardOpen();
  if (!gKeyboardOpen) return 0;
  for (int i = 0; i < 8; ++i) gKeyCode[i].store(kDefaultKeyCodes[i], kRelaxed);
  return 1;
}

int InpInitMouse(PlatWindow* /*window*/) {
  gMouseOpen = PlatMouseOpen();
  return gMouseOpen ? 1 : 0;
}

int InpRelease() {
  if (gMouseOpen) PlatMouseClose();
  if (gKeyboardOpen) PlatKeyboardClose();
  if (gInputOpen) PlatInputClose();
  gMouseOpen = gKeyboardOpen = gInputOpen = false;
  return 1;
}

int InpPoll() {
  if (!PlatWindowIsForeground()) return 0;
  std::lock_guard<std::mutex> lock(gPollMutex);
  if (!ReadRawKeys()) return 0;
  for (int code = 0; code < 256; ++code) {
    const uint8_t s = gKeyLiveState[code].load(kRelaxed);
    const bool wasDown = s == INP_PRESSED || s == INP_HELD;
    if (gKeyRaw[code] == kDown) {
      if (wasDown) {
        gKeyLiveState[code].store(INP_HELD, std::memory_order_release);
      } else {
        gKeyDownUnseen[code].store(1, kRelaxed);
        gKeyLiveState[code].store(INP_PRESSED, std::memory_order_release);
        gKeyLivePress[code].store(1, kRelaxed);
      }
    } else if (wasDown) {
      gKeyLiveState[code].store(INP_RELEASED, std::memory_order_release);
      gKeyLiveRelease[code].store(1, kRelaxed);
      gKeyReleaseTaken[code].store(0, kRelaxed);
    } else if (s == INP_RELEASED && !gKeyReleaseTaken[code].load(kRelaxed)) {
      // Released since the last frame: the next frame still sees it.
    } else {
      gKeyLiveState[code].store(INP_UP, kRelaxed);
    }
  }
  return 1;
}

int InpPollJoy() {
  if (!gJoyPresent) return 0;
  PlatJoyPos pos;
  if (!PlatJoyGetPos(0, &pos)) return 0;
  gJoyButtons.store(pos.buttons, kRelaxed);
  const uint32_t y = NormaliseAxis(pos.y, gJoyCalib[2], gJoyCalib[3]);
  const uint32_t x = NormaliseAxis(pos.x, gJoyCalib[0], gJoyCalib[1]);
  if (y < kDeadZoneLow) PressLogical(INP_KEY_UP);
  if (y > kDeadZoneHigh) PressLogical(INP_KEY_DOWN);
  if (x < kDeadZoneLow) PressLogical(INP_KEY_LEFT);
  if (x > kDeadZoneHigh) PressLogical(INP_KEY_RIGHT);
  for (int i = 0; i < 4; ++i)
    if (pos.buttons & static_cast<uint32_t>(gJoyButtonMask[i].load(kRelaxed))) PressLogical(INP_KEY_CONFIRM + i);
  return 1;
}

int InpUpdate() {
  for (int i = 0; i < 256; ++i) {
    const uint8_t live = gKeyLiveState[i].load(std::memory_order_acquire);
    if (live == INP_RELEASED && gKeyDownUnseen[i].exchange(0, kRelaxed)) {
      // Its release stays for the next frame.
      gKeyFrameState[i] = INP_PRESSED;
    } else {
      if (live == INP_PRESSED || live == INP_HELD) gKeyDownUnseen[i].store(0, kRelaxed);
      if (live == INP_RELEASED) gKeyReleaseTaken[i].store(1, kRelaxed);
      gKeyFrameState[i] = live;
    }
    gKeyFramePress[i] = gKeyLivePress[i].load(kRelaxed);
    gKeyFrameRelease[i] = gKeyLiveRelease[i].load(kRelaxed);
  }
  InpUpdateMouse();
  return 1;
}

// The live latch is cleared only with a reported press, so a press latched
// after the snapshot is reported in the next frame.
int InpIsKeyPressed(int id) {
  if (!PlatWindowIsForeground()) return 0;
  const int code = ScanCodeOf(id);
  if (code < 0 || !gKeyFramePress[code]) return 0;
  gKeyLivePress[code].store(0, kRelaxed);
  return 1;
}

int InpDiscardPress(int id) {
  const int pressed = InpIsKeyPressed(id);
  const int code = ScanCodeOf(id);
  if (code < 0 || !PlatWindowIsForeground()) return pressed;
  return gKeyLivePress[code].exchange(0, kRelaxed) || pressed ? 1 : 0;
}

int InpIsKeyReleased(int id) {
  if (!PlatWindowIsForeground()) return 0;
  if (id >= INP_KEY_UP && id <= INP_KEY_BUTTON4) {
    const int code = ScanCodeOf(id);
    if (code < 0 || !gKeyFrameRelease[code]) return 0;
    gKeyLiveRelease[code].store(0, kRelaxed);
    return 1;
  }
  if (id >= 0 && id < 256) return gKeyFrameState[id];
  return -1;
}

int InpGetKeyState(int id) {
  if (!PlatWindowIsForeground()) return 0;
  const int code = ScanCodeOf(id);
  return code < 0 ? 0 : gKeyFrameState[code];
}

int InpGetKeyLiveState(int id) {
  const int code = ScanCodeOf(id);
  return code < 0 ? 0 : gKeyLiveState[code].load(kRelaxed);
}

// Presses and releases are dropped, but a key that is down now stays held:
// the next poll must not take it for a fresh press of the new screen. When
// the keyboard cannot be read, the last poll tells what is down.
int InpClearKeys() {
  std::lock_guard<std::mutex> lock(gPollMutex);
  const bool read = ReadRawKeys();
  for (int i = 0; i < 256; ++i) {
    const uint8_t s = gKeyLiveState[i].load(kRelaxed);
    const bool down = read ? gKeyRaw[i] == kDown : s == INP_PRESSED || s == INP_HELD;
    const uint8_t state = down ? INP_HELD : INP_UP;
    gKeyLiveState[i].store(state, kRelaxed);
    gKeyLivePress[i].store(0, kRelaxed);
    gKeyLiveRelease[i].store(0, kRelaxed);
    gKeyDownUnseen[i].store(0, kRelaxed);
    gKeyFrameState[i] = state;
    gKeyFramePress[i] = gKeyFrameRelease[i] = 0;
  }
  return 1;
}

int InpDropUsedInput() {
  for (int i = 0; i < 256; ++i)
    if (!gKeyLivePress[i].load(kRelaxed)) gKeyFramePress[i] = 0;
  for (int i = LEFT_PRESSED; i <= RIGHT_RELEASED; ++i) gMouseState[i] = 0;
  return 1;
}

int InpSetKeyConfig(int id, int code) {
  if (id >= INP_KEY_UP && id <= INP_KEY_BUTTON4) {
    if (code < 0 || code >= 256) return 0;
    gKeyCode[id - INP_KEY_UP].store(code, kRelaxed);
    return 1;
  }
  if (id >= INP_JOY_CONFIRM && id <= INP_JOY_BUTTON4) {
    gJoyButtonMask[id - INP_JOY_CONFIRM].store(code, kRelaxed);
    return 1;
  }
  return 0;
}

int InpGetKeyConfig(int id) {
  if (id >= INP_KEY_UP && id <= INP_KEY_BUTTON4) return gKeyCode[id - INP_KEY_UP].load(kRelaxed);
  if (id >= INP_JOY_CONFIRM && id <= INP_JOY_BUTTON4) return gJoyButtonMask[id - INP_JOY_CONFIRM].load(kRelaxed);
  return -1;
}

const char* InpGetKeyName(int id) {
  if (id >= INP_JOY_CONFIRM) return InpGetJoyButtonName(id);
  if (id > INP_KEY_BUTTON4) return nullptr;
  const int code = ScanCodeOf(id);
  return code < 0 ? nullptr : KeyNames()[code];
}

const char* InpGetJoyButtonName(int idOrMask) {
  const int value = idOrMask >= INP_JOY_CONFIRM && idOrMask <= INP_JOY_BUTTON4 ? InpGetKeyConfig(idOrMask) : idOrMask;
  const uint32_t mask = static_cast<uint32_t>(value);
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (1u << bit)) return kInpJoyButtonNames[bit];
  return nullptr;
}

uint32_t InpGetJoyButtons() { return gJoyButtons.load(kRelaxed); }

void InpUpdateMouse() {
  int x, y;
  if (PlatCursorPosClient(gInpHwnd, &x, &y)) {
    gMouseState[MOUSE_X] = x;
    gMouseState[MOUSE_Y] = y;
  }
  uint8_t buttons[2];
  if (!PlatMouseGetButtons(buttons)) return;
  for (int b = 0; b < 2; ++b) {
    int& held = gMouseState[LEFT_HELD + b];
    // A button that went down since the last frame is down for this one, even
    // when it is already up again: it is released in the next.
    const bool wentDown = buttons[b] & PLAT_BUTTON_WENT_DOWN;
    if ((buttons[b] & PLAT_BUTTON_DOWN) || wentDown) {
      gMouseState[LEFT_PRESSED + b] = !held || wentDown;
      gMouseState[LEFT_RELEASED + b] = 0;
      held = 1;
    } else {
      gMouseState[LEFT_RELEASED + b] = held;
      gMouseState[LEFT_PRESSED + b] = 0;
      held = 0;
    }
  }
}

int InpGetMouseButton(int kind) {
  if (!PlatWindowIsForeground() || kind < 0 || kind > 5) return 0;
  return gMouseState[LEFT_HELD + kind];
}

int InpIsMouseLeftHeld() { return gMouseState[LEFT_HELD]; }
int InpIsMouseRightHeld() { return gMouseState[RIGHT_HELD]; }
int InpIsMouseLeftPressed() { return gMouseState[LEFT_PRESSED]; }
int InpIsMouseRightPressed() { return gMouseState[RIGHT_PRESSED]; }
int InpIsMouseLeftReleased() { return gMouseState[LEFT_RELEASED]; }
int InpIsMouseRightReleased() { return gMouseState[RIGHT_RELEASED]; }
int InpGetMouseX() { return gMouseState[MOUSE_X]; }
int InpGetMouseY() { return gMouseState[MOUSE_Y]; }

// As InpClearKeys: the edges go, a button that is down now stays held.
int InpClearMouse() {
  ReadMouseHeld();
  for (int i = LEFT_PRESSED; i <= RIGHT_RELEASED; ++i) gMouseState[i] = 0;
  return 1;
}
