#include "platform/window.h"

#include <deque>
#include <mutex>

#include "platform/internal.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/testmode.h"

struct PlatWindow {
  SDL_Window* sdl = nullptr;
  PlatWndProc proc = nullptr;
};

namespace plat {
SDL_Window* gSdlWindow = nullptr;
// Set while a modal dialog runs: it takes the keys and clicks instead of the queue.
void (*gModalEventHandler)(const SDL_Event&) = nullptr;
}  // namespace plat

namespace {

PlatWindow* gWindow = nullptr;
std::mutex gQueueMutex;
std::deque<PlatMsg> gQueue;
bool gAltAlone = false;  // Alt is down and no other key came since

void Queue(uint32_t id, uintptr_t wParam = 0, intptr_t lParam = 0) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  if (id == PLAT_MSG_PAINT) {
    for (const PlatMsg& m : gQueue)
      if (m.id == PLAT_MSG_PAINT) return;  // one pending repaint is enough
  }
  gQueue.push_back({gWindow, id, wParam, lParam});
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

void HandleKeyDown(const SDL_KeyboardEvent& k) {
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
  Queue(PLAT_MSG_KEYDOWN, vk, k.repeat ? 1 : 0);
  // The control characters the system would translate; printable ones come as text.
  if (vk == PLAT_VK_ESCAPE || vk == PLAT_VK_TAB || vk == PLAT_VK_RETURN || vk == PLAT_VK_BACK)
    Queue(PLAT_MSG_CHAR, vk);
}

}  // namespace

namespace plat {

void HandleEvent(const SDL_Event& e) {
  InputEvent(e);
  if (gModalEventHandler) {
    if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                      e.window.event == SDL_WINDOWEVENT_FOCUS_LOST))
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
    case SDL_KEYDOWN: HandleKeyDown(e.key); break;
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
}

}  // namespace plat

void PlatPumpEvents() { plat::PumpEventsNow(); }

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

PlatWindow* PlatWindowCreate(const char* /*className*/, const char* caption, PlatWndProc proc) {
  if (gWindow || !proc) return nullptr;
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  if (!plat::InitSdlSubsystem(SDL_INIT_VIDEO)) {
    PlatWarnOnce("video", (std::string("cannot open the display: ") + SDL_GetError()).c_str());
    return nullptr;
  }
  uint32_t scale = 0;
  PlatSettingGetDword(PLAT_SETTINGS_KEY, "WindowScale", &scale);
  if (scale > 8) scale = 8;
  int w, h;
  uint32_t flags = SDL_WINDOW_HIDDEN;
  if (scale >= 1) {
    w = 640 * static_cast<int>(scale);
    h = 480 * static_cast<int>(scale);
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
        *out = gQueue.front();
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
  gQueue.push_back({window, id, wParam, lParam});
}

void PlatPostQuitMessage(int exitCode) {
  PlatPostMessage(gWindow, PLAT_MSG_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

intptr_t PlatDefWindowProc(PlatWindow* window, uint32_t id, uintptr_t wParam, intptr_t) {
  if (id == PLAT_MSG_SYSCOMMAND && wParam == PLAT_SC_CLOSE) return PlatSendMessage(window, PLAT_MSG_CLOSE, 0, 0);
  return 0;
}

void PlatShowGdiSurface() { plat::RepaintOutput(); }
