// The battle's scene-wide state: what the next battle is fought against and
// over, and how it opens.
#pragma once

#include <cstdint>

struct GfxImage;

// The next battle's enemy group (row of gEnemyGroups) and background (row of
// gBattBackgrounds); both kept across battles.
extern uint16_t gBattEnemyGroup;
extern int gBattBackground;
// How dying enemies vanish (0-9); 5 also marks a boss battle, in which fleeing
// is barred.
extern uint16_t gEnemyVanishEffect;
constexpr uint16_t VANISH_BOSS = 5;
// 0 normal, 1 the party strikes first, 2 ambush.
extern int gBattOpening;
enum { OPENING_NORMAL, OPENING_PARTY_FIRST, OPENING_AMBUSH };
// The background picture and the optional picture drawn over the combatants
// (null when the background has none).
extern GfxImage* gBattBackImage;
extern GfxImage* gBattFrontImage;
