// Modal dialogs drawn by the layer over the game's picture.
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "platform/window.h"

namespace plat {
extern void (*gModalEventHandler)(const SDL_Event&);
}

struct PlatDialog {
  plat::DialogResource res;
  PlatDlgProc proc = nullptr;
  int focus = 0;  // index into buttons
  std::vector<size_t> buttons;  // indexes of the button controls
  int pressedButton = -1;  // control index under a held mouse button
  bool done = false;
  bool dirty = true;  // the picture must be drawn again
  int result = 0;
  int left = 0, top = 0;  // client area's position in the picture
};

namespace {

constexpr int kTitleHeight = 20;
// The longest sleep between two looks at the dialog: an event ends it at once;
// the virtual clock of the test mode moves in steps of a frame.
constexpr uint32_t kIdleWaitMs = 100, kTestIdleWaitMs = 15;
constexpr uint32_t kFace = 0xFFC0C0C0, kLight = 0xFFFFFFFF, kShadow = 0xFF808080, kDark = 0xFF000000;
constexpr uint32_t kTitle = 0xFF000080;

PlatDialog* gActive = nullptr;

void Fill(std::vector<uint32_t>& px, int x, int y, int w, int h, uint32_t c) {
  for (int j = std::max(0, y); j < std::min(480, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(640, x + w); ++i) px[static_cast<size_t>(j) * 640 + i] = c;
}

// A raised (or, pressed, sunken) 3D edge around a rectangle.
void Edge(std::vector<uint32_t>& px, int x, int y, int w, int h, bool sunken) {
  uint32_t tl = sunken ? kDark : kLight, br = sunken ? kLight : kDark;
  Fill(px, x, y, w, 1, tl);
  Fill(px, x, y, 1, h, tl);
  Fill(px, x, y + h - 1, w, 1, br);
  Fill(px, x + w - 1, y, 1, h, br);
  uint32_t inner = sunken ? kFace : kShadow;
  Fill(px, x + 1, y + h - 2, w - 2, 1, inner);
  Fill(px, x + w - 2, y + 1, 1, h - 2, inner);
}

void Draw(PlatDialog* d) {
  std::vector<uint32_t> px(640 * 480, 0);
  const auto& r = d->res;
  int x0 = d->left - 3, y0 = d->top - kTitleHeight - 3, w = r.width + 6, h = r.height + kTitleHeight + 6;
  Fill(px, x0, y0, w, h, kFace);
  Edge(px, x0, y0, w, h, false);
  Fill(px, x0 + 3, y0 + 3, w - 6, kTitleHeight - 2, kTitle);
  plat::TextStyle title{13, 0xFFFFFFFF};
  plat::DrawUiText(px.data(), 640, 640, 480, x0 + 8, y0 + 5, r.caption.c_str(), title, r.font.c_str());
  plat::TextStyle body{r.fontSize, 0xFF000000};
  for (size_t i = 0; i < r.controls.size(); ++i) {
    const plat::DialogControl& c = r.controls[i];
    int cx = d->left + c.x, cy = d->top + c.y;
    if (c.kind == plat::DialogControl::Text) {
      plat::DrawUiText(px.data(), 640, 640, 480, cx, cy, c.text.c_str(), body, r.font.c_str());
    } else if (c.kind == plat::DialogControl::Icon) {
      plat::IconResource icon;
      if (plat::LoadIconResource(c.id, &icon))
        for (int j = 0; j < icon.height; ++j)
          for (int k = 0; k < icon.width; ++k) {
            uint32_t p = icon.argb[static_cast<size_t>(j) * icon.width + k];
            if ((p >> 24) && cy + j >= 0 && cy + j < 480 && cx + k >= 0 && cx + k < 640)
              px[static_cast<size_t>(cy + j) * 640 + cx + k] = p;
          }
    } else {
      bool focused = !d->buttons.empty() && d->buttons[d->focus] == i;
      bool pressed = d->pressedButton == static_cast<int>(i);
      Fill(px, cx, cy, c.w, c.h, kFace);
      if (focused) {
        Fill(px, cx - 1, cy - 1, c.w + 2, 1, kDark);
        Fill(px, cx - 1, cy + c.h, c.w + 2, 1, kDark);
        Fill(px, cx - 1, cy - 1, 1, c.h + 2, kDark);
        Fill(px, cx + c.w, cy - 1, 1, c.h + 2, kDark);
      }
      Edge(px, cx, cy, c.w, c.h, pressed);
      int tw = plat::MeasureUiText(c.text.c_str(), body, r.font.c_str());
      int shift = pressed ? 1 : 0;
      plat::DrawUiText(px.data(), 640, 640, 480, cx + (c.w - tw) / 2 + shift,
                       cy + (c.h - r.fontSize) / 2 - 1 + shift, c.text.c_str(), body, r.font.c_str());
    }
  }
  plat::ShowWithOverlay(px.data());
}

void Command(PlatDialog* d, int id) {
  PlatTestTrace("dialog " + std::to_string(d->res.id) + " command " + std::to_string(id));
  if (d->proc) d->proc(d, PLAT_MSG_COMMAND, static_cast<uintptr_t>(id), 0);
}

int ButtonAt(PlatDialog* d, int x, int y) {
  for (size_t i = 0; i < d->res.controls.size(); ++i) {
    const plat::DialogControl& c = d->res.controls[i];
    if (c.kind != plat::DialogControl::Button) continue;
    int cx = d->left + c.x, cy = d->top + c.y;
    if (x >= cx && x < cx + c.w && y >= cy && y < cy + c.h) return static_cast<int>(i);
  }
  return -1;
}

void OnEvent(const SDL_Event& e) {
  PlatDialog* d = gActive;
  if (!d || d->done) return;
  const int count = static_cast<int>(d->buttons.size());
  const int focusBefore = d->focus, pressedBefore = d->pressedButton;
  if (e.type == SDL_WINDOWEVENT) d->dirty = true;  // shown, resized or focused again
  if (e.type == SDL_KEYDOWN) {
    SDL_Keycode k = e.key.keysym.sym;
    bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    if (k == SDLK_ESCAPE) {
      Command(d, 2);
    } else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_SPACE) && count) {
      Command(d, d->res.controls[d->buttons[d->focus]].id);
    } else if (count && (k == SDLK_TAB || k == SDLK_RIGHT || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_UP)) {
      bool back = k == SDLK_LEFT || k == SDLK_UP || (k == SDLK_TAB && shift);
      d->focus = (d->focus + (back ? count - 1 : 1)) % count;
    }
  } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
    int x, y;
    plat::WindowToPicture(e.button.x, e.button.y, &x, &y);
    d->pressedButton = ButtonAt(d, x, y);
  } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
    int x, y;
    plat::WindowToPicture(e.button.x, e.button.y, &x, &y);
    int hit = ButtonAt(d, x, y);
    if (hit >= 0 && hit == d->pressedButton) {
      for (int i = 0; i < count; ++i)
        if (static_cast<int>(d->buttons[i]) == hit) d->focus = i;
      d->pressedButton = -1;
      Command(d, d->res.controls[hit].id);
    }
    d->pressedButton = -1;
  }
  if (d->focus != focusBefore || d->pressedButton != pressedBefore) d->dirty = true;
}

}  // namespace

int PlatDialogBox(int resourceId, PlatWindow* /*owner*/, PlatDlgProc proc) {
  PlatDialog d;
  if (!plat::LoadDialogResource(resourceId, &d.res)) return -1;
  d.proc = proc;
  d.left = (640 - d.res.width) / 2;
  d.top = (480 - d.res.height + kTitleHeight) / 2;
  for (size_t i = 0; i < d.res.controls.size(); ++i) {
    if (d.res.controls[i].kind != plat::DialogControl::Button) continue;
    if (d.res.controls[i].isDefault) d.focus = static_cast<int>(d.buttons.size());
    d.buttons.push_back(i);
  }
  PlatDialog* outer = gActive;
  auto* outerHandler = plat::gModalEventHandler;
  gActive = &d;
  plat::gModalEventHandler = OnEvent;
  plat::InputModal(true);
  PlatTestTrace("dialog " + std::to_string(resourceId) + " open");
  if (proc) proc(&d, PLAT_MSG_INITDIALOG, 0, 0);
  plat::GiveQueuedInputToModal();
  // Drawn when something changed; otherwise asleep until the next event.
  while (!d.done) {
    if (d.dirty) {
      d.dirty = false;
      Draw(&d);
    }
    if (!d.done) plat::WaitForEvents(PlatTestMode() ? kTestIdleWaitMs : kIdleWaitMs);
  }
  plat::InputModal(false);
  gActive = outer;
  plat::gModalEventHandler = outerHandler;
  PlatTestTrace("dialog " + std::to_string(resourceId) + " result " + std::to_string(d.result));
  plat::RepaintOutput();
  return d.result;
}

void PlatEndDialog(PlatDialog* dialog, int result) {
  if (!dialog) return;
  dialog->done = true;
  dialog->result = result;
}
