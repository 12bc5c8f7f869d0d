#include "field/map_scene.h"

int gFieldState = 0;

int MapRunEntryEvent() { return 0; }
