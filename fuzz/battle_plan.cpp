// A battle's rounds from arbitrary combatants, commands and queue state:
// each round is planned, its rows performed one after another through the
// step after every action and the vanish wait, until the battle is over or
// 64 rows have run.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "battle/action_script.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "fuzz/fuzz_util.h"
#include "game/random.h"

// Bytes: random state (4), opening (1), group (2), enemy count (1), vanish
// effect (1), then the four party records, the six enemy records, the four
// commands, the guest flags, the vanish records, the queue and its length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  if (size < 9) return 0;
  BattResetState();
  uint32_t state = 0;
  uint8_t opening = 0, count = 0, vanish = 0;
  uint16_t group = 0;
  FuzzTake(data, size, &state, 4);
  FuzzTake(data, size, &opening, 1);
  FuzzTake(data, size, &group, 2);
  FuzzTake(data, size, &count, 1);
  FuzzTake(data, size, &vanish, 1);
  GameRandSetState(state);
  gBattOpening = opening % 3;
  gBattEnemyGroup = group;
  gBattEnemyCount = count;
  gEnemyVanishEffect = vanish;
  FuzzTake(data, size, gBattParty, sizeof gBattParty);
  FuzzTake(data, size, gBattEnemies, sizeof gBattEnemies);
  FuzzTake(data, size, gBattPartyCmd, sizeof gBattPartyCmd);
  FuzzTake(data, size, gBattPartyGuest, sizeof gBattPartyGuest);
  FuzzTake(data, size, gBattEnemyFx, sizeof gBattEnemyFx);
  for (int i = 0; i < 4; ++i) gBattPartyPresent[i] = gBattParty[i].HP != 0;
  for (int s = 0; s < 6; ++s) gBattEnemyPresent[s] = gBattEnemies[s].HP != 0;
  if (size > 0) {
    // An arbitrary queue in place of a planned one.
    FuzzTake(data, size, gBattActions, sizeof gBattActions);
    FuzzTake(data, size, gBattActorSide, sizeof gBattActorSide);
    FuzzTake(data, size, gBattActorIndex, sizeof gBattActorIndex);
    FuzzTake(data, size, &gBattActionCount, sizeof gBattActionCount);
    FuzzTake(data, size, &gBattActionCur, sizeof gBattActionCur);
    gBattPhase = BATT_PHASE_NEXT_ACTION;
  } else {
    gBattPhase = BATT_PHASE_TURN_START;
  }
  for (int step = 0; step < 256 && gBattEndResult == 1; ++step) {
    switch (gBattPhase) {
      case BATT_PHASE_TURN_START: BattPhaseTurnStart(); break;
      case BATT_PHASE_NEXT_ACTION: BattPhaseNextAction(); break;
      case BATT_PHASE_ACTION_START: BattPhaseActionStart(); break;
      case BATT_PHASE_ACTION: BattPhaseAction(); break;
      case BATT_PHASE_VANISH: BattPhaseVanish(); break;
      default: gBattPhase = gBattNextPhase == BATT_PHASE_COMMAND ? BATT_PHASE_TURN_START : gBattNextPhase; break;
    }
  }
  BattResetState();
  // The routines not built yet leave lines in the test mode's trace; a fresh
  // test mode keeps a long run from piling them up.
  PlatTestEnd();
  PlatTestBegin();
  PlatTestFaultsRef().allocLimit = 16u << 20;
  return 0;
}
