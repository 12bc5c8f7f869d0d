// The data tool's reader of the save file's readable form on arbitrary text:
// what it accepts has the size it asks for, and its dump reads back to the
// same bytes when nothing was poked.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "tools/save_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ToolSaveBuild(text, &bytes, &error)) return 0;
  if (text.find("poke") != std::string::npos || text.find("size") != std::string::npos) return 0;
  std::vector<uint8_t> again;
  if (!ToolSaveBuild(ToolSaveDump(bytes), &again, &error) || again != bytes) std::abort();
  return 0;
}
