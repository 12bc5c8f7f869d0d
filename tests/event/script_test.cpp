#include "event/script.h"

#include <filesystem>
#include <string>

#include "app/save_screen.h"
#include "event_fixture.h"
#include "game/clock.h"
#include "game/scene.h"
#include "game/shell.h"
#include "media/pak.h"
#include "media/sound.h"
#include "platform/testmode.h"
#include "support/audio.h"
#include "support/said.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::string s;
  for (uint8_t b : bytes) s += " " + std::to_string(b);
  return s;
}

class EvtScriptTest : public EvtTest {
 protected:
  // Runs the event of the raw bytes from label 0 (a script file of its own
  // each time, as each damaged file is said once) and says whether the scene
  // was left with the decode error line; said_ keeps what standard error got.
  bool DecodeErrorOf(const std::vector<uint8_t>& bytes) {
    static int serial = 0;
    const std::string name = "T" + std::to_string(serial++) + ".VSR";
    Write(name, bytes);
    EvtLoadScript(name.c_str());
    PlatSetDebugOutput(true);
    testing::internal::CaptureStderr();
    EvtSceneEnter();
    said_ = testing::internal::GetCapturedStderr();
    PlatSetDebugOutput(false);
    return !InEvent() && gEvtState == EVT_STATE_RUN && said_.find("Script Decode Error!!\n") != std::string::npos &&
           said_.find("DATA\\EVENT\\SCR\\" + name + " (") != std::string::npos;
  }
  std::string said_;
};

TEST_F(EvtScriptTest, IfComparesUnsignedBytes) {
  // x below, at and above v = 200, for each comparison.
  const int expected[6][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 1}, {1, 1, 0}, {0, 0, 0}};
  for (int cmp = 0; cmp <= 5; ++cmp)
    for (int i = 0; i < 3; ++i) {
      gEvtReg[10] = static_cast<uint8_t>(199 + i);
      gStoryFlags[50] = 0;
      Start("label 0\n if 10 200 " + std::to_string(cmp) + "\n setflag 50 1\n endif\n end\n");
      EXPECT_FALSE(InEvent());
      EXPECT_EQ(gStoryFlags[50], expected[cmp][i]) << "cmp " << cmp << " x " << 199 + i;
    }
}

TEST_F(EvtScriptTest, FalseIfSkipsNestedBlocksWhole) {
  // Inside the skipped block: a nested IF, an END, and a string whose bytes
  // are F3, F4 and FF.
  Start(
      "label 0\n if 1 1 0\n  if 1 0 0\n   end\n  endif\n  bytes 0A 01 F3 F4 FF F4 00\n  setflag 60 1\n  end\n endif\n"
      " setflag 61 1\n end\n");
  EXPECT_FALSE(InEvent());
  EXPECT_EQ(gStoryFlags[60], 0);
  EXPECT_EQ(gStoryFlags[61], 1);
  EXPECT_NE(gEvtScript.Buffer, nullptr);  // the script stays loaded after END
}

TEST_F(EvtScriptTest, ScriptErrorsEndTheEventWithTheDecodeErrorLine) {
  const std::vector<uint8_t> label0 = {0xFE, 0x00};
  auto with = [&](std::vector<uint8_t> body) {
    std::vector<uint8_t> s = label0;
    s.insert(s.end(), body.begin(), body.end());
    return s;
  };
  // A skip that reaches the end; an instruction cut off; a string without
  // its NUL; a lone NEXT; a label met as an opcode. Each is said on standard
  // error with the file, where the event stopped and why.
  const struct {
    std::vector<uint8_t> script;
    const char* said;
  } cases[] = {
      {with({0xF3, 0x01, 0x01, 0x00, 0x02, 0x05, 0x05}),
       "is damaged: the event stops at byte 2: its false IF block has no end: at byte 9, it runs past the end"},
      {with({0x02, 0x05}),
       "is damaged: the event stops at byte 2: instruction 0x02 is cut off by the end of the script"},
      {with({0x01, 0x00, 'A', 'B'}), "the event stops at byte 2: instruction 0x01 is cut off"},
      {with({0xF1}), "the event stops at byte 2: a loop is closed that was never opened"},
      {with({0x02, 0x05, 0x05, 0xFE, 0x01, 0xFF}), "the event stops at byte 5: byte 0xFE is no instruction"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(DecodeErrorOf(c.script)) << Hex(c.script) << ": " << said_;
    EXPECT_NE(said_.find(c.said), std::string::npos) << said_;
  }
  // An undefined opcode leaves the position on it; the script stays loaded.
  EXPECT_TRUE(DecodeErrorOf({0xFE, 0x00, 0x02, 0x01, 0x01, 0x77, 0xFF}));
  EXPECT_EQ(gEvtScript.Pos, 5);
  EXPECT_EQ(gEvtReg[1], 1);
  EXPECT_NE(gEvtScript.Buffer, nullptr);
}

TEST_F(EvtScriptTest, LoopsRunTheirCountAndNestEightDeep) {
  // loop n { wait 1 }: the event lasts n frames; loop 0 for ever.
  for (int n : {1, 3}) {
    Start("label 0\n loop " + std::to_string(n) + "\n wait 1\n next\n end\n");
    EXPECT_EQ(FramesToEnd(), n) << n;
    EXPECT_EQ(gEvtScript.LoopDepth, 0);
  }
  Start("label 0\n loop 0\n wait 1\n next\n end\n");
  EXPECT_EQ(FramesToEnd(50), 50);
  EXPECT_TRUE(InEvent());
  gEvtScript.LoopDepth = 0;
  std::string eight = "label 0\n", close;
  for (int i = 0; i < 8; ++i) eight += " loop 2\n", close += " next\n";
  Start(eight + " setflag 70 1\n" + close + " end\n");
  EXPECT_FALSE(InEvent());
  EXPECT_EQ(gEvtScript.LoopDepth, 0);
  // A ninth level is a script error.
  std::vector<uint8_t> nine = {0xFE, 0x00};
  for (int i = 0; i < 9; ++i) nine.insert(nine.end(), {0xF0, 0x02});
  EXPECT_TRUE(DecodeErrorOf(nine));
  EXPECT_EQ(gEvtScript.LoopDepth, 8);
}

TEST_F(EvtScriptTest, LoopLevelsStayAcrossSeeksButNotAcrossLoads) {
  // A CHAIN within the script keeps the level: the body runs twice.
  Start("label 0\n loop 2\n chain 2 \"!\"\nlabel 2\n wait 1\n next\n end\n");
  EXPECT_EQ(FramesToEnd(), 2);
  // A CHAIN to another file empties the stack: its NEXT has no level.
  Write("U.VSR", Assemble("label 4\n next\n end\n"));
  Load("label 0\n loop 0\n chain 4 \"U.VSR\"\n");
  PlatSetDebugOutput(true);
  testing::internal::CaptureStderr();
  EvtSceneEnter();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Script Decode Error!!"), std::string::npos);
  PlatSetDebugOutput(false);
  EXPECT_EQ(gEvtScript.LoopDepth, 0);
}

// A pass ends as a script error only when it would never yield: a loop with
// no wait, a chain back to its own label, an endless loop of view-mode
// redraws (each presents the field's frame at once). What data written for
// an interpreter without a budget may do in one pass runs to its end: a
// nested loop of about 938,000 instructions, four travel cut-ins (1200
// frames), view switches between zooms far more often than the redraws a
// pass may make with no paced frame between them.
TEST_F(EvtScriptTest, APassEndsOnlyWhenItWouldNeverYield) {
  std::string inner;
  for (int i = 0; i < 14; ++i) inner += " setflag 80 1\n";
  const struct {
    const char* what;
    std::string script;
    bool ends;
    int frames;  // at least this many presented
  } cases[] = {
      {"a nested loop", "label 0\n loop 250\n loop 250\n" + inner + " next\n next\n setflag 81 1\n end\n", false, 0},
      {"four cut-ins", "label 0\n travel 0\n travel 0\n travel 0\n travel 0\n setflag 81 1\n end\n", false, 1001},
      {"view switches between zooms",
       "label 0\n loop 60\n viewmode 2\n viewmode 1\n fade 16\n fade 17\n next\n setflag 81 1\n end\n", false, 60 * 64},
      {"a loop with no wait", "label 0\n loop 0\n next\n", true, 0},
      {"a chain to its own label", "label 0\n chain 0 \"!\"\n", true, 0},
      {"an endless loop of view-mode redraws", "label 0\n loop 0\n viewmode 2\n viewmode 1\n next\n", true,
       EVT_PASS_REDRAWS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gStoryFlags[81] = 0;
    gEvtScript.LoopDepth = 0;
    const int before = PlatTestFrameCount();
    EXPECT_EQ(DecodeErrorOf(Assemble(c.script)), c.ends) << said_;
    if (c.ends) {
      EXPECT_NE(said_.find("it runs on and on without waiting"), std::string::npos) << said_;
    } else {
      EXPECT_FALSE(InEvent());
      EXPECT_EQ(gStoryFlags[81], 1) << "ran to its end";
    }
    const int frames = PlatTestFrameCount() - before;
    EXPECT_GE(frames, c.frames);
    // A redraw presents three frames: its own and one for each surface.
    if (c.ends) {
      EXPECT_LE(frames, 3 * (EVT_PASS_REDRAWS + 2)) << "the redraws are bounded";
    }
  }
}

// Blocking sequences chained without a wait for ever end too, once the pass
// has presented more frames than any scene plays (ten minutes of them; here
// a bound of 200, so that the test runs quickly): a zoom in and out paces
// its own frames, so neither the instructions nor the redraws run out.
TEST_F(EvtScriptTest, AnEndlessChainOfZoomsEndsAfterItsFrames) {
  PlatTestKnobsRef().eventPassFrames = 200;
  const int before = PlatTestFrameCount();
  EXPECT_TRUE(DecodeErrorOf(Assemble("label 0\n loop 0\n fade 16\n fade 17\n next\n"))) << said_;
  EXPECT_NE(said_.find("it runs on and on without waiting"), std::string::npos) << said_;
  const int frames = PlatTestFrameCount() - before;
  EXPECT_GT(frames, 200);
  EXPECT_LT(frames, 400) << "one zoom past the bound at most";
}

// A pass's budgets are the test mode's: one below 1 is refused (the pass keeps
// its bound), and none outlasts the test mode it was set in.
TEST_F(EvtScriptTest, PassBudgetsBelowOneAreRefusedAndEndWithTheTestMode) {
  // Eleven instructions and a zoom's 32 frames, then the end.
  const std::string script = "label 0\n loop 5\n setflag 80 1\n next\n fade 16\n setflag 81 1\n end\n";
  for (int budget : {0, -1}) {
    SCOPED_TRACE(budget);
    PlatTestKnobsRef().eventPassBudget = PlatTestKnobsRef().eventPassFrames = budget;
    gStoryFlags[81] = 0;
    EXPECT_FALSE(DecodeErrorOf(Assemble(script))) << said_;
    EXPECT_EQ(gStoryFlags[81], 1) << "ran to its end";
    EXPECT_TRUE(DecodeErrorOf(Assemble("label 0\n loop 0\n next\n"))) << "a pass that never yields still ends";
  }
  PlatTestKnobsRef().eventPassBudget = PlatTestKnobsRef().eventPassFrames = 3;
  PlatTestEnd();
  PlatTestBegin();
  gStoryFlags[81] = 0;
  EXPECT_FALSE(DecodeErrorOf(Assemble(script))) << said_;
  EXPECT_EQ(gStoryFlags[81], 1) << "ran to its end";
}

TEST_F(EvtScriptTest, FrameWaits) {
  Start("label 0\n wait 1\n setflag 80 1\n wait 3\n setflag 81 1\n end\n");
  EXPECT_EQ(gEvtState, EVT_STATE_WAIT);
  EXPECT_EQ(EvtWaitsForKey(), 0);
  Frame();
  EXPECT_EQ(gStoryFlags[80], 1);
  Frame();
  Frame();
  EXPECT_EQ(gStoryFlags[81], 0);
  Frame();
  EXPECT_EQ(gStoryFlags[81], 1);
  EXPECT_FALSE(InEvent());
}

TEST_F(EvtScriptTest, KeyWaitNeedsAReleaseThenAPress) {
  // The confirm key held from before the wait, then released, then pressed.
  Start("label 0\n wait 0\n setflag 90 1\n end\n");
  EXPECT_EQ(EvtWaitsForKey(), 1);
  Frame({INP_KEY_CONFIRM}, {INP_KEY_CONFIRM, INP_KEY_CANCEL}, {.leftHeld = true, .rightHeld = true});
  Frame({}, {INP_KEY_CANCEL}, {.leftHeld = true, .rightHeld = true});  // confirm seen up
  Frame({}, {INP_KEY_CANCEL}, {.leftHeld = true, .rightHeld = true});
  EXPECT_EQ(gStoryFlags[90], 0);
  EXPECT_EQ(gEvtScript.SeenUp, EVT_SEEN_CONFIRM);
  Frame({INP_KEY_CONFIRM}, {INP_KEY_CANCEL}, {.leftHeld = true, .rightHeld = true});
  EXPECT_EQ(gStoryFlags[90], 1);
  EXPECT_EQ(gEvtScript.SeenUp, 0);

  // Clicks: left and right, each after its button was seen up.
  for (bool left : {true, false}) {
    gStoryFlags[90] = 0;
    Start("label 0\n wait 0\n setflag 90 1\n end\n");
    EvtMouse held = left ? EvtMouse{.leftHeld = true} : EvtMouse{.rightHeld = true};
    EvtMouse click = left ? EvtMouse{.leftPressed = true} : EvtMouse{.rightPressed = true};
    Frame({}, {INP_KEY_CONFIRM, INP_KEY_CANCEL}, click);  // pressed, but never seen up
    EXPECT_EQ(gStoryFlags[90], 0);
    Frame({}, {INP_KEY_CONFIRM, INP_KEY_CANCEL}, {});
    Frame({}, {INP_KEY_CONFIRM, INP_KEY_CANCEL}, held);
    EXPECT_EQ(gStoryFlags[90], 0);
    Frame({}, {INP_KEY_CONFIRM, INP_KEY_CANCEL}, click);
    EXPECT_EQ(gStoryFlags[90], 1) << left;
  }
}

class EvtVoiceTest : public EvtScriptTest {
 protected:
  void SetUp() override {
    EvtScriptTest::SetUp();
    WriteConstantWave(dir_.path() + "/V.WAV", 0.25f, 4800);
    ASSERT_EQ(SndInit(nullptr), 1);
  }
  void TearDown() override {
    SndRelease();
    gWordSkip = 1;
    EvtScriptTest::TearDown();
  }
  void StartVoice() {
    ASSERT_EQ(SndLoadWave(0, "V.WAV"), 1);
    SndPlayWave(0, 0);
    Start("label 0\n wait 255\n setflag 95 1\n end\n");
  }
};

TEST_F(EvtVoiceTest, VoiceWaitWithAndWithoutWordSkip) {
  // Word skip 0: the script goes on in the frame the voice ends.
  gWordSkip = 0;
  StartVoice();
  Frame();
  EXPECT_EQ(gEvtScript.VoiceWait, 1);
  EXPECT_TRUE(InEvent());
  RenderFrames(6000);
  Frame();
  EXPECT_FALSE(InEvent());
  EXPECT_EQ(gStoryFlags[95], 1);

  // Word skip 1: it becomes a key wait.
  gStoryFlags[95] = 0;
  gWordSkip = 1;
  StartVoice();
  RenderFrames(6000);
  Frame();
  EXPECT_EQ(EvtWaitsForKey(), 1);
  Frame();
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gStoryFlags[95], 1);
  EXPECT_FALSE(InEvent());
}

TEST_F(EvtVoiceTest, KeyCutsTheVoice) {
  StartVoice();
  Frame();
  EXPECT_EQ(SndIsWavePlaying(0), 1);
  Frame({INP_KEY_CANCEL});
  EXPECT_EQ(gStoryFlags[95], 1);
  EXPECT_EQ(SndIsWavePlaying(0), 0);
}

TEST_F(EvtScriptTest, SeekTakesTheFirstPairAndRefreshesRegisters) {
  // WAIT 254 then LOADFLAG: the bytes FE 03 inside it come before label 3.
  Write("T.VSR", {0xFE, 0x00, 0x00, 0xFE, 0x03, 0x01, 0x02, 0xFF, 0xFE, 0x03, 0xFF});
  gStoryFlags[STORY_EPISODE] = 9;
  gClock = 1536;
  EXPECT_EQ(EvtLoadScript("T.VSR"), 1);
  EXPECT_EQ(gEvtScript.Pos, 2);
  EXPECT_EQ(gEvtReg[EVT_REG_EPISODE], 9);
  EXPECT_EQ(gEvtReg[EVT_REG_HOUR], 0);
  EXPECT_EQ(EvtSeekLabel(3), 1);
  EXPECT_EQ(gEvtScript.Pos, 5);
  EXPECT_EQ(EvtSeekLabel(7), 0);
  EXPECT_EQ(gEvtScript.Pos, -1);
  // Without a script a seek changes nothing.
  EvtFreeScript();
  gEvtReg[EVT_REG_EPISODE] = 0;
  EXPECT_EQ(EvtSeekLabel(0), 0);
  EXPECT_EQ(gEvtReg[EVT_REG_EPISODE], 0);
  EXPECT_EQ(EvtLoadScript(nullptr), 0);
}

TEST_F(EvtScriptTest, ChainWithinTheScriptAndToAnother) {
  Write("U.VSR", Assemble("label 0\n end\nlabel 6\n setflag 101 1\n end\n"));
  Start("label 0\n chain 5 \"!same\"\nlabel 5\n setflag 100 1\n chain 6 \"U.VSR\"\n");
  EXPECT_FALSE(InEvent());
  EXPECT_EQ(gStoryFlags[100], 1);
  EXPECT_EQ(gStoryFlags[101], 1);

  // A missing label, a missing file, a missing first label: the event ends
  // (and the script of a missing label is freed).
  for (const char* chain : {"chain 9 \"!\"", "chain 0 \"NONE.VSR\"", "chain 9 \"U.VSR\""}) {
    Start(std::string("label 0\n ") + chain + "\n");
    EXPECT_FALSE(InEvent()) << chain;
    EXPECT_EQ(gEvtScript.Buffer, nullptr) << chain;
    EXPECT_EQ(gEvtState, EVT_STATE_RUN);
  }
  Start("label 1\n end\n", 0);
  EXPECT_FALSE(InEvent());
}

TEST_F(EvtScriptTest, ScriptNamesStayInsideTheScriptFolder) {
  // Names that would leave "DATA\EVENT\SCR\" find nothing.
  ASSERT_TRUE(ToolWriteBytes("DATA\\EVENT\\OUT.VSR", Assemble("label 0\n end\n")));
  EXPECT_EQ(EvtLoadScript("..\\OUT.VSR"), 1);
  EXPECT_EQ(gEvtScript.Buffer, nullptr);
  EXPECT_EQ(EvtLoadScript((dir_.path() + "/DATA/EVENT/OUT.VSR").c_str()), 1);
  EXPECT_EQ(gEvtScript.Buffer, nullptr);
  // A CHAIN name is cut to 244 characters.
  const std::string name(EVT_SCRIPT_NAME_MAX, 'A');
  Write(name, Assemble("label 3\n setflag 110 1\n end\n"));
  std::vector<uint8_t> chain = {0xFE, 0x00, 0x01, 0x03};
  chain.insert(chain.end(), EVT_SCRIPT_NAME_MAX + 6, 'A');
  chain.push_back(0);
  Write("T.VSR", chain);
  EvtLoadScript("T.VSR");
  EvtSceneEnter();
  EXPECT_EQ(gStoryFlags[110], 1);
}

TEST_F(EvtScriptTest, ArchiveMemberWhenNoLooseFile) {
  std::vector<uint8_t> bytes = Assemble("label 0\n setflag 120 1\n end\n");
  ASSERT_TRUE(ToolWriteBytes("P.VSR", bytes));
  const char* names[] = {"P.VSR"};
  ASSERT_EQ(PakBuild("DATA\\EVENT\\VSR.PAK", names, 1), 1);
  EvtLoadScript("P.VSR");
  EXPECT_EQ(gEvtScript.Size, bytes.size());
  EvtSceneEnter();
  EXPECT_EQ(gStoryFlags[120], 1);
}

// A member of no bytes holds no event: it is said once, and no script is loaded.
TEST_F(EvtScriptTest, AnEmptyArchiveMemberIsSaidOnce) {
  ASSERT_TRUE(ToolWriteBytes("E.VSR", {}));
  const char* names[] = {"E.VSR"};
  ASSERT_EQ(PakBuild("DATA\\EVENT\\VSR.PAK", names, 1), 1);
  ExpectOneLine(
      StderrOf([] {
        for (int n = 0; n < 2; ++n) {
          EvtLoadScript("E.VSR");
          EXPECT_EQ(gEvtScript.Buffer, nullptr);
          EXPECT_EQ(gEvtScript.Pos, -1);
        }
      }),
      {"cannot load DATA\\EVENT\\VSR.PAK member E.VSR (", "/DATA/EVENT/VSR.PAK): truncated: the member is empty"});
}

TEST_F(EvtScriptTest, QuitClearsTheReadyFlagAndKeepsItsPosition) {
  gAppReady = 1;
  Start("label 0\n setflag 130 1\n quit\n end\n");
  EXPECT_EQ(gAppReady, 0);
  EXPECT_EQ(gEvtScript.Pos, 5);
  EXPECT_TRUE(InEvent());
}

TEST_F(EvtScriptTest, YesNoMenuAnswersInRegisterOne) {
  // Confirm on the top row answers 1; down then confirm answers 0.
  for (int down : {0, 1}) {
    Start("label 0\n yesno 300 200\n setflag 140 1\n end\n");
    ASSERT_NE(gEvtSceneCtx.Menu, nullptr);
    EXPECT_EQ(gEvtState, EVT_STATE_YESNO);
    EvtSceneDraw(1);
    EXPECT_EQ(gEvtSceneCtx.Menu->X, 300);
    EXPECT_EQ(gEvtSceneCtx.Menu->Y, 200);
    Frame({INP_KEY_CANCEL});  // cannot be cancelled
    EXPECT_TRUE(InEvent());
    if (down) Frame({INP_KEY_DOWN});
    Frame({INP_KEY_CONFIRM});
    EXPECT_FALSE(InEvent());
    EXPECT_EQ(gEvtReg[EVT_REG_ANSWER], 1 - down);
    EXPECT_EQ(gEvtSceneCtx.Menu, nullptr);
  }
}

TEST_F(EvtScriptTest, PortMenuRowsAndAnswers) {
  struct Case {
    int mask;
    std::vector<int> ports;
  } cases[] = {{0x05, {0, 2, 8}}, {0x00, {8}}, {0xFF, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
  for (const Case& c : cases)
    for (size_t row = 0; row < c.ports.size(); ++row) {
      Start("label 0\n portmenu " + std::to_string(c.mask) + "\n end\n");
      ASSERT_NE(gEvtSceneCtx.Menu, nullptr);
      EXPECT_EQ(gEvtSceneCtx.Menu->Count, static_cast<int>(c.ports.size()));
      EXPECT_EQ(gEvtScript.MenuX, 64);
      EXPECT_EQ(gEvtScript.MenuY, 160);
      for (size_t i = 0; i < row; ++i) Frame({INP_KEY_DOWN});
      Frame({INP_KEY_CONFIRM});
      EXPECT_EQ(gEvtReg[EVT_REG_ANSWER], c.ports[row]) << c.mask << " row " << row;
    }
  EXPECT_STREQ(EvtPortName(0), "\xB1\x60\xB7\xC6");
  EXPECT_STREQ(EvtPortName(8), "\xA4\xA3\xB7\x66\xAD\xBC");
}

TEST_F(EvtScriptTest, PuzzleWalkOffTheBoardIsStuck) {
  // With no puzzle cell under the player the walk ends as stuck at once.
  gEvtReg[EVT_REG_ANSWER] = 7;
  Start("label 0\n viewmode 128\n setflag 150 1\n wait 1\n end\n");
  EXPECT_EQ(gEvtState, EVT_STATE_PUZZLE);
  EXPECT_EQ(gEvtScript.WalkCountdown, -1);
  Frame();
  EXPECT_EQ(gEvtReg[EVT_REG_ANSWER], 1);
  EXPECT_EQ(gStoryFlags[150], 0);  // the script goes on at the next frame
  Frame();
  EXPECT_EQ(gStoryFlags[150], 1);
  // Mode 129 only resets the board and goes on.
  Start("label 0\n viewmode 129\n setflag 151 1\n end\n");
  EXPECT_EQ(gStoryFlags[151], 1);
}

TEST_F(EvtScriptTest, TintRamp) {
  struct Case {
    int mode, from, frames, to;
  } cases[] = {{1, -32, 32, 0}, {1, -32, 40, 0}, {2, 0, 40, -31}, {3, 32, 40, 0}, {4, 0, 40, 31},
               {5, 10, 1, -31}, {6, -10, 1, 31}, {0, 12, 5, 12},  {7, 12, 5, 12}};
  for (const Case& c : cases) {
    Start("label 0\n loop 0\n wait 1\n next\n");
    gEvtScript.FadeMode = c.mode;
    gEvtSceneCtx.Tint = c.from;
    for (int i = 0; i < c.frames; ++i) Frame();
    EXPECT_EQ(gEvtSceneCtx.Tint, c.to) << c.mode;
    EvtFreeScript();
    gEvtScript.LoopDepth = 0;
    gEvtScript.FadeMode = 0;
  }
  Start("label 0\n loop 0\n wait 1\n next\n");
  gEvtScript.FadeMode = 1;
  gEvtSceneCtx.Tint = -32;
  for (int i = 0; i < 31; ++i) Frame();
  EXPECT_EQ(gEvtSceneCtx.Tint, -1);
  gEvtScript.FadeMode = 0;
}

TEST_F(EvtScriptTest, HandOffsEndThePass) {
  // Shop and minigame end the pass in state 255; the script goes on at the
  // next frame (the shop row is one that opens no counter). The battle's
  // hand-over is the battle flow's.
  for (const char* op : {"shop 300", "minigame 7"}) {
    Start(std::string("label 0\n ") + op + "\n setflag 160 1\n end\n");
    EXPECT_EQ(gStoryFlags[160], 0) << op;
    EXPECT_EQ(gEvtState, EVT_STATE_RUN);
    Frame();
    EXPECT_EQ(gStoryFlags[160], 1) << op;
    gStoryFlags[160] = 0;
  }
  // Save opens the save screen; the script waits a frame once it returns.
  char saves[] = "/tmp/oskavind-test-saves-XXXXXX";
  ASSERT_NE(mkdtemp(saves), nullptr);
  setenv("XDG_DATA_HOME", saves, 1);
  Start("label 0\n save\n setflag 160 1\n end\n");
  EXPECT_EQ(gSceneId, SCENE_SAVE);
  EXPECT_EQ(gSaveMode, 1);
  EXPECT_EQ(gEvtState, EVT_STATE_WAIT);
  EXPECT_EQ(gEvtScript.Wait, 1);
  SaveSceneLeave();
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  Frame();
  EXPECT_EQ(gStoryFlags[160], 1);
  unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(saves);
}

}  // namespace
