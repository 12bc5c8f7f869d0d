// The script's world instructions: the field map and its actors, story bytes,
// chests, items and money, the party, and the hand-overs to other scenes.
#pragma once

#include <cstdint>

// How a world instruction leaves the pass.
enum class EvtWorldStep {
  NotWorld,  // the opcode is none of these
  Next,      // the pass goes on
  EndPass,   // another scene takes the next frame; the pass ends
};

// Runs the instruction at in (already measured, so every operand is inside the
// script) when it is a world instruction.
EvtWorldStep EvtRunWorldOp(const uint8_t* in);

// The facing case of 88 for an actor dx, dy map pixels from the player, and
// the sequences it gives the player and the actor.
struct EvtFacing {
  int Case, Player, Actor;
};
EvtFacing EvtFacingFor(int dx, int dy);

// C4 kind: the runner state 255, then the minigame of that kind. Kinds with
// no game enter nothing and report 0 in register 5.
void EvtOpMinigame(int kind);

// In the test mode, a trace line of what events change: the map, the
// player's position, the money, the item lists and the story bytes set.
void EvtTraceWorld(const char* when);
