#include "game/ui.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/window.h"
#include "media/display.h"
#include "media/media.h"
#include "media/text.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/canvas.h"
#include "support/said.h"
#include "support/testing.h"
#include "ui_fixture.h"

namespace {

// A colour that no fixture picture holds.
uint16_t Background() { return GfxMakeColour(0, 0, 248); }

class UiTest : public ::testing::Test {
 protected:
  TestModeScope testMode_;
  TempDir dir_;
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    ASSERT_TRUE(FixtureWriteTree());
    AppInitGameState();
    for (uint16_t& c : gPartyList) c = CHAR_NONE;
    for (uint16_t& c : gBattleLineup) c = CHAR_NONE;
    gSceneId = SCENE_FIELD;
  }
  void TearDown() override {
    UiFreeImages();
    MediaRelease();
    gSceneId = SCENE_FIELD;
  }
  static std::vector<uint16_t> Back() {
    std::vector<uint16_t> px(SCREEN_W * SCREEN_H);
    GfxReadSurface(px.data(), nullptr);
    return px;
  }
  static int At(const std::vector<uint16_t>& px, int x, int y) { return FixtureIndex(px[y * SCREEN_W + x]); }
  static void FillBack(uint16_t colour) { GfxFillBackBuffer(colour); }
  // A main character in party slot r with HP, TP and MP maxima of 100.
  static CharRecord* Member(int r, int id) {
    gPartyList[r] = static_cast<uint16_t>(id);
    CharRecord* c = PartyGetCharRecord(id);
    c->HPMax = c->TPMax = c->MPMax = 100;
    c->HP = c->TP = c->MP = 50;
    c->Status = 0;
    return c;
  }
};

TEST_F(UiTest, LoadCgrTakesTheLooseFileThenTheArchiveMember) {
  // A loose picture of its own size shadows the archive's member.
  ASSERT_TRUE(FixtureSaveLoose("DATA\\GRP\\CHRCHIP.CGR", FixtureImage(8, 6)));
  // A name whose first 250 characters would name the skin if it were cut to fit a path.
  const std::string longName = [] {
    std::string s;
    for (int i = 0; i < 120; ++i) s += ".\\";
    return s + "WINDOW.CGR" + "junk";
  }();
  const std::string absolute = dir_.path() + "/DATA/GRP/WINDOW.CGR";
  struct Case {
    std::string name;
    int width, height;  // 0: nothing loads
  } cases[] = {
      {"WINDOW.CGR", SKIN_W, SKIN_H},  // loose
      {"stawnd.cgr", 640, 112},        // archive member, any letter case
      {"CHRCHIP.CGR", 8, 6},           // loose first
      {"MISSING.CGR", 0, 0},
      {"..\\GRP\\WINDOW.CGR", 0, 0},  // ".." is refused although it names the skin
      {absolute, 0, 0},               // stays under DATA\GRP
      {longName, 0, 0},
  };
  for (const Case& c : cases) {
    GfxImage* image = UiLoadCgr(c.name.c_str());
    if (c.width == 0) {
      EXPECT_EQ(image, nullptr) << c.name;
    } else {
      ASSERT_NE(image, nullptr) << c.name;
      EXPECT_EQ(image->Width, c.width) << c.name;
      EXPECT_EQ(image->Height, c.height) << c.name;
    }
    GfxFreeImage(image);
  }
  EXPECT_EQ(UiLoadCgr(nullptr), nullptr);
}

TEST_F(UiTest, NumbersAreRightAlignedWithBlankLeadingPlaces) {
  struct Case {
    int value, digits, font;
    const char* shown;  // per place: the digit drawn, or blank
  } cases[] = {
      {7, 4, 2, "   7"},  {0, 4, 2, "   0"}, {1050, 4, 2, "1050"}, {12345, 4, 2, "9999"},  // too wide: saturates
      {-5, 4, 2, "    "}, {42, 3, 4, " 42"}, {9, 1, 3, "9"},       {2147483647, 12, 0, "  2147483647"},
      {31, 0, 2, ""},     {31, 2, 6, "  "},  // no such font
  };
  for (const Case& c : cases) {
    for (bool surface : {false, true}) {
      Canvas<uint16_t> canvas(SCREEN_W, 64);
      FillBack(0);
      if (surface)
        EXPECT_EQ(UiDrawNumberOnSurface(nullptr, 10, 10, c.value, c.digits, c.font), 1);
      else
        EXPECT_EQ(UiDrawNumber(canvas.px(), SCREEN_W, 64, 10, 10, c.value, c.digits, c.font), 1);
      const std::vector<uint16_t> back = Back();
      const int font = c.font < UI_DIGIT_FONTS ? c.font : 0;
      const int advance = gDigitFonts[font].Advance;
      std::string shown;
      for (int p = 0; p <= c.digits; ++p) {
        const int x = 10 + p * advance + 3, y = 11;
        const int index = FixtureIndex(surface ? back[y * SCREEN_W + x] : canvas.at(x, y));
        const int d = index - FX_DIGIT - 10 * c.font;
        if (p == c.digits)
          EXPECT_EQ(index, 0) << c.value << ": drawn past the field";
        else
          shown += index == 0 ? ' ' : d >= 0 && d <= 9 ? static_cast<char>('0' + d) : '?';
      }
      EXPECT_EQ(shown, c.shown) << c.value << " in " << c.digits << " of font " << c.font
                                << (surface ? " on the surface" : "");
      EXPECT_TRUE(canvas.GuardsIntact());
    }
  }
}

TEST_F(UiTest, MinusOneDrawsTheDashSignAndAFailedLockDrawsNothing) {
  Canvas<uint16_t> canvas(SCREEN_W, 64);
  EXPECT_EQ(UiDrawNumber(canvas.px(), SCREEN_W, 64, 10, 10, -1, 4, 0), 1);
  EXPECT_EQ(FixtureIndex(canvas.at(10, 10)), FX_DASH);
  EXPECT_EQ(FixtureIndex(canvas.at(33, 25)), FX_DASH);
  EXPECT_EQ(FixtureIndex(canvas.at(34, 10)), 0);
  // On a surface -1 is an ordinary negative value.
  FillBack(0);
  EXPECT_EQ(UiDrawNumberOnSurface(nullptr, 10, 10, -1, 4, 0), 1);
  EXPECT_EQ(At(Back(), 10, 10), 0);
  PlatTestFaultsRef().failLockAt = 0;
  EXPECT_EQ(UiDrawNumberOnSurface(nullptr, 10, 10, 5, 4, 0), 0);
}

TEST_F(UiTest, FrameEdgeTilesRunFromSixteenToTheLastTileBeforeTheFarCorner) {
  struct Case {
    int w, edgeColumns;  // top-edge columns left visible between the corners
  } cases[] = {{32, 0}, {40, 8}, {48, 16}, {64, 32}};
  const uint16_t fill = GfxMakeColour(0, 248, 0);
  for (const Case& c : cases) {
    Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H, Background());
    ASSERT_EQ(WinDrawFrameMode(canvas.px(), SCREEN_W, SCREEN_H, 100, 100, c.w, 48, fill, 1, 0), 1);
    std::string top, expected;
    for (int x = 0; x < c.w; ++x) {
      const int i = FixtureIndex(canvas.at(100 + x, 100));
      top += i == FX_TOP_LEFT ? 'L' : i == FX_TOP_RIGHT ? 'R' : i == FX_TOP_EDGE ? 'e' : '.';
    }
    expected = std::string(16, 'L') + std::string(c.edgeColumns, 'e') + std::string(c.w - 32 - c.edgeColumns, '.') +
               std::string(16, 'R');
    EXPECT_EQ(top, expected) << c.w;
    EXPECT_EQ(FixtureIndex(canvas.at(100, 120)), FX_LEFT_EDGE) << c.w;
    EXPECT_EQ(FixtureIndex(canvas.at(100 + c.w - 1, 120)), FX_RIGHT_EDGE) << c.w;
    EXPECT_EQ(FixtureIndex(canvas.at(100, 147)), FX_BOTTOM_LEFT) << c.w;
    if (c.w > 32) {
      EXPECT_EQ(canvas.at(100 + c.w / 2, 124), fill) << c.w;
    }
    EXPECT_EQ(canvas.at(99, 99), Background());
  }
  // Not framed: the whole rectangle blended, no tiles; fill mode 2 fills nothing.
  Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H, Background());
  WinDrawFrame(canvas.px(), SCREEN_W, SCREEN_H, 100, 100, 64, 48, 0, 0);
  EXPECT_EQ(canvas.at(100, 100), (Background() >> 1) & 0x7BEF);
  EXPECT_EQ(canvas.at(163, 147), (Background() >> 1) & 0x7BEF);
  WinDrawFrameMode(canvas.px(), SCREEN_W, SCREEN_H, 200, 200, 64, 48, fill, 1, 2);
  EXPECT_EQ(canvas.at(232, 224), Background());
  EXPECT_EQ(FixtureIndex(canvas.at(200, 200)), FX_TOP_LEFT);
}

TEST_F(UiTest, PiecesNumberedOutsideTheirPicturesDrawNothing) {
  using Draw = int (*)(uint16_t*);
  struct Case {
    const char* what;
    Draw draw;
    int expected;  // the index at (104, 104); 0: nothing drawn
  } cases[] = {
      {"icon 0", [](uint16_t* d) { return WinDrawIcon(0, d, 640, 480, 100, 100); }, FX_ICON},
      {"icon 255", [](uint16_t* d) { return WinDrawIcon(255, d, 640, 480, 100, 100); }, FX_ICON + 255 % 140},
      {"icon 256", [](uint16_t* d) { return WinDrawIcon(256, d, 640, 480, 100, 100); }, 0},
      {"icon -1", [](uint16_t* d) { return WinDrawIcon(-1, d, 640, 480, 100, 100); }, 0},
      {"plate 6", [](uint16_t* d) { return WinDrawNamePlate(6, d, 640, 480, 100, 100); }, FX_PLATE + 9},
      {"plate 15", [](uint16_t* d) { return WinDrawNamePlate(15, d, 640, 480, 100, 100); }, FX_PLATE + 7},
      {"plate 16", [](uint16_t* d) { return WinDrawNamePlate(16, d, 640, 480, 100, 100); }, FX_PLATE + 8},
      {"plate 17", [](uint16_t* d) { return WinDrawNamePlate(17, d, 640, 480, 100, 100); }, 0},
      {"plate -1", [](uint16_t* d) { return WinDrawNamePlate(-1, d, 640, 480, 100, 100); }, 0},
      {"chip 16", [](uint16_t* d) { return ChipDraw(d, 640, 480, 100, 100, 16); }, FX_CHIP + 16},
      {"chip 17", [](uint16_t* d) { return ChipDraw(d, 640, 480, 100, 100, 17); }, FX_CHIP + 17},
      {"chip 29", [](uint16_t* d) { return ChipDraw(d, 640, 480, 100, 100, 29); }, FX_CHIP + 29},
      {"chip 30", [](uint16_t* d) { return ChipDraw(d, 640, 480, 100, 100, 30); }, 0},
      {"chip none", [](uint16_t* d) { return ChipDraw(d, 640, 480, 100, 100, 0xFFFF); }, 0},
      {"chip -2", [](uint16_t* d) { return ChipDraw(d, 640, 480, 100, 100, -2); }, 0},
      {"face 0:7", [](uint16_t* d) { return FaceDraw(0, 7, d, 640, 480, 96, 96); }, FX_FACE_LEFT + 7},
      {"face 1:0", [](uint16_t* d) { return FaceDraw(1, 0, d, 640, 480, 96, 96); }, FX_FACE_LEFT + 8},
      {"face 0:8", [](uint16_t* d) { return FaceDraw(0, 8, d, 640, 480, 96, 96); }, 0},
      {"face 0:-1", [](uint16_t* d) { return FaceDraw(0, -1, d, 640, 480, 96, 96); }, 0},
      {"face 18:0", [](uint16_t* d) { return FaceDraw(18, 0, d, 640, 480, 96, 96); }, 0},
      {"hand", [](uint16_t* d) { return WinDrawHand(d, 640, 480, 100, 100, 0); }, FX_HAND},
      {"picked hand", [](uint16_t* d) { return WinDrawHand(d, 640, 480, 100, 100, 1); }, FX_HAND2},
      {"digit 10", [](uint16_t* d) { return UiDrawDigit(d, 640, 480, 100, 100, 10, 0); }, 0},
  };
  for (const Case& c : cases) {
    Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H);
    EXPECT_EQ(c.draw(canvas.px()), c.expected ? 1 : 0) << c.what;
    EXPECT_EQ(FixtureIndex(canvas.at(104, 104)), c.expected) << c.what;
    EXPECT_TRUE(canvas.GuardsIntact()) << c.what;
  }
}

// A sheet is read once for two faces, and one that fails to load leaves the
// held sheet in place: after the first read the archive holds sheet 1's faces
// as sheet 0 and no sheet 1, so a second read of sheet 0 would show.
TEST_F(UiTest, AFaceSheetIsLoadedOnceAndKeptWhenAnotherFails) {
  Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H);
  ASSERT_EQ(FaceDraw(0, 0, canvas.px(), 640, 480, 0, 0), 1);
  ASSERT_TRUE(FixtureSavePak("DATA\\FACE.PAK", {{"FACE_00.CGR", FixturePortraits(1)}}));
  // The held sheet serves the next face; mirrored, its right half comes first.
  EXPECT_EQ(FaceDraw(0, 1, canvas.px(), 640, 480, 200, 0), 1);
  EXPECT_EQ(FixtureIndex(canvas.at(205, 5)), FX_FACE_LEFT + 1);
  EXPECT_EQ(FaceDrawMirrored(0, 1, canvas.px(), 640, 480, 200, 200), 1);
  EXPECT_EQ(FixtureIndex(canvas.at(205, 205)), FX_FACE_RIGHT + 1);
  EXPECT_EQ(FixtureIndex(canvas.at(320, 205)), FX_FACE_LEFT + 1);
  // Another sheet is not in the archive; sheet 0 is still the one held.
  ExpectOneLine(StderrOf([&] { EXPECT_EQ(FaceDraw(1, 0, canvas.px(), 640, 480, 400, 0), 0); }), {"FACE_01.CGR"});
  EXPECT_EQ(FaceDraw(0, 0, canvas.px(), 640, 480, 400, 200), 1);
  EXPECT_EQ(FixtureIndex(canvas.at(405, 205)), FX_FACE_LEFT) << "sheet 0 read again";
}

TEST_F(UiTest, BarsMeasureTheValueAgainstTheMaximumAndShortOnesTakeTheAlarmFont) {
  struct Case {
    int bar;  // 0 HP, 1 TP, 2 MP
    int value, max, second, shown;
    int length, secondLength;  // drawn pixels (the image blitter draws pixel pairs)
    int units, font;           // the number's last place; units -1: no digit
  } cases[] = {
      {0, 27, 100, 0, -1, 18, 0, 7, 5},  // 19 pixels
      {0, 28, 100, 0, -1, 20, 0, 8, 5},  {0, 29, 100, 0, -1, 20, 0, 9, 5},
      {0, 30, 100, 0, -1, 20, 0, 0, 4},                                      // 21 pixels
      {0, 100, 100, 0, -1, 72, 0, 0, 4}, {0, 150, 100, 0, -1, 72, 0, 0, 4},  // above the maximum: full
      {0, 0, 0, 0, -1, 0, 0, 0, 5},                                          // no maximum: no bar
      {0, -3, 100, 0, -1, 0, 0, -1, 5},  {0, 10, 100, 50, 99, 6, 36, 9, 5},
      {1, 80, 100, 0, -1, 56, 0, 0, 4},  {2, 5, 10, 0, -1, 36, 0, 5, 4},
  };
  const int bars[] = {FX_HP_BAR, FX_TP_BAR, FX_MP_BAR};
  const int ys[] = {398, 418, 438};
  for (const Case& c : cases) {
    CharRecord* m = Member(0, 2);
    m->HPMax = m->TPMax = m->MPMax = static_cast<int16_t>(c.max);
    FillBack(Background());
    int (*draw[])(int, int, int, int) = {StawndDrawHp, StawndDrawTp, StawndDrawMp};
    ASSERT_EQ(draw[c.bar](0, c.value, c.second, c.shown), 1);
    const std::vector<uint16_t> px = Back();
    const int x = 16 + 68, y = ys[c.bar];
    int length = 0, second = 0;
    for (int i = 0; i < 80; ++i) {
      const int index = At(px, x + i, y + 12);
      length += index == bars[c.bar];
      second += index == FX_SECOND_BAR;
    }
    EXPECT_EQ(length, c.length) << c.value << "/" << c.max;
    EXPECT_EQ(second, c.secondLength - std::min(c.secondLength, c.length)) << c.value << "/" << c.max;
    // The window's own piece under the bar row is restored; nothing beyond it.
    EXPECT_EQ(At(px, x, y + 1), FX_STAWND_PIECE + c.bar) << c.value;
    EXPECT_EQ(px[(y + 12) * SCREEN_W + x + 72], Background()) << c.value;
    const int units = At(px, 16 + 110 + 3 * 6 + 1, y + 1);
    EXPECT_EQ(units, c.units < 0 ? FX_STAWND_PIECE + c.bar : FX_DIGIT + 10 * c.font + c.units) << c.value;
  }
  // Guests and empty rows have no bars.
  Member(1, 6);
  EXPECT_EQ(StawndDrawHp(1, 50, 0, -1), 0);
  EXPECT_EQ(StawndDrawHp(2, 50, 0, -1), 0);
  EXPECT_EQ(StawndDrawHp(4, 50, 0, -1), 0);
}

TEST_F(UiTest, StatusRowsPlaceFacePlateIconsAndBars) {
  CharRecord* poisoned = Member(1, 3);
  poisoned->Status = STATUS_POISON | STATUS_CONFUSION;
  Member(2, 6);         // a guest
  gPartyList[3] = 200;  // names no record
  FillBack(Background());
  ASSERT_EQ(StawndDraw(), 1);
  std::vector<uint16_t> px = Back();
  EXPECT_EQ(At(px, 0, 378), FX_STAWND_TOP);
  EXPECT_EQ(At(px, 16, 390), FX_STAWND);  // slot 0 is empty
  EXPECT_EQ(StawndDrawRow(0), 0);
  EXPECT_EQ(StawndDrawRow(3), 0);
  EXPECT_EQ(At(px, 172, 390), FX_SMALL_FACE + 3);
  EXPECT_EQ(At(px, 235, 429), FX_SMALL_FACE + 3);
  EXPECT_EQ(At(px, 212, 430), FX_POISON);
  EXPECT_EQ(At(px, 188, 430), FX_CONFUSION);
  EXPECT_EQ(At(px, 168, 458), FX_PLATE + 3);
  EXPECT_EQ(At(px, 240, 410), FX_HP_BAR);
  EXPECT_EQ(At(px, 328, 390), FX_SMALL_FACE + 6);
  EXPECT_EQ(At(px, 324, 458), FX_PLATE + 9);
  EXPECT_EQ(At(px, 396, 410), FX_STAWND_PIECE + 6);  // a guest has no bars
  EXPECT_EQ(px[0], Background());

  // In battle the rows follow the line-up, without status icons.
  gSceneId = SCENE_BATTLE;
  gBattleLineup[1] = 4;
  Member(0, 4)->Status = STATUS_POISON;
  gPartyList[0] = CHAR_NONE;
  ASSERT_EQ(StawndDraw(), 1);
  px = Back();
  EXPECT_EQ(At(px, 172, 390), FX_SMALL_FACE + 4);
  EXPECT_EQ(At(px, 212, 430), FX_SMALL_FACE + 4);
  EXPECT_EQ(At(px, 168, 458), FX_PLATE + 4);
  EXPECT_EQ(At(px, 16, 390), FX_STAWND);
}

// The window rises over what the screen showed, the strip under the view
// included: what stood there (a status window of other rows, say) shows above
// the rising window until it covers it.
TEST_F(UiTest, SlideInRisesThroughTwentyPositions) {
  Member(0, 0);
  FillBack(Background());
  const int before = PlatTestFrameCount();
  const uint32_t start = PlatGetTickCount();
  constexpr int kProbeX = 100;  // clear of the screen frame's band
  std::vector<int> tops;
  std::vector<uint16_t> above, view;
  for (uint32_t t = 1; t < 1000; ++t)
    PlatTestAt(start + t, [&] {
      if (PlatTestFrameCount() - before == static_cast<int>(tops.size())) return;
      const std::vector<uint16_t> frame = PlatTestLastFrame();
      int top = SCREEN_H;
      for (int y = SCREEN_H - 1; y >= 0; --y)
        if (FixtureIndex(frame[y * SCREEN_W + kProbeX]) == FX_STAWND_TOP) top = y;
      tops.push_back(top);
      if (top > STAWND_Y) above.push_back(frame[STAWND_Y * SCREEN_W + kProbeX]);
      view.push_back(frame[200 * SCREEN_W + kProbeX]);
    });
  ASSERT_EQ(StawndSlideIn(), 1);
  const std::vector<int> expected = {480, 462, 447, 435, 425, 417, 410, 404, 399, 395,
                                     392, 389, 387, 385, 383, 382, 381, 380, 379, 378};
  EXPECT_EQ(tops, expected);
  ASSERT_EQ(above.size(), 19u);
  for (uint16_t p : above) EXPECT_EQ(p, Background());
  for (uint16_t p : view) EXPECT_EQ(p, Background());
  EXPECT_GE(PlatGetTickCount() - start, 20u * 33u);
  // The rows are not drawn; the window's ground shows where a face would go.
  EXPECT_EQ(At(Back(), 16, 390), FX_STAWND);
  PlatTestAdvance(1000);
}

TEST_F(UiTest, FieldFrameWithoutAnImageFillsBothSurfaces) {
  Member(0, 1);
  FillBack(Background());
  const int before = PlatTestFrameCount();
  ASSERT_EQ(UiDrawFieldFrame(nullptr, SCREEN_W, SCREEN_H), 1);
  EXPECT_EQ(PlatTestFrameCount(), before + 1);
  const std::vector<uint16_t> frame = PlatTestLastFrame(), back = Back();
  EXPECT_EQ(frame, back);
  EXPECT_EQ(At(frame, 5, 100), FX_SCREEN_FRAME);
  EXPECT_EQ(At(frame, 100, 100), FX_SCREEN_BASE);
  EXPECT_EQ(At(frame, 100, 378), FX_STAWND_TOP);
  EXPECT_EQ(At(frame, 16, 390), FX_SMALL_FACE + 1);

  // Into an image: base and frame there, the status window on the back surface, no present.
  Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H, Background());
  FillBack(Background());
  ASSERT_EQ(UiDrawFieldFrame(canvas.px(), SCREEN_W, SCREEN_H), 1);
  EXPECT_EQ(PlatTestFrameCount(), before + 1);
  EXPECT_EQ(FixtureIndex(canvas.at(5, 100)), FX_SCREEN_FRAME);
  EXPECT_EQ(FixtureIndex(canvas.at(100, 400)), FX_SCREEN_BASE);
  EXPECT_EQ(At(Back(), 100, 100), -1);
  EXPECT_EQ(At(Back(), 100, 378), FX_STAWND_TOP);
  EXPECT_TRUE(canvas.GuardsIntact());
}

TEST_F(UiTest, TheScreenFrameIsDecodedOnceAndKeptUntilTheImagesAreFreed) {
  Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H, Background());
  ASSERT_EQ(UiDrawFieldFrame(canvas.px(), SCREEN_W, SCREEN_H), 1);
  ASSERT_TRUE(PlatFileDelete("DATA\\GRP.PAK"));
  // The kept picture serves every later draw of either half.
  Canvas<uint16_t> again(SCREEN_W, SCREEN_H, Background());
  ASSERT_EQ(UiDrawFieldFrame(again.px(), SCREEN_W, SCREEN_H), 1);
  EXPECT_EQ(FixtureIndex(again.at(5, 100)), FX_SCREEN_FRAME);
  EXPECT_EQ(FixtureIndex(again.at(100, 100)), FX_SCREEN_BASE);
  EXPECT_EQ(UiDrawScreenBase(again.px(), SCREEN_W, SCREEN_H), 1);
  // Freed, it must be read again, and the archive is gone.
  UiFreeImages();
  Canvas<uint16_t> after(SCREEN_W, SCREEN_H, Background());
  EXPECT_EQ(UiDrawScreenBase(after.px(), SCREEN_W, SCREEN_H), 0);
  EXPECT_EQ(after.at(100, 100), Background());
}

// A chip sheet, status window, screen picture or window skin that fails to
// load is not looked for again on every draw: once more in the next scene,
// which finds the mended files.
TEST_F(UiTest, AMissingChipSheetStatusWindowScreenOrSkinIsLookedForOncePerScene) {
  ASSERT_TRUE(PlatFileDelete("DATA\\GRP.PAK"));
  WinFreeSkin();
  ASSERT_EQ(std::rename("DATA/GRP/WINDOW.CGR", "DATA/GRP/WINDOW.OLD"), 0);
  Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H, Background());
  // A framed window at (300, 300): its top left corner tile from the skin.
  const auto frame = [&] { WinDrawFrameMode(canvas.px(), SCREEN_W, SCREEN_H, 300, 300, 64, 64, 0, 1, 0); };
  StderrOf([&] {
    EXPECT_EQ(ChipDraw(canvas.px(), SCREEN_W, SCREEN_H, 0, 0, 1), 0);
    EXPECT_EQ(StawndLoad(), 0);
    EXPECT_EQ(UiDrawScreenBase(canvas.px(), SCREEN_W, SCREEN_H), 0);
    frame();
  });
  ASSERT_TRUE(FixtureSavePak(
      "DATA\\GRP.PAK",
      {{"STAWND.CGR", FixtureStatusWindow()}, {"CHRCHIP.CGR", FixtureChips()}, {"SCREEN.CGR", FixtureScreen()}}));
  ASSERT_EQ(std::rename("DATA/GRP/WINDOW.OLD", "DATA/GRP/WINDOW.CGR"), 0);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(ChipDraw(canvas.px(), SCREEN_W, SCREEN_H, 0, 0, 1), 0);
    EXPECT_EQ(StawndLoad(), 0);
    EXPECT_EQ(UiDrawScreenBase(canvas.px(), SCREEN_W, SCREEN_H), 0);
    frame();
  }
  EXPECT_EQ(canvas.at(5, 5), Background());
  EXPECT_EQ(canvas.at(100, 100), Background());
  EXPECT_NE(FixtureIndex(canvas.at(301, 301)), FX_TOP_LEFT) << "the skin, looked for again in the same scene";
  SceneChange(SCENE_STATUS);
  EXPECT_EQ(UiDrawScreenBase(canvas.px(), SCREEN_W, SCREEN_H), 1);
  EXPECT_EQ(FixtureIndex(canvas.at(100, 100)), FX_SCREEN_BASE);
  EXPECT_EQ(ChipDraw(canvas.px(), SCREEN_W, SCREEN_H, 0, 0, 1), 1);
  EXPECT_EQ(FixtureIndex(canvas.at(5, 5)), FX_CHIP + 1);
  EXPECT_EQ(StawndLoad(), 1);
  frame();
  EXPECT_EQ(FixtureIndex(canvas.at(301, 301)), FX_TOP_LEFT);
}

// With the face archive broken, the portraits and small faces are not read
// again on every draw: each sheet once per scene, though two sheets are asked
// for in turn. The next scene finds the mended archive.
TEST_F(UiTest, ABrokenFaceArchiveIsReadOncePerSceneForEachSheet) {
  Member(0, 1);
  { std::ofstream("DATA/FACE.PAK") << "not an archive"; }
  Canvas<uint16_t> canvas(SCREEN_W, SCREEN_H, Background());
  // Faces drawn: sheet 0 at (5, 5), sheet 1 at (205, 5), sheet 0 mirrored at
  // (5, 205) and the small face at (16, 390) of the back surface.
  const auto draw = [&] {
    FillBack(Background());
    return FaceDraw(0, 0, canvas.px(), SCREEN_W, SCREEN_H, 0, 0) +
           FaceDraw(1, 0, canvas.px(), SCREEN_W, SCREEN_H, 200, 0) +
           FaceDrawMirrored(0, 1, canvas.px(), SCREEN_W, SCREEN_H, 0, 200) +
           (StawndDrawFace(0) == 1 && At(Back(), 16, 390) == FX_SMALL_FACE + 1);
  };
  ExpectOneLine(StderrOf([&] { EXPECT_EQ(draw(), 0); }), {"cannot load DATA\\FACE.PAK (", "not a VPAC archive"});
  ASSERT_TRUE(FixtureSavePak("DATA\\FACE.PAK", {{"SFACE.CGR", FixtureSmallFaces()},
                                                {"FACE_00.CGR", FixturePortraits(0)},
                                                {"FACE_01.CGR", FixturePortraits(1)}}));
  for (int n = 0; n < 3; ++n) EXPECT_EQ(draw(), 0) << n;
  EXPECT_EQ(canvas.at(5, 5), Background());
  SceneChange(SCENE_STATUS);
  EXPECT_EQ(draw(), 4);
  EXPECT_EQ(FixtureIndex(canvas.at(5, 5)), FX_FACE_LEFT);
  EXPECT_EQ(FixtureIndex(canvas.at(205, 5)), FX_FACE_LEFT + 8);
  EXPECT_EQ(FixtureIndex(canvas.at(5, 205)), FX_FACE_RIGHT + 1);
}

int gDrawnAtFrame = -1;
void RecordDraw(int) { gDrawnAtFrame = PlatTestFrameCount(); }

TEST_F(UiTest, RepaintDrawsTheFieldFrameForGameScenesBeforeTheForcedDraw) {
  struct Case {
    int scene;
    int framesBeforeDraw;  // presents before the scene's draw
  } cases[] = {{SCENE_FIELD, 3}, {SCENE_SAVE, 3}, {SCENE_TITLE, 0}};
  for (const Case& c : cases) {
    SceneFuncs* funcs = SceneGetFuncs(c.scene);
    ASSERT_NE(funcs, nullptr);
    const SceneFuncs saved = *funcs;
    funcs->draw = RecordDraw;
    gSceneId = c.scene;
    gNeedRepaint = 1;
    FillBack(Background());
    const int before = PlatTestFrameCount();
    AppWndProc(nullptr, PLAT_MSG_PAINT, 0, 0);
    *funcs = saved;
    EXPECT_EQ(gDrawnAtFrame - before, c.framesBeforeDraw) << c.scene;
    EXPECT_EQ(gNeedRepaint, 0);
    EXPECT_EQ(At(PlatTestLastFrame(), 100, 378), c.framesBeforeDraw ? FX_STAWND_TOP : -1) << c.scene;
  }
  // Without the flag a paint draws nothing.
  const int before = PlatTestFrameCount();
  AppWndProc(nullptr, PLAT_MSG_PAINT, 0, 0);
  EXPECT_EQ(PlatTestFrameCount(), before);
}

TEST_F(UiTest, GradientsAndGauges) {
  Canvas<uint16_t> canvas(64, 16, Background());
  // Red from 500 climbing 5 a pixel clamps at 511; blue falling clamps at 0.
  ASSERT_EQ(UiFillGradientRows(canvas.px(), 64, 16, 2, 1, 10, 3, 500, 0, 100, 5, 0, -20), 1);
  EXPECT_EQ(canvas.at(2, 3), GfxMakeColour(250, 0, 50));
  EXPECT_EQ(canvas.at(11, 1), GfxMakeColour(255, 0, 0));
  EXPECT_EQ(canvas.at(2, 4), Background());
  EXPECT_EQ(canvas.at(12, 1), Background());

  const uint16_t green = GfxMakeColour(0, 248, 0);
  struct Case {
    int value, max, mode;
    uint16_t first, last;  // columns 0 and 49
    uint16_t half;         // column 50
  } cases[] = {
      {50, 100, 0, green, green, 0},
      {0, 0, 0, 0, 0, 0},
      {200, 100, 0, green, green, green},
      {50, 100, 1, GfxMakeColour(255, 0, 0), GfxMakeColour(255, 5 * 49 / 2, 0), 0},
  };
  for (const Case& c : cases) {
    Canvas<uint16_t> gauge(128, 8, Background());
    ASSERT_EQ(UiDrawGaugeBar(gauge.px(), 128, 8, 0, 2, 100, 4, c.value, c.max, green, c.mode), 1);
    EXPECT_EQ(gauge.at(0, 2), c.first) << c.value << " " << c.mode;
    EXPECT_EQ(gauge.at(49, 5), c.last) << c.value << " " << c.mode;
    EXPECT_EQ(gauge.at(50, 2), c.half) << c.value << " " << c.mode;
    EXPECT_EQ(gauge.at(100, 2), Background());
    EXPECT_EQ(gauge.at(0, 6), Background());
  }

  Canvas<uint16_t> corners(8, 8, Background());
  ASSERT_EQ(UiFillGradient4(corners.px(), 8, 8, 1, 1, 3, 3, 0x0000F8, 0x00F800, 0xF80000, 0xF8F8F8), 1);
  EXPECT_EQ(corners.at(1, 1), GfxMakeColour(248, 0, 0));
  EXPECT_EQ(corners.at(3, 1), GfxMakeColour(0, 248, 0));
  EXPECT_EQ(corners.at(1, 3), GfxMakeColour(0, 0, 248));
  EXPECT_EQ(corners.at(3, 3), GfxMakeColour(248, 248, 248));
  EXPECT_EQ(corners.at(2, 2), GfxMakeColour(124, 124, 124));
  EXPECT_EQ(corners.at(4, 4), Background());
  EXPECT_TRUE(canvas.GuardsIntact() && corners.GuardsIntact());
}

// The four-corner fill against its formula, (left x (W - i) + right x i) /
// (W x H) per channel with left and right the corners interpolated down to
// row j, W = w - 1 and H = h - 1 (at least 1), on random rectangles that
// reach past the image's edges.
TEST_F(UiTest, FourCornerFillMatchesItsFormulaOnRandomRectangles) {
  std::mt19937 rng(61);
  auto in = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int n = 0; n < 2000; ++n) {
    const int pitch = in(1, 40), height = in(1, 30);
    const int x = in(-30, pitch), y = in(-20, height), w = in(1, 70), h = in(1, 50);
    uint32_t c[4];
    for (uint32_t& v : c) v = static_cast<uint32_t>(rng() & 0xFFFFFF);
    std::vector<uint16_t> got(static_cast<size_t>(pitch) * height, Background()), want = got;
    const int64_t sx = std::max(w - 1, 1), sy = std::max(h - 1, 1);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        if (x + i < 0 || y + j < 0 || x + i >= pitch || y + j >= height) continue;
        auto mix = [&](int shift) {
          auto ch = [&](int k) { return static_cast<int64_t>((c[k] >> shift) & 0xFF); };
          const int64_t top = ch(0) * (sx - i) + ch(1) * i, bottom = ch(2) * (sx - i) + ch(3) * i;
          return static_cast<int>((top * (sy - j) + bottom * j) / (sx * sy));
        };
        want[static_cast<size_t>(y + j) * pitch + x + i] = GfxMakeColour(mix(0), mix(8), mix(16));
      }
    UiFillGradient4(got.data(), pitch, height, x, y, w, h, c[0], c[1], c[2], c[3]);
    ASSERT_EQ(got, want) << "case " << n << ": " << w << "x" << h << " at (" << x << "," << y << ")";
  }
}

}  // namespace
