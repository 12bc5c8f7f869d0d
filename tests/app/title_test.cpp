// The title on the sample tree, a pass at a time on the virtual clock: the
// cards, the fade-in, the idle time-out, the fade-out to the menu, the menu's
// keys and mouse, a new game, and the way back from the load screen.
#include "app/title.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "app/options.h"
#include "app/save_screen.h"
#include "event/show.h"
#include "field/map_scene.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/sound.h"
#include "platform/system.h"
#include "support/input.h"
#include "support/testing.h"

namespace {

class Title : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    ASSERT_EQ(InpInit(nullptr, nullptr), 1);
    AppInitGameState();
    gSceneId = SCENE_TITLE_ENTRY;
    SetFrameInput({}, {}, {});
    SceneProcess();
  }
  void TearDown() override {
    if (gSceneId == SCENE_SAVE) SaveSceneLeave();
    if (gSceneId == SCENE_OPTIONS) OptSceneLeave();
    if (gTitleLogo) TitleSceneLeave();
    if (gSceneId == SCENE_SHOW) ShowSceneLeave();
    gSceneId = SCENE_FIELD;
    gFieldState = FIELD_STATE_NEW_GAME;
    // The opening movie opens the sound device again as it ends; the program
    // closes it at its end.
    SndRelease();
    InpRelease();
    MediaRelease();
    unsetenv("XDG_DATA_HOME");
    std::filesystem::current_path(old_);
  }
  // One pass of the main loop's process without input (or with the given).
  static void Pass(std::initializer_list<int> pressed = {}, FrameMouse m = {}) {
    SetFrameInput(pressed, {}, m);
    SceneProcess();
  }
  // Passes until the menu is up, skipping the cards with a key.
  static void ToMenu() {
    Pass({INP_KEY_CONFIRM});
    Pass({INP_KEY_CONFIRM});
    while (gTitleState == TITLE_STATE_FADE_OUT) Pass();
  }
  TempDir dir_;
  TestModeScope testMode_;
  std::filesystem::path old_;
};

TEST_F(Title, WithoutInputTheCardsTheFadeInAndTheTimeOutFollow) {
  ASSERT_EQ(gSceneId, SCENE_TITLE);
  EXPECT_NE(gTitleLogo, nullptr);
  EXPECT_NE(gTitleCards, nullptr);
  for (AcfAnim* petal : gTitlePetals) EXPECT_NE(petal, nullptr);
  EXPECT_EQ(gFieldState, FIELD_STATE_NEW_GAME);
  // The entry's own pass was frame 1.
  int frame = 1;
  while (gTitleState == TITLE_STATE_CARDS) Pass(), ++frame;
  EXPECT_EQ(frame, 90);
  while (gTitleState == TITLE_STATE_FADE_IN) Pass(), ++frame;
  EXPECT_EQ(frame, 122);
  ASSERT_EQ(gTitleState, TITLE_STATE_IDLE);
  EXPECT_EQ(gTitleTimer, PlatGetTickCount());
  PlatTestAdvance(TITLE_IDLE_MS);
  Pass();
  EXPECT_EQ(gSceneId, SCENE_TITLE) << "exactly 20000 ms is not yet more";
  PlatTestAdvance(1);
  Pass();
  EXPECT_EQ(gTitleLogo, nullptr) << "the pictures go first";
  EXPECT_EQ(gSceneId, SCENE_SHOW) << "the time-out plays the opening show";
  Pass({INP_KEY_CONFIRM});  // a key ends the show
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
  Pass();
  EXPECT_EQ(gSceneId, SCENE_TITLE);
  EXPECT_EQ(gTitleState, TITLE_STATE_CARDS) << "the idle title starts over";
}

TEST_F(Title, AKeyDuringTheCardsGoesStraightToTheIdleLogo) {
  for (int i = 0; i < 10; ++i) Pass();
  Pass({}, {100, 100, false, false, true});  // a right click
  EXPECT_EQ(gTitleState, TITLE_STATE_IDLE);
}

TEST_F(Title, TheFadeOutTakesFortyEightFramesThenTheMenuChoosesLoad) {
  Pass({INP_KEY_CANCEL});
  ASSERT_EQ(gTitleState, TITLE_STATE_IDLE);
  Pass({INP_KEY_CONFIRM});
  ASSERT_EQ(gTitleState, TITLE_STATE_FADE_OUT);
  int frames = 0;
  while (gTitleState == TITLE_STATE_FADE_OUT) Pass(), ++frames;
  EXPECT_EQ(frames, 48);
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU_SETUP);
  EXPECT_EQ(gTitleTimer, 1u);
  EXPECT_EQ(gTitleRowLight[0], -20);
  EXPECT_EQ(gTitleRowLight[1], 0);
  EXPECT_EQ(gTitleRowLight[2], -20);
  // Up from load wraps through new game to options; rows light up and dim by one a pass.
  Pass({INP_KEY_UP});
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU);
  EXPECT_EQ(gTitleTimer, 0u);
  EXPECT_EQ(gTitleRowLight[0], -19);
  EXPECT_EQ(gTitleRowLight[1], -1);
  Pass({INP_KEY_UP});
  EXPECT_EQ(gTitleTimer, 2u);
  Pass({INP_KEY_DOWN});
  EXPECT_EQ(gTitleTimer, 0u);
}

TEST_F(Title, ThePointerChoosesTheRowUnderItAndAClickAnywhereConfirms) {
  ToMenu();
  struct Case {
    int x, y, row;
  } cases[] = {{300, 256, 1}, {300, 257, 0}, {300, 316, 1}, {300, 435, 2}, {300, 436, 1},
               {192, 300, 1}, {193, 300, 0}, {447, 435, 2}, {448, 435, 1}};
  for (const Case& c : cases) {
    gTitleTimer = 1;
    Pass({}, {c.x, c.y});
    EXPECT_EQ(gTitleTimer, static_cast<uint32_t>(c.row)) << c.x << "," << c.y;
  }
  // A left click outside the menu confirms the chosen row: options.
  gTitleTimer = 2;
  Pass({}, {10, 10, true});
  EXPECT_EQ(gSceneId, SCENE_OPTIONS);
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU_SETUP);
  OptSceneLeave();
  EXPECT_EQ(gSceneId, SCENE_TITLE);
  Pass();
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU) << "back from the options the menu is rebuilt at once";
}

// A pointer resting over a row as the menu appears picks nothing: the menu
// opens on load and stays there until the pointer moves.
TEST_F(Title, APointerRestingOverTheMenuAsItAppearsPicksNothingUntilItMoves) {
  const struct { int y, row; } cases[] = {{280, 0}, {340, 1}, {400, 2}};
  bool first = true;
  for (const auto& c : cases) {
    const FrameMouse rest{320, c.y};
    if (first) {
      Pass({INP_KEY_CONFIRM}, rest);
      Pass({INP_KEY_CONFIRM}, rest);
      while (gTitleState == TITLE_STATE_FADE_OUT) Pass({}, rest);
      first = false;
    } else {
      // The menu set up again, as the fade-out leaves it.
      gTitleState = TITLE_STATE_MENU_SETUP;
      gTitleTimer = 1;
    }
    ASSERT_EQ(gTitleState, TITLE_STATE_MENU_SETUP);
    Pass({}, rest);
    Pass({}, rest);
    EXPECT_EQ(gTitleTimer, 1u) << "resting at y " << c.y;
    Pass({}, {320, c.y + 1});
    EXPECT_EQ(gTitleTimer, static_cast<uint32_t>(c.row)) << "moved at y " << c.y;
  }
}

TEST_F(Title, ANewGameStartsFromTheTemplateOverADirtyGame) {
  ToMenu();
  gStoryFlags[5] = 99;
  gMoney = 12345;
  gTitleTimer = 0;
  Pass({INP_KEY_CONFIRM});
  ASSERT_EQ(gTitleState, TITLE_STATE_NEW_GAME);
  EXPECT_EQ(std::memcmp(&gGameState, &gNewGameTemplate, sizeof gGameState), 0);
  int frames = 0;
  gFieldState = -1;  // the field must not start before the fade ends
  while (gSceneId == SCENE_TITLE) Pass(), ++frames;
  EXPECT_EQ(frames, 32);
  EXPECT_EQ(gTitleLogo, nullptr);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(Title, BackFromTheLoadScreenTheMenuReturnsInOnePass) {
  ToMenu();
  Pass({INP_KEY_CONFIRM});  // load, chosen when the menu opens
  ASSERT_EQ(gSceneId, SCENE_SAVE);
  EXPECT_EQ(gSaveMode, 0);
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU_SETUP);
  Pass({INP_KEY_CANCEL});
  ASSERT_EQ(gSceneId, SCENE_TITLE);
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU_SETUP);
  Pass();
  EXPECT_EQ(gTitleState, TITLE_STATE_MENU);
  EXPECT_EQ(gTitleTimer, 1u);
}

}  // namespace
