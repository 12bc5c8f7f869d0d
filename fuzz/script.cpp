// The event interpreter on arbitrary bytes: the first byte picks the label to
// seek, the second the input of the frames; the rest is the script, run for a
// bounded number of frames in the event scene.
#include "event/script.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "event/scene.h"
#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/winlist.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/system.h"

namespace {

constexpr int kFrames = 64;

// A folder of the process's own holding "DATA\EVENT\SCR\", made the working
// directory once.
void EnterScriptTree() {
  static const bool entered = [] {
    const std::string root = "/tmp/oskavind-fuzz-script-" + std::to_string(getpid());
    std::filesystem::create_directories(root + "/DATA/EVENT/SCR");
    std::filesystem::current_path(root);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all("/tmp/oskavind-fuzz-script-" + std::to_string(getpid()), ec);
    });
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    PlatTestFocus(true);
    AppInitGameState();
    return true;
  }();
  (void)entered;
}

void Input(int frame, uint8_t pattern) {
  for (int i = 0; i < 256; ++i) gKeyFramePress[i] = gKeyFrameState[i] = 0;
  const int bits = (pattern >> (frame % 4)) & 0x0F;
  const int keys[] = {INP_KEY_CONFIRM, INP_KEY_CANCEL, INP_KEY_DOWN};
  for (int k = 0; k < 3; ++k)
    if (bits & (1 << k)) {
      gKeyFramePress[InpGetKeyConfig(keys[k])] = 1;
      gKeyFrameState[InpGetKeyConfig(keys[k])] = INP_PRESSED;
    }
  gMouseState[2] = gMouseState[4] = (bits & 8) ? 1 : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  EnterScriptTree();
  if (size < 2) return 0;
  {
    FILE* f = std::fopen("DATA/EVENT/SCR/FUZZ.VSR", "wb");
    if (!f) return 0;
    std::fwrite(data + 2, 1, size - 2, f);
    std::fclose(f);
  }
  gSceneId = SCENE_FIELD;
  EvtLoadScript("FUZZ.VSR");
  EvtSeekLabel(data[0]);
  EvtSceneEnter();
  for (int frame = 0; frame < kFrames && gSceneId == SCENE_EVENT; ++frame) {
    Input(frame, data[1]);
    SceneProcess();
  }
  EvtFreeScript();
  WinListFree(gEvtSceneCtx.Menu);
  gEvtSceneCtx.Menu = nullptr;
  gEvtScript.LoopDepth = 0;
  gEvtScript.FadeMode = 0;
  return 0;
}
