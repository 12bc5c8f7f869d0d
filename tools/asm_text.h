// Pieces the script assemblers share: the words and quoted strings of a
// statement, numbers, and the exact text form of a Big5 string.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

struct AsmToken {
  bool quoted;
  std::string text;
};

// Splits a line into words and quoted strings ("\\" and "\"" escape; "#"
// starts a comment outside strings); false on an unterminated string.
bool AsmTokenize(const std::string& line, std::vector<AsmToken>* tokens);
// A decimal or 0x hex number in lo..hi.
bool AsmNumber(const AsmToken& t, long lo, long hi, long* value);
// The operands of a "bytes" statement (two hex digits each, no 0x) appended
// to out; false with the offending word in *bad.
bool AsmHexBytes(const std::vector<AsmToken>& t, std::vector<uint8_t>* out, std::string* bad);
// The quoted text of a Big5 string when it gives back exactly those bytes.
bool AsmStringText(const char* big5, std::string* text);
// Two upper-case hex digits.
std::string AsmHex(uint8_t b);

// Feeds text line by line to an assembler (its line, Statement, Finish, error
// and out), then hands over its bytes; false with its error when it refuses.
template <typename Assembler>
bool AsmRun(Assembler& a, const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  std::istringstream in(text);
  std::string line;
  bool ok = true;
  while (ok && std::getline(in, line)) {
    ++a.line;
    ok = a.Statement(line);
  }
  if (ok) ok = a.Finish();
  if (!ok) {
    if (error) *error = a.error;
    return false;
  }
  *out = std::move(a.out);
  return true;
}

// The text form of any bytes: "label n" for each pair labelByte n,
// instructions where length(data, size, pos) gives one and text(p, &line)
// writes it, raw bytes elsewhere (also for an instruction without an exact
// text form).
template <typename Length, typename Text>
std::string AsmDisassemble(const uint8_t* data, size_t size, uint8_t labelByte, Length length, Text text) {
  std::string out, raw;
  auto flush = [&] {
    if (!raw.empty()) out += "  bytes" + raw + "\n";
    raw.clear();
  };
  const uint32_t limit = size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0;
  for (size_t pos = 0; pos < size;) {
    if (data[pos] == labelByte && pos + 1 < size) {
      flush();
      out += "label " + std::to_string(data[pos + 1]) + "\n";
      pos += 2;
      continue;
    }
    const uint32_t len = limit ? length(data, limit, static_cast<uint32_t>(pos)) : 0;
    std::string line;
    if (len && text(data + pos, &line)) {
      flush();
      out += line + "\n";
      pos += len;
      continue;
    }
    for (size_t i = 0; i < (len ? len : 1); ++i) raw += " " + AsmHex(data[pos + i]);
    pos += len ? len : 1;
  }
  flush();
  return out;
}

// Where a label's pair labelByte n stands before the label itself: the error
// naming it, else empty.
inline std::string AsmLabelFoundEarlier(const std::vector<uint8_t>& out,
                                        const std::vector<std::pair<int, uint32_t>>& labels, uint8_t labelByte) {
  for (const auto& [n, at] : labels)
    for (uint32_t i = 0; i < at; ++i)
      if (out[i] == labelByte && out[i + 1] == n)
        return "label " + std::to_string(n) + ": its bytes FE " + std::to_string(n) + " stand earlier, at offset " +
               std::to_string(i);
  return {};
}
