/*
 * Turns label-block script text into bytes and back. AsmTokenize splits a line, AsmNumber and
 * AsmHexBytes read its operands, and AsmBlocks builds the output while recording each label's
 * offset and whether the block so far could fall through into the next one; Fail tags each message
 * with the line counter AsmRun raises. Going back, AsmOperandsText reads operands by the same kind
 * letters Encode writes. AsmStringText accepts a Big5 string only when its UTF-8 form converts
 * back to the very same bytes.
 */
#include "tools/asm_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/encoding.h"
#include "platform/text.h"

bool AsmTokenize(const std::string& line, std::vector<AsmToken>* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string s;
      // The loop starts past the opening quote; reaching the end of the line before a closing
      // quote fails the whole line.
      for (++i;; ++i) {
        if (i >= line.size()) return false;
        if (line[i] == '"') break;
        // Only a backslash before a backslash or quote escapes: the backslash is dropped and the
        // next character kept, so any other backslash stays literal.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) ++i;
        s += line[i];
      }
      ++i;
      tokens->push_back({true, s});
    } else {
      // An unquoted word also ends at a quote or '#', so ab"c" gives the word ab and then the
      // string c.
      size_t end = line.find_first_of(" \t\r#\"", i);
      if (end == std::string::npos) end = line.size();
      tokens->push_back({false, line.substr(i, end - i)});
      i = end;
    }
  }
  return true;
}

bool AsmNumber(const AsmToken& t, long lo, long hi, long* value) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  // Base 0 lets strtol take decimal and 0x hex, and also reads a leading 0 as octal, so "010" is
  // 8.
  const long v = std::strtol(t.text.c_str(), &end, 0);
  // A nonzero *end rejects trailing text such as "12x"; errno catches a value too large for long.
  if (errno || *end || v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool AsmHexBytes(const std::vector<AsmToken>& t, std::vector<uint8_t>* out, std::string* bad) {
  for (size_t i = 1; i < t.size(); ++i) {
    long v = 0;
    AsmToken hex = t[i];
    // An unquoted word gets "0x" in front, so FF reads as 255; a quoted word keeps its text and is
    // rejected because AsmNumber refuses quoted tokens.
    if (!hex.quoted) hex.text = "0x" + hex.text;
    if (!AsmNumber(hex, 0, 255, &v)) {
      *bad = t[i].text;
      return false;
    }
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

bool AsmStringText(const char* big5, std::string* text) {
  for (const char* p = big5; *p; ++p)
    if (static_cast<uint8_t>(*p) < 0x20) return false;
  const std::string utf8 = PlatTextToUtf8(PLAT_CHARSET_BIG5, big5);
  std::string back;
  // The round trip catches bytes the Big5 conversion would change or drop.
  if (!PlatUtf8ToBig5(utf8, &back) || back != big5) return false;
  text->clear();
  // Quotes and backslashes are escaped exactly as AsmTokenize unescapes them.
  for (char c : utf8) {
    if (c == '"' || c == '\\') *text += '\\';
    *text += c;
  }
  return true;
}

std::string AsmHex(uint8_t b) {
  char s[4];
  std::snprintf(s, sizeof s, "%02X", b);
  return s;
}

bool AsmOperandsText(const char* name, const char* kinds, const uint8_t* p,
                     bool (*stringText)(const char*, std::string*), int stepBias, std::string* line) {
  std::ostringstream s;
  s << "  " << name;
  // Operands start at p[1]; p[0] is the opcode.
  size_t at = 1;
  for (const char* k = kinds; *k; ++k) {
    s << ' ';
    switch (*k) {
      case 'b': s << int{p[at++]}; break;
      case 'c': s << int{static_cast<int8_t>(p[at++])}; break;
      // A step byte of 5 with stepBias 1 prints as 4.
      case 'k': s << int{p[at++]} - stepBias; break;
      case 'w':
        // Little-endian: bytes 34 12 give 4660; the 'h' case reads FF FF as -1.
        s << (p[at] | p[at + 1] << 8);
        at += 2;
        break;
      case 'h':
        s << static_cast<int16_t>(p[at] | p[at + 1] << 8);
        at += 2;
        break;
      // Any other kind letter is a NUL-terminated string at p + at, and the read skips past its
      // terminator.
      default: {
        const char* str = reinterpret_cast<const char*>(p + at);
        std::string text;
        if (!stringText(str, &text)) return false;
        s << '"' << text << '"';
        at += std::strlen(str) + 1;
      }
    }
  }
  *line = s.str();
  return true;
}

bool AsmBlocks::Fail(const std::string& why) {
  error = "line " + std::to_string(line) + ": " + why;
  return false;
}

bool AsmBlocks::LabelNumber(const std::vector<AsmToken>& t, long* n) {
  if (t.size() != 2 || !AsmNumber(t[1], 0, 255, n)) return Fail("label takes one number 0-255");
  return true;
}

bool AsmBlocks::NoRunOn() {
  // Only RunsOn fails; None and Ends pass.
  if (last == Last::RunsOn) return Fail("the block before can run on past its last instruction");
  return true;
}

void AsmBlocks::StartBlock(uint8_t labelByte, long n) {
  // The offset is taken before the pair is pushed, so it points at the label byte that LabelsFirst
  // compares against.
  labels.push_back({static_cast<int>(n), static_cast<uint32_t>(out.size())});
  out.push_back(labelByte);
  out.push_back(static_cast<uint8_t>(n));
  // A block with nothing after its label counts as running on, so two labels in a row fail at the
  // second.
  last = Last::RunsOn;
}

bool AsmBlocks::Bytes(const std::vector<AsmToken>& t) {
  if (t.size() < 2) return Fail("bytes takes at least one byte");
  std::string bad;
  if (!AsmHexBytes(t, &out, &bad)) return Fail("not a hex byte: " + bad);
  last = Last::Ends;
  return true;
}

bool AsmBlocks::Encode(uint8_t op, const char* name, const char* kinds, const int* stringMax,
                       const std::vector<AsmToken>& t, std::vector<long>* numbers) {
  const size_t want = std::strlen(kinds);
  if (t.size() != want + 1) return Fail(std::string(name) + " takes " + std::to_string(want) + " operand(s)");
  out.push_back(op);
  int strings = 0;
  for (size_t i = 0; i < want; ++i) {
    const char kind = kinds[i];
    const AsmToken& tok = t[i + 1];
    if (kind == 's') {
      std::string big5;
      if (!tok.quoted) return Fail("operand " + std::to_string(i + 1) + " must be a string");
      if (!PlatUtf8ToBig5(tok.text, &big5)) return Fail("a string with no Big5 form: " + tok.text);
      if (big5.find('\0') != std::string::npos) return Fail("a string with a NUL");
      // stringMax is indexed by the string's position among strings, not by the operand's
      // position.
      const int max = stringMax[strings++];
      if (static_cast<int>(big5.size()) > max)
        return Fail("a string longer than its field of " + std::to_string(max) + " bytes");
      out.insert(out.end(), big5.begin(), big5.end());
      // The terminating NUL is not counted against max: a field of 10 allows 10 Big5 bytes plus
      // the 0.
      out.push_back(0);
      continue;
    }
    // The kind letters give these ranges: c is -128..127, h is -32768..32767, b is 0..255, and any
    // other letter is 0..65535.
    const long lo = kind == 'c' ? -128 : kind == 'h' ? -32768 : 0;
    const long hi = kind == 'c' ? 127 : kind == 'h' ? 32767 : kind == 'b' ? 255 : 65535;
    long v = 0;
    if (!AsmNumber(tok, lo, hi, &v))
      return Fail("operand " + std::to_string(i + 1) + " out of range " + std::to_string(lo) + ".." +
                  std::to_string(hi) + ": " + tok.text);
    numbers->push_back(v);
    // The low byte comes first, so h with -1 writes FF FF.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    if (kind == 'w' || kind == 'h') out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  last = Last::RunsOn;
  return true;
}

bool AsmBlocks::LabelsFirst(uint8_t labelByte) {
  // For each label, every offset before its label byte is searched for the same two bytes, because
  // a seek that takes the file's first pair would stop there instead.
  for (const auto& [n, at] : labels)
    for (uint32_t i = 0; i < at; ++i)
      if (out[i] == labelByte && out[i + 1] == n) {
        error = "label " + std::to_string(n) + ": its bytes FE " + std::to_string(n) + " stand earlier, at offset " +
                std::to_string(i);
        return false;
      }
  return true;
}
