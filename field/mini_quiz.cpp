// The quiz: nine categories of ten questions; each question is wiped in and
// has seven seconds, counted down by five icons from the third second; one
// wrong answer ends the round, ten right ones mark the category solved.
#include <algorithm>

#include "field/map_view.h"
#include "field/mini.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/winlist.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

// Questions are stored category by category: question q of category c sits at c *
// QUIZ_PER_CATEGORY + q.
const QuizQuestion gQuizQuestions[QUIZ_CATEGORIES * QUIZ_PER_CATEGORY] = {
#include "quiz_table.inc"
};

namespace {

enum { CHOOSING = 1, NEXT = 2, ANSWERING = 3, RESULT = 4 };

constexpr const char* kSelectPicture = "QSELECT.CGR";
constexpr const char* kQuestionPicture = "QBACK.CGR";

// The category grid, in picture coordinates (the picture fills the view) and
// on the screen.
constexpr int kTileW = 96, kTileH = 48;
constexpr int kSolvedTileY = 336;         // solved tiles: (96 c % 3, 336 + 48 c / 3)
constexpr int kGridX = 128, kGridY = 96;  // picture position of tile 0
constexpr int kCellW = 112, kCellH = 64;
constexpr int kStampX = 288, kStampY = 384, kStampW = 96, kStampH = 64, kStampRaise = 8;
constexpr int kCursorX = 288, kCursorY = 336;
constexpr int kScreenGridX = VIEW_X + kGridX, kScreenGridY = VIEW_Y + kGridY;
constexpr int kTickerY = 482, kTickerW = 380, kTickerH = 22, kTickerWrap = 512, kTickerStep = 2;
constexpr int kTickerAtX = 128, kTickerAtY = 320;

// The question.
constexpr int kTextSize = 30;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextAtX = 128, kTextAtY = 70;
constexpr int kLineH = 30, kWipeMs = 430, kWipeLines = 5;
constexpr int kListW = 380, kListH = 96, kListAtX = 178, kListAtY = 264;
constexpr int kListNoWindow = -1;

// The clock.
constexpr uint32_t kCountdownStart = 2000;  // ms before the icons start going
// Answer and DrawAnswering both treat an elapsed time above 6999 ms as past the limit.
constexpr uint32_t kTimeLimit = 6999;       // more than this is no answer
constexpr uint32_t kResultEnd = 8000;       // the result shows until then
constexpr int kIcons = 5, kSecondsMax = 4, kIconFrames = 4, kIconFrameMs = 250;
constexpr int kIconSize = 32, kIconY = 512, kIconAtX = 64, kIconAtY = 200;
constexpr int kFaceSize = 88, kFaceY = 336, kFaceAtX = 72, kFaceAtY = 264;
constexpr int kRightFaceX = 392, kWrongFaceX = 480, kResultFaceY = 424;

constexpr int kSeRight = 39, kSeWrong = 40;

MiniGame& M = gMiniGame;

void DrawPicture(int x, int y, int sx, int sy, int w, int h, int transparent) {
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, x, y, M.Picture, sx, sy, w, h, transparent);
}

bool AllSolved() {
  for (int c = 0; c < QUIZ_CATEGORIES; ++c)
    if (!MiniQuizSolved(c)) return false;
  return true;
}

void SetUp() {
  // With nothing left to choose the round could never end.
  if (AllSolved()) {
    gEvtReg[EVT_REG_RESULT] = 0;
    MiniSceneLeave();
    return;
  }
  M.State = CHOOSING;
  M.Picture = UiLoadCgr(kSelectPicture);
  // Solved categories are marked in the loaded picture itself: the cell gets the solved tile and
  // the stamp is copied 8 pixels higher with transparency. For c = 4 the cell is at (240, 160) and
  // the tile comes from (96, 384).
  for (int c = 0; M.Picture && c < QUIZ_CATEGORIES; ++c) {
    if (!MiniQuizSolved(c)) continue;
    const int x = kGridX + kCellW * (c % 3), y = kGridY + kCellH * (c / 3);
    GfxCopyImageRect(M.Picture, x, y, M.Picture, kTileW * (c % 3), kSolvedTileY + kTileH * (c / 3), kTileW, kTileH, 0);
    GfxCopyImageRect(M.Picture, x, y - kStampRaise, M.Picture, kStampX, kStampY, kStampW, kStampH, 1);
  }
  M.TextImage = static_cast<uint16_t*>(PlatAlloc(QUIZ_TEXT_W * QUIZ_TEXT_H * sizeof(uint16_t), true));
  M.Cursor = 0;
  M.Ticker = 0;
}

void Choose() {
  // Arrow keys move the cursor on the 3 x 3 grid and stop at its edges instead of wrapping.
  if (InpIsKeyPressed(INP_KEY_UP) && M.Cursor >= 3) M.Cursor -= 3;
  if (InpIsKeyPressed(INP_KEY_DOWN) && M.Cursor < 6) M.Cursor += 3;
  if (InpIsKeyPressed(INP_KEY_LEFT) && M.Cursor % 3 > 0) --M.Cursor;
  if (InpIsKeyPressed(INP_KEY_RIGHT) && M.Cursor % 3 < 2) ++M.Cursor;
  // The pointer over a column picks it, over a cell of it the cell, every
  // frame it rests there.
  const int mx = InpGetMouseX(), my = InpGetMouseY();
  // The pointer is tested after the keys, so it overrides them in the same frame. E.g. a pointer
  // 120 pixels right of and 70 below the grid's corner gives column 1, row 1, cursor 4.
  for (int col = 0; col < 3; ++col) {
    if (mx < kScreenGridX + kCellW * col || mx >= kScreenGridX + kCellW * (col + 1)) continue;
    M.Cursor = col;
    for (int row = 0; row < 3; ++row)
      if (my >= kScreenGridY + kCellH * row && my < kScreenGridY + kCellH * (row + 1)) M.Cursor = col + 3 * row;
  }
  // Confirming a category already solved does nothing, so the player stays on the grid.
  if (!(InpIsKeyPressed(INP_KEY_CONFIRM) || InpGetMouseButton(2)) || MiniQuizSolved(M.Cursor)) return;
  M.Category = M.Cursor;
  MiniQuizShuffle(M.Order, QUIZ_PER_CATEGORY);
  GfxFreeImage(M.Picture);
  M.Picture = UiLoadCgr(kQuestionPicture);
  // Counter starts at -1 because Next increments it before using it as the first question index.
  M.Counter = -1;
  M.State = NEXT;
}

void Next() {
  InpIsKeyPressed(INP_KEY_CONFIRM);
  InpClearMouse();
  if (++M.Counter >= QUIZ_PER_CATEGORY) {
    // Each byte holds eight category bits: category 8 sets bit 0 of STORY_QUIZ_SOLVED + 1.
    gStoryFlags[STORY_QUIZ_SOLVED + M.Category / 8] |= static_cast<uint8_t>(1 << (M.Category % 8));
    gEvtReg[EVT_REG_RESULT] = 1;
    gEvtReg[EVT_REG_QUIZ] = static_cast<uint8_t>(M.Category);
    M.State = MINI_STATE_FINISH;
    return;
  }
  const QuizQuestion& q = gQuizQuestions[M.Category * QUIZ_PER_CATEGORY + M.Order[M.Counter]];
  int32_t order[QUIZ_ANSWERS];
  // The answers are shown in a shuffled order, and CorrectRow records where the correct one
  // landed: with order {2, 0, 1, ...} and Correct 0, it is row 1.
  MiniQuizShuffle(order, QUIZ_ANSWERS);
  const char* rows[QUIZ_ANSWERS];
  for (int row = 0; row < QUIZ_ANSWERS; ++row) {
    rows[row] = q.Answers[order[row]];
    if (order[row] == q.Correct) M.CorrectRow = row;
  }
  WinListFree(M.Answers);
  M.Answers = WinListCreate(QUIZ_ANSWERS, kListW, kListH, rows, nullptr, nullptr);
  if (M.TextImage) {
    std::fill(M.TextImage, M.TextImage + QUIZ_TEXT_W * QUIZ_TEXT_H, uint16_t{0});
    TxtDraw(M.TextImage, QUIZ_TEXT_W, QUIZ_TEXT_H, 0, 0, QUIZ_TEXT_W, QUIZ_TEXT_H, q.Question, kTextSize, kWhite);
  }
  // TimeBase marks the question's start; the wipe, the icons and the time limit are all measured
  // from it.
  M.TimeBase = PlatGetTickCount();
  M.State = ANSWERING;
}

void Answer() {
  const int confirmed = WinListInput(M.Answers);
  // Unsigned subtraction keeps the elapsed time right across a wrap of the tick count.
  const uint32_t now = PlatGetTickCount(), elapsed = now - M.TimeBase;
  if (!confirmed) {
    if (elapsed <= kTimeLimit) return;
    // A cursor of -1 can never equal CorrectRow, so Result treats a timeout as a wrong answer.
    if (M.Answers) M.Answers->Cursor = -1;
    // The countdown shows run out.
    M.SecondsUsed = kSecondsMax;
    M.IconPhase = kIconFrames - 1;
    SndPlaySe(kSeWrong);
    M.State = RESULT;
    return;
  }
  // Only the time after the first two seconds counts. An answer at 4600 ms gives 2600: SecondsUsed
  // 2 and IconPhase 600 / 250 = 2.
  const uint32_t counted = elapsed > kCountdownStart ? elapsed - kCountdownStart : 0;
  M.SecondsUsed = static_cast<int32_t>(std::min<uint32_t>(counted / 1000, kSecondsMax));
  M.IconPhase = static_cast<int32_t>(counted % 1000 / kIconFrameMs);
  // Moving TimeBase back makes the elapsed time 7000 at once, so Result waits the remaining 1000
  // ms up to kResultEnd.
  M.TimeBase = now - (kTimeLimit + 1);
  M.State = RESULT;
  SndPlaySe(M.Answers && M.Answers->Cursor == M.CorrectRow ? kSeRight : kSeWrong);
}

void Result() {
  if (PlatGetTickCount() - M.TimeBase < kResultEnd) return;
  // A right answer goes on to the next question; anything else ends the round with result 0.
  if (M.Answers && M.Answers->Cursor == M.CorrectRow) {
    M.State = NEXT;
    return;
  }
  gEvtReg[EVT_REG_RESULT] = 0;
  M.State = MINI_STATE_FINISH;
}

void Finish() {
  GfxFreeImage(M.Picture);
  M.Picture = nullptr;
  PlatFree(M.TextImage);
  M.TextImage = nullptr;
  WinListFree(M.Answers);
  M.Answers = nullptr;
  MiniSceneLeave();
}

// rows is the number of pixel rows shown in full. partial is the width of the next 30-pixel line
// revealed so far, so each line is wiped in from left to right.
void DrawText(int rows, int partial) {
  if (!M.TextImage) return;
  GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, kTextAtX, kTextAtY, M.TextImage, QUIZ_TEXT_W, QUIZ_TEXT_H, 0, 0,
            QUIZ_TEXT_W, rows, 1);
  if (partial > 0)
    GfxBlit16(gScreenBuf, SCREEN_W, SCREEN_H, kTextAtX, kTextAtY + rows, M.TextImage, QUIZ_TEXT_W, QUIZ_TEXT_H, 0, rows,
              partial, kLineH, 1);
}

// full icons from the bottom, then the icon of the frame in the next place.
void DrawIcons(int full, int frame) {
  // Icons stack upwards from kIconAtY, one icon height apart; a frame of -1 draws no animated
  // icon.
  for (int i = 0; i < full; ++i) DrawPicture(kIconAtX, kIconAtY - kIconSize * i, 0, kIconY, kIconSize, kIconSize, 1);
  if (frame >= 0 && full < kIcons)
    DrawPicture(kIconAtX, kIconAtY - kIconSize * full, kIconSize * frame, kIconY, kIconSize, kIconSize, 1);
}

void DrawAnswering() {
  const uint32_t e = PlatGetTickCount() - M.TimeBase;
  const int rows = MiniQuizWipeRows(e);
  // At e = 1000 ms two lines (60 rows) are whole and 140 pixels of the third show; from 2150 ms
  // all five lines are whole and partial is 0.
  DrawText(rows, rows < kLineH * kWipeLines ? static_cast<int>(e % kWipeMs) : 0);
  WinListDrawEx(M.Answers, kListAtX, kListAtY, 0, kListNoWindow);
  int faceX = 0;
  if (e <= kCountdownStart || e > kTimeLimit) {
    DrawIcons(kIcons, -1);
  } else {
    // Between 2000 and 6999 ms, s is 0 to 4. At e = 3300 ms, s is 1: three full icons, animation
    // frame 1 above them, and the face from x 176.
    const int s = static_cast<int>((e - kCountdownStart) / 1000);
    DrawIcons(kSecondsMax - s, static_cast<int>(e % 1000 / kIconFrameMs));
    faceX = kFaceSize * (s + 1);
  }
  DrawPicture(kFaceAtX, kFaceAtY, faceX, kFaceY, kFaceSize, kFaceSize, 0);
}

void DrawResult() {
  DrawText(QUIZ_TEXT_H, 0);
  WinListDrawEx(M.Answers, kListAtX, kListAtY, 0, kListNoWindow);
  // The result keeps the clock as it stood at the answer. A timeout stored 4 seconds and the last
  // frame, which leaves only the final animated icon.
  DrawIcons(kSecondsMax - M.SecondsUsed, M.IconPhase);
  const bool right = M.Answers && M.Answers->Cursor == M.CorrectRow;
  DrawPicture(kFaceAtX, kFaceAtY, right ? kRightFaceX : kWrongFaceX, kResultFaceY, kFaceSize, kFaceSize, 0);
}

}  // namespace

int MiniQuizWipeRows(uint32_t e) {
  // Grows by one 30-pixel line per 430 ms and caps at five lines (150 rows) from 2150 ms on.
  return e / kWipeMs > kWipeLines - 1 ? kLineH * kWipeLines : static_cast<int>(kLineH * (e / kWipeMs));
}

int MiniQuizSolved(int c) {
  // Any index outside the categories counts as unsolved.
  if (c < 0 || c >= QUIZ_CATEGORIES) return 0;
  return (gStoryFlags[STORY_QUIZ_SOLVED + c / 8] >> (c % 8)) & 1;
}

// Builds a random permutation: each value i is put into a randomly picked empty slot, retrying
// while the slot is taken, so order[k] = i means slot k shows item i. Retries grow as the slots
// fill.
void MiniQuizShuffle(int32_t* order, int n) {
  std::fill(order, order + n, -1);
  for (int i = 0; i < n; ++i) {
    int k;
    do k = GameRand() % n;
    while (order[k] != -1);
    order[k] = i;
  }
}

int MiniQuizProcess() {
  switch (M.State) {
    case MINI_STATE_SETUP: SetUp(); break;
    case CHOOSING: Choose(); break;
    case NEXT: Next(); break;
    case ANSWERING: Answer(); break;
    case RESULT: Result(); break;
    case MINI_STATE_FINISH: Finish(); break;
    default: break;
  }
  return 1;
}

void MiniQuizDraw(int drawn) {
  if (!drawn) return;
  DrawPicture(VIEW_X, VIEW_Y, 0, 0, VIEW_W, VIEW_H, 0);
  switch (M.State) {
    case CHOOSING: {
      // The ticker shows a 380-pixel window of a 512-pixel strip and wraps. At Ticker 300 it draws
      // 212 pixels from x 300, then 168 from x 0. It advances 2 pixels per draw call, not per
      // process call.
      const int first = std::min(kTickerW, kTickerWrap - M.Ticker);
      DrawPicture(kTickerAtX, kTickerAtY, M.Ticker, kTickerY, first, kTickerH, 0);
      if (first < kTickerW) DrawPicture(kTickerAtX + first, kTickerAtY, 0, kTickerY, kTickerW - first, kTickerH, 0);
      M.Ticker = (M.Ticker + kTickerStep) % kTickerWrap;
      DrawPicture(kScreenGridX + kCellW * (M.Cursor % 3), kScreenGridY + kCellH * (M.Cursor / 3), kCursorX, kCursorY,
                  kTileW, kTileH, 1);
      break;
    }
    case ANSWERING: DrawAnswering(); break;
    case RESULT: DrawResult(); break;
    default: break;
  }
}
