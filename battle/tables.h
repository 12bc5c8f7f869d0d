// The battle's tables: the combatant record with the ally and enemy templates
// built from it, the enemy groups and the backgrounds.
#pragma once

#include <cstdint>

constexpr int BATT_PARTS = 4;  // sprite parts of a combatant
constexpr int ALLY_TEMPLATE_ROWS = 24;
constexpr int ALLY_COUNT = 17;  // characters 0-16 have a template
constexpr int ENEMY_TEMPLATE_ROWS = 180;
constexpr int ENEMY_COUNT = 175;  // enemies 0-174 have a template
constexpr int ENEMY_GROUP_COUNT = 285;
constexpr int ENEMY_GROUP_ENTRIES = 16;
constexpr int BATT_BACKGROUND_COUNT = 53;
constexpr uint16_t ENEMY_NONE = 0xFFFF;  // an empty entry of a group
// Guard bits of a template: 0x0800 also marks a boss; bosses guard 0x0F03.
constexpr uint16_t GUARD_BOSS = 0x0800;
constexpr uint16_t GUARD_BOSS_ALL = 0x0F03;
constexpr int GROUP_MODE_RANDOM = 0;
constexpr int GROUP_MODE_ORDERED = 1;

// One sprite part of a combatant.
struct BattPart {
  char AcfName[16];   // the part's animation file; "NoFile" in unused enemy parts
  int32_t DrawMode;   // 0-3, how the part is drawn
  int32_t HasShadow;  // 1 for the part that casts the shadow
};

// One combatant: the party and enemy records of a battle, their start copies
// and the template rows. Copied whole; never stored in a file.
struct BattChar {
  int32_t Id;      // character 0-16, or enemy template 0-174
  char Name[32];   // Big5
  int16_t AiType;  // guests' and enemies' AI row; 1 for a main character; 0 for an empty party slot
  int32_t PartCount;
  BattPart Parts[BATT_PARTS];
  char ScriptName[14];  // the combatant's action script
  uint16_t Level;       // party: the level; enemy: the group's level, its multiplier
  int32_t Exp;          // party: experience; enemy: experience reward
  uint16_t Gold;        // enemy: gold reward
  int32_t HP;           // 0 marks a fallen combatant or an empty slot
  int32_t HPMax;
  int16_t TP, TPMax, MP, MPMax;
  uint16_t Status;
  uint16_t StatusGuard;  // status bits that can never be added
  int16_t Attack, Defence, Power, Agility, Mind, Spirit, Luck;
  int32_t Element[5];       // earth, water, fire, wind, thunder
  uint16_t Techniques[16];  // a party list ends at 0xFFFF
  uint8_t MagicBits[8];     // magic n: bit n % 8 of byte n / 8
  uint16_t BattleItems[4];  // party only; 0xFFFF for none
};

// Enemies of a battle: up to Count entries, picked at random or in order.
struct EnemyGroup {
  uint16_t EnemyIds[ENEMY_GROUP_ENTRIES];  // 0xFFFF leaves a slot empty; entries from Count on are not read
  uint8_t Levels[ENEMY_GROUP_ENTRIES];     // each entry's level
  int32_t Count;                           // entries in use, 1-7
  uint8_t Mode;                            // 0 random picks, 1 the entries in order
};

// A battle background: the picture behind and an optional one over the combatants.
struct BattBgDef {
  const char* Back;
  const char* Front;  // null for none
};

// Rows 0-16 by character number; the level, points and stats are overwritten
// from the character record when a battle is built.
extern BattChar gAllyTemplates[ALLY_TEMPLATE_ROWS];
// Rows 0-174 by enemy number.
extern BattChar gEnemyTemplates[ENEMY_TEMPLATE_ROWS];
// Slots an enemy occupies (0-3), by enemy number.
extern int gEnemySlotSize[ENEMY_TEMPLATE_ROWS];
// 1 for enemies whose parts start in animation sequence 19, else 0.
extern int gEnemyStartSeq19[ENEMY_COUNT];
// Rows by group number. Tests may patch rows.
extern EnemyGroup gEnemyGroups[ENEMY_GROUP_COUNT];
extern const BattBgDef gBattBackgrounds[BATT_BACKGROUND_COUNT];
