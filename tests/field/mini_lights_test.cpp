// The panel puzzle: presses, the scramble, levels and boards, the pointer and
// the keys, the win and the time-out.
#include <set>
#include <vector>

#include "mini_fixture.h"

namespace {

// The presses that light every panel of a scrambled board (Gaussian
// elimination over GF(2)); empty when there is none.
std::vector<int> Solve(int w) {
  const int n = w * w;
  std::vector<uint32_t> rows(n);  // bit j: press j flips panel i; bit n: panel dark
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const int di = std::abs(i / w - j / w), dj = std::abs(i % w - j % w);
      if (di + dj <= 1) rows[i] |= 1u << j;
    }
    if (!gPanelLit[i]) rows[i] |= 1u << n;
  }
  std::vector<int> pivotOf(n, -1);
  int r = 0;
  for (int c = 0; c < n && r < n; ++c) {
    int p = r;
    while (p < n && !(rows[p] >> c & 1)) ++p;
    if (p == n) continue;
    std::swap(rows[p], rows[r]);
    for (int i = 0; i < n; ++i)
      if (i != r && (rows[i] >> c & 1)) rows[i] ^= rows[r];
    pivotOf[c] = r++;
  }
  for (int i = r; i < n; ++i)
    if (rows[i] >> n & 1) return {};
  std::vector<int> presses;
  for (int c = 0; c < n; ++c)
    if (pivotOf[c] >= 0 && (rows[pivotOf[c]] >> n & 1)) presses.push_back(c);
  return presses;
}

class LightsTest : public MiniTest {
 protected:
  void Enter(int level) {
    gStoryFlags[STORY_PANEL_LEVEL] = static_cast<uint8_t>(level);
    gSceneId = SCENE_FIELD;
    MiniSceneEnter(MINI_PANELS);  // the scene's process runs the start at once
    ASSERT_EQ(gMiniGame.State, 2);
  }
  void ToPlay(int level) {
    Enter(level);
    for (int i = 0; i < 40 && gMiniGame.State == 2; ++i) Frame();
    ASSERT_EQ(gMiniGame.State, 1);
  }
  // Sets the cursor to panel p through the keys (from panel 0) and presses it.
  static void PressWithKeys(int p, int w) {
    while (gMiniGame.PanelCursor > 0) Frame({INP_KEY_UP}), Frame({INP_KEY_LEFT});
    for (int i = 0; i < p / w; ++i) Frame({INP_KEY_DOWN});
    for (int i = 0; i < p % w; ++i) Frame({INP_KEY_RIGHT});
    ASSERT_EQ(gMiniGame.PanelCursor, p);
    Frame({INP_KEY_CONFIRM});
  }
  static int Lit(int n) {
    int k = 0;
    for (int i = 0; i < n; ++i) k += gPanelLit[i];
    return k;
  }
};

TEST(LightsPress, FlipsThePanelAndItsNeighboursOnBothBoards) {
  struct Case {
    int w, p;
    std::set<int> flipped;
  } cases[] = {
      {3, 0, {0, 1, 3}},       {3, 8, {8, 7, 5}},        {3, 1, {1, 0, 2, 4}},         {3, 3, {3, 0, 6, 4}},
      {3, 4, {4, 1, 3, 5, 7}}, {5, 0, {0, 1, 5}},        {5, 24, {24, 23, 19}},        {5, 4, {4, 3, 9}},
      {5, 2, {2, 1, 3, 7}},    {5, 14, {14, 9, 19, 13}}, {5, 12, {12, 7, 17, 11, 13}},
  };
  for (const Case& c : cases) {
    std::memset(gPanelLit, 1, sizeof gPanelLit);
    MiniLightsPress(c.p, c.w);
    std::set<int> dark;
    for (int i = 0; i < PANEL_MAX; ++i)
      if (!gPanelLit[i]) dark.insert(i);
    EXPECT_EQ(dark, c.flipped) << c.w << " board, panel " << c.p;
  }
}

TEST_F(LightsTest, LevelsPickBoardTimeAndPicture) {
  struct Case {
    int level, boardSize, time;
    bool picture;
  } cases[] = {{0, 0, 1200, true}, {1, 0, 1200, true}, {2, 1, 2700, true}, {5, 1, 2700, false}};
  for (const Case& c : cases) {
    Enter(c.level);
    EXPECT_EQ(gMiniGame.BoardSize, c.boardSize) << c.level;
    EXPECT_EQ(gMiniGame.TimeLeft, c.time) << c.level;
    EXPECT_EQ(gMiniGame.LevelPicture != nullptr, c.picture) << c.level;
    EXPECT_NE(gMiniGame.BackImage, nullptr);
    LeaveGame();
  }
}

TEST_F(LightsTest, ScrambleMakes31PressesNeverSolvedAlwaysSolvable) {
  for (int level : {0, 2})
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      GameRandSetState(seed);
      ToPlay(level);
      const int w = level ? 5 : 3;
      EXPECT_EQ(gMiniGame.ScrambleCount, 31);
      EXPECT_LT(Lit(w * w), w * w) << "seed " << seed;
      const std::vector<int> presses = Solve(w);
      ASSERT_FALSE(presses.empty()) << "seed " << seed;
      for (int p : presses) MiniLightsPress(p, w);
      EXPECT_EQ(Lit(w * w), w * w);
      LeaveGame();
    }
}

TEST_F(LightsTest, PointerPicksPanelsByTruncatingDivisions) {
  // The panel under a left press at y 150 (row 1 on both boards): -1 when the
  // point is off the board (the frame ends, nothing is pressed), -2 when the
  // pointer is not read (x below 32: the cursor's panel is pressed).
  struct Case {
    int x, y, small, large;
  } cases[] = {
      {31, 150, -2, -2}, {70, 150, -1, -1}, {71, 150, 3, -1},   {110, 150, 3, -1},
      {111, 150, 3, 5},  {469, 150, 5, 9},  {470, 150, -1, -1}, {600, 300, -1, -1},
  };
  for (int level : {0, 2}) {
    ToPlay(level);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "level " << level << " at " << c.x << "," << c.y);
      const int want = level ? c.large : c.small;
      gMiniGame.PanelCursor = 4;
      std::memset(gPanelLit, 1, sizeof gPanelLit);
      gPanelLit[0] = 0;  // keeps the board from being solved
      Frame({}, {c.x, c.y, true});
      if (want < 0) {
        EXPECT_EQ(gMiniGame.PanelCursor, 4);
        EXPECT_EQ(gPanelLit[4], want == -2 ? 0 : 1);
      } else {
        EXPECT_EQ(gMiniGame.PanelCursor, want);
        EXPECT_EQ(gPanelLit[want], 0);
      }
    }
    LeaveGame();
  }
}

TEST_F(LightsTest, KeysPlayWithThePointerAwayAndWarpIt) {
  ToPlay(0);
  const FrameMouse away{10, 10};
  Frame({}, away);
  EXPECT_EQ(gMiniGame.PanelCursor, 0);
  Frame({INP_KEY_LEFT}, away);  // no wrap
  Frame({INP_KEY_UP}, away);
  EXPECT_EQ(gMiniGame.PanelCursor, 0);
  Frame({INP_KEY_RIGHT}, away);
  Frame({INP_KEY_DOWN}, away);
  EXPECT_EQ(gMiniGame.PanelCursor, 4);
  int x = 0, y = 0;
  ASSERT_TRUE(PlatCursorPosClient(nullptr, &x, &y));
  EXPECT_EQ(x, 320);  // the centre of panel 4 on the 3 x 3 board
  EXPECT_EQ(y, 200);
  uint8_t before[PANEL_MAX];
  std::memcpy(before, gPanelLit, sizeof before);
  Frame({INP_KEY_CONFIRM}, away);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(gPanelLit[i] != before[i], i % 2 == 1 || i == 4) << i;
}

TEST_F(LightsTest, WinAtLevelFourReachesFiveAndPausesSixtyOneFrames) {
  ToPlay(4);
  const std::vector<int> presses = Solve(5);
  ASSERT_FALSE(presses.empty());
  NoEffect();
  for (size_t i = 0; i < presses.size(); ++i) {
    PressWithKeys(presses[i], 5);
    if (i + 1 < presses.size()) {
      EXPECT_EQ(gMiniGame.State, 1);
    }
  }
  EXPECT_EQ(gMiniGame.State, 3);
  EXPECT_EQ(gStoryFlags[STORY_PANEL_LEVEL], 5);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 5);
  EXPECT_EQ(Effect(), 39);
  int frames = 0;
  while (gMiniGame.State == 3 && frames < 100) Frame(), ++frames;
  EXPECT_EQ(frames, 61);
  EXPECT_EQ(gMiniGame.State, MINI_STATE_FINISH);
  Frame();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gMiniGame.BackImage, nullptr);
  EXPECT_EQ(gMiniGame.LevelPicture, nullptr);
}

TEST_F(LightsTest, TimeOutScoresNothingAndKeepsTheLevel) {
  ToPlay(1);
  gMiniGame.TimeLeft = 2;
  NoEffect();
  gEvtReg[EVT_REG_RESULT] = 9;
  Frame();
  EXPECT_EQ(gMiniGame.State, 1);
  Frame({INP_KEY_CONFIRM});  // the last frame presses nothing
  EXPECT_EQ(gMiniGame.State, MINI_STATE_FINISH);
  EXPECT_EQ(Effect(), 40);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(gStoryFlags[STORY_PANEL_LEVEL], 1);
  Frame();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

}  // namespace
