// A drawn frame of each view of the event scene, in both pixel layouts (the
// argument: 1 for 565, 0 for 555): the stage with three layers and sixteen
// characters with shadows, the picture view with picture 7 fading in and an
// overlay, the panorama, and the field view under four windows of text and
// under one; beside a plain copy of the screen's bytes.
#include "event/scene.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/bench_util.h"
#include "bench/beside.h"
#include "event/script.h"
#include "game/gamestate.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/media.h"
#include "media/text.h"
#include "platform/files.h"
#include "platform/testmode.h"
#include "tests/game/ui_fixture.h"
#include "tools/acf.h"
#include "tools/image.h"

namespace {

// Big5: a line of the kind a message window holds.
const char kText[] =
    "\xC5\x77\xAA\xEF\xA8\xD3\xA8\xEC\xB3\x6F\xAD\xD3\xA7\xF8\xA4\x6C\xA1\x43\xB8\xF4\xA4\x57\xA8\xAF\xAD\xEA"
    "\xA4\x46\xA7\x61\xA1\x48\xAD\x6E\xA6\x62\xB3\x6F\xB8\xCC\xA5\xF0\xAE\xA7\xA4\x40\xA4\x55\xB6\xDC\xA1\x48";
const char kName[] = "\xA5\xAA\xAA\xF1";

void WritePicture(const char* name, int w, int h) {
  GfxImage* image = FixtureImage(w, h);
  for (int i = 0; i < w * h; ++i) image->Pixels[i] = static_cast<uint8_t>(1 + (i * 7 + i / w * 3) % 200);
  FixtureSaveLoose((std::string("DATA\\GRP\\") + name).c_str(), image);
}

// A 32 x 48 character: a body of four colours with a clear border.
std::vector<uint8_t> Character() {
  ToolAcf a;
  for (int i = 0; i < 5; ++i)
    a.palette.push_back({static_cast<uint8_t>(40 * i), 100, static_cast<uint8_t>(200 - 30 * i)});
  ToolAcfFrame f{32, 48, 16, 46, std::vector<uint8_t>(32 * 48, 0)};
  for (int y = 2; y < 46; ++y)
    for (int x = 6; x < 26; ++x) f.pixels[y * 32 + x] = static_cast<uint8_t>(1 + (x + y) % 4);
  a.frames.push_back(f);
  a.sequences = {{{ACF_LOOP_FOREVER, 0, 0, 0}, {0, 0, 0, 6}, {0, 1, 0, 6}, {ACF_LOOP_END, 0, 0, 0}}};
  return ToolAcfFile(a, 2);
}

// The pictures, animations and windows of every view, in a temporary folder
// under test mode in the layout asked for.
class SceneBench {
 public:
  explicit SceneBench(bool is565) : tree_(is565) {
    for (const char* d : {"DATA\\EVENT", "DATA\\EVENT\\CHR"}) PlatDirCreate(d);
    ToolWriteBytes("DATA\\EVENT\\CHR\\C.ACF", Character());
    ToolWriteBytes("DATA\\EVENT\\MOUSE.ACF", Character());
    WritePicture("L.CGR", 576, 336);
    WritePicture("FULL.CGR", 640, 480);
    WritePicture("STRIP.CGR", 1152, 88);
    WritePicture("FLOOR.CGR", 512, 512);
    gEvtSceneCtx.Marker = AcfAnimLoadFile("DATA\\EVENT\\MOUSE.ACF");
  }
  ~SceneBench() {
    for (int i = 0; i < EVT_LAYERS; ++i) EvtLayerFree(i);
    for (EvtChar& c : gEvtChars) {
      AcfAnimFree(c.Anim);
      c = EvtChar{};
    }
    for (int i = 0; i < EVT_PICTURES; ++i) EvtPictureLoad(i, "!");
    for (int i = 0; i < EVT_OVERLAYS; ++i) EvtOverlaySetAnim(i, 255);
    for (int w = 0; w < EVT_WINDOWS; ++w) {
      EvtWindowClose(w);
      gEvtWindows[w].Active = 0;
    }
    AcfAnimFree(gEvtSceneCtx.Marker);
    gEvtSceneCtx.Marker = nullptr;
  }

 private:
  BenchUiTree tree_;
};

void Run(benchmark::State& state) {
  for (auto _ : state) {
    EvtSceneDrawView();
    benchmark::DoNotOptimize(gScreenBuf);
  }
  state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 2);
}

void BM_Stage(benchmark::State& state) {
  SceneBench bench(state.range(0));
  for (int i = 0; i < EVT_LAYERS; ++i) EvtLayerLoad(i, "L.CGR");
  for (int i = 0; i < EVT_CHARS; ++i) {
    EvtCharLoad(i, "DATA\\EVENT\\CHR\\C.ACF");
    EvtCharShow(i, 1);
    EvtCharSetPos(i, 60 + 32 * i, 150 + 10 * i);
  }
  gEvtSceneCtx.ViewMode = EVT_VIEW_STAGE;
  Run(state);
}
BENCHMARK(BM_Stage)->Arg(0)->Arg(1);

void BM_Picture(benchmark::State& state) {
  SceneBench bench(state.range(0));
  EvtPictureLoad(0, "FULL.CGR");
  EvtPictureLoad(7, "FULL.CGR");
  gEvtSceneCtx.PictureAlpha = 128;
  gEvtSceneCtx.ViewMode = EVT_VIEW_PICTURE;
  Run(state);
}
BENCHMARK(BM_Picture)->Arg(0)->Arg(1);

void BM_Panorama(benchmark::State& state) {
  SceneBench bench(state.range(0));
  EvtLayerLoad(0, "STRIP.CGR");
  EvtLayerLoad(1, "FLOOR.CGR");
  EvtSetLayerPos(0, 3000, 0);
  EvtSetLayerPos(1, 700, 0);
  gEvtSceneCtx.ViewMode = EVT_VIEW_PANORAMA;
  Run(state);
}
BENCHMARK(BM_Panorama)->Arg(0)->Arg(1);

// Times the frame beside a copy of the screen's bytes (x_memcpy).
void RunBeside(benchmark::State& state) {
  std::vector<uint16_t> copy(SCREEN_W * SCREEN_H);
  TimeBeside(state, "x_memcpy", 0, Memcpy(copy.data(), gScreenBuf, sizeof gScreenBuf), [] {
    EvtSceneDrawView();
    benchmark::DoNotOptimize(gScreenBuf);
  });
}

void OpenWindow(int w, int style, int x, int y) {
  EvtWindow& win = gEvtWindows[w];
  win = EvtWindow{1, style, x, y, EVT_WINDOW_W, EVT_WINDOW_H, 0, w, {}, {}, nullptr, 0, 0};
  std::strcpy(win.Name, kName);
  std::strcpy(win.Text, kText);
}

void BM_FieldWithWindows(benchmark::State& state) {
  SceneBench bench(state.range(0));
  for (int w = 0; w < EVT_WINDOWS; ++w) OpenWindow(w, w % 3, 40 + 40 * w, 40 + 60 * w);
  gEvtSceneCtx.ViewMode = EVT_VIEW_FIELD;
  RunBeside(state);
}
BENCHMARK(BM_FieldWithWindows)->Arg(0)->Arg(1)->UseManualTime();

// The common page: one window low in the view, its page marker showing.
void BM_FieldWithAWindow(benchmark::State& state) {
  SceneBench bench(state.range(0));
  OpenWindow(0, 0, 102, 232);
  gEvtSceneCtx.ViewMode = EVT_VIEW_FIELD;
  gEvtState = EVT_STATE_WAIT;
  gEvtScript.Wait = EVT_WAIT_KEY;
  AcfAnimStep(gEvtSceneCtx.Marker);
  RunBeside(state);
  gEvtState = EVT_STATE_RUN;
}
BENCHMARK(BM_FieldWithAWindow)->Arg(0)->Arg(1)->UseManualTime();

BENCHMARK(BM_ScreenCopyBaseline);

}  // namespace
