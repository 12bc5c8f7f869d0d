/*
 * Defines the battle tables that battle/tables.h declares, each filled from its own included data
 * file: templates, enemy slot sizes and sequence flags, groups, backgrounds.
 */
#include "battle/tables.h"

BattChar gAllyTemplates[ALLY_TEMPLATE_ROWS] = {
#include "ally_table.inc"
};

BattChar gEnemyTemplates[ENEMY_TEMPLATE_ROWS] = {
#include "enemy_table.inc"
};

int gEnemySlotSize[ENEMY_TEMPLATE_ROWS] = {
#include "enemy_sizes.inc"
};

int gEnemyStartSeq19[ENEMY_COUNT] = {
#include "enemy_seq19.inc"
};

EnemyGroup gEnemyGroups[ENEMY_GROUP_COUNT] = {
#include "group_table.inc"
};

const BattBgDef gBattBackgrounds[BATT_BACKGROUND_COUNT] = {
#include "background_table.inc"
};
