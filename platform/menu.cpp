// The window's menu: a bar of popups drawn by the layer over the game's
// picture, run as a modal loop like a dialog.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/resources.h"
#include "platform/testmode.h"
#include "platform/window.h"

// Holds the resource id, used in test traces, and the bar's titles, each with its entries as
// children.
struct PlatMenu {
  int id = 0;
  std::vector<plat::MenuEntry> bar;
};

namespace {

using plat::MenuEntry;

// Sizes in pixels of the 640x480 picture the menu is drawn over.
constexpr int kBarHeight = 20, kEntryHeight = 18, kSeparatorHeight = 8, kFontSize = 13;
// The loop's WaitForEvents timeout; it redraws only when something set dirty.
constexpr uint32_t kIdleWaitMs = 100, kTestIdleWaitMs = 15;
constexpr uint32_t kFace = 0xFFC0C0C0, kHighlight = 0xFF000080, kBlack = 0xFF000000, kWhite = 0xFFFFFFFF;
constexpr uint32_t kGrey = 0xFF808080;
constexpr const char* kFont = "sans";

struct Box {
  int x, y, w, h;
  // Half-open on both axes: x + w and y + h lie outside.
  bool Has(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The open menu: the highlighted bar popup and, per dropped-down level, the
// highlighted entry.
struct MenuLoop {
  // Not owned; it points at the window's menu for the loop's duration.
  PlatMenu* menu = nullptr;
  // Index of the highlighted bar title.
  int bar = 0;
  // Per dropped-down level, the index of its highlighted entry; empty while only a title is
  // highlighted and nothing is dropped.
  std::vector<int> open;
  bool done = false, dirty = true;
  // The chosen item's id, 0 when the menu closed without a choice.
  int chosen = 0;
  bool closeWindow = false;  // the window's close came while it was open
};

// Points at the running loop's state on PlatTrackMenu's stack; non-null also refuses a second
// PlatTrackMenu.
MenuLoop* gLoop = nullptr;

int TextWidth(const std::string& text) { return plat::MeasureUiText(text.c_str(), {kFontSize, kBlack}, kFont); }

// The entries of open level k (k = 0 is the bar popup's own).
const std::vector<MenuEntry>& Level(const MenuLoop& m, size_t k) {
  const std::vector<MenuEntry>* entries = &m.menu->bar[m.bar].children;
  // Follows each upper level's highlighted entry down, so open must hold at least k indexes.
  for (size_t i = 0; i < k; ++i) entries = &(*entries)[m.open[i]].children;
  return *entries;
}

// The first entry at or after from (by step) that can be highlighted, -1 for none.
int Selectable(const std::vector<MenuEntry>& entries, int from, int step) {
  const int n = static_cast<int>(entries.size());
  for (int i = 0; i < n; ++i) {
    // Wraps both ways: with 5 entries, from -1 and step -1 gives 4. An empty list or one of only
    // separators gives -1.
    const int k = ((from + step * i) % n + n) % n;
    if (entries[k].kind != MenuEntry::Separator) return k;
  }
  return -1;
}

Box BarTitle(const MenuLoop& m, size_t i) {
  int x = 4;
  // Titles are laid from x = 4, each its text width plus 16 wide; titles of width 30 and 40 put
  // the third at x = 4 + 46 + 56 = 106.
  for (size_t k = 0; k < i; ++k) x += TextWidth(m.menu->bar[k].text) + 16;
  return {x, 0, TextWidth(m.menu->bar[i].text) + 16, kBarHeight};
}

int EntryHeight(const MenuEntry& e) { return e.kind == MenuEntry::Separator ? kSeparatorHeight : kEntryHeight; }

// Where open level k is drawn; each popup opens beside its parent's entry.
Box LevelBox(const MenuLoop& m, size_t k) {
  const std::vector<MenuEntry>& entries = Level(m, k);
  // Width is at least 60, otherwise the widest text plus room for the 20-pixel indent and the
  // popup arrow; the 4 is a 2-pixel margin top and bottom.
  int w = 60, h = 4;
  for (const MenuEntry& e : entries) {
    w = std::max(w, TextWidth(e.text) + 44);
    h += EntryHeight(e);
  }
  Box b{BarTitle(m, m.bar).x, kBarHeight, w, h};
  if (k > 0) {
    // Recursion recomputes every parent box on each call.
    const Box parent = LevelBox(m, k - 1);
    const std::vector<MenuEntry>& up = Level(m, k - 1);
    int y = parent.y + 2;
    for (int i = 0; i < m.open[k - 1]; ++i) y += EntryHeight(up[i]);
    // The child overlaps its parent's right edge by 3, and its first entry lines up with the
    // parent's highlighted entry.
    b.x = parent.x + parent.w - 3;
    b.y = y - 2;
  }
  // Kept inside the picture; a box wider than 640 ends at x = 0.
  b.x = std::max(0, std::min(b.x, 640 - b.w));
  b.y = std::max(0, std::min(b.y, 480 - b.h));
  return b;
}

void Draw(const MenuLoop& m) {
  std::vector<uint32_t> px(640 * 480, 0);
  plat::UiFill(px, 0, 0, 640, kBarHeight, kFace);
  for (size_t i = 0; i < m.menu->bar.size(); ++i) {
    const Box t = BarTitle(m, i);
    const bool lit = static_cast<int>(i) == m.bar;
    if (lit) plat::UiFill(px, t.x, t.y + 1, t.w, t.h - 2, kHighlight);
    plat::DrawUiText(px.data(), 640, 640, 480, t.x + 8, 3, m.menu->bar[i].text.c_str(),
                     {kFontSize, lit ? kWhite : kBlack}, kFont);
  }
  for (size_t k = 0; k < m.open.size(); ++k) {
    const Box b = LevelBox(m, k);
    plat::UiFill(px, b.x, b.y, b.w, b.h, kFace);
    plat::UiEdge(px, b.x, b.y, b.w, b.h, false);
    int y = b.y + 2;
    const std::vector<MenuEntry>& entries = Level(m, k);
    for (size_t i = 0; i < entries.size(); ++i) {
      const MenuEntry& e = entries[i];
      if (e.kind == MenuEntry::Separator) {
        plat::UiFill(px, b.x + 4, y + 3, b.w - 8, 1, kGrey);
        plat::UiFill(px, b.x + 4, y + 4, b.w - 8, 1, kWhite);
      } else {
        const bool lit = static_cast<int>(i) == m.open[k];
        const uint32_t ink = lit ? kWhite : kBlack;
        if (lit) plat::UiFill(px, b.x + 3, y, b.w - 6, kEntryHeight, kHighlight);
        plat::DrawUiText(px.data(), 640, 640, 480, b.x + 20, y + 2, e.text.c_str(), {kFontSize, ink}, kFont);
        if (e.kind == MenuEntry::Popup)
          for (int r = 0; r < 7; ++r) plat::UiFill(px, b.x + b.w - 14, y + 5 + r, 4 - std::abs(r - 3), 1, ink);
      }
      y += EntryHeight(e);
    }
  }
  plat::ShowWithOverlay(px.data());
}

void Close(MenuLoop& m, int chosen) {
  m.done = true;
  m.chosen = chosen;
}

// Enter or a click on the highlighted entry of the innermost level.
void Activate(MenuLoop& m) {
  // With nothing dropped, the title's popup drops with its first selectable entry lit; a popup
  // with none stays closed.
  if (m.open.empty()) {
    const int first = Selectable(Level(m, 0), 0, 1);
    if (first >= 0) m.open.push_back(first);
    return;
  }
  const MenuEntry& e = Level(m, m.open.size() - 1)[m.open.back()];
  if (e.kind == MenuEntry::Item) {
    Close(m, e.id);
  } else if (e.kind == MenuEntry::Popup) {
    const int first = Selectable(e.children, 0, 1);
    if (first >= 0) m.open.push_back(first);
  }
}

void MoveBar(MenuLoop& m, int step) {
  const int n = static_cast<int>(m.menu->bar.size());
  const bool dropped = !m.open.empty();
  // Wraps both ways: with 3 titles, moving left from 0 gives 2. A dropped popup is dropped again
  // under the new title.
  m.bar = ((m.bar + step) % n + n) % n;
  m.open.clear();
  if (dropped) Activate(m);
}

void OnKey(MenuLoop& m, SDL_Keycode k) {
  switch (k) {
    // Escape closes the innermost level, or the whole menu when none is dropped.
    case SDLK_ESCAPE:
      if (m.open.empty())
        Close(m, 0);
      else
        m.open.pop_back();
      break;
    case SDLK_F10:
    case SDLK_LALT:
    case SDLK_RALT: Close(m, 0); break;
    case SDLK_LEFT:
      // Left closes a submenu, but from the title's own popup it moves to the previous title.
      if (m.open.size() >= 2)
        m.open.pop_back();
      else
        MoveBar(m, -1);
      break;
    case SDLK_RIGHT:
      if (!m.open.empty() && Level(m, m.open.size() - 1)[m.open.back()].kind == MenuEntry::Popup)
        Activate(m);
      else
        MoveBar(m, 1);
      break;
    case SDLK_UP:
    case SDLK_DOWN:
      if (m.open.empty()) {
        Activate(m);
      } else {
        const int step = k == SDLK_DOWN ? 1 : -1;
        // Searches from the entry after the current one in the key's direction, skipping
        // separators.
        m.open.back() = Selectable(Level(m, m.open.size() - 1), m.open.back() + step, step);
      }
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: Activate(m); break;
    // Keys not handled return before dirty, so they cause no redraw.
    default: return;
  }
  m.dirty = true;
}

void OnClick(MenuLoop& m, int x, int y) {
  m.dirty = true;
  for (size_t i = 0; i < m.menu->bar.size(); ++i) {
    if (!BarTitle(m, i).Has(x, y)) continue;
    // A click on the lit title with its popup dropped closes the popup and keeps the title lit.
    const bool same = static_cast<int>(i) == m.bar && !m.open.empty();
    m.bar = static_cast<int>(i);
    m.open.clear();
    if (!same) Activate(m);
    return;
  }
  // The innermost level first: popups overlap their parents.
  for (size_t k = m.open.size(); k-- > 0;) {
    const Box b = LevelBox(m, k);
    if (!b.Has(x, y)) continue;
    const std::vector<MenuEntry>& entries = Level(m, k);
    int ey = b.y + 2;
    for (size_t i = 0; i < entries.size(); ++i) {
      const int h = EntryHeight(entries[i]);
      // A click on a separator or a box margin hits no entry and leaves the menu as it is.
      if (y >= ey && y < ey + h && entries[i].kind != MenuEntry::Separator) {
        // Levels below the clicked one close before the entry is activated.
        m.open.resize(k + 1);
        m.open[k] = static_cast<int>(i);
        Activate(m);
        return;
      }
      ey += h;
    }
    return;
  }
  // A click outside the bar and every popup closes the menu with no choice.
  Close(m, 0);
}

void OnEvent(const SDL_Event& e) {
  MenuLoop* m = gLoop;
  if (!m || m->done) return;
  // Any window event asks for a redraw, so an exposed or resized window is drawn again.
  if (e.type == SDL_WINDOWEVENT) m->dirty = true;
  // The window's close (its button, the system's quit, Alt+F4) closes the
  // menu and is passed on to the window.
  const bool altF4 = e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F4 && (e.key.keysym.mod & KMOD_ALT);
  if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) || altF4) {
    m->closeWindow = true;
    Close(*m, 0);
    return;
  }
  if (e.type == SDL_KEYDOWN) {
    const SDL_Keycode k = e.key.keysym.sym;
    // Alt pressed is ignored here; only its release closes the menu.
    if (k != SDLK_LALT && k != SDLK_RALT) OnKey(*m, k);
  } else if (e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_LALT || e.key.keysym.sym == SDLK_RALT)) {
    OnKey(*m, e.key.keysym.sym);  // Alt released closes the menu, as it opened it
  } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
    int x, y;
    plat::WindowToPicture(e.button.x, e.button.y, &x, &y);
    OnClick(*m, x, y);
  }
}

}  // namespace

PlatMenu* PlatLoadMenu(int resourceId) {
  auto* menu = new PlatMenu;
  menu->id = resourceId;
  if (!plat::LoadMenuResource(resourceId, &menu->bar)) {
    delete menu;
    return nullptr;
  }
  return menu;
}

void PlatDestroyMenu(PlatMenu* menu) { delete menu; }

int PlatTrackMenu(PlatWindow* window) {
  PlatMenu* menu = PlatGetMenu(window);
  // Returns 0 when the window has no menu or a menu loop already runs.
  if (!menu || gLoop) return 0;
  MenuLoop m;
  m.menu = menu;
  gLoop = &m;
  // The handler in place is saved and restored afterwards, so a modal running around the menu gets
  // its events back.
  auto* outerHandler = plat::gModalEventHandler;
  plat::gModalEventHandler = OnEvent;
  // Marked modal before queued input moves to the menu, so keys pressed now are hidden from the
  // game.
  plat::InputModal(true);
  PlatTestTrace("menu " + std::to_string(menu->id) + " open");
  plat::GiveQueuedInputToModal();
  // Events reach OnEvent during WaitForEvents, which sets done or dirty; the menu is drawn before
  // each wait.
  while (!m.done) {
    if (m.dirty) {
      m.dirty = false;
      Draw(m);
    }
    if (!m.done) plat::WaitForEvents(PlatTestMode() ? kTestIdleWaitMs : kIdleWaitMs);
  }
  plat::InputModal(false);
  plat::gModalEventHandler = outerHandler;
  gLoop = nullptr;
  PlatTestTrace("menu " + std::to_string(menu->id) + " chose " + std::to_string(m.chosen));
  // Repainting removes the menu overlay from the screen.
  plat::RepaintOutput();
  // The close is told at once; the choice follows as a message of its own.
  PlatSendMessage(window, PLAT_MSG_MENUSELECT, 0, 0);
  // No command is posted when chosen is 0.
  if (m.chosen) PlatPostMessage(window, PLAT_MSG_COMMAND, static_cast<uintptr_t>(m.chosen), 0);
  if (m.closeWindow) PlatPostMessage(window, PLAT_MSG_CLOSE, 0, 0);
  return m.chosen;
}
