#include "battle/scene.h"

uint16_t gBattEnemyGroup = 0;
int gBattBackground = 0;
uint16_t gEnemyVanishEffect = 0;
int gBattOpening = OPENING_NORMAL;
GfxImage* gBattBackImage = nullptr;
GfxImage* gBattFrontImage = nullptr;
