// Phases 3 and 4: an action's script, loaded and played. Every action of a
// round is presented by a byte-code script from "DATA\Battle\Scr\": entry
// points are the byte pairs FE n, opcodes are one byte with inline operands
// (bytes, little-endian s16, NUL-terminated strings), FF ends a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AcfAnim;

constexpr uint8_t BSCR_LABEL = 0xFE;
constexpr uint8_t BSCR_END = 0xFF;
constexpr int BSCR_LOOP_LEVELS = 8;
constexpr int BSCR_RUNNING = 255;
constexpr int BSCR_WAITING = 0;
constexpr int BATT_FX_OBJECTS = 32;
constexpr int BATT_MOVERS = 15;
// Opcodes one BattScrRun may execute without a wait before the script is
// taken for one that never waits and ended.
constexpr int BSCR_RUN_BUDGET = 1 << 20;

// Labels of the actor's own script by action kind, and of "BattSCom.vsr".
constexpr uint8_t BSCR_LABEL_ATTACK = 0xFA;
constexpr uint8_t BSCR_LABEL_MAGIC = 0xF9;
constexpr uint8_t BSCR_LABEL_ITEM = 0xFB;
constexpr uint8_t BSCR_LABEL_GUARD = 0xFC;  // + the guard kind 0-2
enum { BSCR_COM_DEFEND_END, BSCR_COM_POISON, BSCR_COM_HIDE_END, BSCR_COM_RESTORE, BSCR_COM_COUNTER };

// The loaded script, its program counter (an offset; BSCR_NO_PC when a label
// seek failed, which ends the script on its next run) and its state.
constexpr uint32_t BSCR_NO_PC = 0xFFFFFFFFu;
extern std::vector<uint8_t> gBattScrBuf;
extern bool gBattScrLoaded;
extern uint32_t gBattScrSize;
extern uint32_t gBattScrPc;
extern int gBattScrState;  // BSCR_RUNNING or BSCR_WAITING
extern uint8_t gBattScrWaitFrames;
// The loop stack: each open loop's body start and passes left (0 endless).
extern uint32_t gBattScrLoopRet[BSCR_LOOP_LEVELS];
extern uint8_t gBattScrLoopCount[BSCR_LOOP_LEVELS];
extern int gBattScrLoopDepth;
// 1 from the start of an action's script until its end.
extern int gBattScrRunning;
// 1 while the shared magic or item script runs.
extern int gBattScrShared;
// The current action's magic and item number (labels of the shared scripts).
extern int gBattScrMagicNo;
extern int gBattScrItemNo;
// Status labels after a script: columns poison, silence, sleep, paralysis,
// confusion, petrification.
constexpr int BATT_FLASH_COLUMNS = 6;
extern int gBattPartyStatusFlash[4][BATT_FLASH_COLUMNS];
extern int gBattEnemyStatusFlash[6][BATT_FLASH_COLUMNS];
extern int gBattStatusFlashTimer;
extern int gBattStatusFlashArmed;
constexpr int BATT_FLASH_FRAMES = 32;
// 1 once a combatant was given the hurt motion in the current action.
extern int gBattPartyMotion6Done[4];
extern int gBattEnemyMotion6Done[6];

// An effect object: an animation the script loads, places, moves and styles.
struct BattFxObj {
  int32_t InUse;
  uint8_t Layer;  // 0 among the combatants by depth, 1 behind them, 2 in front
  int32_t Visible;
  int32_t Shadow;
  int32_t CycleOn, CycleFirst, CycleLast, CycleShift;
  int32_t Moving;
  int32_t Style;  // 0 plain, 1 mirrored, 2 row wave, 3 column wave
  int32_t WavePhase;
  AcfAnim* Anim;  // owned by the object
  int32_t Sequence;
  int32_t StartX, StartY, EndX, EndY;
  int32_t X, Y;
  int32_t Blend;  // 0 opaque, 1 half, 2 add, 3 subtract
  int32_t MoveFrames, MoveStep;
  int32_t RampOn, Level, LevelTo, LevelStep;  // brightness, 1024 unchanged
};
extern BattFxObj gBattFxObj[BATT_FX_OBJECTS];

// A combatant mover: moves one combatant's position in a straight line.
struct BattMover {
  int32_t Active;
  int32_t IsEnemy;  // 0 the party's positions, else the enemies'
  int32_t Index;
  int32_t StartX, StartY, EndX, EndY;
  int32_t Frames, Step;
};
extern BattMover gBattMover[BATT_MOVERS];

// The combatants' current positions and their home places.
extern int gBattPartyX[4], gBattPartyY[4];
extern int gBattEnemyX[6], gBattEnemyY[6];
extern const int gBattPartyHomeX[4], gBattPartyHomeY[4];
extern const int gBattEnemyHomeX[6], gBattEnemyHomeY[6];

// Process handlers of phases 3 (load the current row's script) and 4 (run it,
// then the status labels, then the end of the action). Both return 1.
int BattPhaseActionStart();
int BattPhaseAction();
// Loads "DATA\Battle\Scr\<name>" in place of the current script and seeks
// label 0; 1, or 0 when the file is missing or unreadable (nothing loaded).
int BattScrLoad(const char* name);
// The same from a member of "DATA\Battle\Scr\BatVsr.PAK".
int BattScrLoadPak(const char* name);
// Sets the program counter after the first byte pair FE label; 1 when found,
// 0 when not (no position) or nothing is loaded.
int BattScrGotoLabel(int label);
// Runs opcodes until one waits (1) or the script ends (0).
int BattScrRun();
// Ends the script as its end opcode does, for a fault found by a handler. 0.
int BattScrAbort();
// The same for a fault of the script's own, said once on standard error with
// the script's file and why.
int BattScrFault(const std::string& why);
// Seeks the label an action asks for; a file without it is said once. 1 when found.
int BattScrSeekActionLabel(int label);
// Frees the script, the effect objects and the overlay, clears the labels and
// puts every combatant home. 1.
int BattScrReset();
// Ends the action after its script and hands on to BattEndAction. 0.
int BattScrFinish();
// The action-script records at a battle's start: nothing loaded, every object,
// mover, result number and label idle, everyone home. 1.
int BattScrResetState();
