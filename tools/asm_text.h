// Pieces the script assemblers share: the words and quoted strings of a
// statement, numbers, and the exact text form of a Big5 string.
#pragma once

#include <cstdint>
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
