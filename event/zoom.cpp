#include "event/zoom.h"

#include "event/scene.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/bgm.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "platform/system.h"
#include "platform/testmode.h"

const char* const gCutInPictures[CUTIN_PICTURE_COUNT] = {
    "M000B.CGR", "M001B.CGR", "M002B.CGR", "M003B.CGR", "M004B.CGR", "M005B.CGR",
    "M000I.CGR", "M001I.CGR", "M002I.CGR", "M003I.CGR", "M004I.CGR", "M005I.CGR",
};

namespace {

constexpr int kZoomFrames = 32;
constexpr const char* kCutInArchive = "DATA\\FIELD\\MapChr.PAK";
constexpr const char* kCutInSprite = "MIN_00_A.ACF";
constexpr int kCutInSequence = 12;
constexpr int kCutInMusic = 3;
constexpr uint32_t kCutInPauseMs = 1000;
constexpr int kCutInWalkFrames = 120, kCutInAwayFrames = 180;
constexpr int kCutInStartSize = 800, kCutInStartHeight = 1704;
constexpr int kCutInX = 308;
constexpr int kSpriteBox = 52, kSpriteSquare = 50, kSpriteAnchorX = 26, kSpriteAnchorY = 48;

uint16_t* const S = gScreenBuf;

void AddToView(int offset) {
  GfxAddColourRect(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, EVT_VIEW_W, EVT_VIEW_H, offset, offset, offset);
}

void ZoomFrame(int i) {
  const uint32_t start = PlatGetTickCount();
  const EvtZoomRect r = EvtZoomSource(i);
  GfxScaleBlit16(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, EVT_VIEW_W, EVT_VIEW_H, gWorkScreenBuf, SCREEN_W,
                 SCREEN_H, r.x, r.y, r.w, r.h);
  AddToView(-i);
  PresentBlockingFrame(start);
}

// The whole view drawn afresh and kept as the zoom's source.
void SaveView() {
  MapRedrawView();
  MapRender();
  GfxReadSurface(gWorkScreenBuf, nullptr);
}

// The sprite's current frame, scaled to c x c pixels centred at (x, y).
void DrawSprite(AcfAnim* anim, int x, int y, int c) {
  if (c <= 0) return;
  GfxFillRect16(gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, kSpriteBox, kSpriteBox, 0);
  if (anim) AcfAnimStepDraw(anim, gWorkScreenBuf, SCREEN_W, SCREEN_H, kSpriteAnchorX, kSpriteAnchorY, 0);
  GfxScaleBlit16(S, SCREEN_W, SCREEN_H, x - c / 2, y - c / 2, c, c, gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0,
                 kSpriteSquare, kSpriteSquare);
}

// Frame n (0-299) of the cut-in. One that the test mode's stride leaves
// unpresented draws only its sprite when the picture covers the whole view:
// the next frame's picture covers it there, and where it lies below the view
// it stays, as in every frame. Without such a picture the frames draw over
// each other, and each is drawn whole.
void CutInFrame(const GfxImage* picture, AcfAnim* anim, int s, int h, int tint, int n) {
  const bool presents =
      PlatTestStepPresents(&PlatTestKnobs::cutInStride, n, n == kCutInWalkFrames + kCutInAwayFrames - 1);
  const bool whole = presents || !picture || picture->Width < EVT_VIEW_W || picture->Height < EVT_VIEW_H;
  const uint32_t start = PlatGetTickCount();
  // A picture shorter than its two layers is drawn with the rows it has.
  if (picture && whole)
    GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, picture, 0, 0, EVT_VIEW_W, EVT_VIEW_H, 0);
  DrawSprite(anim, kCutInX, h / 4, s / 16);
  if (!whole) return;
  if (picture)
    GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, picture, 0, EVT_VIEW_H, EVT_VIEW_W, EVT_VIEW_H, 1);
  if (tint) AddToView(tint);
  if (presents) PresentBlockingFrame(start);
}

}  // namespace

EvtZoomRect EvtZoomSource(int i) {
  return {EVT_VIEW_X + 6 * i, EVT_VIEW_Y + 4 * i, EVT_VIEW_W - 12 * i, EVT_VIEW_H - 8 * i};
}

int EvtZoomIn() {
  SaveView();
  for (int i = 0; i < kZoomFrames; ++i) ZoomFrame(i);
  return 1;
}

int EvtZoomOut() {
  SaveView();
  for (int i = kZoomFrames - 1; i >= 0; --i) ZoomFrame(i);
  return 1;
}

int EvtZoomTransition(int kind) {
  if (kind == 0)
    EvtZoomIn();
  else if (kind == 1)
    EvtZoomOut();
  else
    return 0;
  gSkipFadeIn = 1;
  return 1;
}

void EvtCutInStep(int phase, int i, int* s, int* h) {
  if (phase == 0) {
    if (*s >= 5) *s -= 3;
    *h -= (kCutInWalkFrames - i) / 30 + 4;
  } else {
    if (*s >= 5) *s -= 2;
    *h -= *h >> 8;
  }
}

int EvtZoomAwayCutscene(int n) {
  GfxImage* picture = n >= 0 && n < CUTIN_PICTURE_COUNT ? UiLoadCgr(gCutInPictures[n]) : nullptr;
  AcfAnim* anim = AcfAnimLoadFromPak(kCutInArchive, kCutInSprite);
  if (anim) AcfAnimSetSequence(anim, kCutInSequence);
  SndRequestBgm(kCutInMusic);
  PlatSleep(kCutInPauseMs);
  int s = kCutInStartSize, h = kCutInStartHeight;
  for (int i = 0; i < kCutInWalkFrames; ++i) {
    CutInFrame(picture, anim, s, h, i < 16 ? 2 * i - 32 : 0, i);
    EvtCutInStep(0, i, &s, &h);
  }
  for (int i = 0; i < kCutInAwayFrames; ++i) {
    CutInFrame(picture, anim, s, h, i > 164 ? (164 - i) * 2 : 0, kCutInWalkFrames + i);
    EvtCutInStep(1, i, &s, &h);
  }
  GfxFreeImage(picture);
  AcfAnimFree(anim);
  return 1;
}
