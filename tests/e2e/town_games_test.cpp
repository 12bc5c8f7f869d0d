// The town's east stones in the running program on the sample tree: the inn
// (a night for 50 gold, the offer to save declined), the panel puzzle
// (scrambled, left to run out of time) and the ambush (thrown at while
// walking, ending in the room, and the script's warp back to the town, drawn
// again). The program traces what each event left; the frames are kept under
// the build folder (frames/e2e-town-*.bmp).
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

TEST(TownGames, ThePanelPuzzleRunsOutOfTimeAndKeepsTheLevel) {
  const std::string script = kToTheTown +
                             "19200 down Right\n20070 up Right\n"
                             "20200 down Up\n20460 up Up\n"                       // onto the puzzle's stones
                             + Shot(22000, "puzzle") + "64000 tap Return 40\n" +  // the time-out's message
                             "65000 close\n65200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_FALSE(ends.empty());
  EXPECT_NE(ends.back().find("map 100 at "), std::string::npos) << ends.back();
  EXPECT_EQ(ends.back().find(" 239="), std::string::npos) << "the level stays 0: " << ends.back();
}

TEST(TownGames, TheAmbushEndsInTheRoomAndTheScriptWarpsBack) {
  const std::string script = kToTheTown +
                             "19200 down Right\n20400 up Right\n"
                             "20530 down Up\n20790 up Up\n"                                  // onto the ambush's stones
                             + Shot(26000, "ambush") + "27000 down Left\n27300 up Left\n" +  // she walks freely
                             Shot(48000, "room") + "49900 tap Return 40\n" +                 // the message in the room
                             Shot(51000, "home") + "51900 close\n52100 tap Return 40\n";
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
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames/e2e-town-";
  const ::Shot room = ReadShot(folder + "room.bmp"), home = ReadShot(folder + "home.bmp");
  ASSERT_TRUE(room.ok() && home.ok());
  EXPECT_EQ(canal(room), 0);
  EXPECT_GT(canal(home), 1000);
}

}  // namespace
