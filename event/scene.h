// Scene 1, the event scene: the stage on which event scripts play. Its process
// runs the script runner once a frame; its draw composes the view and the open
// menu.
#pragma once

struct WinList;

// The view rectangle of the event scene on the screen.
constexpr int EVT_VIEW_X = 32;
constexpr int EVT_VIEW_Y = 32;
constexpr int EVT_VIEW_W = 576;
constexpr int EVT_VIEW_H = 336;

// View modes (EvtSceneCtx.ViewMode).
enum : int {
  EVT_VIEW_FIELD = 0,
  EVT_VIEW_STAGE = 1,
  EVT_VIEW_PICTURE = 2,
  EVT_VIEW_PANORAMA = 3,
  EVT_VIEW_SCROLL = 16,
  EVT_VIEW_PUZZLE_WALK = 128,
  EVT_VIEW_PUZZLE_RESET = 129,
  EVT_VIEW_NONE = 255,
};

struct EvtSceneCtx {
  int ViewMode;
  int Tint;       // -32..32: negative darkens the view, positive lightens it
  WinList* Menu;  // the open yes/no or port menu; null when none
};
extern EvtSceneCtx gEvtSceneCtx;
// 1: the return point is written into the story bytes when the scene ends.
extern int gReturnPointPending;
// What follows a voice line: 1 a key wait, 0 the script goes on. Initially 1.
extern int gWordSkip;

// Resets the scene and switches to scene 1, whose process (and so the first
// pass of the script) runs at once.
int EvtSceneEnter();
// Releases the scene, discards a pending cancel press and left click, gives
// the field back its player, actors and camera, records a pending return
// point, sets 30 frames a second and returns to the field (scene 0).
int EvtSceneLeave();
// Once a frame: the runner and the field's frame work. Always 1.
int EvtSceneProcess();
// Composes the frame while scene 1 is still current: the view, then the open
// menu at (MenuX, MenuY), into the back surface.
void EvtSceneDraw(int drawn);
