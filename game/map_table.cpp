// The map table, made from its naming rules, the stems that break them and
// the runs of rows that share tilesets, script, weather and music.
#include "game/map_table.h"

#include <cstdio>

// Zero-initialized as a global, so ids that no run covers keep a null Stem and stay empty rows.
MapDef gMapDefs[MAP_COUNT];

namespace {

// A run of rows. Script: nullptr for none, kOwn for "MAP_<id>.VSR".
struct MapRun {
  // An inclusive id range: every id in it gets the same tilesets, script choice, weather and
  // music.
  int first, last;
  const char* lower;
  const char* upper;
  const char* script;
  int16_t weather;
  uint16_t music;
};

// BuildMapDefs compares a run's script pointer with this array, not its text, so only kOwn itself
// asks for a script named after each row.
constexpr const char kOwn[] = "own";

// Each macro fills both tileset fields: SAK(2) gives "SAK_002g.CGR", "SAK_002o.CGR".
#define SAK(n) "SAK_00" #n "g.CGR", "SAK_00" #n "o.CGR"
#define ENO(n) "ENO_00" #n "g.CGR", "ENO_00" #n "o.CGR"

// Ids between runs, such as 104-119 or 393-399, get no values here.
constexpr MapRun kRuns[] = {
    {0, 79, "MAE_000g.CGR", "MAE_000o.CGR", kOwn, 1, 3},
    {100, 102, SAK(0), kOwn, -1, 4},
    {103, 103, SAK(1), kOwn, -1, 4},
    {120, 122, SAK(0), kOwn, -1, 4},
    {140, 142, SAK(2), "MAP_140.VSR", -1, 6},
    {145, 145, SAK(1), kOwn, -1, 6},
    {146, 150, SAK(2), kOwn, -1, 6},
    {151, 153, SAK(2), "MAP_150.VSR", -1, 6},
    {160, 175, SAK(0), kOwn, -1, 4},
    {180, 182, SAK(0), kOwn, -1, 4},
    {183, 183, SAK(1), kOwn, -1, 4},
    {184, 189, SAK(0), kOwn, -1, 4},
    {190, 190, SAK(0), kOwn, -1, 6},
    {191, 192, SAK(0), kOwn, -1, 4},
    {200, 212, ENO(0), kOwn, -1, 5},
    {213, 213, SAK(3), "MAP_200.VSR", -1, 7},
    {214, 214, SAK(3), "MAP_202.VSR", -1, 7},
    {215, 215, SAK(3), "MAP_203.VSR", -1, 7},
    {216, 216, SAK(3), "MAP_205.VSR", -1, 7},
    {217, 217, SAK(3), "MAP_206.VSR", -1, 7},
    {218, 218, SAK(3), "MAP_208.VSR", -1, 7},
    {219, 219, SAK(3), "MAP_209.VSR", -1, 7},
    {220, 226, SAK(0), kOwn, -1, 5},
    {230, 230, ENO(3), "MAP_201.VSR", -1, 7},
    {235, 235, SAK(3), "MAP_212.VSR", -1, 7},
    {236, 236, SAK(3), "MAP_210.VSR", -1, 7},
    {237, 237, "ENO_001g.CGR", "ENO_001g.CGR", "MAP_210.VSR", -1, 7},
    {238, 238, "ENO_002g.CGR", "ENO_002g.CGR", "MAP_210.VSR", -1, 7},
    {240, 241, SAK(1), kOwn, -1, 5},
    {242, 249, SAK(4), "MAP_242.VSR", -1, 5},
    {250, 259, "JUKAI_G.CGR", "JUKAI_O.CGR", "MAP_250.VSR", -1, 5},
    {260, 261, SAK(3), "MAP_260.VSR", -1, 7},
    {262, 263, SAK(3), "MAP_262.VSR", -1, 7},
    {264, 265, SAK(3), "MAP_264.VSR", -1, 7},
    {266, 267, SAK(3), "MAP_266.VSR", -1, 8},
    {268, 268, "SAK_005g.CGR", "SAK_003o.CGR", "MAP_266.VSR", -1, 8},
    {269, 271, SAK(3), "MAP_266.VSR", -1, 8},
    {278, 278, "CASTLE.CGR", "SAK_000o.CGR", "CASTLE.VSR", 16, 8},
    {279, 279, "CASTLE.CGR", "SAK_000o.CGR", "CASTLE.VSR", -1, 8},
    {280, 284, SAK(1), kOwn, -1, 4},
    {290, 290, "fune.CGR", "SAK_001o.CGR", nullptr, -1, 4},
    {291, 291, "Room.CGR", "SAK_001o.CGR", nullptr, -1, 4},
    {300, 300, SAK(0), kOwn, -1, 4},
    {301, 301, SAK(1), kOwn, -1, 5},
    {302, 302, SAK(0), kOwn, -1, 3},
    {303, 304, SAK(0), "MAP_208.VSR", -1, 4},
    {305, 306, SAK(1), kOwn, -1, 4},
    {307, 307, ENO(4), kOwn, -1, 5},
    {320, 326, SAK(2), nullptr, -1, 4},
    {340, 346, SAK(2), nullptr, -1, 4},
    {350, 350, SAK(3), "tanuki.VSR", -1, 4},
    {360, 368, SAK(2), nullptr, -1, 4},
    {370, 370, SAK(2), nullptr, -1, 4},
    {371, 371, SAK(2), kOwn, -1, 4},
    {372, 372, SAK(2), nullptr, -1, 4},
    {373, 373, SAK(2), "MAP_208.VSR", -1, 4},
    {374, 374, SAK(2), kOwn, -1, 4},
    {375, 375, SAK(2), "MAP_374.VSR", -1, 4},
    {376, 379, SAK(2), kOwn, -1, 4},
    {380, 380, SAK(2), nullptr, -1, 4},
    {381, 381, SAK(2), "MAP_212.VSR", -1, 6},
    {382, 382, SAK(1), kOwn, -1, 5},
    {383, 383, SAK(1), nullptr, -1, 4},
    {384, 384, SAK(2), nullptr, -1, 4},
    {385, 386, SAK(2), kOwn, -1, 4},
    {387, 387, SAK(2), kOwn, -1, 6},
    {388, 388, SAK(2), kOwn, -1, 4},
    {389, 389, SAK(2), nullptr, -1, 4},
    {390, 390, SAK(2), nullptr, 16, 4},
    {391, 391, SAK(4), nullptr, -1, 4},
    {392, 392, SAK(4), nullptr, 16, 4},
    {400, 400, SAK(3), nullptr, -1, 4},
    {401, 401, "SAK_006g.CGR", "SAK_006g.CGR", "HIMETAMA.VSR", -1, 4},
    {402, 402, "SAK_006g.CGR", "SAK_006g.CGR", "KAIHATU.VSR", -1, 11},
};

#undef SAK
#undef ENO

// Stems that break the naming rules.
struct MapStem {
  int id;
  const char* stem;
};
// These win over RuleStem: 283 lies in the S_MAP range but gets S_MAP180, not S_MAP183.
constexpr MapStem kStems[] = {
    {250, "JUKAI"},    {278, "I_MAP02"}, {279, "I_MAP02"},  {283, "S_MAP180"}, {284, "S_MAP181"},
    {290, "I_MAP01"},  {291, "I_MAP03"}, {350, "tanuki"},   {390, "S_ROM111"}, {391, "S_ROM120"},
    {392, "S_ROM120"}, {400, "I_MAP00"}, {401, "HIMETAMA"}, {402, "KAIHATU"},
};

// Per-row text buffers, since MapDef keeps only pointers; twelve bytes hold the longest text built
// here, "MAP_409.VSR", with its terminator.
char gStemText[MAP_COUNT][12];
char gOwnScript[MAP_COUNT][12];

// The stem the rules give row id; false for ids the rules leave to the exceptions.
bool RuleStem(int id, char* out, size_t size) {
  // World sections: id 7 gives M_MAP07.
  if (id < MAP_WORLD_SECTIONS) return std::snprintf(out, size, "M_MAP%02d", id) > 0;
  // Tested before the S_MAP range, which also covers 251-259: id 251 gives JUKAI2, while 250 takes
  // its stem from kStems.
  if (id >= 251 && id <= 259) return std::snprintf(out, size, "JUKAI%d", id - 249) > 0;
  // Id 183 gives S_MAP083.
  if (id >= 100 && id <= 307) return std::snprintf(out, size, "S_MAP%03d", id - 100) > 0;
  // Id 345 gives S_ROM025.
  if (id >= 320 && id <= 368) return std::snprintf(out, size, "S_ROM%03d", id - 320) > 0;
  // A second room run numbered on from 100: id 370 gives S_ROM100, and 389 gives S_ROM119.
  if (id >= 370 && id <= 389) return std::snprintf(out, size, "S_ROM%03d", id - 270) > 0;
  // Ids 390 and above get a stem only from kStems.
  return false;
}

bool BuildMapDefs() {
  for (const MapRun& run : kRuns)
    for (int id = run.first; id <= run.last; ++id) {
      MapDef& d = gMapDefs[id];
      const char* stem = nullptr;
      // There is no early exit, so if an id were listed twice, the later entry would win.
      for (const MapStem& s : kStems)
        if (s.id == id) stem = s.stem;
      // RuleStem writes into the row's own buffer, which then backs d.Stem for the life of the
      // program.
      if (!stem && RuleStem(id, gStemText[id], sizeof gStemText[id])) stem = gStemText[id];
      d.Stem = stem;
      d.LowerCgr = run.lower;
      d.UpperCgr = run.upper;
      // This is pointer identity with kOwn; any other script, null included, is copied as given.
      if (run.script == kOwn) {
        // Id 5 gives MAP_005.VSR; the buffer belongs to the row, so the pointer stays valid.
        std::snprintf(gOwnScript[id], sizeof gOwnScript[id], "MAP_%03d.VSR", id);
        d.Script = gOwnScript[id];
      } else {
        d.Script = run.script;
      }
      d.Weather = run.weather;
      d.Music = run.music;
    }
  return true;
}

// The table is filled by this constant's initializer rather than by an explicit call; the bool
// itself carries nothing.
const bool gMapDefsBuilt = BuildMapDefs();

}  // namespace
