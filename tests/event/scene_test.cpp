#include "event/scene.h"

#include <filesystem>
#include <string>

#include "event_fixture.h"
#include "media/pak.h"
#include "platform/testmode.h"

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
  int n = 0;
  while (n < count && std::string(dir[n].Name) != "MAP_027.VSR") ++n;
  ASSERT_LT(n, count);
  std::vector<uint8_t> pak;
  ASSERT_TRUE(PlatFileReadAll("DATA\\EVENT\\VSR.PAK", &pak));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(pak.data()) + dir[n].Offset, 4), "VTL1");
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
  EvtLoadScript("MAP_027.VSR");
  EvtSeekLabel(48);
  EvtSceneEnter();
  Frame();
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gStoryFlags[103], 1);

  // The step-on cell asks; yes records 1, no records 2.
  for (int down : {0, 1}) {
    EvtLoadScript("MAP_027.VSR");
    EvtSeekLabel(1);
    EvtSceneEnter();
    ASSERT_EQ(gEvtState, EVT_STATE_YESNO);
    SceneDraw(1);
    if (down) Frame({INP_KEY_DOWN});
    Frame({INP_KEY_CONFIRM});
    EXPECT_FALSE(InEvent());
    EXPECT_EQ(gStoryFlags[104], 1 + down);
  }
}

}  // namespace
