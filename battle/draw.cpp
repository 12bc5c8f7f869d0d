/*
 * Draws the battle scene and sets the combatants' motions. Fighter gathers one combatant's records
 * from the party or the enemy arrays, so one path serves both sides. BattDrawScene marks the
 * depths (y values) at which effect objects and combatants stand. It then draws layer-1 objects,
 * then each marked depth from -128 to 511 with its layer-0 objects and combatants, then layer-2
 * objects; lower rows therefore cover higher ones. BattAnimStep advances the same animations
 * without drawing. BattSetMotion picks a motion by statuses through Motion, and Give sets every
 * part's sequence and records it in gBattPartyMotion or gBattEnemyMotion.
 */
#include "battle/draw.h"

#include <algorithm>
#include <array>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "game/gamestate.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"

int gBattPartyMotion[4];
int gBattEnemyMotion[6];

namespace {

// The depth range. BattDrawScene and BattDrawStatusIcons skip anything whose y lies outside it.
constexpr int kDepthFirst = -128;
constexpr int kDepthLast = 511;
constexpr int kBlendAdd = 2, kBlendSub = 3;
constexpr int kStatIconOffsetY = -40;
constexpr int kIconSize = 32;
// kDisabling statuses make Motion refuse every motion except BATT_MOTION_ALWAYS and the status
// poses. kAiling statuses only choose the ailing stand.
constexpr uint16_t kDisabling = STATUS_STONE | STATUS_PARALYSIS | STATUS_SLEEP;
constexpr uint16_t kAiling = STATUS_POISON | STATUS_SILENCE | STATUS_CONFUSION;
// The order gives each icon's column in the status picture: the k-th bit's icon is at x 32 * k.
constexpr uint16_t kIconBits[] = {STATUS_POISON, STATUS_SILENCE,   STATUS_DEFEND, STATUS_HIDDEN,
                                  STATUS_SLEEP,  STATUS_PARALYSIS, STATUS_STONE};
// Indices into a combatant's overlay animations; Overlays skips any that is null.
enum { kPoisonAnim, kParalysisAnim, kConfusionAnim, kSilenceAnim, kSleepAnim, kDfUp, kDfDown, kAtUp, kAtDown };

// BattDrawScene modes. kObjects draws objects only, kMembers draws non-guest members only, kGuests
// draws guests only.
enum Mode { kAll, kParty, kEnemies, kObjects, kMembers, kGuests };

// A target is being chosen, or the command window slides in.
bool CommandInputBusy() { return gBattCmdTargeting || gBattMenuSliding; }

// One combatant's records by side (SIDE_PARTY or SIDE_ENEMY) and slot.
struct Fighter {
  BattChar* c;
  const BattChar* base;
  AcfAnim* const* parts;
  AcfAnim* const* overlays;
  const int* mark;
  int* motion;
  int* motion6Done;
  const ReceiveStatus* receive;
  int x, y;
};

// The slot is not checked here, so callers keep i inside the side.
Fighter Of(int side, int i) {
  if (side == SIDE_PARTY)
    return {&gBattParty[i],          &gBattPartyBase[i],   gBattPartyAnims[i],        gBattPartyStatusAnims[i],
            gBattPartyMarkOffset[i], &gBattPartyMotion[i], &gBattPartyMotion6Done[i], &PReceiveStatus[i],
            gBattPartyX[i],          gBattPartyY[i]};
  return {&gBattEnemies[i],        &gBattEnemiesBase[i], gBattEnemyAnims[i],        gBattEnemyStatusAnims[i],
          gBattEnemyMarkOffset[i], &gBattEnemyMotion[i], &gBattEnemyMotion6Done[i], &EReceiveStatus[i],
          gBattEnemyX[i],          gBattEnemyY[i]};
}

// PartCount is clamped to 0..BATT_PARTS. A negative count then draws nothing, and a large one
// cannot walk past the parts array.
int Parts(const Fighter& f) { return std::clamp(f.c->PartCount, 0, BATT_PARTS); }
int EnemySlots() { return std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); }
bool Hidden(const BattChar& c) { return (c.Status & STATUS_HIDDEN) != 0; }

// Effect objects are flipped while the shared scripts play an enemy's action.
bool Flipped() {
  // True only while the shared scripts play and the current queue row's actor is an enemy.
  return gBattScrShared && gBattActionCur >= 0 && gBattActionCur < BATT_QUEUE_ROWS &&
         gBattActorSide[gBattActionCur] == SIDE_ENEMY;
}

void DrawObject(uint16_t* dst, BattFxObj& o) {
  if (!o.Anim) return;
  AcfAnimStep(o.Anim);
  // Style 0 is mirrored only during an enemy's shared-script action, style 1 at every other time,
  // so the two styles face opposite ways.
  const bool mirrored = (o.Style == 0 && Flipped()) || (o.Style == 1 && !Flipped());
  switch (o.Style) {
    case 0:
    case 1:
      if (mirrored) {
        if (o.Shadow == 1) BattDrawShadowMirrored(dst, o.Anim, o.X, o.Y);
        BattDrawMirrored(o.Anim, dst, SCREEN_W, SCREEN_H, o.X, o.Y, o.Blend);
      } else {
        if (o.Shadow == 1) BattDrawShadow(dst, o.Anim, o.X, o.Y);
        AcfAnimDraw(o.Anim, dst, SCREEN_W, SCREEN_H, o.X, o.Y, o.Blend);
      }
      break;
    case 2:
    case 3:
      if (o.Shadow == 1) BattDrawShadow(dst, o.Anim, o.X, o.Y);
      (o.Style == 2 ? BattDrawWaveX : BattDrawWaveY)(o.Anim, dst, SCREEN_W, SCREEN_H, o.X, o.Y, o.Blend, o.WavePhase);
      // The phase advances with each drawn frame, so the wave moves from frame to frame.
      ++o.WavePhase;
      break;
    default: break;
  }
}

// With atDepth, only objects standing at depth y are drawn; without it, the whole layer is drawn.
void Objects(uint16_t* dst, int layer, bool atDepth, int y) {
  for (BattFxObj& o : gBattFxObj)
    if (o.Layer == layer && o.Visible && (!atDepth || o.Y == y)) DrawObject(dst, o);
}

void StepObjects(int layer) {
  for (BattFxObj& o : gBattFxObj)
    if (o.Layer == layer && o.Visible && o.Anim) AcfAnimStep(o.Anim);
}

// The stat-change and status overlays by the combatant's state: each is
// stepped, and drawn when dst is given.
void Overlays(const Fighter& f, uint16_t* dst) {
  const auto one = [&](int anim, int x, int y, int blend) {
    AcfAnim* a = f.overlays[anim];
    if (!a) return;
    AcfAnimStep(a);
    if (dst) AcfAnimDraw(a, dst, SCREEN_W, SCREEN_H, x, y, blend);
  };
  const BattChar& c = *f.c;
  if (c.Defence != f.base->Defence)
    one(c.Defence > f.base->Defence ? kDfUp : kDfDown, f.x, f.y + kStatIconOffsetY, kBlendAdd);
  if (c.Attack > f.base->Attack) one(kAtUp, f.x, f.y, kBlendAdd);
  if (c.Attack < f.base->Attack) one(kAtDown, f.x, f.y, kBlendSub);
  if (c.Status & STATUS_POISON) one(kPoisonAnim, f.x, f.y, kBlendAdd);
  if (c.Status & STATUS_PARALYSIS) one(kParalysisAnim, f.x, f.y, kBlendAdd);
  // Confusion is drawn at the marker offset, like the status icons.
  if (c.Status & STATUS_CONFUSION) one(kConfusionAnim, f.x + f.mark[0], f.y + f.mark[1], kBlendAdd);
  if (c.Status & STATUS_SILENCE) one(kSilenceAnim, f.x, f.y, kBlendSub);
  if (c.Status & STATUS_SLEEP) one(kSleepAnim, f.x, f.y, kBlendAdd);
}

// Idle members are darkened while a command is being entered.
bool Darkened(int i) {
  // A member is darkened only in the command phase while no target is being chosen and the window
  // is not sliding. The active member and fallen members are never darkened.
  return gBattPhase == BATT_PHASE_COMMAND && !CommandInputBusy() && i != gBattActiveMember &&
         BattPartyState(i) != BATT_FALLEN;
}

// The current action's actor in phase 4 shows no overlays, but for poison.
bool OverlaysHidden(int side, int i) {
  if (gBattPhase != BATT_PHASE_ACTION || gBattActionCur < 0 || gBattActionCur >= BATT_QUEUE_ROWS) return false;
  // During phase 4 the current actor's overlays are hidden, except on a poison-tick row.
  return gBattActorSide[gBattActionCur] == side && gBattActorIndex[gBattActionCur] == i &&
         gBattActions[gBattActionCur].Kind != ACT_POISON;
}

}  // namespace

int BattDrawFront() {
  if (gBattFrontImage)
    GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, BATT_VIEW_X, BATT_VIEW_Y, gBattFrontImage, 0, 0, BATT_VIEW_W,
                 BATT_VIEW_H, 1);
  return 1;
}

int BattDrawCombatant(uint16_t* dst, int side, int i) {
  const Fighter f = Of(side, i);
  const int n = Parts(f);
  // Enemy 154's sprites face the other way.
  const bool mirrored = side == SIDE_ENEMY && f.c->Id == BATT_ENEMY_MIRRORED;
  const bool dark = side == SIDE_PARTY && Darkened(i);
  // Every part is stepped before any shadow or part is drawn, so shadows and sprites show the same
  // frame.
  for (int p = 0; p < n; ++p) AcfAnimStep(f.parts[p]);
  for (int p = 0; p < n; ++p)
    if (f.c->Parts[p].HasShadow == 1) (mirrored ? BattDrawShadowMirrored : BattDrawShadow)(dst, f.parts[p], f.x, f.y);
  for (int p = 0; p < n; ++p) {
    if (mirrored)
      BattDrawMirrored(f.parts[p], dst, SCREEN_W, SCREEN_H, f.x, f.y, f.c->Parts[p].DrawMode);
    else
      AcfAnimDraw(f.parts[p], dst, SCREEN_W, SCREEN_H, f.x, f.y, f.c->Parts[p].DrawMode);
    // The silhouette halves gScreenBuf under the part just drawn.
    if (dark) BattDrawSilhouette(f.parts[p], f.x, f.y);
  }
  if (!OverlaysHidden(side, i)) Overlays(f, dst);
  return 1;
}

namespace {

bool PartyDrawn(int i, int mode) {
  // Absent or hidden members are never drawn. The mode then filters guests: kMembers excludes them
  // and kGuests keeps only them.
  if (!gBattPartyPresent[i] || Hidden(gBattParty[i])) return false;
  return mode == kMembers ? !gBattPartyGuest[i] : mode == kGuests ? gBattPartyGuest[i] != 0 : true;
}

bool EnemyDrawn(int s) {
  // A fallen enemy is still drawn while its vanish effect is active.
  return !Hidden(gBattEnemies[s]) && (BattEnemyState(s) != BATT_FALLEN || gBattEnemyFx[s].Active);
}

void Give(const Fighter& f, int m) {
  for (int p = 0; p < Parts(f); ++p)
    if (f.parts[p]) AcfAnimSetSequence(f.parts[p], m);
  *f.motion = m;
}

// Motion m for one combatant by its statuses; false when it refuses it.
bool Motion(const Fighter& f, int m) {
  const uint16_t st = f.c->Status;
  const bool disabled = (st & kDisabling) != 0;
  if (m == BATT_MOTION_STAND) {
    int pose = -1;
    // Status poses take priority in this order: stone, paralysis, sleep, defend, then any ailing
    // status.
    if (st & STATUS_STONE)
      pose = BATT_MOTION_PETRIFIED;
    else if (st & STATUS_PARALYSIS)
      pose = BATT_MOTION_PARALYSED;
    else if (st & STATUS_SLEEP)
      pose = BATT_MOTION_ASLEEP;
    else if (st & STATUS_DEFEND)
      pose = BATT_MOTION_DEFEND;
    else if (st & kAiling)
      pose = BATT_MOTION_STAND_AILING;
    if (pose >= 0) {
      Give(f, pose);
      return true;
    }
    // With no pose and already standing, false is returned and the stand sequence is not
    // restarted.
    if (*f.motion == BATT_MOTION_STAND) return false;
    Give(f, BATT_MOTION_STAND);
    return true;
  }
  // On a target whose luck halved the damage, motions 1 to 5 become motion 6, once while
  // motion6Done stays set. A disabled combatant refuses them.
  if (m >= 1 && m <= 5 && f.receive->LuckHalved == 1) {
    if (disabled || *f.motion6Done) return false;
    *f.motion6Done = 1;
    Give(f, BATT_MOTION_HURT_HALVED);
    return true;
  }
  if (m != BATT_MOTION_ALWAYS && disabled) return false;
  Give(f, m);
  return true;
}

}  // namespace

int BattDrawScene(uint16_t* dst, int mode) {
  if (!dst) return 1;
  const bool objects = mode == kAll || mode == kObjects;
  const bool party = mode == kAll || mode == kParty || mode == kMembers || mode == kGuests;
  const bool enemies = mode == kAll || mode == kEnemies;
  // The depths anything stands at: most of the rows draw nothing, and each
  // row would walk every object and combatant.
  std::array<bool, kDepthLast - kDepthFirst + 1> held{};
  const auto hold = [&](int y) {
    // A combatant or object standing outside the range is never drawn.
    if (y >= kDepthFirst && y <= kDepthLast) held[static_cast<size_t>(y - kDepthFirst)] = true;
  };
  for (const BattFxObj& o : gBattFxObj)
    if (objects && o.Layer == 0 && o.Visible) hold(o.Y);
  for (int i = 0; party && i < BATT_PARTY_SLOTS; ++i) hold(gBattPartyY[i]);
  for (int s = 0; enemies && s < EnemySlots(); ++s) hold(gBattEnemyY[s]);
  // Layer 1 goes behind every combatant and layer 2 in front.
  if (objects) Objects(dst, 1, false, 0);
  for (int y = kDepthFirst; y <= kDepthLast; ++y) {
    if (!held[static_cast<size_t>(y - kDepthFirst)]) continue;
    if (objects) Objects(dst, 0, true, y);
    for (int i = 0; party && i < BATT_PARTY_SLOTS; ++i)
      if (gBattPartyY[i] == y && PartyDrawn(i, mode)) BattDrawCombatant(dst, SIDE_PARTY, i);
    for (int s = 0; enemies && s < EnemySlots(); ++s)
      if (gBattEnemyY[s] == y && EnemyDrawn(s)) BattDrawCombatant(dst, SIDE_ENEMY, s);
  }
  if (objects) Objects(dst, 2, false, 0);
  return 1;
}

int BattAnimStep(uint16_t*) {
  // The same layer order as BattDrawScene. Every party slot is stepped, but fallen enemies are
  // not. The buffer argument is unused.
  StepObjects(1);
  StepObjects(0);
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i) {
    const Fighter f = Of(SIDE_PARTY, i);
    for (int p = 0; p < Parts(f); ++p) AcfAnimStep(f.parts[p]);
    Overlays(f, nullptr);
  }
  for (int s = 0; s < EnemySlots(); ++s) {
    if (BattEnemyState(s) == BATT_FALLEN) continue;
    const Fighter f = Of(SIDE_ENEMY, s);
    for (int p = 0; p < Parts(f); ++p) AcfAnimStep(f.parts[p]);
    Overlays(f, nullptr);
  }
  StepObjects(2);
  return 1;
}

int BattSetMotion(int side, int who, int motion) {
  if (side != SIDE_PARTY && side != SIDE_ENEMY) return 1;
  const bool party = side == SIDE_PARTY;
  const int slots = party ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS;
  const auto state = [party](int i) { return party ? BattPartyState(i) : BattEnemyState(i); };
  // Slot 255 means the whole side, skipping guests, fallen combatants and hidden ones.
  if (who == 255) {
    for (int i = 0; i < slots; ++i) {
      const Fighter f = Of(side, i);
      if ((party && gBattPartyGuest[i]) || state(i) == BATT_FALLEN || Hidden(*f.c)) continue;
      Motion(f, motion);
    }
    return 1;
  }
  // Out-of-range slots, fallen combatants and hidden ones are ignored; the call still returns 1.
  if (who < 0 || who >= slots) return 1;
  const Fighter f = Of(side, who);
  if (state(who) == BATT_FALLEN || Hidden(*f.c)) return 1;
  // A guest stands by motion 0 without the status poses.
  if (party && gBattPartyGuest[who] && motion == BATT_MOTION_STAND) {
    if (*f.motion != BATT_MOTION_STAND) Give(f, BATT_MOTION_STAND);
    return 1;
  }
  Motion(f, motion);
  return 1;
}

int BattDrawStatusIcons(uint16_t* dst) {
  if (!dst || !gBattStatusImage) return 1;
  const auto icons = [dst](const Fighter& f) {
    for (int k = 0; k < static_cast<int>(std::size(kIconBits)); ++k)
      if (f.c->Status & kIconBits[k])
        GfxDrawImageMode(dst, SCREEN_W, SCREEN_H, f.x + f.mark[0], f.y + f.mark[1], gBattStatusImage, kIconSize * k, 0,
                         kIconSize, kIconSize, 1, 1);
  };
  // Icons follow depth order too, but every depth is scanned rather than only the held ones.
  for (int y = kDepthFirst; y <= kDepthLast; ++y) {
    for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
      if (gBattPartyY[i] == y && BattPartyState(i) != BATT_FALLEN) icons(Of(SIDE_PARTY, i));
    for (int s = 0; s < EnemySlots(); ++s)
      if (gBattEnemyY[s] == y && BattEnemyState(s) != BATT_FALLEN) icons(Of(SIDE_ENEMY, s));
  }
  return 1;
}
