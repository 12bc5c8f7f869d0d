// The modal dialog kit under the virtual clock.
#include <functional>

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

}  // namespace
