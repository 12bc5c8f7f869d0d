// The panel puzzle: a picture cut into 3 x 3 or 5 x 5 panels, scrambled by
// random presses; a press flips a panel and its four neighbours, and the
// player has to light every panel before the time runs out. Each win raises
// the level in the story bytes: the next picture, and from level 2 the larger
// board.
#include <cstring>

#include "field/map_view.h"
#include "field/mini.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "platform/input.h"

uint8_t gPanelLit[PANEL_MAX];

namespace {

enum { PLAY = 1, SCRAMBLE = 2, CLOSING = 3 };

constexpr int kScramblePresses = 30;  // the frame after the 30th switches to play: 31 presses
constexpr int kTimeSmall = 1200, kTimeLarge = 2700;
constexpr int kClosingFrames = 60;
constexpr int kSeWon = 39, kSeTimeUp = 40;
constexpr int kDigitW = 48, kDigitH = 80, kDigitY = VIEW_H, kTensX = 56, kUnitsX = 104, kDigitsAtY = 256;
constexpr int kBoardX = 170, kBoardY = 50;
constexpr int kLevels = 5;

MiniGame& M = gMiniGame;

void Free(GfxImage*& image) {
  GfxFreeImage(image);
  image = nullptr;
}

void Start() {
  M.BackImage = UiLoadCgr("MG03Back.CGR");
  // Only levels 0-4 have a picture; a later level plays without one.
  const int level = gStoryFlags[STORY_PANEL_LEVEL];
  char name[16];
  std::snprintf(name, sizeof name, "MG03Pic%d.CGR", level);
  M.LevelPicture = level < kLevels ? UiLoadCgr(name) : nullptr;
  std::memset(gPanelLit, 1, sizeof gPanelLit);
  const bool large = level > 1;
  M.BoardSize = large ? 1 : 0;
  M.TimeLeft = large ? kTimeLarge : kTimeSmall;
  M.ScrambleCount = 0;
  M.PanelCursor = -1;
  M.State = SCRAMBLE;
}

void Scramble() {
  const int w = MiniLightsWidth(M.BoardSize);
  MiniLightsPress(GameRand() % (w * w), w);
  if (M.ScrambleCount++ == kScramblePresses) M.State = PLAY;
}

void Play() {
  const int w = MiniLightsWidth(M.BoardSize), n = w * w;
  if (--M.TimeLeft <= 0) {
    SndPlaySe(kSeTimeUp);
    gEvtReg[EVT_REG_RESULT] = 0;
    M.State = MINI_STATE_FINISH;
    return;
  }
  if (M.PanelCursor == -1) M.PanelCursor = 0;
  int& c = M.PanelCursor;
  bool arrow = false;
  if (InpIsKeyPressed(INP_KEY_UP)) {
    arrow = true;
    if (c >= w) c -= w;
  }
  if (InpIsKeyPressed(INP_KEY_DOWN)) {
    arrow = true;
    if (c < n - w) c += w;
  }
  if (InpIsKeyPressed(INP_KEY_LEFT)) {
    arrow = true;
    if (c % w > 0) c -= 1;
  }
  if (InpIsKeyPressed(INP_KEY_RIGHT)) {
    arrow = true;
    if (c % w < w - 1) c += 1;
  }
  if (arrow) {
    const int s = MiniLightsPanelSize(M.BoardSize);
    PlatWarpPointer(kBoardX + s / 2 + s * (c % w), kBoardY + s / 2 + s * (c / w));
  }
  const int x = InpGetMouseX(), y = InpGetMouseY();
  if (x >= VIEW_X && y >= VIEW_Y) {
    int column, row;
    if (!MiniLightsPanelAt(M.BoardSize, x, y, &column, &row)) return;
    c = row * w + column;
  }
  if (InpIsKeyPressed(INP_KEY_CONFIRM) || InpGetMouseButton(2)) MiniLightsPress(c, w);
  for (int i = 0; i < n; ++i)
    if (!gPanelLit[i]) return;
  const int level = ++gStoryFlags[STORY_PANEL_LEVEL];
  gEvtReg[EVT_REG_RESULT] = level;
  M.BoardSize = 0;
  M.State = CLOSING;
  SndPlaySe(kSeWon);
}

void Close() {
  if (M.BoardSize++ == kClosingFrames) M.State = MINI_STATE_FINISH;
}

void Finish() {
  Free(M.BackImage);
  Free(M.LevelPicture);
  MiniSceneLeave();
}

}  // namespace

int MiniLightsWidth(int boardSize) { return boardSize ? 5 : 3; }
int MiniLightsPanelSize(int boardSize) { return boardSize ? 60 : 100; }

void MiniLightsPress(int p, int w) {
  const int n = w * w;
  if (p < 0 || p >= n) return;
  auto flip = [](int i) { gPanelLit[i] ^= 1; };
  flip(p);
  if (p >= w) flip(p - w);
  if (p < n - w) flip(p + w);
  if (p % w > 0) flip(p - 1);
  if (p % w < w - 1) flip(p + 1);
}

bool MiniLightsPanelAt(int boardSize, int x, int y, int* column, int* row) {
  // Truncating divisions: a point up to one panel left of or above the board
  // still counts as column or row 0.
  const int s = MiniLightsPanelSize(boardSize), w = MiniLightsWidth(boardSize);
  *column = (x - kBoardX) / s;
  *row = (y - kBoardY) / s;
  return *column >= 0 && *column < w && *row >= 0 && *row < w;
}

int MiniLightsProcess() {
  switch (M.State) {
    case MINI_STATE_SETUP: Start(); break;
    case SCRAMBLE: Scramble(); break;
    case PLAY: Play(); break;
    case CLOSING: Close(); break;
    case MINI_STATE_FINISH: Finish(); break;
    default: break;
  }
  return 1;
}

void MiniLightsDraw(int drawn) {
  if (!drawn || M.State == MINI_STATE_SETUP || M.State == MINI_STATE_FINISH) return;
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, M.BackImage, 0, 0, VIEW_W, VIEW_H, 0);
  const int tens = M.TimeLeft / 300, units = (M.TimeLeft / 30) % 10;
  if (tens > 0)
    GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, kTensX, kDigitsAtY, M.BackImage, kDigitW * tens, kDigitY, kDigitW,
                 kDigitH, 0);
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, kUnitsX, kDigitsAtY, M.BackImage, kDigitW * units, kDigitY, kDigitW,
               kDigitH, 0);
  // In the closing pause BoardSize counts frames, so either board may be
  // drawn: every panel is lit then, and both boards cover the whole picture.
  const int w = MiniLightsWidth(M.BoardSize), s = MiniLightsPanelSize(M.BoardSize);
  for (int row = 0; row < w; ++row)
    for (int column = 0; column < w; ++column)
      if (gPanelLit[row * w + column])
        GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, kBoardX + s * column, kBoardY + s * row, M.LevelPicture,
                     s * column, s * row, s, s, 0);
  if (M.State != CLOSING && M.PanelCursor >= 0)
    WinDrawFrameMode(gScreenBuf, SCREEN_W, SCREEN_H, kBoardX + s * (M.PanelCursor % w),
                     kBoardY + s * (M.PanelCursor / w), s, s, 0, 1, 2);
}
