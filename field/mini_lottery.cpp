// The drum lottery: the rank is drawn and its prize given at set-up; the
// camera flies in, the player turns the drum and stops it, and a ball in the
// rank's colour rolls out.
#include "field/map_view.h"
#include "field/mini.h"
#include "game/bgm.h"
#include "game/items.h"
#include "game/random.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/image.h"
#include "media/input.h"
#include "media/math.h"
#include "media/text.h"

// Prize item for each rank, as indexed by MiniLotteryDrawRank; SetUp adds the drawn rank's item to
// the inventory.
const uint16_t gLotteryPrizes[LOTTERY_RANKS] = {142, 332, 71, 13, 44, 14, 1};
// RGB colour per rank, applied to every polygon of the ball model so the ball that rolls out shows
// the rank.
const uint8_t gLotteryColours[LOTTERY_RANKS][3] = {
    {255, 255, 0}, {0, 255, 255}, {255, 0, 255}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0}, {255, 255, 255},
};
// One entry per rolling frame: frames 0 to 49 each move the ball by the negated entry, so the
// table's shape is the ball's path.
const int16_t gLotteryBallPath[50] = {
    0,   0,   0,   0,   0, 0,  0,  0,  0,  0, 8,   8,   10,  10,  12, 12, 15, 18, 18, 20, 20, 20, 30, 0, 0,
    -30, -30, -20, -10, 0, 10, 20, 30, 30, 0, -20, -20, -10, -10, 0,  10, 10, 20, 10, 0,  0,  0,  0,  0, 0,
};

namespace {

enum { DRUM = 0, STAND = 1, BALL = 2 };
enum { FLIGHT = 1, WAITING = 2, TURNING = 3, STOPPING = 4, ROLLING = 5 };

// The flight runs while t goes 60, 59, ... 0 and moves on when t drops below 0, so it lasts 61
// frames.
constexpr int kFlightFrames = 60;  // t counts 60 down to 0
constexpr int kTurnStep = 5;
constexpr int kFullTurn = 360;
constexpr int kStopEnd = 36;
constexpr int kBallFrames = 50;
constexpr int kBallSound = 23;
constexpr int kRollEnd = 60;
constexpr int kSeTurn = 45;
constexpr int kSeBall = 44;
constexpr int kBoxX = 128, kBoxY = 288, kBoxW = 320;
constexpr int kBoxOneLine = 32, kBoxTwoLines = 64;

const char* const kModelFiles[3] = {"DATA\\FIELD\\EFF\\GARA.VTM", "DATA\\FIELD\\EFF\\GStand.VTM",
                                    "DATA\\FIELD\\EFF\\GBall.VTM"};
constexpr const char* kTexture = "DATA\\FIELD\\EFF\\GARA.BMP";
constexpr const char* kPicture = "GARABACK.CGR";
// "Key 1 (left mouse button) turns", then "key 2 (right mouse button) stops".
#define LOTTERY_TURN_HELP \
  "\xA5\x48\xAB\xF6\xC1\xE4\xA2\xB0\xA1\x5D\xB7\xC6\xB9\xAB\xA5\xAA\xC1\xE4\xA1\x5E\xA6\x5E\xC2\xE0"
constexpr const char* kTurnHelp = LOTTERY_TURN_HELP;
constexpr const char* kBothHelp = LOTTERY_TURN_HELP
    "\n\xA5\x48\xAB\xF6\xC1\xE4\xA2\xB1\xA1\x5D\xB7\xC6\xB9\xAB\xA5\x6B\xC1\xE4\xA1\x5E\xB0\xB1\xA4\xEE";
#undef LOTTERY_TURN_HELP
constexpr uint16_t kBoxColour = 7;
constexpr int kBoxHalf = 1;

MiniGame& M = gMiniGame;

bool Confirmed() { return InpIsKeyPressed(INP_KEY_CONFIRM) || InpGetMouseButton(2); }
bool Cancelled() { return InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3); }

// Fixes the result before any play: the rank is drawn, the ball recoloured, the rank stored in
// EVT_REG_FORM and the prize added, so turning and stopping only animate a result already decided.
void SetUp() {
  M.Picture = UiLoadCgr(kPicture);
  for (int i = 0; i < 3; ++i) M.Models[i] = G3dLoadModel(kModelFiles[i]);
  const int rank = MiniLotteryDrawRank();
  G3dModel* ball = M.Models[BALL];
  const uint16_t colour = GfxMakeColour(gLotteryColours[rank][0], gLotteryColours[rank][1], gLotteryColours[rank][2]);
  for (int i = 0; ball && i < ball->PolygonCount; ++i) ball->Polygons[i].Colour = colour;
  gEvtReg[EVT_REG_FORM] = static_cast<uint8_t>(rank);
  ItemAdd(gLotteryPrizes[rank]);  // a full list loses it
  G3dSetModelPos(M.Models[DRUM], 0, 0, 0);
  G3dSetModelPos(M.Models[STAND], 0, 0, 0);
  // The ball is parked far from the drum until STOPPING places it at the mouth.
  G3dSetModelPos(ball, 8000, 8000, 8000);
  G3dSetModelRot(M.Models[DRUM], 0, 180, 0);
  G3dSetClipZ(0, 5000);
  G3dSetTarget(gScreenBuf, SCREEN_W, SCREEN_H);
  G3dSetViewport(32, 32, 608, 368, 640, 368, 1);
  G3dSetCameraPos(0, 300, 0);
  G3dSetCameraRot(30, 0, 0);
  G3dLoadTexture(1, kTexture);
  G3dOffsetTextures(M.Models[DRUM], 1);
  G3dOffsetTextures(M.Models[STAND], 1);
  M.State = FLIGHT;
  M.Timer = kFlightFrames;
}

void Finish() {
  for (G3dModel*& m : M.Models) {
    G3dFreeModel(m);
    m = nullptr;
  }
  GfxFreeImage(M.Picture);
  M.Picture = nullptr;
  MiniSceneLeave();
}

}  // namespace

// Each rank gets its own GameRand draw, tried in order: rank 0 on 1 in 256; then rank r on a draw
// below 2^r, e.g. 2/256 for rank 1 and 32/256 for rank 5; any rank not hit by then falls to the
// last rank.
int MiniLotteryDrawRank() {
  if (GameRand() % 256 == 0) return 0;
  for (int rank = 1; rank < LOTTERY_RANKS - 1; ++rank)
    if (GameRand() % 256 < (1 << rank)) return rank;
  return LOTTERY_RANKS - 1;
}

int MiniLotteryProcess() {
  int& t = M.Timer;
  switch (M.State) {
    case MINI_STATE_SETUP: SetUp(); break;
    case FLIGHT:
      // As t falls from 60 to 0 the orbit radius terms shrink from 2620 and 2540 to 700 and 600,
      // the height from 220 to 100 and the yaw from 660 to 180, so the camera spirals in and ends
      // facing the drum.
      G3dSetCameraPos(MathSin(8 * t) * (32 * t + 700) / 4096, 2 * t + 100, MathCos(8 * t) * (32 * t + 600) / 4096);
      G3dSetCameraRot(t / 2, 8 * t + 180, 0);
      M.Turns = 0;
      if (--t < 0) M.State = WAITING;
      break;
    case WAITING:
      // Stopping is offered only after at least one full turn and is checked first, so cancel wins
      // when both are pressed.
      if (M.Turns >= 1 && Cancelled()) {
        t = 0;
        M.State = STOPPING;
      } else if (Confirmed()) {
        SndPlaySe(kSeTurn);
        t = 0;
        ++M.Turns;
        M.State = TURNING;
      }
      break;
    case TURNING:
      // 360 is a multiple of 5, so t hits kFullTurn exactly after 72 frames and the equality test
      // ends the turn.
      t += kTurnStep;
      G3dSetModelRot(M.Models[DRUM], 0, 180, t);
      if (t == kFullTurn) M.State = WAITING;
      break;
    case STOPPING:
      G3dSetModelRot(M.Models[DRUM], 0, 2 * t + 180, 0);
      G3dSetModelRot(M.Models[STAND], 0, 2 * t, 0);
      G3dSetCameraPos(0, 100, 600);
      // t runs 0, 2, ... 36, rotating the drum from 180 to 252 and the stand from 0 to 72 over 19
      // frames; at 38 the ball appears.
      t += 2;
      if (t > kStopEnd) {
        M.State = ROLLING;
        t = 0;
        G3dSetModelPos(M.Models[BALL], 70, -130, 170);
      }
      break;
    case ROLLING:
      if (t < kBallFrames) G3dMoveModel(M.Models[BALL], 1, -gLotteryBallPath[t], 6);
      if (t == kBallSound) SndPlaySe(kSeBall);
      // t stops at 60; from then on a confirm press ends the game.
      if (t < kRollEnd)
        ++t;
      else if (Confirmed())
        Finish();
      break;
    case MINI_STATE_FINISH: Finish(); break;
    default: break;
  }
  return 1;
}

void MiniLotteryDraw(int drawn) {
  if (!drawn || M.State < FLIGHT || M.State > ROLLING) return;
  GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, M.Picture, 0, 0, VIEW_W, VIEW_H, 0);
  G3dBeginScene();
  // No culling: the drum and the stand stand at the origin, which the
  // whole-model test would throw away from some angles.
  for (const G3dModel* m : M.Models) G3dAddModel(m, 0);
  G3dRenderScene();
  if (M.State == WAITING || M.State == TURNING) {
    // The two-line help appears once Turns reaches 1, the same condition WAITING uses to allow
    // stopping.
    const bool both = M.Turns >= 1;
    WinDrawTextBoxMode(gScreenBuf, SCREEN_W, SCREEN_H, kBoxX, kBoxY, kBoxW, both ? kBoxTwoLines : kBoxOneLine,
                       both ? kBothHelp : kTurnHelp, kBoxColour, kBoxHalf);
  }
}
