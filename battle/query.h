// Read-only questions over the battle's combatants shared by the phases, the
// AI, the effects, the command input and the drawing: a combatant's state,
// counts and tests over a side, whether a queued action is skipped, the AI's
// target pickers, and the two switchable labels of the command window.
//
// A party member lives with HP 1 or more, an enemy with HP other than 0;
// guests never count as player-controlled. Only the label setters and the
// pickers' random draws change anything.
#pragma once

// Combatant states.
enum { BATT_ABLE = 0, BATT_DISABLED = 1, BATT_FALLEN = 2 };
constexpr int BATT_NO_AGGRO = 256;  // the minimum pick count of an empty side

// 2 when fallen, 1 when asleep, paralysed, confused or petrified, else 0. A
// slot outside the side reads as fallen.
int BattPartyState(int i);
int BattEnemyState(int i);
// Living non-guest party members.
int BattCountPartyAlive();
// Living non-guest party members in slots below n whose stored command is hide.
int BattCountPartyHiding(int n);
// 1 when a living non-guest member exists; the Free forms also need one
// without paralysis and petrification.
int BattPartyAnyAble();
int BattPartyAnyFree();
// 1 when a living enemy below gBattEnemyCount exists (free: not paralysed or
// petrified).
int BattEnemyAnyFree();
int BattEnemyAnyAlive();
// The smallest pick count among the living (non-guest) combatants of a side;
// 256 when there is none.
int BattPartyMinAggro();
int BattEnemyMinAggro();
// 1 when queue row r must be skipped: its actor is fallen, or disabled without
// being confused, or silenced for a magic row. Turn-end and poison rows, rows
// of another side value and rows outside the queue are never skipped.
int BattActionSkip(int r);

// Random pickers: a candidate slot, or -1 when there is none (drawing nothing).
// Uniform among living non-guest members or living enemies.
int BattPickPartyRandom();
int BattPickEnemyRandom();
// Slot weights 7:6:5:4 among living non-guest members, or among members with
// HP not 0 that are neither hidden nor guests.
int BattPickPartyWeighted();
int BattPickPartyTargetable();
// Uniform among fallen enemies.
int BattPickDeadEnemy();
// Uniform among the living whose pick count is the side's smallest.
int BattPickPartyLowAggro();
int BattPickEnemyLowAggro();
// Extremes, the lowest slot winning a tie: the party forms among living
// non-guest members (slot 0 when none), the enemy forms over every slot below
// gBattEnemyCount, fallen ones included.
int BattPickPartyMostHp();
int BattPickPartyLeastHp();
int BattPickPartyMostMp();
int BattPickEnemyMostHp();
int BattPickEnemyLeastHp();
int BattPickEnemyMostMp();

// The command window's other-action rows and their alternatives: "防禦",
// label A, label B, "隱匿", " ", "鼓舞", " " (Big5).
constexpr int BATT_CMD_LABELS = 7;
extern const char* gBattCmdLabels[BATT_CMD_LABELS];
// Label A := the hide text or a blank; label B := the encourage text or a
// blank. Each returns 1.
int BattLabelHideOn();
int BattLabelHideOff();
int BattLabelCheerOn();
int BattLabelCheerOff();
