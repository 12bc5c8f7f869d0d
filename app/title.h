// The title: scene 130 sets it up and hands over to scene 129, where seven
// cards of the logo fly in, the logo fades in, petals fall until a key, and a
// fade leads to the menu of new game, load and options.
#pragma once

#include <cstdint>

struct AcfAnim;
struct GfxImage;

// Title states (gTitleState).
enum : int {
  TITLE_STATE_CARDS = 0,
  TITLE_STATE_FADE_IN = 1,
  TITLE_STATE_IDLE = 2,
  TITLE_STATE_FADE_OUT = 3,
  TITLE_STATE_MENU_SETUP = 4,
  TITLE_STATE_MENU = 5,
  TITLE_STATE_NEW_GAME = 6,
};

constexpr int TITLE_PETALS = 5;
constexpr int TITLE_ROWS = 3;  // new game, load, options
constexpr int TITLE_MUSIC = 17;
constexpr uint32_t TITLE_IDLE_MS = 20000;  // the idle title starts the opening again after this

extern int gTitleState;
// Frames in states 0, 1, 3 and 6; the tick count noted in state 2; the menu
// row in states 4 and 5.
extern uint32_t gTitleTimer;
extern GfxImage* gTitleLogo;   // "LOGO.CGR": the picture in rows 0-479, the menu strip from row 480
extern GfxImage* gTitleCards;  // "OHUDA.CGR", held with the logo
extern AcfAnim* gTitlePetals[TITLE_PETALS];
extern int gTitlePetalTimer[TITLE_PETALS];
extern int gTitlePetalX[TITLE_PETALS];
extern int gTitleRowLight[TITLE_ROWS];  // -20 ... 0

// Scene 130: loads the pictures and the petals, starts the title's music and
// sets the field to begin a new game; switches to scene 129.
int TitleSceneEnter();
// Frees the pictures and the petals and switches to the field.
int TitleSceneLeave();
int TitleSceneProcess();
void TitleSceneDraw(int drawn);
