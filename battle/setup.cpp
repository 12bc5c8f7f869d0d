/*
 * Sets up and tears down the combatants of a battle and the battle-wide globals they share.
 * BattResetState zeroes those globals. BattBuildParty and BattBuildEnemies then fill the slots
 * from templates, character records and an enemy group, and load each slot's part and status
 * animations. BattApplyDaylightTint recolours the backdrop by the game clock. BattFreeCombatants
 * frees the animations and clears the shared status set, so the next build loads that set again.
 */
#include "battle/setup.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "battle/action_script.h"
#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/random.h"
#include "game/story.h"
#include "media/acf.h"
#include "media/image.h"

BattChar gBattParty[BATT_PARTY_SLOTS];
BattChar gBattEnemies[BATT_ENEMY_SLOTS];
BattChar gBattPartyBase[BATT_PARTY_SLOTS];
BattChar gBattEnemiesBase[BATT_ENEMY_SLOTS];
int gBattPartyPresent[BATT_PARTY_SLOTS];
int gBattPartyGuest[BATT_PARTY_SLOTS];
int gBattEnemyPresent[BATT_ENEMY_SLOTS];
AcfAnim* gBattPartyAnims[BATT_PARTY_SLOTS][BATT_PARTS];
AcfAnim* gBattEnemyAnims[BATT_ENEMY_SLOTS][BATT_PARTS];
AcfAnim* gBattPartyStatusAnims[BATT_PARTY_SLOTS][BATT_STATUS_ANIMS];
AcfAnim* gBattEnemyStatusAnims[BATT_ENEMY_SLOTS][BATT_STATUS_ANIMS];
// The status animations loaded by the first slot that took them; later slots get clones of these.
AcfAnim* gBattStatusSet[BATT_STATUS_ANIMS];
// Set to 1 once a slot has loaded gBattStatusSet; 0 makes the next LoadStatusAnims load the files
// again.
int gBattStatusShared = 0;
// Filled by TakeMarkOffset; stays 0 when the animation gives no frame or command.
int gBattPartyMarkOffset[BATT_PARTY_SLOTS][2];
int gBattEnemyMarkOffset[BATT_ENEMY_SLOTS][2];
uint8_t gBattEnemyCount = 0;
// The record's TPMax before any doubling; 0 for an empty slot.
int gBattPartyTPMaxBase[BATT_PARTY_SLOTS];

// One row per colour channel passed to the palette conversion, one column per hour 0 to 23.
const uint8_t gBattDayTint[3][24] = {
    {40, 40, 40, 40, 50, 90, 100, 110, 120, 128, 128, 128, 130, 140, 150, 160, 160, 164, 140, 130, 90, 80, 60, 50},
    {40, 40, 40, 40, 50, 60, 80, 110, 120, 128, 130, 140, 140, 140, 130, 130, 120, 100, 90, 80, 65, 50, 40, 40},
    {64, 64, 64, 64, 70, 70, 80, 110, 120, 128, 128, 128, 128, 128, 128, 128, 128, 110, 100, 90, 80, 70, 70, 64},
};
// Stays at 128 per channel until BattApplyDaylightTint first runs.
int gBattTint[3] = {128, 128, 128};

namespace {

constexpr const char* kLooseFolder = "DATA\\Battle\\Chr\\";
constexpr const char* kArchive = "DATA\\BATTLE\\BCHR.PAK";
// Index i here matches index i of every status animation array.
constexpr const char* kStatusFiles[BATT_STATUS_ANIMS] = {
    "STATUS_0.ACF", "STATUS_1.ACF", "STATUS_2.ACF", "STATUS_3.ACF", "STATUS_4.ACF",
    "DF_UP.ACF",    "DF_DOWN.ACF",  "AT_UP.ACF",    "AT_DOWN.ACF",
};
// Part files that replace character 3's template parts once the story reaches EPISODE_CHAR3_PARTS.
constexpr const char* kChar3Parts[2] = {"BCHR008A.ACF", "BCHR008B.ACF"};
constexpr int kMarkInset = 16;

// An animation of the battle's characters: the loose file, else the archive's
// member; null when both are missing.
AcfAnim* LoadAnim(const char* name, size_t maxLength) {
  // Name fields need not end in a NUL, so the length is capped at the field size; a name over 31
  // characters is cut short in member.
  const int length = static_cast<int>(strnlen(name, maxLength));
  char member[32], path[64];
  std::snprintf(member, sizeof member, "%.*s", length, name);
  std::snprintf(path, sizeof path, "%s%s", kLooseFolder, member);
  AcfAnim* a = AcfAnimLoadFile(path, true);
  return a ? a : AcfAnimLoadFromPak(kArchive, member);
}

// Returns null and sets no sequence when neither source has the file.
AcfAnim* LoadAnimIn(const char* name, size_t maxLength, int sequence) {
  AcfAnim* a = LoadAnim(name, maxLength);
  if (a) AcfAnimSetSequence(a, sequence);
  return a;
}

// The nine status animations of a slot: the shared set's first load, or
// clones of it.
void LoadStatusAnims(AcfAnim* anims[BATT_STATUS_ANIMS]) {
  for (int i = 0; i < BATT_STATUS_ANIMS; ++i) {
    // The flag is set only after the loop, so all nine animations of the first call are loaded and
    // the next calls clone them.
    if (!gBattStatusShared) {
      // The first slot's array and gBattStatusSet hold the same pointers, so freeing that slot
      // frees the shared set.
      anims[i] = gBattStatusSet[i] = LoadAnim(kStatusFiles[i], 16);
    } else {
      anims[i] = AcfAnimClone(gBattStatusSet[i]);
    }
    if (anims[i]) AcfAnimSetSequence(anims[i], BATT_SEQ_STATUS);
  }
  gBattStatusShared = 1;
}

// The marker offset from part 0's current command and frame.
void TakeMarkOffset(const AcfAnim* a, int offset[2]) {
  // Leaves offset unchanged when there is no frame or Pos is outside 1..CommandCount. For Dx 40,
  // Dy 10 and HotY 50 the offset is (24, -56).
  const AcfFrame* f = AcfAnimGetFrame(a);
  if (!f || a->Pos <= 0 || a->Pos > a->CommandCount) return;
  const AcfCommand& c = a->Commands[a->Pos - 1];
  offset[0] = c.Dx - kMarkInset;
  offset[1] = c.Dy - f->HotY - kMarkInset;
}

// Keeps only the low bits, two's complement: Low16(40000) is -25536.
int16_t Low16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

void BuildPartySlot(BattChar* b, int i) {
  const unsigned c = gBattleLineup[i];
  gBattPartyTPMaxBase[i] = 0;
  // c is unsigned, so a negative lineup value also lands here as an empty slot.
  if (c >= ALLY_COUNT) {  // no character, or a number without a template
    b->HP = 0;
    b->AiType = 0;
    gBattPartyPresent[i] = 0;
    return;
  }
  *b = gAllyTemplates[c];
  for (int a = 0; a < ACCESSORY_SLOTS; ++a) {
    const int item = PartyGetAccessory(c, a);
    if (item >= ITEM_GUARD_FIRST && item <= ITEM_GUARD_LAST) b->StatusGuard |= gItemDefs[item].RemoveStatus;
  }
  const bool main = c < MAIN_CHAR_COUNT;
  gBattPartyGuest[i] = main ? 0 : 1;
  // Guests keep the template's AiType and get no status animations.
  if (main) {
    b->AiType = 1;
    LoadStatusAnims(gBattPartyStatusAnims[i]);
  }
  gBattPartyPresent[i] = 1;

  CharRecord* r = PartyGetCharRecord(c);
  b->Level = r->Level;
  b->Exp = r->Exp;
  b->HP = r->HP;
  b->HPMax = r->HPMax;
  b->TP = r->TP;
  b->TPMax = r->TPMax;
  gBattPartyTPMaxBase[i] = r->TPMax;
  // Both the battle copy and the stored record are doubled, and each wraps to 16 bits. For
  // example, 300 becomes 600, while 20000 becomes -25536.
  for (int a = 0; a < ACCESSORY_SLOTS; ++a)
    if (r->Accessory[a] == ITEM_TP_DOUBLER) {  // the first such accessory only
      b->TPMax = Low16(2 * b->TPMax);
      r->TPMax = Low16(2 * r->TPMax);
      break;
    }
  b->MP = r->MP;
  b->MPMax = r->MPMax;
  b->Status = r->Status;
  b->Attack = r->Attack;
  b->Defence = r->Defence;
  b->Power = r->Power;
  b->Agility = r->Agility;
  b->Mind = r->Mind;
  b->Spirit = r->Spirit;
  b->Luck = r->Luck;
  for (int e = 0; e < 5; ++e) b->Element[e] = r->Element[e];
  std::memcpy(b->Techniques, r->Techniques, sizeof b->Techniques);
  std::memcpy(b->MagicBits, r->MagicBits, sizeof b->MagicBits);
  std::memcpy(b->BattleItems, r->BattleItems, sizeof b->BattleItems);

  // The part names are replaced before the load loop below reads them.
  if (c == 3 && EvtGetEpisode() >= EPISODE_CHAR3_PARTS)
    for (int p = 0; p < 2; ++p) std::snprintf(b->Parts[p].AcfName, sizeof b->Parts[p].AcfName, "%s", kChar3Parts[p]);
  // A member who comes in fallen lies as she fell, from the first frame on.
  const bool fallen = b->HP < 1;
  // The motion depends on the member: a fallen one gets the fall motion, a main character gets the
  // start motion, and a guest standing gets 0.
  const int sequence = fallen ? BATT_SEQ_FALL_PARTY : main ? BATT_SEQ_START : 0;
  for (int p = 0; p < b->PartCount && p < BATT_PARTS; ++p)
    gBattPartyAnims[i][p] = LoadAnimIn(b->Parts[p].AcfName, sizeof b->Parts[p].AcfName, sequence);
  if (fallen) gBattPartyMotion[i] = BATT_SEQ_FALL_PARTY;
  // One step gives part 0 a current frame and command, which TakeMarkOffset reads.
  AcfAnimStep(gBattPartyAnims[i][0]);
  TakeMarkOffset(gBattPartyAnims[i][0], gBattPartyMarkOffset[i]);
}

// Builds enemy id of a group entry of the given level in slot s.
void PlaceEnemy(BattChar* enemies, int s, int id, int level) {
  BattChar* e = &enemies[s];
  gBattEnemyPresent[s] = 1;
  *e = gEnemyTemplates[id];
  e->Level = static_cast<uint16_t>(level);
  // A boss in any slot sets both globals; several bosses set the same values.
  if (e->StatusGuard & GUARD_BOSS) {
    gBattOpening = OPENING_NORMAL;
    gEnemyVanishEffect = VANISH_BOSS;
  }
  // Runs after Level is set, because scaling multiplies by it.
  BattScaleEnemy(e);
  const int sequence = gEnemyStartSeq19[id] ? BATT_SEQ_START : 0;
  for (int p = 0; p < e->PartCount && p < BATT_PARTS; ++p) {
    gBattEnemyAnims[s][p] = LoadAnimIn(e->Parts[p].AcfName, sizeof e->Parts[p].AcfName, sequence);
    AcfAnimStep(gBattEnemyAnims[s][p]);
  }
  TakeMarkOffset(gBattEnemyAnims[s][0], gBattEnemyMarkOffset[s]);
  // Equal enemies side by side do not animate in step.
  for (int earlier = 0; earlier < s; ++earlier)
    for (AcfAnim* a : gBattEnemyAnims[earlier]) AcfAnimStep(a);
  // Clones the set loaded by whichever slot, party or enemy, loaded it first.
  LoadStatusAnims(gBattEnemyStatusAnims[s]);
}

}  // namespace

AcfAnim* BattLoadCharAnim(const char* name, size_t maxLength) { return LoadAnim(name, maxLength); }

int BattResetState() {
  // The animation pointers below are dropped, not freed. Animations still loaded must go through
  // BattFreeCombatants before this call, or they can no longer be freed.
  for (BattChar* side : {gBattParty, gBattPartyBase}) std::memset(side, 0, sizeof(BattChar) * BATT_PARTY_SLOTS);
  for (BattChar* side : {gBattEnemies, gBattEnemiesBase}) std::memset(side, 0, sizeof(BattChar) * BATT_ENEMY_SLOTS);
  std::memset(gBattPartyPresent, 0, sizeof gBattPartyPresent);
  std::memset(gBattPartyGuest, 0, sizeof gBattPartyGuest);
  std::memset(gBattEnemyPresent, 0, sizeof gBattEnemyPresent);
  std::memset(gBattPartyAnims, 0, sizeof gBattPartyAnims);
  std::memset(gBattEnemyAnims, 0, sizeof gBattEnemyAnims);
  std::memset(gBattPartyStatusAnims, 0, sizeof gBattPartyStatusAnims);
  std::memset(gBattEnemyStatusAnims, 0, sizeof gBattEnemyStatusAnims);
  std::memset(gBattStatusSet, 0, sizeof gBattStatusSet);
  // Makes the next slot built load the status files afresh.
  gBattStatusShared = 0;
  std::memset(gBattPartyMarkOffset, 0, sizeof gBattPartyMarkOffset);
  std::memset(gBattEnemyMarkOffset, 0, sizeof gBattEnemyMarkOffset);
  std::memset(gBattPartyTPMaxBase, 0, sizeof gBattPartyTPMaxBase);
  gBattEnemyCount = 0;
  gBattActionCount = 0;
  gBattActionCur = 0;
  std::memset(gBattActionIsCounter, 0, sizeof gBattActionIsCounter);
  gBattRoundCount = 0;
  gBattPhase = BATT_PHASE_COMMAND;
  gBattOutcome = OUTCOME_NONE;
  gBattInProgress = 1;
  gBattEndResult = 1;
  gBattNextPhase = BATT_PHASE_COMMAND;
  gBattVanishPending = 0;
  gBattActiveMember = 0;
  gBattTargetCursor = 0;
  std::memset(gBattEnemyFx, 0, sizeof gBattEnemyFx);
  std::memset(gBattPartyMotion, 0, sizeof gBattPartyMotion);
  std::memset(gBattEnemyMotion, 0, sizeof gBattEnemyMotion);
  BattResetEffects();
  BattResetVictory();
  // Every party member's command starts as an attack on one enemy.
  for (BattAction& a : gBattPartyCmd) a = {ACT_ATTACK, 0, 1, 0, 0};  // attack one enemy
  std::memset(gBattPartyAggro, 0, sizeof gBattPartyAggro);
  std::memset(gBattEnemyAggro, 0, sizeof gBattEnemyAggro);
  gBattBackImage = gBattFrontImage = nullptr;
  gBattPlateImage = gBattStatusImage = gBattFrameImage = nullptr;
  BattScrResetState();
  return 1;
}

int BattApplyDaylightTint() {
  const int h = gClock / CLOCK_HOUR_TICKS, f = gClock % CLOCK_HOUR_TICKS;
  // Hour 0 blends from hour 23.
  const int p = h == 0 ? 23 : h - 1;
  for (int c = 0; c < 3; ++c) {
    const int from = gBattDayTint[c][p], to = gBattDayTint[c][h];
    // At hour 5, channel 0, with f 128: 50 + ((40*128)>>8) = 70. At hour 18 with f 1: 164 +
    // (-24>>8) = 163.
    gBattTint[c] = from + (((to - from) * f) >> 8);  // an arithmetic shift: rounds down
  }
  // Only the back and front images are recoloured; a null one is skipped.
  for (GfxImage* image : {gBattBackImage, gBattFrontImage})
    if (image)
      GfxConvertPaletteRgbScaled(image->Colour, &image->Palette[0][0], 256, gBattTint[0], gBattTint[1], gBattTint[2]);
  return 1;
}

int BattBuildParty(BattChar* party) {
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i) BuildPartySlot(&party[i], i);
  return 1;
}

int BattBuildEnemies(BattChar* enemies, uint16_t group) {
  // A group number past the table falls back to group 0.
  const EnemyGroup& g = gEnemyGroups[group < ENEMY_GROUP_COUNT ? group : 0];
  std::memset(enemies, 0, sizeof(BattChar) * BATT_ENEMY_SLOTS);
  int filled = 0;
  for (uint16_t c : gPartyList) filled += c != CHAR_NONE;
  // The number of filled party places sets the upper bound: none gives k 1, two give k in 1..3,
  // and three or more give k in 1..4.
  const int m = filled >= 3 ? 4 : filled + 1;
  const int k = GameRand() % m + 1;
  int slotEntry[BATT_ENEMY_SLOTS];
  const int placed = BattPlaceGroup(
      g, k, [&] { return GameRand() % g.Count; }, slotEntry);
  // A negative slotEntry leaves the slot zeroed and absent.
  for (int s = 0; s < BATT_ENEMY_SLOTS; ++s)
    if (slotEntry[s] >= 0) PlaceEnemy(enemies, s, g.EnemyIds[slotEntry[s]], g.Levels[slotEntry[s]]);
  if (placed == 0) {
    // The battle needs an enemy: the group's first valid entry (group 0's
    // when it has none) stands in slot 0.
    for (const EnemyGroup* from : {&g, static_cast<const EnemyGroup*>(&gEnemyGroups[0])}) {
      int e = 0;
      while (e < from->Count && e < ENEMY_GROUP_ENTRIES && !BattEnemyValid(from->EnemyIds[e])) ++e;
      if (e < from->Count && e < ENEMY_GROUP_ENTRIES) {
        PlaceEnemy(enemies, 0, from->EnemyIds[e], from->Levels[e]);
        break;
      }
    }
  }
  // Always the full slot count; gBattEnemyPresent tells which slots hold an enemy.
  gBattEnemyCount = BATT_ENEMY_SLOTS;
  return 1;
}

StawndValues BattStawndValues(int r) {
  const BattChar& b = gBattParty[r];
  return {b.HP, b.TP, b.MP};
}

int BattFreeCombatants() {
  for (auto& slot : gBattPartyAnims)
    for (AcfAnim*& a : slot) AcfAnimFree(a), a = nullptr;
  for (auto& slot : gBattEnemyAnims)
    for (AcfAnim*& a : slot) AcfAnimFree(a), a = nullptr;
  for (auto& slot : gBattPartyStatusAnims)
    for (AcfAnim*& a : slot) AcfAnimFree(a), a = nullptr;
  for (auto& slot : gBattEnemyStatusAnims)
    for (AcfAnim*& a : slot) AcfAnimFree(a), a = nullptr;
  // Only cleared, not freed: these pointers belong to the slot that loaded them first, which was
  // freed above.
  std::memset(gBattStatusSet, 0, sizeof gBattStatusSet);
  gBattStatusShared = 0;
  return 1;
}

int BattScaleEnemy(BattChar* e) {
  // Products are taken in 64 bits and cut to each field's width. Level 0 zeroes every scaled
  // value. HP 120 at level 3 gives 360, and Attack 15000 at level 3 gives 45000, which becomes
  // -20536.
  const int64_t n = e->Level;
  e->Exp = Low32(e->Exp * n);
  // Gold wraps modulo 65536.
  e->Gold = static_cast<uint16_t>(e->Gold * n);
  e->HP = Low32(e->HP * n);
  e->HPMax = Low32(e->HPMax * n);
  for (int16_t* v : {&e->TP, &e->TPMax, &e->MP, &e->MPMax, &e->Attack, &e->Defence, &e->Power, &e->Agility, &e->Mind,
                     &e->Spirit, &e->Luck})
    *v = Low16(*v * n);
  for (int32_t& v : e->Element) v = Low32(v * n);
  return 1;
}
