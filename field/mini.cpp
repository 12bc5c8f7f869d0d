/*
 * Routes the minigame scene's process and draw calls to the game picked by gMiniGame.Kind.
 * Entering stores the scene to return to and zeroes State before the scene change, because the
 * ambush and gallery processes run their setup on state 0. Leaving zeroes Kind and State again, so
 * the next entry starts from setup.
 */
#include "field/mini.h"

#include "field/map_view.h"
#include "game/scene.h"
#include "game/story.h"
#include "media/display.h"

MiniGame gMiniGame{};

void MiniSceneEnter(int kind) {
  gMiniGame.ReturnScene = gSceneId;
  gMiniGame.Kind = kind;
  gMiniGame.State = MINI_STATE_SETUP;
  SceneChange(SCENE_MINIGAME);
}

void MiniSceneLeave() {
  gMiniGame.Kind = 0;
  gMiniGame.State = 0;
  SceneChange(gMiniGame.ReturnScene);
}

int MiniSceneProcess() {
  switch (gMiniGame.Kind) {
    case MINI_LOTTERY: return MiniLotteryProcess();
    case MINI_QUIZ: return MiniQuizProcess();
    case MINI_AMBUSH: return MiniAmbushProcess();
    case MINI_PANELS: return MiniLightsProcess();
    case MINI_GALLERY: return MiniGalleryProcess();
    default:
      // No game of this kind: report a loss and go back rather than hold the
      // scene with nothing to leave it.
      gEvtReg[EVT_REG_RESULT] = 0;
      MiniSceneLeave();
      return 1;
  }
}

void MiniSceneDraw(int drawn) {
  switch (gMiniGame.Kind) {
    case MINI_LOTTERY: MiniLotteryDraw(drawn); break;
    case MINI_QUIZ: MiniQuizDraw(drawn); break;
    case MINI_AMBUSH: MiniAmbushDraw(drawn); break;
    case MINI_PANELS: MiniLightsDraw(drawn); break;
    case MINI_GALLERY: MiniGalleryDraw(drawn); return;
    default: return;
  }
  // Only the four kinds that break out of the switch reach this copy of the view rectangle; the
  // gallery writes the whole screen itself, and an unknown kind draws nothing.
  if (drawn)
    GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
}
