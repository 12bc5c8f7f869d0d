// A battle on the sample tree in which every member attacks: each action
// loads its actor's script and label, plays its hit tone and the target's
// damage voice, waits out its frames and then applies its results. The same
// battle drawn frame by frame: every combatant with its shadow, the party's
// attacks shaking the view, the dog's darkening the background and its base
// colours coming back, the snake's objects mirrored and waving over a fading
// overlay; the frames of those moments are saved as battle-scene-*.bmp in the
// build folder for a person to look at.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "battle_fixture.h"
#include "field/map.h"
#include "field/map_scene.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/media.h"
#include "media/text.h"
#include "support/resets.h"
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
    BattCameraReset();  // no shake, zoom or colour effect left by an earlier script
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

uint16_t Halved(uint16_t c) { return static_cast<uint16_t>((c >> 1) & (gIs565 ? 0x7BEF : 0x3DEF)); }

// The background picture's colour at a screen point of the view.
uint16_t Ground(int x, int y) {
  return gBattBackImage->Colour[gBattBackImage->Pixels[(y - BATT_VIEW_Y) * gBattBackImage->Width + x - BATT_VIEW_X]];
}

// Points of the presented frame in the box round (x, y) that show the ground
// exactly halved.
int Shadowed(const std::vector<uint16_t>& frame, int x, int y) {
  int n = 0;
  for (int v = y - 24; v <= y + 4; ++v)
    for (int u = x - 40; u <= x + 40; ++u) {
      const uint16_t g = Ground(u, v);
      n += g != Halved(g) && frame[v * SCREEN_W + u] == Halved(g);
    }
  return n;
}

// A corner of the view that nobody stands in.
std::vector<uint16_t> Corner(const std::vector<uint16_t>& frame) {
  std::vector<uint16_t> out;
  for (int y = 40; y < 80; ++y)
    out.insert(out.end(), frame.begin() + y * SCREEN_W + 40, frame.begin() + y * SCREEN_W + 140);
  return out;
}

TEST_F(ActionFlow, TheSceneShowsShadowsTheShakeColourEffectsAndStyledObjects) {
  // A roll that brings the dog and the snake: the opening's draw, then the group's.
  uint32_t seed = 1;
  for (; seed < 1000; ++seed) {
    GameRandSetState(seed);
    GameRand();
    BattResetState();
    BattBuildEnemies(gBattEnemies, 1);
    bool dog = false, snake = false;
    for (int s = 0; s < 6; ++s) {
      dog = dog || (gBattEnemyPresent[s] && gBattEnemies[s].Id == 6);
      snake = snake || (gBattEnemyPresent[s] && gBattEnemies[s].Id == 18);
    }
    BattFreeCombatants();
    if (dog && snake) break;
  }
  GameRandSetState(seed);
  MapRelease(0);
  gFieldState = FIELD_STATE_FIELD_BATTLE;
  BattSetEnemyGroup(1);
  BattSetBackground(1);
  BattSceneEnter();
  ASSERT_EQ(gSceneId, SCENE_BATTLE);
  ASSERT_NE(gBattBackImage, nullptr);
  for (int i = 0; i < 6; ++i)
    if (gBattEnemyPresent[i]) gBattEnemies[i].HP = gBattEnemies[i].HPMax = 1000000;
  for (int i = 0; i < 4; ++i)
    if (gBattPartyPresent[i]) gBattParty[i].HP = gBattParty[i].HPMax = 1000000;
  int target = 0;
  while (target < 5 && !gBattEnemyPresent[target]) ++target;
  for (BattAction& c : gBattPartyCmd) c = {ACT_ATTACK, 0, 1, target, 0};
  BattCmdPrepareRound();

  std::vector<uint16_t> first, shaken, darkened, restored, styled, beforeDark;
  bool darkening = false;
  for (int frame = 0; frame < 3000 && gSceneId == SCENE_BATTLE; ++frame) {
    // Every enemy attacks member 0 with its plain attack.
    if (gBattPhase == BATT_PHASE_NEXT_ACTION)
      for (int r = 0; r < gBattActionCount; ++r)
        if (gBattActorSide[r] == SIDE_ENEMY && gBattActions[r].Kind <= ACT_MAGIC)
          gBattActions[r] = {ACT_ATTACK, 0, 1, 0, 0};
    const bool dogActs = gBattPhase == BATT_PHASE_ACTION && gBattActorSide[gBattActionCur] == SIDE_ENEMY &&
                         gBattEnemies[gBattActorIndex[gBattActionCur]].Id == 6;
    if (dogActs && !darkening && beforeDark.empty()) beforeDark = PlatTestLastFrame();
    InpUpdate();
    FixtureConfirmCommands();
    SceneProcess();
    SceneDraw(1);
    const std::vector<uint16_t> shown = PlatTestLastFrame();
    if (first.empty()) {
      first = shown;
      PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-scene-shadows.bmp");
      // The members and the first enemy stand on their shadows.
      EXPECT_GT(Shadowed(first, gBattPartyHomeX[0], gBattPartyHomeY[0]), 20);
      EXPECT_GT(Shadowed(first, gBattPartyHomeX[1], gBattPartyHomeY[1]), 20);
      EXPECT_GT(Shadowed(first, gBattEnemyHomeX[target], gBattEnemyHomeY[target]), 20);
    }
    if (shaken.empty() && (gBattShake[0] != 0 || gBattShake[1] != 0)) {
      shaken = shown;
      PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-scene-shake.bmp");
    }
    if (gBattColourFxOn && gBattColourFxNo == 0 && gBattColourFxFrame == 15) {
      darkening = true;
      darkened = shown;
      PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-scene-dark.bmp");
    }
    if (darkening && restored.empty() && gBattPhase != BATT_PHASE_ACTION) {
      restored = shown;
      PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-scene-after.bmp");
    }
    if (styled.empty() && gBattFxObj[2].InUse && gBattFxObj[2].Visible && gBattFxObj[1].Visible && gBattOverlayShown &&
        gBattOverlayLevel > 0) {
      styled = shown;
      PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-scene-objects.bmp");
    }
    if (!shaken.empty() && !restored.empty() && !styled.empty()) break;
  }
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(shaken.empty()) << "no attack shook the view";
  EXPECT_NE(Corner(shaken), Corner(first));
  ASSERT_FALSE(darkened.empty()) << "the dog never darkened the view";
  ASSERT_FALSE(restored.empty());
  ASSERT_FALSE(beforeDark.empty());
  EXPECT_NE(Corner(darkened), Corner(beforeDark));
  EXPECT_EQ(Corner(restored), Corner(beforeDark));
  EXPECT_FALSE(styled.empty()) << "the snake's objects never showed";
}

}  // namespace
