// A battle in the running program on the sample tree: a new game, a step
// east and up to the battle post, whose script opens a fight with the field's
// negative; the player confirms each member's attack and its target with the
// keyboard round after round until the enemies are gone, and the script goes
// on with its word. The frames are kept under the build folder
// (frames/e2e-battle-*.bmp).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

TEST(BattleRun, ThePostsFightIsWonByConfirmingEachMembersAttack) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  auto shot = [&](int ms, const std::string& name) {
    return std::to_string(ms) + " shot " + folder + "/e2e-battle-" + name + ".bmp\n";
  };
  // Times from the field's first frame of a new game.
  std::string script =
      "2000 tap Return 40\n"              // the prologue's page
      "4300 down Right\n4660 up Right\n"  // east along the road
      "4700 down Up\n5000 up Up\n" +      // below the post
      shot(5100, "field") +
      "5200 tap Space 40\n" + shot(9800, "command") + shot(17000, "fight") + shot(43000, "after");
  // Each member's command and target confirmed, round after round, and the
  // result window closed; one press more closes the script's word.
  for (int t = 10000; t < 38600; t += 350) script += std::to_string(t) + " tap Return 40\n";
  script += "41500 tap Return 40\n44000 close\n44200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  int scripts = 0;
  std::string lastEnd;
  for (const std::string& l : run.trace) {
    scripts += l.rfind("battle script ", 0) == 0;
    if (l.rfind("event ended:", 0) == 0) lastEnd = l;
  }
  EXPECT_GT(scripts, 4) << "the members' and the enemies' actions played their scripts";
  // The post's script went on after the victory: its mark, and the reward.
  EXPECT_NE(lastEnd.find(" 105=1"), std::string::npos) << lastEnd;
  int money = 0;
  ASSERT_NE(lastEnd.find(", money "), std::string::npos) << lastEnd;
  std::sscanf(lastEnd.c_str() + lastEnd.find(", money ") + 8, "%d", &money);
  EXPECT_GT(money, 200) << lastEnd;

  const Shot field = ReadShot(folder + "/e2e-battle-field.bmp");
  const Shot fight = ReadShot(folder + "/e2e-battle-fight.bmp");
  const Shot after = ReadShot(folder + "/e2e-battle-after.bmp");
  ASSERT_TRUE(field.ok() && fight.ok() && after.ok());
  int differs = 0, back = 0;
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x) {
      differs += fight.at(x, y) != field.at(x, y);
      back += (after.at(x, y) & 0xE0E0E0) == (field.at(x, y) & 0xE0E0E0);
    }
  EXPECT_GT(differs, 576 * 336 / 2) << "the battle view replaced the field";
  EXPECT_GT(back, 576 * 336 / 4) << "the field came back after the battle";
}

}  // namespace
