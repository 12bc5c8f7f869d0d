// The event scene's state: its lifecycle, the per-frame process, the motion
// strings of the event characters and the operations the script's scene
// instructions call. The frame itself is composed in scene_draw.cpp.
#include "event/scene.h"

#include <cstdio>
#include <cstring>

#include "event/field_link.h"
#include "event/script.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/story.h"
#include "game/ui.h"
#include "game/winlist.h"
#include "media/acf.h"
#include "media/image.h"
#include "media/input.h"

EvtSceneCtx gEvtSceneCtx = {{}, EVT_VIEW_FIELD, 0, nullptr, nullptr, 0, 0};
int gWordSkip = 1;
EvtWindow gEvtWindows[EVT_WINDOWS];
EvtLayer gEvtLayers[EVT_LAYERS];
EvtChar gEvtChars[EVT_CHARS];
GfxImage* gEvtPictures[EVT_PICTURES];

namespace {

constexpr const char* kMarkerFile = "DATA\\EVENT\\MOUSE.ACF";
constexpr const char* kOverlayFolder = "DATA\\GRP\\";
constexpr const char* kOverlayArchive = "DATA\\GRP.PAK";
constexpr int kPathMax = 260;
// Commands one character may take in a frame: a loop of commands with no
// step ("!L" alone) stands still instead of hanging the frame.
constexpr int kMotionCommandsPerFrame = 2 * EVT_MOTION_SIZE;
// The panorama's layers scroll by these each frame.
constexpr int kPanoramaStripStep = 2;
constexpr int kPanoramaFloorStep = 3;
constexpr int kPictureAlphaStep = 4;
constexpr int kPictureAlphaCap = 1 << 30;

// The sixteen directions of a step, clockwise from down; direction 0 (any
// character that names none) does not move.
constexpr int kStepDx[17] = {0, 0, -1, -1, -2, -2, -2, -1, -1, 0, 1, 1, 2, 2, 2, 1, 1};
constexpr int kStepDy[17] = {0, 2, 2, 1, 1, 0, -1, -1, -2, -2, -2, -1, -1, 0, 1, 1, 2};

void FreeImage(GfxImage*& image) {
  GfxFreeImage(image);
  image = nullptr;
}

void FreeAnim(AcfAnim*& anim) {
  AcfAnimFree(anim);
  anim = nullptr;
}

bool InRange(int i, int count) { return i >= 0 && i < count; }

// Copies at most size - 1 bytes of src and zero-fills the rest of dst.
void CopyCut(char* dst, size_t size, const char* src) {
  const size_t n = src ? strnlen(src, size - 1) : 0;
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, size - n);
}

// Everything the scene owns, each slot cleared as it is freed.
void FreeSceneSlots() {
  for (EvtLayer& l : gEvtLayers) FreeImage(l.Image);
  FreeAnim(gEvtSceneCtx.Marker);
  for (EvtChar& c : gEvtChars) FreeAnim(c.Anim);
  for (GfxImage*& p : gEvtPictures) FreeImage(p);
  for (AcfAnim*& o : gEvtSceneCtx.Overlay) FreeAnim(o);
}

void EvtRecordReturnPoint() {
  int mapId = 0, tileX = 0, tileY = 0, kind = 0;
  if (!EvtFieldReturnPlace(&mapId, &tileX, &tileY, &kind)) return;
  gStoryFlags[STORY_RETURN_MAP] = static_cast<uint8_t>(mapId & 0xFF);
  gStoryFlags[STORY_RETURN_MAP + 1] = static_cast<uint8_t>(mapId >> 8);
  gStoryFlags[STORY_RETURN_X] = static_cast<uint8_t>(tileX);
  gStoryFlags[STORY_RETURN_Y] = static_cast<uint8_t>(tileY);
  gStoryFlags[STORY_RETURN_KIND] = static_cast<uint8_t>(kind);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The direction a step character names: "0"-"9" 1-10, "A"-"F" 11-16, else 0.
int StepDirection(char c) {
  if (c >= '0' && c <= '9') return c - '0' + 1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 11;
  return 0;
}

// One frame of a character's motion string.
void MotionStep(EvtChar& c) {
  for (int budget = kMotionCommandsPerFrame; budget > 0; --budget) {
    if (c.Cursor >= EVT_MOTION_SIZE) return;
    const char* at = c.Motion + c.Cursor;
    if (at[0] == '\0') return;  // the string is over: the character stands
    if (at[0] == '!') {
      // Commands take no time: the next character is looked at at once. A
      // sequence or speed command ends the string unless two digits follow.
      const char k = at[1];
      if (k == 'A' || k == 'S') {
        if (c.Cursor + 3 >= EVT_MOTION_SIZE || !IsDigit(at[2]) || !IsDigit(at[3])) return;
        const int n = (at[2] - '0') * 10 + (at[3] - '0');
        if (k == 'A') {
          if (c.Anim) AcfAnimSetSequence(c.Anim, n);
        } else {
          c.Speed = static_cast<uint8_t>(n);
        }
        c.Cursor = static_cast<uint8_t>(c.Cursor + 5);
      } else if (k == 'L') {
        c.Cursor = 0;
      } else {
        ++c.Cursor;
      }
      continue;
    }
    if (at[0] != 'X') {
      const int d = StepDirection(at[0]);
      c.X += c.Speed * kStepDx[d] / 2;
      c.Y += c.Speed * kStepDy[d] / 2;
    }
    ++c.Cursor;
    return;
  }
}

}  // namespace

int EvtSceneEnter() {
  // Whatever an event that was never left still holds goes first.
  FreeSceneSlots();
  for (EvtWindow& w : gEvtWindows) {
    w.Active = 0;
    w.Style = 0;
    w.FaceId = -1;
    FreeImage(w.Picture);
  }
  gEvtSceneCtx.Tint = 0;
  gEvtSceneCtx.ViewMode = EVT_VIEW_FIELD;
  for (EvtLayer& l : gEvtLayers) l.X = l.Y = 0;
  for (EvtChar& c : gEvtChars) {
    c.Visible = 0;
    std::memset(c.Motion, 0, sizeof c.Motion);
    c.Cursor = 0;
  }
  gEvtSceneCtx.Marker = AcfAnimLoadFile(kMarkerFile);
  SceneChange(SCENE_EVENT);
  return 1;
}

int EvtSceneLeave(int runField) {
  FreeSceneSlots();
  for (int w = 0; w < EVT_WINDOWS; ++w) EvtWindowClose(w);
  // A press that ended the event must not act again on the field.
  InpUpdate();
  InpIsKeyPressed(INP_KEY_CANCEL);
  InpGetMouseButton(2);
  EvtFieldRestore();
  if (gReturnPointPending) {
    EvtRecordReturnPoint();
    gReturnPointPending = 0;
  }
  SceneSetFrameRate(30);
  SceneChange(runField ? SCENE_FIELD : SCENE_DROP_TO_FIELD);
  return 1;
}

int EvtSceneProcess() {
  AcfAnimStep(gEvtSceneCtx.Marker);
  const int mode = gEvtSceneCtx.ViewMode;
  if (mode == EVT_VIEW_PANORAMA) {
    gEvtLayers[0].X += kPanoramaStripStep;
    gEvtLayers[1].X += kPanoramaFloorStep;
  }
  if (mode == EVT_VIEW_FIELD) EvtFieldCyclePalette();
  EvtUpdate();
  // The stage's characters walk their motion strings; in the other views but
  // the picture view the field actors walk their command strings.
  if (gEvtSceneCtx.ViewMode == EVT_VIEW_STAGE)
    EvtCharMotionStep();
  else if (gEvtSceneCtx.ViewMode != EVT_VIEW_PICTURE)
    EvtFieldRunActors();
  if (gEvtSceneCtx.PictureAlpha < kPictureAlphaCap) gEvtSceneCtx.PictureAlpha += kPictureAlphaStep;
  return 1;
}

void EvtSceneDraw(int drawn) {
  if (gSceneId != SCENE_EVENT) return;
  if (drawn) {
    EvtSceneDrawView();
    return;
  }
  // A skipped frame: only the animation steps the drawing would have made.
  switch (gEvtSceneCtx.ViewMode) {
    case EVT_VIEW_STAGE:
      for (EvtChar& c : gEvtChars)
        if (c.Visible && c.Anim) AcfAnimStep(c.Anim);
      break;
    case EVT_VIEW_PICTURE:
      for (AcfAnim* o : gEvtSceneCtx.Overlay) AcfAnimStep(o);
      break;
    case EVT_VIEW_FIELD:
    case EVT_VIEW_PANORAMA: EvtFieldAnimateActors(); break;
    default: break;
  }
}

int EvtSetViewMode(int mode) {
  const int old = gEvtSceneCtx.ViewMode;
  gEvtSceneCtx.ViewMode = mode;
  return old;
}

int EvtGetViewMode() { return gEvtSceneCtx.ViewMode; }

int EvtLayerLoad(int layer, const char* name) {
  if (!InRange(layer, EVT_LAYERS)) return 1;
  FreeImage(gEvtLayers[layer].Image);
  gEvtLayers[layer].Image = UiLoadCgr(name);
  return 1;
}

int EvtLayerFree(int layer) {
  if (InRange(layer, EVT_LAYERS)) FreeImage(gEvtLayers[layer].Image);
  return 1;
}

int EvtSetLayerPos(int layer, int x, int y) {
  if (InRange(layer, EVT_LAYERS)) {
    gEvtLayers[layer].X = x;
    gEvtLayers[layer].Y = y;
  }
  return 1;
}

int EvtCharShow(int i, int visible) {
  if (InRange(i, EVT_CHARS)) gEvtChars[i].Visible = visible;
  return 1;
}

int EvtCharLoad(int i, const char* path) {
  if (!InRange(i, EVT_CHARS)) return 1;
  EvtChar& c = gEvtChars[i];
  FreeAnim(c.Anim);
  c.Anim = AcfAnimLoadFile(path);
  AcfAnimSetSequence(c.Anim, 0);
  c.DrawMode = 0;
  return 1;
}

int EvtCharSetAnim(int i, int sequence) {
  if (!InRange(i, EVT_CHARS) || !gEvtChars[i].Anim) return 0;
  AcfAnimSetSequence(gEvtChars[i].Anim, sequence);
  return 1;
}

int EvtCharSetDrawMode(int i, int mode) {
  if (InRange(i, EVT_CHARS)) gEvtChars[i].DrawMode = mode;
  return 1;
}

int EvtCharSetPos(int i, int x, int y) {
  if (!InRange(i, EVT_CHARS) || !gEvtChars[i].Anim) return 0;
  gEvtChars[i].X = x;
  gEvtChars[i].Y = y;
  return 1;
}

int EvtCharSetMotion(int i, const char* motion) {
  if (!InRange(i, EVT_CHARS)) return 1;
  EvtChar& c = gEvtChars[i];
  // At most 123 characters; the zeros after them end the string wherever a
  // command's operands reach.
  CopyCut(c.Motion, EVT_MOTION_MAX + 1, motion);
  std::memset(c.Motion + EVT_MOTION_MAX + 1, 0, EVT_MOTION_SIZE - EVT_MOTION_MAX - 1);
  c.Cursor = 0;
  return 1;
}

void EvtCharMotionStep() {
  for (EvtChar& c : gEvtChars) MotionStep(c);
}

int EvtPictureLoad(int i, const char* name) {
  if (!InRange(i, EVT_PICTURES)) return 1;
  FreeImage(gEvtPictures[i]);
  if (name && name[0] == '!') return 1;
  gEvtPictures[i] = UiLoadCgr(name);
  if (i == EVT_FADE_PICTURE) gEvtSceneCtx.PictureAlpha = 0;
  return 1;
}

int EvtPictureShow(int i) {
  if (InRange(i, EVT_PICTURES)) gEvtSceneCtx.ShownPicture = i;
  return 1;
}

int EvtOverlayLoad(int i, const char* name) {
  if (!InRange(i, EVT_OVERLAYS)) return 1;
  AcfAnim*& o = gEvtSceneCtx.Overlay[i];
  FreeAnim(o);
  char path[kPathMax];
  const int n = std::snprintf(path, sizeof path, "%s%s", kOverlayFolder, name ? name : "");
  if (n > 0 && n < static_cast<int>(sizeof path)) o = AcfAnimLoadFile(path, true);
  if (!o && name) o = AcfAnimLoadFromPak(kOverlayArchive, name);
  return 1;
}

int EvtOverlaySetAnim(int i, int sequence) {
  if (!InRange(i, EVT_OVERLAYS) || !gEvtSceneCtx.Overlay[i]) return 0;
  if (sequence == 255)
    FreeAnim(gEvtSceneCtx.Overlay[i]);
  else
    AcfAnimSetSequence(gEvtSceneCtx.Overlay[i], sequence);
  return 1;
}

int EvtWindowSetPicture(int w, const char* name, int dx, int dy) {
  if (!InRange(w, EVT_WINDOWS)) return 1;
  EvtWindow& win = gEvtWindows[w];
  FreeImage(win.Picture);
  win.Picture = UiLoadCgr(name);
  win.PicDx = dx;
  win.PicDy = dy;
  return 1;
}

int EvtWindowClose(int w) {
  if (!InRange(w, EVT_WINDOWS)) return 1;
  EvtWindow& win = gEvtWindows[w];
  FreeImage(win.Picture);
  win.Name[0] = '\0';
  win.Text[0] = '\0';
  win.FaceId = -1;
  EvtFieldSetWallCheck(1);
  return 1;
}

int EvtSetWordSkip(int v) {
  gWordSkip = v == 255 ? (gWordSkip == 0 ? 1 : 0) : v;
  return 1;
}

int EvtGetWordSkip() { return gWordSkip; }

int EvtWindowShowMessage(int w, const char* name, const char* text) {
  if (!InRange(w, EVT_WINDOWS)) return 1;
  for (EvtWindow& win : gEvtWindows) win.Active = 0;
  EvtWindow& win = gEvtWindows[w];
  win.Active = 1;
  CopyCut(win.Name, sizeof win.Name, name);
  CopyCut(win.Text, sizeof win.Text, text);
  return 1;
}
