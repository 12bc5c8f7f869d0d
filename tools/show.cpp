// Show scripts: "show asm" assembles the text form (tools/show_text.h) into a
// show script, "show dis" writes a show script's text form.
#include "tools/script_command.h"
#include "tools/show_text.h"
#include "tools/tool.h"

namespace {

int ShowCommand(int argc, char** argv) { return ToolScriptCommand(argc, argv, "show", ShowAssemble, ShowDisassemble); }

const ToolCommand kShow("show", "asm <text> <script> | dis <script> [<text>]   show scripts", ShowCommand);

}  // namespace
