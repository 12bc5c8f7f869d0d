// What the battle view shows besides the background: the camera zoom, the
// overlay picture, the shake, the background's colour effects, the
// combatants' motions and sprite steps, the entry and exit transitions and
// the enemies' vanish effects.
//
// The camera and colour effects are in battle/camera.*, the scene's drawing and
// the motions in battle/draw.*, the transitions in battle/transition.* and the
// vanish effects in battle/vanish.*.
#pragma once

#include <cstdint>

#include "battle/vanish.h"
#include "media/display.h"

constexpr int BATT_VIEW_X = 32;
constexpr int BATT_VIEW_Y = 32;
constexpr int BATT_VIEW_W = 576;
constexpr int BATT_VIEW_H = 336;

struct GfxImage;

struct BattRect {
  int x, y, width, height;
};

// The zoom: on, and its current rectangle; the image presented in place of
// the view while it is on.
extern int gBattZoomOn;
extern BattRect gBattZoomRect;
extern uint16_t gBattZoomImage[BATT_VIEW_H * BATT_VIEW_W];
// The overlay picture, whether it shows, and its cross-fade level 0-255.
extern GfxImage* gBattOverlayImage;
extern int gBattOverlayShown;
extern int gBattOverlayLevel;
// The displacement of the presented view.
extern int gBattShake[2];

// Colour effect n from its first frame, and one frame of it.
int BattColourEffectStart(int n);
int BattColourFxTick();
// Motion of a side's combatant (255: all of the side).
int BattSetMotion(int side, int who, int motion);
// The combatants and effect objects into dst by mode (0 everything).
int BattDrawScene(uint16_t* dst, int mode);
// One step of the combatants' sprite animations.
int BattAnimStep(uint16_t* dst);
