#include "tools/vsr_text.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "event/script.h"
#include "platform/encoding.h"
#include "platform/text.h"
#include "tools/asm_text.h"

bool VsrOperandsText(const char* name, const char* kinds, const uint8_t* p,
                     bool (*stringText)(const char*, std::string*), int stepBias, std::string* line) {
  std::ostringstream s;
  s << "  " << name;
  size_t at = 1;
  for (const char* k = kinds; *k; ++k) {
    s << ' ';
    switch (*k) {
      case 'b': s << int{p[at++]}; break;
      case 'c': s << int{static_cast<int8_t>(p[at++])}; break;
      case 'k': s << int{p[at++]} - stepBias; break;
      case 'w':
        s << (p[at] | p[at + 1] << 8);
        at += 2;
        break;
      case 'h':
        s << static_cast<int16_t>(p[at] | p[at + 1] << 8);
        at += 2;
        break;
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

namespace {

const EvtOpLayout* FindMnemonic(const std::string& name) {
  int count = 0;
  const EvtOpLayout* ops = EvtGetOpLayouts(&count);
  for (int i = 0; i < count; ++i)
    if (name == ops[i].Name) return &ops[i];
  return nullptr;
}

// What the last statement of a block is, for the run-on check.
enum class Last { None, Ends, RunsOn };

struct Assembler {
  std::vector<uint8_t> out;
  std::vector<std::pair<int, uint32_t>> labels;  // label, offset of its FE
  std::vector<int> loops;                        // the counts of the open loops
  int ifDepth = 0;
  Last last = Last::None;
  int line = 0;
  std::string error;

  bool Fail(const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  bool BlockEnds() {
    if (last == Last::RunsOn) return Fail("the block before can run on past its last instruction");
    return true;
  }

  bool Label(const std::vector<AsmToken>& t) {
    long n = 0;
    if (t.size() != 2 || !AsmNumber(t[1], 0, 255, &n)) return Fail("label takes one number 0-255");
    if (ifDepth > 0) return Fail("a label inside an IF block");
    if (!BlockEnds()) return false;
    labels.push_back({static_cast<int>(n), static_cast<uint32_t>(out.size())});
    out.push_back(EVT_LABEL_BYTE);
    out.push_back(static_cast<uint8_t>(n));
    loops.clear();
    last = Last::RunsOn;  // an empty block runs on into the next label
    return true;
  }

  bool Bytes(const std::vector<AsmToken>& t) {
    if (t.size() < 2) return Fail("bytes takes at least one byte");
    std::string bad;
    if (!AsmHexBytes(t, &out, &bad)) return Fail("not a hex byte: " + bad);
    last = Last::Ends;
    return true;
  }

  bool Instruction(const EvtOpLayout& op, const std::vector<AsmToken>& t) {
    const size_t want = std::strlen(op.Operands);
    if (t.size() != want + 1) return Fail(std::string(op.Name) + " takes " + std::to_string(want) + " operand(s)");
    std::vector<long> numbers;
    out.push_back(op.Op);
    int strings = 0;
    for (size_t i = 0; i < want; ++i) {
      const char kind = op.Operands[i];
      const AsmToken& tok = t[i + 1];
      if (kind == 's') {
        std::string big5;
        if (!tok.quoted) return Fail("operand " + std::to_string(i + 1) + " must be a string");
        if (!PlatUtf8ToBig5(tok.text, &big5)) return Fail("a string with no Big5 form: " + tok.text);
        if (big5.find('\0') != std::string::npos) return Fail("a string with a NUL");
        const int max = op.StringMax[strings++];
        if (static_cast<int>(big5.size()) > max)
          return Fail("a string longer than its field of " + std::to_string(max) + " bytes");
        out.insert(out.end(), big5.begin(), big5.end());
        out.push_back(0);
        continue;
      }
      const long lo = kind == 'c' ? -128 : kind == 'h' ? -32768 : 0;
      const long hi = kind == 'c' ? 127 : kind == 'h' ? 32767 : kind == 'b' ? 255 : 65535;
      long v = 0;
      if (!AsmNumber(tok, lo, hi, &v))
        return Fail("operand " + std::to_string(i + 1) + " out of range " + std::to_string(lo) + ".." +
                    std::to_string(hi) + ": " + tok.text);
      numbers.push_back(v);
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      if (kind == 'w' || kind == 'h') out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    last = Last::RunsOn;
    switch (op.Op) {
      case 0x01:
      case 0x08:
      case 0xFF: last = Last::Ends; break;
      case 0xF0:
        if (loops.size() >= EVT_LOOP_LEVELS) return Fail("loops nested deeper than 8");
        loops.push_back(static_cast<int>(numbers[0]));
        break;
      case 0xF1:
        if (!loops.empty()) {
          if (loops.back() == 0) last = Last::Ends;
          loops.pop_back();
        }
        break;
      case 0xF3: ++ifDepth; break;
      case 0xF4:
        if (ifDepth == 0) return Fail("an end of IF without its IF");
        --ifDepth;
        break;
      default: break;
    }
    return true;
  }

  bool Statement(const std::string& text) {
    std::vector<AsmToken> t;
    if (!AsmTokenize(text, &t)) return Fail("a string without its closing quote");
    if (t.empty()) return true;
    if (t[0].quoted) return Fail("a statement starts with a word");
    if (t[0].text == "label") return Label(t);
    if (t[0].text == "bytes") return Bytes(t);
    const EvtOpLayout* op = FindMnemonic(t[0].text);
    if (!op) return Fail("unknown instruction " + t[0].text);
    return Instruction(*op, t);
  }

  bool Finish() {
    ++line;
    if (ifDepth > 0) return Fail("an IF block without its end");
    if (!BlockEnds()) return false;
    // The label seek takes the first FE n pair of the file.
    error = AsmLabelFoundEarlier(out, labels, EVT_LABEL_BYTE);
    return error.empty();
  }
};

// One instruction's text; false when one of its strings has no exact text form.
bool InstructionText(const uint8_t* p, std::string* line) {
  const EvtOpLayout* op = EvtGetOpLayout(p[0]);
  return VsrOperandsText(op->Name, op->Operands, p, AsmStringText, 0, line);
}

}  // namespace

bool VsrAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  Assembler a;
  return AsmRun(a, text, out, error);
}

std::string VsrDisassembleWith(const uint8_t* data, size_t size, const char* labelWord,
                               uint32_t (*length)(const uint8_t*, uint32_t, uint32_t),
                               bool (*text)(const uint8_t*, std::string*)) {
  const std::string plain = AsmDisassemble(data, size, EVT_LABEL_BYTE, length, text);
  if (std::strcmp(labelWord, "label") == 0) return plain;
  // Only label lines start in the first column.
  std::string out, line;
  std::istringstream in(plain);
  while (std::getline(in, line)) out += (line.rfind("label ", 0) == 0 ? labelWord + line.substr(5) : line) + "\n";
  return out;
}

std::string VsrDisassemble(const uint8_t* data, size_t size) {
  return VsrDisassembleWith(data, size, "label", EvtInstructionLength, InstructionText);
}
