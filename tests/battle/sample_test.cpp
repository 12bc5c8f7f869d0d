// The sample tree's battle: the sample line-up against the sample world's
// group over background 1, every part loaded, the status window of scene 2
// showing the combatants' HP, TP and MP. The frame is saved as
// battle-sample-frame.bmp in the build folder for a person to look at.
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "battle/scene.h"
#include "battle/setup.h"
#include "battle_fixture.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/testing.h"

namespace {

// Where the combatants stand on the screen at the start of a battle.
constexpr int kPartyHome[4][2] = {{448, 328}, {480, 360}, {544, 312}, {576, 344}};
constexpr int kEnemyHome[6][2] = {{240, 296}, {216, 328}, {192, 360}, {136, 288}, {112, 320}, {88, 352}};

// The status window's rows of the last presented frame.
std::vector<uint16_t> StatusWindow() {
  const std::vector<uint16_t> frame = PlatTestLastFrame();
  return std::vector<uint16_t>(frame.begin() + STAWND_Y * SCREEN_W, frame.end());
}

std::vector<uint16_t> DrawStatusWindow(int scene) {
  gSceneId = scene;
  StawndDraw();
  GfxPresent();
  return StatusWindow();
}

TEST(BattleSampleTree, TheSampleLineUpMeetsGroupOneWithEveryPart) {
  TestModeScope testMode;
  const std::filesystem::path old = std::filesystem::current_path();
  ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  // The interface's pictures come from this tree: none held, and no failure
  // of an earlier test's folder remembered.
  UiFreeImages();
  AppInitGameState();
  FixtureSampleLineup();
  const uint16_t* lineup = kSampleLineup;

  BattResetState();
  gBattEnemyGroup = 1;
  gBattBackground = 1;
  gBattBackImage = UiLoadCgr(gBattBackgrounds[gBattBackground].Back);
  ASSERT_NE(gBattBackImage, nullptr);
  gClock = 4609;  // early evening: a warm tint
  BattApplyDaylightTint();
  BattBuildParty(gBattParty);
  BattBuildEnemies(gBattEnemies, gBattEnemyGroup);

  int enemies = 0;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(gBattPartyPresent[i], 1);
    for (int p = 0; p < gBattParty[i].PartCount; ++p) EXPECT_NE(gBattPartyAnims[i][p], nullptr) << i << " " << p;
    for (AcfAnim* a : gBattPartyStatusAnims[i]) EXPECT_NE(a, nullptr) << i;
  }
  for (int s = 0; s < BATT_ENEMY_SLOTS; ++s) {
    if (!gBattEnemyPresent[s]) continue;
    ++enemies;
    for (int p = 0; p < gBattEnemies[s].PartCount; ++p) EXPECT_NE(gBattEnemyAnims[s][p], nullptr) << s << " " << p;
    for (AcfAnim* a : gBattEnemyStatusAnims[s]) EXPECT_NE(a, nullptr) << s;
  }
  EXPECT_GE(enemies, 1);

  // The view: the background with the combatants at their places.
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, 32, 32, gBattBackImage, 0, 0, 576, 336, 0);
  for (int s = 0; s < BATT_ENEMY_SLOTS; ++s)
    for (int p = 0; p < gBattEnemies[s].PartCount; ++p)
      AcfAnimDraw(gBattEnemyAnims[s][p], gScreenBuf, SCREEN_W, SCREEN_H, kEnemyHome[s][0], kEnemyHome[s][1],
                  gBattEnemies[s].Parts[p].DrawMode);
  for (int i = 0; i < 4; ++i)
    for (int p = 0; p < gBattParty[i].PartCount; ++p) {
      AcfAnimStep(gBattPartyAnims[i][p]);
      AcfAnimDraw(gBattPartyAnims[i][p], gScreenBuf, SCREEN_W, SCREEN_H, kPartyHome[i][0], kPartyHome[i][1],
                  gBattParty[i].Parts[p].DrawMode);
    }
  GfxWriteSurfaceRect(nullptr, 32, 32, gScreenBuf, SCREEN_W, SCREEN_H, 32, 32, 576, 336);

  // The battle's values differ from the records'; scene 2's window shows the
  // battle's, as the field's would show records holding them.
  for (int i = 0; i < 4; ++i) {
    gBattParty[i].HP -= 25 + 10 * i;
    gBattParty[i].TP -= 7 * i;
    gBattParty[i].MP += 5;
  }
  const std::vector<uint16_t> records = DrawStatusWindow(SCENE_FIELD);
  const std::vector<uint16_t> battle = DrawStatusWindow(SCENE_BATTLE);
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-sample-frame.bmp");
  EXPECT_NE(battle, records);
  for (int i = 0; i < 4; ++i) {
    CharRecord* r = PartyGetCharRecord(lineup[i]);
    r->HP = static_cast<int16_t>(gBattParty[i].HP);
    r->TP = gBattParty[i].TP;
    r->MP = gBattParty[i].MP;
  }
  EXPECT_EQ(DrawStatusWindow(SCENE_FIELD), battle);

  BattFreeCombatants();
  GfxFreeImage(gBattBackImage);
  gBattBackImage = nullptr;
  gClock = 2304;
  gSceneId = SCENE_FIELD;
  UiFreeImages();
  MediaRelease();
  std::filesystem::current_path(old);
}

}  // namespace
