#include "battle/view.h"

#include <string>

#include "battle/stand_in.h"

int gBattZoomOn = 0;
BattRect gBattZoomRect = {BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H};
uint16_t gBattZoomImage[BATT_VIEW_H * BATT_VIEW_W];
GfxImage* gBattOverlayImage = nullptr;
int gBattOverlayShown = 0;
int gBattOverlayLevel = 0;
int gBattShake[2] = {0, 0};
// Not built yet: each leaves the view as it is.
int BattColourEffectStart(int n) {
  BattStandIn("colour effect " + std::to_string(n));
  return 1;
}
int BattColourFxTick() {
  BattStandIn("colour effect tick");
  return 1;
}
int BattSetMotion(int side, int who, int motion) {
  BattStandIn("motion " + std::to_string(side) + " " + std::to_string(who) + " " + std::to_string(motion));
  return 1;
}
int BattDrawScene(uint16_t*, int mode) {
  BattStandIn("scene drawn " + std::to_string(mode));
  return 1;
}
int BattAnimStep(uint16_t*) {
  BattStandIn("animation step");
  return 1;
}
