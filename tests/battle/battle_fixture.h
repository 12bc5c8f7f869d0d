// Fixtures of the battle suites: animations written with the data tool's ACF
// writer into the working directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/command.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "media/acf.h"
#include "media/pak.h"
#include "platform/files.h"
#include "support/input.h"
#include "tools/acf.h"
#include "tools/image.h"

// An animation of 20 sequences (0-19), each showing frames 0-3 for a tick
// apiece, the first at offset (dx, dy); every frame's hot spot y is hotY.
inline std::vector<uint8_t> FixtureAnim(int dx, int dy, int hotY) {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {200, 40, 40}};
  for (int f = 0; f < 4; ++f) a.frames.push_back({4, 4, 2, hotY, std::vector<uint8_t>(16, 1)});
  const std::vector<AcfCommand> seq = {
      {0, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {3, 0, 0, 1}};
  for (int s = 0; s < 20; ++s) a.sequences.push_back(seq);
  return ToolAcfFile(a, 2);
}

// Writes the animation loose as DATA\Battle\Chr\<name>.
inline bool FixtureLooseAnim(const std::string& name, int dx = 0, int dy = 0, int hotY = 0) {
  PlatDirCreate("DATA");
  PlatDirCreate("DATA\\Battle");
  PlatDirCreate("DATA\\Battle\\Chr");
  return ToolWriteBytes(("DATA/Battle/Chr/" + name).c_str(), FixtureAnim(dx, dy, hotY));
}

// Builds DATA\BATTLE\BCHR.PAK of fixture animations.
inline bool FixtureAnimArchive(const std::vector<std::string>& names) {
  PlatDirCreate("DATA");
  PlatDirCreate("DATA\\BATTLE");
  std::vector<const char*> members;
  bool ok = true;
  for (const std::string& n : names) {
    ok = ToolWriteBytes(n.c_str(), FixtureAnim(0, 0, 0)) && ok;
    members.push_back(n.c_str());
  }
  ok = ok && PakBuild("DATA\\BATTLE\\BCHR.PAK", members.data(), static_cast<int>(members.size())) == 1;
  for (const std::string& n : names) PlatFileDelete(n.c_str());
  return ok;
}

// The sample tree's line-up: characters 5, 0, 1, 2 in the party list and in
// battle slots 0-3, with HP 180, 150, 120, 90 of 200, TP 50 of 60 and MP 10,
// 30, 50, 70 of 90.
constexpr uint16_t kSampleLineup[4] = {5, 0, 1, 2};
inline void FixtureSampleLineup() {
  for (int i = 0; i < PARTY_SLOTS; ++i) gPartyList[i] = i < 4 ? kSampleLineup[i] : CHAR_NONE;
  for (int i = 0; i < 4; ++i) {
    gBattleLineup[i] = kSampleLineup[i];
    CharRecord* r = PartyGetCharRecord(kSampleLineup[i]);
    r->HPMax = 200, r->HP = static_cast<int16_t>(180 - 30 * i);
    r->TPMax = 60, r->TP = 50;
    r->MPMax = 90, r->MP = static_cast<int16_t>(10 + 20 * i);
  }
}

// The state that makes the generator's next output v (0-32767): the step
// inverts, since its multiplier is odd.
inline void PrimeRand(int v) {
  uint32_t inverse = 214013;
  for (int k = 0; k < 5; ++k) inverse *= 2 - 214013u * inverse;
  GameRandSetState(((static_cast<uint32_t>(v) << 16) - 2531011u) * inverse);
}

// In command input, confirm in every frame: each member takes the command
// stored for it (and the first target its scope offers).
inline void FixtureConfirmCommands() {
  if (gBattPhase == BATT_PHASE_COMMAND) SetFrameInput({INP_KEY_CONFIRM}, {}, {});
}
