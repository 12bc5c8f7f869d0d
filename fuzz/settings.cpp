// The settings file reader on arbitrary bytes, then what the game makes of
// them: the four settings loaded, and the options screen opened and drawn for
// each set of live values not drawn before (its picture depends on nothing
// else the file holds).
#include "platform/settings.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "app/options.h"
#include "event/scene.h"
#include "fuzz/fuzz_util.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "media/media.h"

// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  FuzzEnterOwnFolder();
  static const bool started = MediaInit(nullptr, nullptr, 640, 480, 16, 1) == 1;
  static const std::string path = FuzzTempPath("settings") + ".ini";
  static std::set<std::array<int, 3>> drawn;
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
  AppLoadSettings();
  SndAudioRoot();
  if (started && drawn.insert({EvtGetWordSkip(), SceneGetDrawInterval(), SndGetBgmVolume()}).second) {
    gSceneId = SCENE_FIELD;
    OptSceneEnter();
    OptDrawScreen();
    OptSceneLeave();
  }
  std::remove(path.c_str());
  return 0;
}
