#include "tools/bvsr_text.h"

#include <cstring>
#include <sstream>

#include "battle/action_script.h"
#include "battle/script_ops.h"
#include "platform/encoding.h"
#include "tools/asm_text.h"

namespace {

constexpr uint8_t kWait = 0x00;
constexpr uint8_t kRunMagic = 0x01;  // both go on in another script
constexpr uint8_t kRunItem = 0x02;
constexpr uint8_t kLoopBegin = 0xF0;
constexpr uint8_t kLoopEnd = 0xF1;

const BattScrOpLayout* FindMnemonic(const std::string& name) {
  int count = 0;
  const BattScrOpLayout* ops = BattScrGetOpLayouts(&count);
  for (int i = 0; i < count; ++i)
    if (name == ops[i].Name) return &ops[i];
  return nullptr;
}

// What the last statement of a block is, for the run-on check.
enum class Last { None, Ends, RunsOn };

struct Loop {
  long count;
  bool waits;
};

struct Assembler {
  std::vector<uint8_t> out;
  std::vector<std::pair<int, uint32_t>> labels;  // label, offset of its FE
  std::vector<Loop> loops;
  Last last = Last::None;
  int line = 0;
  std::string error;

  bool Fail(const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  bool BlockEnds() {
    if (!loops.empty()) return Fail("a LoopBegin without its LoopEnd");
    if (last == Last::RunsOn) return Fail("the block before can run on past its last instruction");
    return true;
  }

  bool Label(const std::vector<AsmToken>& t) {
    long n = 0;
    if (t.size() != 2 || !AsmNumber(t[1], 0, 255, &n)) return Fail("label takes one number 0-255");
    for (const auto& [m, at] : labels)
      if (m == n) return Fail("label " + std::to_string(n) + " twice");
    if (!BlockEnds()) return false;
    labels.push_back({static_cast<int>(n), static_cast<uint32_t>(out.size())});
    out.push_back(BSCR_LABEL);
    out.push_back(static_cast<uint8_t>(n));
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

  bool Instruction(const BattScrOpLayout& op, const std::vector<AsmToken>& t) {
    const size_t want = std::strlen(op.Operands);
    if (t.size() != want + 1) return Fail(std::string(op.Name) + " takes " + std::to_string(want) + " operand(s)");
    long first = 0;
    out.push_back(op.Op);
    for (size_t i = 0; i < want; ++i) {
      const AsmToken& tok = t[i + 1];
      if (op.Operands[i] == 's') {
        std::string big5;
        if (!tok.quoted) return Fail("operand " + std::to_string(i + 1) + " must be a string");
        if (!PlatUtf8ToBig5(tok.text, &big5)) return Fail("a string with no Big5 form: " + tok.text);
        if (big5.find('\0') != std::string::npos) return Fail("a string with a NUL");
        if (static_cast<int>(big5.size()) > op.StringMax)
          return Fail("a string longer than its field of " + std::to_string(op.StringMax) + " bytes");
        out.insert(out.end(), big5.begin(), big5.end());
        out.push_back(0);
        continue;
      }
      const bool word = op.Operands[i] == 'w';
      const long lo = word ? -32768 : 0, hi = word ? 32767 : 255;
      long v = 0;
      if (!AsmNumber(tok, lo, hi, &v))
        return Fail("operand " + std::to_string(i + 1) + " out of range " + std::to_string(lo) + ".." +
                    std::to_string(hi) + ": " + tok.text);
      if (i == 0) first = v;
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      if (word) out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    last = Last::RunsOn;
    switch (op.Op) {
      case BSCR_END:
      case kRunMagic:
      case kRunItem: last = Last::Ends; break;
      case kWait:
        for (Loop& l : loops) l.waits = true;
        break;
      case kLoopBegin:
        if (loops.size() >= BSCR_LOOP_LEVELS) return Fail("loops nested deeper than 8");
        loops.push_back({first, false});
        break;
      case kLoopEnd:
        if (loops.empty()) return Fail("a LoopEnd without its LoopBegin");
        if (loops.back().count == 0) {
          if (!loops.back().waits) return Fail("an endless loop without a Wait");
          last = Last::Ends;
        }
        loops.pop_back();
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
    const BattScrOpLayout* op = FindMnemonic(t[0].text);
    if (!op) return Fail("unknown instruction " + t[0].text);
    return Instruction(*op, t);
  }

  bool Finish() {
    ++line;
    if (!BlockEnds()) return false;
    // The label seek takes the first FE n pair of the file.
    error = AsmLabelFoundEarlier(out, labels, BSCR_LABEL);
    return error.empty();
  }
};

// One instruction's text; false when one of its strings has no exact text form.
bool InstructionText(const uint8_t* p, std::string* line) {
  const BattScrOpLayout* op = BattScrGetOpLayout(p[0]);
  std::ostringstream s;
  s << "  " << op->Name;
  size_t at = 1;
  for (const char* k = op->Operands; *k; ++k) {
    s << ' ';
    if (*k == 'b') {
      s << int{p[at++]};
    } else if (*k == 'w') {
      s << static_cast<int16_t>(p[at] | p[at + 1] << 8);
      at += 2;
    } else {
      const char* str = reinterpret_cast<const char*>(p + at);
      std::string text;
      if (!AsmStringText(str, &text)) return false;
      s << '"' << text << '"';
      at += std::strlen(str) + 1;
    }
  }
  *line = s.str();
  return true;
}

}  // namespace

bool BvsrAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  Assembler a;
  return AsmRun(a, text, out, error);
}

std::string BvsrDisassemble(const uint8_t* data, size_t size) {
  return AsmDisassemble(data, size, BSCR_LABEL, BattScrInstructionLength, InstructionText);
}
