#include "game/scene.h"

#include <vector>

#include "media/display.h"
#include "media/media.h"
#include "platform/system.h"
#include "support/input.h"
#include "support/testing.h"

namespace {

std::vector<int> gRuns;  // ids whose process ran, in order

int ProcessField() {
  gRuns.push_back(0);
  return 1;
}
int ProcessOptions() {
  gRuns.push_back(3);
  return 1;
}
int ProcessBattle() {
  gRuns.push_back(2);
  return 1;
}
int ProcessMinigame() {
  gRuns.push_back(32);
  return 1;
}
int ProcessSave() {
  gRuns.push_back(10);
  return 1;
}
std::vector<int> gDraws;  // the drawn flag of every draw call
void Draw(int drawn) { gDraws.push_back(drawn); }

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int id : {0, 2, 3, 10, 32, 128}) saved_.push_back(*SceneGetFuncs(id));
    *SceneGetFuncs(0) = {ProcessField, Draw};
    *SceneGetFuncs(2) = {ProcessBattle, Draw};
    *SceneGetFuncs(3) = {ProcessOptions, Draw};
    *SceneGetFuncs(10) = {ProcessSave, Draw};
    *SceneGetFuncs(32) = {ProcessMinigame, Draw};
    *SceneGetFuncs(128) = {nullptr, Draw};
    gRuns.clear();
    gDraws.clear();
    SceneResetPacing();
    SceneSetFrameRate(30);
    SceneSetDrawInterval(2);
  }
  void TearDown() override {
    int i = 0;
    for (int id : {0, 2, 3, 10, 32, 128}) *SceneGetFuncs(id) = saved_[i++];
    gSceneId = SCENE_BACK_TO_FIELD;
  }
  TestModeScope testMode_;
  std::vector<SceneFuncs> saved_;
};

TEST_F(SceneTest, ChangeRunsTheNewSceneAtOnceByTheTable) {
  struct Case {
    int from, to, result;
    std::vector<int> runs;
  } cases[] = {
      {3, SCENE_DROP_TO_FIELD, 1, {}},
      {10, 0, 10, {}},  // leaving the save screen runs nothing
      {3, 0, 3, {0}},
      {0, 2, 0, {}},
      {5, 32, 5, {32}},
      {5, 64, 5, {}},
      {5, 129, 5, {}},
      {5, 40, 5, {}},  // runs at once, but id 40 has no scene
      {0, 10, 0, {}},
  };
  for (const Case& c : cases) {
    gSceneId = c.from;
    gRuns.clear();
    EXPECT_EQ(SceneChange(c.to), c.result) << c.from << " -> " << c.to;
    EXPECT_EQ(gRuns, c.runs) << c.from << " -> " << c.to;
    EXPECT_EQ(gSceneId, c.to == SCENE_DROP_TO_FIELD ? 0 : c.to);
  }
}

TEST_F(SceneTest, BackToFieldRunsTheFieldThroughTheSwitch) {
  gSceneId = SCENE_BACK_TO_FIELD;
  SceneProcess();
  EXPECT_EQ(gSceneId, 0);
  EXPECT_EQ(gRuns, (std::vector<int>{0}));
}

// A screen that leaves on a press switches to a scene that runs at once: that
// scene sees neither the press used nor the frame's clicks, but a press
// nobody asked for stays for it.
TEST_F(SceneTest, TheSceneRunAtOnceSeesNoPressTheLastOneUsed) {
  PlatTestFocus(true);
  InpSetKeyConfig(INP_KEY_CONFIRM, 28);
  InpSetKeyConfig(INP_KEY_CANCEL, 57);
  struct Seen {
    int cancel, confirm, right;
  };
  static Seen seen;
  seen = {-1, -1, -1};
  *SceneGetFuncs(3) = {[] {
                         if (InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3)) SceneChange(0);
                         return 1;
                       },
                       Draw};
  *SceneGetFuncs(0) = {
      [] {
        seen = {InpIsKeyPressed(INP_KEY_CANCEL), InpIsKeyPressed(INP_KEY_CONFIRM), InpGetMouseButton(3)};
        return 1;
      },
      Draw};
  gSceneId = 3;
  SetFrameInput({INP_KEY_CANCEL, INP_KEY_CONFIRM}, {}, {0, 0, false, false, true, false});
  for (int key : {INP_KEY_CANCEL, INP_KEY_CONFIRM}) gKeyLivePress[InpGetKeyConfig(key)] = 1;
  SceneProcess();
  EXPECT_EQ(gSceneId, 0);
  EXPECT_EQ(seen.cancel, 0);
  EXPECT_EQ(seen.right, 0);
  EXPECT_EQ(seen.confirm, 1) << "a press nobody asked for stays pending";
}

// The virtual times at which frames were drawn, over a number of passes.
std::vector<uint32_t> DrawTimes(int passes) {
  std::vector<uint32_t> times;
  for (int i = 0; i < passes; ++i) {
    size_t before = gDraws.size();
    SceneDraw(0);
    if (gDraws.size() > before && gDraws.back()) times.push_back(PlatGetTickCount());
  }
  return times;
}

TEST_F(SceneTest, DrawIntervalOneSkipsOnlyTheFirstPass) {
  gSceneId = 0;
  SceneSetDrawInterval(1);
  EXPECT_EQ(DrawTimes(4), (std::vector<uint32_t>{33, 66, 99}));
}

TEST_F(SceneTest, DrawIntervalThreeDrawsEveryThirdPassOnItsDeadline) {
  gSceneId = 0;
  SceneSetDrawInterval(3);
  // Passes 4, 7 and 10 are drawn; each waits for the deadline of all passes before it.
  EXPECT_EQ(DrawTimes(10), (std::vector<uint32_t>{99, 198, 297}));
  EXPECT_EQ(gDraws.size(), 10u);
}

TEST_F(SceneTest, AStallRestartsTheScheduleInsteadOfCatchingUp) {
  gSceneId = 0;
  SceneSetDrawInterval(1);
  DrawTimes(2);  // drawn at 33
  PlatTestAdvance(500);
  EXPECT_EQ(DrawTimes(1), (std::vector<uint32_t>{533}));  // released at once
  EXPECT_EQ(gFrameDeadline, 533u + 33u);
  EXPECT_EQ(DrawTimes(1), (std::vector<uint32_t>{566}));
}

TEST_F(SceneTest, ForcedDrawCountsAsAFrame) {
  gSceneId = 0;
  SceneDraw(1);
  EXPECT_EQ(gDraws, (std::vector<int>{1}));
  EXPECT_EQ(gFramesSinceDraw, 1u);
  EXPECT_EQ(gFrameDeadline, 33u);
}

TEST_F(SceneTest, MovieAndShowAndScenelessIds) {
  gSceneId = SCENE_MOVIE;
  EXPECT_EQ(SceneDraw(0), 1);
  EXPECT_EQ(gFrameDeadline, 0u);  // the movie does not move the schedule
  gSceneId = 130;
  EXPECT_EQ(SceneDraw(0), 0);
  gSceneId = SCENE_SHOW;
  SceneDraw(0);
  SceneDraw(0);
  EXPECT_EQ(gDraws, (std::vector<int>{0, 0}));
  EXPECT_EQ(PlatGetTickCount(), 33u);  // presented and paced every pass all the same
}

// The show's rule follows the scene that drew, not the one its draw left.
TEST_F(SceneTest, ShowDrawLeavingTheShowIsStillPresented) {
  *SceneGetFuncs(128) = {nullptr, [](int drawn) {
                           Draw(drawn);
                           gSceneId = SCENE_TITLE;
                         }};
  gSceneId = SCENE_FIELD;
  SceneDraw(0);  // not drawn: 1 frame since the last draw
  gSceneId = SCENE_SHOW;
  SceneDraw(0);
  EXPECT_EQ(PlatGetTickCount(), 33u);
  EXPECT_EQ(gFramesSinceDraw, 1u);
  // A field draw entering the show is not forced.
  *SceneGetFuncs(0) = {ProcessField, [](int drawn) {
                         Draw(drawn);
                         gSceneId = SCENE_SHOW;
                       }};
  gSceneId = SCENE_FIELD;
  SceneDraw(0);
  EXPECT_EQ(gFramesSinceDraw, 2u);
  EXPECT_EQ(PlatGetTickCount(), 33u);
  EXPECT_EQ(gDraws, (std::vector<int>{0, 0, 0}));
}

TEST_F(SceneTest, FrameRates) {
  EXPECT_EQ(SceneSetFrameRate(256), 30);
  EXPECT_EQ(gFramePeriod, 3);
  EXPECT_EQ(SceneGetFrameRate(), 333);
  EXPECT_EQ(SceneSetFrameRate(0), 333);  // no period: nothing changes
  EXPECT_EQ(gFramePeriod, 3);
  SceneSetFrameRate(5000);
  EXPECT_EQ(gFramePeriod, 1);
  SceneSetFrameRate(15);
  EXPECT_EQ(SceneGetFrameRate(), 15);
}

}  // namespace
