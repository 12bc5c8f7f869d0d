// The battle's set-up from an arbitrary game state, clock, group and random
// state: the party and enemies are built (animations from the target's own
// empty folder, so none) and freed again.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "battle/setup.h"
#include "fuzz/fuzz_util.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/random.h"

// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

// Bytes: group (2), clock (2), random state (4), then the game state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  FuzzEnterOwnFolder();
  if (size < 8) return 0;
  uint16_t group, clock;
  uint32_t state;
  std::memcpy(&group, data, 2);
  std::memcpy(&clock, data + 2, 2);
  std::memcpy(&state, data + 4, 4);
  AppInitGameState();
  std::memcpy(&gGameState, data + 8, std::min(size - 8, sizeof gGameState));
  gClock = clock % CLOCK_DAY_TICKS;
  GameRandSetState(state);
  BattResetState();
  BattApplyDaylightTint();
  BattBuildParty(gBattParty);
  BattBuildEnemies(gBattEnemies, group);
  BattFreeCombatants();
  BattResetState();
  return 0;
}
