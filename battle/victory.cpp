#include "battle/victory.h"

#include <cstdio>

#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/stand_in.h"
#include "battle/view.h"
#include "game/stawnd.h"
#include "media/acf.h"
#include "media/image.h"
#include "media/input.h"
#include "media/sound.h"

int gBattGaugeFrom[4][GAUGES];
int gBattGaugeTo[4][GAUGES];
int gBattGaugeLeft[4][GAUGES];
int gBattGaugeShown[4][GAUGES];
int gBattGaugesSettled = 0;
int gBattSettleDelay = 0;
int gBattLevelUp[4];
int gBattResultMember = 4;

const char* const gBattLevelUpVoice[BATT_VOICE_CHARS] = {
    "Bhina17.wav", "Biyo15.wav", "Btanuki15.wav", "Byui07.wav", "Bsizuka14.wav", "Bkokoro10.wav",
};

namespace {

constexpr int kVoiceSlot = 0;

// The front picture over the view, half blended.
void DrawFront() {
  if (gBattFrontImage)
    GfxDrawImageMode(gScreenBuf, SCREEN_W, SCREEN_H, BATT_VIEW_X, BATT_VIEW_Y, gBattFrontImage, 0, 0, BATT_VIEW_W,
                     BATT_VIEW_H, 1, 1);
}

// The first slot from `from` on that rose a level; 4 when none.
int NextLevelUp(int from) {
  for (int s = from < 0 ? 0 : from; s < 4; ++s)
    if (gBattLevelUp[s]) return s;
  return 4;
}

}  // namespace

int BattDrawPhaseSettle() {
  if (!gBattGaugesSettled) {
    for (int i = 0; i < 4; ++i)
      for (int g = 0; g < GAUGES; ++g) {
        gBattGaugeShown[i][g] = gBattGaugeTo[i][g];
        gBattGaugeLeft[i][g] = 0;
      }
    gBattGaugesSettled = 1;
  }
  if (gBattSettleDelay > 0) {
    StawndDraw();
    --gBattSettleDelay;
  } else {
    gBattSettleDelay = 0;
    if (gBattEndResult == 1) {
      gBattPhase = gBattNextPhase;
    } else {
      if (gBattOutcome == OUTCOME_VICTORY) {
        gBattResultMember = NextLevelUp(0);
        if (gBattResultMember < 4) BattAnnounceLevelUp(gBattResultMember);
      }
      InpClearKeys();
      gBattPhase = BATT_PHASE_RESULT;
      BattWriteBack();
    }
    gBattGaugesSettled = 0;
  }
  DrawFront();
  return 1;
}

int BattDrawPhaseResult() {
  DrawFront();
  return 1;
}

int BattAnnounceLevelUp(int slot) {
  if (slot < 0 || slot >= 4) return 1;
  for (int p = 0; p < gBattParty[slot].PartCount && p < BATT_PARTS; ++p)
    if (gBattPartyAnims[slot][p]) AcfAnimSetSequence(gBattPartyAnims[slot][p], BATT_SEQ_LEVEL_UP);
  const int c = gBattParty[slot].Id;
  if (c >= 0 && c < BATT_VOICE_CHARS) {
    char path[64];
    std::snprintf(path, sizeof path, "DATA\\Battle\\Se\\%s", gBattLevelUpVoice[c]);
    if (SndLoadWave(kVoiceSlot, path)) SndPlayWave(kVoiceSlot, 0);
  }
  return 1;
}

int BattLoadDigits() {
  BattStandIn("digits loaded");
  return 1;
}
int BattFreeDigits() {
  BattStandIn("digits freed");
  return 1;
}
