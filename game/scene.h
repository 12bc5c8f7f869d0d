// Scenes: every screen is an id with a process and a draw function; the
// manager switches them and paces the main loop.
#pragma once

#include <cstdint>

enum : int {
  SCENE_FIELD = 0,
  SCENE_EVENT = 1,
  SCENE_BATTLE = 2,
  SCENE_OPTIONS = 3,
  SCENE_ITEMS = 4,
  SCENE_STATUS = 5,
  SCENE_SHOP = 6,
  SCENE_KEY_ASSIGN = 7,
  SCENE_FORMATION = 8,
  SCENE_EQUIPMENT = 9,
  SCENE_SAVE = 10,
  SCENE_FIELD_MAGIC = 11,
  SCENE_MINIGAME = 32,
  SCENE_MOVIE = 64,
  SCENE_SHOW = 128,
  SCENE_TITLE = 129,
  SCENE_TITLE_ENTRY = 130,
  SCENE_BACK_TO_FIELD = 255,
  SCENE_DROP_TO_FIELD = -2,  // SceneChange: to the field without running it
};

extern int gSceneId;
extern uint16_t gFramePeriod;
extern int gDrawInterval;
extern const uint8_t gSceneEntryProcess[58];
extern uint32_t gFrameBaseTick;
extern uint32_t gFrameDeadline;
extern uint32_t gFramesSinceDraw;
extern int gShotNumber;
extern int gShotEnabled;

// Switches to id and returns the previous id (-2: to the field, returning 1,
// running nothing). Entering 0, 1, 3, 6, 11 or 32 runs the new scene's process
// at once, unless the scene left is the save screen.
int SceneChange(int id);
int SceneGetId();
// How many times SceneChange has run since start-up: what was tried and failed
// in one scene may be tried again in the next.
uint32_t SceneGetChangeCount();
// Opens scene id from anywhere through the enter function the program's scene
// table gave it (the save screen: 0 load, 1 save; the options screen: arg
// unused); the enter function's result, or 0 for an id without one.
int SceneEnter(int id, int arg);
// Ends the movie scene when it is current (for callers outside it). 1.
int SceneMovieEnd();
// Runs the current scene's process function. Always 1.
int SceneProcess();
// Draws the frame when it is due (or forced), presents it and paces the loop.
// 0 for an id without a draw function, else 1.
int SceneDraw(int force);
// Sets the logical frame rate (1-1000 frames a second; 0 changes nothing) and
// returns the previous one.
uint16_t SceneSetFrameRate(uint16_t rate);
int SceneGetFrameRate();
int SceneSetDrawInterval(int n);
int SceneGetDrawInterval();

// The process and draw functions of a scene id (both null until the scene
// exists); null for an id that names no scene. Tests put their own in to watch
// the manager.
struct SceneFuncs {
  int (*process)();
  void (*draw)(int drawn);
};
SceneFuncs* SceneGetFuncs(int id);

// What the program's scene table gives a scene beside its process and draw:
// the function that opens it from any screen, and the one that ends it from
// outside; null where no other module does either.
struct SceneDoors {
  int (*enter)(int arg);
  void (*leave)();
};
// Puts a scene's functions in (the program's scene table, before main runs).
// 0 for an id that names no scene.
int SceneInstall(int id, SceneFuncs funcs, SceneDoors doors);

// What the program draws over every frame that is not forced (debug mode's
// overlay) and the writer of the numbered screenshots taken after a presented
// frame while gShotEnabled is 1; null, nothing.
struct SceneFrameHooks {
  int (*overlay)();
  int (*screenshot)(int n);
};
extern SceneFrameHooks gSceneFrameHooks;

// Forgets the pacing schedule, as at start-up (tests).
void SceneResetPacing();
