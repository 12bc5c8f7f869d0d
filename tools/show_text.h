// The text form of show scripts, and the assembler and disassembler between
// it and their byte code.
//
// One statement a line; "#" starts a comment outside strings:
//   channel <n>                the block of channel n (0-255): the bytes FE n
//   <mnemonic> <operand>...    one command (the mnemonics of the show's opcode
//                              table); numbers decimal or 0x hex; steps of
//                              ramps, fades and zooms as they act (-32..223),
//                              stored biased by 32; file names in double
//                              quotes, stored as written ("\\" and "\"" escape)
//   bytes <hex> <hex>...       raw bytes (bad opcodes, cut-off tails)
//
// The assembler refuses a channel whose FE n pair stands earlier in the
// output (the channel search would find that one), a name with a NUL and an
// operand out of range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Assembles text; false with the reason (and its line) in *error when given.
bool ShowAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error);
// Disassembles any bytes: channels and commands where they decode, raw bytes
// elsewhere (also for a name that is not printable ASCII).
std::string ShowDisassemble(const uint8_t* data, size_t size);
