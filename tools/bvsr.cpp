// Battle action scripts: "bvsr asm" assembles the text form
// (tools/bvsr_text.h) into a script file, "bvsr dis" writes a script file's
// text form.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/bvsr_text.h"
#include "tools/image.h"
#include "tools/tool.h"

namespace {

int BvsrAsm(int argc, char** argv) {
  if (argc != 2) return ToolFail("usage: bvsr asm <text> <script>");
  std::string text, error;
  std::vector<uint8_t> bytes;
  if (!ToolReadText(argv[0], &text)) return ToolFail(std::string("cannot read ") + argv[0]);
  if (!BvsrAssemble(text, &bytes, &error)) return ToolFail(std::string(argv[0]) + ": " + error);
  if (!ToolWriteBytes(argv[1], bytes)) return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int BvsrDis(int argc, char** argv) {
  if (argc != 1 && argc != 2) return ToolFail("usage: bvsr dis <script> [<text>]");
  std::vector<uint8_t> bytes;
  if (!PlatFileReadAll(argv[0], &bytes)) return ToolFail(std::string("cannot read ") + argv[0]);
  const std::string text = BvsrDisassemble(bytes.data(), bytes.size());
  if (argc == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!ToolWriteBytes(argv[1], std::vector<uint8_t>(text.begin(), text.end())))
    return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int BvsrCommand(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "asm") == 0) return BvsrAsm(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "dis") == 0) return BvsrDis(argc - 1, argv + 1);
  return ToolFail("usage: bvsr asm <text> <script> | bvsr dis <script> [<text>]");
}

const ToolCommand kBvsr("bvsr", "asm <text> <script> | dis <script> [<text>]   battle action scripts", BvsrCommand);

}  // namespace
