// The running program's sound: without a device (the sound thread's life with
// one is shown by the shell's close run), and as its recording on the virtual
// clock holds it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/audio.h"
#include "e2e/run.h"

namespace {

const char* const kQuit =
    "300 close\n"
    "500 tap Return 40\n";  // "Yes"

// A recording of this test's own under the build folder.
std::string RecordingPath(const std::string& name) {
  return std::string(OSKAVIND_BUILD_DIR) + "/e2e-" + std::to_string(getpid()) + "-" + name + ".wav";
}

TEST(Sound, WithoutADeviceTheGameSaysSoAndRunsMute) {
  ProgramRun run = RunProgram(kQuit, OSKAVIND_SAMPLE_DIR, "noaudio");
  EXPECT_EQ(run.exitCode, 0);
  const int said = run.Find("message box Error: Direct Sound initialize error!!");
  ASSERT_GE(said, 0);
  EXPECT_LT(said, run.Find("dialog 129 result 1")) << "said at start-up";
  EXPECT_TRUE(run.Traced("thread sound ended"));
}

TEST(Sound, TheRecordingHoldsTheShowsTrackThenTheTitlesMusicOnTheVirtualClock) {
  const std::string path = RecordingPath("title");
  ProgramRun run = RunProgram(AfterShow("1000 close\n1200 tap Return 40\n"), OSKAVIND_SAMPLE_DIR, "", "", "", path);
  ASSERT_EQ(run.exitCode, 0);
  const Audio rec = ReadAudio(path);
  ASSERT_TRUE(rec.ok());
  EXPECT_EQ(rec.rate, 48000u);
  // To the exit, a little after the answer to the quit dialog.
  EXPECT_GE(rec.Ms(rec.frames()), kShowSkipMs + 1200);
  EXPECT_LE(rec.Ms(rec.frames()), kShowSkipMs + 1400);
  // The show plays CD track 2 until the key skips it; the title's music 17
  // takes over at the sound thread's next poll and loops to the exit.
  const Heard track = FindSound(rec, ReadAudio(std::string(OSKAVIND_SAMPLE_DIR) + "/CD/TRACK02.WAV"), 0, kShowSkipMs);
  ASSERT_TRUE(track.found);
  EXPECT_NEAR(track.levelDb, 0, 0.01);
  const Heard title = FindSound(rec, ReadAudio(std::string(OSKAVIND_SAMPLE_DIR) + "/BGM/BGM17.WAV"), kShowSkipMs,
                                kShowSkipMs + 500, true);
  ASSERT_TRUE(title.found);
  EXPECT_NEAR(title.startMs, kShowSkipMs, 50 + 33);
  EXPECT_NEAR(track.endMs, title.startMs, 1) << "the track stops where the title's music starts";
  EXPECT_NEAR(title.levelDb, 0, 0.01);
  EXPECT_GE(title.endMs, rec.Ms(rec.frames()) - 200) << "until the exit closes the device";
  std::remove(path.c_str());
}

}  // namespace
