// A drawn frame of the equipment shop's buy list over the sample tree: the
// background, the header, the list, four preview panels, the description and
// the owned count; beside a plain copy of the screen.
#include "field/shop.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "bench/baseline.h"
#include "field/shop_local.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"

namespace {

void Open() {
  static const bool opened = [] {
    if (chdir(OSKAVIND_SAMPLE_DIR) != 0) return false;
    PlatTestBegin();
    MediaInit(nullptr, nullptr, SCREEN_W, SCREEN_H, 16, 1);
    AppInitGameState();
    return true;
  }();
  (void)opened;
}

BENCHMARK(BM_ScreenCopyBaseline);

void BM_ShopBuyFrame(benchmark::State& state) {
  Open();
  for (int i = 0; i < 4; ++i) gPartyList[i] = static_cast<uint16_t>(i);
  gMoney = 5000;
  gSceneId = SCENE_FIELD;
  ShopSceneEnter(124);  // the equipment shop: every member's panel is drawn
  ShopOpenBuyList();    // as the menu's first row opens it
  for (auto _ : state) {
    ShopSceneDraw(1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * SCREEN_W * SCREEN_H);
  ShopSceneLeave();
}
BENCHMARK(BM_ShopBuyFrame);

}  // namespace
