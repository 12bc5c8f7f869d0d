// Actions computed and applied from arbitrary combatants, start copies, rows
// and received changes: each row of the input is computed, may take a
// counter, and its results are applied; then arbitrary received changes are
// applied directly and the round's countdown runs.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/random.h"

// Bytes: random state (4), enemy count (1), vanish effect (1), the party and
// enemy records and their start copies, guest flags, worn items of the four
// line-up records, then rows of (action, side, actor, counter flag) until
// the input ends; the last bytes fill the received changes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  if (size < 6) return 0;
  AppInitGameState();
  BattResetState();
  uint32_t state = 0;
  uint8_t count = 0, vanish = 0;
  FuzzTake(data, size, &state, 4);
  FuzzTake(data, size, &count, 1);
  FuzzTake(data, size, &vanish, 1);
  GameRandSetState(state);
  gBattEnemyCount = count;
  gEnemyVanishEffect = vanish;
  FuzzTake(data, size, gBattParty, sizeof gBattParty);
  FuzzTake(data, size, gBattEnemies, sizeof gBattEnemies);
  FuzzTake(data, size, gBattPartyBase, sizeof gBattPartyBase);
  FuzzTake(data, size, gBattEnemiesBase, sizeof gBattEnemiesBase);
  FuzzTake(data, size, gBattPartyGuest, sizeof gBattPartyGuest);
  for (int i = 0; i < 4; ++i) {
    gBattleLineup[i] = static_cast<uint16_t>(i);
    CharRecord* r = PartyGetCharRecord(i);
    FuzzTake(data, size, &r->Equip[EQUIP_WEAPON], sizeof r->Equip[EQUIP_WEAPON]);
    FuzzTake(data, size, r->Accessory, sizeof r->Accessory);
    gBattPartyPresent[i] = gBattParty[i].HP != 0;
  }
  for (int s = 0; s < 6; ++s) gBattEnemyPresent[s] = gBattEnemies[s].HP != 0;
  for (int row = 0; row < 32 && size >= sizeof(BattAction) + 3; ++row) {
    BattAction a;
    uint8_t side = 0, actor = 0, counter = 0;
    FuzzTake(data, size, &a, sizeof a);
    FuzzTake(data, size, &side, 1);
    FuzzTake(data, size, &actor, 1);
    FuzzTake(data, size, &counter, 1);
    gBattActionCount = 0;
    BattQueueAppend(a, side & 1, static_cast<int8_t>(actor));
    gBattActionIsCounter[0] = counter & 1;
    gBattActionCur = 0;
    gBattCostPaid = 0;
    std::memset(gBattPartySelfDelta, 0, sizeof gBattPartySelfDelta);
    if (!BattApplyAction(&gBattActions[0], side & 1, static_cast<int8_t>(actor), counter & 1)) BattInsertCounter(0);
    BattApplyAllReceives();
  }
  FuzzTake(data, size, PReceiveStatus, sizeof PReceiveStatus);
  FuzzTake(data, size, EReceiveStatus, sizeof EReceiveStatus);
  FuzzTake(data, size, gBattPartyTimers, sizeof gBattPartyTimers);
  for (int i = 0; i < 4; ++i)
    BattApplyReceive(&gBattParty[i], &gBattPartyBase[i], &PReceiveStatus[i], gBattPartyTimers[i], &gBattPartyAlive[i],
                     SIDE_PARTY, i);
  for (int s = 0; s < 6; ++s)
    BattApplyReceive(&gBattEnemies[s], &gBattEnemiesBase[s], &EReceiveStatus[s], gBattEnemyTimers[s],
                     &gBattEnemyAlive[s], SIDE_ENEMY, s);
  BattStatusCountdown();
  BattStatDrift();
  BattResetState();
  PlatTestEnd();
  PlatTestBegin();
  PlatTestFaultsRef().allocLimit = 16u << 20;
  return 0;
}
