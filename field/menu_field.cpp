#include "field/menu_field.h"

#include "field/map_move.h"
#include "field/map_scene.h"

int MenuFieldDrawPanels() { return 1; }

int MenuFieldOpen() { return 0; }

int MenuFieldProcess() { return MenuFieldClose(); }

int MenuFieldClose() {
  gFieldState = FIELD_STATE_WALKING;
  return 1;
}
