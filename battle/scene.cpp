/*
 * Runs the battle scene from entry to exit. BattSceneEnter rolls the opening from the clock's
 * hour, resets and builds both sides, loads the pictures and picks phase 0 or 1. Each frame,
 * BattSceneProcess and BattSceneDraw call gBattPhase's handler from the two tables, and a process
 * handler that returns 0 leaves the scene. BattPhaseNextAction takes queue rows from
 * gBattActionCur, and BattEndAction closes each one: it settles the gauges and received results,
 * decides the outcome, and then points at the next unskipped row or ends the round through
 * EndRound. Between these steps control passes through phase 5 or 6, and gBattNextPhase holds
 * where phase 6 goes on. BattWriteBack copies the party's state back into the character records.
 */
#include "battle/scene.h"

#include <algorithm>
#include <cstring>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/results.h"
#include "battle/setup.h"
#include "battle/transition.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "media/blend.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"

uint16_t gBattEnemyGroup = 0;
int gBattBackground = 0;
uint16_t gEnemyVanishEffect = 0;
int gBattOpening = OPENING_NORMAL;
GfxImage* gBattBackImage = nullptr;
GfxImage* gBattFrontImage = nullptr;
GfxImage* gBattPlateImage = nullptr;
GfxImage* gBattStatusImage = nullptr;
GfxImage* gBattFrameImage = nullptr;
int gBattPhase = BATT_PHASE_COMMAND;
int gBattOutcome = OUTCOME_NONE;
int gBattInProgress = 1;
int gBattEndResult = 1;
int gBattNextPhase = BATT_PHASE_COMMAND;
int gBattVanishPending = 0;
int gBattActiveMember = 0;
int gBattTargetCursor = 0;

// Column A is 70 at every hour; column B climbs from 75 at hour 0 to 95 at hour 12 and falls back
// to 76 at hour 23. At hour 12 a roll of 0-69 is normal, 70-94 lets the party strike first, and
// 95-99 is an ambush (5%). At hour 0 the ambush band is 75-99 (25%).
const uint8_t gBattOpeningOdds[24][2] = {
    {70, 75}, {70, 76}, {70, 78}, {70, 79}, {70, 81}, {70, 83}, {70, 85}, {70, 86},
    {70, 88}, {70, 89}, {70, 91}, {70, 93}, {70, 95}, {70, 93}, {70, 91}, {70, 89},
    {70, 88}, {70, 86}, {70, 85}, {70, 83}, {70, 81}, {70, 79}, {70, 78}, {70, 76},
};

// Indexed by the phase number, so the order must follow the BATT_PHASE_ enum; gBattPhaseDraw below
// uses the same order.
int (*const gBattPhaseProcess[BATT_PHASES])() = {
    BattPhaseCommand, BattPhaseTurnStart, BattPhaseNextAction, BattPhaseActionStart,
    BattPhaseAction,  BattPhaseVanish,    BattPhaseSettle,     BattPhaseResult,
};
int (*const gBattPhaseDraw[BATT_PHASES])() = {
    BattDrawPhaseCommand, BattDrawPhaseTurnStart, BattDrawPhaseNextAction, BattDrawPhaseActionStart,
    BattDrawPhaseAction,  BattDrawPhaseVanish,    BattDrawPhaseSettle,     BattDrawPhaseResult,
};

namespace {

// The accessory id that BattWriteBack tests to restore a member's HP to HPMax.
constexpr int kItemFullHp = 324;
constexpr uint16_t kLastingStatus = 0x0E01;  // poison, paralysis, confusion, petrification
constexpr int kColourFxBase = 10;            // the background's base colours
constexpr int kKeyConfirm = INP_KEY_CONFIRM;

// Nulls the pointer after freeing it, so the next battle's entry finds the slot empty and
// DrawBackground's null test paints black.
void FreePicture(GfxImage*& image) {
  GfxFreeImage(image);
  image = nullptr;
}

// 4 when no slot is able; callers then skip command input and go to the turn-start phase.
int FirstAbleMember() {
  for (int i = 0; i < 4; ++i)
    if (BattPartyState(i) == BATT_ABLE) return i;
  return 4;
}

// Keeps the low 16 bits as signed, e.g. 70000 gives 4464 and 40000 gives -25536.
int16_t Low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

// The next row from gBattActionCur + 1 that is not skipped; the queue's end
// when none is left.
int NextRow() {
  // The count is clamped to the queue size so that a stray gBattActionCount cannot index past
  // gBattActions.
  const int end = std::clamp(gBattActionCount, 0, BATT_QUEUE_ROWS);
  int r = gBattActionCur + 1;
  while (r < end && BattActionSkip(r)) ++r;
  // The min also covers a start already beyond the end, so the result never exceeds the clamped
  // count.
  return std::min(r, end);
}

// After the round's last row: the status timers, the next round's first phase
// and its command window, the queue emptied.
void EndRound() {
  // Status timers count down once per round, before the next round's phase is chosen.
  BattStatusCountdown();
  // A slot value of 255 addresses the whole side, as the script's whole-side motions do; both
  // sides go back to motion 0.
  BattSetMotion(1, 255, 0);
  BattSetMotion(0, 255, 0);
  gBattActiveMember = FirstAbleMember();
  // With no able member there is no command to enter, so the round goes straight to turn start and
  // the active member falls back to slot 0.
  if (gBattActiveMember == 4) {
    gBattActiveMember = 0;
    gBattNextPhase = BATT_PHASE_TURN_START;
  } else {
    gBattNextPhase = BATT_PHASE_COMMAND;
  }
  // An enemy that died this round is shown vanishing first; phase 6 then moves on to
  // gBattNextPhase.
  gBattPhase = gBattVanishPending ? BATT_PHASE_VANISH : BATT_PHASE_SETTLE;
  BattCmdPrepareRound();
  gBattActionCount = 0;
  gBattActionCur = 0;
  // An ambush or first strike applies only to the first round.
  gBattOpening = OPENING_NORMAL;
}

// While the zoom is on, phase 4's draw renders the zoom's rectangle into the
// zoom picture, which is presented in place of the view.
bool ZoomShown() { return gBattZoomOn != 0; }

// The view's background: the zoom's part of the back picture, or by the
// overlay level the back or overlay picture, or both blended. A missing
// picture leaves the view black.
void DrawBackground() {
  // The picture is view-sized and placed at the view's origin, so a screen point maps to its
  // source by subtracting BATT_VIEW_X/Y. Without a picture, the rectangle is clipped to the screen
  // and filled with 0.
  const auto draw = [](const GfxImage* image, int x, int y, int w, int h) {
    if (image) {
      GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, x, y, image, x - BATT_VIEW_X, y - BATT_VIEW_Y, w, h, 0);
    } else {
      for (int row = std::max(y, 0); row < std::min(y + h, SCREEN_H); ++row)
        std::fill_n(gScreenBuf + row * SCREEN_W + std::max(x, 0),
                    std::max(0, std::min(x + w, SCREEN_W) - std::max(x, 0)), uint16_t{0});
    }
  };
  // While zoomed, only the zoom rectangle of the back picture is drawn and the overlay is ignored.
  if (ZoomShown()) {
    draw(gBattBackImage, gBattZoomRect.x, gBattZoomRect.y, gBattZoomRect.width, gBattZoomRect.height);
    return;
  }
  const bool overlay = gBattOverlayShown && gBattOverlayImage;
  // Level 255 shows the overlay in place of the back picture; level 0 shows the back picture
  // alone.
  if (gBattOverlayLevel == 255 && overlay) {
    draw(gBattOverlayImage, BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H);
    return;
  }
  draw(gBattBackImage, BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H);
  // At levels 1-254 the overlay is drawn into gAuxScreenBuf and then alpha-blended onto gScreenBuf
  // at that level.
  if (gBattOverlayLevel != 0 && gBattOverlayLevel != 255 && overlay) {
    GfxDrawImage(gAuxScreenBuf, SCREEN_W, SCREEN_H, BATT_VIEW_X, BATT_VIEW_Y, gBattOverlayImage, 0, 0, BATT_VIEW_W,
                 BATT_VIEW_H, 0);
    GfxAlphaBlit16(gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, gAuxScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H,
                   gBattOverlayLevel);
  }
}

// The view to the back surface, and a second, displaced copy for the shake;
// a copy left with no width or height is not written.
void PresentView() {
  const bool zoom = ZoomShown();
  // The zoom picture is view-sized, so its pitch is BATT_VIEW_W and its source origin is 0, 0;
  // otherwise the view is cut out of the full screen buffer.
  const uint16_t* src = zoom ? gBattZoomImage : gScreenBuf;
  const int pitch = zoom ? BATT_VIEW_W : SCREEN_W, height = zoom ? BATT_VIEW_H : SCREEN_H;
  const int sx = zoom ? 0 : BATT_VIEW_X, sy = zoom ? 0 : BATT_VIEW_Y;
  GfxWriteSurfaceRect(nullptr, BATT_VIEW_X, BATT_VIEW_Y, src, pitch, height, sx, sy, BATT_VIEW_W, BATT_VIEW_H);
  // For a shake of (-4, 0), which a script's Shake 4, 0 stores, the second copy is 4 pixels
  // narrower and written 4 pixels to the right from the same source, so the view appears pushed
  // right. The uncovered strip keeps the first copy.
  const int dx = gBattShake[0], dy = gBattShake[1];
  if (dx == 0 && dy == 0) return;
  const int w = BATT_VIEW_W - std::abs(dx), h = BATT_VIEW_H - std::abs(dy);
  if (w <= 0 || h <= 0) return;
  GfxWriteSurfaceRect(nullptr, BATT_VIEW_X + std::max(-dx, 0), BATT_VIEW_Y + std::max(-dy, 0), src, pitch, height,
                      sx + std::max(dx, 0), sy + std::max(dy, 0), w, h);
}

}  // namespace

int BattSetEnemyGroup(uint16_t group) {
  gBattEnemyGroup = group;
  return 1;
}

int BattSetBackground(int n) {
  // Only the low 16 bits are kept, as unsigned: -1 is stored as 65535, which BattSceneEnter then
  // resets to background 0.
  gBattBackground = static_cast<uint16_t>(n);
  return 1;
}

int BattSetVanishEffect(uint16_t n) {
  gEnemyVanishEffect = n;
  return 1;
}

int BattSceneEnter() {
  // The hour is clamped so that it always indexes gBattOpeningOdds; r runs 0-99 against the hour's
  // two thresholds.
  const int h = std::clamp(gClock / CLOCK_HOUR_TICKS, 0, 23);
  const int r = GameRand() % 100;
  gBattOpening = r < gBattOpeningOdds[h][0]   ? OPENING_NORMAL
                 : r < gBattOpeningOdds[h][1] ? OPENING_PARTY_FIRST
                                              : OPENING_AMBUSH;
  BattResetState();
  BattCmdResetState();
  gEnemyVanishEffect = VANISH_NORMAL;
  // Keeps the index within gBattBackgrounds before the row is read.
  if (gBattBackground < 0 || gBattBackground >= BATT_BACKGROUND_COUNT) gBattBackground = 0;
  const BattBgDef& bg = gBattBackgrounds[gBattBackground];
  // A background without a back or front name leaves that picture null.
  if (bg.Back) gBattBackImage = UiLoadCgr(bg.Back);
  if (bg.Front) gBattFrontImage = UiLoadCgr(bg.Front);
  BattApplyDaylightTint();
  BattBuildParty(gBattParty);
  BattBuildEnemies(gBattEnemies, gBattEnemyGroup);
  // These snapshots are taken right after building, before any action changes the combatants.
  std::memcpy(gBattPartyBase, gBattParty, sizeof gBattPartyBase);
  std::memcpy(gBattEnemiesBase, gBattEnemies, sizeof gBattEnemiesBase);
  SceneChange(SCENE_BATTLE);
  StawndDraw();
  GfxPresent();
  StawndDraw();
  BattTransitionIn(gBattBackImage, gBattFrontImage);
  // Each interface picture is loaded from the BMP path or from the CGR name.
  gBattPlateImage = UiLoadBmpOrCgr("data\\grp\\BPlate.BMP", "BPlate.cgr");
  gBattStatusImage = UiLoadBmpOrCgr("data\\grp\\Status.bmp", "Status.cgr");
  gBattFrameImage = UiLoadBmpOrCgr("data\\grp\\winwaku.bmp", "winwaku.cgr");
  BattLoadDigits();
  gBattActiveMember = FirstAbleMember();
  // An ambush, or a party with no able member, skips the first command input.
  gBattPhase = gBattOpening == OPENING_AMBUSH || gBattActiveMember == 4 ? BATT_PHASE_TURN_START : BATT_PHASE_COMMAND;
  gBattTargetCursor = 0;
  // The cursor starts on the first enemy slot that has not fallen; it stops at the last slot even
  // when every slot before it has fallen.
  while (gBattTargetCursor < BATT_ENEMY_SLOTS - 1 && BattEnemyState(gBattTargetCursor) == BATT_FALLEN)
    ++gBattTargetCursor;
  BattLabelHideOn();
  BattLabelCheerOn();
  // Only when command input comes first; otherwise EndRound prepares the window at the round's
  // end.
  if (gBattPhase == BATT_PHASE_COMMAND) BattCmdPrepareRound();
  BattPopupClearLayer();
  BattLoadPalAnim();
  // Keys still held from the field are cleared, so they are not read as battle commands.
  InpClearKeys();
  return 1;
}

int BattSceneProcess() {
  // Clamping keeps a stray gBattPhase within both handler tables; the scene is left here as soon
  // as the phase's handler returns 0.
  const int phase = std::clamp(gBattPhase, 0, BATT_PHASES - 1);
  if (gBattPhaseProcess[phase]() == 0) BattSceneLeave();
  return 1;
}

int BattSceneDraw(int drawn) {
  const int phase = std::clamp(gBattPhase, 0, BATT_PHASES - 1);
  // On a skipped frame nothing is drawn, but the animations of phases 0, 3 and 4 still step so
  // that they keep their pace.
  if (!drawn) {
    if (phase == BATT_PHASE_COMMAND || phase == BATT_PHASE_ACTION_START || phase == BATT_PHASE_ACTION)
      BattAnimStep(gScreenBuf);
    return 0;
  }
  // The order matters: the background first, the phase's drawing over it, then the presentation
  // with the shake.
  DrawBackground();
  gBattPhaseDraw[phase]();
  PresentView();
  return 1;
}

int BattSceneLeave() {
  // The transition runs while the back and front pictures still exist; they are freed just after
  // it.
  BattTransitionOut(gBattBackImage, gBattFrontImage);
  for (GfxImage** image : {&gBattBackImage, &gBattFrontImage, &gBattPlateImage, &gBattStatusImage, &gBattFrameImage})
    FreePicture(*image);
  BattFreeDigits();
  BattFreeCombatants();
  SceneChange(SCENE_FIELD);
  return 1;
}

int BattPhaseNextAction() {
  const int end = std::clamp(gBattActionCount, 0, BATT_QUEUE_ROWS);
  for (;;) {
    while (gBattActionCur < end && BattActionSkip(gBattActionCur)) ++gBattActionCur;
    if (gBattActionCur < 0 || gBattActionCur >= end) {
      // No row left to perform: the round is over.
      gBattEndResult = 1;
      EndRound();
      return 1;
    }
    // The cost flag and the party's own deltas are cleared before each row, so BattEndAction
    // applies only this action's self changes.
    gBattCostPaid = 0;
    std::memset(gBattPartySelfDelta, 0, sizeof gBattPartySelfDelta);
    const int r = gBattActionCur;
    if (!BattApplyAction(&gBattActions[r], gBattActorSide[r], gBattActorIndex[r], gBattActionIsCounter[r])) break;
  }
  BattInsertCounter(gBattActionCur);
  gBattPhase = BATT_PHASE_ACTION_START;
  return 1;
}

int BattPhaseVanish() {
  // Phase 5 lasts until a tick finds no effect running. An effect of length 3 is counted on ticks
  // 1 to 3 and goes inactive on the third, so the phase moves to settle on tick 4.
  if (BattEnemyFxTick() == 0) gBattPhase = BATT_PHASE_SETTLE;
  return 1;
}

int BattEnemyFxTick() {
  int running = 0;
  for (int s = 0; s < std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); ++s) {
    BattEnemyFx& fx = gBattEnemyFx[s];
    if (!fx.Active) continue;
    const int length = BattVanishLength(fx.Effect);
    // A zero length is switched off without being counted, so it cannot hold phase 5.
    if (length == 0) {  // no such effect: over at once
      fx.Active = 0;
      continue;
    }
    ++running;
    if (++fx.Frame >= length) fx.Active = 0;
  }
  return running;
}

int BattPhaseSettle() { return 1; }

int BattPhaseResult() {
  // Any outcome other than victory ends the battle at once, since a 0 from a process handler
  // leaves the scene.
  if (gBattOutcome != OUTCOME_VICTORY) return 0;
  if (!InpIsKeyPressed(kKeyConfirm) && !InpGetMouseButton(2)) return 1;
  // Each confirm key or mouse button 2 press moves on to the next member with a level-up after
  // gBattResultMember; the max treats a negative value as starting from slot 0.
  int next = std::max(gBattResultMember + 1, 0);
  while (next < 4 && !gBattLevelUp[next]) ++next;
  gBattResultMember = std::min(next, 4);
  if (next >= 4) return 0;
  BattAnnounceLevelUp(next);
  return 1;
}

int BattEndAction() {
  for (int i = 0; i < 4; ++i) {
    // The gauges roll the member's own change together with what it receives.
    const BattSelfDelta& d = gBattPartySelfDelta[i];
    BattChar& c = gBattParty[i];
    // The gauge values are taken before the member's own delta is applied to HP, TP and MP below.
    const int delta[GAUGES] = {BattGaugeChange(i, GAUGE_HP), BattGaugeChange(i, GAUGE_TP),
                               BattGaugeChange(i, GAUGE_MP)};
    const int now[GAUGES] = {c.HP, c.TP, c.MP};
    const int max[GAUGES] = {c.HPMax, c.TPMax, c.MPMax};
    for (int g = 0; g < GAUGES; ++g) {
      gBattGaugeLeft[i][g] = delta[g];
      // Only a gain raises the target; a loss keeps the current value as the target, and
      // gBattGaugeLeft carries the change. HP 50 of 100 with +70 targets 100; with -20 it targets
      // 50.
      gBattGaugeTo[i][g] = std::clamp(delta[g] > 0 ? now[g] + delta[g] : now[g], 0, std::max(max[g], 0));
      gBattGaugeFrom[i][g] = now[g];
    }
    // The member's own changes are clamped to 0..max, and a negative maximum counts as 0.
    if (d.Active) {
      c.HP = std::clamp(c.HP + d.DHp, 0, std::max(c.HPMax, 0));
      c.TP = static_cast<int16_t>(std::clamp(c.TP + d.DTp, 0, std::max<int>(c.TPMax, 0)));
      c.MP = static_cast<int16_t>(std::clamp(c.MP + d.DMp, 0, std::max<int>(c.MPMax, 0)));
    }
  }
  // Received results are applied after the self changes, and before the outcome is tested.
  BattApplyAllReceives();
  BattSetMotion(1, 255, 0);
  BattSetMotion(0, 255, 0);
  int outcome = OUTCOME_NONE;
  // Victory is tested first, so enemies all dead during an escape still count as a victory; escape
  // is tested before defeat.
  if (!BattEnemyAnyAlive())
    outcome = OUTCOME_VICTORY;
  else if (!gBattInProgress)
    outcome = OUTCOME_ESCAPED;
  else if (!BattPartyAnyAble() || !BattPartyAnyFree())
    outcome = OUTCOME_DEFEAT;
  if (outcome != OUTCOME_NONE) {
    gBattOutcome = outcome;
    // The outcome is set, and the vanish phase shows the dying enemies before the result phase.
    gBattPhase = BATT_PHASE_VANISH;
    return 0;
  }
  // Each continuing action restarts the base colour effect and steps it once.
  BattColourEffectStart(kColourFxBase);
  BattColourFxTick();
  gBattActionCur = NextRow();
  // While rows remain, the next action follows phase 5 or 6; when none remain, the round ends.
  if (gBattActionCur < std::clamp(gBattActionCount, 0, BATT_QUEUE_ROWS)) {
    gBattNextPhase = BATT_PHASE_NEXT_ACTION;
    gBattPhase = gBattVanishPending ? BATT_PHASE_VANISH : BATT_PHASE_SETTLE;
    return 1;
  }
  EndRound();
  return 1;
}

int BattWriteBack() {
  for (int i = 0; i < 4; ++i) {
    // Only present slots are written, and only where a character record exists.
    if (!gBattPartyPresent[i]) continue;
    const int c = gBattleLineup[i];
    CharRecord* r = PartyGetCharRecord(c);
    if (!r) continue;
    const bool doubled = r->Accessory[0] == ITEM_TP_DOUBLER || r->Accessory[1] == ITEM_TP_DOUBLER;
    // Undo the set-up's doubling only, so that growth gained in the battle
    // stays; a guest's record gets nothing else back, but must not keep the
    // doubled maximum either.
    if (doubled) r->TPMax = Low16(r->TPMax - gBattPartyTPMaxBase[i]);
    if (gBattPartyGuest[i]) continue;
    const BattChar& b = gBattParty[i];
    const bool fullHp = r->Accessory[0] == kItemFullHp || r->Accessory[1] == kItemFullHp;
    // The full-HP accessory restores HP to HPMax; otherwise the battle HP is stored in 16 bits.
    r->HP = fullHp ? r->HPMax : Low16(b.HP);
    r->TP = b.TP;
    // After the doubled maximum is removed, TP is clamped to it: TP 150 with TPMax back at 100
    // becomes 100.
    if (doubled) r->TP = static_cast<int16_t>(std::clamp<int>(r->TP, 0, std::max<int>(r->TPMax, 0)));
    r->MP = b.MP;
    std::memcpy(r->BattleItems, b.BattleItems, sizeof r->BattleItems);
    // Only the lasting statuses are kept when the battle ends; all other status bits are dropped.
    r->Status = b.Status & kLastingStatus;
  }
  return 1;
}
