// Modal dialogs drawn by the layer over the game's picture.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/resources.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "platform/window.h"

// One open dialog's state, kept on PlatDialogBox's stack for as long as its loop runs. The vectors
// texts, rows and selected each hold one entry per resource control and are indexed by control
// index. focus is an index into focusable, and FocusedControl turns it into a control.
struct PlatDialog {
  plat::DialogResource res;
  PlatDlgProc proc = nullptr;
  int focus = 0;                               // index into focusable
  std::vector<size_t> focusable;               // edit boxes, list boxes and buttons in resource order
  std::vector<std::string> texts;              // per control: an edit box's text (UTF-8)
  std::vector<std::vector<std::string>> rows;  // per control: a list box's rows
  std::vector<int> selected;                   // per control: a list box's selected row, -1 none
  bool replaceText = false;                    // the focused edit box's text is selected: typing replaces it
  // A button only gives its command when the mouse is released over the same control it was
  // pressed on.
  int pressedButton = -1;                      // control index under a held mouse button
  bool done = false;
  bool dirty = true;  // the picture must be drawn again
  int result = 0;
  // Set by PlatDialogBox to centre the client area and its title bar in the 640 x 480 picture;
  // controls are placed relative to this point.
  int left = 0, top = 0;  // client area's position in the picture
};

namespace {

// The title bar sits above the client area; Draw puts the frame's top edge kTitleHeight + 3 pixels
// above top.
constexpr int kTitleHeight = 20;
// The longest sleep between two looks at the dialog: an event ends it at once;
// the virtual clock of the test mode moves in steps of a frame.
constexpr uint32_t kIdleWaitMs = 100, kTestIdleWaitMs = 15;
constexpr uint32_t kFace = 0xFFC0C0C0, kLight = 0xFFFFFFFF, kShadow = 0xFF808080, kDark = 0xFF000000;
constexpr uint32_t kTitle = 0xFF000080;

// The dialog that OnEvent feeds. A nested PlatDialogBox saves it and puts it back, so the outer
// dialog takes events again when the inner one ends.
PlatDialog* gActive = nullptr;

}  // namespace

namespace plat {

// Clips the rectangle to the 640 x 480 picture, so any part off the picture is dropped; for
// example x = -3, w = 10 fills columns 0 to 6. A width or height of zero or less draws nothing.
void UiFill(std::vector<uint32_t>& px, int x, int y, int w, int h, uint32_t c) {
  for (int j = std::max(0, y); j < std::min(480, y + h); ++j)
    for (int i = std::max(0, x); i < std::min(640, x + w); ++i) px[static_cast<size_t>(j) * 640 + i] = c;
}

// A two-pixel bevel. Raised, it is light at top-left and dark at bottom-right, with a shadow line
// inside; sunken swaps the outer colours and uses the face colour inside. The bottom and right
// lines are drawn last, so they own the corners.
void UiEdge(std::vector<uint32_t>& px, int x, int y, int w, int h, bool sunken) {
  uint32_t tl = sunken ? kDark : kLight, br = sunken ? kLight : kDark;
  UiFill(px, x, y, w, 1, tl);
  UiFill(px, x, y, 1, h, tl);
  UiFill(px, x, y + h - 1, w, 1, br);
  UiFill(px, x + w - 1, y, 1, h, br);
  uint32_t inner = sunken ? kFace : kShadow;
  UiFill(px, x + 1, y + h - 2, w - 2, 1, inner);
  UiFill(px, x + w - 2, y + 1, 1, h - 2, inner);
}

}  // namespace plat

namespace {

using plat::UiEdge;
using plat::UiFill;

constexpr uint32_t kWhite = 0xFFFFFFFF;

// For example, fontSize 13 gives 16-pixel rows; list drawing, scrolling and click hit-testing all
// use this height.
int RowHeight(const PlatDialog* d) { return d->res.fontSize + 3; }

// Null when nothing can take the focus; otherwise focus is taken to be a valid index into
// focusable.
const plat::DialogControl* FocusedControl(const PlatDialog* d) {
  if (d->focusable.empty()) return nullptr;
  return &d->res.controls[d->focusable[d->focus]];
}

// The control index of an edit box or list box by id, -1 when there is none.
int ControlIndex(const PlatDialog* d, int id, plat::DialogControl::Kind kind) {
  // Only controls of the given kind match, so a button sharing an edit box's id is never found
  // here; the first match in resource order wins.
  for (size_t i = 0; i < d->res.controls.size(); ++i)
    if (d->res.controls[i].kind == kind && d->res.controls[i].id == id) return static_cast<int>(i);
  return -1;
}

// Every focus change passes through here, so moving onto an edit box always selects its text and
// leaving one always drops that selection.
void SetFocus(PlatDialog* d, int index) {
  d->focus = index;
  // An edit box taking the focus has its text selected, as the system does.
  const plat::DialogControl* c = FocusedControl(d);
  d->replaceText = c && c->kind == plat::DialogControl::Edit;
  d->dirty = true;
}

// The first row a list box shows, so that its selection is in view.
int ListTop(const PlatDialog* d, size_t i) {
  // Visible rows are (h - 4) / row height, at least 1, and the selected row is made the last one
  // shown. With h = 68 and 16-pixel rows, 4 are visible: selection 6 gives top 3, while a
  // selection below 4 (or -1) gives top 0.
  const int visible = std::max(1, (d->res.controls[i].h - 4) / RowHeight(d));
  return std::max(0, d->selected[i] - visible + 1);
}

void DrawControl(PlatDialog* d, std::vector<uint32_t>& px, size_t i, bool focused) {
  const auto& r = d->res;
  const plat::DialogControl& c = r.controls[i];
  const int cx = d->left + c.x, cy = d->top + c.y;
  plat::TextStyle body{r.fontSize, 0xFF000000};
  if (c.kind == plat::DialogControl::Edit) {
    UiFill(px, cx, cy, c.w, c.h, kWhite);
    UiEdge(px, cx, cy, c.w, c.h, true);
    // Centres the text line vertically in the box.
    const int ty = cy + (c.h - r.fontSize) / 2 - 1;
    const std::string& text = d->texts[i];
    // Selected text is drawn as a highlight block sized from the measured text width, with white
    // letters on it.
    if (focused && d->replaceText && !text.empty()) {
      const int tw = plat::MeasureUiText(text.c_str(), body, r.font.c_str());
      UiFill(px, cx + 3, ty, tw + 1, r.fontSize + 2, kTitle);
      plat::DrawUiText(px.data(), 640, 640, 480, cx + 4, ty, text.c_str(), {r.fontSize, kWhite}, r.font.c_str());
    } else {
      const int tw = plat::DrawUiText(px.data(), 640, 640, 480, cx + 4, ty, text.c_str(), body, r.font.c_str());
      // The caret always sits after the last character, because no key moves it.
      if (focused) UiFill(px, cx + 4 + tw, ty, 1, r.fontSize + 2, kDark);  // the caret
    }
    return;
  }
  // A list box: its rows from the one that keeps the selection in view.
  UiFill(px, cx, cy, c.w, c.h, kWhite);
  UiEdge(px, cx, cy, c.w, c.h, true);
  const int rh = RowHeight(d), top = ListTop(d, i);
  for (int row = top; row < static_cast<int>(d->rows[i].size()); ++row) {
    const int ry = cy + 2 + (row - top) * rh;
    // Rows stop before one would cross the box's inner bottom edge, which is 2 pixels in from the
    // border.
    if (ry + rh > cy + c.h - 2) break;
    const bool sel = row == d->selected[i];
    if (sel) UiFill(px, cx + 2, ry, c.w - 4, rh, focused ? kTitle : kShadow);
    plat::DrawUiText(px.data(), 640, 640, 480, cx + 4, ry + 1, d->rows[i][row].c_str(),
                     {r.fontSize, sel ? kWhite : 0xFF000000}, r.font.c_str());
  }
}

// Builds the whole 640 x 480 frame from scratch on each call, black outside the dialog: a 3-pixel
// raised frame, the title bar, then every control in resource order.
void Draw(PlatDialog* d) {
  std::vector<uint32_t> px(640 * 480, 0);
  const auto& r = d->res;
  int x0 = d->left - 3, y0 = d->top - kTitleHeight - 3, w = r.width + 6, h = r.height + kTitleHeight + 6;
  UiFill(px, x0, y0, w, h, kFace);
  UiEdge(px, x0, y0, w, h, false);
  UiFill(px, x0 + 3, y0 + 3, w - 6, kTitleHeight - 2, kTitle);
  plat::TextStyle title{13, 0xFFFFFFFF};
  plat::DrawUiText(px.data(), 640, 640, 480, x0 + 8, y0 + 5, r.caption.c_str(), title, r.font.c_str());
  plat::TextStyle body{r.fontSize, 0xFF000000};
  const plat::DialogControl* focusedControl = FocusedControl(d);
  for (size_t i = 0; i < r.controls.size(); ++i) {
    const plat::DialogControl& c = r.controls[i];
    int cx = d->left + c.x, cy = d->top + c.y;
    // Compared by address, since FocusedControl points into the same control vector.
    const bool focused = focusedControl == &c;
    if (c.kind == plat::DialogControl::Text) {
      plat::DrawUiText(px.data(), 640, 640, 480, cx, cy, c.text.c_str(), body, r.font.c_str());
    } else if (c.kind == plat::DialogControl::Icon) {
      plat::IconResource icon;
      if (plat::LoadIconResource(c.id, &icon))
        for (int j = 0; j < icon.height; ++j)
          for (int k = 0; k < icon.width; ++k) {
            uint32_t p = icon.argb[static_cast<size_t>(j) * icon.width + k];
            // Only pixels with a nonzero top byte are copied, clipped to the picture, so the rest
            // of the icon leaves the face colour showing.
            if ((p >> 24) && cy + j >= 0 && cy + j < 480 && cx + k >= 0 && cx + k < 640)
              px[static_cast<size_t>(cy + j) * 640 + cx + k] = p;
          }
    } else if (c.kind == plat::DialogControl::Edit || c.kind == plat::DialogControl::List) {
      DrawControl(d, px, i, focused);
    } else {
      bool pressed = d->pressedButton == static_cast<int>(i);
      UiFill(px, cx, cy, c.w, c.h, kFace);
      // A focused button gets a 1-pixel dark outline just outside its bounds.
      if (focused) {
        UiFill(px, cx - 1, cy - 1, c.w + 2, 1, kDark);
        UiFill(px, cx - 1, cy + c.h, c.w + 2, 1, kDark);
        UiFill(px, cx - 1, cy - 1, 1, c.h + 2, kDark);
        UiFill(px, cx + c.w, cy - 1, 1, c.h + 2, kDark);
      }
      UiEdge(px, cx, cy, c.w, c.h, pressed);
      int tw = plat::MeasureUiText(c.text.c_str(), body, r.font.c_str());
      // While pressed, the label moves one pixel right and down along with the sunken edge.
      int shift = pressed ? 1 : 0;
      plat::DrawUiText(px.data(), 640, 640, 480, cx + (c.w - tw) / 2 + shift, cy + (c.h - r.fontSize) / 2 - 1 + shift,
                       c.text.c_str(), body, r.font.c_str());
    }
  }
  plat::ShowWithOverlay(px.data());
}

// The proc alone decides what a command does; the dialog only ends when something calls
// PlatEndDialog.
void Command(PlatDialog* d, int id) {
  PlatTestTrace("dialog " + std::to_string(d->res.id) + " command " + std::to_string(id));
  if (d->proc) d->proc(d, PLAT_MSG_COMMAND, static_cast<uintptr_t>(id), 0);
}

// The id Enter presses: the focused button, else the default button, else 1.
int EnterCommand(const PlatDialog* d) {
  // Only a focused button counts. With an edit box or list focused, Enter falls back to the
  // default button, and then to id 1.
  const plat::DialogControl* f = FocusedControl(d);
  if (f && f->kind == plat::DialogControl::Button) return f->id;
  for (const plat::DialogControl& c : d->res.controls)
    if (c.kind == plat::DialogControl::Button && c.isDefault) return c.id;
  return 1;
}

// Hit-tests in picture coordinates and returns the first button, edit box or list box under the
// point in resource order; text and icons are never hit.
int ControlAt(PlatDialog* d, int x, int y) {
  for (size_t i = 0; i < d->res.controls.size(); ++i) {
    const plat::DialogControl& c = d->res.controls[i];
    if (c.kind != plat::DialogControl::Button && c.kind != plat::DialogControl::Edit &&
        c.kind != plat::DialogControl::List)
      continue;
    int cx = d->left + c.x, cy = d->top + c.y;
    if (x >= cx && x < cx + c.w && y >= cy && y < cy + c.h) return static_cast<int>(i);
  }
  return -1;
}

// Leaves the focus alone when the control already has it, so clicking into the focused edit box
// keeps its text selected.
void FocusControl(PlatDialog* d, size_t index) {
  for (size_t k = 0; k < d->focusable.size(); ++k)
    if (d->focusable[k] == index && static_cast<int>(k) != d->focus) SetFocus(d, static_cast<int>(k));
}

// Escape, Enter and Tab are handled first. Other keys then go to the focused edit box or list box,
// Space presses any other focused control, and the arrows move between buttons.
void OnKey(PlatDialog* d, const SDL_KeyboardEvent& key) {
  const int count = static_cast<int>(d->focusable.size());
  const SDL_Keycode k = key.keysym.sym;
  const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  const plat::DialogControl* f = FocusedControl(d);
  const size_t fi = count ? d->focusable[d->focus] : 0;
  if (k == SDLK_ESCAPE) {
    Command(d, 2);
  } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
    Command(d, EnterCommand(d));
  } else if (k == SDLK_TAB && count) {
    // Adding count - 1 modulo count steps back one place; with 3 focusable controls, Shift+Tab
    // from 0 goes to 2.
    SetFocus(d, (d->focus + (shift ? count - 1 : 1)) % count);
  } else if (f && f->kind == plat::DialogControl::Edit) {
    if (k == SDLK_BACKSPACE) {
      std::string& t = d->texts[fi];
      if (d->replaceText) {
        t.clear();
      } else if (!t.empty()) {
        // Drops one whole UTF-8 character.
        size_t n = t.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
        // For "aé", whose é is the two bytes C3 A9, n starts at the A9 continuation byte, steps
        // back to C3, and both bytes are erased.
        t.erase(n);
      }
      d->replaceText = false;
      d->dirty = true;
    } else if (k == SDLK_LEFT || k == SDLK_RIGHT || k == SDLK_HOME || k == SDLK_END) {
      d->replaceText = false;  // the caret stays at the end
      d->dirty = true;
    }
  } else if (f && f->kind == plat::DialogControl::List) {
    int& sel = d->selected[fi];
    const int n = static_cast<int>(d->rows[fi].size());
    if (n && (k == SDLK_DOWN || k == SDLK_UP)) {
      // From no selection (-1), Down and Up both select row 0; at either end the selection stays
      // put.
      sel = k == SDLK_DOWN ? std::min(n - 1, sel + 1) : std::max(0, sel < 0 ? 0 : sel - 1);
      d->dirty = true;
    }
  } else if (f && k == SDLK_SPACE) {
    Command(d, f->id);
  } else if (count && (k == SDLK_RIGHT || k == SDLK_DOWN || k == SDLK_LEFT || k == SDLK_UP)) {
    // The arrows move between buttons.
    const bool back = k == SDLK_LEFT || k == SDLK_UP;
    int next = d->focus;
    // Takes at most count steps; when no control is a button, next comes back round to the current
    // focus.
    for (int step = 0; step < count; ++step) {
      next = (next + (back ? count - 1 : 1)) % count;
      if (d->res.controls[d->focusable[next]].kind == plat::DialogControl::Button) break;
    }
    SetFocus(d, next);
  }
}

// Typed text always goes on the end of the text, and it replaces the whole text while that text is
// selected.
void OnText(PlatDialog* d, const char* text) {
  const plat::DialogControl* f = FocusedControl(d);
  if (!f || f->kind != plat::DialogControl::Edit) return;
  std::string& t = d->texts[d->focusable[d->focus]];
  if (d->replaceText) t.clear();
  d->replaceText = false;
  t += text;
  d->dirty = true;
}

// Stops acting once the dialog is done, so events that arrive after PlatEndDialog change nothing.
void OnEvent(const SDL_Event& e) {
  PlatDialog* d = gActive;
  if (!d || d->done) return;
  const int pressedBefore = d->pressedButton;
  if (e.type == SDL_WINDOWEVENT) d->dirty = true;  // shown, resized or focused again
  if (e.type == SDL_KEYDOWN) {
    OnKey(d, e.key);
  } else if (e.type == SDL_TEXTINPUT) {
    OnText(d, e.text.text);
  } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
    int x, y;
    plat::WindowToPicture(e.button.x, e.button.y, &x, &y);
    const int hit = ControlAt(d, x, y);
    d->pressedButton = -1;
    if (hit >= 0) {
      const plat::DialogControl& c = d->res.controls[hit];
      if (c.kind == plat::DialogControl::Button) {
        d->pressedButton = hit;
      } else {
        FocusControl(d, hit);
        if (c.kind == plat::DialogControl::List) {
          // With 16-pixel rows and top 0, a click 37 pixels below the box's top gives (37 - 2) /
          // 16 = row 2. A click below the last row leaves the selection as it was.
          const int row = ListTop(d, hit) + (y - (d->top + c.y) - 2) / RowHeight(d);
          if (row >= 0 && row < static_cast<int>(d->rows[hit].size())) d->selected[hit] = row;
        }
        d->dirty = true;
      }
    }
  } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
    int x, y;
    plat::WindowToPicture(e.button.x, e.button.y, &x, &y);
    int hit = ControlAt(d, x, y);
    // Released anywhere other than over the pressed button, the press is simply cancelled.
    if (hit >= 0 && hit == d->pressedButton) {
      d->pressedButton = -1;
      FocusControl(d, hit);
      Command(d, d->res.controls[hit].id);
    }
    d->pressedButton = -1;
  }
  // A change of press state redraws the button's raised or sunken look.
  if (d->pressedButton != pressedBefore) d->dirty = true;
}

}  // namespace

// Runs the modal loop on the caller's thread and returns the value given to PlatEndDialog, or -1
// when the resource does not load; the owner window is ignored.
int PlatDialogBox(int resourceId, PlatWindow* /*owner*/, PlatDlgProc proc) {
  PlatDialog d;
  if (!plat::LoadDialogResource(resourceId, &d.res)) return -1;
  d.proc = proc;
  d.left = (640 - d.res.width) / 2;
  // With height 200, top = (480 - 200 + 20) / 2 = 150, and the frame then begins at 150 - 20 - 3 =
  // 127.
  d.top = (480 - d.res.height + kTitleHeight) / 2;
  const size_t n = d.res.controls.size();
  d.texts.assign(n, "");
  d.rows.assign(n, {});
  d.selected.assign(n, -1);
  // The focus starts on the first edit box, else on the default button.
  int start = -1, defaultButton = -1;
  for (size_t i = 0; i < n; ++i) {
    const plat::DialogControl& c = d.res.controls[i];
    if (c.kind == plat::DialogControl::Text || c.kind == plat::DialogControl::Icon) continue;
    // start and defaultButton are positions in focusable, not control indices.
    if (c.kind == plat::DialogControl::Edit && start < 0) start = static_cast<int>(d.focusable.size());
    if (c.kind == plat::DialogControl::Button && c.isDefault) defaultButton = static_cast<int>(d.focusable.size());
    d.focusable.push_back(i);
  }
  // With no edit box and no default button, the focus goes to the first focusable control.
  SetFocus(&d, start >= 0 ? start : std::max(0, defaultButton));
  PlatDialog* outer = gActive;
  auto* outerHandler = plat::gModalEventHandler;
  gActive = &d;
  plat::gModalEventHandler = OnEvent;
  plat::InputModal(true);
  PlatTestTrace("dialog " + std::to_string(resourceId) + " open");
  // The proc sees the dialog only after the focus is set and all controls are empty, so it can
  // fill them in here.
  if (proc) proc(&d, PLAT_MSG_INITDIALOG, 0, 0);
  // Selects the focused edit box's text again after the proc's start-up, so text the proc put
  // there is replaced by typing.
  d.replaceText = FocusedControl(&d) && FocusedControl(&d)->kind == plat::DialogControl::Edit;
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
  // Called after the handler is put back, so the game's picture takes the dialog's place.
  plat::RepaintOutput();
  return d.result;
}

// Only marks the dialog; PlatDialogBox's loop sees it and returns after the current event or wait.
void PlatEndDialog(PlatDialog* dialog, int result) {
  if (!dialog) return;
  dialog->done = true;
  dialog->result = result;
}

PlatDialog* PlatActiveDialog() { return gActive; }

// Only edit boxes take text; a null string leaves the box empty.
bool PlatDlgSetItemText(PlatDialog* dialog, int id, const char* utf8) {
  const int i = dialog ? ControlIndex(dialog, id, plat::DialogControl::Edit) : -1;
  if (i < 0) return false;
  dialog->texts[i] = utf8 ? utf8 : "";
  dialog->dirty = true;
  return true;
}

bool PlatDlgGetItemText(PlatDialog* dialog, int id, std::string* out) {
  const int i = dialog ? ControlIndex(dialog, id, plat::DialogControl::Edit) : -1;
  if (i < 0) return false;
  *out = dialog->texts[i];
  return true;
}

bool PlatDlgSetItemInt(PlatDialog* dialog, int id, uint32_t value) {
  return PlatDlgSetItemText(dialog, id, std::to_string(value).c_str());
}

bool PlatDlgGetItemInt(PlatDialog* dialog, int id, uint32_t* out) {
  std::string text;
  if (!PlatDlgGetItemText(dialog, id, &text)) return false;
  // Blanks around the number are allowed; anything else is no number.
  size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
  if (a == std::string::npos) return false;
  text = text.substr(a, b - a + 1);
  // At most ten digits and nothing but digits. " 42 " gives 42; "-1", "4 2", blanks only and
  // "4294967296" all fail, the last through the range check below.
  if (text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

int PlatDlgListAdd(PlatDialog* dialog, int id, const char* utf8) {
  const int i = dialog ? ControlIndex(dialog, id, plat::DialogControl::List) : -1;
  if (i < 0) return -1;
  dialog->rows[i].push_back(utf8 ? utf8 : "");
  dialog->dirty = true;
  // The index of the new row, which is always added at the end.
  return static_cast<int>(dialog->rows[i].size()) - 1;
}

bool PlatDlgListSelect(PlatDialog* dialog, int id, int row) {
  const int i = dialog ? ControlIndex(dialog, id, plat::DialogControl::List) : -1;
  // A row of -1 clears the selection; any other row must exist.
  if (i < 0 || row < -1 || row >= static_cast<int>(dialog->rows[i].size())) return false;
  dialog->selected[i] = row;
  dialog->dirty = true;
  return true;
}

int PlatDlgListSelection(PlatDialog* dialog, int id) {
  const int i = dialog ? ControlIndex(dialog, id, plat::DialogControl::List) : -1;
  // -1 both for no selection and when there is no list box with that id.
  return i < 0 ? -1 : dialog->selected[i];
}

int PlatDlgListCount(PlatDialog* dialog, int id) {
  const int i = dialog ? ControlIndex(dialog, id, plat::DialogControl::List) : -1;
  return i < 0 ? 0 : static_cast<int>(dialog->rows[i].size());
}
