// Debug mode in the running program: the access code from the settings file,
// the overlay, the menu's warp and its episode run, and closing the window
// while the menu is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

// Pixels that differ inside a rectangle of two shots.
int Differ(const Shot& a, const Shot& b, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

TEST(DebugMode, CodeOverlayMenuWarpAndEpisode) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  const std::string settings = folder + "/e2e-debug-settings.ini";
  std::ofstream(settings) << "[Software\\KZP\\MIRVALEK]\nAccessCode = \"abc\"\n";
  auto shot = [&](int ms, const std::string& name) {
    return std::to_string(ms) + " shot " + folder + "/e2e-debug-" + name + ".bmp\n";
  };
  const std::string script = FromTitle(
      "2000 tap Return 40\n"  // the prologue's page
      "4500 text abc\n" +
      shot(4800, "before") + "5000 tap Tab 40\n" + shot(5400, "overlay") +
      // F10, the warps, the towns, the first: 岡崎.
      "5800 tap F10 40\n6000 tap Right 40\n6200 tap Down 40\n6400 tap Right 40\n6600 tap Return 40\n"
      // F10, round to the last popup, its second item: the episode run.
      "7500 tap F10 40\n7700 tap Left 40\n7900 tap Down 40\n8100 tap Down 40\n8300 tap Return 40\n" +
      shot(9000, "episode") +
      "9300 tap Return 40\n"
      // F10, and the window's close while the menu is open: the menu closes
      // and the exit dialog asks; Enter answers it. (Were the close lost, the
      // Escapes after the marker would close the menu and then the window.)
      "10000 tap F10 40\n10300 close\n" +
      shot(10500, "closing") + "10700 tap Return 40\n" +
      "11500 tap Escape 40\n11800 tap Escape 40\n12100 tap Escape 40\n12400 tap Return 40\n");
  const ProgramRun run = RunProgram(script, OSKAVIND_SAMPLE_DIR, "", settings);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_GE(run.Find("debug mode on: sound 4"), 0);
  const Shot before = ReadShot(folder + "/e2e-debug-before.bmp"), overlay = ReadShot(folder + "/e2e-debug-overlay.bmp");
  ASSERT_TRUE(before.ok() && overlay.ok());
  EXPECT_GT(Differ(before, overlay, 40, 40, 144, 96), 50) << "the overlay's field lines";
  EXPECT_TRUE(run.Traced("menu 102 chose 40032"));
  EXPECT_TRUE(std::any_of(run.trace.begin(), run.trace.end(),
                          [](const std::string& l) { return l.rfind("debug warp: map 28 at", 0) == 0; }));
  const int episode = run.Find("menu 102 chose 40059");
  ASSERT_GE(episode, 0);
  // The episode's event ran and ended back on the field.
  EXPECT_TRUE(std::any_of(run.trace.begin() + episode, run.trace.end(),
                          [](const std::string& l) { return l.rfind("event ended: map 28", 0) == 0; }));
  const int menuClosed = run.Find("menu 102 chose 0"), asked = run.Find("dialog 129 open");
  const int marker = run.Find("shot " + folder + "/e2e-debug-closing.bmp");
  EXPECT_GT(menuClosed, episode);
  EXPECT_GT(asked, menuClosed);
  EXPECT_GT(marker, asked) << "the close request reached the game while the menu was open";
  EXPECT_TRUE(run.Traced("dialog 129 result 1"));
}

}  // namespace
