// A battle on the sample tree in which every member attacks: each action
// loads its actor's script and label, plays its hit tone and the target's
// damage voice, waits out its frames and then applies its results.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/action_script.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle_fixture.h"
#include "battle/setup.h"
#include "field/clock.h"
#include "field/map.h"
#include "field/map_scene.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/input.h"
#include "media/media.h"
#include "media/text.h"
#include "support/testing.h"
#include "support/text.h"

namespace {

class ActionFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    gTxtRasteriser = RecordGlyph;
    AppInitGameState();  // the new game's line-up: characters 5 and 0
    gClock = 2304;
    gFieldState = 0;
    SceneResetPacing();
    ASSERT_EQ(MapWarp(27, 682, 268), 1);
    gSceneId = SCENE_FIELD;
  }
  void TearDown() override {
    if (gSceneId == SCENE_BATTLE) BattSceneLeave();
    MapRelease(1);
    gBattBackground = 0;
    gBattEnemyGroup = 0;
    gFieldState = 0;
    gSceneId = SCENE_FIELD;
    UiFreeImages();
    MediaRelease();
    std::filesystem::current_path(old_);
  }
  std::filesystem::path old_;
  TestModeScope testMode_;
};

// One performed action: its script line, the sounds its script loaded, and
// the frames phase 4 took until the results were applied.
struct Performed {
  std::string script;
  std::vector<std::string> sounds;
  int frames = 0;
  bool applied = false;
};

TEST_F(ActionFlow, EachAttackShowsItsScriptWithItsSoundsBeforeItsResults) {
  GameRandSetState(3);
  MapRelease(0);
  gFieldState = FIELD_STATE_FIELD_BATTLE;
  BattSetEnemyGroup(1);
  BattSetBackground(1);
  BattSceneEnter();
  ASSERT_EQ(gSceneId, SCENE_BATTLE);
  // Enemies that outlast the loop: no victory cuts the actions short.
  for (int i = 0; i < 6; ++i)
    if (gBattEnemyPresent[i]) gBattEnemies[i].HP = gBattEnemies[i].HPMax = 1000000;
  int target = 0;
  while (target < 5 && !gBattEnemyPresent[target]) ++target;
  for (BattAction& c : gBattPartyCmd) c = {ACT_ATTACK, 0, 1, target, 0};
  BattCmdPrepareRound();
  std::vector<Performed> actions;
  size_t seen = PlatTestTraceLines().size();
  for (int frame = 0; frame < 1500 && gSceneId == SCENE_BATTLE && actions.size() < 8; ++frame) {
    const bool inAction = gBattPhase == BATT_PHASE_ACTION;
    InpUpdate();
    FixtureConfirmCommands();
    SceneProcess();
    SceneDraw(0);
    const std::vector<std::string> lines = PlatTestTraceLines();
    for (; seen < lines.size(); ++seen) {
      const std::string& l = lines[seen];
      if (l.rfind("battle script ", 0) == 0) actions.push_back({l.substr(14), {}, 0, false});
      if (actions.empty()) continue;
      if (l.rfind("battle sound ", 0) == 0) actions.back().sounds.push_back(l.substr(13));
      if (l == "battle receives" && !actions.back().applied) actions.back().applied = true;
    }
    if (inAction && !actions.empty() && !actions.back().applied) ++actions.back().frames;
  }
  if (!actions.empty() && !actions.back().applied) actions.pop_back();  // cut off by the loop's end
  ASSERT_GE(actions.size(), 4u);
  bool party = false, enemy = false;
  for (const Performed& a : actions) {
    SCOPED_TRACE(a.script + " " + std::to_string(a.frames) + " " + std::to_string(a.sounds.size()));
    EXPECT_TRUE(a.applied);
    if (a.script.rfind("Chr_0", 0) == 0) {
      // The line-up's attack: run in, strike, run back (22 frames of waits).
      party = true;
      EXPECT_TRUE(a.script == "Chr_05.vsr label 250" || a.script == "Chr_00.vsr label 250");
      ASSERT_EQ(a.sounds.size(), 2u);
      EXPECT_EQ(a.sounds[0], "0 DATA\\Battle\\Se\\Hit01.wav");
      // Enemies 6 and 9 have a voice, 18 none; nothing halves the damage yet.
      const int id = gBattEnemies[target].Id;
      const std::string voice = id == 6 ? "011.wav" : id == 9 ? "013.wav" : "NullSound.wav";
      EXPECT_EQ(a.sounds[1], "1 DATA\\Battle\\Se\\" + voice);
      EXPECT_GE(a.frames, 22);
    } else if (a.script.rfind("EChr_", 0) == 0) {
      enemy = true;
      EXPECT_EQ(a.script.find("missing"), std::string::npos);
      EXPECT_GE(a.frames, 10);
    }
  }
  EXPECT_TRUE(party);
  EXPECT_TRUE(enemy);
}

}  // namespace
