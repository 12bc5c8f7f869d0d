// The test mode's script of timed input on arbitrary text: what it takes is
// scheduled, what it refuses schedules nothing and names its line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PlatTestBegin();  // a clean schedule each time
  const std::string script(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (!PlatTestRunScript(script, &why) && why.rfind("line ", 0) != 0) std::abort();
  return 0;
}
