// Show scripts: "show asm" assembles the text form (tools/show_text.h) into a
// show script, "show dis" writes a show script's text form.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/image.h"
#include "tools/show_text.h"
#include "tools/tool.h"

namespace {

int ShowAsm(int argc, char** argv) {
  if (argc != 2) return ToolFail("usage: show asm <text> <script>");
  std::string text, error;
  std::vector<uint8_t> bytes;
  if (!ToolReadText(argv[0], &text)) return ToolFail(std::string("cannot read ") + argv[0]);
  if (!ShowAssemble(text, &bytes, &error)) return ToolFail(std::string(argv[0]) + ": " + error);
  if (!ToolWriteBytes(argv[1], bytes)) return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int ShowDis(int argc, char** argv) {
  if (argc != 1 && argc != 2) return ToolFail("usage: show dis <script> [<text>]");
  std::vector<uint8_t> bytes;
  if (!PlatFileReadAll(argv[0], &bytes)) return ToolFail(std::string("cannot read ") + argv[0]);
  const std::string text = ShowDisassemble(bytes.data(), bytes.size());
  if (argc == 1) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!ToolWriteBytes(argv[1], std::vector<uint8_t>(text.begin(), text.end())))
    return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int ShowCommand(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "asm") == 0) return ShowAsm(argc - 1, argv + 1);
  if (argc >= 1 && std::strcmp(argv[0], "dis") == 0) return ShowDis(argc - 1, argv + 1);
  return ToolFail("usage: show asm <text> <script> | show dis <script> [<text>]");
}

const ToolCommand kShow("show", "asm <text> <script> | dis <script> [<text>]   show scripts", ShowCommand);

}  // namespace
