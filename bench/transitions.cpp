// The battle-entry transitions of the field, the battle's entry and exit, and
// the heaviest vanish effects, each beside a memcpy of the screen's pixels in
// the same run. A transition's waits cost nothing on the test mode's virtual
// clock, so its time is its frames' work; the baseline copies the screen once
// per frame, and the ratio is the cost of a frame in screen copies.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "battle/transition.h"
#include "battle/vanish.h"
#include "bench/beside.h"
#include "field/battle_transition.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/support/acf_frame.h"
#include "tests/support/testing.h"

namespace {

std::vector<uint16_t> gFrom(SCREEN_W*SCREEN_H, 0x1234), gTo(SCREEN_W*SCREEN_H);

class Display {
 public:
  Display() { MediaInit(nullptr, nullptr, 640, 480, 16, 1); }
  ~Display() { MediaRelease(); }

 private:
  TestModeScope testMode_;
};

auto Copies(int frames) {
  return [frames] {
    for (int i = 0; i < frames; ++i) {
      std::memcpy(gTo.data(), gFrom.data(), gFrom.size() * sizeof gFrom[0]);
      benchmark::DoNotOptimize(gTo.data());
    }
  };
}

void Field(benchmark::State& state, int n, int frames, const char* ratio) {
  Display display;
  TimeBeside(state, ratio, 0, Copies(frames), [n] { MapPlayBattleTransition(n); });
}

void BM_FieldSpiral(benchmark::State& s) { Field(s, 0, 32, "frame_vs_memcpy"); }
void BM_FieldSqueeze(benchmark::State& s) { Field(s, 1, 20, "frame_vs_memcpy"); }
void BM_FieldFire(benchmark::State& s) { Field(s, 3, 21, "frame_vs_memcpy"); }
void BM_FieldRotZoom(benchmark::State& s) { Field(s, 4, 56, "frame_vs_memcpy"); }
void BM_FieldNegative(benchmark::State& s) { Field(s, 5, 84, "frame_vs_memcpy"); }
BENCHMARK(BM_FieldSpiral)->UseManualTime();
BENCHMARK(BM_FieldSqueeze)->UseManualTime();
BENCHMARK(BM_FieldFire)->UseManualTime();
BENCHMARK(BM_FieldRotZoom)->UseManualTime();
BENCHMARK(BM_FieldNegative)->UseManualTime();

void BM_BattleEntryStep(benchmark::State& state) {
  Display display;
  TimeBeside(state, "step_vs_memcpy", 0, Copies(17), [] { BattTransitionIn(nullptr, nullptr); });
}
BENCHMARK(BM_BattleEntryStep)->UseManualTime();

void BM_BattleExitStep(benchmark::State& state) {
  Display display;
  TimeBeside(state, "step_vs_memcpy", 0, Copies(42), [] { BattTransitionOut(nullptr, nullptr); });
}
BENCHMARK(BM_BattleExitStep)->UseManualTime();

// Six enemies of four 200 x 200 parts, all through one effect.
void Vanish(benchmark::State& state, int effect) {
  Display display;
  std::vector<uint8_t> pixels(200 * 200);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 7 ? i % 251 : 0);
  SingleFrameAnim one(pixels.data(), 200, 200, 100, 190);
  int n = 0;
  TimeBeside(state, "frame_vs_memcpy", 0, Copies(1), [&] {
    for (int enemy = 0; enemy < 6; ++enemy)
      for (int part = 0; part < 4; ++part)
        gBattVanishFx[effect](&one.anim, gScreenBuf, SCREEN_W, SCREEN_H, 100 + 80 * enemy, 300, n, 5, enemy == 2);
    n = (n + 1) % 32;
  });
}
void BM_VanishFineWave(benchmark::State& s) { Vanish(s, 6); }
void BM_VanishFineWaveRamp(benchmark::State& s) { Vanish(s, 7); }
BENCHMARK(BM_VanishFineWave)->UseManualTime();
BENCHMARK(BM_VanishFineWaveRamp)->UseManualTime();

}  // namespace
