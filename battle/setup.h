// Battle set-up: the combatants of a battle, built from the character records
// and the ally templates (the party) and from an enemy group and the enemy
// templates (the enemies), with their animations; the background's tint by
// the time of day.
#pragma once

#include <cstddef>
#include <cstdint>

#include "battle/tables.h"
#include "game/stawnd.h"

struct AcfAnim;

constexpr int BATT_PARTY_SLOTS = 4;
constexpr int BATT_ENEMY_SLOTS = 6;
constexpr int BATT_STATUS_ANIMS = 9;  // STATUS_0-4, DF_UP, DF_DOWN, AT_UP, AT_DOWN
// Animation sequences: main characters' and some enemies' parts start in
// sequence 19, the others in 0; status animations play sequence 1.
constexpr int BATT_SEQ_START = 19;
constexpr int BATT_SEQ_STATUS = 1;
// Accessories 318-322 guard against the statuses they remove; 328 doubles
// the TP maximum in battle.
constexpr int ITEM_GUARD_FIRST = 318;
constexpr int ITEM_GUARD_LAST = 322;
constexpr int ITEM_TP_DOUBLER = 328;
// From this episode on character 3 fights in other parts.
constexpr int EPISODE_CHAR3_PARTS = 41;

// The combatants and their start copies.
extern BattChar gBattParty[BATT_PARTY_SLOTS];
extern BattChar gBattEnemies[BATT_ENEMY_SLOTS];
extern BattChar gBattPartyBase[BATT_PARTY_SLOTS];
extern BattChar gBattEnemiesBase[BATT_ENEMY_SLOTS];
// Per slot: 1 when the line-up slot holds a character, 1 for a guest, 1 when
// an enemy was placed.
extern int gBattPartyPresent[BATT_PARTY_SLOTS];
extern int gBattPartyGuest[BATT_PARTY_SLOTS];
extern int gBattEnemyPresent[BATT_ENEMY_SLOTS];
// Each slot's part animations and status animations (null when missing).
extern AcfAnim* gBattPartyAnims[BATT_PARTY_SLOTS][BATT_PARTS];
extern AcfAnim* gBattEnemyAnims[BATT_ENEMY_SLOTS][BATT_PARTS];
extern AcfAnim* gBattPartyStatusAnims[BATT_PARTY_SLOTS][BATT_STATUS_ANIMS];
extern AcfAnim* gBattEnemyStatusAnims[BATT_ENEMY_SLOTS][BATT_STATUS_ANIMS];
// The status animations the first combatant loaded (they are that slot's
// own); every later combatant gets clones of them. gBattStatusShared is 1
// once they were loaded.
extern AcfAnim* gBattStatusSet[BATT_STATUS_ANIMS];
extern int gBattStatusShared;
// The (x, y) offset of the target markers from a combatant's place, taken from
// part 0's animation at set-up.
extern int gBattPartyMarkOffset[BATT_PARTY_SLOTS][2];
extern int gBattEnemyMarkOffset[BATT_ENEMY_SLOTS][2];
// Enemy slots of the battle: 6 after set-up.
extern uint8_t gBattEnemyCount;
// Each party slot's TP maximum of the character record before set-up (item 328
// doubles it there during the battle), for the write-back.
extern int gBattPartyTPMaxBase[BATT_PARTY_SLOTS];

// Colour factors (128 unchanged) of red, green and blue that the background
// reaches at the end of each hour 0-23.
extern const uint8_t gBattDayTint[3][24];
// The factors last applied (red, green, blue).
extern int gBattTint[3];

// Every battle variable back to its start value: records, start copies, flags
// and animation handles zero or null, the chosen commands attack, the queue
// empty, phase 0, the battle in progress, gauges and vanish effects cleared.
// Leaves the opening, the next group and the next background. Returns 1.
int BattResetState();
// Tints the background and front pictures' colours by the game clock,
// interpolating between the hours; a missing picture is skipped. Returns 1.
int BattApplyDaylightTint();
// Fills the four party records from the battle line-up and loads their
// animations; a slot without a character (0xFFFF, or a number without a
// template) stays empty. Returns 1.
int BattBuildParty(BattChar* party);
// Clears the six enemy records and rolls and builds them from group (0 for a
// number past the table), loading their animations. At least one enemy is
// placed. Returns 1.
int BattBuildEnemies(BattChar* enemies, uint16_t group);
// An animation of the battle's characters or effects, its name cut to
// maxLength characters: the loose file under "DATA\Battle\Chr\", else the
// member of "DATA\BATTLE\BCHR.PAK"; null when both are missing.
AcfAnim* BattLoadCharAnim(const char* name, size_t maxLength);
// What the status window shows of party combatant r (0-3): its HP, TP and MP.
StawndValues BattStawndValues(int r);
// Frees the part and status animations of every combatant and clears their
// handles (the shared set goes with the slot that loaded it). Returns 1.
int BattFreeCombatants();
// Multiplies the rewards, points, stats and element values by Level; 16-bit
// fields keep the low 16 bits of the product. Returns 1.
int BattScaleEnemy(BattChar* e);

// Where the entries of group g stand for the rolled count k: slotEntry[s] is
// the group entry placed in slot s, -1 for none. pick() gives the entry of
// each random round (0 ... Count - 1). Returns the number placed.
template <typename Pick>
int BattPlaceGroup(const EnemyGroup& g, int k, Pick pick, int slotEntry[BATT_ENEMY_SLOTS]);

// Whether an enemy number names a template.
inline bool BattEnemyValid(unsigned id) { return id < ENEMY_COUNT; }

template <typename Pick>
int BattPlaceGroup(const EnemyGroup& g, int k, Pick pick, int slotEntry[BATT_ENEMY_SLOTS]) {
  for (int s = 0; s < BATT_ENEMY_SLOTS; ++s) slotEntry[s] = -1;
  const bool ordered = g.Mode == GROUP_MODE_ORDERED;
  int s = 0, e = 0, placed = 0;
  // The rolled count limits a random group only; both stop at the sixth slot.
  while (s < BATT_ENEMY_SLOTS && (ordered ? e < g.Count : s < k)) {
    const int entry = ordered ? e : pick();
    const unsigned id = g.EnemyIds[entry];
    if (BattEnemyValid(id)) {
      // A large enemy drawn for a slot other than 0 or 3 moves on, leaving
      // the slots it passes empty, until it has room or reaches slot 3.
      const int s0 = s, z = gEnemySlotSize[id];
      while (s < s0 + z - 1 && s < BATT_ENEMY_SLOTS && s != 0 && s != 3) ++s;
      if (s == BATT_ENEMY_SLOTS) break;
      slotEntry[s] = entry;
      ++placed;
    }
    ++s;
    ++e;
  }
  return placed;
}
