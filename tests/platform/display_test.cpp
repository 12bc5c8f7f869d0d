// The display through a real renderer: SDL's dummy video driver with its
// software renderer, outside the test mode.
#include "platform/display.h"

#include <SDL.h>

#include <cstdlib>

#include "platform/input.h"
#include "platform/settings.h"
#include "platform/window.h"
#include "support/testing.h"

namespace {

intptr_t IgnoreMessages(PlatWindow*, uint32_t, uintptr_t, intptr_t) { return 0; }

intptr_t ExitDialogProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == PLAT_MSG_COMMAND) PlatEndDialog(dialog, wParam == 1 ? 1 : 0);
  return 0;
}

// The one SDL window the layer made.
SDL_Window* LayerWindow() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void PushMouse(SDL_Window* window, Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

class RealDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("OSKAVIND_SETTINGS", (dir_.path() + "/settings.ini").c_str(), 1);
    PlatSettingsReload();
    PlatSettingSetDword(PLAT_SETTINGS_KEY, "WindowScale", 1);
    window_ = PlatWindowCreate("MIRVALEK", "Oskavind", IgnoreMessages);
    ASSERT_NE(window_, nullptr);
    PlatWindowShow(window_);
    ASSERT_TRUE(PlatDisplayOpen(window_, 640, 480, 16, false));
    ASSERT_NE(PlatSurfaceCreatePrimary(false, nullptr), nullptr);
    ASSERT_TRUE(PlatInputOpen(window_));
    sdl_ = LayerWindow();
    ASSERT_NE(sdl_, nullptr);
  }
  void TearDown() override {
    PlatInputClose();
    PlatDisplayClose();
    PlatWindowDestroy(window_);
    unsetenv("OSKAVIND_SETTINGS");
    PlatSettingsReload();
  }
  TempDir dir_;
  PlatWindow* window_ = nullptr;
  SDL_Window* sdl_ = nullptr;
};

// The pointer over windows of every shape reads in picture coordinates, and a
// click there presses the exit dialog's button under it ("No" spans 330-389 x
// 264-283 of the picture; a click that hits nothing leaves the dialog to the
// Enter that follows, which presses the default "Yes").
TEST_F(RealDisplayTest, PointerMapsOnceToThePictureAndHitsTheDialog) {
  struct Case {
    int windowW, windowH, x, y;
    int pictureX, pictureY;
    int result;  // 0: "No" was clicked, 1: the click missed
  } cases[] = {
      {640, 480, 360, 274, 360, 274, 0},    {1280, 960, 720, 548, 360, 274, 0},
      {1920, 1080, 1050, 617, 360, 274, 0},  // 2.25x, pillarboxed from x 240 to 1679
      {1920, 1080, 100, 500, -63, 222, 1},   // in the left border
      {1920, 1080, 1919, 0, 746, 0, 1},      // in the right border
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " at " << c.x << "," << c.y);
    SDL_SetWindowSize(sdl_, c.windowW, c.windowH);
    PlatPumpEvents();
    PushMouse(sdl_, SDL_MOUSEMOTION, c.x, c.y);
    PlatPumpEvents();
    int x = 0, y = 0;
    ASSERT_TRUE(PlatCursorPosClient(window_, &x, &y));
    EXPECT_EQ(x, c.pictureX);
    EXPECT_EQ(y, c.pictureY);
    PushMouse(sdl_, SDL_MOUSEBUTTONDOWN, c.x, c.y);
    PushMouse(sdl_, SDL_MOUSEBUTTONUP, c.x, c.y);
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&enter);
    EXPECT_EQ(PlatDialogBox(129, window_, ExitDialogProc), c.result);
    enter.type = SDL_KEYUP;
    SDL_PushEvent(&enter);
    PlatPumpEvents();
  }
}

TEST_F(RealDisplayTest, PointerWarpLandsOnThePicturePointAtAnyScale) {
  const int sizes[][2] = {{640, 480}, {1280, 960}, {1920, 1080}, {1000, 1000}};
  const int points[][2] = {{0, 0}, {470, 200}, {639, 479}};
  for (const auto& s : sizes)
    for (const auto& p : points) {
      SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << " to " << p[0] << "," << p[1]);
      SDL_SetWindowSize(sdl_, s[0], s[1]);
      PlatPumpEvents();
      PlatWarpPointer(p[0], p[1]);
      int x = -1, y = -1;
      ASSERT_TRUE(PlatCursorPosClient(window_, &x, &y));  // before any event comes back
      EXPECT_EQ(x, p[0]);
      EXPECT_EQ(y, p[1]);
      PlatPumpEvents();  // the window's own motion event maps back to the same pixel
      ASSERT_TRUE(PlatCursorPosClient(window_, &x, &y));
      EXPECT_EQ(x, p[0]);
      EXPECT_EQ(y, p[1]);
    }
}

TEST(WindowSize, WindowScaleIsClampedToTheDesktop) {
  struct Case {
    int desktopW, desktopH;
    uint32_t scale;
    int w, h;
  } cases[] = {
      {1920, 1080, 1, 640, 480},    {1920, 1080, 2, 1280, 960},   {1920, 1080, 3, 1280, 960},
      {1280, 960, 3, 1280, 960},    {1280, 1024, 2, 1280, 960},   {1279, 960, 2, 640, 480},
      {800, 600, 4, 640, 480},      {640, 400, 2, 640, 480},      {3840, 2160, 4, 2560, 1920},
      {7680, 4320, 12, 5120, 3840}, {7680, 4320, 99, 5120, 3840},
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    PlatWindowSizeForScale(c.desktopW, c.desktopH, c.scale, &w, &h);
    EXPECT_EQ(w, c.w) << c.desktopW << "x" << c.desktopH << " scale " << c.scale;
    EXPECT_EQ(h, c.h) << c.desktopW << "x" << c.desktopH << " scale " << c.scale;
  }
}

}  // namespace
