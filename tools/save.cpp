// Save files: "save build" writes one from its readable form
// (tools/save_form.h), "save dump" writes a save file's readable form.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/image.h"
#include "tools/save_form.h"
#include "tools/tool.h"

namespace {

// argv starts at the subcommand word: "build" needs exactly a text file and an output path, "dump"
// exactly one save file; any other count or word falls through to the usage message.
int SaveCommand(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[0], "build") == 0) {
    std::string text, error;
    std::vector<uint8_t> bytes;
    if (!ToolReadText(argv[1], &text)) return ToolFail(std::string("cannot read ") + argv[1]);
    if (!ToolSaveBuild(text, &bytes, &error)) return ToolFail(std::string(argv[1]) + ": " + error);
    if (!ToolWriteBytes(argv[2], bytes)) return ToolFail(std::string("cannot write ") + argv[2]);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[0], "dump") == 0) {
    std::vector<uint8_t> bytes;
    if (!PlatFileReadAll(argv[1], &bytes)) return ToolFail(std::string("cannot read ") + argv[1]);
    std::vector<std::string> notBig5;
    const std::string text = ToolSaveDump(bytes, &notBig5);
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Warnings go to standard error so standard output holds only the readable form; a field that
    // is not Big5 text still lets dump return 0.
    for (const std::string& field : notBig5)
      std::fprintf(stderr, "oskatool: %s: %s holds bytes that are not Big5 text; they are written as \\xNN\n", argv[1],
                   field.c_str());
    return 0;
  }
  return ToolFail("usage: save build <text> <save file> | save dump <save file>");
}

const ToolCommand kSave("save", "build <text> <save file> | dump <save file>   save files", SaveCommand);

}  // namespace
