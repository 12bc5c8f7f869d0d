#include "event/movie.h"

#include "event/script.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "game/shell.h"
#include "game/ui.h"
#include "media/input.h"
#include "media/sound.h"
#include "platform/movie.h"
#include "platform/window.h"

PlatMovie* gMovieDevice = nullptr;
int gMovieReturnScene = SCENE_FIELD;
uint8_t gMovieSeenUp = 0;

namespace {

constexpr const char* kSceneMovie = "test.AVI";
// The longest a movie's wait sleeps when neither a frame nor an event comes:
// a press the input thread latched meanwhile is taken that soon.
constexpr uint32_t kMovieWaitMs = 16;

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
  while (!PlatMovieIsOver(gMovieDevice)) PlatMovieWait(gMovieDevice, kMovieWaitMs);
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
  // Neither drawn nor paced: the pass sleeps until the movie or the window has
  // something new.
  PlatMovieWait(gMovieDevice, kMovieWaitMs);
  return 1;
}

void MovieSceneLeave() {
  MovieClose();
  RestoreSoundAfterMovie(gMainWnd);
  UiDrawFieldFrame(nullptr, 0, 0);
  SceneChange(gMovieReturnScene);
}
