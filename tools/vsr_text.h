// The text form of event scripts, and the assembler and disassembler between
// it and the VSR byte code.
//
// One statement a line; "#" starts a comment outside strings:
//   label <n>                  entry point n (0-255): the bytes FE n
//   <mnemonic> <operand>...    one instruction (the mnemonics of the event
//                              interpreter's opcode table); numbers decimal
//                              or 0x hex; strings in double quotes, UTF-8,
//                              stored as Big5 ("\\" and "\"" escape)
//   bytes <hex> <hex>...       raw bytes (bad opcodes, cut-off tails)
//
// The assembler refuses a label whose FE n pair stands earlier in the output
// (the label seek would find that one), a label inside an IF block, a block
// whose last instruction can run on into the next label or off the end (only
// END, CHAIN, QUIT, an endless loop's NEXT or raw bytes end one), an IF block
// without its end or an end without its IF, loops nested deeper than 8, a
// string longer than its field and an operand out of range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/asm_text.h"

// The words and numbers of a statement, as every script text form reads them.
using VsrToken = AsmToken;
inline bool VsrTokenize(const std::string& line, std::vector<VsrToken>* tokens) { return AsmTokenize(line, tokens); }
inline bool VsrNumber(const VsrToken& t, long lo, long hi, long* value) { return AsmNumber(t, lo, hi, value); }

// Assembles text; false with the reason (and its line) in *error.
bool VsrAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error);
// Disassembles any bytes: labels and instructions where they decode, raw
// bytes elsewhere (also for a string that has no exact text form).
std::string VsrDisassemble(const uint8_t* data, size_t size);
// Disassembles any bytes, for the show's text form too: FE n as "<labelWord> n", else the instruction that
// length measures and text writes, else raw bytes.
std::string VsrDisassembleWith(const uint8_t* data, size_t size, const char* labelWord,
                               uint32_t (*length)(const uint8_t*, uint32_t, uint32_t),
                               bool (*text)(const uint8_t*, std::string*));
