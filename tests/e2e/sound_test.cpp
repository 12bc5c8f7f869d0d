// The running program without a sound device (the sound thread's life with
// one is shown by the shell's close run).
#include <gtest/gtest.h>

#include "e2e/run.h"

namespace {

const char* const kQuit =
    "300 close\n"
    "500 tap Return 40\n";  // "Yes"

TEST(Sound, WithoutADeviceTheGameSaysSoAndRunsMute) {
  ProgramRun run = RunProgram(kQuit, OSKAVIND_SAMPLE_DIR, "noaudio");
  EXPECT_EQ(run.exitCode, 0);
  const int said = run.Find("message box Error: Direct Sound initialize error!!");
  ASSERT_GE(said, 0);
  EXPECT_LT(said, run.Find("dialog 129 result 1")) << "said at start-up";
  EXPECT_TRUE(run.Traced("thread sound ended"));
}

}  // namespace
