// A frame of sprites: 200 instances of 48x64 frames stepped and drawn into
// the screen image, beside a plain copy of the screen.
#include "media/acf.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "media/display.h"
#include "tools/acf.h"

namespace {

constexpr int kSprites = 200;

// Four walking frames of a figure with a transparent surround, a looping walk.
std::vector<uint8_t> WalkFile() {
  ToolAcf a;
  for (int i = 0; i < 16; ++i)
    a.palette.push_back({static_cast<uint8_t>(i * 16), 128, static_cast<uint8_t>(255 - i * 16)});
  for (int f = 0; f < 4; ++f) {
    ToolAcfFrame frame{48, 64, 24, 60, std::vector<uint8_t>(48 * 64, 0)};
    for (int y = 4; y < 62; ++y)
      for (int x = 10 + (y + f) % 4; x < 38 - (y * f) % 3; ++x)
        frame.pixels[y * 48 + x] = static_cast<uint8_t>(1 + (x + y) % 15);
    a.frames.push_back(frame);
  }
  a.sequences = {
      {{ACF_LOOP_FOREVER, 0, 0, 0}, {0, 0, 0, 3}, {1, 2, 0, 3}, {2, 4, 0, 3}, {3, 2, 0, 3}, {ACF_LOOP_END, 0, 0, 0}}};
  return ToolAcfFile(a, 1);
}

void BM_StepDraw200Sprites(benchmark::State& state) {
  // mkdtemp fills in the Xs. The file is written and loaded from inside that folder, and the
  // folder is removed right after the one load.
  char pattern[] = "/tmp/oskavind-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::vector<uint8_t> file = WalkFile();
  FILE* f = std::fopen("WALK.ACF", "wb");
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  std::vector<AcfAnim*> sprites = {AcfAnimLoadFile("WALK.ACF")};
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);
  if (!sprites[0]) {
    state.SkipWithError("cannot load the sprite");
    return;
  }
  // The other 199 sprites are clones of the loaded one, so only one file is ever read.
  for (int i = 1; i < kSprites; ++i) {
    sprites.push_back(AcfAnimClone(sprites[0]));
    for (int t = 0; t < i % 12; ++t) AcfAnimStep(sprites.back());  // out of step with each other
  }
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i)
      AcfAnimStepDraw(sprites[i], gScreenBuf, SCREEN_W, SCREEN_H, 24 + (i * 37) % 600, 60 + (i * 53) % 420, 0);
    benchmark::DoNotOptimize(gScreenBuf);
  }
  // One item is one sprite stepped and drawn.
  state.SetItemsProcessed(state.iterations() * kSprites);
  for (AcfAnim* a : sprites) AcfAnimFree(a);
}
BENCHMARK(BM_StepDraw200Sprites)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
