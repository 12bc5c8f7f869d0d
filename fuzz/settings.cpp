// The settings file reader on arbitrary bytes, then what the game makes of
// them: the four settings loaded and the options screen opened and drawn.
#include "platform/settings.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/options.h"
#include "game/scene.h"
#include "media/media.h"
#include "platform/testmode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    PlatTestBegin();
    return MediaInit(nullptr, nullptr, 640, 480, 16, 1) == 1;
  }();
  static const std::string path = "/tmp/oskavind-fuzz-settings-" + std::to_string(getpid()) + ".ini";
  setenv("OSKAVIND_SETTINGS", path.c_str(), 1);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  PlatSettingsReload();
  uint32_t n;
  uint8_t block[32];
  std::string text;
  PlatSettingGetDword("Software\\KZP\\MIRVALEK", "FrameSkip", &n);
  PlatSettingGetBinary("Software\\KZP\\MIRVALEK", "KeySetup", block, sizeof block);
  PlatSettingGetString("Software\\KZP\\MIRVALEK", "AccessCode", &text);
  PlatSettingGetDword("Platform", "WindowScale", &n);
  // A change rewrites the file around what it read, unread lines included.
  PlatSettingSetDword("Software\\KZP\\MIRVALEK", "FrameSkip", 2);
  if (started) {
    AppLoadSettings();
    gSceneId = SCENE_FIELD;
    OptSceneEnter();
    OptDrawScreen();
    OptSceneLeave();
  }
  std::remove(path.c_str());
  return 0;
}
