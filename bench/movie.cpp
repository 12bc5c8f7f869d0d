// A 640x480 movie's frames decoded, converted and shown stretched; a zoom
// transition's 32 frames and the travel cut-in's 300, each beside memcpys of
// the screen's pixels (one per frame).
#include "platform/movie.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/beside.h"
#include "event/zoom.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_view.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/files.h"
#include "platform/testmode.h"
#include "tests/support/testing.h"
#include "tools/avi.h"

namespace {

// One screen of 16-bit pixels as the source and one as the destination for the baseline copies.
std::vector<uint16_t> gFrom(SCREEN_W*SCREEN_H, 0x1234), gTo(SCREEN_W*SCREEN_H);

// The closure performs n whole-screen copies, one for each frame the timed work shows, so the two
// sides cover the same frame count.
auto Copies(int n) {
  return [n] {
    for (int i = 0; i < n; ++i) std::memcpy(gTo.data(), gFrom.data(), gFrom.size() * 2);
    benchmark::DoNotOptimize(gTo.data());
  };
}

void BM_MovieFrame640(benchmark::State& state) {
  TestModeScope testMode;
  PlatFileAllowHostPaths(true);
  // The process id keeps concurrent runs from writing the same movie file.
  const std::string path = "/tmp/oskavind-bench-movie-" + std::to_string(getpid()) + ".avi";
  if (!ToolWriteNumberedAvi(path, {640, 480, 15, PLAT_MOVIE_MSVIDEO1, 0, 1}, 30, 0)) {
    state.SkipWithError("cannot write the movie");
    return;
  }
  PlatMovie* movie = PlatMovieOpen(nullptr, path.c_str(), PLAT_MOVIE_STRETCH);
  TimeBeside(state, "frame_vs_memcpy", 0, Copies(1), [&] {
    // A finished movie is reopened, so every iteration still advances over frames.
    if (PlatMovieIsOver(movie)) movie = PlatMovieOpen(nullptr, path.c_str(), PLAT_MOVIE_STRETCH);
    // 1000 / 15 is 66.7 ms, rounded up so each step reaches the next frame.
    PlatTestAdvance(67);  // one frame at 15 a second
  });
  PlatMovieClose(movie);
  std::remove(path.c_str());
}
BENCHMARK(BM_MovieFrame640)->UseManualTime();

// The heroine on section 27 of the sample tree, the view drawn.
class SampleMap {
 public:
  // old_ is captured before the directory change, so the destructor can return there.
  SampleMap() : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(OSKAVIND_SAMPLE_DIR);
    MediaInit(nullptr, nullptr, 640, 480, 16, 1);
    MapSetKind(0, 0, MAP_KIND_WORLD);
    MapCreateViewImage();
    MapLoadPlayerSprite(1);
    MapWarp(27, 682, 268);
    MapRedrawView();
  }
  ~SampleMap() {
    MapRelease(1);
    MediaRelease();
    std::filesystem::current_path(old_);
  }

 private:
  TestModeScope testMode_;
  std::filesystem::path old_;
};

void BM_ZoomTransition(benchmark::State& state) {
  SampleMap map;
  // 32 copies to match the transition's 32 frames.
  TimeBeside(state, "zoom_vs_memcpy", 0, Copies(32), [] { EvtZoomTransition(0); });
}
BENCHMARK(BM_ZoomTransition)->UseManualTime();

void BM_TravelCutIn(benchmark::State& state) {
  SampleMap map;
  TimeBeside(state, "cutin_vs_memcpy", 0, Copies(300), [] { EvtZoomAwayCutscene(0); });
}
// Three iterations only, since each run spans 300 frames.
BENCHMARK(BM_TravelCutIn)->UseManualTime()->Iterations(3);

}  // namespace
