// A new game in the running program on the sample tree, below the road of
// section 27: a chest opened twice, the second chest, the townsperson, the
// gate, the stone into the town and the one back. The program traces what
// each event left (map, position, money, items, story bytes); the frames of
// the cross-fade are kept under the build folder (frames/e2e-world-*.bmp).
// And a saved game whose party is hurt, rested on 左近's offer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

// The trace lines the events left, in order.
std::vector<std::string> EventEnds(const ProgramRun& run) {
  std::vector<std::string> ends;
  for (const std::string& l : run.trace)
    if (l.rfind("event ended:", 0) == 0) ends.push_back(l);
  return ends;
}

bool Has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

TEST(WorldNewGame, ChestsTownspersonGateAndTheWarps) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  auto shot = [&](int ms, const std::string& name) {
    return std::to_string(ms) + " shot " + folder + "/e2e-world-" + name + ".bmp\n";
  };
  // Space examines and talks; Return closes the message windows.
  const std::string script =
      "2000 tap Return 40\n"            // the prologue's page
      "4500 down Left\n6000 up Left\n"  // west along the road to the townsperson
      "6300 tap Space 40\n" +
      shot(6600, "talk") + "6900 tap Return 40\n" +
      "7300 down Down\n7900 up Down\n"                                 // down to the chest
      "8200 tap Space 40\n8800 tap Return 40\n"                        // opened
      "9200 tap Space 40\n9800 tap Return 40\n"                        // empty now
      "10200 tap Right 40\n10500 tap Space 40\n11100 tap Return 40\n"  // the money chest
      "11500 down Left\n12300 up Left\n"                               // to the gate
      "12600 tap Space 40\n" +
      shot(12900, "gate") + "13200 tap Return 40\n" + "13600 down Left\n13900 up Left\n" +  // through it onto the stone
      shot(14100, "fade") + shot(15000, "town") + "15300 down Down\n15800 up Down\n" +      // onto the stone back
      shot(17000, "back") +
      "17500 close\n"
      "17700 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = EventEnds(run);
  ASSERT_EQ(ends.size(), 10u);
  // The prologue and the arrival; then the townsperson, who changes nothing.
  EXPECT_TRUE(Has(ends[2], "map 27 at 562 268, money 200, items 0 0 0, valuables, story 0=1 100=1")) << ends[2];
  // The first chest: the ration (item 2), chest 20 marked (bit 4 of byte 242).
  EXPECT_TRUE(Has(ends[3], "at 562 300, money 200, items 0 0 0 2, valuables, story 0=1 100=1 242=16")) << ends[3];
  // Opened again: nothing more.
  EXPECT_EQ(ends[4], ends[3]);
  // The money chest: 1000 more, chest 21 marked too.
  EXPECT_TRUE(Has(ends[5], "money 1200, items 0 0 0 2, valuables, story 0=1 100=1 242=48")) << ends[5];
  // The gate opens; the stone behind it takes the player into the town, and
  // the one there back to the road.
  EXPECT_TRUE(Has(ends[6], "map 27 ")) << ends[6];
  EXPECT_TRUE(Has(ends[7], "map 100 at 56 248, money 1200")) << ends[7];
  EXPECT_TRUE(Has(ends[8], "map 27 at 600 268, money 1200")) << ends[8];
  EXPECT_TRUE(Has(ends[9], "map 27 at 600 268")) << "the arrival event: " << ends[9];
}

// The status window's HP, TP and MP bars of party row r, 72 x 8 each.
std::vector<uint32_t> Bars(const Shot& s, int r) {
  constexpr int kRowX[4] = {16, 172, 328, 484};
  std::vector<uint32_t> bars;
  for (int y : {398, 418, 438})
    for (int dy = 8; dy < 16; ++dy)
      for (int dx = 0; dx < 72; ++dx) bars.push_back(s.at(kRowX[r] + 68 + dx, y + dy));
  return bars;
}

TEST(WorldSaved, SakonsRestHealsTheParty) {
  // 日奈, 伊夜 and 義行 at 1 HP with no TP or MP left, 天心 whole; on the
  // road of section 27 above 左近's stone.
  std::string form =
      "magic \"QXN7\"\nmapname \"東海道\"\nscript \"MAP_027.VSR\"\nparty 0 1 2 5 - - - -\n"
      "map 27\nx 842\ny 268\nstory 0 1\nstory 100 1\n";
  for (int c : {0, 1, 2}) {
    form += Poke16(kChars + kCharSize * c + kHp, {1});
    form += Poke16(kChars + kCharSize * c + kTp, {0});
    form += Poke16(kChars + kCharSize * c + kMp, {0});
  }
  const std::string home = SaveHome("world-rest", form);
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames/e2e-world-rest-";
  std::filesystem::create_directories(std::string(OSKAVIND_BUILD_DIR) + "/frames");
  // Times from the title's first frame: the save loaded, down onto the
  // stone; his greeting, his offer taken (yes: the step down left the
  // cursor on no), his answer, the event's end.
  const std::string script = LoadFromTitle(0) + "6000 shot " + folder + "hurt.bmp\n" +
                             "6200 down Down\n6600 up Down\n"
                             "8500 tap Return 40\n9000 tap Up 40\n9300 tap Return 40\n10100 tap Return 40\n"
                             "10600 shot " +
                             folder +
                             "rested.bmp\n"
                             "11000 close\n11200 tap Return 40\n";
  const ProgramRun run = RunProgram(AfterShow(script), OSKAVIND_SAMPLE_DIR, "", "", home);
  std::filesystem::remove_all(home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = EventEnds(run);
  ASSERT_FALSE(ends.empty());
  EXPECT_TRUE(Has(ends.back(), " 104=1")) << "the offer taken: " << ends.back();
  const Shot hurt = ReadShot(folder + "hurt.bmp"), rested = ReadShot(folder + "rested.bmp");
  ASSERT_TRUE(hurt.ok() && rested.ok());
  // 天心's bars are full throughout; the others' are as full as hers only
  // after the rest.
  ASSERT_TRUE(Bars(hurt, 3) == Bars(rested, 3));
  for (int r : {0, 1, 2}) {
    EXPECT_FALSE(Bars(hurt, r) == Bars(hurt, 3)) << "row " << r << " hurt";
    EXPECT_TRUE(Bars(rested, r) == Bars(rested, 3)) << "row " << r << " rested";
  }
}

}  // namespace
