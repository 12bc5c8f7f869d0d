/*
 * Works out and applies what battle actions do. BattApplyAction clears the received records,
 * checks that the row names something the actor has, and runs the kind's calculator once per
 * target according to the scope. Calculators write the target's changes into ReceiveStatus and the
 * acting member's own costs and TP gain into BattSelfDelta, marking them Pending. Besides these,
 * only an enemy's cost, gBattInProgress, the exp factor and the item slot of a lucky bead change
 * directly. BattApplyAllReceives later applies each pending record through BattApplyReceive, which
 * bounds HP, points and stats, starts status timers and handles falling. BattStatusCountdown,
 * BattStatDrift and BattInsertCounter act on the same records and the queue.
 */
#include "battle/effects.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <string>

#include "battle/draw.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "media/acf.h"
#include "platform/testmode.h"

ReceiveStatus PReceiveStatus[4];
ReceiveStatus EReceiveStatus[6];
// Self deltas hold what the acting member spends or gains itself. Gauge deltas hold what the
// member received. BattGaugeChange returns their sum.
BattSelfDelta gBattPartySelfDelta[4];
BattSelfDelta gBattPartyGaugeDelta[4];
// Set by PayCost so that one action pays its cost once across many targets. BattApplyAction never
// clears it; BattResetEffects does.
int gBattCostPaid = 0;
int gBattPartyWasHit[4];
int gBattEnemyWasHit[6];
int gBattPartyTimers[4][BATT_TIMERS];
int gBattEnemyTimers[6][BATT_TIMERS];
// Whether each combatant was alive after its last applied receive. An enemy going from 1 to 0
// starts its vanish effect.
int gBattPartyAlive[4] = {1, 1, 1, 1};
int gBattEnemyAlive[6] = {1, 1, 1, 1, 1, 1};
int gBattCritical = 0;
int gBattExpFactor[4] = {1, 1, 1, 1};

// Chance in percent that a flee fails, indexed by the actor's agility minus the opponents' mean,
// plus 10, clamped to 0..20. A difference of 0 gives 41, so the flee succeeds on rolls 41 to 99;
// +10 gives 0, so it always succeeds.
const int gBattFleeOdds[21] = {86, 81, 77, 72, 68, 63, 59, 54, 50, 45, 41, 36, 32, 27, 23, 20, 18, 14, 9, 5, 0};
// BattRollLevelDiff returns 1 when its roll reaches the entry. A level difference of -10 gives 100
// and never passes; +10 gives 0 and always passes.
const int gBattLevelOdds[21] = {100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30, 25, 20, 15, 10, 5, 0};

namespace {

// The largest change one action gives to HP, TP, MP or element damage.
constexpr int kMaxChange = 9999;
// Every hit from an opponent clears sleep and hiding.
constexpr uint16_t kWakeAndReveal = STATUS_SLEEP | STATUS_HIDDEN;
// Clears every status bit of a combatant that falls.
constexpr uint16_t kFallen = 0xFFFF;
constexpr int kScopeOneAlly = 0, kScopeOneFoe = 1, kScopeAllAllies = 2, kScopeAllFoes = 3, kScopeEverybody = 4;

// One combatant of the battle with its companions; c is null for a slot
// outside its side.
struct Who {
  // An enemy slot counts only below the enemy count, so empty slots also give a null c.
  BattChar* c = nullptr;
  BattChar* base = nullptr;
  ReceiveStatus* rs = nullptr;
  int* wasHit = nullptr;
  BattSelfDelta* gauge = nullptr;  // party only
  int side = SIDE_ENEMY, slot = -1;
};

int EnemySlots() { return std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); }

Who Combatant(int side, int slot) {
  Who w;
  w.side = side;
  w.slot = slot;
  if (side == SIDE_PARTY && slot >= 0 && slot < BATT_PARTY_SLOTS) {
    w.c = &gBattParty[slot];
    w.base = &gBattPartyBase[slot];
    w.rs = &PReceiveStatus[slot];
    w.wasHit = &gBattPartyWasHit[slot];
    w.gauge = &gBattPartyGaugeDelta[slot];
  } else if (side == SIDE_ENEMY && slot >= 0 && slot < EnemySlots()) {
    w.c = &gBattEnemies[slot];
    w.base = &gBattEnemiesBase[slot];
    w.rs = &EReceiveStatus[slot];
    w.wasHit = &gBattEnemyWasHit[slot];
  }
  return w;
}

bool Living(const Who& w) {
  if (!w.c) return false;
  return w.side == SIDE_PARTY ? BattPartyState(w.slot) != BATT_FALLEN : BattEnemyState(w.slot) != BATT_FALLEN;
}

// Low16 wraps (40000 becomes -25536) while Sat16 clamps (40000 becomes 32767).
int Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(v, lo, hi)); }
int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
int16_t Sat16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
int32_t Sat32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool Boss() { return gEnemyVanishEffect == VANISH_BOSS; }

// The character record of a party slot's member, null for none.
CharRecord* RecordOf(int slot) {
  // A slot's record comes through the battle lineup; slots outside the party give null.
  return slot >= 0 && slot < BATT_PARTY_SLOTS ? PartyGetCharRecord(gBattleLineup[slot]) : nullptr;
}
bool Wields(int slot, uint16_t weapon) {
  const CharRecord* r = RecordOf(slot);
  return r && r->Equip[EQUIP_WEAPON] == weapon;
}
bool Wears(int slot, uint16_t accessory) {
  const CharRecord* r = RecordOf(slot);
  return r && (r->Accessory[0] == accessory || r->Accessory[1] == accessory);
}

void PlaySequence(int side, int slot, int sequence) {
  AcfAnim* const* anims = side == SIDE_PARTY ? gBattPartyAnims[slot] : gBattEnemyAnims[slot];
  const BattChar& c = side == SIDE_PARTY ? gBattParty[slot] : gBattEnemies[slot];
  // Only parts up to the clamped PartCount are set, and null parts are skipped.
  for (int p = 0; p < std::min(c.PartCount, BATT_PARTS); ++p)
    if (anims[p]) AcfAnimSetSequence(anims[p], sequence);
}

// What one calculator call works on.
struct Call {
  Who actor, target;
  BattAction* action;
  int isCounter;
  // The acting member's own record is null for an enemy actor, which pays costs at once instead.
  BattSelfDelta* self;  // the acting member's own record; null for an enemy actor
  bool partyActor() const { return actor.side == SIDE_PARTY; }
  bool selfTarget() const { return target.c == actor.c; }
};

// The skill or item fields the shared steps read.
struct Effect {
  const int16_t* elem;
  int hp, tp, mp, hpMaxMod, tpMaxMod, mpMaxMod, prob;
  uint16_t addStatus, removeStatus;
  const int16_t* statMod;
  const int16_t* elemMod;
};
Effect FromSkill(const SkillDef& d) {
  return {d.Elem,     d.HP,   d.TP,        d.MP,           d.HPMaxMod, d.TPMaxMod,
          d.MPMaxMod, d.Prob, d.AddStatus, d.RemoveStatus, d.StatMod,  d.ElemMod};
}
Effect FromItem(const ItemDef& d) {
  return {d.Elem,     d.HP,   d.TP,        d.MP,           d.HPMaxMod, d.TPMaxMod,
          d.MPMaxMod, d.Prob, d.AddStatus, d.RemoveStatus, d.StatMod,  d.ElemMod};
}

void Prologue(const Call& k) {
  // Marks the acting member's own record active.
  if (k.self) k.self->Active = 1;
}

// The acting member's TP gain: a sixth of its maximum, half as much again with
// weapon 145. It is set, not summed, by every target call.
void TpGain(const Call& k) {
  if (!k.partyActor() || !k.self) return;
  // Example: TPMax 120 gives 20, and 30 with weapon 145. Every target call sets the same value, so
  // hitting many targets still gives 30 once.
  int g = k.actor.c->TPMax / 6;
  if (Wields(k.actor.slot, WEAPON_TP_GAIN)) g += g / 2;
  k.self->DTp = g;
}

// The attack of the actor's slot: 103 % from slot 0 down, 16 bits.
int16_t SlotAttack(const Call& k) { return Low16(k.actor.c->Attack * (103 - k.actor.slot) / 100); }

bool Defending(const BattChar& t) { return t.Status & STATUS_DEFEND; }

// Only fallen targets with flag 0x4, else only living ones; the target is
// pending either way.
bool Affected(const Call& k) {
  // Pending is set before the check, so even an unaffected target is applied with zero changes.
  k.target.rs->Pending = 1;
  return k.action->Flags & SKILL_FLAG_FALLEN ? k.target.c->HP < 1 : k.target.c->HP > 0;
}

// The element damage: diff(e) is the defence side minus the attack side of
// element e.
template <typename Diff>
void ElementDamage(const Call& k, Diff diff) {
  if (!(k.action->Flags & SKILL_FLAG_ELEMENT)) return;
  int64_t sum = 0;
  // Each element's difference is clamped to -9999..0, so surplus defence in one element cannot
  // offset another. The sum is then averaged over the elements.
  for (int e = 0; e < ELEMENT_COUNT; ++e) sum += std::clamp<int64_t>(diff(e), -kMaxChange, 0);
  int d = static_cast<int>(sum / ELEMENT_COUNT);
  if (GameRand() % 100 < k.target.c->Luck) {
    k.target.rs->LuckHalved = 1;
    d /= 2;
  }
  if (Defending(*k.target.c)) d /= 2;
  // An element hit always does at least 1 damage and at most 9999.
  k.target.rs->RHP = std::clamp(d, -kMaxChange, -1);
}

// 30 % of the target's HP change, capped by the target's HP, into the actor.
void Drain(const Call& k) {
  // h is the HP actually lost: when the change would take the target to 0 or below, it is the
  // target's whole HP. Example: target HP 50 and RHP -200 give h = -50, and the actor gets +15.
  const int h = k.target.c->HP + static_cast<int64_t>(k.target.rs->RHP) < 1 ? -k.target.c->HP : k.target.rs->RHP;
  ReceiveStatus& a = *k.actor.rs;
  a.RHP = Clamp(a.RHP + -static_cast<int64_t>(h) * 30 / 100, -kMaxChange, kMaxChange);
  a.Pending = 1;
}

void GaugeCopy(const Call& k) {
  if (!k.target.gauge) return;
  k.target.gauge->DHp = k.target.rs->RHP;
  k.target.gauge->DTp = k.target.rs->RTP;
  k.target.gauge->DMp = k.target.rs->RMP;
}

bool OpponentScope(const Call& k) { return k.action->Scope == kScopeOneFoe || k.action->Scope == kScopeAllFoes; }

void HpTpMp(const Call& k, const Effect& f) {
  // The skill's own HP value adds to the element damage already in RHP, within ±9999.
  k.target.rs->RHP = Clamp(static_cast<int64_t>(k.target.rs->RHP) + f.hp, -kMaxChange, kMaxChange);
}

// The follow-up effects, rolled against Prob: maxima, stats and element
// values become percentages of the target's start values, statuses change.
void FollowUp(const Call& k, const Effect& f) {
  // With rand % 100 > prob - 1 the roll fails. Prob 100 always passes, prob 30 passes on 0 to 29,
  // and prob 0 never passes.
  if (GameRand() % 100 > f.prob - 1) return;
  const BattChar& b = *k.target.base;
  ReceiveStatus& r = *k.target.rs;
  // Modifiers are percentages of the start value. Example: hpMaxMod 120 with a start HPMax of 500
  // gives +100, and 100 gives no change.
  r.RHPMax = Sat32(static_cast<int64_t>(f.hpMaxMod) * b.HPMax / 100 - b.HPMax);
  r.RTPMax = Sat16(b.TPMax * f.tpMaxMod / 100 - b.TPMax);
  r.RMPMax = Sat16(b.MPMax * f.mpMaxMod / 100 - b.MPMax);
  r.RAddStatus = f.addStatus;
  // Removals are ORed in, so the wake-and-reveal bits set by Finish remain.
  r.RSubStatus |= f.removeStatus;
  *k.target.wasHit = f.addStatus & STATUS_SLEEP ? 0 : 1;
  // Statuses the target guards against are dropped from the additions.
  r.RAddStatus &= static_cast<uint16_t>(~b.StatusGuard);
  const int16_t stats[STAT_COUNT] = {b.Attack, b.Defence, b.Power, b.Agility, b.Mind, b.Spirit, b.Luck};
  int16_t* changes[STAT_COUNT] = {&r.RAttack, &r.RDefence, &r.RPower, &r.RAgility, &r.RMind, &r.RSpirit, &r.RLuck};
  for (int i = 0; i < STAT_COUNT; ++i) *changes[i] = Sat16(stats[i] * f.statMod[i] / 100 - stats[i]);
  for (int e = 0; e < ELEMENT_COUNT; ++e)
    r.RClass[e] = Sat32(static_cast<int64_t>(f.elemMod[e]) * b.Element[e] / 100 - b.Element[e]);
}

// The steps every skill and item share after the element damage.
void Finish(const Call& k, const Effect& f, bool drainWeapon, bool orWake) {
  HpTpMp(k, f);
  if (k.action->Flags & SKILL_FLAG_DRAIN) Drain(k);
  if (drainWeapon && k.partyActor() && Wields(k.actor.slot, WEAPON_DRAIN)) Drain(k);
  k.target.rs->RTP = Sat16(f.tp);
  k.target.rs->RMP = Sat16(f.mp);
  GaugeCopy(k);
  // Opponent scopes wake and reveal the target. Items keep earlier removal bits; skills replace
  // them.
  if (OpponentScope(k)) k.target.rs->RSubStatus = orWake ? k.target.rs->RSubStatus | kWakeAndReveal : kWakeAndReveal;
  FollowUp(k, f);
}

// Pays a cost once per action: into the acting member's own record, or at
// once from an enemy actor.
void PayCost(const Call& k, int cost, bool mp) {
  if (gBattCostPaid) return;
  gBattCostPaid = 1;
  if (k.self) {
    (mp ? k.self->DMp : k.self->DTp) = -cost;
  } else {
    int16_t& v = mp ? k.actor.c->MP : k.actor.c->TP;
    v = Sat16(v - cost);
  }
}

int CalcAttack(const Call& k) {
  Prologue(k);
  // A counterattack gives no TP.
  if (k.isCounter != 1) TpGain(k);
  ReceiveStatus& r = *k.target.rs;
  // Negative means damage. Example: Defence 50 against attack 204 gives -154. A critical doubles
  // it to -308, defending halves it to -154, a luck halving gives -77, and the half-damage
  // accessory gives -38.
  int hp = k.target.c->Defence - SlotAttack(k);
  if (GameRand() % 100 < k.actor.c->Luck) {
    gBattCritical = 1;
    hp *= 2;
  }
  if (Defending(*k.target.c)) hp /= 2;
  if (GameRand() % 100 < k.target.c->Luck) {
    r.LuckHalved = 1;
    hp /= 2;
  }
  if (k.partyActor() && Wears(k.actor.slot, ITEM_HALF_DAMAGE)) hp /= 2;
  // Defence at or above the attack still does 1 damage.
  r.RHP = std::clamp(hp, -kMaxChange, -1);
  if (k.partyActor() && Wields(k.actor.slot, WEAPON_DRAIN)) Drain(k);
  // An attack replaces the removal bits; other statuses are untouched.
  r.RSubStatus = kWakeAndReveal;
  *k.target.wasHit = 1;
  r.Pending = 1;
  GaugeCopy(k);
  return 1;
}

int CalcTechnique(const Call& k) {
  // Param indexes the actor's technique slots; Usable has already checked it.
  const SkillDef& t = gTechDefs[k.actor.c->Techniques[k.action->Param]];
  Prologue(k);
  PayCost(k, t.TPCost, false);
  if (!Affected(k)) return 1;
  const BattChar &a = *k.actor.c, &d = *k.target.c;
  const int g = SlotAttack(k);
  ElementDamage(k, [&](int e) {
    return static_cast<int64_t>(d.Defence) + d.Element[e] - (static_cast<int64_t>(t.Elem[e]) + a.Element[e] + g);
  });
  Finish(k, FromSkill(t), true, false);
  return 1;
}

int CalcMagic(const Call& k) {
  const SkillDef& m = gMagicDefs[BattMagicNth(k.actor.c, k.action->Param)];
  Prologue(k);
  PayCost(k, m.MPCost, true);
  TpGain(k);
  // Escape magic ends a non-boss battle before the target check, so it works even on an unaffected
  // target.
  if (&m == &gMagicDefs[MAGIC_ESCAPE] && !Boss()) gBattInProgress = 0;
  if (!Affected(k)) return 1;
  const BattChar &a = *k.actor.c, &d = *k.target.c;
  ElementDamage(k, [&](int e) {
    return static_cast<int64_t>(d.Mind) + d.Element[e] + d.Defence -
           (static_cast<int64_t>(m.Elem[e]) + a.Element[e] + a.Spirit);
  });
  Finish(k, FromSkill(m), false, false);
  return 1;
}

int CalcItem(const Call& k) {
  const uint16_t id = k.actor.c->BattleItems[k.action->Param];
  const ItemDef& i = gItemDefs[id];
  Prologue(k);
  TpGain(k);
  if (id == ITEM_ESCAPE && !Boss()) gBattInProgress = 0;
  // The doubler takes effect only when a party member uses it on one party ally.
  if (id == ITEM_EXP_DOUBLER && k.partyActor() && k.action->Scope == kScopeOneAlly && k.target.side == SIDE_PARTY)
    gBattExpFactor[k.target.slot] = 2;
  if (!Affected(k)) return 1;
  const BattChar &a = *k.actor.c, &d = *k.target.c;
  ElementDamage(k, [&](int e) {
    return static_cast<int64_t>(d.Defence) + d.Element[e] + d.Mind -
           (static_cast<int64_t>(i.Elem[e]) + a.Element[e] + a.Spirit);
  });
  Finish(k, FromItem(i), false, true);
  return 1;
}

int CalcGuard(const Call& k) {
  Prologue(k);
  ReceiveStatus& own = *k.actor.rs;
  switch (k.action->Param) {
    case GUARD_DEFEND: own.RAddStatus = STATUS_DEFEND; break;
    case GUARD_HIDE: own.RAddStatus = STATUS_HIDDEN; break;
    case GUARD_ENCOURAGE: {
      // Encouraging an absent or fallen target changes nothing, not even the actor's own record.
      if (!k.target.c || k.target.c->HP <= 0) return 1;  // nothing at all
      const bool guest = k.partyActor() && gBattPartyGuest[k.actor.slot];
      // Example: TPMax 100 gives 25, or 50 when the actor is a guest.
      k.target.rs->RTP = Sat16(k.target.c->TPMax / 4 * (guest ? 2 : 1));
      k.target.rs->Pending = 1;
      break;
    }
    default: break;
  }
  own.Pending = 1;
  if (k.target.c) GaugeCopy(k);
  return 1;
}

int CalcFlee(const Call& k) {
  Prologue(k);
  const int otherSide = k.partyActor() ? SIDE_ENEMY : SIDE_PARTY;
  const int slots = k.partyActor() ? BATT_ENEMY_SLOTS : BATT_PARTY_SLOTS;
  int64_t sum = 0;
  int n = 0;
  for (int s = 0; s < slots; ++s) {
    const Who w = Combatant(otherSide, s);
    if (!Living(w)) continue;
    sum += w.c->Agility;
    ++n;
  }
  // With no living opponent, the flee returns 0 and nothing changes.
  if (n == 0) return 0;
  const double mean = static_cast<double>(sum) / n;
  // Example: agility 30 against a mean of 25 gives index 15, a 20 % failure.
  const int c = std::clamp(static_cast<int>(k.actor.c->Agility - mean) + 10, 0, 20);
  if (GameRand() % 100 >= gBattFleeOdds[c] && !Boss()) gBattInProgress = 0;
  return 1;
}

int CalcGuardEnd(const Call& k) {
  ReceiveStatus& own = *k.actor.rs;
  switch (k.action->Param) {
    case GUARD_DEFEND:
      own.Pending = 1;
      own.RSubStatus = STATUS_DEFEND;
      // The member's own record is active, so the TP its gauge rolls is given.
      if (k.self) {
        k.self->Active = 1;
        // Ending a defend gives a quarter of TPMax to the member's own record.
        k.self->DTp = k.actor.c->TPMax / 4;
      }
      break;
    case GUARD_HIDE:
      own.Pending = 1;
      own.RSubStatus = STATUS_HIDDEN;
      break;
    default: break;
  }
  return 1;
}

int CalcPoison(const Call& k) {
  if (k.target.c->Status & STATUS_POISON) {
    k.target.rs->Pending = 1;
    // Poison takes 5 % of HPMax and at least 1: HPMax 300 loses 15, HPMax 10 loses 1.
    k.target.rs->RHP = std::min(-static_cast<int>(static_cast<int64_t>(k.target.c->HPMax) * 5 / 100), -1);
  }
  GaugeCopy(k);
  return 1;
}

int CalcFullRestore(const Call& k) {
  ReceiveStatus& r = *k.target.rs;
  r.Pending = 1;
  // 9999 of each; BattApplyReceive then limits them to the maxima.
  r.RHP = r.RTP = r.RMP = kMaxChange;
  GaugeCopy(k);
  return 1;
}

int CalcNothing(const Call&) { return 1; }

using Calculator = int (*)(const Call&);
// Indexed by action Kind, so the order must follow the ACT_ values; the assert checks only the
// count.
constexpr Calculator kCalculators[] = {CalcAttack, CalcTechnique, CalcMagic,  CalcItem,        CalcGuard,
                                       CalcFlee,   CalcGuardEnd,  CalcPoison, CalcFullRestore, CalcNothing};
static_assert(std::size(kCalculators) == ACT_COUNTER_NOTICE + 1);

// Whether the row names a technique, magic or item the actor has; the lucky
// beads turn into their hidden outcome first.
bool Usable(BattAction* a, BattChar* c) {
  switch (a->Kind) {
    // Technique Param is a slot from 0 to 15 that holds a known technique.
    case ACT_TECHNIQUE: return a->Param >= 0 && a->Param < 16 && c->Techniques[a->Param] < TECH_COUNT;
    case ACT_MAGIC: return BattMagicNth(c, a->Param) < MAGIC_COUNT;
    case ACT_ITEM: {
      if (a->Param < 0 || a->Param >= BATTLE_ITEM_SLOTS) return false;
      uint16_t& item = c->BattleItems[a->Param];
      // A lucky bead is replaced in its slot by 149..151 or 152..154 before the check, so the
      // rolled outcome stays.
      if (item == ITEM_LUCKY_BEAD_A) item = static_cast<uint16_t>(149 + GameRand() % 3);
      if (item == ITEM_LUCKY_BEAD_B) item = static_cast<uint16_t>(152 + GameRand() % 3);
      return item < ITEM_COUNT;
    }
    default: return a->Kind >= ACT_ATTACK && a->Kind <= ACT_COUNTER_NOTICE;
  }
}

// Kinds that act on their target; the others act on the actor alone.
bool NeedsTarget(const BattAction& a) {
  switch (a.Kind) {
    case ACT_FLEE:
    case ACT_GUARD_END:
    case ACT_COUNTER_NOTICE: return false;
    case ACT_GUARD: return a.Param == GUARD_ENCOURAGE;
    default: return true;
  }
}

// The display target after a run over a whole side: the n-th living slot
// round the side; the target stays when the side has nobody living.
void DisplayTarget(BattAction* a, int side) {
  const int slots = side == SIDE_PARTY ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS;
  // Party runs count 4 to 11 living members round the side, enemy runs 6 to 17. Example: enemies
  // living in slots 1 and 4 with n = 7 visit 1, 4, 1, 4, 1, 4, 1 and pick slot 1.
  int n = side == SIDE_PARTY ? GameRand() % 8 + 4 : GameRand() % 12 + 6;
  bool any = false;
  for (int s = 0; s < slots; ++s) any = any || Living(Combatant(side, s));
  // Without a living slot the walk below would never stop.
  if (!any) return;
  for (int s = 0;; s = (s + 1) % slots)
    if (Living(Combatant(side, s)) && --n == 0) {
      a->Target = s;
      return;
    }
}

}  // namespace

int BattGaugeChange(int slot, int gauge) {
  if (slot < 0 || slot >= BATT_PARTY_SLOTS) return 0;
  const BattSelfDelta &own = gBattPartySelfDelta[slot], &got = gBattPartyGaugeDelta[slot];
  switch (gauge) {
    case GAUGE_HP: return Sat32(static_cast<int64_t>(own.DHp) + got.DHp);
    case GAUGE_TP: return Sat32(static_cast<int64_t>(own.DTp) + got.DTp);
    case GAUGE_MP: return Sat32(static_cast<int64_t>(own.DMp) + got.DMp);
    default: return 0;
  }
}

int BattResetEffects() {
  std::memset(PReceiveStatus, 0, sizeof PReceiveStatus);
  std::memset(EReceiveStatus, 0, sizeof EReceiveStatus);
  std::memset(gBattPartySelfDelta, 0, sizeof gBattPartySelfDelta);
  std::memset(gBattPartyGaugeDelta, 0, sizeof gBattPartyGaugeDelta);
  gBattCostPaid = 0;
  std::memset(gBattPartyWasHit, 0, sizeof gBattPartyWasHit);
  std::memset(gBattEnemyWasHit, 0, sizeof gBattEnemyWasHit);
  std::memset(gBattPartyTimers, 0, sizeof gBattPartyTimers);
  std::memset(gBattEnemyTimers, 0, sizeof gBattEnemyTimers);
  std::fill(std::begin(gBattPartyAlive), std::end(gBattPartyAlive), 1);
  std::fill(std::begin(gBattEnemyAlive), std::end(gBattEnemyAlive), 1);
  gBattCritical = 0;
  std::fill(std::begin(gBattExpFactor), std::end(gBattExpFactor), 1);
  return 1;
}

int BattApplyAction(BattAction* action, int side, int actor, int isCounter) {
  // Received records are cleared for every action, but the self deltas and gBattCostPaid are not.
  std::memset(PReceiveStatus, 0, sizeof PReceiveStatus);
  std::memset(EReceiveStatus, 0, sizeof EReceiveStatus);
  std::memset(gBattPartyGaugeDelta, 0, sizeof gBattPartyGaugeDelta);
  const Who a = Combatant(side, actor);
  // Returns 0 without acting when the row's technique, magic or item is not the actor's.
  if (!action || !a.c || !Usable(action, a.c)) return 0;  // names nothing the actor has: does nothing
  const bool party = side == SIDE_PARTY;
  const int ally = side, foe = party ? SIDE_ENEMY : SIDE_PARTY;
  Call k{a, {}, action, isCounter, party ? &gBattPartySelfDelta[actor] : nullptr};
  const auto run = [&](int targetSide, int slot) {
    k.target = Combatant(targetSide, slot);
    // Target is rewritten to each slot in turn; DisplayTarget then picks the shown one after
    // whole-side runs.
    action->Target = slot;
    return kCalculators[action->Kind](k);
  };
  // Every living combatant of a side (with all: every non-guest party slot
  // holding a member, fallen ones included).
  const auto each = [&](int targetSide, bool all) {
    const int slots = targetSide == SIDE_PARTY ? BATT_PARTY_SLOTS : EnemySlots();
    for (int s = 0; s < slots; ++s) {
      const Who w = Combatant(targetSide, s);
      // Guests and empty party slots are never hit by whole-side runs.
      if (targetSide == SIDE_PARTY && (gBattPartyGuest[s] || !gBattPartyPresent[s])) continue;
      if (all || Living(w)) run(targetSide, s);
    }
  };

  if (!NeedsTarget(*action)) {
    // Acts on the actor: the target, when it names one, is only passed on.
    k.target = Combatant(action->Scope == kScopeOneFoe ? foe : ally, action->Target);
    kCalculators[action->Kind](k);
    return 0;
  }
  switch (action->Scope) {
    case kScopeOneAlly: {
      int t = action->Target;
      // An enemy's one-ally action on a fallen ally switches to a random enemy.
      if (!party && !Living(Combatant(ally, t))) t = BattPickEnemyRandom();
      if (!Combatant(ally, t).c) return 0;  // a target outside the side: nothing
      run(ally, t);
      break;
    }
    case kScopeOneFoe: {
      int t = action->Target;
      if (party) {
        if (!Living(Combatant(foe, t))) t = BattPickEnemyRandom();
      } else {
        if (!Living(Combatant(foe, t))) t = BattPickPartyWeighted();
        // A hidden member or a slot outside the party cannot be hit, so a targetable member is
        // picked instead.
        if (t < 0 || t >= BATT_PARTY_SLOTS || (gBattParty[t].Status & STATUS_HIDDEN)) t = BattPickPartyTargetable();
        if (t < 0) {
          // Only this path advances gBattActionCur and returns 1; every other path returns 0.
          ++gBattActionCur;  // nobody to hit: the row is abandoned
          return 1;
        }
      }
      if (!Combatant(foe, t).c) return 0;
      run(foe, t);
      break;
    }
    case kScopeAllAllies:
      // For a party actor the run includes fallen members, so revival items reach them. Enemy
      // actors reach only living allies.
      each(ally, party);
      DisplayTarget(action, ally);
      break;
    case kScopeAllFoes:
      each(foe, false);
      DisplayTarget(action, foe);
      break;
    case kScopeEverybody:
      // Enemies come first, then the party. No display target is chosen.
      each(SIDE_ENEMY, false);
      each(SIDE_PARTY, false);
      break;
    default:
      // An unknown scope acts on the named slot of the actor's own side.
      if (Combatant(ally, action->Target).c) run(ally, action->Target);
      break;
  }
  return 0;
}

int BattInsertCounter(int row) {
  const int count = gBattActionCount;
  if (row < 0 || row >= count || count > BATT_QUEUE_ROWS) return 0;
  const BattAction& a = gBattActions[row];
  const int side = gBattActorSide[row], actor = gBattActorIndex[row];
  // Only non-counter attack or technique rows aimed at one foe can be countered.
  if (gBattActionIsCounter[row] || (a.Kind != ACT_ATTACK && a.Kind != ACT_TECHNIQUE) || a.Scope != kScopeOneFoe)
    return 0;
  if (side == SIDE_PARTY && (actor < 0 || actor >= BATT_PARTY_SLOTS || gBattPartyGuest[actor])) return 0;
  if (side != SIDE_PARTY && side != SIDE_ENEMY) return 0;
  const int counterSide = side == SIDE_PARTY ? SIDE_ENEMY : SIDE_PARTY;
  const Who t = Combatant(counterSide, a.Target);
  if (!t.c) return 0;
  if (side == SIDE_PARTY) {
    // An enemy counters a party member's strike 1 time in 16.
    if (GameRand() % 16 != 0) return 0;
  } else {
    if (t.c->TPMax <= 0) return 0;  // no maximum: never counters, draws nothing
    // A member counters when rand % TPMax is at most TP / 4. Example: TPMax 100 and TP 80 counter
    // on 0 to 20, 21 % of the time.
    if (GameRand() % t.c->TPMax > t.c->TP / 4) return 0;
  }
  if (count + 2 > BATT_QUEUE_ROWS) return 0;
  // Rows are moved from the end backwards, so none is overwritten before it is copied.
  for (int r = count - 1; r > row; --r) {
    gBattActions[r + 2] = gBattActions[r];
    gBattActorSide[r + 2] = gBattActorSide[r];
    gBattActorIndex[r + 2] = gBattActorIndex[r];
    gBattActionIsCounter[r + 2] = gBattActionIsCounter[r];
  }
  // The countering combatant gives the notice, then strikes back.
  const int kinds[2] = {ACT_COUNTER_NOTICE, ACT_ATTACK};
  for (int i = 0; i < 2; ++i) {
    // Target is the original actor's slot. The notice row is marked 0, the strike 1, so the strike
    // gives no TP and cannot itself be countered.
    gBattActions[row + 1 + i] = {kinds[i], 0, kScopeOneFoe, actor, 0};
    gBattActorSide[row + 1 + i] = counterSide;
    gBattActorIndex[row + 1 + i] = a.Target;
    gBattActionIsCounter[row + 1 + i] = i;
  }
  gBattActionCount += 2;
  return 1;
}

int BattApplyAllReceives() {
  // Tests follow when an action's results land.
  PlatTestTrace("battle receives");
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
    if (PReceiveStatus[i].Pending)
      BattApplyReceive(&gBattParty[i], &gBattPartyBase[i], &PReceiveStatus[i], gBattPartyTimers[i], &gBattPartyAlive[i],
                       SIDE_PARTY, i);
  // Enemy effects are cleared on every application, so only enemies falling now start vanishing.
  std::memset(gBattEnemyFx, 0, sizeof gBattEnemyFx);
  gBattVanishPending = 0;
  for (int s = 0; s < EnemySlots(); ++s) {
    if (!EReceiveStatus[s].Pending) continue;
    const int was = gBattEnemyAlive[s];
    BattApplyReceive(&gBattEnemies[s], &gBattEnemiesBase[s], &EReceiveStatus[s], gBattEnemyTimers[s],
                     &gBattEnemyAlive[s], SIDE_ENEMY, s);
    // Only a change from alive to fallen starts the effect, so hitting a fallen enemy again starts
    // nothing.
    if (was && !gBattEnemyAlive[s]) {
      gBattEnemyFx[s] = {1, gEnemyVanishEffect, 0, GameRand()};
      gBattVanishPending = 1;
    }
  }
  return 1;
}

int BattApplyReceive(BattChar* c, BattChar* base, ReceiveStatus* rs, int* timers, int* alive, int side, int slot) {
  if (!c || !base || !rs || !timers || !alive) return 1;
  const bool party = side == SIDE_PARTY && slot >= 0 && slot < BATT_PARTY_SLOTS;
  const bool enemy = side == SIDE_ENEMY && slot >= 0 && slot < BATT_ENEMY_SLOTS;
  const int64_t hp = static_cast<int64_t>(c->HP) + rs->RHP;
  const bool wasAlive = *alive != 0;
  if (hp <= 0) {
    c->HP = 0;
    rs->RSubStatus = kFallen;
    *alive = 0;
    // Only the first revival accessory found is used.
    CharRecord* r = party ? RecordOf(slot) : nullptr;
    for (int a = 0; r && a < ACCESSORY_SLOTS; ++a) {
      if (r->Accessory[a] != ITEM_REVIVAL) continue;
      // The item stays worn when the queue has no room for the revival.
      if (BattQueueAppend({ACT_RESTORE, 0, 0, slot, 0}, SIDE_PARTY, slot)) r->Accessory[a] = ITEM_NONE;
      break;
    }
    if (party) {
      PlaySequence(SIDE_PARTY, slot, BATT_SEQ_FALL_PARTY);
      gBattPartyMotion[slot] = BATT_SEQ_FALL_PARTY;  // recorded as its motion
      if (wasAlive) PlatTestTrace("battle falls: party " + std::to_string(slot));
    }
    if (enemy) PlaySequence(SIDE_ENEMY, slot, BATT_SEQ_FALL_ENEMY);
  } else {
    // HP is capped at the maximum as it was before this receive's maximum change.
    c->HP = static_cast<int32_t>(std::min<int64_t>(hp, c->HPMax));
    *alive = 1;
  }
  // Maxima are applied after the points: HPMax and MPMax stay at least 0, and TPMax at least 1.
  c->HPMax = Sat32(std::max<int64_t>(static_cast<int64_t>(c->HPMax) + rs->RHPMax, 0));
  // TP and MP are clamped to the old maxima, never below 0.
  c->TP = static_cast<int16_t>(std::clamp(c->TP + rs->RTP, 0, std::max<int>(c->TPMax, 0)));
  c->TPMax = Sat16(std::max(c->TPMax + rs->RTPMax, 1));
  c->MP = static_cast<int16_t>(std::clamp(c->MP + rs->RMP, 0, std::max<int>(c->MPMax, 0)));
  c->MPMax = Sat16(std::max(c->MPMax + rs->RMPMax, 0));

  const uint16_t add = rs->RAddStatus;
  // Tests follow which statuses land.
  if (add && (party || enemy) && PlatTestMode())
    PlatTestTrace(std::string("battle status: ") + (party ? "party " : "enemy ") + std::to_string(slot) + " gets " +
                  std::to_string(add));
  // Durations: silence 4 to 8, confusion 3 to 7, sleep 2 to 6, paralysis 3 to 7.
  if (add & STATUS_SILENCE) timers[TIMER_SILENCE] = GameRand() % 5 + 4;
  if (add & STATUS_CONFUSION) timers[TIMER_CONFUSION] = GameRand() % 5 + 3;
  if (add & STATUS_SLEEP) timers[TIMER_SLEEP] = GameRand() % 5 + 2;
  if (add & STATUS_PARALYSIS) timers[TIMER_PARALYSIS] = GameRand() % 5 + 3;
  // Removals apply first, then additions, then the guard mask. A fallen combatant's all-bits
  // removal leaves only this receive's additions.
  c->Status = static_cast<uint16_t>(((c->Status & ~rs->RSubStatus) | add) & ~c->StatusGuard);

  // Clamps between the two bounds whichever is smaller, so a negative base still gives a valid
  // range.
  const auto bound = [](int64_t v, int64_t a, int64_t b) { return std::clamp(v, std::min(a, b), std::max(a, b)); };
  c->Attack = Sat16(
      bound(static_cast<int64_t>(c->Attack) + rs->RAttack, base->Attack * 90 / 100 - 1, base->Attack * 110 / 100 + 1));
  int16_t* stats[6] = {&c->Defence, &c->Power, &c->Agility, &c->Mind, &c->Spirit, &c->Luck};
  const int16_t bases[6] = {base->Defence, base->Power, base->Agility, base->Mind, base->Spirit, base->Luck};
  const int16_t changes[6] = {rs->RDefence, rs->RPower, rs->RAgility, rs->RMind, rs->RSpirit, rs->RLuck};
  for (int i = 0; i < 6; ++i)
    *stats[i] = Sat16(bound(static_cast<int64_t>(*stats[i]) + changes[i], bases[i] * 70 / 100, bases[i] * 130 / 100));
  for (int e = 0; e < ELEMENT_COUNT; ++e) {
    const int64_t b = base->Element[e];
    c->Element[e] = Sat32(bound(static_cast<int64_t>(c->Element[e]) + rs->RClass[e], b * 70 / 100, b * 130 / 100));
  }

  if (c->HP == 0) {
    // A fallen combatant loses every status and stat change, keeping its
    // points and items.
    if (party) {
      const int16_t tp = c->TP, mp = c->MP;
      uint16_t items[BATTLE_ITEM_SLOTS];
      std::memcpy(items, c->BattleItems, sizeof items);
      *c = *base;
      c->TP = tp;
      c->MP = mp;
      std::memcpy(c->BattleItems, items, sizeof items);
    }
    // For an enemy only HP and status change here.
    c->HP = 0;
    c->Status = 0;
  }
  return 1;
}

int BattStatusCountdown() {
  const auto count = [](BattChar& c, int* t, int& wasHit) {
    if (t[TIMER_SILENCE] > 0 && --t[TIMER_SILENCE] == 0) c.Status &= ~STATUS_SILENCE;
    // Sleep also ends early for a combatant hit since the last countdown.
    if (t[TIMER_SLEEP] > 0 && (--t[TIMER_SLEEP] == 0 || wasHit)) c.Status &= ~STATUS_SLEEP;
    if (t[TIMER_PARALYSIS] > 0 && --t[TIMER_PARALYSIS] == 0) c.Status &= ~STATUS_PARALYSIS;
    if (t[TIMER_CONFUSION] > 0 && --t[TIMER_CONFUSION] == 0) c.Status &= ~STATUS_CONFUSION;
  };
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
    if (BattPartyState(i) != BATT_FALLEN) count(gBattParty[i], gBattPartyTimers[i], gBattPartyWasHit[i]);
  for (int s = 0; s < EnemySlots(); ++s)
    if (BattEnemyState(s) != BATT_FALLEN) count(gBattEnemies[s], gBattEnemyTimers[s], gBattEnemyWasHit[s]);
  // The hit flags last only until the next countdown.
  std::memset(gBattPartyWasHit, 0, sizeof gBattPartyWasHit);
  std::memset(gBattEnemyWasHit, 0, sizeof gBattEnemyWasHit);
  return 1;
}

int BattStatDrift() {
  const auto drift = [](BattChar& c, const BattChar& b) {
    const auto toward = [](int64_t v, int64_t start) {
      // Each call moves a value one ninth of 30 % of its start toward the start, at least 1.
      // Example: start 90 gives steps of 3, so nine calls cross the whole band.
      const int64_t step = std::max<int64_t>(1, std::abs(start * 30 / 100) / 9);
      return v < start ? std::min(v + step, start) : std::max(v - step, start);
    };
    int16_t* stats[STAT_COUNT] = {&c.Attack, &c.Defence, &c.Power, &c.Agility, &c.Mind, &c.Spirit, &c.Luck};
    const int16_t bases[STAT_COUNT] = {b.Attack, b.Defence, b.Power, b.Agility, b.Mind, b.Spirit, b.Luck};
    for (int i = 0; i < STAT_COUNT; ++i) *stats[i] = Sat16(toward(*stats[i], bases[i]));
    for (int e = 0; e < ELEMENT_COUNT; ++e) c.Element[e] = Sat32(toward(c.Element[e], b.Element[e]));
  };
  for (int s = 0; s < EnemySlots(); ++s)
    if (BattEnemyState(s) != BATT_FALLEN) drift(gBattEnemies[s], gBattEnemiesBase[s]);
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
    if (BattPartyState(i) != BATT_FALLEN && !gBattPartyGuest[i]) drift(gBattParty[i], gBattPartyBase[i]);
  return 1;
}

int BattRollLevelDiff(int a, int b) {
  // Differences beyond ±10 use the end entries.
  const int d = std::clamp(static_cast<int64_t>(a) - b, int64_t{-10}, int64_t{10});
  return GameRand() % 100 >= gBattLevelOdds[d + 10] ? 1 : 0;
}

uint16_t BattMagicNth(const BattChar* c, int n) {
  if (n < 0) return SKILL_NONE;
  for (int m = 0; m < MAGIC_COUNT; ++m)
    if ((c->MagicBits[m / 8] >> (m % 8) & 1) && n-- == 0) return static_cast<uint16_t>(m);
  return SKILL_NONE;
}

int BattTechCount(const BattChar* c) {
  int n = 0;
  while (n < 16 && c->Techniques[n] != SKILL_NONE) ++n;
  return n;
}

int BattMagicCount(const BattChar* c) {
  int n = 0;
  for (int m = 0; m < MAGIC_COUNT; ++m) n += c->MagicBits[m / 8] >> (m % 8) & 1;
  return n;
}

const SkillDef* BattTechDef(unsigned id) { return id < TECH_COUNT ? &gTechDefs[id] : nullptr; }
const SkillDef* BattMagicDef(unsigned id) { return id < MAGIC_COUNT ? &gMagicDefs[id] : nullptr; }
const ItemDef* BattItemDef(unsigned id) { return id < ITEM_COUNT ? &gItemDefs[id] : nullptr; }
