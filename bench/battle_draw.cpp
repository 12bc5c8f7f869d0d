// The battle scene's drawing at its dearest: 4 members and 6 enemies of 4
// parts each (160 x 160 frames, shadows, every overlay) and 32 effect objects
// (128 x 128, mirrored and waving), in 555 and 565; and one phase-4 frame's
// ticks with 32 objects cycling their colours and ramping their brightness.
// Each beside a copy of the screen in the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "bench/baseline.h"
#include "bench/bench_util.h"
#include "bench/beside.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tools/acf.h"
#include "tools/image.h"

namespace {

// An animation of two square frames of size, striped in 15 colours.
AcfAnim* Anim(int size) {
  // The counter gives each call its own file name, so no load reads another call's file.
  static int serial = 0;
  ToolAcf a;
  for (int i = 0; i < 16; ++i)
    a.palette.push_back({static_cast<uint8_t>(16 * i), 128, static_cast<uint8_t>(255 - 16 * i)});
  for (int f = 0; f < 2; ++f) {
    ToolAcfFrame fr{size, size, size / 2, size - 4, std::vector<uint8_t>(static_cast<size_t>(size) * size)};
    // Frame 1's stripes are frame 0's shifted by one palette index, and index 0 appears in both.
    for (int i = 0; i < size * size; ++i) fr.pixels[i] = static_cast<uint8_t>((i / 7 + f) % 16);
    a.frames.push_back(fr);
  }
  // The same two entries appear before the ACF_LOOP_FOREVER and ACF_LOOP_END pair and again inside
  // it.
  a.sequences.push_back(
      {{0, 0, 0, 2}, {1, 0, 0, 2}, {ACF_LOOP_FOREVER, 0, 0, 0}, {0, 0, 0, 2}, {1, 0, 0, 2}, {ACF_LOOP_END, 0, 0, 0}});
  const std::string name = "bench" + std::to_string(serial++) + ".acf";
  ToolWriteBytes(name.c_str(), ToolAcfFile(a, 2));
  return AcfAnimLoadFile(name.c_str());
}

// The whole cast: every combatant with four parts and nine overlays, every
// object in use, visible and styled 1-3.
void Cast() {
  BattResetState();
  BattScrResetState();
  gBattEnemyCount = 6;
  // Side 0 is the six enemies and side 1 the four party members, sharing one setup.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < (side ? 4 : 6); ++i) {
      BattChar& c = side ? gBattParty[i] : gBattEnemies[i];
      c.HP = 100;
      c.PartCount = 4;
      c.Parts[0].HasShadow = c.Parts[1].HasShadow = 1;
      c.Status = 0x0001 | 0x0002 | 0x0400;
      c.Attack = c.Defence = 10;
      for (int p = 0; p < 4; ++p) (side ? gBattPartyAnims : gBattEnemyAnims)[i][p] = Anim(160);
      for (int k = 0; k < BATT_STATUS_ANIMS; ++k)
        (side ? gBattPartyStatusAnims : gBattEnemyStatusAnims)[i][k] = Anim(64);
      // Only party slots get a present flag here.
      if (side) gBattPartyPresent[i] = 1;
    }
  for (int o = 0; o < BATT_FX_OBJECTS; ++o) {
    BattFxObj& f = gBattFxObj[o];
    f.Anim = Anim(128);
    f.InUse = f.Visible = 1;
    // Objects rotate through layers 0-2, styles 1-3 and blends 0-3, with a shadow on odd ones and
    // positions spread by index.
    f.Layer = static_cast<uint8_t>(o % 3);
    f.Style = 1 + o % 3;
    f.Blend = o % 4;
    f.Shadow = o & 1;
    f.X = 64 + 17 * o, f.Y = 100 + 9 * o;
  }
}

// Frees the combatants, then undoes the resets Cast began with.
void Uncast() {
  BattFreeCombatants();
  BattScrResetState();
  BattResetState();
}

void DrawScene(benchmark::State& state, bool is565) {
  BenchFolder folder;
  PlatTestBegin();
  // A failed display setup skips the run, still pairing PlatTestBegin with PlatTestEnd.
  if (!MediaInit(nullptr, nullptr, 640, 480, 16, 1)) {
    state.SkipWithError("no display");
    PlatTestEnd();
    return;
  }
  // The same scene is drawn once per pixel format, chosen by this flag.
  gIs565 = is565;
  Cast();
  gBattPhase = BATT_PHASE_TURN_START;
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "scene_per_screen_copy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf),
             [] { BattDrawScene(gScreenBuf, 0); });
  Uncast();
  MediaRelease();
  PlatTestEnd();
}

void BM_DrawScene565(benchmark::State& state) { DrawScene(state, true); }
void BM_DrawScene555(benchmark::State& state) { DrawScene(state, false); }
BENCHMARK(BM_DrawScene565)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawScene555)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PhaseFourTicksCyclingAndRamping(benchmark::State& state) {
  BenchFolder folder;
  PlatTestBegin();
  MediaInit(nullptr, nullptr, 640, 480, 16, 1);
  BattResetState();
  BattScrResetState();
  // All objects cycle palette indices 1 to 15 by one place per tick.
  for (BattFxObj& f : gBattFxObj) {
    f.Anim = Anim(128);
    f.InUse = f.Visible = 1;
    f.CycleOn = 1, f.CycleFirst = 1, f.CycleLast = 15, f.CycleShift = 1;
  }
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "ticks_per_screen_copy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [] {
    // The ramp fields are set again inside each timed pass, so every pass ramps from 512 toward
    // 2048 instead of from where the last one stopped.
    for (BattFxObj& f : gBattFxObj) f.RampOn = 1, f.Level = 512, f.LevelTo = 2048, f.LevelStep = 16;
    // One phase-4 frame's ticks: movers, objects, results, zoom, palette cycles, brightness,
    // colour effect and overlay fade.
    BattScrTickMovers();
    BattScrTickObjects();
    BattScrTickResults();
    BattZoomTick();
    BattScrTickPaletteCycles();
    BattScrTickBrightness();
    BattColourFxTick();
    BattOverlayFadeTick();
  });
  // Uncast also resets the object table the setup above filled.
  Uncast();
  MediaRelease();
  PlatTestEnd();
}
BENCHMARK(BM_PhaseFourTicksCyclingAndRamping)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
