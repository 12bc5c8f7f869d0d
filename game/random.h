// The game's one random generator: a 32-bit state, 1 at start-up and never
// seeded again. Every roll of the game rules draws from it.
#pragma once

#include <cstdint>

// Advances the state (state * 214013 + 2531011) and returns bits 16-30 of it: 0-32767.
int GameRand();
uint32_t GameRandGetState();
void GameRandSetState(uint32_t state);
