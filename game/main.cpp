// The program: starts the platform layer and runs the game in the working
// directory's data tree.
#include "game/app.h"
#include "platform/files.h"
#include "platform/system.h"

int main() {
  PlatInit();
  if (PlatResolvePath(nullptr, "DATA", false).empty())
    PlatWarnOnce("data",
                 "there is no DATA folder in the working directory: start the game from its data tree "
                 "(./play uses the sample tree when there is none)");
  const int code = WinMain(nullptr, nullptr, "", 1);
  PlatShutdown();
  return code;
}
