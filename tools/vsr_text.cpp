/*
 * Assembles and disassembles event scripts. The Assembler adds to AsmBlocks a stack of open loop
 * counts and an IF depth, updated as each instruction is encoded. These let it start blocks only
 * outside IF blocks, refuse unclosed IFs at the end and mark a block as ended after certain
 * closing instructions. VsrDisassembleWith is shared with show scripts and renames label lines to
 * the caller's word.
 */
#include "tools/vsr_text.h"

#include <cstring>
#include <sstream>

#include "event/script.h"
#include "tools/asm_text.h"

namespace {

struct Assembler : AsmBlocks {
  std::vector<int> loops;  // the counts of the open loops
  int ifDepth = 0;

  bool Label(const std::vector<AsmToken>& t) {
    long n = 0;
    if (!LabelNumber(t, &n)) return false;
    if (ifDepth > 0) return Fail("a label inside an IF block");
    if (!NoRunOn()) return false;
    StartBlock(EVT_LABEL_BYTE, n);
    // Loop tracking restarts with each label, so loops are matched only within one block.
    loops.clear();
    return true;
  }

  bool Instruction(const EvtOpLayout& op, const std::vector<AsmToken>& t) {
    std::vector<long> numbers;
    if (!Encode(op.Op, op.Name, op.Operands, op.StringMax, t, &numbers)) return false;
    switch (op.Op) {
      case 0x01:
      case 0x08:
      case 0xFF: last = Last::Ends; break;
      case 0xF0:
        // F0 pushes its first operand, the loop count, up to EVT_LOOP_LEVELS open loops.
        if (loops.size() >= EVT_LOOP_LEVELS) return Fail("loops nested deeper than 8");
        loops.push_back(static_cast<int>(numbers[0]));
        break;
      case 0xF1:
        if (!loops.empty()) {
          // Closing a loop opened with count 0 marks the block as ended, as 01, 08 and FF do; an
          // F1 with no open loop is accepted without change.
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
    int count = 0;
    const EvtOpLayout* ops = EvtGetOpLayouts(&count);
    return AsmStatement(*this, text, ops, count);
  }

  bool Finish() {
    ++line;
    if (ifDepth > 0) return Fail("an IF block without its end");
    return NoRunOn() && LabelsFirst(EVT_LABEL_BYTE);
  }
};

// One instruction's text; false when one of its strings has no exact text form.
bool InstructionText(const uint8_t* p, std::string* line) {
  const EvtOpLayout* op = EvtGetOpLayout(p[0]);
  return AsmOperandsText(op->Name, op->Operands, p, AsmStringText, 0, line);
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
