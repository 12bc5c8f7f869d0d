// A drawn frame of the field command menu (both lists and the two panels), of
// the item menu choosing a member (four panels) and of field magic running
// the HP bars, in both pixel layouts (the argument: 1 for 565, 0 for 555),
// each beside a plain copy of the screen.
#include <benchmark/benchmark.h>

#include "bench/baseline.h"
#include "bench/bench_util.h"
#include "bench/beside.h"
#include "field/menu_field.h"
#include "field/menu_item.h"
#include "field/menu_magic.h"
#include "game/scene.h"
#include "media/display.h"

namespace {

// A party of four with a carried recovery item, over a screen of no scene.
class MenuBench {
 public:
  explicit MenuBench(bool is565) : tree_(is565) {
    for (int i = 0; i < 4; ++i) gPartyList[i] = static_cast<uint16_t>(i);
    gGameState.Items[0] = 1;
    gGameState.ItemUses[0] = 1;
    gSceneId = SCENE_SHOW;  // nothing to draw under the menus
  }

 private:
  BenchUiTree tree_;
};

uint16_t gCopy[SCREEN_W * SCREEN_H];

void BM_FieldMenuFrame(benchmark::State& state) {
  MenuBench bench(state.range(0));
  MenuFieldOpen();
  MenuFieldSystemOpen();
  TimeBeside(state, "frame_over_memcpy", 0, Memcpy(gCopy, gScreenBuf, sizeof gCopy), [] { MenuFieldDrawPanels(); });
  MenuFieldClose();
}
BENCHMARK(BM_FieldMenuFrame)->Arg(0)->Arg(1)->UseManualTime();

void BM_ItemMenuMemberFrame(benchmark::State& state) {
  MenuBench bench(state.range(0));
  ItemMenuSceneEnter();
  gItemMenu.State = ITEM_STATE_MEMBER;
  gItemMenu.ChosenItem = 1;
  gItemMenu.TargetCursor = 1;
  TimeBeside(state, "frame_over_memcpy", 0, Memcpy(gCopy, gScreenBuf, sizeof gCopy), [] { ItemMenuSceneDraw(1); });
  ItemMenuSceneLeave();
}
BENCHMARK(BM_ItemMenuMemberFrame)->Arg(0)->Arg(1)->UseManualTime();

void BM_FieldMagicHpBarsFrame(benchmark::State& state) {
  MenuBench bench(state.range(0));
  MagicSceneEnter();
  gMagicCtx.State = MAGIC_STATE_HP_BARS;
  gMagicCtx.Target = MAGIC_TARGET_ALL;
  for (int i = 0; i < 4; ++i) gMagicCtx.HpShown[i] = 1, gMagicCtx.HpNew[i] = 2;
  TimeBeside(state, "frame_over_memcpy", 0, Memcpy(gCopy, gScreenBuf, sizeof gCopy), [] { MagicSceneDraw(1); });
  MagicSceneLeave();
}
BENCHMARK(BM_FieldMagicHpBarsFrame)->Arg(0)->Arg(1)->UseManualTime();

BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
