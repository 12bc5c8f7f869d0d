// Clicks whose button goes down and up again at once (a touchpad's tap, a
// scripted click), in the running program on the sample tree at either
// frame skip: each is one press, seen by the title menu, the options' lists,
// their yes/no window and sub-lists, the prologue's page, the battle's command
// window and its target choice, and the yes/no window of an event. The frames
// are kept under the build folder (frames/e2e-click-*.bmp).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

std::string Frame(const std::string& name) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  return folder + "/e2e-click-" + name + ".bmp";
}

// The pointer moved to (x, y), and a left click pressed and released in the
// same millisecond 100 ms later.
std::string Click(int ms, int x, int y) {
  const std::string at = std::to_string(ms + 100);
  return std::to_string(ms) + " mouse " + std::to_string(x) + " " + std::to_string(y) + "\n" + at +
         " button left down\n" + at + " button left up\n";
}

// A settings file of the test's own with these values; the program adds the
// rest.
std::string Settings(const std::string& name, const std::string& values) {
  const std::string path =
      std::string(OSKAVIND_BUILD_DIR) + "/e2e-click-" + name + "-" + std::to_string(getpid()) + ".ini";
  std::ofstream(path) << "[Software\\KZP\\MIRVALEK]\n" << values;
  return path;
}

std::string Dword(const char* name, int value) {
  char line[64];
  std::snprintf(line, sizeof line, "%s = dword:%08x\n", name, value);
  return line;
}

// Clicks alone, from the title: the options, where the reset is asked and
// answered yes, the detail set back to the run's frame skip and the volume to
// 小, and the screen left with 結束; a new game, its page, and on the road the
// post's fight, whose four members each take the attack icon and a target.
TEST(ClickRun, AClickDownAndUpAtOnceActsInTheListsTheOptionsAndTheBattleAtEitherFrameSkip) {
  for (const int skip : {1, 2}) {
    const std::string settings = Settings("options" + std::to_string(skip),
                                          Dword("WordSkip", 0) + Dword("FrameSkip", skip) + Dword("BGMVolume", 128));
    // Rows of the options' main list at (48, 64), and of its sub-lists at
    // (296, 80): 20 pixels each.
    auto mainRow = [](int r) { return 82 + 20 * r; };
    auto subRow = [](int r) { return 98 + 20 * r; };
    std::string s = "300 tap Return 40\n800 tap Return 40\n" + Click(2900, 320, 400);  // the title's options row
    s += Click(3500, 100, mainRow(4)) + Click(3800, 100, mainRow(4));              // 回復初期設定: the question
    s += Click(4300, 330, subRow(0)) + Click(4600, 330, subRow(0));                // 是
    s += Click(5100, 100, mainRow(1)) + Click(5400, 100, mainRow(1));              // 動作精細度
    s += Click(5900, 330, subRow(skip - 1)) + Click(6200, 330, subRow(skip - 1));  // this run's frame skip
    s += Click(6700, 100, mainRow(2)) + Click(7000, 100, mainRow(2));              // 事件BGM音量
    s += Click(7500, 316, subRow(2)) + Click(7800, 316, subRow(2));                // 小
    s += Click(8300, 100, mainRow(5)) + Click(8600, 100, mainRow(5));              // 結束
    s += Click(9300, 320, 286);  // the title's new game; the field from about 10.5 s on
    constexpr int kField = 10500;
    std::string field = Click(2000, 320, 286) +  // the prologue's page
                        "4300 down Right\n4660 up Right\n4700 down Up\n5000 up Up\n5200 tap Space 40\n";  // the post
    for (int m = 0; m < 4; ++m) field += Click(10000 + 800 * m, 220, 66) + Click(10400 + 800 * m, 300, 250);
    field += "16000 close\n16200 tap Return 40\n";
    const ProgramRun run = RunProgram(AfterShow(s + Shift(field, kField)), OSKAVIND_SAMPLE_DIR, "", settings);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string written = ReadFile(settings);
    EXPECT_NE(written.find(Dword("WordSkip", 1)), std::string::npos) << "no reset at frame skip " << skip << written;
    EXPECT_NE(written.find(Dword("FrameSkip", skip)), std::string::npos) << written;
    EXPECT_NE(written.find(Dword("BGMVolume", 80)), std::string::npos) << "no 小 at frame skip " << skip << written;
    EXPECT_EQ(run.Starting("event ended:").size(), 2u) << "the new game and its page, at frame skip " << skip;
    EXPECT_FALSE(run.Starting("battle script ").empty()) << "the round did not start at frame skip " << skip;
    std::remove(settings.c_str());
  }
}

// The old tablet above the road, walked up to and examined: the Up of the
// walk, pending since nobody asked for it, moves its question to 否 on its
// first pass. A click down and up at once on 是 picks it and a second one
// confirms it: the ending plays.
TEST(ClickRun, ClicksDownAndUpAtOnceAnswerTheTabletsQuestionAtEitherFrameSkip) {
  for (const int skip : {1, 2}) {
    const std::string settings = Settings("tablet" + std::to_string(skip), Dword("FrameSkip", skip));
    const std::string question = Frame("question-" + std::to_string(skip)),
                      picked = Frame("picked-" + std::to_string(skip)), after = Frame("after-" + std::to_string(skip));
    const std::string script =
        "2000 tap Return 40\n"
        "4300 down Up\n4700 up Up\n4800 down Right\n4900 up Right\n5000 down Up\n5100 up Up\n"
        "5400 tap Space 40\n7000 shot " +
        question + "\n" + Click(7100, 470, 176) + "7600 shot " + picked + "\n" + Click(7700, 470, 176) + "9200 shot " +
        after + "\n9600 close\n9800 tap Return 40\n";
    const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "", settings);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const Shot asked = ReadShot(question), chosen = ReadShot(picked), shown = ReadShot(after);
    ASSERT_TRUE(asked.ok() && chosen.ok() && shown.ok());
    // The red bar of the yes/no window at (440, 160) stands on the row chosen.
    auto red = [](const Shot& s, int y) {
      int n = 0;
      for (int x = 450; x < 510; ++x) {
        const uint32_t p = s.at(x, y);
        n += static_cast<int>(p >> 16) > static_cast<int>((p >> 8) & 255) + 60;
      }
      return n;
    };
    EXPECT_LT(red(asked, 170), red(asked, 190))
        << "the walk's pending Up did not reach the question at frame skip " << skip;
    EXPECT_GT(red(chosen, 170), red(chosen, 190)) << "the first click did not pick 是 at frame skip " << skip;
    // The ending's pictures reach the corners the field's frame held.
    EXPECT_NE(shown.at(0, 0), asked.at(0, 0)) << "no ending at frame skip " << skip;
    EXPECT_EQ(run.Starting("event ended:").size(), 2u) << "the question answered 否 at frame skip " << skip;
    std::remove(settings.c_str());
  }
}

}  // namespace
