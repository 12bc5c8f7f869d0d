// The battle-script assembler and disassembler on arbitrary input: the bytes
// as a script are disassembled, and the text they give, when it assembles,
// gives the same bytes back; the bytes as text are assembled, and what
// assembles survives the same round trip.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"
#include "tools/bvsr_text.h"

namespace {

void RoundTrip(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> again;
  if (BvsrAssemble(BvsrDisassemble(bytes.data(), bytes.size()), &again, nullptr) && again != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  RoundTrip(std::vector<uint8_t>(data, data + size));
  std::vector<uint8_t> bytes;
  std::string error;
  if (BvsrAssemble(std::string(reinterpret_cast<const char*>(data), size), &bytes, &error)) RoundTrip(bytes);
  return 0;
}
