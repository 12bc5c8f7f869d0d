// The interface pieces a menu frame draws: the field frame with the status
// window, list windows, and the creation of a long list, beside a plain copy
// of the screen's bytes.
#include "game/ui.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/bench_util.h"
#include "game/gamestate.h"
#include "game/stawnd.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/testmode.h"
#include "tests/game/ui_fixture.h"

namespace {

// The synthetic pictures and three party members, for the length of a
// benchmark.
class UiScene {
 public:
  UiScene() {
    for (int r = 0; r < 3; ++r) {
      gPartyList[r] = static_cast<uint16_t>(r);
      CharRecord* c = PartyGetCharRecord(r);
      c->HPMax = c->TPMax = c->MPMax = 100;
      c->HP = c->TP = c->MP = static_cast<int16_t>(30 * r + 10);
    }
  }

 private:
  BenchUiTree tree_;
};

// Big5 row texts of a menu.
const char* const kRows[] = {"\xB9\x44\xA8\xE3", "\xB8\xCB\xB3\xC6", "\xAA\xAC\xBA\x41",
                             "\xB6\xA4\xA5\xEE", "\xA6\x73\xC0\xC9", "\xB3\x5D\xA9\x77"};

// A menu frame: the field frame into gScreenBuf with the status window on the
// back surface, a six-row list and a yes/no window, and the view copied out.
void BM_MenuFrame(benchmark::State& state) {
  UiScene scene;
  WinList* menu = WinListCreate(6, 160, 136, kRows, nullptr, nullptr);
  WinList* yesNo = WinListCreateYesNo();
  for (auto _ : state) {
    UiDrawFieldFrame(gScreenBuf, SCREEN_W, SCREEN_H);
    WinListDraw(menu, 64, 120);
    WinListDraw(yesNo, 260, 140);
    GfxWriteSurfaceRect(nullptr, 32, 32, gScreenBuf, SCREEN_W, SCREEN_H, 32, 32, 576, 336);
    benchmark::DoNotOptimize(gScreenBuf);
  }
  state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
  WinListFree(menu);
  WinListFree(yesNo);
}
BENCHMARK(BM_MenuFrame);

void BM_StatusWindow(benchmark::State& state) {
  UiScene scene;
  for (auto _ : state) StawndDraw();
  state.SetBytesProcessed(state.iterations() * STAWND_W * STAWND_H * 2);
}
BENCHMARK(BM_StatusWindow);

// One list window of 13 visible rows: the half-transparent window, the bar and the rows.
void BM_ListDraw(benchmark::State& state) {
  UiScene scene;
  std::vector<const char*> rows(64);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = kRows[i % 6];
  WinList* list = WinListCreate(64, 520, 276, rows.data(), nullptr, nullptr);
  list->Cursor = 5;
  for (auto _ : state) {
    WinListDraw(list, 60, 60);
    benchmark::DoNotOptimize(gScreenBuf);
  }
  state.SetBytesProcessed(state.iterations() * 520 * 276 * 2);
  WinListFree(list);
}
BENCHMARK(BM_ListDraw);

// A list of 64 rows rendered at creation, as shops and options rebuild them.
void BM_ListCreate64(benchmark::State& state) {
  UiScene scene;
  std::vector<const char*> rows(64);
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = kRows[i % 6];
  for (auto _ : state) WinListFree(WinListCreate(64, 240, 276, rows.data(), nullptr, nullptr));
}
BENCHMARK(BM_ListCreate64);

BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
