#include "game/winlist.h"

#include <string>
#include <vector>

#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/sound.h"
#include "media/text.h"
#include "platform/text.h"
#include "support/audio.h"
#include "support/input.h"
#include "support/testing.h"
#include "support/text.h"
#include "ui_fixture.h"

namespace {

constexpr int kListX = 100, kListY = 100, kListW = 120, kListH = 96;  // four rows fit

// The pointer and the left button of a frame.
struct Mouse {
  int x = -100, y = -100;
  bool pressed = false, held = false;
};

class WinListTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  TempDir dir_;
  std::vector<WinList*> lists_;
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    ASSERT_TRUE(FixtureWriteTree());
    PlatDirCreate("DATA\\SOUND");
    WriteConstantWave(dir_.path() + "/DATA/SOUND/SE/000.WAV", 0.5f, 1000);
    ASSERT_EQ(SndInit(nullptr), 1);
    PlatTestFocus(true);
    gTxtRasteriser = RecordGlyph;
    gRecordedGlyphs.clear();
    Frame();
  }
  void TearDown() override {
    for (WinList* l : lists_) WinListFree(l);
    gTxtRasteriser = TxtRasteriseGlyph;
    SndRelease();
    UiFreeImages();
    MediaRelease();
  }
  // A list of count rows in the standard window, drawn once at (100, 100) so
  // that the mouse knows where it is.
  WinList* List(int count, const char* const* texts = nullptr, int height = kListH) {
    WinList* l = WinListCreate(count, kListW, height, texts, nullptr, nullptr);
    lists_.push_back(l);
    WinListDraw(l, kListX, kListY);
    return l;
  }
  // One frame of input: keys pressed this frame and keys held from before,
  // the pointer and the left button.
  static void Frame(std::initializer_list<int> pressed = {}, std::initializer_list<int> held = {}, Mouse m = {}) {
    SetFrameInput(pressed, held, {.x = m.x, .y = m.y, .leftPressed = m.pressed, .leftHeld = m.held});
  }
  static Mouse Click(int x, int y) { return {x, y, true, false}; }
  static bool SoundPlayed() {
    const bool playing = SndIsWavePlaying(0);
    SndStopWave(0);
    return playing;
  }
};

TEST_F(WinListTest, CreationRendersEveryRowOnceWithIconsAndColours) {
  const char* const texts[] = {"A", "B", "C"};
  const uint8_t icons[] = {5, WINLIST_NO_ICON, 7};
  const uint32_t colours[] = {0x0000F8, 0x00F800, 0xF80000};
  WinList* l = WinListCreate(3, 120, 76, texts, icons, colours);
  lists_.push_back(l);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(gRecordedGlyphs.size(), 3u);
  const int wide = 104;
  auto at = [&](int x, int y) { return l->Image[y * wide + x]; };
  EXPECT_EQ(at(16, 0), GfxMakeColour(248, 0, 0));
  EXPECT_EQ(at(16, 20), GfxMakeColour(0, 248, 0));
  EXPECT_EQ(at(16, 40), GfxMakeColour(0, 0, 248));
  EXPECT_EQ(FixtureIndex(at(0, 2)), FX_ICON + 5);
  EXPECT_EQ(FixtureIndex(at(15, 17)), FX_ICON + 5);
  EXPECT_EQ(at(0, 22), 0);  // no icon, the text still starts at 16
  EXPECT_EQ(FixtureIndex(at(0, 42)), FX_ICON + 7);
  EXPECT_EQ(l->Cursor, 0);
  EXPECT_EQ(l->Top, 0);
  EXPECT_EQ(l->CursorKind, 0);

  // Without icons the text starts at 0, in white.
  WinList* plain = WinListCreate(1, 120, 36, texts, nullptr, nullptr);
  lists_.push_back(plain);
  EXPECT_EQ(plain->Image[0], GfxMakeColour(255, 255, 255));

  gRecordedGlyphs.clear();
  WinList* yesNo = WinListCreateYesNo();
  lists_.push_back(yesNo);
  ASSERT_NE(yesNo, nullptr);
  EXPECT_EQ(yesNo->Count, 2);
  EXPECT_EQ(yesNo->Width, 80);
  EXPECT_EQ(yesNo->Height, 58);
  std::u32string shown;
  for (const TxtGlyph& g : gRecordedGlyphs) shown += static_cast<char32_t>(g.codepoint);
  EXPECT_EQ(shown, U"  是    否  ");

  EXPECT_EQ(WinListCreate(-1, 120, 76, texts, nullptr, nullptr), nullptr);
  EXPECT_EQ(WinListFree(nullptr), 0);
  EXPECT_EQ(WinListDraw(nullptr, 0, 0), 0);
  EXPECT_EQ(WinListInput(nullptr), 0);
  EXPECT_EQ(WinListSetCursorKind(nullptr, 1), 0);
  EXPECT_EQ(WinListSetCursorKind(l, 1), 0);
  EXPECT_EQ(WinListSetCursorKind(l, 0), 1);
}

TEST_F(WinListTest, UpAndDownWrapAtTheEnds) {
  struct Case {
    int from, key, to;
  } cases[] = {{0, INP_KEY_UP, 4}, {4, INP_KEY_DOWN, 0}, {2, INP_KEY_UP, 1}, {2, INP_KEY_DOWN, 3}};
  WinList* l = List(5);
  for (const Case& c : cases) {
    l->Cursor = c.from;
    Frame({c.key});
    EXPECT_EQ(WinListInput(l), 0);
    EXPECT_EQ(l->Cursor, c.to) << c.from << " " << c.key;
    Frame();
    WinListInput(l);
  }
}

TEST_F(WinListTest, HoldingMovesOnThePressThenEverySecondFrameAfterEight) {
  for (int key : {INP_KEY_DOWN, INP_KEY_UP}) {
    WinList* l = List(40);
    l->Cursor = 20;
    std::vector<int> moved;
    for (int frame = 0; frame < 20; ++frame) {
      const int before = l->Cursor;
      if (frame == 0)
        Frame({key});
      else
        Frame({}, {key});
      WinListInput(l);
      if (l->Cursor != before) {
        moved.push_back(frame);
        EXPECT_EQ(l->Cursor - before, key == INP_KEY_DOWN ? 1 : -1);
      }
    }
    EXPECT_EQ(moved, (std::vector<int>{0, 9, 11, 13, 15, 17, 19})) << key;
    Frame();
    WinListInput(l);
  }
}

TEST_F(WinListTest, ConfirmPlaysTheSoundCancelIsLeftToTheCaller) {
  WinList* l = List(3);
  l->Cursor = 1;
  Frame({INP_KEY_CANCEL});
  EXPECT_EQ(WinListInput(l), 0);
  EXPECT_EQ(l->Cursor, 1);
  EXPECT_FALSE(SoundPlayed());
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(WinListInput(l), 1);
  EXPECT_EQ(l->Cursor, 1);
  EXPECT_TRUE(SoundPlayed());

  // An empty list moves nowhere and confirms nothing.
  WinList* empty = List(0);
  for (int key : {INP_KEY_UP, INP_KEY_DOWN, INP_KEY_CONFIRM}) {
    Frame({key});
    EXPECT_EQ(WinListInput(empty), 0) << key;
    EXPECT_EQ(empty->Cursor, 0) << key;
  }
  for (int i = 0; i < 2; ++i) {
    Frame({}, {}, Click(kListX + 20, kListY + 10));
    EXPECT_EQ(WinListInput(empty), 0);
    EXPECT_EQ(empty->Cursor, 0);
  }
  EXPECT_FALSE(SoundPlayed());
}

TEST_F(WinListTest, AClickSelectsASecondClickOnTheSameRowConfirms) {
  WinList* l = List(3);  // rows at y 108, 128, 148; the window reaches y 196
  struct Step {
    Mouse mouse;
    int confirmed, cursor;
  } steps[] = {
      {Click(kListX + 20, kListY + 8 + 45), 0, 2},  // row 2
      {Click(kListX + 20, kListY + 8 + 45), 1, 2},  // again: confirmed
      {Click(kListX + 20, kListY + 3), 0, 0},       // above row 0 inside the window: row 0
      {Click(kListX + 20, kListY + 80), 0, 2},      // below the last row: the last row
      {Click(kListX + 20, kListY + 81), 0, 2},      // past the rows' area: nothing
      {Click(kListX - 1, kListY + 30), 0, 2},       // left of the window
      {Click(kListX + kListW + 1, kListY + 30), 0, 2},
      {{kListX + 20, kListY + 30, false, true}, 0, 2},  // held, not pressed
      {Click(kListX + kListW, kListY + 30), 0, 1},      // the right edge is inside
  };
  for (const Step& s : steps) {
    Frame({}, {}, s.mouse);
    EXPECT_EQ(WinListInput(l), s.confirmed) << s.mouse.x << " " << s.mouse.y;
    EXPECT_EQ(l->Cursor, s.cursor) << s.mouse.x << " " << s.mouse.y;
    EXPECT_EQ(SoundPlayed(), s.confirmed == 1);
  }
}

TEST_F(WinListTest, ArrowsTakeClicksOnlyWhenTheListScrolls) {
  // Arrow column (152, 168]; up arrow rows (94, 110], down arrow rows (186, 202].
  struct Case {
    int x, y;
    int scrolling, fitting;  // the cursor afterwards, starting from 5 (Top 2) or 1
  } cases[] = {
      {153, 95, 4, 1},  {168, 110, 4, 0},                    // up arrow; on the fitting list a click on row 0
      {152, 100, 2, 0},                                      // left of the column: a click on the first visible row
      {169, 100, 2, 0}, {160, 94, 5, 1},  {160, 111, 2, 0},  // below the up arrow: a row
      {160, 187, 6, 1}, {160, 202, 6, 1},                    // down arrow (below the rows' area when the list fits)
      {160, 186, 5, 1}, {160, 203, 5, 1},
  };
  for (const Case& c : cases) {
    WinList* scrolling = List(10);
    WinList* fitting = List(3);
    scrolling->Cursor = 5;
    scrolling->Top = 2;
    fitting->Cursor = 1;
    Frame({}, {}, Click(c.x, c.y));
    EXPECT_EQ(WinListInput(scrolling), 0) << c.x << " " << c.y;
    EXPECT_EQ(scrolling->Cursor, c.scrolling) << c.x << " " << c.y;
    WinListInput(fitting);
    EXPECT_EQ(fitting->Cursor, c.fitting) << c.x << " " << c.y;
  }
  // Held on an arrow the cursor moves on the frames a held key moves it on;
  // it wraps at the end.
  for (int y : {190, 100}) {
    WinList* l = List(10);
    l->Cursor = 5;
    l->Top = 2;
    std::vector<int> moved;
    for (int frame = 0; frame < 20; ++frame) {
      const int before = l->Cursor;
      Frame({}, {}, {160, y, frame == 0, frame > 0});
      WinListInput(l);
      if (l->Cursor != before) moved.push_back(frame);
    }
    EXPECT_EQ(moved, (std::vector<int>{0, 9, 11, 13, 15, 17, 19})) << y;
    EXPECT_EQ(l->Cursor, y == 190 ? (5 + 7) % 10 : (5 - 7 + 10) % 10) << y;
  }
}

TEST_F(WinListTest, TheCursorRowStaysVisibleAndTopStaysInsideTheRows) {
  WinList* l = List(10);
  l->Cursor = 3;
  Frame({INP_KEY_DOWN});
  WinListInput(l);
  EXPECT_EQ(l->Top, 1);
  l->Cursor = 0;
  Frame({INP_KEY_UP});
  WinListInput(l);
  EXPECT_EQ(l->Cursor, 9);
  EXPECT_EQ(l->Top, 6);
  // A cursor or top set past the rows by a caller is brought back.
  l->Cursor = 50;
  Frame();
  WinListInput(l);
  EXPECT_EQ(l->Cursor, 9);
  EXPECT_EQ(l->Top, 6);
  l->Cursor = -1;  // no cursor shown
  l->Top = 40;
  WinListInput(l);
  EXPECT_EQ(l->Cursor, -1);
  EXPECT_EQ(l->Top, 6);
  l->Top = -3;
  ASSERT_EQ(WinListDraw(l, kListX, kListY), 1);
  EXPECT_EQ(l->Top, 0);
  // A list that fits never scrolls.
  WinList* fits = List(3);
  fits->Top = 2;
  WinListDraw(fits, kListX, kListY);
  EXPECT_EQ(fits->Top, 0);
}

TEST_F(WinListTest, DrawPlacesTheBarRowsHandAndArrows) {
  const uint16_t back = GfxMakeColour(0, 0, 248), red = GfxMakeColour(255, 0, 0);
  auto half = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(((a >> 1) & 0x7BEF) + ((b >> 1) & 0x7BEF)); };
  const char* const texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const uint32_t colours[] = {8, 16, 24, 32, 40, 48, 56, 64, 72, 80};  // red 8 (i + 1)
  WinList* l = WinListCreate(10, kListW, kListH, texts, nullptr, colours);
  lists_.push_back(l);
  l->Cursor = 5;
  l->Top = 3;
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), back);
  ASSERT_EQ(WinListDrawEx(l, kListX, kListY, 0, 2), 1);  // framed, no fill
  auto at = [](int x, int y) { return gScreenBuf[y * SCREEN_W + x]; };
  // The bar under row 5, the third visible: (108, 147), 104 x 20.
  EXPECT_EQ(at(150, 147), half(back, red));
  EXPECT_EQ(at(150, 166), half(back, red));
  EXPECT_EQ(at(150, 146), back);
  EXPECT_EQ(at(150, 167), back);
  EXPECT_EQ(FixtureIndex(at(107, 160)), FX_LEFT_EDGE);
  EXPECT_EQ(at(108, 160), half(at(107, 160), red));
  // Rows from Top: row 3 first at (108, 108), row 6 last.
  EXPECT_EQ(at(108, 108), GfxMakeColour(32, 0, 0));
  EXPECT_EQ(at(108, 168), GfxMakeColour(56, 0, 0));
  EXPECT_NE(at(108, 188), GfxMakeColour(64, 0, 0));
  // The hand at (92, 140); the arrows centred above and below.
  EXPECT_EQ(FixtureIndex(at(92, 140)), FX_HAND);
  EXPECT_EQ(FixtureIndex(at(113, 155)), FX_HAND);
  EXPECT_EQ(at(91, 140), back);
  EXPECT_EQ(FixtureIndex(at(152, 94)), FX_UP_ARROW);
  EXPECT_EQ(FixtureIndex(at(167, 109)), FX_UP_ARROW);
  EXPECT_EQ(FixtureIndex(at(152, 186)), FX_DOWN_ARROW);
  EXPECT_EQ(FixtureIndex(at(167, 201)), FX_DOWN_ARROW);
  EXPECT_EQ(FixtureIndex(at(100, 100)), FX_TOP_LEFT);

  // The second hand; no window; no cursor; no arrows when the rows fit.
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), back);
  WinListSetCursorKind(l, 1);
  WinListDrawEx(l, kListX, kListY, 0, -1);
  EXPECT_EQ(FixtureIndex(at(115, 140)), FX_HAND2);
  EXPECT_EQ(at(100, 100), back);
  WinList* fits = List(3);
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), back);
  l->Cursor = -1;
  WinListDrawEx(l, kListX, kListY, 0, -1);
  EXPECT_EQ(at(92, 140), back);
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), back);
  WinListDrawEx(fits, kListX, kListY, 0, -1);
  EXPECT_EQ(at(152, 94), back);
  EXPECT_EQ(at(152, 186), back);
  EXPECT_EQ(FixtureIndex(at(92, 100)), FX_HAND);
}

}  // namespace
