// The program's start, frames and shut-down through the exit dialog.
#include <gtest/gtest.h>

#include <cstdio>

#include "e2e/run.h"

TEST(Shell, CloseAsksAndNoKeepsTheGameRunningUntilYes) {
  const std::string shot = std::string(OSKAVIND_BUILD_DIR) + "/e2e-shell-shot.bmp";
  ProgramRun run = RunProgram(
      "2500 close\n"          // during the opening show, after the logo
      "2700 tap Escape 40\n"  // Esc in the dialog answers "No"
      "3500 shot " +
      shot +
      "\n"
      "3600 tap Escape 40\n"    // Esc in the game closes the window
      "3800 tap Return 40\n");  // Enter answers "Yes"
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.errors.find("cannot load"), std::string::npos) << "the sample tree is whole: " << run.errors;
  const int firstNo = run.Find("dialog 129 result 0");
  const int stillRunning = run.Find("shot " + shot);
  const int yes = run.Find("dialog 129 result 1");
  ASSERT_GE(firstNo, 0);
  ASSERT_GE(stillRunning, 0) << "frames are presented after answering No";
  ASSERT_GE(yes, 0);
  EXPECT_LT(firstNo, stillRunning);
  EXPECT_LT(stillRunning, yes);
  // Both threads run until the answer and end after it, before the program
  // returns; with a sound device nothing is said about sound.
  for (const char* thread : {"thread input ended", "thread sound ended"}) {
    const int ended = run.Find(thread);
    ASSERT_GE(ended, 0) << thread;
    EXPECT_LT(yes, ended) << thread;
  }
  EXPECT_FALSE(run.Traced("message box Error: Direct Sound initialize error!!"));
  std::remove(shot.c_str());
}

// A key typed right behind the Escape that opens the exit dialog, before the
// dialog came up, answers the dialog instead of reaching the game.
TEST(Shell, KeyQueuedBehindEscapeAnswersTheDialog) {
  ProgramRun run = RunProgram(
      "500 down Escape\n"
      "500 down Return\n"  // Enter presses "Yes"
      "540 up Escape\n"
      "540 up Return\n"
      "1500 tap Escape 40\n"  // if Enter went elsewhere: "No", then closed for good
      "2000 close\n"
      "2200 tap Return 40\n");
  EXPECT_EQ(run.exitCode, 0);
  const int yes = run.Find("dialog 129 result 1"), no = run.Find("dialog 129 result 0");
  ASSERT_GE(yes, 0);
  EXPECT_TRUE(no < 0 || no > yes) << "the first answer is Enter's Yes";
}

// A file named DATA holds no data tree: said like a missing DATA folder.
TEST(Shell, AFileNamedDataIsSaidLikeAMissingDataFolder) {
  char pattern[] = "/tmp/oskavind-e2e-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  std::ofstream(folder + "/DATA") << "not a folder";
  ProgramRun run = RunProgram("300 close\n400 tap Return 40\n", folder);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.errors.find("there is no DATA folder in the working directory"), std::string::npos) << run.errors;
  std::remove((folder + "/DATA").c_str());
  rmdir(folder.c_str());
}
