#include "event/zoom.h"

#include <algorithm>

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
int gCutInStride = 1;  // a cut-in draws every gCutInStride-th frame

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

void CutInFrame(const GfxImage* picture, AcfAnim* anim, int s, int h, int tint) {
  const uint32_t start = PlatGetTickCount();
  // A picture shorter than its two layers is drawn with the rows it has.
  if (picture) GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, picture, 0, 0, EVT_VIEW_W, EVT_VIEW_H, 0);
  DrawSprite(anim, kCutInX, h / 4, s / 16);
  if (picture)
    GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, picture, 0, EVT_VIEW_H, EVT_VIEW_W, EVT_VIEW_H, 1);
  if (tint) AddToView(tint);
  PresentBlockingFrame(start);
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

void EvtSetCutInStride(int frames) { gCutInStride = std::max(frames, 1); }

int EvtZoomAwayCutscene(int n) {
  GfxImage* picture = n >= 0 && n < CUTIN_PICTURE_COUNT ? UiLoadCgr(gCutInPictures[n]) : nullptr;
  AcfAnim* anim = AcfAnimLoadFromPak(kCutInArchive, kCutInSprite);
  if (anim) AcfAnimSetSequence(anim, kCutInSequence);
  SndRequestBgm(kCutInMusic);
  PlatSleep(kCutInPauseMs);
  int s = kCutInStartSize, h = kCutInStartHeight;
  for (int i = 0; i < kCutInWalkFrames; ++i) {
    if (i % gCutInStride == 0) CutInFrame(picture, anim, s, h, i < 16 ? 2 * i - 32 : 0);
    EvtCutInStep(0, i, &s, &h);
  }
  for (int i = 0; i < kCutInAwayFrames; ++i) {
    if (i % gCutInStride == 0) CutInFrame(picture, anim, s, h, i > 164 ? (164 - i) * 2 : 0);
    EvtCutInStep(1, i, &s, &h);
  }
  GfxFreeImage(picture);
  AcfAnimFree(anim);
  return 1;
}
