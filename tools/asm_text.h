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
// An instruction's text: two spaces, its name and its operands of the kinds
// (b byte, c signed byte, k a step byte less stepBias, w word, h signed word,
// s a string as stringText writes it in quotes); false when a string has no
// text form.
bool AsmOperandsText(const char* name, const char* kinds, const uint8_t* p,
                     bool (*stringText)(const char*, std::string*), int stepBias, std::string* line);

// What the assemblers of label-block scripts share: the bytes so far, where
// each label's pair stands, whether the block so far can run on into the
// next, and the line read with its error. Each form adds its Label, its
// Instruction (the control flow its opcodes make), Statement and Finish.
struct AsmBlocks {
  enum class Last { None, Ends, RunsOn };
  std::vector<uint8_t> out;
  std::vector<std::pair<int, uint32_t>> labels;  // label, offset of its label byte
  Last last = Last::None;
  int line = 0;
  std::string error;

  // The error, on the current line; false.
  bool Fail(const std::string& why);
  // The number of a label statement (0-255); false with the error.
  bool LabelNumber(const std::vector<AsmToken>& t, long* n);
  // False with the error when the block before can run on past its last
  // instruction (checked before a label and at the end).
  bool NoRunOn();
  // Starts label n's block: the pair labelByte n. An empty block runs on.
  void StartBlock(uint8_t labelByte, long n);
  // A "bytes" statement; raw bytes end a block.
  bool Bytes(const std::vector<AsmToken>& t);
  // The opcode, then the operands t holds after the mnemonic name, of the
  // kinds b byte, c signed byte, w word, h signed word, s a string (UTF-8 in
  // the text, Big5 in the bytes; stringMax holds the longest each string may
  // be, in their order); the numbers in *numbers. The block runs on.
  bool Encode(uint8_t op, const char* name, const char* kinds, const int* stringMax, const std::vector<AsmToken>& t,
              std::vector<long>* numbers);
  // At the end: false with the error when a label's pair labelByte n stands
  // earlier than the label (the label seek takes the first pair of the file).
  bool LabelsFirst(uint8_t labelByte);
};

// One statement for a label-block assembler a: nothing, a label (a.Label),
// raw bytes (a.Bytes) or an instruction of the mnemonic's row of ops
// (a.Instruction); false with a.error.
template <typename A, typename Layout>
bool AsmStatement(A& a, const std::string& text, const Layout* ops, int count) {
  std::vector<AsmToken> t;
  if (!AsmTokenize(text, &t)) return a.Fail("a string without its closing quote");
  if (t.empty()) return true;
  if (t[0].quoted) return a.Fail("a statement starts with a word");
  if (t[0].text == "label") return a.Label(t);
  if (t[0].text == "bytes") return a.Bytes(t);
  for (int i = 0; i < count; ++i)
    if (t[0].text == ops[i].Name) return a.Instruction(ops[i], t);
  return a.Fail("unknown instruction " + t[0].text);
}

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
    for (size_t i = 0; i < (len ? len : 1); ++i) raw.append(" ").append(AsmHex(data[pos + i]));
    pos += len ? len : 1;
  }
  flush();
  return out;
}
