// A menu frame composed from the sample tree: the field frame with the party
// status window, a framed text box, a list with the hand and a yes/no window.
// The frame is saved as ui-menu-frame.bmp in the build folder for a person to
// look at.
#include <unistd.h>

#include <filesystem>

#include "game/gamestate.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/media.h"
#include "media/text.h"
#include "support/testing.h"

namespace {

uint16_t Rgb(int r, int g, int b) { return GfxMakeColour(r, g, b); }

// Channels of a screen colour in 5 bits each.
struct Channels {
  int r, g, b;
};
Channels Split(uint16_t c) {
  return gIs565 ? Channels{c >> 11, (c >> 6) & 31, c & 31} : Channels{(c >> 10) & 31, (c >> 5) & 31, c & 31};
}

// The display on the sample tree; the pictures, the display and the working
// directory are given back however the test ends.
class UiSampleTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  }
  void TearDown() override {
    UiFreeImages();
    MediaRelease();
    std::filesystem::current_path(old_);
  }
  TestModeScope testMode_;
  const std::filesystem::path old_ = std::filesystem::current_path();
};

TEST_F(UiSampleTree, AMenuFrameShowsTheWindowsWhereTheyBelong) {
  AppInitGameState();
  for (uint16_t& c : gPartyList) c = CHAR_NONE;
  gSceneId = SCENE_FIELD;
  const int members[] = {0, 1, 2};
  for (int r = 0; r < 3; ++r) {
    gPartyList[r] = static_cast<uint16_t>(members[r]);
    CharRecord* c = PartyGetCharRecord(members[r]);
    c->HPMax = 120, c->HP = static_cast<int16_t>(120 - 50 * r);
    c->TPMax = 40, c->TP = 30;
    c->MPMax = 60, c->MP = 12;
  }
  PartyGetCharRecord(1)->Status = STATUS_POISON;

  // The field frame with the status window goes into both surfaces; the menu
  // is composed over the view in gScreenBuf and copied in.
  ASSERT_EQ(UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H), 1);
  ASSERT_EQ(UiDrawScreenBase(gScreenBuf, SCREEN_W, SCREEN_H), 1);
  ASSERT_EQ(WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, 48, 48, 360, 52,
                           "\xAD\x6E\xA8\xCF\xA5\xCE\xB3\x6F\xAD\xD3\xB9\x44\xA8\xE3\xB6\xDC\xA1\x48"),
            1);
  const char* const rows[] = {"\xB9\x44\xA8\xE3", "\xB8\xCB\xB3\xC6", "\xAA\xAC\xBA\x41", "\xB6\xA4\xA5\xEE",
                              "\xA6\x73\xC0\xC9"};
  const uint8_t icons[] = {0, 17, 35, 51, WINLIST_NO_ICON};
  WinList* menu = WinListCreate(5, 160, 76, rows, icons, nullptr);  // three of five rows fit
  ASSERT_NE(menu, nullptr);
  menu->Cursor = 3;
  menu->Top = 1;
  WinList* yesNo = WinListCreateYesNo();
  ASSERT_NE(yesNo, nullptr);
  WinListSetCursorKind(menu, 1);  // the parent of the open yes/no window
  ASSERT_EQ(WinListDraw(menu, 64, 120), 1);
  ASSERT_EQ(WinListDraw(yesNo, 260, 140), 1);
  ASSERT_EQ(GfxWriteSurfaceRect(nullptr, 32, 32, gScreenBuf, SCREEN_W, SCREEN_H, 32, 32, 576, 336), 1);
  GfxPresent();
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/ui-menu-frame.bmp");
  const std::vector<uint16_t> frame = PlatTestLastFrame();
  auto at = [&](int x, int y) { return frame[y * SCREEN_W + x]; };

  const uint16_t goldLight = Rgb(248, 216, 120), gold = Rgb(208, 160, 56);
  // The screen frame's bevel around the view; the status window's gold top edge.
  EXPECT_EQ(at(29, 200), goldLight);
  EXPECT_EQ(at(300, 378), goldLight);
  // The text box and both lists: the corner bevel of each frame.
  EXPECT_EQ(at(48 + 5, 49), goldLight);
  EXPECT_EQ(at(64 + 5, 121), goldLight);
  EXPECT_EQ(at(260 + 5, 141), goldLight);
  // The second hand (yellow) beside the menu's row 3, shown second of three;
  // the yes/no window's white hand on "yes".
  EXPECT_EQ(at(64 - 8 + 4, 120 + 20 * 2 + 6), Rgb(248, 232, 64));
  EXPECT_EQ(at(260 - 8 + 4, 140 + 6), Rgb(248, 248, 248));
  // The red bar under the selected row, right of its text.
  const Channels bar = Split(at(64 + 8 + 130, 120 + 7 + 40 + 10));
  EXPECT_GT(bar.r, bar.g + 4);
  EXPECT_GT(bar.r, bar.b + 4);
  // Arrows above and below the menu, which scrolls.
  EXPECT_EQ(at(64 + 80 - 8 + 8, 120 - 6 + 6), gold);
  EXPECT_EQ(at(64 + 80 - 8 + 8, 120 + 76 - 10 + 8), gold);
  // The status window: small faces, the poison bubble of row 1, HP bars.
  EXPECT_EQ(at(16 + 32, 390 + 36), Rgb(240, 200, 160));
  EXPECT_EQ(at(172 + 40 + 12, 430 + 5), Rgb(64, 192, 72));
  EXPECT_EQ(at(16 + 68 + 2, 398 + 8 + 3), Rgb(224, 48, 40));
  EXPECT_EQ(at(484 + 32, 390 + 36), Rgb(16, 20, 48));  // slot 3 is empty: the face box shows

  WinListFree(menu);
  WinListFree(yesNo);
}

}  // namespace
