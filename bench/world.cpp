// The script's world instructions on section 27 of the sample tree: a pass
// of a thousand tile and actor instructions (16 x 16 tile blocks, step
// rectangles, actor moves and facings), and one warp with its cross-fade,
// each beside a copy of the screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "bench/beside.h"
#include "event/script.h"
#include "field/map.h"
#include "field/map_scene.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/story.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

constexpr int kPassLength = 1000;

// Enters the field on section 27 in the sample tree; false without it.
bool EnterField(benchmark::State& state, std::filesystem::path* old) {
  *old = std::filesystem::current_path();
  if (chdir(OSKAVIND_SAMPLE_DIR) != 0) {
    state.SkipWithError("no sample tree");
    return false;
  }
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  InpInit(nullptr, nullptr);
  gGameState = gNewGameTemplate;
  EvtSetEpisode(1);
  gSceneId = SCENE_FIELD;
  MapSceneEnter(27, 682, 268);
  return true;
}

void LeaveField(const std::filesystem::path& old) {
  EvtFreeScript();
  InpRelease();
  MapRelease(1);
  MediaRelease();
  PlatTestEnd();
  std::filesystem::current_path(old);
}

// Writes the bytes as a loose script of the tree's script folder and loads it.
void LoadScript(const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories("DATA/EVENT/SCR");
  FILE* f = std::fopen("DATA/EVENT/SCR/BENCH.VSR", "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  EvtLoadScript("BENCH.VSR");
}

// Label 0: an endless loop of 97, 94, 87 and 88 in turn with a frame wait,
// a thousand instructions a pass.
std::vector<uint8_t> TileActorPass() {
  std::vector<uint8_t> s = {0xFE, 0x00, 0xF0, 0x00};
  for (int i = 0; i < kPassLength - 2; ++i) {
    const uint8_t k = static_cast<uint8_t>(i);
    switch (i % 4) {
      case 0: s.insert(s.end(), {0x97, static_cast<uint8_t>(k % 32), 2, 16, 16, 0x00, 0x00}); break;
      case 1: s.insert(s.end(), {0x94, k, 0x08, 8, 8, 40}); break;
      case 2: s.insert(s.end(), {0x87, static_cast<uint8_t>(1 + k % 8), 0x01, 0x00, 0xFF, 0xFF}); break;
      default: s.insert(s.end(), {0x88, static_cast<uint8_t>(1 + k % 8)}); break;
    }
  }
  s.insert(s.end(), {0x00, 0x01, 0xF1});
  return s;
}

void BM_TileActorPass(benchmark::State& state) {
  std::filesystem::path old;
  if (!EnterField(state, &old)) return;
  LoadScript(TileActorPass());
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf),
             [] { benchmark::DoNotOptimize(EvtRun()); });
  gEvtScript.LoopDepth = 0;
  LeaveField(old);
}
BENCHMARK(BM_TileActorPass)->UseManualTime();

// One 89 to the same place and its 16 blended frames (virtual clock).
void BM_WarpFade(benchmark::State& state) {
  std::filesystem::path old;
  if (!EnterField(state, &old)) return;
  LoadScript({0xFE, 0x00, 0x89, 27, 0, 0xAA, 0x02, 0x0C, 0x01, 0x00, 0x01});
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [] {
    EvtSeekLabel(0);
    benchmark::DoNotOptimize(EvtRun());
  });
  LeaveField(old);
}
BENCHMARK(BM_WarpFade)->UseManualTime();

}  // namespace
