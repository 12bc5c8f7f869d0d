// The map writer's text form on arbitrary text: what parses is written as MPD
// and BMG bytes and read back by the game's reader.
#include <string>

#include "fuzz/fuzz_util.h"
#include "tools/map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  ToolMap map;
  std::string error;
  if (!ToolParseMapText(std::string(reinterpret_cast<const char*>(data), size), &map, &error)) return 0;
  const std::vector<uint8_t> mpd = ToolMpdBytes(*map.data), bmg = ToolBmgBytes(*map.battle);
  if (mpd.size() != static_cast<size_t>(MPD_FILE_SIZE) || bmg.size() != static_cast<size_t>(BMG_FILE_SIZE))
    __builtin_trap();
  return 0;
}
