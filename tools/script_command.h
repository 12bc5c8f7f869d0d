// The data tool's script commands: "<name> asm <text> <script>" and
// "<name> dis <script> [<text>]" over one assembler and disassembler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using ToolAssembleFn = bool (*)(const std::string& text, std::vector<uint8_t>* out, std::string* error);
using ToolDisassembleFn = std::string (*)(const uint8_t* data, size_t size);

// Runs the subcommand in argv[0] with its arguments; the exit code.
int ToolScriptCommand(int argc, char** argv, const char* name, ToolAssembleFn assemble, ToolDisassembleFn disassemble);
