// The status screen: the alarm rule, the element bars, the magic grid and
// its cursor, the pointer tables, which slots open, and damaged records.
#include <cstring>
#include <filesystem>

#include "party_fixture.h"
#include "support/said.h"
#include "support/sample_tree.h"

namespace {

class StatusTest : public PartyScreenTest {
 protected:
  CharRecord& Heroine() { return gGameState.Chars[0]; }
  void OpenPage(int page) {
    StatusSceneEnter();
    ASSERT_EQ(gSceneId, SCENE_STATUS);
    Key(INP_KEY_CONFIRM);
    ASSERT_EQ(gStatusCtx.Open, 1);
    for (int p = 0; p < page; ++p) Key(INP_KEY_CONFIRM);
    ASSERT_EQ(gStatusCtx.Page, page);
  }
  void KnowOnly(std::initializer_list<int> magic) {
    std::memset(Heroine().MagicBits, 0, MAGIC_BYTES);
    for (int m : magic) Heroine().MagicBits[m / 8] |= static_cast<uint8_t>(1 << (m % 8));
  }
};

TEST_F(StatusTest, AlarmBelowAFifthOfTheMaximum) {
  struct Case {
    int value, max, alarm;
  };
  for (const Case& c : {Case{5, 38, 1}, Case{6, 38, 0}, Case{0, 10, 1}, Case{2, 10, 0}, Case{1, 9, 0}})
    EXPECT_EQ(StatusInAlarm(c.value, c.max), c.alarm) << c.value << "/" << c.max;
}

TEST_F(StatusTest, ElementBarsGrowByHalfTheGapToTheirTargets) {
  struct Target {
    int element, target;
  };
  for (const Target& t : {Target{64, 257}, Target{63, 252}, Target{0, 0}, Target{-1, 0}, Target{200, 257}})
    EXPECT_EQ(StatusBarTarget(t.element), t.target) << t.element;
  struct Grow {
    int bar, target, next;
  };
  for (const Grow& g : {Grow{0, 257, 128}, Grow{128, 257, 192}, Grow{256, 257, 257}, Grow{255, 257, 256},
                        Grow{100, 40, 40}, Grow{40, 40, 40}})
    EXPECT_EQ(StatusBarGrow(g.bar, g.target), g.next) << g.bar << "->" << g.target;

  // Drawn frames grow the bars; the way back from page 2 starts them again.
  Heroine().Element[0] = 64;
  OpenPage(0);
  SceneDraw(1);
  EXPECT_EQ(gStatusCtx.Bars[0], 128);
  for (int i = 0; i < 20; ++i) SceneDraw(1);
  EXPECT_EQ(gStatusCtx.Bars[0], 257);
  SaveFrame("status-page0.bmp");
  Key(INP_KEY_CONFIRM);
  Key(INP_KEY_CONFIRM);
  ASSERT_EQ(gStatusCtx.Page, 2);
  Key(INP_KEY_CONFIRM);
  EXPECT_EQ(gStatusCtx.Page, 0);
  EXPECT_EQ(gStatusCtx.Bars[0], 0);
}

TEST_F(StatusTest, MagicStandsByIdAndOnlyKnownMagicIsDescribed) {
  KnowOnly({23});
  EXPECT_EQ(StatusMagicNth(&Heroine(), 0), 23);
  EXPECT_EQ(StatusMagicNth(&Heroine(), 1), 0xFFFF);
  OpenPage(2);
  for (int cell = 0; cell < STATUS_MAGIC_CELLS; ++cell) EXPECT_EQ(gStatusCtx.Learned[cell], cell == 23) << cell;
  // Column 2, row 3: its name is in the rendered grid there and nowhere else.
  bool inCell = false, elsewhere = false;
  for (int y = 128; y < 328; ++y)
    for (int x = 40; x < 600; ++x) {
      if (gAuxScreenBuf[y * SCREEN_W + x] == 0) continue;
      const bool cell = x >= 40 + 112 * 2 && y >= 128 + 20 * 3 && y < 128 + 20 * 4;
      (cell ? inCell : elsewhere) = true;
    }
  EXPECT_FALSE(elsewhere);
  EXPECT_TRUE(inCell);
  gStatusCtx.MagicCell = 23;
  SceneDraw(1);
  SaveFrame("status-page2.bmp");
}

TEST_F(StatusTest, MagicCursorWraps) {
  OpenPage(2);
  struct Case {
    int from, key, to;
  };
  for (const Case& c : {Case{3, INP_KEY_LEFT, 43}, Case{47, INP_KEY_RIGHT, 7}, Case{0, INP_KEY_UP, 49},
                        Case{49, INP_KEY_DOWN, 0}, Case{12, INP_KEY_RIGHT, 22}}) {
    gStatusCtx.MagicCell = c.from;
    Key(c.key);
    EXPECT_EQ(gStatusCtx.MagicCell, c.to) << c.from;
  }
  // A held key acts every frame once held past seven frames.
  gStatusCtx.MagicCell = 0;
  Key(INP_KEY_DOWN);
  for (int i = 0; i < 7; ++i) Frame({}, {}, {INP_KEY_DOWN});
  EXPECT_EQ(gStatusCtx.MagicCell, 1);
  Frame({}, {}, {INP_KEY_DOWN});
  Frame({}, {}, {INP_KEY_DOWN});
  EXPECT_EQ(gStatusCtx.MagicCell, 3);
}

TEST_F(StatusTest, PointerToRowAndCell) {
  OpenPage(1);
  struct Row {
    int x, y, row;
  };
  for (const Row& r : {Row{217, 113, 0}, Row{300, 132, 1}, Row{353, 351, 11}, Row{216, 200, 11}, Row{354, 200, 11}}) {
    Point(r.x, r.y);
    EXPECT_EQ(gStatusCtx.TechRow, r.row) << r.x << "," << r.y;
  }
  Key(INP_KEY_CONFIRM);
  ASSERT_EQ(gStatusCtx.Page, 2);
  struct Cell {
    int x, y, cell;
  };
  for (const Cell& c : {Cell{41, 129, 0}, Cell{151, 147, 0}, Cell{152, 148, 11}, Cell{599, 319, 49}, Cell{600, 200, 49},
                        Cell{300, 250, 26}}) {
    Point(c.x, c.y);
    EXPECT_EQ(gStatusCtx.MagicCell, c.cell) << c.x << "," << c.y;
  }
}

TEST_F(StatusTest, OnlyMainCharactersInTheFirstFourSlotsOpen) {
  gGameState.PartyList[1] = 7;  // a guest
  gGameState.PartyList[4] = 2;  // a main character among the guests' slots
  StatusSceneEnter();
  struct Case {
    int slot, opens;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{4, 0}}) {
    gStatusCtx.Open = 0;
    gStatusCtx.Choice = c.slot;
    Key(INP_KEY_CONFIRM);
    EXPECT_EQ(gStatusCtx.Open, c.opens) << "confirm on slot " << c.slot;
    gStatusCtx.Open = 0;
    gStatusCtx.Choice = c.slot;
    EXPECT_EQ(StatusSetChoice(c.slot), 1);
    EXPECT_EQ(gStatusCtx.Open, c.opens) << "the same slot chosen again, " << c.slot;
  }
  // A click moves the choice; a second click on it opens.
  gStatusCtx.Open = 0;
  gStatusCtx.Choice = 3;
  Click(145, 150);
  EXPECT_EQ(gStatusCtx.Choice, 0);
  EXPECT_EQ(gStatusCtx.Open, 0);
  Click(145, 150);
  EXPECT_EQ(gStatusCtx.Open, 1);
  EXPECT_EQ(gStatusCtx.Member, 0);
  SceneDraw(1);
  // Cancel goes back to choosing, and from there to the field.
  Key(INP_KEY_CANCEL);
  EXPECT_EQ(gStatusCtx.Open, 0);
  SceneDraw(1);
  SaveFrame("status-choose.bmp");
  Key(INP_KEY_CANCEL);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gStatusCtx.Background, nullptr);
}

TEST_F(StatusTest, DamagedRecordsStayInTheTables) {
  KnowOnly({});
  Heroine().MagicBits[7] = 0xFF;  // magic 56-63
  Heroine().MagicBits[6] = 0xFC;  // magic 50-55
  EXPECT_EQ(StatusMagicNth(&Heroine(), 0), 0xFFFF);
  Heroine().Techniques[0] = 5;
  Heroine().Techniques[1] = 300;  // past the table: the list ends there
  Heroine().Techniques[2] = 6;
  OpenPage(1);
  // The technique list holds one row: row 1's place stays clear.
  bool row0 = false, row1 = false;
  for (int y = 112; y < 132; ++y)
    for (int x = 216; x < 472; ++x) row0 = row0 || gAuxScreenBuf[y * SCREEN_W + x] != 0;
  for (int y = 134; y < 152; ++y)
    for (int x = 216; x < 472; ++x) row1 = row1 || gAuxScreenBuf[y * SCREEN_W + x] != 0;
  EXPECT_TRUE(row0);
  EXPECT_FALSE(row1);
  for (int row : {0, 1, 2, 11}) {
    gStatusCtx.TechRow = row;
    SceneDraw(1);
  }
  Key(INP_KEY_CONFIRM);
  for (int cell : {0, 49}) {
    gStatusCtx.MagicCell = cell;
    SceneDraw(1);
  }
  for (int cell = 0; cell < STATUS_MAGIC_CELLS; ++cell) EXPECT_EQ(gStatusCtx.Learned[cell], 0) << cell;
}

// The loose technique frame cut in half: the screen says so once, naming the
// loose picture, and blames no archive for lacking it; the page still opens.
TEST_F(StatusTest, AHalfLooseFrameIsSaidOnceAndNoArchiveIsBlamed) {
  namespace fs = std::filesystem;
  const fs::path sample = OSKAVIND_BUILD_DIR "/sample";
  TempDir dir;
  LinkSampleTree(sample, ".", {"DATA/GRP/WAZAWAKU.BMP"});
  fs::copy_file(sample / "DATA/GRP/WAZAWAKU.BMP", "DATA/GRP/WAZAWAKU.BMP");
  fs::resize_file("DATA/GRP/WAZAWAKU.BMP", fs::file_size("DATA/GRP/WAZAWAKU.BMP") / 2);
  const std::string said = StderrOf([&] {
    OpenPage(1);
    SceneDraw(1);
    StatusSceneLeave();
    OpenPage(1);
  });
  ExpectOneLine(
      said, {"cannot load data\\grp\\wazawaku.BMP (" + dir.path() + "/DATA/GRP/WAZAWAKU.BMP): truncated: it holds"});
  EXPECT_EQ(said.find("GRP.PAK"), std::string::npos) << said;
}

}  // namespace
