// The 3D renderer: a frame of 2048 triangles of about 40 x 40 pixels in the
// 576 x 336 view, half textured and half flat, some half-transparent and
// additive; and the projection of a 2048-polygon model; each beside a plain
// copy of the screen.
#include "media/g3d.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/baseline.h"
#include "media/display.h"
#include "media/image.h"

namespace {

constexpr int kScreenPixels = SCREEN_W * SCREEN_H;
constexpr int kTriangles = 2048;

// A grid of triangle pairs facing the camera at (0, 0, -1000), each square
// about 40 pixels on screen, at depths that vary so the sort has work to do.
struct Scene {
  std::vector<G3dVertex> vertices;
  std::vector<G3dPolygon> polygons;
  G3dModel model{};
  Scene() {
    for (int i = 0; i < kTriangles / 2; ++i) {
      const int col = i % 32, row = i / 32 % 32, z = (i * 37) % 400;
      const int size = 40 * (1400 + z) / 256;  // world units for 40 pixels at this depth
      const int x = (col - 16) * size / 3, y = (row - 16) * size / 5;
      const int32_t base = static_cast<int32_t>(vertices.size());
      vertices.push_back({x, y, z});
      vertices.push_back({x + size, y, z});
      vertices.push_back({x + size, y - size, z});
      vertices.push_back({x, y - size, z});
      const uint8_t mode = i % 8 == 3 ? G3D_MODE_HALF : i % 8 == 5 ? G3D_MODE_ADD : 0;
      const uint8_t slot = i % 2 ? 0 : G3D_FLAT;
      const uint16_t colour = static_cast<uint16_t>(0x1082 * (1 + i % 15));
      polygons.push_back({mode, colour, base, base + 1, base + 2, 0, 0, 255, 0, 255, 255, slot});
      polygons.push_back({mode, colour, base, base + 2, base + 3, 0, 0, 255, 255, 0, 255, slot});
    }
    model.VertexCount = static_cast<uint16_t>(vertices.size() > 4096 ? 4096 : vertices.size());
    model.PolygonCount = static_cast<uint16_t>(polygons.size());
    model.Vertices = vertices.data();
    model.Polygons = polygons.data();
    G3dSetModelRot(&model, 0, 0, 0);
    G3dInit();
    GfxImage* t = GfxCreateImage(256, 256, nullptr);
    for (int i = 0; i < 256 * 256; ++i) t->Pixels[i] = static_cast<uint8_t>(1 + i % 251);
    for (int i = 0; i < 256; ++i) t->Colour[i] = static_cast<uint16_t>(i * 257), t->Palette[i][0] = i;
    G3dSetTexture(0, t);
    gIs565 = 1;
    G3dSetTarget(gScreenBuf, SCREEN_W, SCREEN_H);
    G3dSetViewport(32, 32, 608, 368, 320, 200, 0);
    G3dSetCameraPos(0, 0, -1000);
    G3dSetCameraRot(0, 0, 0);
    G3dSetDepthCue(1000, 1400, 128, 64);
  }
};
Scene& TheScene() {
  static Scene scene;
  return scene;
}

BENCHMARK(BM_ScreenCopyBaseline);

void BM_RenderFrame2048Triangles(benchmark::State& state) {
  Scene& s = TheScene();
  G3dBeginScene();
  G3dAddModel(&s.model, 0);
  state.counters["listed"] = gG3d.PolyCount;
  for (auto _ : state) {
    G3dRenderScene();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderFrame2048Triangles)->Unit(benchmark::kMillisecond);

void BM_AddModel2048Polygons(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    G3dBeginScene();
    G3dAddModel(&s.model, 0);
    benchmark::DoNotOptimize(gG3d.PolyCount);
  }
}
BENCHMARK(BM_AddModel2048Polygons)->Unit(benchmark::kMicrosecond);

}  // namespace
