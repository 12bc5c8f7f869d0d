/*
 * Checks the first three rolls from state 1, and the state they leave behind.
 */
#include "game/random.h"

#include <gtest/gtest.h>

TEST(Random, SequenceFromStateOne) {
  GameRandSetState(1);
  // state := state * 214013 + 2531011; the roll is bits 16-30.
  EXPECT_EQ(GameRand(), 41);
  EXPECT_EQ(GameRand(), 18467);
  EXPECT_EQ(GameRand(), 6334);
  EXPECT_EQ(GameRandGetState(),
            1u * 214013u * 214013u * 214013u + 2531011u * 214013u * 214013u + 2531011u * 214013u + 2531011u);
  // Resets to state 1 so that later tests start from a known state.
  GameRandSetState(1);
}
