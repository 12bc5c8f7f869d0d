// An action script of arbitrary bytes run from an arbitrary label for a
// bounded number of frames, for an arbitrary action row: every read must stay
// inside the script and every record the opcodes index, and the ticks, the
// scene's drawing and the phase draw must stay inside every record, image and
// the screen.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "fuzz/fuzz_util.h"
#include "media/display.h"

// Bytes: label (1), kind (1), scope (1), target (1), actor side (1), actor
// slot (1), then the script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  PlatTestFaultsRef().allocLimit = 16u << 20;
  // A script that never waits is ended after far fewer opcodes than in the
  // game: it takes the same way to its end in a fraction of the time.
  PlatTestKnobsRef().battleScriptBudget = 4096;
  if (size < 6) return 0;
  BattResetState();
  for (int i = 0; i < 4; ++i) gBattParty[i].HP = 10, gBattParty[i].Id = i * 5;
  for (int i = 0; i < 6; ++i) gBattEnemies[i].HP = 10, gBattEnemies[i].Id = i * 40;
  gBattEnemyCount = 6;
  for (int i = 0; i < 10; ++i) {
    ReceiveStatus& r = i < 4 ? PReceiveStatus[i] : EReceiveStatus[i - 4];
    r = {};
    r.Pending = 1;
    r.LuckHalved = i & 1;
    r.RHP = -3;
    r.RTP = 4;
    r.RAddStatus = static_cast<uint16_t>(i & 2);
  }
  gBattActions[0] = {data[1] % 12, 0, static_cast<int16_t>(static_cast<int8_t>(data[2]) % 6),
                     static_cast<int8_t>(data[3]) % 12, 0};
  gBattActorSide[0] = data[4] & 1;
  gBattActorIndex[0] = data[5] % 8;
  gBattActionCount = 1;
  gBattActionCur = 0;
  gBattScrBuf.assign(data + 6, data + size);
  gBattScrSize = static_cast<uint32_t>(size - 6);
  gBattScrLoaded = true;
  BattScrGotoLabel(data[0]);
  gBattScrRunning = 1;
  gBattPhase = BATT_PHASE_ACTION;
  // Each frame's ticks, then every 64th frame drawn (the others only
  // stepped): the scene, the numbers, labels, zoom trail and status labels.
  for (int frame = 0; frame < 600 && gBattPhase == BATT_PHASE_ACTION; ++frame) {
    BattPhaseAction();
    if (frame % 64 != 0)
      BattAnimStep(gScreenBuf);
    else
      BattDrawPhaseAction();
  }
  BattResetState();
  return 0;
}
