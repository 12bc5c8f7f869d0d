// The text form of battle action scripts, and the assembler and disassembler
// between it and the byte code.
//
// One statement a line; "#" starts a comment outside strings:
//   label <n>                  entry point n (0-255): the bytes FE n
//   <mnemonic> <operand>...    one instruction: the opcode table's names
//                              (End for FF); numbers decimal or 0x hex;
//                              strings in double quotes, UTF-8, stored as
//                              Big5 ("\\" and "\"" escape)
//   bytes <hex> <hex>...       raw bytes (bad opcodes, cut-off tails)
//
// The assembler refuses a label whose FE n pair stands earlier in the output
// (the label seek would find that one: an operand -2 is FE FF), a label
// twice, a block that can run on into the next label or off the end (only
// End, RunMagicScript, RunItemScript, an endless loop's LoopEnd or raw bytes
// end one), a LoopEnd without its
// LoopBegin or a loop left open, loops nested deeper than 8, an endless loop
// without a Wait, a string longer than its field and an operand out of range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Assembles text; false with the reason (and its line) in *error.
bool BvsrAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error);
// Disassembles any bytes: labels and instructions where they decode, raw
// bytes elsewhere (also for a string that has no exact text form).
std::string BvsrDisassemble(const uint8_t* data, size_t size);
