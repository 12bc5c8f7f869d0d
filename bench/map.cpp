// The field view: a whole render of a 256 x 256 map with 32 actors in mixed
// modes and the banner, one-pixel scrolls across 256 columns, and a frame of
// 31 random walkers with their draw, beside a plain copy of the screen's pixels.
#include "field/map.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "game/scene.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/field/map_fixture.h"
#include "tests/support/testing.h"
#include "tools/acf.h"

namespace {

// Test mode with a 256 x 256 map warped to, in a temporary working folder.
class MapScene {
 public:
  MapScene() {
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    FixWriteTilesets();
    FixWriteMap("M_MAP27", *FixMap(256, 256, "Benchmark"));
    MapCreateViewImage();
    MapWarp(27, 2048, 2048);
    MapRedrawView();
  }
  ~MapScene() {
    MapRelease(1);
    MediaRelease();
  }

 private:
  TempDir dir_;
  TestModeScope testMode_;
};

// 32 actors over the view, a 24 x 40 frame each, in every kind of mode.
void PlaceActors() {
  ToolAcf a;
  a.palette = {{0, 0, 0}, {248, 0, 0}, {0, 248, 0}};
  ToolAcfFrame f;
  f.width = 24;
  f.height = 40;
  f.hotX = 12;
  f.hotY = 39;
  for (int i = 0; i < 24 * 40; ++i) f.pixels.push_back(static_cast<uint8_t>(i % 5 ? 1 + i % 2 : 0));
  a.frames.push_back(f);
  a.sequences.push_back({{0, 0, 0, 100}});
  FixWrite("ACTOR.ACF", ToolAcfFile(a, 2));
  const int16_t modes[] = {0, 1, 2, 3, 0x801, 200, -32, -48, 290, 0, 0, 128};
  for (int n = 0; n < ACTOR_SPRITES; ++n) {
    gActorSprite[n] = AcfAnimLoadFile("ACTOR.ACF");
    AcfAnimStep(gActorSprite[n]);
    gActorVisible[n] = 1;
    gActorMode[n] = modes[n % 12];
    gActorPos[n] = {gOriginCol * 16 + 40 + (n % 8) * 64, gOriginRow * 16 + 60 + (n / 8) * 70};
  }
}

void BM_MapRender(benchmark::State& state) {
  MapScene scene;
  PlaceActors();
  gSceneId = SCENE_FIELD;
  gBannerArmed = 1;
  for (auto _ : state) {
    gArrivalFrames = 45;
    MapRender();
    benchmark::DoNotOptimize(gScreenBuf);
  }
  state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_MapRender);

// One pixel at a time from the left edge to the right one of a 256-column map.
void BM_MapScrollAcross(benchmark::State& state) {
  MapScene scene;
  const int steps = 16 * (256 - 36);
  for (auto _ : state) {
    gOriginCol = 0;
    gScrollX = 0;
    MapRedrawView();
    for (int i = 0; i < steps; ++i) MapScrollX(1);
    benchmark::DoNotOptimize(gViewImage->Pixels);
  }
  state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_MapScrollAcross);

// One frame of 31 random walkers (the player idle) and their depth-ordered draw.
void BM_ActorFrame(benchmark::State& state) {
  MapScene scene;
  PlaceActors();
  gSceneId = SCENE_FIELD;
  std::strcpy(gActorScript[0], "X");
  for (int n = 1; n < ACTOR_SPRITES; ++n) {
    gActorMode[n] = 0;
    MapSetActorScript(n, "R");
  }
  for (auto _ : state) {
    MapRunActorScripts();
    MapDrawActors();
    benchmark::DoNotOptimize(gScreenBuf);
  }
  state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}
BENCHMARK(BM_ActorFrame);

BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
