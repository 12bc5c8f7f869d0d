// The VTM loader on arbitrary bytes, and what loads added and rendered with
// textures in slots 0 and 1 under several cameras and viewports (one wider
// than the scratch, one reaching left of and above it).
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_util.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/image.h"

namespace {

void SetUpRenderer() {
  G3dInit();
  GfxImage* full = GfxCreateImage(256, 256, nullptr);
  GfxImage* small = GfxCreateImage(100, 50, nullptr);  // padded by the slot
  for (int i = 0; i < 256 * 256; ++i) full->Pixels[i] = static_cast<uint8_t>(i * 7);
  for (int i = 0; i < 100 * 50; ++i) small->Pixels[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 256; ++i) {
    full->Colour[i] = small->Colour[i] = static_cast<uint16_t>(i * 257);
    full->Palette[i][0] = small->Palette[i][1] = static_cast<uint8_t>(i);
  }
  G3dSetTexture(0, full);
  G3dSetTexture(1, small);
  G3dSetTarget(gScreenBuf, SCREEN_W, SCREEN_H);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzStartTestMode();
  static const bool ready = (SetUpRenderer(), true);
  (void)ready;
  const std::string path = FuzzWriteInput("vtm", data, size);
  if (path.empty()) return 0;
  if (G3dModel* m = G3dLoadModel(path.c_str())) {
    struct View {
      int camX, camY, camZ, rotX, rotY, left, top, right, bottom, shift;
    } views[] = {
        {0, 300, 0, 30, 0, 32, 32, 608, 368, 1},
        {0, 100, 600, 0, 180, 0, 0, 640, 480, 0},
        {-2000, -50, 40, 10, 250, -8, -6, 700, 500, 0},
    };
    for (const View& v : views) {
      G3dSetCameraPos(v.camX, v.camY, v.camZ);
      G3dSetCameraRot(v.rotX, v.rotY, 0);
      G3dSetViewport(v.left, v.top, v.right, v.bottom, 320, 240, v.shift);
      G3dSetClipZ(0, 5000);
      G3dSetDepthCue(100, 1500, 128, 16);
      G3dBeginScene();
      G3dAddModel(m, 0);
      G3dAddModel(m, 1);
      G3dRenderScene();
    }
    G3dOffsetTextures(m, 1);
    G3dBeginScene();
    G3dAddModel(m, 0);
    G3dRenderScene();
    G3dFreeModel(m);
  }
  std::remove(path.c_str());
  return 0;
}
