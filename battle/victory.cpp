/*
 * Rolls the party's gauges to their new values after an action, hands out a won battle's rewards
 * and draws the result window. BattDrawPhaseSettle steps every HP, TP and MP gauge once per call
 * until none moves, then waits out gBattSettleDelay. After that it either returns to
 * gBattNextPhase or ends the battle: it runs BattVictory on a win, clears the keys, enters the
 * result phase and calls BattWriteBack. BattVictory adds up experience and gold, raises levels
 * through RaiseLevel and picks the member to announce. BattDrawPhaseResult reads those totals back
 * out of the shared globals, which BattResetVictory clears.
 */
#include "battle/victory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "game/gamestate.h"
#include "game/party.h"
#include "game/random.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/sound.h"
#include "media/text.h"

int gBattGaugeFrom[4][GAUGES];
int gBattGaugeTo[4][GAUGES];
int gBattGaugeLeft[4][GAUGES];
int gBattGaugeShown[4][GAUGES];
int gBattGaugesSettled = 0;
int gBattSettleDelay = 0;
int gBattLevelUp[4];
int gBattResultMember = 4;
int gBattExpTotal = 0;
int gBattGoldTotal = 0;
int gBattNewTech[4] = {SKILL_NONE, SKILL_NONE, SKILL_NONE, SKILL_NONE};
GfxImage* gBattDigits = nullptr;

const char* const gBattLevelUpVoice[BATT_VOICE_CHARS] = {
    "Bhina17.wav", "Biyo15.wav", "Btanuki15.wav", "Byui07.wav", "Bsizuka14.wav", "Bkokoro10.wav",
};
// Where the second entry is null, BattVictory always takes the first instead of choosing at
// random.
const char* const gBattVictoryVoice[BATT_VOICE_CHARS][2] = {
    {"Bhina15.wav", "Bhina16.wav"}, {"Biyo13.wav", "Biyo14.wav"},       {"Btanuki13.wav", "Btanuki14.wav"},
    {"Byui05.wav", "Byui06.wav"},   {"Bsizuka12.wav", "Bsizuka13.wav"}, {"Bkokoro09.wav", nullptr},
};

namespace {

// Every voice goes through this one sound slot, so each load replaces the wave loaded before it.
constexpr int kVoiceSlot = 0;
constexpr const char* kVoiceFolder = "DATA\\Battle\\Se\\";
constexpr const char* kSilence = "NullSound.wav";
constexpr int kNameBytes = 32;
UiLoadFailure gBattDigitsFailure;
// Result window.
constexpr int kWindowX = 64, kWindowY = 120, kWindowW = 512, kWindowH = 96;
constexpr int kExpX = 184, kGoldX = 410, kNumbersY = 80, kExpDigits = 6, kGoldDigits = 8, kNumberFont = 2;
constexpr int kTextX = 96, kLevelUpY = 136, kTechY = 156, kTextW = 480, kTextH = 96, kTextSize = 16;
constexpr uint32_t kWhite = 0xFFFFFF, kTechColour = 0x80FF80;
// "%s 等級提昇" (rose a level) and "新技" (new technique), Big5.
constexpr const char* kLevelUpText = "%.*s \xB5\xA5\xAF\xC5\xB4\xA3\xAA\x40";
constexpr const char* kNewTechText = "\xB7\x73\xA7\xDE \"%.*s\"";

// The front picture over the view, colour 0 transparent.
void DrawFront() { BattDrawFront(); }

void PlaySequence(int slot, int sequence) {
  // Parts past BATT_PARTS are never touched whatever PartCount says, and parts without an
  // animation are skipped.
  for (int p = 0; p < std::min(gBattParty[slot].PartCount, BATT_PARTS); ++p)
    if (gBattPartyAnims[slot][p]) AcfAnimSetSequence(gBattPartyAnims[slot][p], sequence);
}

void LoadVoice(const char* name) {
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", kVoiceFolder, name);
  SndLoadWave(kVoiceSlot, path);
}

// The character of a main member's slot, -1 for a guest or nobody.
int MainCharacter(int slot) {
  if (slot < 0 || slot >= 4 || !gBattPartyPresent[slot] || gBattPartyGuest[slot]) return -1;
  const int c = gBattleLineup[slot];
  return c < MAIN_CHAR_COUNT ? c : -1;
}

// Rolls one gauge a step; true while it still moves.
bool StepGauge(int slot, int g) {
  const BattChar& m = gBattParty[slot];
  const int max = g == GAUGE_HP ? m.HPMax : g == GAUGE_TP ? m.TPMax : m.MPMax;
  // The step is a 32nd of the maximum for HP and a 16th for TP and MP, never below 1: HPMax 320
  // moves 10 per call, HPMax 20 moves 1.
  const int64_t s = std::max(1, max / (g == GAUGE_HP ? 32 : 16));
  const int64_t f = gBattGaugeFrom[slot][g], d = BattGaugeChange(slot, g);
  // The change still to roll, l, moves toward 0 by one step per call while the shown value is f +
  // d - l, so it lands on f + d as l reaches 0; 64-bit sums cannot overflow here.
  int64_t l = gBattGaugeLeft[slot][g];
  bool ended = false;
  int64_t end = 0;
  if (l > 0) {
    l -= s;
    // Passing 0 ends the roll on f + d, and it also ends early at the maximum: f 90, d 20, max 100
    // stops at 100.
    if (l <= 0) ended = true, end = f + d, l = 0;
    if (f + d - l > max) ended = true, end = max, l = 0;
  } else if (l < 0) {
    // A falling gauge mirrors this. For example f 100, d -40, l -40 and step 10 show 90, 80, 70,
    // then end on 60, and a roll below 0 stops at 0.
    l += s;
    if (l >= 0) ended = true, end = f + d, l = 0;
    if (f + d - l < 0) ended = true, end = 0, l = 0;
  }
  const auto fit = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  if (ended) gBattGaugeTo[slot][g] = gBattGaugeShown[slot][g] = fit(end);
  gBattGaugeLeft[slot][g] = fit(l);
  if (!ended) gBattGaugeShown[slot][g] = fit(std::clamp<int64_t>(f + d - l, 0, std::max(max, 0)));
  const int shown = gBattGaugeShown[slot][g], target = gBattGaugeTo[slot][g];
  if (shown <= target) {
    if (g == GAUGE_HP) StawndDrawHp(slot, shown, target, -1);
    if (g == GAUGE_TP) StawndDrawTp(slot, shown, target, -1);
    if (g == GAUGE_MP) StawndDrawMp(slot, shown, target, -1);
  }
  // True while change is left, which keeps BattDrawPhaseSettle from marking the gauges settled.
  return l != 0;
}

// A member's one level of a victory: the growth row's gains without a refill,
// the element values by the known magic, the next technique it affords.
void RaiseLevel(int slot, int c, CharRecord* r) {
  // The row is read before Level rises, so row k - 1 holds the gains from level k to k + 1;
  // BattVictory calls this only for Level 1 to below MAX_LEVEL.
  const BattGrowthRow& row = gGrowthTable[c][r->Level - 1];
  gBattLevelUp[slot] = 1;
  r->Level = static_cast<uint16_t>(r->Level + 1);
  PartyAddHPMax(c, row.HPGain);
  PartyAddTPMax(c, row.TPGain);
  PartyAddMPMax(c, row.MPGain);
  // Stat gains saturate at the int16_t limits instead of wrapping.
  const auto grow = [](int16_t& v, int gain) {
    v = static_cast<int16_t>(std::clamp(v + gain, static_cast<int>(INT16_MIN), static_cast<int>(INT16_MAX)));
  };
  grow(r->Power, row.PowerGain);
  grow(r->Agility, row.AgilityGain);
  grow(r->Mind, row.MindGain);
  grow(r->Spirit, row.SpiritGain);
  grow(r->Luck, row.LuckGain);

  int known[ELEMENT_COUNT] = {};
  for (int n = 0; n < MAGIC_COUNT; ++n) {
    const uint16_t m = BattMagicNth(&gBattParty[slot], n);
    if (m == SKILL_NONE) break;
    ++known[m / 10];
  }
  // Each element grows by 1, by 2 with four to six known magics of it, by 3 with seven or more.
  // Magics 10, 12, 15 and 17 give element 1 a gain of 2.
  for (int e = 0; e < ELEMENT_COUNT; ++e) grow(r->Element[e], known[e] >= 7 ? 3 : known[e] >= 4 ? 2 : 1);

  gBattNewTech[slot] = SKILL_NONE;
  int t = 0;
  while (t < TECH_LEARN_SLOTS && r->Techniques[t] != SKILL_NONE) ++t;
  const int32_t tech = gTechLearnList[c][t];
  // A negative or out-of-range entry teaches nothing. A technique costing more than TPMax stays in
  // the same empty slot to be checked again at the next level.
  if (tech >= 0 && tech < TECH_COUNT && gTechDefs[tech].TPCost <= r->TPMax) {
    r->Techniques[t] = static_cast<uint16_t>(tech);
    gBattNewTech[slot] = tech;
  }
}

}  // namespace

int BattResetVictory() {
  for (auto* gauge : {gBattGaugeFrom, gBattGaugeTo, gBattGaugeLeft, gBattGaugeShown})
    std::memset(gauge, 0, sizeof gBattGaugeFrom);
  gBattGaugesSettled = 0;
  gBattSettleDelay = 0;
  std::memset(gBattLevelUp, 0, sizeof gBattLevelUp);
  gBattResultMember = 4;
  gBattExpTotal = gBattGoldTotal = 0;
  std::fill(std::begin(gBattNewTech), std::end(gBattNewTech), SKILL_NONE);
  return 1;
}

int BattDrawPhaseSettle() {
  if (!gBattGaugesSettled) {
    // Assume settled and let any gauge still rolling clear the flag. All twelve gauges step in the
    // same call, so they roll together.
    gBattGaugesSettled = 1;
    for (int i = 0; i < 4; ++i)
      for (int g = 0; g < GAUGES; ++g)
        if (StepGauge(i, g)) gBattGaugesSettled = 0;
  }
  if (gBattGaugesSettled) {
    if (gBattSettleDelay > 0) {
      StawndDraw();
      --gBattSettleDelay;
    } else {
      gBattSettleDelay = 0;
      // gBattEndResult 1 goes back to gBattNextPhase. Any other value ends the battle, and the
      // keys are cleared before the result phase starts.
      if (gBattEndResult == 1) {
        gBattPhase = gBattNextPhase;
      } else {
        if (gBattOutcome == OUTCOME_VICTORY) BattVictory();
        InpClearKeys();
        gBattPhase = BATT_PHASE_RESULT;
        BattWriteBack();
      }
      gBattGaugesSettled = 0;
    }
  }
  BattDrawScene(gScreenBuf, 0);
  DrawFront();
  return 1;
}

int BattVictory() {
  for (int i = 0; i < 4; ++i)
    if (gBattParty[i].Status & STATUS_HIDDEN) {
      gBattParty[i].Status &= ~STATUS_HIDDEN;
      PlaySequence(i, BATT_SEQ_REST);
    }
  // Silence is loaded first, so the final SndPlayWave is silent when no voice below replaces it.
  LoadVoice(kSilence);
  const int row = gBattActionCur;
  if (row >= 0 && row < BATT_QUEUE_ROWS && gBattActorSide[row] == SIDE_PARTY) {
    const int slot = gBattActorIndex[row], c = MainCharacter(slot);
    if (c >= 0) {
      const int v = gBattVictoryVoice[c][1] ? GameRand() % 2 : 0;
      LoadVoice(gBattVictoryVoice[c][v]);
      PlaySequence(slot, BATT_SEQ_VICTORY);
    }
  }
  std::memset(gBattLevelUp, 0, sizeof gBattLevelUp);
  // Enemies still marked present are added to whatever the totals already held.
  int64_t exp = gBattExpTotal, gold = gBattGoldTotal;
  for (int s = 0; s < BATT_ENEMY_SLOTS; ++s)
    if (gBattEnemyPresent[s]) {
      gold += gBattEnemies[s].Gold;
      exp += gBattEnemies[s].Exp;
    }
  // Nobody standing shares nothing.
  const int n = BattCountPartyAlive();
  // The share is (exp + n) / n in integer division: 100 among 3 gives 34, and nobody alive gives
  // 0.
  if (exp != 0) exp = n > 0 ? (exp + n) / n : 0;
  gBattExpTotal = static_cast<int>(std::clamp<int64_t>(exp, INT32_MIN, INT32_MAX));
  gBattGoldTotal = static_cast<int>(std::clamp<int64_t>(gold, INT32_MIN, INT32_MAX));
  PartyAddMoney(gBattGoldTotal);

  for (int i = 0; i < 4; ++i) {
    const int c = MainCharacter(i);
    CharRecord* r = c >= 0 ? PartyGetCharRecord(c) : nullptr;
    if (!r || BattPartyState(i) == BATT_FALLEN) continue;
    const bool half = r->Accessory[0] == ITEM_HALF_DAMAGE || r->Accessory[1] == ITEM_HALF_DAMAGE;
    // The gain is the share times this member's gBattExpFactor, raised by half with
    // ITEM_HALF_DAMAGE in either accessory slot. Share 34 and factor 2 give 68, or 102 with the
    // accessory.
    int64_t gain = static_cast<int64_t>(gBattExpTotal) * gBattExpFactor[i];
    if (half) gain = gain * 3 / 2;
    r->Exp = static_cast<int32_t>(std::clamp<int64_t>(r->Exp + gain, INT32_MIN, INT32_MAX));
    // A single check allows at most one level even when Exp passes several thresholds.
    if (r->Level >= 1 && r->Level < MAX_LEVEL && r->Exp >= gGrowthTable[c][r->Level - 1].Exp) RaiseLevel(i, c, r);
  }

  int first = 0;
  while (first < 4 && !gBattLevelUp[first]) ++first;
  gBattResultMember = first;
  if (first < 4) {
    PlaySequence(first, BATT_SEQ_LEVEL_UP);
    const int c = MainCharacter(first);
    if (c >= 0) LoadVoice(gBattLevelUpVoice[c]);
  }
  // Plays the last wave loaded: the level-up voice, else the victory voice, else silence.
  SndPlayWave(kVoiceSlot, 0);
  return 1;
}

int BattDrawPhaseResult() {
  BattDrawScene(gScreenBuf, 0);
  DrawFront();
  if (gBattOutcome != OUTCOME_VICTORY) return 1;
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kWindowX, kWindowY, kWindowW, kWindowH, GfxMakeColour(0, 0, 128), 1);
  if (gBattFrameImage)
    GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, BATT_VIEW_X, BATT_VIEW_Y, gBattFrameImage, 0, 0, BATT_VIEW_W,
                 BATT_VIEW_H, 1);
  UiDrawNumber(gScreenBuf, SCREEN_W, SCREEN_H, kExpX, kNumbersY, gBattExpTotal, kExpDigits, kNumberFont);
  UiDrawNumber(gScreenBuf, SCREEN_W, SCREEN_H, kGoldX, kNumbersY, gBattGoldTotal, kGoldDigits, kNumberFont);
  const int m = gBattResultMember;
  if (m < 0 || m >= 4) return 1;
  const char* name = gBattParty[m].Name;
  char line[96];
  // The %.*s precision stops the name at 32 bytes even without a terminator.
  std::snprintf(line, sizeof line, kLevelUpText, static_cast<int>(strnlen(name, kNameBytes)), name);
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, kTextX, kLevelUpY, kTextW, kTextH, line, kTextSize, kWhite);
  if (const SkillDef* t = gBattNewTech[m] == SKILL_NONE ? nullptr : BattTechDef(gBattNewTech[m])) {
    std::snprintf(line, sizeof line, kNewTechText, static_cast<int>(strnlen(t->Name, sizeof t->Name)), t->Name);
    TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, kTextX, kTechY, kTextW, kTextH, line, kTextSize, kTechColour);
  }
  return 1;
}

int BattAnnounceLevelUp(int slot) {
  if (slot < 0 || slot >= 4) return 1;
  PlaySequence(slot, BATT_SEQ_LEVEL_UP);
  const int c = gBattParty[slot].Id;
  if (c >= 0 && c < BATT_VOICE_CHARS) {
    char path[64];
    std::snprintf(path, sizeof path, "%s%s", kVoiceFolder, gBattLevelUpVoice[c]);
    if (SndLoadWave(kVoiceSlot, path)) SndPlayWave(kVoiceSlot, 0);
  }
  return 1;
}

int BattLoadDigits() {
  UiLoadOnDemand(gBattDigits, gBattDigitsFailure,
                 [] { return UiLoadBmpOrCgr("DATA\\GRP\\Num16x24.BMP", "Num16x24.cgr"); });
  return 1;
}

int BattFreeDigits() {
  UiFreeOnDemand(gBattDigits, gBattDigitsFailure);
  return 1;
}

int BattDrawNumber(uint16_t* dst, int pitch, int height, int x, int y, int value, int digits, int row) {
  if (value == -1) return 0;
  if (value < 0) return 1;
  BattLoadDigits();
  // Digits go from the rightmost place leftwards until the value runs out. 305 in 6 places fills
  // places 5, 4 and 3 and leaves 0-2 blank, while 0 draws one 0.
  for (int place = digits - 1; place >= 0; --place) {
    BattDrawDigit(dst, pitch, height, x + BATT_DIGIT_W * place, y, value % 10, row);
    value /= 10;
    // A value longer than the field loses its high digits: 1234567 in 6 places shows 234567.
    if (value == 0) break;
  }
  return 1;
}

int BattDrawDigit(uint16_t* dst, int pitch, int height, int x, int y, int digit, int row) {
  if (!gBattDigits || digit < 0 || digit > 9 || row < 0 || row >= BATT_DIGIT_ROWS) return 1;
  // Digit 7 in row 2 is cut from x 112, y 48 of the font.
  GfxDrawImage(dst, pitch, height, x, y, gBattDigits, BATT_DIGIT_W * digit, BATT_DIGIT_H * row, BATT_DIGIT_W,
               BATT_DIGIT_H, 1);
  return 1;
}
