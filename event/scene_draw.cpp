// Composing the event scene's frame: the field, the stage, the picture view,
// the panorama and the blocking scrolling picture, the tint, the message
// windows and the open menu.
//
// Source rectangles are clipped to their pictures (the blitters clip the
// source as well as the destination), so layers at any scroll position and
// pictures of any size draw only what they hold.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "event/field_link.h"
#include "event/scene.h"
#include "event/script.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

namespace {

constexpr uint16_t kWindowFill = 12;
constexpr uint32_t kNameColour = 0xFFFF;  // yellow
constexpr uint32_t kTextColour = 0xFFFFFF;
constexpr int kNameSize = 18;
constexpr int kTextSize = 16;
constexpr int kPortraitTextLeft = 104;
constexpr int kPortraitTextWidth = 320;
constexpr int kPortraitBox = 128;

// The caption bar of the picture view.
constexpr int kCaptionY = 416;
constexpr int kCaptionH = 64;
constexpr int kCaptionTextY = 432;
constexpr int kMarkerCaptionX = 620;
constexpr int kMarkerCaptionY = 466;

// The panorama: a 512 x 512 floor under a 1152 x 88 strip.
constexpr int kFloorSize = 512;
constexpr int kFloorY = 112;
constexpr int kFloorRows = 180;
constexpr int kStripW = 1152;
constexpr int kStripH = 88;

// The scrolling picture: 100 frames down its rows, then 32 darkening ones.
constexpr const char* kScrollPicture = "SAIGA.CGR";
constexpr int kScrollFrames = 100;
constexpr int kScrollFadeInFrames = 16;
constexpr int kScrollFadeOutFrames = 32;
constexpr int kScrollEndRow = 200;
constexpr uint32_t kBlockingFrameMs = 32;

uint16_t* const S = gScreenBuf;

// The rows of the view that the last frame written with windows or a menu
// over it holds where they may draw, as composed beneath them and as written:
// when they have closed since, a picture of that frame can be given back
// those rows without them.
struct CoveredView {
  bool valid = false;
  int top = 0, bottom = 0;  // screen rows
  std::vector<uint16_t> under, over;
};
CoveredView gCovered;

// How far past its box a window's text shadow, or a list's cursor and scroll
// arrows, may reach: a skin tile.
constexpr int kCoverReach = 16;

// The page marker stands this far above a window's bottom edge.
constexpr int kMarkerRise = 6;

int MarkerY(const EvtWindow& w) { return w.Y + w.Height - kMarkerRise; }

// The screen rows within the view that the open windows and menu may draw
// on, from top to bottom; false when they draw on none.
bool CoveredRows(int* top, int* bottom) {
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  auto add = [&](int64_t from, int64_t to) {
    lo = std::min(lo, from);
    hi = std::max(hi, to);
  };
  const AcfFrame* marker = AcfAnimGetFrame(gEvtSceneCtx.Marker);
  const AcfCommand* step = AcfAnimGetCommand(gEvtSceneCtx.Marker);
  for (const EvtWindow& w : gEvtWindows) {
    if (!w.Active) continue;
    add(int64_t{w.Y} - kCoverReach, int64_t{w.Y} + w.Height + kCoverReach);
    if (w.Picture) add(int64_t{w.Y} + w.PicDy, int64_t{w.Y} + w.PicDy + w.Picture->Height);
    if (marker) {
      // Wherever its hot spot and offset put the frame.
      const int64_t reach = marker->Height + std::abs(marker->HotY) + (step ? std::abs(step->Dy) : 0);
      add(MarkerY(w) - reach, MarkerY(w) + reach);
    }
  }
  if (const WinList* m = gEvtSceneCtx.Menu)
    add(int64_t{gEvtScript.MenuY} - kCoverReach, int64_t{gEvtScript.MenuY} + m->Height + kCoverReach);
  *top = static_cast<int>(std::clamp<int64_t>(lo, EVT_VIEW_Y, EVT_VIEW_Y + EVT_VIEW_H));
  *bottom = static_cast<int>(std::clamp<int64_t>(hi, EVT_VIEW_Y, EVT_VIEW_Y + EVT_VIEW_H));
  return *top < *bottom;
}

void CopyRows(const uint16_t* screen, int top, int bottom, std::vector<uint16_t>* rows) {
  rows->resize(static_cast<size_t>(bottom - top) * EVT_VIEW_W);
  for (int y = top; y < bottom; ++y)
    std::memcpy(rows->data() + static_cast<size_t>(y - top) * EVT_VIEW_W, screen + y * SCREEN_W + EVT_VIEW_X,
                EVT_VIEW_W * sizeof(uint16_t));
}

bool RowsAre(const uint16_t* screen, int top, int bottom, const std::vector<uint16_t>& rows) {
  for (int y = top; y < bottom; ++y)
    if (std::memcmp(rows.data() + static_cast<size_t>(y - top) * EVT_VIEW_W, screen + y * SCREEN_W + EVT_VIEW_X,
                    EVT_VIEW_W * sizeof(uint16_t)) != 0)
      return false;
  return true;
}

bool Covered() {
  if (gEvtSceneCtx.Menu) return true;
  for (const EvtWindow& w : gEvtWindows)
    if (w.Active) return true;
  return false;
}

bool IsFieldMode(int mode) {
  return mode == EVT_VIEW_FIELD || mode == EVT_VIEW_PANORAMA || mode == EVT_VIEW_PUZZLE_WALK ||
         mode == EVT_VIEW_PUZZLE_RESET;
}

void DrawLayer(const EvtLayer& l, int transparent) {
  if (l.Image)
    GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, l.Image, l.X, l.Y, EVT_VIEW_W, EVT_VIEW_H, transparent);
}

void DrawStage() {
  DrawLayer(gEvtLayers[0], 0);
  DrawLayer(gEvtLayers[1], 1);
  for (EvtChar& c : gEvtChars) {
    if (!c.Visible || !c.Anim || c.DrawMode != 0) continue;
    if (c.Anim->Pos == 0) AcfAnimStep(c.Anim);
    EvtFieldDrawShadow(c.Anim, c.X, c.Y);
  }
  // Depth order: by Y from the top, equal Y by index.
  for (int y = 0; y < EVT_STAGE_DEPTH; ++y)
    for (EvtChar& c : gEvtChars) {
      if (c.Y != y || !c.Visible || !c.Anim) continue;
      const int mode = c.DrawMode == 1 || c.DrawMode == 2 ? c.DrawMode : 0;
      AcfAnimStepDraw(c.Anim, S, SCREEN_W, SCREEN_H, c.X, c.Y, mode);
    }
  DrawLayer(gEvtLayers[2], 1);
}

// The caption bar: window 0 with its name at the left and the text after it.
void DrawCaption() {
  const EvtWindow& w = gEvtWindows[0];
  if (!w.Active) return;
  GfxHalfFillRect16(S, SCREEN_W, SCREEN_H, 0, kCaptionY, SCREEN_W, kCaptionH, 0);
  int a = 0;
  if (w.Name[0]) {
    const int len = static_cast<int>(std::strlen(w.Name));
    a = 8 * len < 25 ? 40 : 8 * len + 8;
    TxtDraw(S, SCREEN_W, SCREEN_H, 16, kCaptionTextY, a, kNameSize, w.Name, kTextSize, kNameColour);
  }
  if (w.Text[0]) {
    TxtSetLineStart(1);
    TxtDraw(S, SCREEN_W, SCREEN_H, a + 20, kCaptionTextY, 620 - a, 48, w.Text, kTextSize, kTextColour);
    TxtSetLineStart(0);
  }
  if (EvtWaitsForKey()) AcfAnimDraw(gEvtSceneCtx.Marker, S, SCREEN_W, SCREEN_H, kMarkerCaptionX, kMarkerCaptionY, 0);
}

void DrawPictureView() {
  GfxFillSurface(nullptr, 0);
  const int shown = gEvtSceneCtx.ShownPicture;
  if (shown >= 0 && shown < EVT_PICTURES && gEvtPictures[shown])
    GfxDrawImage(S, SCREEN_W, SCREEN_H, 0, 0, gEvtPictures[shown], 0, 0, SCREEN_W, SCREEN_H, 0);
  if (const GfxImage* fade = gEvtPictures[EVT_FADE_PICTURE])
    GfxAlphaBlit8(S, SCREEN_W, SCREEN_H, 0, 0, fade->Pixels, fade->Width, fade->Height, 0, 0, SCREEN_W, SCREEN_H,
                  fade->Colour, std::min(gEvtSceneCtx.PictureAlpha, 255));
  for (AcfAnim* o : gEvtSceneCtx.Overlay)
    if (o) AcfAnimStepDraw(o, S, SCREEN_W, SCREEN_H, 0, 0, 0);
  DrawCaption();
}

void DrawPanorama() {
  const GfxImage* floor = gEvtLayers[1].Image;
  if (floor) {
    // The floor texture is a 512 x 512 square; a smaller picture leaves the
    // rest of it black.
    std::fill_n(gWorkScreenBuf, kFloorSize * kFloorSize, uint16_t{0});
    GfxDrawImage(gWorkScreenBuf, kFloorSize, kFloorSize, 0, 0, floor, 0, 0, kFloorSize, kFloorSize, 0);
    GfxDrawFloorPlane(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, kFloorY, EVT_VIEW_W, kFloorRows, gWorkScreenBuf, kFloorSize,
                      kFloorSize, gEvtLayers[1].X / 16, 0, 0);
  }
  if (const GfxImage* strip = gEvtLayers[0].Image) {
    int a = (gEvtLayers[0].X / 8) % kStripW;
    if (a < 0) a += kStripW;
    a &= ~1;
    GfxDrawImage(S, SCREEN_W, SCREEN_H, a, EVT_VIEW_Y, strip, 0, 0, kStripW - a, kStripH, 0);
    GfxDrawImage(S, SCREEN_W, SCREEN_H, 0, EVT_VIEW_Y, strip, kStripW - a, 0, a, kStripH, 0);
  }
}

}  // namespace

void PresentBlockingFrame(uint32_t start) {
  GfxWriteSurfaceRect(nullptr, EVT_VIEW_X, EVT_VIEW_Y, S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, EVT_VIEW_W,
                      EVT_VIEW_H);
  GfxPresent();
  PlatWaitUntil(start + kBlockingFrameMs + 1);
}

namespace {

void AddToView(int offset) {
  GfxAddColourRect(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, EVT_VIEW_W, EVT_VIEW_H, offset, offset, offset);
}

// The picture scrolls down its rows over 100 frames, fading in from black,
// then darkens over 32 more; cancel or a right click ends it at once.
void RunScrollingPicture() {
  GfxImage* picture = UiLoadCgr(kScrollPicture);
  if (picture) {
    bool cut = false;
    for (int i = 0; i < kScrollFrames; ++i) {
      const uint32_t start = PlatGetTickCount();
      InpUpdate();
      if (InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3)) {
        cut = true;
        break;
      }
      GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, picture, 0, 2 * i, EVT_VIEW_W, EVT_VIEW_H, 0);
      if (i < kScrollFadeInFrames) AddToView(2 * i - 32);
      PresentBlockingFrame(start);
    }
    for (int j = 0; !cut && j < kScrollFadeOutFrames; ++j) {
      const uint32_t start = PlatGetTickCount();
      GfxDrawImage(S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, picture, 0, kScrollEndRow, EVT_VIEW_W, EVT_VIEW_H, 0);
      AddToView(-j);
      PresentBlockingFrame(start);
    }
    GfxFreeImage(picture);
  }
  gEvtSceneCtx.ViewMode = EVT_VIEW_FIELD;
}

}  // namespace

void EvtSceneDrawView() {
  int mode = gEvtSceneCtx.ViewMode;
  if (mode == EVT_VIEW_NONE) return;
  if (IsFieldMode(mode)) {
    if (mode == EVT_VIEW_PANORAMA) DrawPanorama();
    EvtFieldDrawView();
  } else if (mode == EVT_VIEW_STAGE) {
    DrawStage();
  } else if (mode == EVT_VIEW_PICTURE) {
    DrawPictureView();
  } else if (mode == EVT_VIEW_SCROLL) {
    RunScrollingPicture();
    mode = gEvtSceneCtx.ViewMode;
  }
  if (const int tint = gEvtSceneCtx.Tint) {
    if (IsFieldMode(mode))
      EvtFieldDarken(tint);
    else if (mode == EVT_VIEW_STAGE)
      AddToView(tint);
    else if (mode == EVT_VIEW_PICTURE)
      GfxAddColourRect(S, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, tint, tint, tint);
  }
  CoveredView& c = gCovered;
  c.valid = mode != EVT_VIEW_PICTURE && CoveredRows(&c.top, &c.bottom);
  if (c.valid) CopyRows(S, c.top, c.bottom, &c.under);
  if (mode != EVT_VIEW_PICTURE) EvtWindowsDraw();
  if (gEvtSceneCtx.Menu) WinListDraw(gEvtSceneCtx.Menu, gEvtScript.MenuX, gEvtScript.MenuY);
  if (c.valid) CopyRows(S, c.top, c.bottom, &c.over);
  if (mode == EVT_VIEW_PICTURE)
    GfxWriteSurfaceRect(nullptr, 0, 0, S, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  else
    GfxWriteSurfaceRect(nullptr, EVT_VIEW_X, EVT_VIEW_Y, S, SCREEN_W, SCREEN_H, EVT_VIEW_X, EVT_VIEW_Y, EVT_VIEW_W,
                        EVT_VIEW_H);
}

int EvtUncoverClosedWindows(uint16_t* picture) {
  CoveredView& c = gCovered;
  if (!c.valid || Covered() || !RowsAre(picture, c.top, c.bottom, c.over)) return 0;
  for (int y = c.top; y < c.bottom; ++y)
    std::memcpy(picture + y * SCREEN_W + EVT_VIEW_X, c.under.data() + static_cast<size_t>(y - c.top) * EVT_VIEW_W,
                EVT_VIEW_W * sizeof(uint16_t));
  c.valid = false;
  return 1;
}

int EvtWindowDraw(int w) {
  if (w < 0 || w >= EVT_WINDOWS || !gEvtWindows[w].Active) return 1;
  const EvtWindow& win = gEvtWindows[w];
  WinDrawFrame(S, SCREEN_W, SCREEN_H, win.X, win.Y, win.Width, win.Height, kWindowFill, 0);
  if (win.FaceId >= 0) {
    if (win.Style == 1)
      FaceDrawMirrored(win.FaceId, win.Expression, S, SCREEN_W, SCREEN_H, win.X, win.Y);
    else if (win.Style == 2)
      FaceDraw(win.FaceId, win.Expression, S, SCREEN_W, SCREEN_H, win.X + win.Width - kPortraitBox, win.Y);
  }
  int u = win.Style == 1 ? win.X + kPortraitTextLeft : win.X;
  int v = win.Style == 1 || win.Style == 2 ? kPortraitTextWidth : win.Width;
  int t = win.Y, g = win.Height;
  if (win.Picture)
    GfxDrawImage(S, SCREEN_W, SCREEN_H, u + win.PicDx, win.Y + win.PicDy, win.Picture, 0, 0, win.Picture->Width,
                 win.Picture->Height, 1);
  if (win.Name[0]) {
    TxtDraw(S, SCREEN_W, SCREEN_H, u + 32, t + 16, v - 15, g - 15, win.Name, kNameSize, kNameColour);
    g -= 32;
    t += 32;
    u += 16;
    v -= 16;
  }
  if (win.Text[0]) {
    TxtSetLineStart(1);
    TxtDraw(S, SCREEN_W, SCREEN_H, u + 24, t + 8, v - 32, g - 15, win.Text, kTextSize, kTextColour);
    TxtSetLineStart(0);
  }
  if (EvtWaitsForKey()) AcfAnimDraw(gEvtSceneCtx.Marker, S, SCREEN_W, SCREEN_H, u + v / 2, MarkerY(win), 0);
  return 1;
}

int EvtWindowsDraw() {
  for (int w = 0; w < EVT_WINDOWS; ++w) EvtWindowDraw(w);
  return 1;
}
