// The quiz on the virtual clock: choosing a category, the answer times, the
// wipe, the result and the end of a round.
#include <algorithm>
#include <set>

#include "game/ui.h"
#include "game/winlist.h"
#include "media/image.h"
#include "mini_fixture.h"

namespace {

class QuizTest : public MiniTest {
 protected:
  void Enter() {
    StartBytes({EVT_LABEL_BYTE, 0, 0xC4, 1, 0xB1, 160, 1, 0xFF});
    ASSERT_EQ(gSceneId, SCENE_MINIGAME);
  }
  // Chooses the category under the cursor and runs to the first question.
  void Choose(int category) {
    gMiniGame.Cursor = category;
    Frame({INP_KEY_CONFIRM});
    ASSERT_EQ(gMiniGame.State, 2);
    Frame();
    ASSERT_EQ(gMiniGame.State, 3);
  }
  // Answers after ms, on the right row or another.
  void Answer(uint32_t ms, bool right) {
    PlatTestAdvance(ms);
    ASSERT_NE(gMiniGame.Answers, nullptr);
    gMiniGame.Answers->Cursor = right ? gMiniGame.CorrectRow : (gMiniGame.CorrectRow + 1) % 4;
    Frame({INP_KEY_CONFIRM});
    ASSERT_EQ(gMiniGame.State, 4);
  }
  // From the result to the next state (one second after an answer), and on
  // to the next question when there is one.
  void Settle() {
    PlatTestAdvance(1000);
    Frame();
    if (gMiniGame.State == 2) Frame();
  }
};

TEST_F(QuizTest, SecondsUsedAndIconPhaseOfAnAnswer) {
  struct Case {
    uint32_t ms;
    int seconds, phase;
  } cases[] = {{2600, 0, 2}, {1500, 0, 0}, {6900, 4, 3}, {3999, 1, 3}, {0, 0, 0}};
  for (const Case& c : cases) {
    Enter();
    Choose(0);
    Answer(c.ms, true);
    EXPECT_EQ(gMiniGame.SecondsUsed, c.seconds) << c.ms;
    EXPECT_EQ(gMiniGame.IconPhase, c.phase) << c.ms;
    // The result shows until 8000 ms after the time base: one second on.
    PlatTestAdvance(999);
    Frame();
    EXPECT_EQ(gMiniGame.State, 4);
    PlatTestAdvance(1);
    Frame();
    EXPECT_EQ(gMiniGame.State, 2) << c.ms;
    gMiniGame.State = 255;
    Frame();
    EXPECT_NE(gSceneId, SCENE_MINIGAME);
    EvtFreeScript();
  }
}

TEST_F(QuizTest, NoAnswerBySevenSecondsEndsTheRound) {
  Enter();
  Choose(3);
  PlatTestAdvance(6999);
  Frame();
  EXPECT_EQ(gMiniGame.State, 3);
  NoEffect();
  PlatTestAdvance(1);
  Frame();
  EXPECT_EQ(gMiniGame.State, 4);
  EXPECT_EQ(Effect(), 40);
  EXPECT_EQ(gMiniGame.Answers->Cursor, -1);
  EXPECT_EQ(gMiniGame.SecondsUsed, 4);
  EXPECT_EQ(gMiniGame.IconPhase, 3);
  gEvtReg[EVT_REG_RESULT] = 9;
  Settle();
  EXPECT_EQ(gMiniGame.State, 255);
  Frame();
  EXPECT_NE(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(gStoryFlags[160], 1);
}

TEST_F(QuizTest, TenRightAnswersSolveTheCategoryAndAWrongOneEndsIt) {
  Enter();
  Choose(8);
  for (int q = 0; q < 10; ++q) {
    NoEffect();
    Answer(3000, true);
    EXPECT_EQ(Effect(), 39);
    Settle();
  }
  EXPECT_EQ(gMiniGame.State, 255);
  EXPECT_EQ(gStoryFlags[225], 1);
  EXPECT_EQ(gStoryFlags[224], 0);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 1);
  EXPECT_EQ(gEvtReg[EVT_REG_QUIZ], 8);
  Frame();
  EXPECT_NE(gSceneId, SCENE_MINIGAME);
  EvtFreeScript();

  Enter();
  Choose(2);
  Answer(100, true);
  Settle();
  NoEffect();
  Answer(100, false);
  EXPECT_EQ(Effect(), 40);
  Settle();
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(gStoryFlags[224], 0);
}

TEST_F(QuizTest, SolvedCategoriesAreStampedAndCannotBeChosen) {
  gStoryFlags[224] = 0x11;  // categories 0 and 4
  Enter();
  GfxImage* plain = UiLoadCgr("QSELECT.CGR");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(gMiniGame.Picture, nullptr);
  for (int c = 0; c < 9; ++c) {
    // The tile's bottom rows (below the stamp) come from the solved tile.
    const int x = 128 + 112 * (c % 3), y = 96 + 64 * (c / 3) + 47;
    const uint8_t now = gMiniGame.Picture->Pixels[y * gMiniGame.Picture->Width + x + 2];
    const uint8_t solved = plain->Pixels[(336 + 48 * (c / 3) + 47) * plain->Width + 96 * (c % 3) + 2];
    const uint8_t unsolved = plain->Pixels[y * plain->Width + x + 2];
    EXPECT_EQ(now, c == 0 || c == 4 ? solved : unsolved) << c;
  }
  GfxFreeImage(plain);
  for (int c : {0, 4}) {
    gMiniGame.Cursor = c;
    Frame({INP_KEY_CONFIRM});
    Frame({}, {.x = 160 + 112 * (c % 3) + 5, .y = 128 + 64 * (c / 3) + 5, .leftPressed = true});
    EXPECT_EQ(gMiniGame.State, 1) << c;
  }
  gMiniGame.Cursor = 1;
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gMiniGame.State, 2);
  EXPECT_EQ(gMiniGame.Category, 1);
}

TEST_F(QuizTest, AllNineSolvedLeavesAtSetUp) {
  gStoryFlags[224] = 0xFF;
  gStoryFlags[225] = 0x01;
  gEvtReg[EVT_REG_RESULT] = 9;
  StartBytes({EVT_LABEL_BYTE, 0, 0xC4, 1, 0xB1, 160, 1, 0xFF});
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_NE(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gStoryFlags[160], 1);  // the script went on inside the switch back
  EXPECT_EQ(gMiniGame.Picture, nullptr);
}

TEST_F(QuizTest, KeysMoveTheCursorWithoutWrappingAndThePointerPicksByZone) {
  Enter();
  struct Key {
    int from, key, to;
  } keys[] = {{0, INP_KEY_UP, 0},   {0, INP_KEY_LEFT, 0}, {2, INP_KEY_RIGHT, 2}, {8, INP_KEY_DOWN, 8},
              {4, INP_KEY_UP, 1},   {4, INP_KEY_DOWN, 7}, {4, INP_KEY_LEFT, 3},  {4, INP_KEY_RIGHT, 5},
              {6, INP_KEY_LEFT, 6}, {3, INP_KEY_RIGHT, 4}};
  for (const Key& k : keys) {
    gMiniGame.Cursor = k.from;
    Frame({k.key}, {.x = -1, .y = -1});
    EXPECT_EQ(gMiniGame.Cursor, k.to) << k.from << " " << k.key;
  }
  struct Point {
    int x, y, cursor;
  } points[] = {
      {160, 128, 0}, {271, 191, 0}, {272, 128, 1}, {495, 319, 8}, {496, 319, 8},  // right of the grid: unchanged
      {160, 320, 0},                                                              // below a column: its top row
      {383, 100, 1},                                                              // above: the column too
      {159, 200, 1},                                                              // left of the grid: unchanged
      {400, 200, 5},
  };
  gMiniGame.Cursor = 5;
  for (const Point& p : points) {
    Frame({}, {.x = p.x, .y = p.y});
    EXPECT_EQ(gMiniGame.Cursor, p.cursor) << p.x << "," << p.y;
  }
}

TEST_F(QuizTest, ShufflesArePermutations) {
  for (int n : {4, 10})
    for (int i = 0; i < 200; ++i) {
      int32_t order[10];
      MiniQuizShuffle(order, n);
      EXPECT_EQ(std::set<int32_t>(order, order + n).size(), static_cast<size_t>(n));
      EXPECT_EQ(*std::min_element(order, order + n), 0);
      EXPECT_EQ(*std::max_element(order, order + n), n - 1);
    }
}

TEST_F(QuizTest, TheWipeRevealsALineEvery430Ms) {
  struct Case {
    uint32_t ms;
    int rows;
  } cases[] = {{0, 0}, {429, 0}, {430, 30}, {1720, 120}, {2149, 120}, {2150, 150}, {6000, 150}};
  for (const Case& c : cases) EXPECT_EQ(MiniQuizWipeRows(c.ms), c.rows) << c.ms;
}

TEST_F(QuizTest, TheQuestionsFitTheirBox) {
  for (const QuizQuestion& q : gQuizQuestions) {
    EXPECT_LE(std::strlen(q.Question), 70u);
    EXPECT_LT(q.Correct, 4);
    for (const char* a : q.Answers) EXPECT_GT(std::strlen(a), 0u);
  }
}

// The sample town's cell 2: category 5 chosen with the pointer, two right
// answers, then none in time; the script goes on with register 5 = 0.
TEST_F(QuizTest, TheTownCellRunsTheQuizToItsResult) {
  StartTownCell(2);
  ASSERT_EQ(gSceneId, SCENE_MINIGAME);
  Frame({}, {.x = 400, .y = 200}, true);
  SaveFrame("mini-quiz-categories.bmp");
  Frame({}, {.x = 400, .y = 200, .leftPressed = true});
  EXPECT_EQ(gMiniGame.Category, 5);
  Frame();
  PlatTestAdvance(1000);
  SaveFrame("mini-quiz-wipe.bmp");
  PlatTestAdvance(2300);
  SaveFrame("mini-quiz-countdown.bmp");
  for (int q = 0; q < 2; ++q) {
    gMiniGame.Answers->Cursor = gMiniGame.CorrectRow;
    Frame({INP_KEY_CONFIRM});
    SaveFrame(q == 0 ? "mini-quiz-right.bmp" : "mini-quiz-right2.bmp");
    PlatTestAdvance(1000);
    Frame();
    Frame();
  }
  PlatTestAdvance(7000);
  Frame();
  SaveFrame("mini-quiz-timeout.bmp");
  PlatTestAdvance(1000);
  Frame();
  Frame();
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(gEvtState, EVT_STATE_WAIT);
}

}  // namespace
