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

// The movie takes the sound device. Freeing the WAV music leaves the music
// stopped, as a stop request would, so that asking for it again plays it.
void ReleaseSoundForMovie() {
  if (SndRelease()) {
    gBgmRequested = BGM_STOP;
    gBgmCurrent = BGM_STOP;
  }
}

}  // namespace

int MoviePlayInWindow(PlatWindow* window, const char* path) {
  ReleaseSoundForMovie();
  gMovieDevice = PlatMovieOpen(window, path, PLAT_MOVIE_STRETCH);
  return gMovieDevice ? 1 : 0;
}

int MoviePlayCentredWait(PlatWindow* window, const char* path) {
  ReleaseSoundForMovie();
  gMovieDevice = PlatMovieOpen(window, path, PLAT_MOVIE_CENTRED);
  if (!gMovieDevice) {
    SndInit(window);
    return 0;
  }
  while (!PlatMovieIsOver(gMovieDevice)) PlatSleep(1);
  MovieClose();
  SndInit(window);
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
  SndInit(gMainWnd);
  UiDrawFieldFrame(nullptr, 0, 0);
  SceneChange(gMovieReturnScene);
}
