// The minigame scene as opcode C4 enters it, and the drum lottery.
#include <functional>

#include "game/items.h"
#include "mini_fixture.h"
#include "support/said.h"
#include "support/sample_tree.h"

namespace {

// The game's generator, to find states whose rolls run a given way.
uint32_t Next(uint32_t s) { return s * 214013u + 2531011u; }
int Roll(uint32_t s) { return static_cast<int>((Next(s) >> 16) & 32767) % 256; }

// A state whose coming rolls (mod 256) satisfy each test in turn.
template <typename... Tests>
uint32_t StateFor(Tests... tests) {
  for (uint32_t s = 1;; ++s) {
    uint32_t t = s;
    bool ok = true;
    for (auto test : {std::function<bool(int)>(tests)...}) {
      if (!test(Roll(t))) {
        ok = false;
        break;
      }
      t = Next(t);
    }
    if (ok) return s;
  }
}

// The lottery entered as C4 0 from a one-instruction script; the runner is
// left in the event scene behind it.
class LotteryTest : public MiniTest {
 protected:
  void Enter() {
    StartBytes({EVT_LABEL_BYTE, 0, 0xC4, 0, 0xB1, 160, 1, 0xFF});
    ASSERT_EQ(gSceneId, SCENE_MINIGAME);
    ASSERT_EQ(gMiniGame.State, 1);
  }
  // From the set-up to the waiting state.
  int FlyIn() {
    int frames = 0;
    while (gMiniGame.State == 1 && frames < 100) {
      Frame();
      ++frames;
    }
    return frames;
  }
  // From the set-up through one turn, the stop and the ball to the prize.
  void PlayToThePrize() {
    FlyIn();
    SceneDraw(1);
    Frame({INP_KEY_CONFIRM});
    Frames(72);
    Frame({INP_KEY_CANCEL});
    Frames(19 + 60);
    SceneDraw(1);
    Frame({INP_KEY_CONFIRM});
  }
  bool HasCarried(int id) {
    for (int n = 0; n < 64; ++n)
      if (ItemGetCarried(n) == id) return true;
    return false;
  }
};

TEST_F(LotteryTest, TheRankCascade) {
  auto zero = [](int r) { return r == 0; };
  auto nonzero = [](int r) { return r != 0; };
  auto below = [](int n) { return [n](int r) { return r < n; }; };
  auto atLeast = [](int n) { return [n](int r) { return r >= n; }; };
  struct Case {
    uint32_t state;
    int rank;
  } cases[] = {
      {StateFor(zero), 0},
      {StateFor(nonzero, below(2)), 1},
      {StateFor(nonzero, atLeast(2), below(4)), 2},
      {StateFor(nonzero, atLeast(2), atLeast(4), atLeast(8), below(16)), 4},
      {StateFor(nonzero, atLeast(2), atLeast(4), atLeast(8), atLeast(16), atLeast(32)), 6},
  };
  for (const Case& c : cases) {
    GameRandSetState(c.state);
    EXPECT_EQ(MiniLotteryDrawRank(), c.rank) << c.state;
  }
}

TEST_F(LotteryTest, RankZeroComesAboutOnceIn256) {
  int zeros = 0, sixes = 0;
  for (int i = 0; i < 1000000; ++i) {
    const int r = MiniLotteryDrawRank();
    zeros += r == 0;
    sixes += r == 6;
  }
  EXPECT_NEAR(zeros, 1000000 / 256, 300);
  EXPECT_GT(sixes, 700000);  // (255/256) x (254/256) x ... x (224/256) of the draws
}

TEST_F(LotteryTest, TheRankGoesToRegister2AndThePrizeIsGivenAtOnce) {
  GameRandSetState(StateFor([](int r) { return r != 0; }, [](int r) { return r >= 2; }, [](int r) { return r >= 4; },
                            [](int r) { return r >= 8; }, [](int r) { return r >= 16; },
                            [](int r) { return r >= 32; }));
  Enter();
  EXPECT_EQ(gEvtReg[EVT_REG_FORM], 6);
  EXPECT_TRUE(HasCarried(gLotteryPrizes[6]));
  ASSERT_NE(gMiniGame.Models[2], nullptr);
  const uint16_t white = GfxMakeColour(255, 255, 255);
  for (int i = 0; i < gMiniGame.Models[2]->PolygonCount; ++i) EXPECT_EQ(gMiniGame.Models[2]->Polygons[i].Colour, white);
}

TEST_F(LotteryTest, AFullListLosesThePrize) {
  while (ItemAdd(2)) {
  }
  GameRandSetState(StateFor([](int r) { return r != 0; }, [](int r) { return r >= 2; }, [](int r) { return r >= 4; },
                            [](int r) { return r >= 8; }, [](int r) { return r >= 16; },
                            [](int r) { return r >= 32; }));
  Enter();
  EXPECT_EQ(gEvtReg[EVT_REG_FORM], 6);
  EXPECT_FALSE(HasCarried(gLotteryPrizes[6]));
}

TEST_F(LotteryTest, FlightTurnsStopAndTheBallRollsOutBeforeTheScriptGoesOn) {
  Enter();
  EXPECT_EQ(FlyIn(), 61);
  EXPECT_EQ(gMiniGame.State, 2);
  // Stopping needs a turn first.
  Frame({INP_KEY_CANCEL});
  Frame({}, {.rightPressed = true});
  EXPECT_EQ(gMiniGame.State, 2);
  for (int turn = 1; turn <= 2; ++turn) {
    NoEffect();
    Frame({}, {.leftPressed = true});
    EXPECT_EQ(gMiniGame.State, 3);
    EXPECT_EQ(Effect(), 45);
    int frames = 0;
    while (gMiniGame.State == 3 && frames < 100) {
      Frame({INP_KEY_CANCEL});  // not heard while turning
      ++frames;
    }
    EXPECT_EQ(frames, 72);
    EXPECT_EQ(gMiniGame.Turns, turn);
  }
  Frame({INP_KEY_CANCEL});
  EXPECT_EQ(gMiniGame.State, 4);
  int stop = 0;
  while (gMiniGame.State == 4 && stop < 100) {
    Frame();
    ++stop;
  }
  EXPECT_EQ(stop, 19);  // t = 0, 2, ..., 36, then past it
  // The ball: effect 44 at t = 23; no leaving before t = 60.
  NoEffect();
  Frames(23);
  EXPECT_EQ(Effect(), -1);
  Frame();
  EXPECT_EQ(Effect(), 44);
  for (int t = 24; t < 60; ++t) Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gMiniGame.Timer, 60);
  EXPECT_EQ(gStoryFlags[160], 0);
  Frame({INP_KEY_CONFIRM});
  EXPECT_NE(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gStoryFlags[160], 1);  // the script went on after C4
  EXPECT_EQ(gMiniGame.Models[0], nullptr);
  EXPECT_EQ(gMiniGame.Picture, nullptr);
}

TEST_F(LotteryTest, TheHelpBoxGrowsAfterTheFirstTurn) {
  Enter();
  FlyIn();
  auto boxRows = [] {
    // Rows of the box's column at x = 136 that differ from a frame without it.
    MiniLotteryDraw(1);
    std::vector<uint16_t> with(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H);
    const int state = gMiniGame.State;
    gMiniGame.State = 4;
    MiniLotteryDraw(1);
    gMiniGame.State = state;
    int rows = 0;
    for (int y = 280; y < 368; ++y) rows += with[y * SCREEN_W + 136] != gScreenBuf[y * SCREEN_W + 136];
    return rows;
  };
  EXPECT_EQ(boxRows(), 32);
  gMiniGame.Turns = 1;
  EXPECT_EQ(boxRows(), 64);
}

TEST_F(LotteryTest, MissingModelsAreSkippedAndThePrizeIsStillGiven) {
  ASSERT_EQ(unlink("DATA/FIELD"), 0);
  Enter();
  EXPECT_EQ(gMiniGame.Models[0], nullptr);
  PlayToThePrize();
  EXPECT_NE(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gStoryFlags[160], 1);
}

// The drum's loose model and texture replaced by noise: each is said once,
// with its path and why, and the lottery still gives its prize.
TEST_F(LotteryTest, NoiseForTheDrumsModelAndTextureIsSaidOnceEach) {
  ASSERT_EQ(unlink("DATA/FIELD"), 0);
  LinkSampleTree(OSKAVIND_BUILD_DIR "/sample/DATA/FIELD", "DATA/FIELD", {"EFF/GARA.BMP", "EFF/GARA.VTM"});
  std::vector<uint8_t> noise(300);
  uint32_t state = 12345;
  for (uint8_t& b : noise) b = static_cast<uint8_t>((state = state * 214013 + 2531011) >> 16);
  ASSERT_TRUE(ToolWriteBytes("DATA/FIELD/EFF/GARA.BMP", noise));
  ASSERT_TRUE(ToolWriteBytes("DATA/FIELD/EFF/GARA.VTM", noise));
  const std::string said = StderrOf([&] {
    Enter();
    PlayToThePrize();
  });
  EXPECT_EQ(gMiniGame.Models[0], nullptr);
  EXPECT_EQ(gStoryFlags[160], 1);
  ExpectSaidOnce(said, {"cannot load DATA\\FIELD\\EFF\\GARA.VTM (" + dir_.path() +
                        "/DATA/FIELD/EFF/GARA.VTM): truncated: it holds 300 bytes, less than the "});
  ExpectSaidOnce(said,
                 {"cannot load DATA\\FIELD\\EFF\\GARA.BMP (" + dir_.path() + "/DATA/FIELD/EFF/GARA.BMP): malformed: "});
}

// C4 with kinds that have no game: they report 0 in register 5 at once and
// the script goes on.
TEST_F(LotteryTest, OpcodeC4ForEveryKind) {
  for (int kind : {5, 6}) {
    gEvtReg[EVT_REG_RESULT] = 9;
    StartBytes({EVT_LABEL_BYTE, 0, 0xC4, static_cast<uint8_t>(kind), 0xB1, 160, 1, 0xFF});
    EXPECT_EQ(gSceneId, SCENE_EVENT) << kind;
    EXPECT_EQ(gStoryFlags[160], 0) << kind;  // the pass ended at C4
    EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0) << kind;
    Frame();
    EXPECT_EQ(gStoryFlags[160], 1) << kind;
    gStoryFlags[160] = 0;
    EvtFreeScript();
  }
  // A kind without a game entered directly leaves at once.
  gSceneId = SCENE_EVENT;
  gEvtReg[EVT_REG_RESULT] = 9;
  MiniSceneEnter(7);
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(gMiniGame.Kind, 0);
  EXPECT_NE(gSceneId, SCENE_MINIGAME);
}

// The sample town's cell 1 runs the lottery with a primed generator: rank 2
// and its prize; the script then shows its message and waits for a key.
TEST_F(LotteryTest, TheTownCellRunsTheLotteryToItsResult) {
  GameRandSetState(StateFor([](int r) { return r != 0; }, [](int r) { return r >= 2; }, [](int r) { return r < 4; }));
  StartTownCell(1);
  ASSERT_EQ(gSceneId, SCENE_MINIGAME);
  EXPECT_EQ(gEvtReg[EVT_REG_FORM], 2);
  for (int i = 0; i < 30; ++i) Frame({}, {}, true);
  SaveFrame("mini-lottery-flight.bmp");
  Frames(31);
  SaveFrame("mini-lottery-waiting.bmp");
  Frame({}, {.leftPressed = true});
  Frames(36);
  SaveFrame("mini-lottery-turning.bmp");
  Frames(36);
  Frame({}, {.rightPressed = true});
  Frames(19 + 45);
  SaveFrame("mini-lottery-ball.bmp");
  Frames(15);
  Frame({}, {.leftPressed = true});
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(gEvtState, EVT_STATE_WAIT);  // the rank's message waits for a key
  bool given = false;                    // the invitation of rank 2 is a key item
  for (uint16_t id : gGameState.Valuables) given |= id == gLotteryPrizes[2];
  EXPECT_TRUE(given);
}

}  // namespace
