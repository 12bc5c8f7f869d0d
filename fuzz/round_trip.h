// The assemblers' round trip on arbitrary input: the bytes as a script are
// disassembled, and the text they give, when it assembles, gives the same
// bytes back; the bytes as text are assembled, and what assembles survives
// the same round trip.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

template <typename Assemble, typename Disassemble>
void FuzzRoundTrip(const uint8_t* data, size_t size, Assemble assemble, Disassemble disassemble) {
  const auto roundTrip = [&](const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> again;
    if (assemble(disassemble(bytes.data(), bytes.size()), &again, nullptr) && again != bytes) std::abort();
  };
  roundTrip(std::vector<uint8_t>(data, data + size));
  std::vector<uint8_t> bytes;
  std::string error;
  if (assemble(std::string(reinterpret_cast<const char*>(data), size), &bytes, &error)) roundTrip(bytes);
}
