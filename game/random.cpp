/*
 * Holds the generator state in one file-local word, which the get and set pair copy and restore.
 */
#include "game/random.h"

namespace {
uint32_t gRandState = 1;
}

int GameRand() {
  gRandState = gRandState * 214013u + 2531011u;
  return static_cast<int>((gRandState >> 16) & 32767);
}

uint32_t GameRandGetState() { return gRandState; }
void GameRandSetState(uint32_t state) { gRandState = state; }
