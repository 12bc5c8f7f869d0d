// The ending in the running program on the sample tree: a new game from the
// title, the old tablet above the road examined and its question answered yes; the field
// gives way to the ending show, whose pictures move and fade while keys do
// nothing, the moon coming down clear of the rolling names; the window is
// closed just before the show would reach the title.
// The frames are kept under the build folder (frames/e2e-show-*.bmp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

TEST(ShowRun, TheTabletPlaysTheEnding) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  auto shot = [&](int ms, const std::string& name) {
    return std::to_string(ms) + " shot " + folder + "/e2e-show-" + name + ".bmp\n";
  };
  // Times from the field's first frame of a new game.
  const std::string script =
      "2000 tap Return 40\n"              // the prologue's page
      "4300 down Up\n4700 up Up\n"        // up to the posts
      "4800 down Right\n4900 up Right\n"  // a step east, below the tablet
      "5000 down Up\n5100 up Up\n" +      // facing it
      shot(5300, "field") +
      "5400 tap Space 40\n" + shot(7000, "question") + "7100 tap Up 40\n7300 tap Return 40\n" +  // yes
      shot(8000, "ending-start") + "8500 tap Return 40\n" + shot(12000, "ending-middle") + shot(18700, "ending-late") +
      shot(20500, "ending-banner") +
      "20700 close\n"
      "20900 tap Return 40\n";  // "Yes", quit
  const ProgramRun run = RunProgram(FromTitle(script));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const Shot question = ReadShot(folder + "/e2e-show-question.bmp");
  const Shot start = ReadShot(folder + "/e2e-show-ending-start.bmp");
  const Shot middle = ReadShot(folder + "/e2e-show-ending-middle.bmp");
  const Shot late = ReadShot(folder + "/e2e-show-ending-late.bmp");
  const Shot banner = ReadShot(folder + "/e2e-show-ending-banner.bmp");
  ASSERT_TRUE(question.ok() && start.ok() && middle.ok() && late.ok() && banner.ok());
  // The whole screen is the show's: the sky reaches the corners the field's
  // frame holds, and it darkens towards the end.
  auto sum = [](uint32_t c) { return (c >> 16 & 255) + (c >> 8 & 255) + (c & 255); };
  EXPECT_NE(middle.at(0, 0), question.at(0, 0));
  EXPECT_GT(sum(middle.at(4, 470)), 0u);
  EXPECT_LT(sum(late.at(4, 470)), sum(middle.at(4, 470)));
  // The roll of names moved up between the two middle frames, and the key
  // pressed during the ending did not end it.
  int moved = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 300; x < 340; ++x) moved += middle.at(x, y) != start.at(x, y);
  EXPECT_GT(moved, 20 * 40);
  // The moon comes down beside the names' band (x 160-479), not across it:
  // its pale disc shows right of the band and nowhere in it.
  auto moonlit = [](const Shot& s, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = s.at(x, y);
        n += (c >> 16 & 255) > 200 && (c >> 8 & 255) > 190 && (c & 255) > 140 && (c & 255) < 235;
      }
    return n;
  };
  EXPECT_GT(moonlit(middle, 480, kW), 3000) << "the moon";
  EXPECT_LT(moonlit(middle, 160, 480), 100) << "the moon behind the names";
  // The banner's gold frame shows once the names have passed above it, and
  // not while they roll through its place.
  EXPECT_GT(sum(banner.at(162, 362)), 400u) << std::hex << banner.at(162, 362);
  EXPECT_LT(sum(middle.at(162, 362)), 400u) << std::hex << middle.at(162, 362);
}

// Start-up: the logo movie, then the opening show, whose pictures move on
// without input; a key ends it and the title follows.
TEST(ShowRun, TheOpeningFollowsTheLogoAndAKeyLeadsToTheTitle) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  auto shot = [&](int ms, const std::string& name) {
    return std::to_string(ms) + " shot " + folder + "/e2e-opening-" + name + ".bmp\n";
  };
  const std::string script = shot(1000, "logo") + shot(2600, "early") + shot(4000, "later") +
                             "4200 tap Return 40\n"    // ends the show
                             "4600 tap Return 40\n" +  // skips the title's cards
                             shot(5000, "title") +
                             "5300 close\n5500 tap Return 40\n";
  const ProgramRun run = RunProgram(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot logo = ReadShot(folder + "/e2e-opening-logo.bmp");
  const Shot early = ReadShot(folder + "/e2e-opening-early.bmp");
  const Shot later = ReadShot(folder + "/e2e-opening-later.bmp");
  const Shot title = ReadShot(folder + "/e2e-opening-title.bmp");
  ASSERT_TRUE(logo.ok() && early.ok() && later.ok() && title.ok());
  auto diff = [](const Shot& a, const Shot& b) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
  };
  EXPECT_GT(diff(logo, early), kW * kH / 4) << "the show follows the movie";
  EXPECT_GT(diff(early, later), kW * kH / 8) << "the show moves on by itself";
  // The whole title logo: the first card's red and the sun's yellow.
  EXPECT_EQ(title.at(100, 128) & 0xF8F8F8, 0xE03028u & 0xF8F8F8) << std::hex << title.at(100, 128);
  EXPECT_EQ(title.at(500, 90) & 0xF8F8F8, 0xF8E840u & 0xF8F8F8) << std::hex << title.at(500, 90);
}

}  // namespace
