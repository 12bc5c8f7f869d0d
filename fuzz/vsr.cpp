// The event-script assembler and disassembler on arbitrary input, both
// ways round (fuzz/round_trip.h).
#include "fuzz/fuzz_util.h"
#include "fuzz/round_trip.h"
#include "tools/vsr_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  FuzzRoundTrip(data, size, VsrAssemble, VsrDisassemble);
  return 0;
}
