// The shop scene on an arbitrary game state: bytes 0-1 the row (16 bits, as
// the event script passes it), bytes 2-33 the input of 32 frames (bits:
// confirm, cancel, down, up, left click, right click), the rest laid over the
// game state from its start. Each frame is processed over an idle field and
// every 16th drawn; the scene (and the save screen or practice fight it
// handed over to) must leave nothing it holds behind.
#include "field/shop.h"

#include <algorithm>
#include <cstring>

#include "app/save_screen.h"
#include "battle/scene.h"
#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/input.h"
#include "media/media.h"

namespace {

constexpr int kFrames = 32;
constexpr int kDrawEvery = 16;
constexpr size_t kStateAt = 2 + kFrames;

void Open() {
  static const bool opened = [] {
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    FuzzWritePictures({"WINDOW.CGR", "CHRCHIP.CGR"}, {});
    PlatTestFocus(true);
    AppInitGameState();
    *SceneGetFuncs(SCENE_FIELD) = {};
    // The inn's night and the practice fight's transitions present a few of
    // their frames (each still takes all its steps).
    PlatTestKnobsRef().innFadeStride = 8;
    PlatTestKnobsRef().transitionStride = 4;
    return true;
  }();
  (void)opened;
}

void Input(uint8_t bits) {
  std::memset(gKeyFramePress, 0, sizeof gKeyFramePress);
  std::memset(gKeyFrameState, 0, sizeof gKeyFrameState);
  const int keys[] = {INP_KEY_CONFIRM, INP_KEY_CANCEL, INP_KEY_DOWN, INP_KEY_UP};
  for (int k = 0; k < 4; ++k)
    if (bits & (1 << k)) {
      gKeyFramePress[InpGetKeyConfig(keys[k])] = 1;
      gKeyFrameState[InpGetKeyConfig(keys[k])] = INP_PRESSED;
    }
  gMouseState[0] = 200;
  gMouseState[1] = 100 + (bits >> 6) * 20;
  gMouseState[2] = gMouseState[4] = (bits & 16) ? 1 : 0;
  gMouseState[3] = gMouseState[5] = (bits & 32) ? 1 : 0;
}

}  // namespace

// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  FuzzEnterOwnFolder();
  Open();
  if (size < 2) return 0;
  std::memcpy(&gGameState, &gNewGameTemplate, sizeof gGameState);
  if (size > kStateAt) std::memcpy(&gGameState, data + kStateAt, std::min(size - kStateAt, sizeof gGameState));
  gSceneId = SCENE_FIELD;
  ShopSceneEnter(data[0] | data[1] << 8);
  for (int frame = 0; frame < kFrames && gSceneId == SCENE_SHOP; ++frame) {
    Input(2 + static_cast<size_t>(frame) < size ? data[2 + frame] : 0);
    SceneProcess();
    FuzzDrawScene(frame % kDrawEvery == 0);
  }
  // The shop hands over to the inn's save screen and the hall's practice
  // fight and resumes after them: each is closed, then the shop closes what
  // it holds.
  if (gSceneId == SCENE_SAVE) SaveSceneLeave();
  if (gSceneId == SCENE_BATTLE) BattSceneLeave();
  if (gSceneId == SCENE_SHOP || gShopCtx.State != SHOP_STATE_NONE) ShopSceneLeave();
  if (gShopCtx.List || gShopCtx.SubList) __builtin_trap();
  return 0;
}
