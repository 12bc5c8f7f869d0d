// Whole battles on the sample tree through the scene manager, entered as the
// field's two starts enter them: from a field encounter (field state 255) and
// from a running event script (254). Every member flees; the field then runs
// the map's after-battle event or the script goes on. The first drawn frame
// of each battle is saved in the build folder (battle-field-frame.bmp,
// battle-script-frame.bmp) for a person to look at.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/camera.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "battle_fixture.h"
#include "event/scene.h"
#include "event/script.h"
#include "field/map.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/party.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/text.h"
#include "support/input.h"
#include "support/resets.h"
#include "support/testing.h"
#include "support/text.h"

namespace {

constexpr const uint16_t (&kLineup)[4] = kSampleLineup;

// What one battle went through.
struct Course {
  std::vector<int> phases;                    // each phase change, in order
  std::vector<std::vector<int>> roundActors;  // the planned rows' speeds (agility, magic scaled) per round
  int outcome = -1;
  uint32_t rand = 0;
  std::vector<int16_t> records;  // HP, TP, MP of the line-up afterwards
  int framesInBattle = 0;
};

class BattleFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    gTxtRasteriser = RecordGlyph;
    AppInitGameState();
    FixtureSampleLineup();
    for (int i = 0; i < 4; ++i) PartyGetCharRecord(kLineup[i])->Agility = static_cast<int16_t>(20 + 9 * i);
    std::memset(gStoryFlags + 100, 0, 8);
    gClock = 4609;  // early evening: a warm tint
    gFieldState = 0;
    SceneResetPacing();
    BattCameraReset();  // no zoom, shake or colour effect left by a battle cut short
    ASSERT_EQ(MapWarp(27, 682, 268), 1);
    gSceneId = SCENE_FIELD;
  }
  void TearDown() override {
    EvtFreeScript();
    MapRelease(1);
    gBattBackground = 0;
    gBattEnemyGroup = 0;
    gBattOpening = OPENING_NORMAL;
    gClock = 2304;
    gFieldState = 0;
    gSceneId = SCENE_FIELD;
    SceneSetDrawInterval(2);
    UiFreeImages();
    MediaRelease();
    std::filesystem::current_path(old_);
  }

  // As the field's starts will: the map released, the field state, the group
  // and background, then the battle; every member's command a flee.
  static void Enter(int fieldState, int group, int background) {
    MapRelease(0);
    gFieldState = fieldState;
    BattSetEnemyGroup(static_cast<uint16_t>(group));
    BattSetBackground(background);
    BattSceneEnter();
    for (BattAction& c : gBattPartyCmd) c = {ACT_FLEE, 0, 0, 0, 0};
    BattCmdPrepareRound();
  }

  // The main loop's passes until the battle is left; the first drawn frame
  // saved as shot.
  static Course Run(const std::string& shot) {
    Course course;
    int lastPhase = -1;
    bool saved = false;
    while (gSceneId == SCENE_BATTLE && course.framesInBattle < 2000) {
      InpUpdate();
      FixtureConfirmCommands();
      SceneProcess();
      if (gSceneId != SCENE_BATTLE) break;
      if (gBattPhase != lastPhase) {
        course.phases.push_back(lastPhase = gBattPhase);
        if (gBattPhase == BATT_PHASE_NEXT_ACTION && gBattActionCur == 0) {
          std::vector<int> speeds;
          for (int r = 0; r + 2 < gBattActionCount; ++r) {
            const BattChar& a =
                gBattActorSide[r] == SIDE_PARTY ? gBattParty[gBattActorIndex[r]] : gBattEnemies[gBattActorIndex[r]];
            speeds.push_back(gBattActions[r].Kind == ACT_MAGIC ? a.Agility * 120 / 100 : a.Agility);
          }
          course.roundActors.push_back(speeds);
        }
      }
      const int presented = PlatTestFrameCount();
      SceneDraw(0);
      if (gBattPhase != lastPhase) course.phases.push_back(lastPhase = gBattPhase);  // phase 6 moves in its draw
      ++course.framesInBattle;
      if (!saved && PlatTestFrameCount() > presented) {
        PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR "/") + shot).c_str());
        saved = true;
      }
    }
    course.outcome = gBattOutcome;
    course.rand = GameRandGetState();
    for (uint16_t c : kLineup) {
      const CharRecord* r = PartyGetCharRecord(c);
      course.records.insert(course.records.end(), {r->HP, r->TP, r->MP});
    }
    return course;
  }

  std::filesystem::path old_;
  TestModeScope testMode_;
};

TEST_F(BattleFlow, AFieldBattleOnTheWorldMapFleesAndTheMapsAfterBattleEventRuns) {
  GameRandSetState(7);
  Enter(FIELD_STATE_FIELD_BATTLE, 1, 1);
  ASSERT_NE(gBattBackImage, nullptr);
  // The tinted background: the evening factors differ from 128.
  EXPECT_NE(gBattTint[0], 128);
  const Course course = Run("battle-field-frame.bmp");
  EXPECT_EQ(course.outcome, OUTCOME_ESCAPED);
  ASSERT_FALSE(course.roundActors.empty());
  for (const std::vector<int>& round : course.roundActors)
    for (size_t r = 0; r + 1 < round.size(); ++r) EXPECT_GE(round[r] + 4, round[r + 1]) << r;
  EXPECT_EQ(course.phases.back(), BATT_PHASE_RESULT);
  // Label 192 ran through the event scene and handed back to the field.
  EXPECT_EQ(gStoryFlags[102], 1);
  // The field takes over at once: the forced redraw of state 7, then walking.
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);
  EXPECT_EQ(gMapId, 27);
  EXPECT_EQ(gBattBackImage, nullptr);
  EXPECT_EQ(gBattPartyAnims[0][0], nullptr);
  // The colour ramps came from the tree's two pictures; the digits are freed
  // with the battle.
  EXPECT_NE(gPalAnim[0][128], 0);
  EXPECT_NE(std::memcmp(gPalAnim[0], gPalAnim[1], sizeof gPalAnim[0]), 0);
  EXPECT_EQ(gBattDigits, nullptr);
}

TEST_F(BattleFlow, ABattleFromARunningScriptReturnsToItAndTheScriptGoesOn) {
  ASSERT_EQ(EvtLoadScript(gMapDefs[27].Script), 1);
  ASSERT_EQ(EvtSeekLabel(76), 1);  // the battle post
  GameRandSetState(11);
  EvtSceneEnter();  // its first pass enters the battle and stops there
  ASSERT_EQ(gSceneId, SCENE_BATTLE);
  EXPECT_EQ(gFieldState, FIELD_STATE_EVENT_BATTLE);
  EXPECT_EQ(gBattEnemyGroup, 69);
  EXPECT_EQ(gBattBackground, 18);
  EXPECT_EQ(gStoryFlags[105], 0);
  for (BattAction& c : gBattPartyCmd) c = {ACT_FLEE, 0, 0, 0, 0};
  BattCmdPrepareRound();
  ASSERT_NE(gBattBackImage, nullptr);
  ASSERT_NE(gBattFrontImage, nullptr);
  const Course course = Run("battle-script-frame.bmp");
  EXPECT_EQ(course.outcome, OUTCOME_ESCAPED);
  // Back in the event scene, after the battle instruction: the flag is set
  // and the message waits for a key.
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(gStoryFlags[105], 1);
  EXPECT_EQ(EvtWaitsForKey(), 1);
  EXPECT_EQ(gStoryFlags[102], 0);
}

TEST_F(BattleFlow, FrameSkipChangesNeitherTheCourseNorTheGenerator) {
  std::vector<Course> courses;
  for (int skip : {1, 5, 1}) {
    SceneSetDrawInterval(skip);
    GameRandSetState(99);
    for (int i = 0; i < 4; ++i) {  // the same records for every run
      CharRecord* r = PartyGetCharRecord(kLineup[i]);
      r->HP = static_cast<int16_t>(180 - 30 * i), r->TP = 50, r->MP = static_cast<int16_t>(10 + 20 * i);
    }
    // In the town: the world map's weather draws from the generator on the
    // field's frames too.
    ASSERT_EQ(MapWarp(100, 320, 320), 1);
    Enter(FIELD_STATE_FIELD_BATTLE, 1, 1);
    courses.push_back(Run("battle-skip-frame.bmp"));
  }
  for (size_t k = 1; k < courses.size(); ++k) {
    EXPECT_EQ(courses[k].phases, courses[0].phases);
    EXPECT_EQ(courses[k].roundActors, courses[0].roundActors);
    EXPECT_EQ(courses[k].outcome, courses[0].outcome);
    EXPECT_EQ(courses[k].rand, courses[0].rand);
    EXPECT_EQ(courses[k].records, courses[0].records);
  }
  EXPECT_GT(courses[1].framesInBattle, courses[0].framesInBattle - 1);
}

TEST_F(BattleFlow, AWonBattleSharesItsRewardsAndShowsThemInTheResultWindow) {
  GameRandSetState(5);
  CharRecord* hina = PartyGetCharRecord(0);
  const int16_t hpMax = hina->HPMax;
  hina->Exp = gGrowthTable[0][0].Exp - 1;  // any share raises her a level
  const int32_t exp0 = hina->Exp;
  for (uint16_t c : kLineup) PartyGetCharRecord(c)->Agility = 1;  // the enemies strike first
  Enter(FIELD_STATE_FIELD_BATTLE, 1, 1);
  for (BattAction& c : gBattPartyCmd) c = {ACT_ATTACK, 0, 1, 0, 0};
  BattCmdPrepareRound();
  int enemyHp = 0;
  for (int s = 0; s < 6; ++s) enemyHp += gBattEnemyPresent[s] ? gBattEnemies[s].HP : 0;
  int exp = 0, gold = 0;
  for (int s = 0; s < 6; ++s)
    if (gBattEnemyPresent[s]) exp += gBattEnemies[s].Exp, gold += gBattEnemies[s].Gold;
  // Every frame until the battle is left; the result window is confirmed
  // every fifth frame.
  bool rolled = false, saved = false;
  for (int frame = 0, result = 0; gSceneId == SCENE_BATTLE && frame < 3000; ++frame) {
    if (gBattPhase == BATT_PHASE_RESULT && ++result % 5 == 0)
      SetFrameInput({INP_KEY_CONFIRM}, {}, {});
    else
      SetFrameInput({}, {}, {});
    FixtureConfirmCommands();
    SceneProcess();
    if (gSceneId != SCENE_BATTLE) break;
    for (int i = 0; i < 4; ++i) rolled = rolled || (gBattPhase == BATT_PHASE_SETTLE && gBattGaugeLeft[i][GAUGE_HP] < 0);
    const int presented = PlatTestFrameCount();
    const bool shown = gBattPhase == BATT_PHASE_RESULT;  // drawn by its own handler
    SceneDraw(0);
    if (!saved && shown && PlatTestFrameCount() > presented) {
      PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-victory-frame.bmp");
      saved = true;
    }
  }
  ASSERT_EQ(gBattOutcome, OUTCOME_VICTORY);
  EXPECT_GT(enemyHp, 0);
  EXPECT_TRUE(rolled);  // the enemies' blows rolled a member's HP down
  EXPECT_TRUE(saved);
  // Everybody stood: the share of four, the gold in the money, one level and
  // the second technique for character 0.
  EXPECT_EQ(gBattExpTotal, (exp + 4) / 4);
  EXPECT_EQ(gMoney, 200 + gold);
  EXPECT_EQ(hina->Exp, exp0 + gBattExpTotal);
  EXPECT_EQ(hina->Level, 2);
  EXPECT_EQ(hina->HPMax, hpMax + gGrowthTable[0][0].HPGain);
  EXPECT_EQ(hina->Techniques[1], 3);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

}  // namespace
