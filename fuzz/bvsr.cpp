// The battle-script assembler and disassembler on arbitrary input, both
// ways round (fuzz/round_trip.h).
#include "fuzz/fuzz_util.h"
#include "fuzz/round_trip.h"
#include "tools/bvsr_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  FuzzRoundTrip(data, size, BvsrAssemble, BvsrDisassemble);
  return 0;
}
