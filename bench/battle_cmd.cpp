// The command phase's and the action phase's frames over a cast of 4 members
// and 6 enemies: the command window with a 13-row technique list and its help
// box; the all-allies target view (four scene passes and the darkening); and
// a phase-4 frame with 10 result numbers, the zoom trail and 8 boxed script
// labels. Each beside a copy of the screen in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/command.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "bench/baseline.h"
#include "bench/bench_util.h"
#include "bench/beside.h"
#include "game/items.h"
#include "media/acf.h"
#include "media/display.h"
#include "tools/acf.h"
#include "tools/image.h"

namespace {

// An animation of one striped square frame of the given size.
AcfAnim* Anim(int size) {
  static int serial = 0;
  ToolAcf a;
  for (int i = 0; i < 16; ++i)
    a.palette.push_back({static_cast<uint8_t>(16 * i), 96, static_cast<uint8_t>(255 - 16 * i)});
  ToolAcfFrame fr{size, size, size / 2, size - 4, std::vector<uint8_t>(static_cast<size_t>(size) * size)};
  for (int i = 0; i < size * size; ++i) fr.pixels[i] = static_cast<uint8_t>(i / 5 % 16);
  a.frames.push_back(fr);
  a.sequences.push_back({{0, 0, 0, 30000}});
  const std::string name = "cmd" + std::to_string(serial++) + ".acf";
  ToolWriteBytes(name.c_str(), ToolAcfFile(a, 2));
  return AcfAnimLoadFile(name.c_str());
}

// Test mode with the synthetic interface pictures, the cast at its places,
// member 0 choosing among 16 techniques.
class Stage {
 public:
  Stage() {
    BattResetState();
    BattCmdResetState();
    BattScrResetState();
    gBattEnemyCount = 6;
    for (int i = 0; i < 4; ++i) {
      BattChar& c = gBattParty[i];
      c.AiType = 1, c.HP = 100, c.TP = 50, c.PartCount = 1;
      gBattPartyAnims[i][0] = Anim(96);
      gBattPartyPresent[i] = 1;
      gBattPartyX[i] = 440 + 30 * i, gBattPartyY[i] = 200 + 40 * i;
    }
    for (int s = 0; s < 6; ++s) {
      BattChar& e = gBattEnemies[s];
      e.HP = 100, e.PartCount = 1;
      gBattEnemyAnims[s][0] = Anim(96);
      gBattEnemyPresent[s] = 1;
      gBattEnemyX[s] = 100 + 50 * (s % 3), gBattEnemyY[s] = 180 + 80 * (s / 3);
    }
    for (int t = 0; t < 16; ++t) gBattParty[0].Techniques[t] = static_cast<uint16_t>(t);
    gBattPlateImage = FixtureImage(240, 32, 7);
    gBattDigits = FixtureImage(160, 72, 9);  // three rows of ten 16 x 24 digits
    gBattActiveMember = 0;
    gBattMenuKind = ACT_TECHNIQUE;
    BattCmdFixListView();
    gBattMenuCursor[ACT_TECHNIQUE] = 4;
    std::memset(gBattHelpText, 0, sizeof gBattHelpText);
    std::memset(gBattHelpText, 'a', 60);
    gBattHelpShown = 1;
    gBattHelpX = 200, gBattHelpY = 200;
  }
  ~Stage() {
    GfxFreeImage(gBattPlateImage);
    gBattPlateImage = nullptr;
    BattFreeDigits();
    BattFreeCombatants();
    BattScrResetState();
    BattCmdResetState();
    BattResetState();
  }

 private:
  BenchUiTree tree_;
};

template <typename Path>
void Frame(benchmark::State& state, const char* ratio, Path path) {
  Stage stage;
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, ratio, 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), path);
}

void BM_CommandWindowWithHelp(benchmark::State& state) {
  Frame(state, "window_per_screen_copy", [] {
    gBattPhase = BATT_PHASE_COMMAND;
    gBattCmdTargeting = 0;
    BattDrawPhaseCommand();
  });
}
BENCHMARK(BM_CommandWindowWithHelp)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_AllAlliesTargetView(benchmark::State& state) {
  Frame(state, "target_view_per_screen_copy", [] {
    gBattPhase = BATT_PHASE_COMMAND;
    gBattCmdTargeting = 1;
    gBattPartyCmd[0] = {ACT_MAGIC, 0, 2, 0, 0};
    BattDrawPhaseCommand();
  });
}
BENCHMARK(BM_AllAlliesTargetView)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ActionFrameNumbersBlurLabels(benchmark::State& state) {
  Frame(state, "action_frame_per_screen_copy", [] {
    gBattPhase = BATT_PHASE_ACTION;
    for (int i = 0; i < 10; ++i) {
      BattPopup& p = i < 4 ? gBattPartyPopups[i] : gBattEnemyPopups[i - 4];
      const int x = i < 4 ? gBattPartyX[i] : gBattEnemyX[i - 4], y = i < 4 ? gBattPartyY[i] : gBattEnemyY[i - 4];
      p = {};
      p.Entries[0] = {0, i % 2 ? 250 : -1234, x, y - 32, 8, 4, 2};
    }
    for (int b = 0; b < BATT_MSG_BOXES; ++b) {
      BattMsgBox& m = gBattMsgBoxes[b];
      m = {};
      m.Active = 1, m.Boxed = 1, m.ShadeBorder = b % 2;
      std::strcpy(m.Text, "Label text");
      m.Size = 16, m.Colour = 0xFFFFFF;
      m.X = 60 + 60 * b, m.Y = 60 + 30 * b;
      m.BoxX = m.X - 8, m.BoxY = m.Y - 4, m.BoxWidth = 120, m.BoxHeight = 28;
    }
    gBattZoomOn = 1;
    gBattZoomRect = {120, 90, 320, 180};
    BattDrawPhaseAction();
  });
}
BENCHMARK(BM_ActionFrameNumbersBlurLabels)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_ScreenCopyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
