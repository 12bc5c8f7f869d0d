#include "event/scene.h"

#include <filesystem>
#include <string>

#include "event_fixture.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "field/mini.h"
#include "game/items.h"
#include "game/ui.h"
#include "media/pak.h"
#include "media/sound.h"
#include "platform/testmode.h"
#include "support/audio.h"

namespace {

class EvtSceneTest : public EvtTest {};

// The field's process of the re-entrancy case: it starts the next event at
// once, as an arrival event does.
int gFieldRuns = 0;
int StartNextEvent() {
  if (gFieldRuns++ > 0) return 1;
  EvtLoadScript("NEXT.VSR");
  EvtSeekLabel(0);
  EvtSceneEnter();
  return 1;
}

TEST_F(EvtSceneTest, AnEventStartedWhileLeavingKeepsItsWait) {
  Write("NEXT.VSR", Assemble("label 0\n wait 0\n setflag 10 1\n end\n"));
  gFieldRuns = 0;
  SceneGetFuncs(SCENE_FIELD)->process = StartNextEvent;
  Start("label 0\n end\n");
  EXPECT_EQ(gFieldRuns, 1);
  EXPECT_TRUE(InEvent());
  EXPECT_EQ(gEvtState, EVT_STATE_WAIT);
  EXPECT_EQ(EvtWaitsForKey(), 1);
  Frame();
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gStoryFlags[10], 1);
}

TEST_F(EvtSceneTest, EnterRunsTheFirstPassAndLeaveRestoresTheField) {
  SceneSetFrameRate(15);
  gEvtSceneCtx.Tint = 9;
  Start("label 0\n setflag 20 1\n wait 1\n end\n");
  EXPECT_EQ(gStoryFlags[20], 1);  // inside the switch
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(gEvtSceneCtx.Tint, 0);
  // A cancel press latched as the event ends does not reach the field.
  const int cancel = InpGetKeyConfig(INP_KEY_CANCEL);
  gKeyLivePress[cancel] = 1;
  Frame();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(SceneGetFrameRate(), 30);
  InpUpdate();
  EXPECT_EQ(InpIsKeyPressed(INP_KEY_CANCEL), 0);
  // A pending return point is cleared; without a map nothing is recorded.
  gReturnPointPending = 1;
  Start("label 0\n end\n");
  EXPECT_EQ(gReturnPointPending, 0);
  EXPECT_EQ(EvtGetReturnPoint().kind, 0);
}

TEST_F(EvtSceneTest, DrawComposesTheViewAndTheMenu) {
  SceneGetFuncs(SCENE_EVENT)->draw(1);  // not the current scene: nothing
  Start("label 0\n yesno 100 120\n end\n");
  std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), uint16_t{0x1234});
  const int frames = PlatTestFrameCount();
  SceneDraw(1);
  EXPECT_EQ(PlatTestFrameCount(), frames + 1);
  EXPECT_EQ(gEvtSceneCtx.Menu->X, 100);
  EXPECT_EQ(gEvtSceneCtx.Menu->Y, 120);
  // Without a map the view is black; the frame outside it is left alone.
  EXPECT_EQ(gScreenBuf[40 * SCREEN_W + 40], 0);
  EXPECT_EQ(gScreenBuf[10 * SCREEN_W + 10], 0x1234);
}

// The sample tree's scripts, as the field will run them.
class EvtSampleTest : public EvtTest {
 protected:
  void SetUp() override {
    EvtTest::SetUp();
    std::filesystem::current_path(std::string(OSKAVIND_BUILD_DIR) + "/sample");
  }
  void TearDown() override {
    std::filesystem::current_path(dir_.path());
    EvtTest::TearDown();
  }
};

TEST_F(EvtSampleTest, PrologueOpensTheFirstEpisode) {
  EvtLoadScript("EVT_000.VSR");
  ASSERT_NE(gEvtScript.Buffer, nullptr);
  EvtSeekLabel(0);
  EvtSceneEnter();
  EXPECT_EQ(EvtWaitsForKey(), 1);
  Frame();
  Frame({INP_KEY_CONFIRM});
  EXPECT_FALSE(InEvent());
  EXPECT_EQ(EvtGetEpisode(), 1);
}

TEST_F(EvtSampleTest, Map27EventsLeaveTheirMarks) {
  // The map's script is a compressed member of the event archive.
  int count = 0;
  PakEntry* dir = PakReadDirectory("DATA\\EVENT\\VSR.PAK", &count);
  ASSERT_NE(dir, nullptr);
  int map27 = 0;
  while (map27 < count && std::string(dir[map27].Name) != "MAP_027.VSR") ++map27;
  ASSERT_LT(map27, count);
  std::vector<uint8_t> pak;
  ASSERT_TRUE(PlatFileReadAll("DATA\\EVENT\\VSR.PAK", &pak));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pak.data()) + dir[map27].Offset, 4), "VTL1");
  PlatFree(dir);

  struct Case {
    int label, flag;
  } cases[] = {{255, 100}, {253, 101}, {192, 102}};
  for (const Case& c : cases) {
    EvtLoadScript("MAP_027.VSR");
    EvtSeekLabel(c.label);
    EvtSceneEnter();
    EXPECT_FALSE(InEvent()) << c.label;
    EXPECT_EQ(gStoryFlags[c.flag], 1) << c.label;
  }
}

// The town's games that show no word of their own on how they are played
// are told first: each step-on cell opens a window that waits for a key, and
// only that key starts the game.
TEST_F(EvtSampleTest, TheTownsGamesAreToldBeforeTheyStart) {
  const struct { int label, kind; } games[] = {{3, MINI_GALLERY}, {8, MINI_PANELS}, {9, MINI_AMBUSH}};
  for (const auto& g : games) {
    EvtLoadScript("MAP_100.VSR");
    EvtSeekLabel(g.label);
    EvtSceneEnter();
    ASSERT_TRUE(InEvent()) << g.label;
    EXPECT_EQ(gEvtWindows[0].Active, 1) << g.label;
    EXPECT_GT(std::strlen(gEvtWindows[0].Text), 40u) << g.label << ": the rule and the keys";
    EXPECT_EQ(EvtWaitsForKey(), 1) << g.label;
    Frame();
    Frame({INP_KEY_CONFIRM});
    EXPECT_EQ(gSceneId, SCENE_MINIGAME) << g.label;
    EXPECT_EQ(gMiniGame.Kind, g.kind) << g.label;
    EXPECT_EQ(gEvtWindows[0].Active, 0) << g.label << ": the window is closed over the game";
    // The game is not played here: it is finished before its set-up.
    gMiniGame.State = MINI_STATE_FINISH;
    for (int i = 0; i < 100 && gSceneId != SCENE_FIELD; ++i) {
      Frame();
      Frame({INP_KEY_CONFIRM});
    }
    EXPECT_EQ(gSceneId, SCENE_FIELD) << g.label;
  }
}

// The lottery's word after the draw names the prize of the rank drawn, as
// the item table calls it.
TEST_F(EvtSampleTest, TheLotterysWordNamesThePrize) {
  for (int rank = 0; rank < LOTTERY_RANKS; ++rank) {
    EvtLoadScript("MAP_100.VSR");
    EvtSeekLabel(1);
    EvtSceneEnter();
    ASSERT_EQ(gSceneId, SCENE_MINIGAME);
    // The drum has drawn its own rank; the script reads the one given here.
    gEvtReg[2] = static_cast<uint8_t>(rank);
    gMiniGame.State = MINI_STATE_FINISH;
    Frame();
    ASSERT_TRUE(InEvent()) << rank;
    const ItemDef* prize = ItemGetDef(gLotteryPrizes[rank]);
    ASSERT_NE(prize, nullptr);
    EXPECT_NE(std::string(gEvtWindows[0].Text).find(prize->Name), std::string::npos) << "rank " << rank;
    Frame();
    Frame({INP_KEY_CONFIRM});
    EXPECT_FALSE(InEvent()) << rank;
  }
}

// The sample map's two scenes, entered on their labels as the field will
// enter them, through the scene manager with scripted keys; the frames are
// saved under the build folder (frames/event) to be looked at.
class EvtSampleSceneTest : public EvtSampleTest {
 protected:
  void SetUp() override {
    EvtSampleTest::SetUp();
    gTxtRasteriser = TxtRasteriseGlyph;
    ASSERT_EQ(SndInit(nullptr), 1);
    ASSERT_EQ(MapCreateViewImage(), 1);
    ASSERT_EQ(MapWarp(27, 682, 268), 1);
    MapRedrawView();
    UiDrawFieldFrame(gScreenBuf, SCREEN_W, SCREEN_H);
    std::filesystem::create_directories(std::string(OSKAVIND_BUILD_DIR) + "/frames/event");
  }
  void TearDown() override {
    MapRelease(1);
    UiFreeImages();
    SndRelease();
    EvtSampleTest::TearDown();
  }
  // Processes and draws a frame of the pass, as the main loop does.
  static void Pass(std::initializer_list<int> pressed = {}) {
    Frame(pressed);
    SceneDraw(1);
  }
  static void Save(const std::string& name) {
    PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR) + "/frames/event/" + name + ".bmp").c_str());
  }
  static void Enter(int label) {
    EvtLoadScript("MAP_027.VSR");
    EvtSeekLabel(label);
    EvtSceneEnter();
    SceneDraw(1);
  }
  // How many pixels of the view rectangle of the last frame differ from the
  // previous one.
  static int Changed(const std::vector<uint16_t>& before) {
    const std::vector<uint16_t> now = PlatTestLastFrame();
    int n = 0;
    for (int y = EVT_VIEW_Y; y < EVT_VIEW_Y + EVT_VIEW_H; ++y)
      for (int x = EVT_VIEW_X; x < EVT_VIEW_X + EVT_VIEW_W; ++x) n += now[y * SCREEN_W + x] != before[y * SCREEN_W + x];
    return n;
  }
};

TEST_F(EvtSampleSceneTest, StepOnCellVoicedWindowPageAndChoice) {
  for (int answerYes : {0, 1}) {
    gStoryFlags[104] = 0;
    Enter(1);
    ASSERT_TRUE(InEvent());
    const EvtWindow& w = gEvtWindows[0];
    EXPECT_EQ(w.Active, 1);
    EXPECT_EQ(w.Style, 2);
    EXPECT_EQ(w.FaceId, 0);
    EXPECT_NE(w.Name[0], 0);
    // The voice plays; its wait shows no marker yet.
    EXPECT_EQ(SndIsWavePlaying(0), 1);
    EXPECT_EQ(EvtWaitsForKey(), 0);
    const std::vector<uint16_t> voiced = PlatTestLastFrame();
    if (!answerYes) Save("step_1_voice");
    // When it ends, the page waits for a key under the marker.
    RenderFrames(96000);
    Pass();
    EXPECT_EQ(EvtWaitsForKey(), 1);
    Pass();
    EXPECT_GT(Changed(voiced), 0);  // the marker
    if (!answerYes) Save("step_2_page");
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gEvtState, EVT_STATE_YESNO);
    if (!answerYes) Save("step_3_choice");
    if (!answerYes) Pass({INP_KEY_DOWN});
    Pass({INP_KEY_CONFIRM});
    EXPECT_EQ(gEvtReg[EVT_REG_ANSWER], answerYes);
    EXPECT_EQ(gStoryFlags[104], answerYes ? 1 : 2);
    EXPECT_EQ(EvtWaitsForKey(), 1);
    Save(answerYes ? "step_4_reply_yes" : "step_4_reply_no");
    Pass();
    Pass({INP_KEY_CONFIRM});
    EXPECT_FALSE(InEvent());
    EXPECT_EQ(gSceneId, SCENE_FIELD);
  }
}

TEST_F(EvtSampleSceneTest, LeaveRecordsAPendingReturnPoint) {
  // Entering a town from the world map during an event marks it pending.
  gActorPos[0] = {682, 268};
  gReturnPointPending = 0;
  std::memset(gStoryFlags + STORY_RETURN_MAP, 0, 5);
  Start("label 0\n wait 1\n end\n");
  MapSetKind(0, 0, MAP_KIND_TOWN);
  EXPECT_EQ(gReturnPointPending, 1);
  Frame();
  EXPECT_FALSE(InEvent());
  EXPECT_EQ(gReturnPointPending, 0);
  const EvtReturnPoint rp = EvtGetReturnPoint();
  EXPECT_EQ(rp.mapId, 27);
  EXPECT_EQ(rp.tileX, 682 / 16);
  EXPECT_EQ(rp.tileY, 268 / 16);
  EXPECT_EQ(rp.kind, MAP_KIND_TOWN);
  // Not pending: the story bytes stay as they are.
  std::memset(gStoryFlags + STORY_RETURN_MAP, 0, 5);
  Start("label 0\n end\n");
  EXPECT_EQ(EvtGetReturnPoint().kind, 0);
  MapSetKind(0, 0, MAP_KIND_WORLD);
}

TEST_F(EvtSampleSceneTest, ExaminedCellPlaysTheStageScene) {
  gStoryFlags[103] = 0;
  Enter(48);
  EXPECT_EQ(EvtGetViewMode(), EVT_VIEW_STAGE);
  EXPECT_EQ(gEvtSceneCtx.Tint, -31);
  ASSERT_NE(gEvtChars[0].Anim, nullptr);
  ASSERT_NE(gEvtChars[1].Anim, nullptr);
  ASSERT_NE(gEvtLayers[0].Image, nullptr);
  for (int i = 0; i < 20; ++i) Pass();
  Save("stage_1_fade_in");
  for (int i = 0; i < 40; ++i) Pass();
  EXPECT_EQ(gEvtSceneCtx.Tint, 0);
  // Both walked their strings and stopped face to face.
  EXPECT_EQ(gEvtChars[0].X, 40 + 52 * 4);
  EXPECT_EQ(gEvtChars[1].X, 536 - 54 * 4);
  EXPECT_EQ(EvtWaitsForKey(), 1);
  Pass();
  Save("stage_2_rin");
  Pass({INP_KEY_CONFIRM});
  Pass();
  Save("stage_3_sakon");
  Pass({INP_KEY_CONFIRM});
  for (int i = 0; i < 16; ++i) Pass();
  Save("stage_4_fade_out");
  EXPECT_EQ(FramesToEnd(40), 16);
  EXPECT_EQ(gStoryFlags[103], 1);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

}  // namespace
