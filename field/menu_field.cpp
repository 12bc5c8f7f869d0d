#include "field/menu_field.h"

int MenuFieldDrawPanels() { return 1; }

int MenuFieldOpen() { return 0; }
