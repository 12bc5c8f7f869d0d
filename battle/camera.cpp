/*
 * Frame-by-frame camera and colour effects for the action scripts. Handlers set the start and end
 * values and counts; BattPhaseAction then calls the tick functions here every frame. The zoom
 * interpolates a view rectangle from gBattZoomFrom to gBattZoomTo. Movers and effect objects move
 * along straight lines, popups step through their entries, and effect animations get palette
 * rotations and brightness ramps. Background pictures are recoloured from the battle tint, and the
 * overlay fades. gBattResultsDone, recomputed by BattScrTickResults, holds a script wait until
 * every popup has finished.
 */
#include "battle/camera.h"

#include <algorithm>
#include <cstring>

#include "battle/action_script.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"

// Starts at 1 so a wait before any popup tick can count down.
int gBattResultsDone = 1;
int gBattOverlaySpeed = 0;
int gBattZoomOn = 0;
int gBattZoomStep = 0;
int gBattZoomSteps = 0;
BattRect gBattZoomFrom = {BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H};
BattRect gBattZoomTo = gBattZoomFrom;
BattRect gBattZoomRect = gBattZoomFrom;
// A copy of the view's pixels taken by BattZoomStart, one row of BATT_VIEW_W per view line.
uint16_t gBattZoomImage[BATT_VIEW_H * BATT_VIEW_W];
GfxImage* gBattOverlayImage = nullptr;
int gBattOverlayShown = 0;
int gBattOverlayLevel = 0;
int gBattShake[2] = {0, 0};
int gBattColourFxOn = 0;
int gBattColourFxFrame = 0;
int gBattColourFxNo = 0;

namespace {

// The highest brightness level, twice the unchanged 1024.
constexpr int kRampMax = 2048;

// The current row's actor and target positions; false when the row names no
// combatant there.
const BattAction* Row() {
  return gBattActionCur >= 0 && gBattActionCur < BATT_QUEUE_ROWS ? &gBattActions[gBattActionCur] : nullptr;
}
bool Position(int side, int slot, int* x, int* y) {
  const int slots = side == SIDE_PARTY ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS;
  if (slot < 0 || slot >= slots) return false;
  *x = side == SIDE_PARTY ? gBattPartyX[slot] : gBattEnemyX[slot];
  *y = side == SIDE_PARTY ? gBattPartyY[slot] : gBattEnemyY[slot];
  return true;
}
bool ActorPosition(int* x, int* y) {
  return Row() && Position(gBattActorSide[gBattActionCur], gBattActorIndex[gBattActionCur], x, y);
}
bool TargetPosition(int* x, int* y) {
  const BattAction* r = Row();
  if (!r) return false;
  const int actor = gBattActorSide[gBattActionCur], other = actor == SIDE_PARTY ? SIDE_ENEMY : SIDE_PARTY;
  // Scopes 0 and 2 name a slot on the actor's side, 1 and 3 a slot on the other; any other scope
  // gives no position, and the rectangle is not centred.
  switch (r->Scope) {
    case 0:
    case 2: return Position(actor, r->Target, x, y);
    case 1:
    case 3: return Position(other, r->Target, x, y);
    default: return false;
  }
}

// A rectangle by mode, its size kept within the view (a larger or empty one
// would place it outside), then moved into the view.
BattRect ZoomRect(int mode, int x, int y, int width, int height) {
  // Modes 1 and 2 centre the rectangle on the actor or the target and treat x and y as offsets.
  // With a 288-wide rectangle, x = 0 and the actor at x = 200, r.x becomes 56.
  BattRect r = {x, y, std::clamp(width, 1, BATT_VIEW_W), std::clamp(height, 1, BATT_VIEW_H)};
  int cx, cy;
  if ((mode == 1 && ActorPosition(&cx, &cy)) || (mode == 2 && TargetPosition(&cx, &cy))) {
    r.x += cx - (r.width >> 1);
    r.y += cy - (r.height >> 1);
  }
  // Kept inside the view: a left edge before the view moves to it, and a right edge at or past the
  // view's end moves back so the rectangle ends there.
  if (r.x < BATT_VIEW_X)
    r.x = BATT_VIEW_X;
  else if (r.x + r.width >= BATT_VIEW_X + BATT_VIEW_W)
    r.x = BATT_VIEW_X + BATT_VIEW_W - r.width;
  if (r.y < BATT_VIEW_Y)
    r.y = BATT_VIEW_Y;
  else if (r.y + r.height >= BATT_VIEW_Y + BATT_VIEW_H)
    r.y = BATT_VIEW_Y + BATT_VIEW_H - r.height;
  return r;
}

int Lerp(int from, int to, int step, int steps) {
  // The product is taken in 64 bits so wide spans cannot overflow. The caller must pass steps
  // above 0. From 0 to 100 at step 3 of 16 gives 18, truncated from 18.75.
  return from + static_cast<int>(static_cast<int64_t>(to - from) * step / steps);
}

// Rotates count entries of size bytes at base left by shift entries.
void RotateLeft(uint8_t* base, int size, int count, int shift) {
  // With count 4 and shift 1, ABCD becomes BCDA; a shift equal to count leaves the order
  // unchanged.
  std::rotate(base, base + static_cast<size_t>(shift) * size, base + static_cast<size_t>(count) * size);
}

// The background pictures' colours by red, green and blue factors; a missing
// picture is skipped.
void Recolour(bool front, int r, int g, int b) {
  // The back picture is always recoloured, the front one only when front is true; each converts
  // 256 palette entries into its colour table.
  for (GfxImage* image : {gBattBackImage, front ? gBattFrontImage : nullptr})
    if (image) GfxConvertPaletteRgbScaled(image->Colour, &image->Palette[0][0], 256, r, g, b);
}
int C(int v) { return std::clamp(v, 0, 255); }
int R() { return gBattTint[0]; }
int G() { return gBattTint[1]; }
int B() { return gBattTint[2]; }

// f is the effect's frame. Darken lowers each channel by 4 per frame, so frame 15 is the tint
// minus 60.
int Darken(int f) { return Recolour(true, C(R() - 4 * f), C(G() - 4 * f), C(B() - 4 * f)), 1; }
// Each Un- effect runs its pair with the frame reversed, so frame 0 starts at the pair's strongest
// step.
int Undarken(int f) { return Darken(15 - f); }
// Yellow and Blue change only the back picture; blue is left at the tint.
int Yellow(int f) { return Recolour(false, C(R() + 8 * f), C(G() + 8 * f), C(B())), 1; }
int Unyellow(int f) { return Yellow(15 - f); }
int Blue(int f) { return Recolour(false, C(R() - 8 * f), C(G() - 4 * f), C(B())), 1; }
int Unblue(int f) { return Blue(15 - f); }
int White(int f) { return Recolour(true, C(R() + 16 * f), C(G() + 16 * f), C(B() + 16 * f)), 1; }
int Unwhite(int f) { return White(15 - f); }
// Burn is the one effect whose factors are not clamped into 0-255.
int Burn(int f) { return Recolour(true, R() + 256 * f, G() + 256 * f, B() + 256 * f), 1; }
int BurnHold(int f) { return Burn(255 - f); }
int Restore(int) { return Recolour(true, R(), G(), B()), 1; }

}  // namespace

// The order is the effect number passed to BattColourEffectStart; the last, Restore, puts the
// plain tint back.
int (*const gBattColourFx[BATT_COLOUR_FX])(int) = {Darken, Undarken, Yellow, Unyellow, Blue,   Unblue,
                                                   White,  Unwhite,  Burn,   BurnHold, Restore};

int BattZoomSetFrom(int mode, int x, int y, int width, int height) {
  gBattZoomFrom = ZoomRect(mode, x, y, width, height);
  return 1;
}

int BattZoomSetTo(int mode, int x, int y, int width, int height) {
  gBattZoomTo = ZoomRect(mode, x, y, width, height);
  return 1;
}

int BattZoomStart() {
  gBattZoomOn = 1;
  // The snapshot comes from the screen buffer as last drawn, so the zoom starts from the current
  // picture.
  for (int row = 0; row < BATT_VIEW_H; ++row)
    std::memcpy(gBattZoomImage + row * BATT_VIEW_W, gScreenBuf + (BATT_VIEW_Y + row) * SCREEN_W + BATT_VIEW_X,
                BATT_VIEW_W * sizeof(uint16_t));
  return 1;
}

int BattZoomStop() {
  gBattZoomOn = 0;
  return 1;
}

int BattZoomSetSteps(int n) {
  gBattZoomSteps = n;
  return 1;
}

int BattZoomRewind() {
  gBattZoomStep = 0;
  return 1;
}

// Sets the rectangles as given, without the centring and clamping of ZoomRect.
int BattZoomSetAll(int on, int steps, int fromX, int fromY, int toX, int toY, int fromW, int fromH, int toW, int toH) {
  gBattZoomOn = on;
  gBattZoomSteps = steps;
  gBattZoomFrom = {fromX, fromY, fromW, fromH};
  gBattZoomTo = {toX, toY, toW, toH};
  gBattZoomStep = 0;
  return 1;
}

int BattZoomTick() {
  if (!gBattZoomOn) return 1;
  // The step stops at gBattZoomSteps, so the rectangle holds at gBattZoomTo once it arrives.
  if (gBattZoomStep < gBattZoomSteps) ++gBattZoomStep;
  // No steps means the rectangle jumps straight to the end, and Lerp is never divided by 0.
  if (gBattZoomSteps <= 0) {
    gBattZoomRect = gBattZoomTo;
    return 1;
  }
  const int s = std::min(gBattZoomStep, gBattZoomSteps);
  // From x 0 to 160 over 16 steps, step 4 gives x 40.
  gBattZoomRect = {Lerp(gBattZoomFrom.x, gBattZoomTo.x, s, gBattZoomSteps),
                   Lerp(gBattZoomFrom.y, gBattZoomTo.y, s, gBattZoomSteps),
                   Lerp(gBattZoomFrom.width, gBattZoomTo.width, s, gBattZoomSteps),
                   Lerp(gBattZoomFrom.height, gBattZoomTo.height, s, gBattZoomSteps)};
  return 1;
}

int BattScrTickWait() {
  // A wait counts down only while every popup has finished showing.
  if (gBattScrState != BSCR_WAITING || !gBattResultsDone) return 1;
  if (gBattScrWaitFrames > 0) --gBattScrWaitFrames;
  // A wait of 0 frames ends on its first counted frame.
  if (gBattScrWaitFrames == 0) gBattScrState = BSCR_RUNNING;
  return 1;
}

int BattScrTickMovers() {
  for (BattMover& m : gBattMover) {
    if (!m.Active) continue;
    // The step is raised before interpolating, so the first tick moves 1/Frames of the way and
    // step Frames lands on the end. The tick after that frees the mover; 0 frames frees it without
    // a move.
    if (++m.Step > m.Frames) {
      m.Active = 0;
      continue;
    }
    const int slots = m.IsEnemy ? BATT_ENEMY_SLOTS : BATT_PARTY_SLOTS;
    if (m.Index < 0 || m.Index >= slots) {
      m.Active = 0;
      continue;
    }
    (m.IsEnemy ? gBattEnemyX : gBattPartyX)[m.Index] = Lerp(m.StartX, m.EndX, m.Step, m.Frames);
    (m.IsEnemy ? gBattEnemyY : gBattPartyY)[m.Index] = Lerp(m.StartY, m.EndY, m.Step, m.Frames);
  }
  return 1;
}

int BattFxObjStep(int slot) {
  if (slot < 0 || slot >= BATT_FX_OBJECTS) return 1;
  BattFxObj& o = gBattFxObj[slot];
  // An object with no move frames keeps its position, which also keeps Lerp from dividing by 0.
  if (o.MoveFrames <= 0) return 1;
  o.X = Lerp(o.StartX, o.EndX, o.MoveStep, o.MoveFrames);
  o.Y = Lerp(o.StartY, o.EndY, o.MoveStep, o.MoveFrames);
  return 1;
}

int BattScrTickObjects() {
  for (int i = 0; i < BATT_FX_OBJECTS; ++i) {
    BattFxObj& o = gBattFxObj[i];
    if (o.Moving != 1) continue;
    // As with movers, the step reaching MoveFrames places the object at its end, and the next tick
    // stops it.
    if (++o.MoveStep > o.MoveFrames)
      o.Moving = 0;
    else
      BattFxObjStep(i);
  }
  return 1;
}

int BattScrTickResults() {
  // Recomputed every frame: any popup not yet done clears it.
  gBattResultsDone = 1;
  const auto tick = [](BattPopup& p) {
    if (p.Done) return;
    gBattResultsDone = 0;
    // A popup whose current entry is outside 0-2 is marked done rather than read out of range.
    if (p.Current < 0 || p.Current > 2) {
      p.Done = 1;
      return;
    }
    BattPopupEntry& e = p.Entries[p.Current];
    // After Duration frames the entry is done; entries already done are skipped, and the popup is
    // done past the third.
    if (++e.Frame >= e.Duration) {
      e.Done = 1;
      e.Frame = 0;
      ++p.Current;
    }
    while (p.Current < 3 && p.Entries[p.Current].Done) ++p.Current;
    if (p.Current > 2) p.Done = 1;
  };
  for (BattPopup& p : gBattPartyPopups) tick(p);
  // Only the enemies present in the battle are ticked.
  for (int s = 0; s < std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); ++s) tick(gBattEnemyPopups[s]);
  return 1;
}

int BattScrTickPaletteCycles() {
  for (BattFxObj& o : gBattFxObj) {
    if (!o.InUse || !o.Visible || !o.CycleOn || !o.Anim) continue;
    const int first = o.CycleFirst, last = o.CycleLast, shift = o.CycleShift;
    // The range must lie within 0-255, and the shift must not exceed the range's length; otherwise
    // the object is skipped that frame.
    if (first < 0 || last > 255 || first > last || shift < 0 || shift > last - first + 1) continue;
    const int count = last - first + 1;
    // The converted 16-bit colours turn by shift entries every frame the cycle is on.
    RotateLeft(reinterpret_cast<uint8_t*>(o.Anim->Colour + first), sizeof(uint16_t), count, shift);
    AcfData* d = o.Anim->Data;
    // The data's palette turns too where it holds the range.
    if (d && d->Palette && last < d->PaletteCount && (last + 1) * 4 <= d->PaletteBytes)
      RotateLeft(d->Palette + first * 4, 4, count, shift);
  }
  return 1;
}

int BattScrTickBrightness() {
  for (BattFxObj& o : gBattFxObj) {
    if (!o.InUse || !o.Visible || !o.RampOn) continue;
    // The bounds are taken before stepping, so the level stops at LevelTo. From 1024 toward 512 by
    // -100, the levels run 924 ... 524, then 424 is clamped to 512 and the ramp ends.
    const int lo = std::min(o.Level, o.LevelTo), hi = std::max(o.Level, o.LevelTo);
    o.Level += o.LevelStep;
    bool finished = false;
    if (o.Level < 0 || o.Level > kRampMax) {
      o.Level = std::clamp(o.Level, 0, kRampMax);
      finished = true;
    }
    if (o.Level < lo || o.Level > hi) {
      o.Level = std::clamp(o.Level, lo, hi);
      finished = true;
    }
    const AcfData* d = o.Anim ? o.Anim->Data : nullptr;
    if (d && d->Palette) {
      // Limited by the entry count, the palette bytes and ACF_MAX_COLOURS; entry 0 is left as it
      // is.
      const int count = std::min({d->PaletteCount, d->PaletteBytes / 4, ACF_MAX_COLOURS});
      if (count > 1)
        GfxConvertPaletteBgrScaled(o.Anim->Colour + 1, d->Palette + 4, count - 1, o.Level, o.Level, o.Level);
    }
    // A step of 0 applies the level once and then stops.
    if (finished || o.LevelStep == 0) o.RampOn = 0;
  }
  return 1;
}

int BattColourEffectStart(int n) {
  // An unknown effect number is ignored and leaves any running effect as it is.
  if (n < 0 || n >= BATT_COLOUR_FX) return 1;
  gBattColourFxOn = 1;
  gBattColourFxNo = n;
  gBattColourFxFrame = 0;
  return 1;
}

int BattColourFxTick() {
  if (!gBattColourFxOn) return 1;
  const int n = std::clamp(gBattColourFxNo, 0, BATT_COLOUR_FX - 1);
  gBattColourFx[n](gBattColourFxFrame);
  // Restore runs once; every other effect runs frames 0 to BATT_COLOUR_FX_FRAMES - 1.
  if (n == BATT_COLOUR_FX - 1 || ++gBattColourFxFrame >= BATT_COLOUR_FX_FRAMES) {
    gBattColourFxOn = 0;
    gBattColourFxFrame = 0;
  }
  return 1;
}

int BattOverlayFadeTick() {
  if (gBattOverlayShown != 1) return 1;
  gBattOverlayLevel += gBattOverlaySpeed;
  // A level reaching 0 hides the overlay; a positive speed holds it at 255 while shown.
  if (gBattOverlayLevel <= 0) {
    gBattOverlayShown = 0;
    gBattOverlayLevel = 0;
  }
  gBattOverlayLevel = std::clamp(gBattOverlayLevel, 0, 255);
  return 1;
}
