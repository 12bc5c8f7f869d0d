// The battle scene (scene 2): entering and leaving it, the opening roll, the
// eight-phase machine from command input to the result screen, the step after
// every action, and the party's write-back into the character records.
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
constexpr uint16_t VANISH_NORMAL = 4;
// 0 normal, 1 the party strikes first, 2 ambush; 0 again after the first round.
extern int gBattOpening;
enum { OPENING_NORMAL, OPENING_PARTY_FIRST, OPENING_AMBUSH };
// The background picture and the optional picture drawn over the combatants
// (null when the background has none), and the interface pictures.
extern GfxImage* gBattBackImage;
extern GfxImage* gBattFrontImage;
extern GfxImage* gBattPlateImage;
extern GfxImage* gBattStatusImage;
extern GfxImage* gBattFrameImage;

enum {
  BATT_PHASE_COMMAND,
  BATT_PHASE_TURN_START,
  BATT_PHASE_NEXT_ACTION,
  BATT_PHASE_ACTION_START,
  BATT_PHASE_ACTION,
  BATT_PHASE_VANISH,
  BATT_PHASE_SETTLE,
  BATT_PHASE_RESULT,
  BATT_PHASES,
};
enum { OUTCOME_NONE, OUTCOME_VICTORY, OUTCOME_ESCAPED, OUTCOME_DEFEAT };

extern int gBattPhase;
extern int gBattOutcome;
// 1 while the battle goes on; 0 after an escape, which the next action's end
// turns into outcome 2.
extern int gBattInProgress;
// The last result of BattEndAction: 1 the battle goes on, 0 it is over.
extern int gBattEndResult;
// Where phase 6 leads while the battle goes on: phase 0, 1 or 2.
extern int gBattNextPhase;
// 1 when an enemy died in the last application of results.
extern int gBattVanishPending;
// The party slot whose command is entered, and the enemy under the cursor.
extern int gBattActiveMember;
extern int gBattTargetCursor;

// The chance of each opening by hour of the clock: below A normal, below B
// the party strikes first, else an ambush.
extern const uint8_t gBattOpeningOdds[24][2];

// The phases' process handlers (0 ends the battle) and draw handlers.
extern int (*const gBattPhaseProcess[BATT_PHASES])();
extern int (*const gBattPhaseDraw[BATT_PHASES])();

// Store the next battle's group, background (its low 16 bits, unsigned) and
// vanish effect. Each returns 1.
int BattSetEnemyGroup(uint16_t group);
int BattSetBackground(int n);
int BattSetVanishEffect(uint16_t n);
// Starts the battle: the opening roll, the combatants, the pictures, the
// first phase. The caller has released the field's map. 1.
int BattSceneEnter();
// Scene 2's process: the current phase; the battle's end leaves the scene. 1.
int BattSceneProcess();
// Scene 2's draw: background, phase, presentation with the shake. 0 for a
// skipped frame, else 1.
int BattSceneDraw(int drawn);
// Frees the battle's pictures and animations and returns to the field. 1.
int BattSceneLeave();
// Process handlers of phases 2, 5, 6 and 7.
int BattPhaseNextAction();
int BattPhaseVanish();
int BattPhaseSettle();
int BattPhaseResult();
// Advances the enemies' vanish effects; how many were running.
int BattEnemyFxTick();
// After every action: the member's own changes and the gauges, the results,
// the outcome, then the next row or the next round. 1 while the battle goes
// on, 0 when it is over.
int BattEndAction();
// Writes the party's HP, TP, MP, battle items and lasting status back into
// the character records. 1.
int BattWriteBack();
