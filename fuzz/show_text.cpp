// The show script assembler and disassembler on arbitrary input: the bytes as
// a script are disassembled, and the text they give, when it assembles, gives
// the same bytes back; the bytes as text are assembled, and what assembles
// survives the same round trip.
#include "tools/show_text.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_util.h"

namespace {

void RoundTrip(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> again;
  if (ShowAssemble(ShowDisassemble(bytes.data(), bytes.size()), &again, nullptr) && again != bytes) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  RoundTrip(std::vector<uint8_t>(data, data + size));
  std::vector<uint8_t> bytes;
  if (ShowAssemble(std::string(reinterpret_cast<const char*>(data), size), &bytes, nullptr)) RoundTrip(bytes);
  return 0;
}
