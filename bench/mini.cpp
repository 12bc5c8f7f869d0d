// The minigames' frames over the sample tree: a drum lottery frame of the
// sample models during the camera's flight, and shooting-gallery frames with
// four targets at camera widths 640 and 240 (the zoom scales the view up), a
// 5 x 5 panel puzzle frame, an ambush frame and a step of the inn's night
// fade; beside a plain copy of the screen.
#include "field/mini.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "bench/baseline.h"
#include "field/map_actor.h"
#include "field/shop.h"
#include "game/gamestate.h"
#include "game/story.h"
#include "media/display.h"
#include "media/g3d.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

constexpr int kScreenPixels = SCREEN_W * SCREEN_H;

// The test-mode display over the sample tree, once for the program.
void Open() {
  static const bool opened = [] {
    if (chdir(OSKAVIND_SAMPLE_DIR) != 0) return false;
    PlatTestBegin();
    MediaInit(nullptr, nullptr, SCREEN_W, SCREEN_H, 16, 1);
    G3dInit();
    return true;
  }();
  (void)opened;
}

BENCHMARK(BM_ScreenCopyBaseline);

void BM_LotteryFrame(benchmark::State& state) {
  Open();
  gMiniGame.Kind = MINI_LOTTERY;
  gMiniGame.State = MINI_STATE_SETUP;
  for (int i = 0; i < 31; ++i) MiniLotteryProcess();  // half-way through the flight
  for (auto _ : state) {
    MiniLotteryDraw(1);
    benchmark::ClobberMemory();
  }
  state.counters["polygons"] = gG3d.PolyCount;
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
  gMiniGame.State = MINI_STATE_FINISH;  // frees the models and the picture
  MiniLotteryProcess();
}
BENCHMARK(BM_LotteryFrame);

void BM_GalleryFrame(benchmark::State& state) {
  Open();
  gMiniGame.Kind = MINI_GALLERY;
  gMiniGame.State = MINI_STATE_SETUP;
  MiniGalleryProcess();
  for (int i = 0; i < GALLERY_SLOTS; ++i) {
    GalleryTarget& t = gGallery.Slots[i];
    t.Pos = 2;
    t.Front = i % 2;
    t.X = 160 + 100 * i;
    t.Y = 200;
    t.Kind = 2;
  }
  for (int i = 0; i < 4; ++i) MiniGalleryProcess();  // the targets step to a frame
  const int w = static_cast<int>(state.range(0));
  gGallery.CamX = gGallery.GoalX = 320;
  gGallery.CamY = gGallery.GoalY = 240;
  gGallery.CamW = gGallery.GoalW = w;
  for (auto _ : state) {
    MiniGalleryDraw(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
  // The end frees the pictures and animations, the doors after their frames.
  gMiniGame.State = 2;
  gMiniGame.Timer = 0;
  MiniGalleryProcess();
  gMiniGame.Timer = 200;
  MiniGalleryProcess();
}
BENCHMARK(BM_GalleryFrame)->Arg(640)->Arg(240);

void BM_PanelPuzzleFrame(benchmark::State& state) {
  Open();
  gStoryFlags[STORY_PANEL_LEVEL] = 2;  // the 5 x 5 board
  gMiniGame.Kind = MINI_PANELS;
  gMiniGame.State = MINI_STATE_SETUP;
  for (int i = 0; i < 40; ++i) MiniLightsProcess();  // scrambled, in play
  for (auto _ : state) {
    MiniLightsDraw(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
  gMiniGame.State = MINI_STATE_FINISH;
  MiniLightsProcess();
}
BENCHMARK(BM_PanelPuzzleFrame);

void BM_AmbushFrame(benchmark::State& state) {
  Open();
  gMiniGame.Kind = MINI_AMBUSH;
  gMiniGame.State = MINI_STATE_SETUP;
  for (int i = 0; i < 120; ++i) MiniAmbushProcess();  // attackers walking, stars flying
  for (auto _ : state) {
    MiniAmbushDraw(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
  MapFreeActors();
}
BENCHMARK(BM_AmbushFrame);

void BM_InnNightFadeStep(benchmark::State& state) {
  Open();
  gShopCtx.Background = gAuxScreenBuf;
  for (auto _ : state) {
    ShopInnFadeStep(-16, true);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kScreenPixels);
  gShopCtx.Background = nullptr;
}
BENCHMARK(BM_InnNightFadeStep);

}  // namespace
