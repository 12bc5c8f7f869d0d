// The data tool's program: "oskatool <command> [arguments]".
#include "platform/system.h"
#include "tools/tool.h"

int main(int argc, char** argv) {
  PlatInit();
  return ToolMain(argc, argv);
}
