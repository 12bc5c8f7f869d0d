// Battle action scripts: "bvsr asm" assembles the text form
// (tools/bvsr_text.h) into a script file, "bvsr dis" writes a script file's
// text form.
#include "tools/bvsr_text.h"
#include "tools/script_command.h"
#include "tools/tool.h"

namespace {

int BvsrCommand(int argc, char** argv) { return ToolScriptCommand(argc, argv, "bvsr", BvsrAssemble, BvsrDisassemble); }

const ToolCommand kBvsr("bvsr", "asm <text> <script> | dis <script> [<text>]   battle action scripts", BvsrCommand);

}  // namespace
