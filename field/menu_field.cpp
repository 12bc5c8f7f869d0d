#include "field/menu_field.h"

int MenuFieldDrawPanels() { return 1; }
