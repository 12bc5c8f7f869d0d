#include "event/movie.h"

#include "event/script.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "game/shell.h"
#include "game/ui.h"
#include "media/input.h"
#include "media/sound.h"
#include "platform/movie.h"
#include "platform/system.h"
#include "platform/window.h"

PlatMovie* gMovieDevice = nullptr;
int gMovieReturnScene = SCENE_FIELD;
uint8_t gMovieSeenUp = 0;

namespace {

constexpr const char* kSceneMovie = "test.AVI";

// A movie takes the sound device (SndRelease) and gives it back here; the
// music manager keeps what it plays. A CD track plays on meanwhile; a WAV
// music went with the device and starts again once the device is back.
void RestoreSoundAfterMovie(PlatWindow* window) {
  SndInit(window);
  SndBgmRestartWave();
}

}  // namespace

int MoviePlayInWindow(PlatWindow* window, const char* path) {
  SndRelease();
  gMovieDevice = PlatMovieOpen(window, path, PLAT_MOVIE_STRETCH);
  return gMovieDevice ? 1 : 0;
}

int MoviePlayCentredWait(PlatWindow* window, const char* path) {
  SndRelease();
  gMovieDevice = PlatMovieOpen(window, path, PLAT_MOVIE_CENTRED);
  if (!gMovieDevice) {
    RestoreSoundAfterMovie(window);
    return 0;
  }
  while (!PlatMovieIsOver(gMovieDevice)) PlatSleep(1);
  MovieClose();
  RestoreSoundAfterMovie(window);
  return 1;
}

void MovieClose() {
  PlatMovieClose(gMovieDevice);
  gMovieDevice = nullptr;
}

void MovieSceneEnter(int) {
  // Only a press made while the movie plays ends it, not one from before
  // (during the travel cut-in, which reads no input).
  InpClearKeys();
  InpClearMouse();
  gMovieSeenUp = 0;
  // A second movie while one plays replaces it and keeps the scene to return to.
  if (SceneGetId() == SCENE_MOVIE) {
    MovieClose();
  } else {
    gMovieReturnScene = SceneGetId();
    SceneChange(SCENE_MOVIE);
  }
  PlatShowGdiSurface();
  MoviePlayInWindow(gMainWnd, kSceneMovie);
}

int MovieSceneProcess() {
  if (EvtSeenUpPress(gMovieSeenUp)) {
    MovieSceneLeave();
    return 1;
  }
  PlatSleep(1);  // neither drawn nor paced: the pass waits a little
  return 1;
}

void MovieSceneLeave() {
  MovieClose();
  RestoreSoundAfterMovie(gMainWnd);
  UiDrawFieldFrame(nullptr, 0, 0);
  SceneChange(gMovieReturnScene);
}
