/*
 * Keeps keyboard, mouse and pad state from the SDL events that the main thread's pump hands to
 * plat::InputEvent, in atomics so the Plat readers can run on any thread. Key and button presses
 * are also latched in went-down flags that each read clears, so a press that begins and ends
 * between two reads still shows once. Keys pressed while a modal runs are marked and read as up
 * until released. The pad is opened by PlatInputOpen; its events update main-thread raw values,
 * which PublishAxes folds into atomic 0..65535 axes beside a 32-bit button mask for PlatJoyGetPos.
 */
#include "platform/input.h"

#include <array>
#include <atomic>

#include "platform/internal.h"
#include "platform/testmode.h"

namespace {

// The byte a down key or button holds in gKeys and gButtons, and the bit the keyboard state
// reports.
constexpr uint8_t kDown = 0x80;
// Published axes run 0..kAxisMax: AxisValue shifts SDL's signed range up by this much, so an SDL 0
// reads as the centre.
constexpr uint32_t kAxisCentre = 32768;
constexpr uint32_t kAxisMax = 65535;

// Set from InputFocusChanged; PlatWindowIsForeground also needs gModalDepth at 0.
std::atomic<bool> gForeground{false};
// Nesting count of modals, raised and lowered by InputModal; input is withheld from the game while
// it is above 0.
std::atomic<int> gModalDepth{0};
// Keys pressed while a modal ran, hidden from the game until they are released.
std::array<std::atomic<bool>, 256> gModalKeys{};

// What the event pump wrote, read from any thread.
std::array<std::atomic<uint8_t>, 256> gKeys{};
// The keys that went down since the last read of the keyboard.
std::array<std::atomic<bool>, 256> gKeysWentDown{};
// Index 0 is the left mouse button, 1 the right; each holds kDown or 0.
std::array<std::atomic<uint8_t>, 2> gButtons{};
// The buttons that went down since the last read of them.
std::array<std::atomic<bool>, 2> gButtonsWentDown{};
// The cursor in picture coordinates, from WindowToPicture or from the last PlatWarpPointer.
std::atomic<int> gCursorX{0}, gCursorY{0};
// gOpen is set by PlatInputOpen and gates the keyboard and mouse opens and the cursor read; the
// other two gate their devices' state reads.
std::atomic<bool> gOpen{false}, gKeyboardOpen{false}, gMouseOpen{false};

std::atomic<bool> gPadFound{false};     // a pad was opened at PlatInputOpen
std::atomic<bool> gPadAttached{false};  // and it is still plugged in
// Start centred with no buttons, the state PlatJoyGetPos reports for a pad at rest.
std::atomic<uint32_t> gPadX{kAxisCentre}, gPadY{kAxisCentre}, gPadZ{kAxisCentre}, gPadButtons{0};

// The pad's SDL objects and raw values, main thread only.
SDL_GameController* gController = nullptr;
// Non-null exactly while a pad is open, also for a game controller, where it is the controller's
// joystick, so every pad check tests this.
SDL_Joystick* gJoystick = nullptr;
// -1 while no pad is open, so no device event matches it.
SDL_JoystickID gPadId = -1;
int gStickX = 0, gStickY = 0, gAxisZ = 0;  // SDL axis values, -32768..32767
int gTriggerLeft = 0, gTriggerRight = 0;   // a controller's, 0..32767
bool gDpadUp = false, gDpadDown = false, gDpadLeft = false, gDpadRight = false;

// The game's scan code of an SDL key, 0 for a key it has none for.
uint8_t GameScanCode(SDL_Scancode sc) {
  // Built once on first call from kScanCodes; SDL codes not listed stay 0, and a later pair for
  // the same SDL code overwrites an earlier one.
  static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (int i = 0; i < plat::kScanCodeCount; ++i) t[plat::kScanCodes[i].sdl] = plat::kScanCodes[i].code;
    return t;
  }();
  // Out-of-range codes read as 0, which InputEvent treats as no game key.
  return sc >= 0 && sc < SDL_NUM_SCANCODES ? table[sc] : 0;
}

// For example -32768 gives 0, 0 gives 32768 and 32767 gives 65535.
uint32_t AxisValue(int sdlValue) { return static_cast<uint32_t>(sdlValue + 32768); }

// Publishes the axes: a pushed D-pad or hat wins over the stick.
void PublishAxes() {
  // A direction counts only when exactly one of its pair is pushed: left alone gives x = 0
  // whatever the stick says, while both or neither keep the stick's value.
  uint32_t x = AxisValue(gStickX), y = AxisValue(gStickY);
  if (gDpadLeft != gDpadRight) x = gDpadLeft ? 0 : kAxisMax;
  if (gDpadUp != gDpadDown) y = gDpadUp ? 0 : kAxisMax;
  gPadX.store(x, std::memory_order_relaxed);
  gPadY.store(y, std::memory_order_relaxed);
  // The D-pad never moves z.
  gPadZ.store(AxisValue(gAxisZ), std::memory_order_relaxed);
}

void SetButton(int button, bool down) {
  // Only 32 bits exist in the mask; other button numbers are dropped.
  if (button < 0 || button >= 32) return;
  const uint32_t bit = 1u << button;
  if (down)
    gPadButtons.fetch_or(bit, std::memory_order_relaxed);
  else
    gPadButtons.fetch_and(~bit, std::memory_order_relaxed);
}

// Only records the directions; the caller publishes the axes afterwards.
void SetHat(uint8_t hat) {
  gDpadUp = hat & SDL_HAT_UP;
  gDpadDown = hat & SDL_HAT_DOWN;
  gDpadLeft = hat & SDL_HAT_LEFT;
  gDpadRight = hat & SDL_HAT_RIGHT;
}

// The button goes into the mask by its SDL number, and a D-pad button also moves the axes; any
// other button returns before PublishAxes since no axis changed.
void ControllerButton(int button, bool down) {
  SetButton(button, down);
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: gDpadUp = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: gDpadDown = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: gDpadLeft = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: gDpadRight = down; break;
    default: return;
  }
  PublishAxes();
}

// Axes other than the left stick and the triggers, such as the right stick, are ignored.
void ControllerAxis(int axis, int value) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: gStickX = value; break;
    case SDL_CONTROLLER_AXIS_LEFTY: gStickY = value; break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: gTriggerLeft = value; break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: gTriggerRight = value; break;
    default: return;
  }
  // The two triggers share the z axis, one pulling against the other.
  gAxisZ = gTriggerRight - gTriggerLeft;
  // For example the right trigger at 32767 and the left at 0 give z 65535; both fully pulled
  // cancel to the centre.
  PublishAxes();
}

// A plain joystick's axes 0, 1 and 2 are taken as x, y and z; higher axes are ignored.
void JoystickAxis(int axis, int value) {
  if (axis == 0)
    gStickX = value;
  else if (axis == 1)
    gStickY = value;
  else if (axis == 2)
    gAxisZ = value;
  else
    return;
  PublishAxes();
}

// Reads the whole state of the pad just opened.
void ReadPadState() {
  // Everything is cleared first: ControllerButton runs only for pressed buttons, so this is what
  // makes the others read up.
  gPadButtons.store(0, std::memory_order_relaxed);
  gStickX = gStickY = gAxisZ = gTriggerLeft = gTriggerRight = 0;
  gDpadUp = gDpadDown = gDpadLeft = gDpadRight = false;
  if (gController) {
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
      if (SDL_GameControllerGetButton(gController, static_cast<SDL_GameControllerButton>(b))) ControllerButton(b, true);
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
      ControllerAxis(a, SDL_GameControllerGetAxis(gController, static_cast<SDL_GameControllerAxis>(a)));
  } else {
    const int buttons = SDL_JoystickNumButtons(gJoystick);
    // At most 32 buttons fit the mask.
    for (int b = 0; b < buttons && b < 32; ++b) SetButton(b, SDL_JoystickGetButton(gJoystick, b));
    const int axes = SDL_JoystickNumAxes(gJoystick);
    for (int a = 0; a < axes && a < 3; ++a) JoystickAxis(a, SDL_JoystickGetAxis(gJoystick, a));
    // Only hat 0 is read, as PadEvent follows only hat 0.
    if (SDL_JoystickNumHats(gJoystick) > 0) SetHat(SDL_JoystickGetHat(gJoystick, 0));
  }
  // Publishes even when no axis or hat call did, so the cleared values always reach the atomics.
  PublishAxes();
}

// Opens the first pad; in test mode only the injected (virtual) ones count.
void OpenPad() {
  if (!plat::InitSdlSubsystem(SDL_INIT_GAMECONTROLLER)) return;
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    // In test mode real pads on the machine are skipped, so only injected ones are seen.
    if (PlatTestMode() && !SDL_JoystickIsVirtual(i)) continue;
    if (SDL_IsGameController(i)) {
      gController = SDL_GameControllerOpen(i);
      gJoystick = gController ? SDL_GameControllerGetJoystick(gController) : nullptr;
    } else {
      gJoystick = SDL_JoystickOpen(i);
    }
    // Only the first eligible device is tried; if its open fails, no later one is.
    break;
  }
  // A controller that yielded no joystick is closed, leaving no pad open.
  if (!gJoystick) {
    if (gController) SDL_GameControllerClose(gController);
    gController = nullptr;
    return;
  }
  // Events of other devices are filtered out by this instance id.
  gPadId = SDL_JoystickInstanceID(gJoystick);
  ReadPadState();
  // Found stays true after a removal and only attached is cleared, so the pad still counts as
  // device 0 but its reads fail.
  gPadFound.store(true, std::memory_order_relaxed);
  gPadAttached.store(true, std::memory_order_relaxed);
}

void ClosePad() {
  // Only one handle is closed: a controller's gJoystick came from SDL_GameControllerGetJoystick,
  // not from its own open.
  if (gController)
    SDL_GameControllerClose(gController);
  else if (gJoystick)
    SDL_JoystickClose(gJoystick);
  gController = nullptr;
  gJoystick = nullptr;
  gPadId = -1;
  gPadFound.store(false, std::memory_order_relaxed);
  gPadAttached.store(false, std::memory_order_relaxed);
}

// SDL reports a controller's input through joystick events as well, so controller events are taken
// only for a controller and joystick events only for a plain joystick, never both.
void PadEvent(const SDL_Event& e) {
  if (!gJoystick) return;
  switch (e.type) {
    case SDL_CONTROLLERAXISMOTION:
      if (gController && e.caxis.which == gPadId) ControllerAxis(e.caxis.axis, e.caxis.value);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (gController && e.cbutton.which == gPadId)
        ControllerButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_JOYAXISMOTION:
      if (!gController && e.jaxis.which == gPadId) JoystickAxis(e.jaxis.axis, e.jaxis.value);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (!gController && e.jbutton.which == gPadId) SetButton(e.jbutton.button, e.type == SDL_JOYBUTTONDOWN);
      break;
    case SDL_JOYHATMOTION:
      if (!gController && e.jhat.which == gPadId && e.jhat.hat == 0) {
        SetHat(e.jhat.value);
        PublishAxes();
      }
      break;
    case SDL_JOYDEVICEREMOVED:
      // Removal only marks the pad detached; its SDL objects stay open until ClosePad.
      if (e.jdevice.which == gPadId) gPadAttached.store(false, std::memory_order_relaxed);
      break;
    default: break;
  }
}

// The pointer shows while the display count is 0 or more; SDL has one flag.
std::atomic<int> gCursorCount{0};
// Touches the SDL cursor only once video is initialised; the count is kept either way.
void ApplyCursorCount(int count) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

namespace plat {

void InputEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Keys without a game code are dropped, so index 0 is never written.
      if (uint8_t code = GameScanCode(e.key.keysym.scancode)) {
        // The previous value tells a fresh press from a repeat: an SDL repeat arrives with the key
        // already down and latches nothing.
        const uint8_t before = gKeys[code].exchange(e.type == SDL_KEYDOWN ? kDown : 0, std::memory_order_relaxed);
        // A release ends the hiding; a press during a modal is hidden instead of latched, so it
        // never reaches the game even if still held when the modal ends.
        if (e.type == SDL_KEYUP)
          gModalKeys[code].store(false, std::memory_order_relaxed);
        else if (gModalDepth.load(std::memory_order_relaxed) > 0)
          gModalKeys[code].store(true, std::memory_order_relaxed);
        else if (!before)
          gKeysWentDown[code].store(true, std::memory_order_relaxed);
      }
      break;
    case SDL_MOUSEMOTION: {
      int x, y;
      // The point can fall outside 0..639 or 0..479 over the letterbox.
      WindowToPicture(e.motion.x, e.motion.y, &x, &y);
      gCursorX.store(x, std::memory_order_relaxed);
      gCursorY.store(y, std::memory_order_relaxed);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Buttons other than left and right are ignored.
      if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT) {
        const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : 1;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const uint8_t before = gButtons[b].exchange(down ? kDown : 0, std::memory_order_relaxed);
        // A click on a modal of the layer is the modal's, not the game's.
        if (down && !before && gModalDepth.load(std::memory_order_relaxed) == 0)
          gButtonsWentDown[b].store(true, std::memory_order_relaxed);
      }
      break;
    default: PadEvent(e); break;
  }
}

void InputFocusChanged(bool focused) { gForeground.store(focused, std::memory_order_relaxed); }

bool WindowHasFocus() { return gForeground.load(std::memory_order_relaxed); }

// Each true must be matched by a false, or the game stays cut off from input.
void InputModal(bool running) { gModalDepth.fetch_add(running ? 1 : -1, std::memory_order_relaxed); }

// Resets keyboard, mouse and cursor only; the pad and the modal depth keep their state.
void InputTestReset() {
  for (auto& k : gKeys) k.store(0, std::memory_order_relaxed);
  for (auto& k : gModalKeys) k.store(false, std::memory_order_relaxed);
  for (auto& k : gKeysWentDown) k.store(false, std::memory_order_relaxed);
  for (auto& b : gButtons) b.store(0, std::memory_order_relaxed);
  for (auto& b : gButtonsWentDown) b.store(false, std::memory_order_relaxed);
  gCursorX.store(0, std::memory_order_relaxed);
  gCursorY.store(0, std::memory_order_relaxed);
}

}  // namespace plat

bool PlatWindowIsForeground() {
  return gForeground.load(std::memory_order_relaxed) && gModalDepth.load(std::memory_order_relaxed) == 0;
}

bool PlatInputOpen(PlatWindow* /*window*/) {
  // Fails only if the event subsystem cannot start; finding no pad is not a failure.
  if (!plat::InitSdlSubsystem(SDL_INIT_EVENTS)) return false;
  // A pad already open is kept, so a second open does not look for a new one.
  if (!gJoystick) OpenPad();
  gOpen.store(true, std::memory_order_relaxed);
  return true;
}

int PlatShowCursor(bool show) {
  // fetch_add returns the old count, so the step is added again: from 0, hide gives -1 and hides
  // the pointer, then show gives 0 and shows it.
  const int count = gCursorCount.fetch_add(show ? 1 : -1, std::memory_order_relaxed) + (show ? 1 : -1);
  ApplyCursorCount(count);
  return count;
}

void PlatInputClose() {
  // Reset to 0 so the pointer shows again after close.
  gCursorCount.store(0, std::memory_order_relaxed);
  ApplyCursorCount(0);
  PlatMouseClose();
  PlatKeyboardClose();
  // ClosePad clears gPadFound, so PlatJoyNumDevs reads 0 after close.
  ClosePad();
  gOpen.store(false, std::memory_order_relaxed);
}

bool PlatKeyboardOpen() {
  if (!gOpen.load(std::memory_order_relaxed)) return false;
  gKeyboardOpen.store(true, std::memory_order_relaxed);
  return true;
}

void PlatKeyboardClose() { gKeyboardOpen.store(false, std::memory_order_relaxed); }

bool PlatKeyboardGetState(uint8_t state[256]) {
  if (!gKeyboardOpen.load(std::memory_order_relaxed)) return false;
  // A key that went down since the last read is down for this one, even when
  // it is up again: its events may have come in together, after the main
  // thread was busy for longer than a press.
  for (int i = 0; i < 256; ++i) {
    // exchange reads and clears the latch in one step, so a press arriving in between is kept for
    // the next read.
    const bool wentDown = gKeysWentDown[i].exchange(false, std::memory_order_relaxed);
    // A key marked during a modal reads 0 even with its latch or down byte set.
    state[i] = gModalKeys[i].load(std::memory_order_relaxed)
                   ? 0
                   : static_cast<uint8_t>(gKeys[i].load(std::memory_order_relaxed) | (wentDown ? kDown : 0));
  }
  return true;
}

bool PlatMouseOpen() {
  if (!gOpen.load(std::memory_order_relaxed)) return false;
  gMouseOpen.store(true, std::memory_order_relaxed);
  return true;
}

void PlatMouseClose() { gMouseOpen.store(false, std::memory_order_relaxed); }

bool PlatMouseGetButtons(uint8_t buttons[2]) {
  if (!gMouseOpen.load(std::memory_order_relaxed)) return false;
  for (int b = 0; b < 2; ++b)
    buttons[b] = static_cast<uint8_t>(
        (gButtons[b].load(std::memory_order_relaxed) ? PLAT_BUTTON_DOWN : 0) |
        (gButtonsWentDown[b].exchange(false, std::memory_order_relaxed) ? PLAT_BUTTON_WENT_DOWN : 0));
  return true;
}

// The window argument is not used; the cursor is the single cached one.
bool PlatCursorPosClient(PlatWindow* /*window*/, int* x, int* y) {
  if (!gOpen.load(std::memory_order_relaxed)) return false;
  *x = gCursorX.load(std::memory_order_relaxed);
  *y = gCursorY.load(std::memory_order_relaxed);
  return true;
}

void PlatWarpPointer(int x, int y) {
  // The cache is set before the real warp so an immediate read sees the new point.
  gCursorX.store(x, std::memory_order_relaxed);
  gCursorY.store(y, std::memory_order_relaxed);
  int wx, wy;
  // The system pointer moves only outside test mode and only when PictureToWindow finds a window.
  if (!PlatTestMode() && plat::PictureToWindow(x, y, &wx, &wy)) plat::WarpWindowPointer(wx, wy);
}

int PlatJoyNumDevs() { return gPadFound.load(std::memory_order_relaxed) ? 1 : 0; }

bool PlatJoyGetCaps(int id, PlatJoyCaps* caps) {
  if (id != 0 || !gPadFound.load(std::memory_order_relaxed)) return false;
  *caps = {0, kAxisMax, 0, kAxisMax, 0, kAxisMax};
  return true;
}

bool PlatJoyGetPos(int id, PlatJoyPos* pos) {
  // Unlike PlatJoyGetCaps, which needs only gPadFound, this fails once the pad is pulled out.
  if (id != 0 || !gPadAttached.load(std::memory_order_relaxed)) return false;
  pos->x = gPadX.load(std::memory_order_relaxed);
  pos->y = gPadY.load(std::memory_order_relaxed);
  pos->z = gPadZ.load(std::memory_order_relaxed);
  pos->buttons = gPadButtons.load(std::memory_order_relaxed);
  return true;
}

// Test mode: one virtual pad, made through SDL so its events take the real path.
namespace {
// The virtual pad handle; non-null while one is attached, allowing one at a time.
SDL_Joystick* gTestPad = nullptr;
}

bool PlatTestPadAttach(bool controller) {
  if (gTestPad || !plat::InitSdlSubsystem(SDL_INIT_GAMECONTROLLER)) return false;
  // A controller gets every controller axis, buttons up to D-pad right and no hat; a plain
  // joystick gets 3 axes, 32 buttons and one hat, what JoystickAxis, SetButton and hat 0 read.
  const int index = controller ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                           SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0)
                               : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 3, 32, 1);
  if (index < 0) return false;
  gTestPad = SDL_JoystickOpen(index);
  // The virtual device is removed again when it cannot be opened.
  if (!gTestPad) SDL_JoystickDetachVirtual(index);
  return gTestPad != nullptr;
}

void PlatTestPadDetach() {
  if (!gTestPad) return;
  // The instance id is taken before closing, while the handle still holds it.
  const SDL_JoystickID id = SDL_JoystickInstanceID(gTestPad);
  SDL_JoystickClose(gTestPad);
  gTestPad = nullptr;
  // Device indexes can shift, so the virtual device is found again by its instance id.
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  // Pumping now delivers the removal event, so PadEvent marks the pad detached before this
  // returns.
  plat::PumpEventsNow();
}

void PlatTestPadAxis(int axis, int value) {
  // The value is cast to Sint16, so numbers outside -32768..32767 do not keep their value.
  if (gTestPad) SDL_JoystickSetVirtualAxis(gTestPad, axis, static_cast<Sint16>(value));
}

void PlatTestPadButton(int button, bool down) {
  if (gTestPad) SDL_JoystickSetVirtualButton(gTestPad, button, down ? 1 : 0);
}

void PlatTestPadHat(int bits) {
  if (gTestPad) SDL_JoystickSetVirtualHat(gTestPad, 0, static_cast<Uint8>(bits));
}
