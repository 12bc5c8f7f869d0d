// Command input (phase 0): each able, player-controlled member picks one of
// six commands in the command window and, where it needs one, a target, by
// keyboard and mouse; the command window, the target views and the draws of
// phases 1-5 over the battle view.
#pragma once

#include <cstdint>

constexpr int BATT_MENU_KINDS = 6;      // attack, technique, magic, item, other action, flee
constexpr int BATT_MENU_MAX_ROWS = 13;  // visible rows of a technique or magic list
constexpr int BATT_MENU_ROW_H = 20;
constexpr int BATT_HELP_TEXT = 256;
constexpr int BATT_HELP_NONE = 0xFFFF;  // gBattHelpRow: the next hover copies again
constexpr int BATT_PICK_FAR = 819200;   // more than any squared distance on the screen

// The command window's place: x, y, width and a height per command.
struct BattMenuRect {
  int x, y, width;
  int height[BATT_MENU_KINDS];
};
extern const BattMenuRect gBattMenuRect;
// Offsets of the 32 x 32 command icons inside the window.
extern const int gBattMenuIconX[BATT_MENU_KINDS];
extern const int gBattMenuIconY[BATT_MENU_KINDS];

// The window's state (gBattActiveMember and gBattTargetCursor are the
// scene's). Reset at every battle start.
extern int gBattMenuKind;
extern int gBattMenuCursor[BATT_MENU_KINDS];
extern int gBattMenuTop[BATT_MENU_KINDS];
extern int gBattMenuRows[BATT_MENU_KINDS];
extern int gBattCmdTargeting;
extern int gBattMenuSliding;
extern int gBattMenuSlideStep;
extern int gBattSlideBox[4];  // x, y, width, height
extern int gBattMenuHoldUp, gBattMenuHoldDown;
extern char gBattHelpText[BATT_HELP_TEXT];
extern int gBattHelpShown;
extern int gBattHelpX, gBattHelpY;
extern int gBattHelpRow;
extern int gBattHideAllowed, gBattCheerAllowed;
extern int gBattMenuMouseX, gBattMenuMouseY, gBattTargetMouseX, gBattTargetMouseY;

// The window's state at a battle's start. 1.
int BattCmdResetState();
// Phase 0's process handler, once per frame. Always 1.
int BattPhaseCommand();
// 1 while hide may be chosen: fewer members before the active one hide than
// living non-guest members less one.
int BattCmdHideAllowed();
// Clamps the technique and magic lists' cursor, rows and first row. 1.
int BattCmdFixListView();
// The window opened for the active member on its last command: at the start
// of a battle and of every round. 1.
int BattCmdPrepareRound();
// Keyboard in the window: 0 when a command was accepted or a previous member
// restored, else 1 (the mouse handler then runs).
int BattCmdKeyMenu();
// Commits the highlighted command: 1 when accepted (target selection starts),
// 0 when refused (nothing changes on the screen).
int BattCmdCommit();
// Keyboard during target selection: 0 when it committed or cancelled, else 1.
int BattCmdKeyTarget();
// The next able member's window, or phase 1 after the last. 1.
int BattCmdNextMember();
int BattCmdMouseMenu();
int BattCmdMouseTarget();
// Moves the highlight to the command icon or list row under the point. 1.
int BattCmdMouseHover(int x, int y);
// The target cursor onto the candidate nearest the point (scopes 0 and 1). 1.
int BattCmdMousePickTarget(int x, int y);
// The highlighted row's description into gBattHelpText and the help box's
// place. 1.
int BattCmdUpdateHelp();
// One step of the window's slide-in from the active member. 1.
int BattCmdMenuSlide();

// Phase 0's draw and the command window's pieces (all into gScreenBuf).
int BattDrawPhaseCommand();
int BattMenuDraw();
int BattMenuDrawRowHighlight(int wx, int wy, int listX, int listY, int listW, int listH, int r);
// The sliding box; 0 when it is empty.
int BattDrawSelectBox();
int BattDrawEnemyName(int slot);
int BattDrawMemberName(int slot);
int BattDrawEnemyNames();
int BattDrawMemberNames();
// One combatant's sprite parts again over the darkened view; nothing for a
// fallen one.
int BattDrawTargetEnemy(int slot);
int BattDrawTargetMember(int slot);
// The target marker over every living enemy or occupied non-guest member.
int BattDrawEnemyMarkers();
int BattDrawMemberMarkers();
// The help box's size for a Big5 text of n bytes: width 0 draws nothing.
void BattHelpBoxSize(int n, int* width, int* height);

// The draws of phases 1-5.
int BattDrawPhaseTurnStart();
int BattDrawPhaseNextAction();
int BattDrawPhaseActionStart();
int BattDrawPhaseAction();
int BattDrawPhaseVanish();
// The zoom picture: the zoom rectangle of gScreenBuf scaled to the view at
// half resolution, blended half and half with what it showed. Nothing when
// on is 0. 1.
int BattDrawGhostBlur(int on, int x, int y, int width, int height);
// The falling status labels of combatants that just received a status. 1.
int BattDrawStatusLabels();
// The drop of a status label above its place for flash timer t.
int BattStatusLabelDrop(int t);
