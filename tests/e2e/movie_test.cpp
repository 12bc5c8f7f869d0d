// The posts above the road at the start of section 27 in the running program
// on the sample tree: right above, the heroine walks away into the cut-in
// picture; to the west the movie plays until a click and then the script's
// message shows; further west the view closes in and opens out round a warp. The frames are kept
// under the build folder (frames/e2e-movie-*.bmp).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

constexpr int kW = 640, kH = 480;

int Diff(const Shot& a, const Shot& b, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// How many pixels of the view are black.
int Dark(const Shot& s) {
  int n = 0;
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x) n += (s.at(x, y) & 0xE0E0E0) == 0;
  return n;
}

TEST(MoviePosts, CutInMovieUntilAClickThenTheMessageAndTheZoomWarp) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  auto shot = [&](int ms, const std::string& name) {
    return std::to_string(ms) + " shot " + folder + "/e2e-movie-" + name + ".bmp\n";
  };
  const std::string script =
      "2000 tap Return 40\n" + shot(4000, "arrived") +
      // Up to the travel post, and examine it (the cancel key).
      "4300 down Up\n4700 up Up\n4800 tap Space 40\n" + shot(8000, "cutin") + shot(16400, "after-cutin") +
      // West along the road to the movie posts.
      "16500 down Left\n17000 up Left\n17100 down Up\n17200 up Up\n17300 tap Space 40\n" + shot(17800, "movie-a") +
      shot(18600, "movie-b") + "19000 button left down\n19040 button left up\n" + shot(19600, "message") +
      "20000 tap Return 40\n" + shot(20400, "closed") +
      // Further west to the zoom-warp posts.
      "20500 down Left\n21300 up Left\n21400 down Up\n21500 up Up\n21600 tap Space 40\n" + shot(22500, "zoomed-in") +
      shot(24700, "after-zoom") + "25200 close\n25400 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  auto get = [&](const char* name) { return ReadShot(folder + "/e2e-movie-" + std::string(name) + ".bmp"); };
  const Shot arrived = get("arrived"), cutin = get("cutin"), afterCutin = get("after-cutin");
  const Shot movieA = get("movie-a"), movieB = get("movie-b"), message = get("message"), closed = get("closed");
  const Shot zoomed = get("zoomed-in"), afterZoom = get("after-zoom");
  for (const Shot* s : {&arrived, &cutin, &afterCutin, &movieA, &movieB, &message, &closed, &zoomed, &afterZoom})
    ASSERT_TRUE(s->ok());

  // The cut-in's picture fills the view, and the field comes back after it.
  EXPECT_GT(Diff(arrived, cutin, 32, 32, 576, 336), 576 * 336 / 2);
  EXPECT_GT(Diff(cutin, afterCutin, 32, 32, 576, 336), 576 * 336 / 2);

  // The movie covers the whole screen and moves on; the click ends it and the
  // message window opens over the field.
  EXPECT_GT(Diff(arrived, movieA, 0, 0, kW, kH), kW * kH / 2);
  EXPECT_GT(Diff(movieA, movieB, 0, 0, kW, kH), 1000);
  EXPECT_GT(Diff(movieB, message, 0, 0, kW, kH), kW * kH / 2);
  EXPECT_GT(Diff(message, closed, 32, 260, 576, 108), 0) << "the window closed";

  // The zoom darkens the view; afterwards it is whole again.
  EXPECT_GT(Dark(zoomed), Dark(afterZoom) + 576 * 336 / 8);
}

}  // namespace
