// The shooting gallery: targets walk their letter strings in front of and
// behind the scenery, each costing a life when its countdown runs out before
// it is shot; from level 2 a camera zooms and pans over the scene. Surviving
// (level + 1) x 900 frames raises the level.
#include <algorithm>
#include <cstring>

#include "field/mini.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/story.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/image.h"
#include "media/input.h"
#include "media/math.h"
#include "media/text.h"
#include "platform/input.h"

// clang-format off
const GalleryKind gGalleryKinds[GALLERY_KINDS] = {
    {16, 128, 67, "B1RRRRRRRRRRRRRFRRRRRRRRRRRRRRRRRRRRRRRRRRR3CCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {624, 128, 67, "B2LLLLLLLLLLLLLFLLLLLLLLLLLLLLLLLLLLLLLLLLL3CCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {0, 420, 64, "1RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR3CCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {640, 420, 64, "2LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL3CCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {320, 0, 55, "0DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD3CCCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {410, 404, 72, "B0UUUUUUUUUUUUUUUUUUUUUFDDDDDDDDDDDDDDDDDDDDDDDDDDDD3CCCCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {144, 387, 46, "B1RRRRRRRRRRRRRRRFRRRRRRRR3CCCCCCCCCCCCCCCCCCCCCCCCCX"},
    {370, 387, 62, "B1RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRFRRRRRRRR3CCCCCCCCCCCCCCCCCCCCCCCC2LLLLLBLLLLLLLLLLLLLLLLLLLX"},
};
// clang-format on

const GallerySpawn gGallerySpawns[GALLERY_SPAWN_ROWS] = {
#include "gallery_spawns.inc"
};

// The camera path, read in order by MiniGalleryCameraStep: each row sets the goal only on its
// exact frame, so the frames must rise. The first row is at frame 1810, after levels 0 and 1 (900
// and 1800 frames) have already ended. The row of width -1 is never passed.
const GalleryCamera gGalleryCamera[GALLERY_CAMERA_ROWS] = {
    {1810, 200, 128, 240}, {1850, 500, 128, 240}, {1890, 200, 400, 240}, {1940, 320, 240, 640}, {1980, 500, 400, 240},
    {2040, 320, 128, 240}, {2080, 400, 380, 240}, {2100, 320, 240, 640}, {2150, 500, 380, 240}, {2170, 200, 128, 240},
    {2190, 320, 240, 640}, {2360, 500, 400, 240}, {2400, 200, 400, 240}, {2430, 200, 380, 240}, {2500, 200, 128, 240},
    {2550, 500, 380, 240}, {2560, 320, 240, 640}, {3200, -1, -1, -1},
};

Gallery gGallery{};

namespace {

enum { PLAYING = 1, CLOSING = 2 };

constexpr const char* kArchive = "DATA\\GRP.PAK";
constexpr const char* kAnimation = "GMATO.ACF";
// Pos values: -1 free, 0-255 the index of the next movement letter, and 256-286 the frames after a
// hit.
constexpr int kFree = -1, kHit = 256, kHitEnd = 286;
constexpr int kStep = 4;
constexpr int kSeqHit = 3, kSeqFour = 4;
constexpr int kLives = 5;
constexpr int kFramesPerLevel = 900;
constexpr int kCamStep = 16;
constexpr int kReachX = 26, kReachY = 34;
constexpr int kFigureDrop = 32;                                     // frames are drawn 32 below the target's point
constexpr int kPieceW = 48, kPieceH = 64, kPieceUp = 32;            // the scenery piece over a target behind it
constexpr int kMarkX = 24, kMarkW = 48, kMarkH = 32, kMarkUp = 64;  // the hit mark in GunOther
constexpr int kLifeX = 24, kLifeY = 48, kLifeSize = 48, kLifeAtX = 40, kLifeStep = 24, kLifeAtY = 416;
constexpr int kGaugeW = 24, kGaugeH = 400, kGaugeAtX = 12, kGaugeAtY = 64;
constexpr int kBarAtX = 20, kBarBottom = 448, kBarW = 8, kBarFull = 368;
constexpr uint16_t kBarColour = 31;
constexpr int kCrossHair = 32;
constexpr int kCloseFrames = 120, kDoorFrames = 10, kDoorStep = 32;
// The caption is the 64-row strip of tobira.CGR from y 480, drawn at y 380; palette entry 255
// carries its grey.
constexpr int kCaptionFrom = 30, kCaptionTo = 119, kCaptionY = 480, kCaptionH = 64, kCaptionAtY = 380;
constexpr int kCaptionColour = 255;
constexpr int kSeShot = 8, kSeHurt = 35, kSeLost = 40;

MiniGame& M = gMiniGame;
Gallery& G = gGallery;

void Draw(uint16_t* dst, int x, int y, const GfxImage* image, int sx, int sy, int w, int h, int transparent) {
  GfxDrawImage(dst, SCREEN_W, SCREEN_H, x, y, image, sx, sy, w, h, transparent);
}

void FreeImage(GfxImage*& image) {
  GfxFreeImage(image);
  image = nullptr;
}

void SetUp() {
  PlatShowCursor(false);
  // The background goes once into gWorkScreenBuf, which DrawPlaying copies under the targets on
  // every frame.
  if (GfxImage* back = UiLoadCgr("GunBack.CGR")) {
    Draw(gWorkScreenBuf, 0, 0, back, 0, 0, SCREEN_W, SCREEN_H, 0);
    GfxFreeImage(back);
  }
  G.Front = UiLoadCgr("GunFront.CGR");
  G.Other = UiLoadCgr("GunOther.CGR");
  for (GalleryTarget& t : G.Slots) {
    t.Anim = AcfAnimLoadFromPak(kArchive, kAnimation);
    t.Pos = kFree;
    t.Countdown = 0;
  }
  G.NextSlot = 0;
  G.CrossHair = UiLoadCgr("GTarget.CGR");
  G3dSetViewport(0, 0, SCREEN_W, SCREEN_H, 0, 0, 0);
  M.Timer = 0;
  G.SpawnIndex = G.CameraIndex = 0;
  // The camera starts as the whole 640 x 480 scene, centred, so the view is unscaled until a path
  // row sets a new goal.
  G.CamX = G.GoalX = SCREEN_W / 2;
  G.CamY = G.GoalY = SCREEN_H / 2;
  G.CamW = G.GoalW = SCREEN_W;
  G.Lives = kLives;
  G.Length = (gStoryFlags[STORY_GALLERY_LEVEL] + 1) * kFramesPerLevel;
  G.Flash = 0;
  M.State = PLAYING;
}

void Spawn() {
  // Only the row at SpawnIndex is checked, once a frame. A row whose frame has passed, or a second
  // row on the same frame, would hold back every later row.
  const GallerySpawn& row = gGallerySpawns[G.SpawnIndex];
  // The closing row ends the table: nothing is read past it.
  if (row.Kind < 0 || row.Frame != M.Timer) return;
  const GalleryKind& kind = gGalleryKinds[row.Kind];
  // Slots are reused in turn 0-3, overwriting a target that is still walking or showing its hit.
  GalleryTarget& t = G.Slots[G.NextSlot];
  t.Pos = 0;
  t.Front = 1;
  t.X = kind.X;
  t.Y = kind.Y;
  t.Kind = row.Kind;
  t.Countdown = kind.Countdown;
  G.NextSlot = (G.NextSlot + 1) % GALLERY_SLOTS;
  ++G.SpawnIndex;
}

void Walk(GalleryTarget& t) {
  AcfAnimStep(t.Anim);
  // One letter per frame: digits choose the animation sequence ('3' picks 4), B and F put the
  // target behind or in front of the scenery, L R U D move it 4 pixels, and C waits. Any other
  // character, such as X or the closing nul, frees the slot.
  switch (gGalleryKinds[t.Kind].Moves[t.Pos]) {
    case '0': AcfAnimSetSequence(t.Anim, 0); break;
    case '1': AcfAnimSetSequence(t.Anim, 1); break;
    case '2': AcfAnimSetSequence(t.Anim, 2); break;
    case '3': AcfAnimSetSequence(t.Anim, kSeqFour); break;
    case 'B': t.Front = 0; break;
    case 'F': t.Front = 1; break;
    case 'L': t.X -= kStep; break;
    case 'R': t.X += kStep; break;
    case 'U': t.Y -= kStep; break;
    case 'D': t.Y += kStep; break;
    case 'C': break;
    default: t.Pos = kFree; return;
  }
  ++t.Pos;
}

void Play() {
  G.MouseX = InpGetMouseX();
  G.MouseY = InpGetMouseY();
  // The shot is taken before the camera moves, so it is tested against the view that was last
  // drawn.
  if (InpIsKeyPressed(INP_KEY_CONFIRM) || InpGetMouseButton(2)) MiniGalleryShoot(G.MouseX, G.MouseY);
  MiniGalleryCameraStep();
  Spawn();
  for (GalleryTarget& t : G.Slots) {
    if (t.Pos == kFree) continue;
    // A hit target stays in place under its mark: Pos climbs one a frame from 256, and the slot
    // frees when it would pass 286.
    if (t.Pos >= kHit) {
      if (++t.Pos > kHitEnd) t.Pos = kFree;
    } else {
      Walk(t);
    }
  }
  if (++M.Timer % kFramesPerLevel == 0) ++G.Lives;
  if (M.Timer >= G.Length) {
    // The level check comes before the countdowns, so a countdown due on the last frame costs
    // nothing. The result register gets the new level, kept to 8 bits.
    const int level = ++gStoryFlags[STORY_GALLERY_LEVEL];
    gEvtReg[EVT_REG_RESULT] = static_cast<uint8_t>(level);
    M.Timer = 0;
    M.State = CLOSING;
    return;
  }
  for (GalleryTarget& t : G.Slots) {
    // Countdowns run every frame, whatever the target is doing, and a zero countdown is skipped.
    // The loss that empties the lives stops the loop.
    if (t.Countdown == 0 || --t.Countdown != 0) continue;
    --G.Lives;
    SndPlaySe(kSeHurt);
    G.Flash = 1;
    if (G.Lives <= 0) {
      SndPlaySe(kSeLost);
      gEvtReg[EVT_REG_RESULT] = 0;
      M.Timer = 0;
      M.State = CLOSING;
      return;
    }
  }
}

void Close() {
  // On the first closing frame the play images and animations are freed and the doors are loaded;
  // gAuxScreenBuf still holds the last played frame for DrawClosing.
  if (M.Timer == 0) {
    PlatShowCursor(true);
    FreeImage(G.Front);
    FreeImage(G.Other);
    FreeImage(G.CrossHair);
    for (GalleryTarget& t : G.Slots) {
      AcfAnimFree(t.Anim);
      t.Anim = nullptr;
    }
    G.Doors = UiLoadCgr("tobira.CGR");
  }
  if (++M.Timer > kCloseFrames) {
    M.State = MINI_STATE_FINISH;
    FreeImage(G.Doors);
  }
}

void DrawTarget(const GalleryTarget& t) {
  AcfAnimDraw(t.Anim, gScreenBuf, SCREEN_W, SCREEN_H, t.X, t.Y + kFigureDrop, 0);
  // A target behind the scenery gets the 48 x 64 piece of GunFront at its own place copied back
  // over it, so the scenery hides it.
  if (!t.Front)
    Draw(gScreenBuf, t.X - kPieceW / 2, t.Y - kPieceUp, G.Front, t.X - kPieceW / 2, t.Y - kPieceUp, kPieceW, kPieceH,
         1);
  if (t.Pos >= kHit) Draw(gScreenBuf, t.X - kMarkW / 2, t.Y - kMarkUp, G.Other, kMarkX, 0, kMarkW, kMarkH, 1);
}

void DrawPlaying() {
  // A lost life paints the frame all red in place of the scene; the cross hair, lives and bar are
  // still drawn on top.
  if (G.Flash) {
    std::fill(gAuxScreenBuf, gAuxScreenBuf + SCREEN_W * SCREEN_H, GfxMakeColour(255, 0, 0));
    G.Flash = 0;
  } else {
    std::memcpy(gScreenBuf, gWorkScreenBuf, sizeof gScreenBuf);
    for (int front = 0; front < 2; ++front)
      for (const GalleryTarget& t : G.Slots)
        if (t.Pos != kFree && t.Front == front) DrawTarget(t);
    // The view keeps 4:3: CamW 240 gives a 240 x 180 rectangle around (CamX, CamY), scaled up to
    // fill 640 x 480.
    const int h = G.CamW / 4 * 3;
    GfxScaleBlit16(gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, gScreenBuf, SCREEN_W, SCREEN_H,
                   G.CamX - G.CamW / 2, G.CamY - h / 2, G.CamW, h);
  }
  Draw(gAuxScreenBuf, G.MouseX - kCrossHair / 2, G.MouseY - kCrossHair / 2, G.CrossHair, 0, 0, kCrossHair, kCrossHair,
       1);
  for (int i = 0; i < G.Lives; ++i)
    Draw(gAuxScreenBuf, kLifeAtX + kLifeStep * i, kLifeAtY, G.Other, kLifeX, kLifeY, kLifeSize, kLifeSize, 1);
  Draw(gAuxScreenBuf, kGaugeAtX, kGaugeAtY, G.Other, 0, 0, kGaugeW, kGaugeH, 1);
  const int bar = G.Length > 0 ? M.Timer * kBarFull / G.Length : 0;
  GfxFillRect16(gAuxScreenBuf, SCREEN_W, SCREEN_H, kBarAtX, kBarBottom - bar, kBarW, bar, kBarColour);
  GfxWriteSurfaceRect(nullptr, 0, 0, gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

void DrawClosing() {
  std::memcpy(gScreenBuf, gAuxScreenBuf, sizeof gScreenBuf);
  // The doors slide in 32 pixels a frame from both sides: at M.Timer 1 the left half is at x -288
  // and the right half at 608, and from 10 on they meet.
  const int a = std::max(0, kDoorFrames - M.Timer);
  Draw(gScreenBuf, -kDoorStep * a, 0, G.Doors, 0, 0, SCREEN_W / 2, SCREEN_H, 1);
  Draw(gScreenBuf, SCREEN_W / 2 + kDoorStep * a, 0, G.Doors, SCREEN_W / 2, 0, SCREEN_W / 2, SCREEN_H, 1);
  if (G.Doors && M.Timer >= kCaptionFrom && M.Timer <= kCaptionTo) {
    const int c = MiniGalleryCaptionGrey(M.Timer);
    G.Doors->Colour[kCaptionColour] = GfxMakeColour(c, c, c);
    GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, 0, kCaptionAtY, G.Doors, 0, kCaptionY, SCREEN_W, kCaptionH, 1, 2);
  }
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

// One of x, y, width a step towards its goal.
int Towards(int value, int goal) {
  // Moves at most 16 and snaps onto the goal once it is within 16, so a width going from 640 to
  // 240 takes 25 frames.
  if (value < goal) return goal - value <= kCamStep ? goal : value + kCamStep;
  return value - goal <= kCamStep ? goal : value - kCamStep;
}

}  // namespace

// For counters 30 to 119, the only ones DrawClosing passes, the angle given to MathSin runs from 0
// to 178.
int MiniGalleryCaptionGrey(int counter) { return 255 * MathSin(2 * counter - 60) / 4096; }

void MiniGalleryCameraStep() {
  const GalleryCamera& row = gGalleryCamera[G.CameraIndex];
  // The row of width -1 ends the path: the camera holds its last goal.
  if (row.Width >= 0 && row.Frame == M.Timer) {
    G.GoalX = row.X;
    G.GoalY = row.Y;
    G.GoalW = row.Width;
    ++G.CameraIndex;
  }
  G.CamX = Towards(G.CamX, G.GoalX);
  G.CamY = Towards(G.CamY, G.GoalY);
  G.CamW = Towards(G.CamW, G.GoalW);
  const int w = G.CamW, h = w / 4 * 3;
  // Clamping keeps the view inside the scene; with CamW 640, CamX is forced to 320 and CamY to
  // 240, whatever the goal.
  if (G.CamX - w / 2 < 0) G.CamX = w / 2;
  if (G.CamX + w / 2 > SCREEN_W) G.CamX = SCREEN_W - w / 2;
  if (G.CamY - h / 2 < 0) G.CamY = h / 2;
  if (G.CamY + h / 2 > SCREEN_H) G.CamY = SCREEN_H - h / 2;
}

int MiniGalleryShoot(int mouseX, int mouseY) {
  const int w = G.CamW;
  // w / 8 * 3 is half the view height. At CamW 240 and centre (200, 128), the screen centre (320,
  // 240) maps to (200, 128).
  const int sx = mouseX * w / SCREEN_W + G.CamX - w / 2, sy = mouseY * w / SCREEN_W + G.CamY - w / 8 * 3;
  int hits = 0;
  for (GalleryTarget& t : G.Slots) {
    // Only walking targets in front of the scenery can be hit, and one shot can hit several. The
    // reach is strict: a target at X 100 is hit by sx 75 to 125.
    if (t.Pos < 0 || t.Pos >= kHit || !t.Front) continue;
    if (sx <= t.X - kReachX || sx >= t.X + kReachX || sy <= t.Y - kReachY || sy >= t.Y + kReachY) continue;
    SndPlaySe(kSeShot);
    AcfAnimSetSequence(t.Anim, kSeqHit);
    AcfAnimStep(t.Anim);
    t.Pos = kHit;
    t.Countdown = 0;
    ++hits;
  }
  return hits;
}

int MiniGalleryProcess() {
  switch (M.State) {
    case MINI_STATE_SETUP: SetUp(); break;
    case PLAYING: Play(); break;
    case CLOSING: Close(); break;
    case MINI_STATE_FINISH:
      // On the process call after the 121 closing frames, the field frame is drawn and the scene
      // is left.
      UiDrawFieldFrame(nullptr, 0, 0);
      MiniSceneLeave();
      break;
    default: break;
  }
  return 1;
}

void MiniGalleryDraw(int drawn) {
  if (!drawn) return;
  if (M.State == PLAYING) DrawPlaying();
  if (M.State == CLOSING) DrawClosing();
}
