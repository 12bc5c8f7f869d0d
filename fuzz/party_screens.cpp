// The equipment, status or formation screen over an arbitrary game state (as
// a damaged save brings it), for a few frames of varied input, the first and
// the 17th drawn.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "field/equip.h"
#include "field/formation.h"
#include "field/map_actor.h"
#include "field/status.h"
#include "fuzz/fuzz_util.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "tests/support/input.h"

namespace {

constexpr size_t kFrames = 24;
constexpr size_t kFrameBytes = 3;  // keys, pointer x / 3, pointer y / 2
constexpr size_t kDrawEvery = 16;

// Frame f's input from its three bytes: bits 0-5 press up, down, left, right,
// confirm, cancel (bit 6 holds up and down instead), bit 7 a left or right
// click by the low bit of x.
void SetInput(const uint8_t* b) {
  static constexpr int kKeys[6] = {INP_KEY_UP,    INP_KEY_DOWN,    INP_KEY_LEFT,
                                   INP_KEY_RIGHT, INP_KEY_CONFIRM, INP_KEY_CANCEL};
  FrameMouse m;
  m.x = std::min(b[1] * 3, SCREEN_W - 1);
  m.y = std::min(b[2] * 2, SCREEN_H - 1);
  m.leftPressed = (b[0] & 0x80) && !(b[1] & 1);
  m.rightPressed = (b[0] & 0x80) && (b[1] & 1);
  SetFrameInput({}, {}, m);
  for (int k = 0; k < 6; ++k)
    if (b[0] >> k & 1) {
      gKeyFramePress[InpGetKeyConfig(kKeys[k])] = 1;
      gKeyFrameState[InpGetKeyConfig(kKeys[k])] = INP_PRESSED;
    }
  if (b[0] & 0x40)
    gKeyFrameState[InpGetKeyConfig(INP_KEY_UP)] = gKeyFrameState[InpGetKeyConfig(INP_KEY_DOWN)] = INP_HELD;
}

}  // namespace

// Bytes: the screen (0 equipment, 1 status, 2 formation), the frames' input
// (24 frames of 3 bytes), then the game state.
// The first input changes folder: libFuzzer's paths are resolved before.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) { return FuzzResolvePathArguments(argc, argv); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  FuzzEnterOwnFolder();
  static const bool display = [] {
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    FuzzWritePictures(
        {"WINDOW.CGR", "STAWND.CGR", "CHRCHIP.CGR", "BPlate.CGR", "SName.CGR", "SPLATE.CGR", "SZokusei.CGR",
         "TMark.cgr", "jutuwaku.cgr", "wazawaku.cgr"},
        {"FACE_00.CGR", "FACE_01.CGR", "FACE_02.CGR", "FACE_03.CGR", "FACE_04.CGR", "FACE_05.CGR", "SFACE.CGR"});
    PlatTestFocus(true);
    *SceneGetFuncs(SCENE_FIELD) = {[] { return 1; }, [](int) {}};
    return true;
  }();
  (void)display;
  const size_t inputBytes = 1 + kFrames * kFrameBytes;
  if (size < inputBytes) return 0;
  AppInitGameState();
  std::memcpy(&gGameState, data + inputBytes, std::min(size - inputBytes, sizeof gGameState));
  int (*const enters[3])() = {EquipSceneEnter, StatusSceneEnter, FormSceneEnter};
  gSceneId = SCENE_FIELD;
  SetFrameInput({}, {}, {});
  enters[data[0] % 3]();
  for (size_t f = 0; f < kFrames && gSceneId != SCENE_FIELD; ++f) {
    SetInput(data + 1 + kFrameBytes * f);
    SceneProcess();
    FuzzDrawScene(f % kDrawEvery == 0);
  }
  SetFrameInput({}, {}, {});
  if (gSceneId == SCENE_EQUIPMENT) EquipSceneLeave();
  if (gSceneId == SCENE_STATUS) StatusSceneLeave();
  if (gSceneId == SCENE_FORMATION) FormSceneLeave();
  MapFreeActors();
  return 0;
}
