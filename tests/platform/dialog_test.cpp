// The modal dialog kit under the virtual clock.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

intptr_t ExitDialogProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == PLAT_MSG_COMMAND) PlatEndDialog(dialog, wParam == 1 ? 1 : 0);
  return 0;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(PlatDisplayOpen(nullptr, 640, 480, 16, true));
    PlatSurface* back = nullptr;
    ASSERT_NE(PlatSurfaceCreatePrimary(true, &back), nullptr);
  }
  void TearDown() override { PlatDisplayClose(); }
  TestModeScope testMode_;
};

// An open dialog with nothing happening draws once and then sleeps; a key that
// moves the focus draws it again.
TEST_F(DialogTest, IdleDialogDrawsOnlyWhenSomethingChanged) {
  int idleFrames = -1, afterKey = -1;
  const int before = PlatTestFrameCount();
  PlatTestAt(1000, [&] {
    idleFrames = PlatTestFrameCount() - before;
    PlatTestKey("Right", true);
  });
  PlatTestAt(1100, [&] {
    afterKey = PlatTestFrameCount() - before;
    PlatTestKey("Right", false);
    PlatTestKey("Escape", true);
  });
  EXPECT_EQ(PlatDialogBox(129, nullptr, ExitDialogProc), 0);
  EXPECT_GE(idleFrames, 1);
  EXPECT_LE(idleFrames, 3);
  EXPECT_EQ(afterKey, idleFrames + 1);
}

// A key pressed and released at once.
void Tap(const char* key) {
  PlatTestKey(key, true);
  PlatTestKey(key, false);
}

// Typed text and keys replace the edit box's number; the dialog procedure
// reads it and the list selection when OK is pressed.
struct EditCapture {
  static inline uint32_t number = 0;
  static inline bool parsed = false;
  static inline int selection = -2, rows = 0;
  static intptr_t Proc(PlatDialog* d, uint32_t message, uintptr_t wParam, intptr_t) {
    if (message == PLAT_MSG_INITDIALOG) {
      PlatDlgSetItemInt(d, 1000, 25);
      for (const char* row : {"a", "b", "c"}) PlatDlgListAdd(d, 1006, row);
      PlatDlgListSelect(d, 1006, -1);
    }
    if (message == PLAT_MSG_COMMAND && wParam == 1) {
      parsed = PlatDlgGetItemInt(d, 1000, &number);
      selection = PlatDlgListSelection(d, 1006);
      rows = PlatDlgListCount(d, 1006);
      PlatEndDialog(d, 1);
    }
    return 0;
  }
};

TEST_F(DialogTest, TypingReplacesTheSelectedNumberAndTabReachesTheList) {
  // The focus starts on the edit box with its text selected: typing replaces
  // it; Backspace drops a character; Tab moves on to the list, Down selects
  // its first row; Enter there presses the default button.
  PlatTestAt(100, [] {
    PlatTestText("7001");
    Tap("Backspace");
    PlatTestText("0");
    Tap("Tab");
    Tap("Down");
    Tap("Return");
  });
  EXPECT_EQ(PlatDialogBox(113, nullptr, EditCapture::Proc), 1);
  EXPECT_TRUE(EditCapture::parsed);
  EXPECT_EQ(EditCapture::number, 7000u);
  EXPECT_EQ(EditCapture::selection, 0);
  EXPECT_EQ(EditCapture::rows, 3);
}

TEST_F(DialogTest, NumbersReadBackOnlyAsUnsignedDecimalsBelowTwoToThe32) {
  struct Case {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {{"0", true, 0},           {" 12 ", true, 12}, {"4294967295", true, 4294967295u},
               {"4294967296", false, 0}, {"", false, 0},     {"abc", false, 0},
               {"-1", false, 0},         {"12a", false, 0},  {"00000000001", false, 0}};
  static Case* current;
  static std::vector<std::string> failures;
  failures.clear();
  for (Case& c : cases) {
    current = &c;
    PlatTestAt(PlatGetTickCount() + 50, [] { Tap("Escape"); });
    PlatDialogBox(114, nullptr, [](PlatDialog* d, uint32_t message, uintptr_t, intptr_t) -> intptr_t {
      if (message == PLAT_MSG_INITDIALOG) {
        PlatDlgSetItemText(d, 1000, current->text);
        uint32_t v = 77;
        const bool ok = PlatDlgGetItemInt(d, 1000, &v);
        if (ok != current->ok || v != (ok ? current->value : 77u)) failures.push_back(current->text);
      } else if (message == PLAT_MSG_COMMAND) {
        PlatEndDialog(d, 0);
      }
      return 0;
    });
  }
  EXPECT_TRUE(failures.empty()) << failures.front();
}

// The menu opens on the keyboard menu command, tells its close at once and
// its choice as a later message.
struct MenuWindow {
  static inline std::vector<std::string> seen;
  static intptr_t Proc(PlatWindow* w, uint32_t id, uintptr_t wParam, intptr_t lParam) {
    if (id == PLAT_MSG_MENUSELECT) seen.push_back("closed " + std::to_string(lParam));
    if (id == PLAT_MSG_COMMAND) seen.push_back("command " + std::to_string(wParam));
    return PlatDefWindowProc(w, id, wParam, lParam);
  }
};

TEST_F(DialogTest, MenuChoosesBySubPopupsAndClosesWithEsc) {
  // Destroyed however the test ends, so that the next test can make its window.
  const std::unique_ptr<PlatWindow, void (*)(PlatWindow*)> windowScope(PlatWindowCreate("T", "T", MenuWindow::Proc),
                                                                       PlatWindowDestroy);
  PlatWindow* window = windowScope.get();
  ASSERT_NE(window, nullptr);
  std::unique_ptr<PlatMenu, void (*)(PlatMenu*)> menuScope(PlatLoadMenu(102), PlatDestroyMenu);
  PlatMenu* menu = menuScope.get();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(PlatLoadMenu(7), nullptr);
  PlatSetMenu(window, menu);
  MenuWindow::seen.clear();
  // Right to the second popup (warps), down into it, right into the towns,
  // down once more: the second town.
  PlatTestAt(PlatGetTickCount() + 50, [] {
    for (const char* k : {"Right", "Down", "Right", "Down", "Return"}) Tap(k);
  });
  EXPECT_EQ(PlatTrackMenu(window), 40033);
  EXPECT_EQ(MenuWindow::seen, (std::vector<std::string>{"closed 0"}));
  PlatMsg msg;
  ASSERT_TRUE(PlatPeekMessage());
  ASSERT_TRUE(PlatGetMessage(&msg));
  PlatDispatchMessage(&msg);
  EXPECT_EQ(MenuWindow::seen, (std::vector<std::string>{"closed 0", "command 40033"}));
  // Esc closes one level at a time; the last one closes the menu unchosen.
  MenuWindow::seen.clear();
  PlatTestAt(PlatGetTickCount() + 50, [] {
    for (const char* k : {"Down", "Escape", "Escape"}) Tap(k);
  });
  EXPECT_EQ(PlatSendMessage(window, PLAT_MSG_SYSCOMMAND, PLAT_SC_KEYMENU, 0), 0);
  EXPECT_EQ(MenuWindow::seen, (std::vector<std::string>{"closed 0"}));
  EXPECT_FALSE(PlatPeekMessage());
  PlatSetMenu(window, nullptr);
  menuScope.reset();
  EXPECT_EQ(PlatTrackMenu(window), 0);  // nothing attached: nothing opens
}

}  // namespace
