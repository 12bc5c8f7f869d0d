// The table generator on arbitrary row text: the first byte picks the mode,
// the rest is the table. Every fault must come back as an error.
#include "game/gen/tablegen.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::vector<std::string> modes = TableModes();
  const std::string& mode = modes[data[0] % modes.size()];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string out, error;
  if (!TableGenerate(mode, "fuzz.txt", text, &out, &error) && error.empty()) __builtin_trap();
  return 0;
}
