#include "platform/window.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/movie.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/testmode.h"

struct PlatWindow {
  SDL_Window* sdl = nullptr;
  PlatWndProc proc = nullptr;
  PlatMenu* menu = nullptr;  // attached with PlatSetMenu
};

namespace plat {
SDL_Window* gSdlWindow = nullptr;
// Set while a modal dialog runs: it takes the keys and clicks instead of the queue.
void (*gModalEventHandler)(const SDL_Event&) = nullptr;
}  // namespace plat

namespace {

// A queued message; key input keeps the event it came from, so that a modal
// dialog opened before it was taken can have it.
struct Queued {
  PlatMsg msg;
  bool input = false;  // a key-down or character
  bool hasSource = false;
  SDL_Event source{};
};

PlatWindow* gWindow = nullptr;
std::mutex gQueueMutex;
std::deque<Queued> gQueue;
bool gAltAlone = false;  // Alt is down and no other key came since

// SDL's off-screen or dummy video driver: no display, nothing shown.
bool DriverShowsNothing() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void Queue(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0, const SDL_Event* source = nullptr) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  if (id == PLAT_MSG_PAINT) {
    for (const Queued& q : gQueue)
      if (q.msg.id == PLAT_MSG_PAINT) return;  // one pending repaint is enough
  }
  Queued q;
  q.msg = {gWindow, id, wParam, lParam};
  q.input = id == PLAT_MSG_KEYDOWN || id == PLAT_MSG_CHAR;
  if (source) {
    q.hasSource = true;
    q.source = *source;
  }
  gQueue.push_back(q);
}

// The virtual-key number of an SDL key, 0 for keys the game never sees.
uintptr_t VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return PLAT_VK_F1 + (key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return PLAT_VK_BACK;
    case SDLK_TAB: return PLAT_VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return PLAT_VK_RETURN;
    case SDLK_ESCAPE: return PLAT_VK_ESCAPE;
    case SDLK_SPACE: return PLAT_VK_SPACE;
    case SDLK_PAGEUP: return PLAT_VK_PRIOR;
    case SDLK_PAGEDOWN: return PLAT_VK_NEXT;
    case SDLK_END: return PLAT_VK_END;
    case SDLK_HOME: return PLAT_VK_HOME;
    case SDLK_LEFT: return PLAT_VK_LEFT;
    case SDLK_UP: return PLAT_VK_UP;
    case SDLK_RIGHT: return PLAT_VK_RIGHT;
    case SDLK_DOWN: return PLAT_VK_DOWN;
    case SDLK_INSERT: return PLAT_VK_INSERT;
    case SDLK_DELETE: return PLAT_VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return PLAT_VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return PLAT_VK_CONTROL;
    case SDLK_PAUSE: return PLAT_VK_PAUSE;
    default: return 0;
  }
}

void HandleKeyDown(const SDL_Event& e) {
  const SDL_KeyboardEvent& k = e.key;
  const SDL_Keycode key = k.keysym.sym;
  const bool altKey = key == SDLK_LALT || key == SDLK_RALT;
  if (altKey) {
    if (!k.repeat) gAltAlone = true;
    return;
  }
  gAltAlone = false;
  const bool altHeld = (k.keysym.mod & KMOD_ALT) != 0;
  if (key == SDLK_F4 && altHeld) {
    Queue(PLAT_MSG_CLOSE);  // the system's close command
    return;
  }
  if (key == SDLK_F10 && !k.repeat) {
    Queue(PLAT_MSG_SYSCOMMAND, PLAT_SC_KEYMENU);
    return;
  }
  if (altHeld) return;  // system keys go to the menu, not to the game
  uintptr_t vk = VirtualKey(key);
  if (!vk) return;
  Queue(PLAT_MSG_KEYDOWN, vk, k.repeat ? 1 : 0, &e);
  // The control characters the system would translate; printable ones come as text.
  if (vk == PLAT_VK_ESCAPE || vk == PLAT_VK_TAB || vk == PLAT_VK_RETURN || vk == PLAT_VK_BACK) Queue(PLAT_MSG_CHAR, vk);
}

}  // namespace

namespace plat {

void HandleEvent(const SDL_Event& e) {
  InputEvent(e);
  // A close request ends a lone Alt, as a focus loss does: the Alt held for
  // the system's Alt+F4 opens no menu once the exit question is answered.
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) gAltAlone = false;
  if (gModalEventHandler) {
    if (e.type == SDL_WINDOWEVENT &&
        (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
      InputFocusChanged(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
    gModalEventHandler(e);
    return;
  }
  switch (e.type) {
    case SDL_QUIT: Queue(PLAT_MSG_CLOSE); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Queue(PLAT_MSG_CLOSE); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          InputFocusChanged(true);
          Queue(PLAT_MSG_ACTIVATE, 1);
          Queue(PLAT_MSG_PAINT);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          InputFocusChanged(false);
          gAltAlone = false;
          Queue(PLAT_MSG_ACTIVATE, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED: Queue(PLAT_MSG_PAINT); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: HandleKeyDown(e); break;
    case SDL_KEYUP:
      if ((e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT) && gAltAlone) {
        gAltAlone = false;
        Queue(PLAT_MSG_SYSCOMMAND, PLAT_SC_KEYMENU);
      }
      break;
    case SDL_TEXTINPUT:
      for (const char* c = e.text.text; *c; ++c) Queue(PLAT_MSG_CHAR, static_cast<unsigned char>(*c));
      break;
    case SDL_MOUSEBUTTONDOWN: gAltAlone = false; break;
    default: break;
  }
}

void PumpEventsNow() {
  if (!PlatIsMainThread()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e);
  PlatMovieService();  // a movie's frames follow the clock in every peek, present and wait
}

void WaitForEvents(uint32_t ms) {
  if (PlatTestMode()) {
    PlatWaitUntil(PlatGetTickCount() + ms);  // the virtual clock delivers what is due on the way
    return;
  }
  PumpEventsNow();
  // SDL sleeps on the window system's connection; a driver that shows nothing
  // has none, and SDL would look every millisecond for events that cannot come.
  SDL_Event e;
  if (DriverShowsNothing())
    SDL_Delay(ms);
  else if (SDL_WaitEventTimeout(&e, static_cast<int>(ms)))
    HandleEvent(e);
  PumpEventsNow();
}

void GiveQueuedInputToModal() {
  std::vector<SDL_Event> events;
  {
    std::lock_guard<std::mutex> lock(gQueueMutex);
    for (auto it = gQueue.begin(); it != gQueue.end();) {
      if (!it->input) {
        ++it;
        continue;
      }
      if (it->hasSource) events.push_back(it->source);
      it = gQueue.erase(it);
    }
  }
  // Outside the lock: the handler may end the dialog, which queues nothing here.
  for (const SDL_Event& e : events) HandleEvent(e);
}

void WindowTestReset() {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  gQueue.clear();
  gAltAlone = false;
}

}  // namespace plat

void PlatPumpEvents() { plat::PumpEventsNow(); }

namespace {

constexpr uint32_t kMaxWindowScale = 8;

// True when SDL settled on a driver that shows nothing (its off-screen or
// dummy driver) without being asked for it: there was no usable display.
bool OffScreenByFallback() {
  if (!DriverShowsNothing()) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!asked || !*asked) asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return !asked || !std::strstr(asked, driver);
}

// Why the real drivers could not start, in SDL's words and the environment's.
std::string NoDisplayReason() {
  std::string reason;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  for (const char* driver : {"x11", "wayland"}) {
    if (SDL_VideoInit(driver) == 0) {
      SDL_VideoQuit();
      continue;
    }
    reason += (reason.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  SDL_InitSubSystem(SDL_INIT_VIDEO);  // keeps SDL's count of the subsystem as the layer left it
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland))
    reason += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  else if (display && *display)
    reason += std::string(" (DISPLAY is ") + display + ")";
  return reason;
}

}  // namespace

void PlatGetScreenSize(int* width, int* height) {
  SDL_DisplayMode mode;
  if (plat::InitSdlSubsystem(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    *width = mode.w;
    *height = mode.h;
  } else {
    *width = 640;
    *height = 480;
  }
}

void PlatWindowSizeForScale(int desktopWidth, int desktopHeight, uint32_t scale, int* width, int* height) {
  int k = static_cast<int>(std::min<uint32_t>(scale, kMaxWindowScale));
  while (k > 1 && (640 * k > desktopWidth || 480 * k > desktopHeight)) --k;
  k = std::max(k, 1);
  *width = 640 * k;
  *height = 480 * k;
}

PlatWindow* PlatWindowCreate(const char* /*className*/, const char* caption, PlatWndProc proc) {
  if (gWindow || !proc) return nullptr;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  if (!plat::InitSdlSubsystem(SDL_INIT_VIDEO)) {
    PlatWarnOnce("video", (std::string("cannot open the display: ") + SDL_GetError()).c_str());
    return nullptr;
  }
  if (!PlatTestMode() && OffScreenByFallback()) {
    PlatWarnOnce("video", ("cannot open the display: " + NoDisplayReason()).c_str());
    return nullptr;
  }
  uint32_t scale = 0;
  PlatSettingGetDword(PLAT_SETTINGS_KEY, "WindowScale", &scale);
  int w, h;
  uint32_t flags = SDL_WINDOW_HIDDEN;
  if (scale >= 1) {
    int dw, dh;
    PlatGetScreenSize(&dw, &dh);
    PlatWindowSizeForScale(dw, dh, scale, &w, &h);
  } else {
    PlatGetScreenSize(&w, &h);
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
  }
  SDL_Window* sdl = SDL_CreateWindow(caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!sdl) {
    PlatWarnOnce("window", (std::string("cannot create the window: ") + SDL_GetError()).c_str());
    return nullptr;
  }
  if (SDL_Surface* icon = plat::ResourceIconSurface(101)) {
    SDL_SetWindowIcon(sdl, icon);
    SDL_FreeSurface(icon);
  }
  gWindow = new PlatWindow{sdl, proc};
  plat::gSdlWindow = sdl;
  return gWindow;
}

void PlatWindowShow(PlatWindow* window) {
  if (!window) return;
  SDL_ShowWindow(window->sdl);
  SDL_RaiseWindow(window->sdl);
  if (PlatTestMode()) {
    // The dummy driver reports no focus of its own: the window is active at once,
    // and told so directly, as showing a window does.
    plat::InputFocusChanged(true);
    PlatSendMessage(window, PLAT_MSG_ACTIVATE, 1, 0);
  }
}

void PlatWindowDestroy(PlatWindow* window) {
  if (!window || window != gWindow) return;
  SDL_DestroyWindow(window->sdl);
  plat::gSdlWindow = nullptr;
  gWindow = nullptr;
  delete window;
  std::lock_guard<std::mutex> lock(gQueueMutex);
  gQueue.clear();
}

bool PlatPeekMessage() {
  plat::PumpEventsNow();
  std::lock_guard<std::mutex> lock(gQueueMutex);
  return !gQueue.empty();
}

bool PlatGetMessage(PlatMsg* out) {
  for (;;) {
    plat::PumpEventsNow();
    {
      std::lock_guard<std::mutex> lock(gQueueMutex);
      if (!gQueue.empty()) {
        *out = gQueue.front().msg;
        gQueue.pop_front();
        return out->id != PLAT_MSG_QUIT;
      }
    }
    if (PlatTestMode()) {
      PlatSleep(1);
    } else {
      SDL_Event e;
      if (SDL_WaitEventTimeout(&e, 10)) plat::HandleEvent(e);
    }
  }
}

void PlatTranslateMessage(const PlatMsg*) {}

intptr_t PlatDispatchMessage(const PlatMsg* msg) {
  if (!msg || !msg->window || !msg->window->proc) return 0;
  return msg->window->proc(msg->window, msg->id, msg->wParam, msg->lParam);
}

intptr_t PlatSendMessage(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam) {
  if (!window || !window->proc) return 0;
  return window->proc(window, id, wParam, lParam);
}

void PlatPostMessage(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t lParam) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  Queued q;
  q.msg = {window, id, wParam, lParam};
  gQueue.push_back(q);
}

void PlatPostQuitMessage(int exitCode) { PlatPostMessage(gWindow, PLAT_MSG_QUIT, static_cast<uintptr_t>(exitCode), 0); }

intptr_t PlatDefWindowProc(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t) {
  if (id == PLAT_MSG_SYSCOMMAND && wParam == PLAT_SC_CLOSE) return PlatSendMessage(window, PLAT_MSG_CLOSE, 0, 0);
  if (id == PLAT_MSG_SYSCOMMAND && wParam == PLAT_SC_KEYMENU) PlatTrackMenu(window);
  return 0;
}

void PlatSetMenu(PlatWindow* window, PlatMenu* menu) {
  if (window) window->menu = menu;
}

PlatMenu* PlatGetMenu(PlatWindow* window) { return window ? window->menu : nullptr; }

void PlatShowGdiSurface() { plat::RepaintOutput(); }
