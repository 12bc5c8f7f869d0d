// Fixtures of the action-script suites: scripts assembled by the data tool's
// assembler into DATA\Battle\Scr\ of the working directory, one action row,
// and the calls the battle's routines not built yet recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "game/gamestate.h"
#include "platform/files.h"
#include "platform/testmode.h"
#include "support/resets.h"
#include "tools/bvsr_text.h"
#include "tools/image.h"

// Assembles text into the script file name.
inline void WriteScript(const std::string& name, const std::string& text) {
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(BvsrAssemble(text, &bytes, &error)) << error;
  PlatDirCreate("DATA");
  PlatDirCreate("DATA\\Battle");
  PlatDirCreate("DATA\\Battle\\Scr");
  ASSERT_TRUE(ToolWriteBytes(("DATA/Battle/Scr/" + name).c_str(), bytes));
}

// Makes bytes the current script, program counter at 0; the effect objects
// and everything else the scripts made stay.
inline void UseBytes(const std::vector<uint8_t>& bytes) {
  gBattScrBuf = bytes;
  gBattScrSize = static_cast<uint32_t>(bytes.size());
  gBattScrLoaded = true;
  gBattScrPc = 0;
  gBattScrLoopDepth = 0;
  gBattScrState = BSCR_RUNNING;
}

// Action row 0, the only one: kind, parameter, scope, target and its actor.
inline void OneRow(int kind, int param, int scope, int target, int side, int index) {
  gBattActions[0] = {kind, param, static_cast<int16_t>(scope), target, 0};
  gBattActorSide[0] = side;
  gBattActorIndex[0] = index;
  gBattActionCount = 1;
  gBattActionCur = 0;
}

// Four living party members with scripts Chr_00.vsr ... and six enemies
// (ids 6, 9, 18, ...) with EChr_nnn.vsr.
inline void FixtureCombatants() {
  BattResetState();
  BattCameraReset();  // no zoom, overlay or results pending left by an earlier script
  for (int i = 0; i < 4; ++i) {
    BattChar& c = gBattParty[i];
    c.Id = i;
    c.HP = c.HPMax = 100;
    std::memcpy(c.ScriptName, ("Chr_0" + std::to_string(i) + ".vsr").c_str(), 11);
    for (uint16_t& t : c.Techniques) t = 0xFFFF;
    for (uint16_t& b : c.BattleItems) b = 0xFFFF;
    gBattPartyPresent[i] = 1;
  }
  const int ids[6] = {6, 9, 18, 45, 0, 174};
  for (int i = 0; i < 6; ++i) {
    BattChar& c = gBattEnemies[i];
    c.Id = ids[i];
    c.HP = c.HPMax = 100;
    const std::string n = std::to_string(ids[i]);
    std::memcpy(c.ScriptName, ("EChr_" + std::string(3 - n.size(), '0') + n + ".vsr").c_str(), 13);
    gBattEnemyPresent[i] = 1;
  }
  gBattEnemyCount = 6;
  std::memset(PReceiveStatus, 0, sizeof PReceiveStatus);
  std::memset(EReceiveStatus, 0, sizeof EReceiveStatus);
}

// The trace lines from line n on that start with "battle ", without it.
inline std::vector<std::string> BattleTrace(size_t n, const std::string& prefix = "") {
  std::vector<std::string> out;
  const std::vector<std::string> lines = PlatTestTraceLines();
  for (size_t i = n; i < lines.size(); ++i)
    if (lines[i].rfind("battle " + prefix, 0) == 0) out.push_back(lines[i].substr(7));
  return out;
}
