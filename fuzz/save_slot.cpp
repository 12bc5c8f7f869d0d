// The save slot reader on arbitrary bytes as a slot file: the list read and
// drawn, then the slot loaded (which refuses what is not a sound save).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/save_screen.h"
#include "event/script.h"
#include "field/map.h"
#include "field/map_view.h"
#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/media.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    FuzzStartTestMode();
    const std::string d = "/tmp/oskavind-fuzz-save-" + std::to_string(getpid());
    std::filesystem::create_directories(d);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all("/tmp/oskavind-fuzz-save-" + std::to_string(getpid()), ec);
    });
    setenv("XDG_DATA_HOME", d.c_str(), 1);
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    AppInitGameState();
    MapCreateViewImage();
    return d;
  }();
  const std::string slot = PlatSaveDir() + "/DATA0000.DAT";
  std::ofstream(slot, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  SaveReadHeaders();
  SaveDrawSlots();
  gSceneId = SCENE_SAVE;
  gSaveReturnScene = SCENE_FIELD;
  SaveLoadSlot(0);
  EvtFreeScript();
  MapRelease(0);
  MapCreateViewImage();
  std::remove(slot.c_str());
  return 0;
}
