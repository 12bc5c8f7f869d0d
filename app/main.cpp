// The program: starts the platform layer and runs the game in the working
// directory's data tree.
#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/text.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main() {
  PlatInit();
  const std::string data = PlatResolvePath(nullptr, "DATA", false);
  std::error_code ec;
  if (data.empty() || !std::filesystem::is_directory(data, ec))  // a file named DATA holds no tree
    PlatWarnOnce("data",
                 "there is no DATA folder in the working directory: start the game from its data tree "
                 "(./play uses the sample tree when there is none)");
  const int code = WinMain(nullptr, nullptr, "", 1);
  PlatFontsRelease();
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs while the system libraries SDL loaded are still there:
  // after PlatShutdown they are unloaded, their blocks show no names, and the
  // suppressions by library name cannot match them. It runs once; the check
  // at exit is then skipped.
  __lsan_do_leak_check();
#endif
  PlatShutdown();
  return code;
}
