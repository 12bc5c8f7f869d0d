// Scene 10, the one screen for saving and loading games (a list of the slots,
// a cursor moved by keys or mouse, a yes/no question), and what a slot holds
// of the live game: written from the field and the events, loaded into them.
#pragma once

#include "game/save.h"

struct WinList;

// Screen states.
enum : int { SAVE_STATE_LOAD_LIST = 0, SAVE_STATE_SAVE_LIST = 1, SAVE_STATE_CONFIRM = 2 };

extern int gSaveCursor;  // 0-4; 5 after a click between the boxes
extern int gSaveUpHeld, gSaveDownHeld;
extern int gSaveState;
extern int gSaveMode;  // 0 load, else save
extern WinList* gSaveYesNo;
extern uint16_t* gSaveScreen;  // the list screen under the question, 640 x 480
extern int gSaveReturnScene;
extern int gSaveLoaded;
extern int gSaveFailed;  // the last save could not be written: the text box says so

// Writes slot n (0-4) from the live game: the place, party and event
// registers in the header, then the game state (SaveWriteFile). 1 or 0.
int SaveWriteSlot(int n);
// Loads slot n into the live game and rebuilds the field there; the file is
// read and checked whole first, so a failure changes nothing. 1 or 0.
int SaveLoadSlot(int n);

// Opens scene 10: 0 load, non-zero save.
int SaveSceneEnter(int mode);
int SaveSceneLeave();
int SaveSceneProcess();
void SaveSceneDraw(int drawn);

// The screen's steps.
int SaveListKeys();
int SaveListMouse();
int SaveListPick();
int SaveLoadListInput();
int SaveSaveListInput();
int SaveAskConfirm();
int SaveConfirmInput();
int SaveConfirmAction();
int SaveDrawSlot(int i, uint16_t* buffer);
int SaveDrawSlots();
int SaveDrawListScreen();
int SaveDrawConfirm();
