// Debug mode in the running program: the access code from the settings file,
// the overlay, the menu's warp and its episode run, closing the window while
// the menu is open, and a close asked for while Alt is held.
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

// Alt held while the window is asked to close (the system's Alt+F4) and
// released within the frame, before the exit question shows: the Alt is no
// lone tap, so after No the game plays on without the menu. A lone Alt tap
// then opens it, and another closes it.
TEST(DebugMode, AltHeldThroughACloseOpensNoMenu) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  const std::string settings = folder + "/e2e-debug-alt-settings.ini";
  std::ofstream(settings) << "[Software\\KZP\\MIRVALEK]\nAccessCode = \"abc\"\n";
  const std::string marker = folder + "/e2e-debug-alt-no.bmp";
  const std::string script = FromTitle(
      "2000 tap Return 40\n4500 text abc\n"
      "5000 down Left Alt\n5100 close\n5110 up Left Alt\n5600 tap Right 40\n5900 tap Return 40\n"
      "6500 shot " +
      marker +
      "\n7000 tap Left Alt 40\n7600 tap Left Alt 40\n"
      "8200 close\n8500 tap Return 40\n");
  const ProgramRun run = RunProgram(script, OSKAVIND_SAMPLE_DIR, "", settings);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_GE(run.Find("debug mode on: sound 4"), 0);
  const int no = run.Find("dialog 129 result 0"), shot = run.Find("shot " + marker);
  ASSERT_GE(no, 0) << "the exit question was not answered No";
  const int opened = run.Find("menu 102 open");
  EXPECT_GT(opened, shot) << "the Alt held through the close opened the menu";
  EXPECT_GE(opened, 0) << "a lone Alt tap opened no menu";
  EXPECT_EQ(run.Starting("menu 102 open").size(), 1u);
  EXPECT_TRUE(run.Traced("dialog 129 result 1"));
}

}  // namespace
