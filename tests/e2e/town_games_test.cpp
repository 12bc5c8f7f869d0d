// The town's east stones in the running program on the sample tree: the inn
// (a night for 50 gold, the offer to save declined), the panel puzzle (told
// first in a window, scrambled, left to run out of time) and the ambush (told
// first, thrown at while walking, ending in the room, and the script's warp
// back to the town, drawn again). The program traces what each event left;
// the frames are kept under the build folder (frames/e2e-town-*.bmp).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

std::string Shot(int ms, const std::string& name) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  return std::to_string(ms) + " shot " + folder + "/e2e-town-" + name + ".bmp\n";
}

TEST(TownGames, TheInnTakesFiftyGoldAndOffersToSave) {
  const std::string script = kToTheTown +
                             "19220 down Right\n19320 up Right\n"              // to the middle of the inn's run
                             "19400 down Up\n19660 up Up\n"                    // onto the inn's stones
                             + Shot(19800, "inn") + "19900 tap Return 40\n" +  // yes: the night
                             Shot(27000, "offer") + "27100 tap Down 40\n27400 tap Return 40\n" +  // no
                             "28000 close\n28200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_FALSE(ends.empty());
  // On the inn's run (cells 33-35 of row 13), 50 gold the poorer.
  int x = 0, y = 0, money = 0;
  ASSERT_EQ(std::sscanf(ends.back().c_str(), "event ended: map 100 at %d %d, money %d,", &x, &y, &money), 3)
      << ends.back();
  EXPECT_TRUE(x >= 33 * 16 && x < 36 * 16 && y == 220) << ends.back();
  EXPECT_EQ(money, 150) << ends.back();
}

::Shot Frame(const std::string& name) {
  return ReadShot(std::string(OSKAVIND_BUILD_DIR) + "/frames/e2e-town-" + name + ".bmp");
}

// A message window stands in rule over the view of field: the window's
// rectangle (the one the town's scripts place) is darkened by its half-
// transparent fill, the view beside it is not. Means over the areas: the
// view may have scrolled a little between the two frames.
void ExpectWindowOver(const ::Shot& rule, const ::Shot& field) {
  ASSERT_TRUE(rule.ok() && field.ok());
  double in[2] = {}, out[2] = {};
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x)
      for (int k = 0; k < 2; ++k) {
        const uint32_t c = (k ? field : rule).at(x, y);
        const double v = (c >> 16 & 255) + (c >> 8 & 255) + (c & 255);
        (x >= 102 && x < 538 && y >= 232 && y < 360 ? in : out)[k] += v;
      }
  EXPECT_LT(in[0], in[1] * 0.75) << "the window's fill";
  EXPECT_NEAR(out[0] / out[1], 1.0, 0.05) << "the town around it";
}

// Where the last event ended: x and y on map 100; false when it did not.
bool EndedInTheTown(const std::vector<std::string>& ends, int* x, int* y) {
  return !ends.empty() && std::sscanf(ends.back().c_str(), "event ended: map 100 at %d %d,", x, y) == 2;
}

TEST(TownGames, ThePanelPuzzleIsToldFirstThenRunsOutOfTimeAndKeepsTheLevel) {
  const std::string script = kToTheTown + "19200 down Right\n20070 up Right\n" + Shot(20150, "puzzle-before") +
                             "20200 down Up\n20460 up Up\n"                            // onto the puzzle's stones
                             + Shot(21000, "puzzle-rule") + "21300 tap Return 40\n" +  // its rule and keys
                             Shot(23000, "puzzle") + "65000 tap Return 40\n" +         // the time-out's message
                             "66000 close\n66200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = run.Starting("event ended:");
  // The stones' event ended on them (cells 39-41 of row 13), after the game.
  int x = 0, y = 0;
  ASSERT_TRUE(EndedInTheTown(ends, &x, &y)) << (ends.empty() ? "" : ends.back());
  EXPECT_TRUE(x >= 39 * 16 && x < 42 * 16 && y / 16 == 13) << ends.back();
  EXPECT_EQ(ends.back().find(" 239="), std::string::npos) << "the level stays 0: " << ends.back();
  const ::Shot before = Frame("puzzle-before"), rule = Frame("puzzle-rule"), board = Frame("puzzle");
  ExpectWindowOver(rule, before);
  ASSERT_TRUE(board.ok());
  int changed = 0;
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x) changed += board.at(x, y) != rule.at(x, y);
  EXPECT_GT(changed, 576 * 336 / 2) << "the board after the window";
}

TEST(TownGames, TheAmbushIsToldFirstThenEndsInTheRoomAndTheScriptWarpsBack) {
  const std::string script = kToTheTown + "19200 down Right\n20400 up Right\n" + Shot(20480, "ambush-before") +
                             "20530 down Up\n20790 up Up\n"                                // onto the ambush's stones
                             + Shot(21300, "ambush-rule") + "21600 tap Return 40\n" +      // its rule and keys
                             Shot(26800, "ambush") + "27800 down Left\n28100 up Left\n" +  // she walks freely
                             Shot(48800, "room") + "50700 tap Return 40\n" +               // the message in the room
                             Shot(51800, "home") + "52700 close\n52900 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_FALSE(ends.empty());
  EXPECT_NE(ends.back().find("map 100 at 696 232,"), std::string::npos) << ends.back();
  // The view shows the town again, not the room it left: the canal's blue.
  auto canal = [](const ::Shot& s) {
    int n = 0;
    for (int y = 32; y < 368; ++y)
      for (int x = 32; x < 608; ++x) {
        const int r = s.at(x, y) >> 16 & 255, g = s.at(x, y) >> 8 & 255, b = s.at(x, y) & 255;
        n += b > r + 60 && b > g + 20;
      }
    return n;
  };
  ExpectWindowOver(Frame("ambush-rule"), Frame("ambush-before"));
  const ::Shot room = Frame("room"), home = Frame("home");
  ASSERT_TRUE(room.ok() && home.ok());
  EXPECT_EQ(canal(room), 0);
  EXPECT_GT(canal(home), 1000);
}

}  // namespace
