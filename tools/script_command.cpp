/*
 * Runs the asm and dis subcommands shared by the script tools, over whatever assembler and
 * disassembler the caller passes. ToolScriptCommand matches argv[0], shifts argv by one and hands
 * the rest to Asm or Dis. Those read, convert and write the files, and each failure becomes
 * ToolFail's exit code of 1.
 */
#include "tools/script_command.h"

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "tools/image.h"
#include "tools/tool.h"

namespace {

int Asm(int argc, char** argv, const std::string& name, ToolAssembleFn assemble) {
  if (argc != 2) return ToolFail("usage: " + name + " asm <text> <script>");
  std::string text, error;
  std::vector<uint8_t> bytes;
  if (!ToolReadText(argv[0], &text)) return ToolFail(std::string("cannot read ") + argv[0]);
  if (!assemble(text, &bytes, &error)) return ToolFail(std::string(argv[0]) + ": " + error);
  if (!ToolWriteBytes(argv[1], bytes)) return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int Dis(int argc, char** argv, const std::string& name, ToolDisassembleFn disassemble) {
  // With no output path the text goes to standard output, so "dis <script>" prints and "dis
  // <script> <text>" writes a file.
  if (argc != 1 && argc != 2) return ToolFail("usage: " + name + " dis <script> [<text>]");
  std::vector<uint8_t> bytes;
  if (!PlatFileReadAll(argv[0], &bytes)) return ToolFail(std::string("cannot read ") + argv[0]);
  const std::string text = disassemble(bytes.data(), bytes.size());
  if (argc == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  // The disassembled text is written as its characters, byte for byte.
  if (!ToolWriteBytes(argv[1], std::vector<uint8_t>(text.begin(), text.end())))
    return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

}  // namespace

int ToolScriptCommand(int argc, char** argv, const char* name, ToolAssembleFn assemble, ToolDisassembleFn disassemble) {
  if (argc >= 1 && std::strcmp(argv[0], "asm") == 0) return Asm(argc - 1, argv + 1, name, assemble);
  if (argc >= 1 && std::strcmp(argv[0], "dis") == 0) return Dis(argc - 1, argv + 1, name, disassemble);
  return ToolFail(std::string("usage: ") + name + " asm <text> <script> | " + name + " dis <script> [<text>]");
}
