// The show player on arbitrary bytes: the first byte picks the show (opening
// or ending) and the pattern of keys and clicks, the second the length of the
// frames; the rest is "Opening.VSR" (or "Ending.VSR"), run for a bounded
// number of frames on the virtual clock, each processed and every fourth
// drawn. The tree
// holds a small picture "P.CGR" and a whole-screen one "B.CGR" for the
// script's names to find.
#include "event/show.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/image.h"
#include "media/input.h"
#include "media/lzss.h"
#include "media/media.h"

namespace {

constexpr int kFrames = 48;

void WritePicture(const char* name, int w, int h) {
  uint8_t rgbx[256][4] = {{0}, {40, 120, 200, 0}, {250, 200, 60, 0}};
  GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
  if (!image) return;
  std::memcpy(image->Palette, rgbx, sizeof rgbx);
  for (int i = 0; i < w * h; ++i) image->Pixels[i] = static_cast<uint8_t>(i % 3);
  if (CgrSaveFile("P.RAW", image)) LzssCompressFile("P.RAW", (std::string("DATA/GRP/") + name).c_str());
  GfxFreeImage(image);
}

void EnterShowTree() {
  static const bool entered = [] {
    FuzzEnterOwnFolder();
    for (const char* d : {"DATA/EVENT/SCR", "DATA/GRP"}) std::filesystem::create_directories(d);
    // No sound device: the show only asks for music, and the offline device
    // would mix the silence of every virtual second each input runs.
    PlatTestFaultsRef().noAudioDevice = true;
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    FuzzWritePictures({"SHOWCRST.CGR", "SHOWHILL.CGR", "SHOWLOGO.CGR", "SHOWMOON.CGR", "SHOWROLL.CGR", "SHOWSKY.CGR"},
                      {});
    WritePicture("P.CGR", 40, 30);
    WritePicture("B.CGR", 640, 480);
    AppInitGameState();
    return true;
  }();
  (void)entered;
}

void Input(int frame, uint8_t pattern) {
  std::memset(gKeyFramePress, 0, sizeof gKeyFramePress);
  std::memset(gKeyFrameState, 0, sizeof gKeyFrameState);
  const int bits = frame < 8 ? 0 : (pattern >> (frame % 5)) & 0x07;
  if (bits & 1) {
    gKeyFramePress[InpGetKeyConfig(INP_KEY_CONFIRM)] = 1;
    gKeyFrameState[InpGetKeyConfig(INP_KEY_CONFIRM)] = INP_PRESSED;
  }
  gMouseState[2] = gMouseState[4] = (bits & 2) ? 1 : 0;
  gMouseState[3] = gMouseState[5] = (bits & 4) ? 1 : 0;
}

}  // namespace

// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  EnterShowTree();
  if (size < 2) return 0;
  const int ending = data[0] & 1 ? SHOW_ENDING : SHOW_OPENING;
  {
    FILE* f = std::fopen(ending ? "DATA/EVENT/SCR/Ending.VSR" : "DATA/EVENT/SCR/Opening.VSR", "wb");
    if (!f) return 0;
    std::fwrite(data + 2, 1, size - 2, f);
    std::fclose(f);
  }
  ShowSceneEnter(ending);
  for (int frame = 0; frame < kFrames && gSceneId == SCENE_SHOW; ++frame) {
    PlatTestAdvance(SHOW_TICK_MS * (1 + (data[1] >> (frame % 4) & 3) * 4));
    Input(frame, static_cast<uint8_t>(data[0] >> 1));
    SceneProcess();
    if (gSceneId == SCENE_SHOW && frame % 4 == 0) ShowSceneDraw(1);
  }
  if (gSceneId == SCENE_SHOW) ShowSceneLeave();
  std::remove(ending ? "DATA/EVENT/SCR/Ending.VSR" : "DATA/EVENT/SCR/Opening.VSR");
  return 0;
}
