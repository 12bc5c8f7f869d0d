/*
 * Assembles and disassembles battle action scripts with the shared label-block pieces. The
 * Assembler adds a stack of open loops to AsmBlocks and decides, per opcode, whether the current
 * block ends. End and both run opcodes end it, and a LoopEnd closing a loop with count 0 ends it
 * only when a Wait stood inside. Finish checks the last block and that no label's byte pair
 * appears earlier in the file.
 */
#include "tools/bvsr_text.h"

#include <algorithm>

#include "battle/action_script.h"
#include "battle/script_ops.h"
#include "tools/asm_text.h"

namespace {

constexpr uint8_t kWait = 0x00;
constexpr uint8_t kRunMagic = 0x01;  // both go on in another script
constexpr uint8_t kRunItem = 0x02;
constexpr uint8_t kLoopBegin = 0xF0;
constexpr uint8_t kLoopEnd = 0xF1;

// An opcode's operand kinds as the text forms name them: the table's words
// are signed.
std::string Kinds(const BattScrOpLayout& op) {
  std::string kinds = op.Operands;
  // With 'w' read as 'h', Encode accepts -32768..32767 and the text shows negative values.
  std::replace(kinds.begin(), kinds.end(), 'w', 'h');
  return kinds;
}

struct Loop {
  long count;
  bool waits;
};

struct Assembler : AsmBlocks {
  std::vector<Loop> loops;

  bool BlockEnds() {
    // A label or the end of the text with a loop still open fails.
    if (!loops.empty()) return Fail("a LoopBegin without its LoopEnd");
    return NoRunOn();
  }

  bool Label(const std::vector<AsmToken>& t) {
    long n = 0;
    if (!LabelNumber(t, &n)) return false;
    for (const auto& [m, at] : labels)
      if (m == n) return Fail("label " + std::to_string(n) + " twice");
    if (!BlockEnds()) return false;
    StartBlock(BSCR_LABEL, n);
    return true;
  }

  bool Instruction(const BattScrOpLayout& op, const std::vector<AsmToken>& t) {
    std::vector<long> numbers;
    // An opcode takes one string at the most.
    if (!Encode(op.Op, op.Name, Kinds(op).c_str(), &op.StringMax, t, &numbers)) return false;
    switch (op.Op) {
      case BSCR_END:
      case kRunMagic:
      case kRunItem: last = Last::Ends; break;
      case kWait:
        // A Wait marks every open loop, outer ones included.
        for (Loop& l : loops) l.waits = true;
        break;
      case kLoopBegin:
        if (loops.size() >= BSCR_LOOP_LEVELS) return Fail("loops nested deeper than 8");
        // The first number operand is taken as the loop's count.
        loops.push_back({numbers[0], false});
        break;
      case kLoopEnd:
        if (loops.empty()) return Fail("a LoopEnd without its LoopBegin");
        // A count of 0 loops forever, so only then does the loop end the block; a counted loop
        // falls through and the block still runs on.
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
    int count = 0;
    const BattScrOpLayout* ops = BattScrGetOpLayouts(&count);
    return AsmStatement(*this, text, ops, count);
  }

  bool Finish() {
    // The counter moves past the last line, so an error from Finish names the line after it.
    ++line;
    return BlockEnds() && LabelsFirst(BSCR_LABEL);
  }
};

// One instruction's text; false when one of its strings has no exact text form.
bool InstructionText(const uint8_t* p, std::string* line) {
  const BattScrOpLayout* op = BattScrGetOpLayout(p[0]);
  // Step bytes are printed unchanged, since the bias is 0.
  return AsmOperandsText(op->Name, Kinds(*op).c_str(), p, AsmStringText, 0, line);
}

}  // namespace

bool BvsrAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  Assembler a;
  return AsmRun(a, text, out, error);
}

std::string BvsrDisassemble(const uint8_t* data, size_t size) {
  return AsmDisassemble(data, size, BSCR_LABEL, BattScrInstructionLength, InstructionText);
}
