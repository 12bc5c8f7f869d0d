// The minigame scene (32): event scripts start its small games, each a state
// machine run by the scene's process and drawn by its draw function, leaving
// its result in the event registers and story bytes before it returns to the
// scene it came from. Kinds: 0 drum lottery, 1 quiz, 2 ambush, 3 panel
// puzzle, 4 shooting gallery.
#pragma once

#include <cstdint>

struct GfxImage;
struct G3dModel;
struct WinList;
struct AcfAnim;

enum : int {
  MINI_LOTTERY = 0,
  MINI_QUIZ = 1,
  MINI_AMBUSH = 2,
  MINI_PANELS = 3,
  MINI_GALLERY = 4,
};
constexpr int MINI_STATE_SETUP = 0;
constexpr int MINI_STATE_FINISH = 255;

constexpr int QUIZ_CATEGORIES = 9;
constexpr int QUIZ_PER_CATEGORY = 10;
constexpr int QUIZ_ANSWERS = 4;
constexpr int QUIZ_QUESTION_MAX = 70;  // bytes of Big5
constexpr int QUIZ_TEXT_W = 430;
constexpr int QUIZ_TEXT_H = 160;

constexpr int GALLERY_SLOTS = 4;
constexpr int GALLERY_KINDS = 8;
constexpr int GALLERY_SPAWN_ROWS = 80;  // the closing row included
constexpr int GALLERY_CAMERA_ROWS = 18;

// The scene's one record; each kind gives the working fields its meaning.
struct MiniGame {
  int32_t ReturnScene;
  int32_t Kind;
  int32_t State;
  GfxImage* Picture;
  int32_t Timer;  // the lottery's t; the gallery's frame counter
  // Lottery: drum, stand and ball, and the turns made.
  G3dModel* Models[3];
  int32_t Turns;
  // Quiz.
  uint16_t* TextImage;  // QUIZ_TEXT_W x QUIZ_TEXT_H
  int32_t Cursor;
  int32_t Category;
  int32_t Order[QUIZ_PER_CATEGORY];
  int32_t Counter;
  WinList* Answers;
  int32_t CorrectRow;
  uint32_t TimeBase;  // ms tick
  int32_t IconPhase;
  int32_t SecondsUsed;
  int32_t Ticker;
  // Panel puzzle and ambush: the ambush reads the puzzle's first two fields
  // under its own names.
  union {
    int32_t BoardSize;  // 0 for 3 x 3, 1 for 5 x 5; after a win the closing pause's frames
    int32_t ScriptPos;  // the ambush script's read position
  };
  union {
    int32_t ScrambleCount;
    int32_t ScriptWait;  // frames before the ambush script goes on
  };
  int32_t PanelCursor;  // -1 before play
  int32_t TimeLeft;     // frames
  GfxImage* BackImage;
  GfxImage* LevelPicture;
};
extern MiniGame gMiniGame;

// The panel puzzle's board: 1 = the panel shows its part of the picture.
constexpr int PANEL_MAX = 25;
extern uint8_t gPanelLit[PANEL_MAX];
// The ambush's attackers: frames since each appeared (8 bits), and the
// direction of each one's throw.
constexpr int AMBUSH_SLOTS = 7;
constexpr int AMBUSH_PATHS = 21;
extern uint8_t gAmbushTimer[AMBUSH_SLOTS];
extern uint8_t gAmbushDir[AMBUSH_SLOTS];
extern const uint8_t gAmbushScript[];
extern const char* const gAmbushPaths[AMBUSH_PATHS];

struct QuizQuestion {
  const char* Question;
  uint16_t Correct;
  const char* Answers[QUIZ_ANSWERS];
};
extern const QuizQuestion gQuizQuestions[QUIZ_CATEGORIES * QUIZ_PER_CATEGORY];

// Lottery rank (0 best) to prize and ball colour.
constexpr int LOTTERY_RANKS = 7;
extern const uint16_t gLotteryPrizes[LOTTERY_RANKS];
extern const uint8_t gLotteryColours[LOTTERY_RANKS][3];
extern const int16_t gLotteryBallPath[50];

// A target kind of the gallery: where it starts, how many frames it has
// before it hits the player, and its movement letters, one per frame.
struct GalleryKind {
  int16_t X, Y;
  int16_t Countdown;
  const char* Moves;
};
extern const GalleryKind gGalleryKinds[GALLERY_KINDS];
struct GallerySpawn {
  int16_t Frame;
  int16_t Kind;  // -1 closes the table
};
extern const GallerySpawn gGallerySpawns[GALLERY_SPAWN_ROWS];
struct GalleryCamera {
  int16_t Frame, X, Y, Width;  // width -1 ends the path
};
extern const GalleryCamera gGalleryCamera[GALLERY_CAMERA_ROWS];

// The gallery's working state beside the record.
struct GalleryTarget {
  AcfAnim* Anim;
  int32_t Pos;  // -1 free, 0 and up walking, 256 and up hit
  int32_t Front;
  int32_t X, Y;
  int32_t Kind;
  int32_t Countdown;
};
struct Gallery {
  GfxImage* Front;
  GfxImage* Other;
  GfxImage* CrossHair;
  GfxImage* Doors;
  GalleryTarget Slots[GALLERY_SLOTS];
  int32_t Length;
  int32_t Lives;
  int32_t SpawnIndex;
  int32_t CameraIndex;
  int32_t NextSlot;
  int32_t Flash;
  int32_t MouseX, MouseY;
  int32_t CamX, CamY, CamW;
  int32_t GoalX, GoalY, GoalW;
};
extern Gallery gGallery;

// ReturnScene := the current scene, Kind := kind, State := 0, then scene 32
// (whose process runs at once).
void MiniSceneEnter(int kind);
// Kind and State := 0 and back to ReturnScene.
void MiniSceneLeave();
// The kind's process; a kind without one leaves at once with register 5 := 0.
int MiniSceneProcess();
// The kind's draw; for kinds 0-3 on drawn frames the view (32, 32, 576 x 336)
// then goes to the back surface (the gallery writes the screen itself).
void MiniSceneDraw(int drawn);

int MiniLotteryProcess();
void MiniLotteryDraw(int drawn);
// The rank cascade: one roll below 1 of 256 gives 0, else fresh rolls below
// 2, 4, 8, 16, 32 give 1-5, and 6 when every roll failed.
int MiniLotteryDrawRank();

int MiniQuizProcess();
void MiniQuizDraw(int drawn);
// Fills order[0..n-1] with a permutation: for each i, GameRand() % n until a
// free slot comes up, which takes i.
void MiniQuizShuffle(int32_t* order, int n);
// Rows of the question revealed e ms after it appeared: a 30-pixel line every
// 430 ms, all 150 from the fifth on.
int MiniQuizWipeRows(uint32_t e);
// 1 when quiz category c is marked solved in the story bytes.
int MiniQuizSolved(int c);

int MiniLightsProcess();
void MiniLightsDraw(int drawn);
// Board width (3 or 5) and panel size (100 or 60) of a BoardSize.
int MiniLightsWidth(int boardSize);
int MiniLightsPanelSize(int boardSize);
// Flips panel p and its neighbours above, below, left and right on a board of
// width w.
void MiniLightsPress(int p, int w);
// The panel under a pointer: column (x - 170) / s and row (y - 50) / s,
// truncated toward zero; false when either is off the board.
bool MiniLightsPanelAt(int boardSize, int x, int y, int* column, int* row);

int MiniAmbushProcess();
void MiniAmbushDraw(int drawn);
// The direction of a throw from an attacker at (dx, dy) from the player (map
// pixels): 0 down, 1 down-left ... 7 down-right.
int MiniAmbushAim(int dx, int dy);

int MiniGalleryProcess();
void MiniGalleryDraw(int drawn);
// The gallery's camera step: the path's row of this frame sets the goal, then
// each of x, y and width moves towards it by at most 16, the view kept inside
// the 640 x 480 scene.
void MiniGalleryCameraStep();
// The shot at the pointer (screen coordinates) through the camera: every
// walking target in front within 26 x 34 pixels is hit. The targets hit.
int MiniGalleryShoot(int mouseX, int mouseY);
// The grey level (0-255) of the closing caption at a counter of the end.
int MiniGalleryCaptionGrey(int counter);
