// The running program's sound: without a device (the sound thread's life with
// one is shown by the shell's close run), and as its recording on the virtual
// clock holds it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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

// A sound file of the sample tree, by its path under the tree.
Audio SampleSound(const std::string& path) { return ReadAudio(std::string(OSKAVIND_SAMPLE_DIR) + "/" + path); }

// The title's music.
const char* const kTitleMusic = "BGM/BGM17.WAV";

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
  const Heard track = FindSound(rec, SampleSound("CD/TRACK02.WAV"), 0, kShowSkipMs);
  ASSERT_TRUE(track.found);
  EXPECT_NEAR(track.levelDb, 0, 0.01);
  const Heard title = FindSound(rec, SampleSound(kTitleMusic), kShowSkipMs, kShowSkipMs + 500, true);
  ASSERT_TRUE(title.found);
  EXPECT_NEAR(title.startMs, kShowSkipMs, 50 + 33);
  // The quiet track under the louder music: its end is found within some ms.
  EXPECT_NEAR(track.endMs, title.startMs, 20) << "the track stops where the title's music starts";
  EXPECT_NEAR(title.levelDb, 0, 0.01);
  EXPECT_GE(title.endMs, rec.Ms(rec.frames()) - 200) << "until the exit closes the device";
  std::remove(path.c_str());
}

// The music volume setting, read at start-up, sets the level of the title's
// music: the cosine law of the level 0-128.
TEST(Sound, TheMusicVolumeSettingSetsTheTitlesMusicLevel) {
  const struct {
    int volume;
    double db;  // 1 for silence
  } cases[] = {{128, 0}, {100, -5.47}, {80, -16.14}, {64, -29.30}, {0, 1}};
  const Audio music = SampleSound(kTitleMusic);
  for (const auto& c : cases) {
    const std::string settings = RecordingPath("volume") + ".ini", path = RecordingPath("volume");
    char value[16];
    std::snprintf(value, sizeof value, "%08x", c.volume);
    std::ofstream(settings) << "[Software\\KZP\\MIRVALEK]\nBGMVolume = dword:" << value << "\n";
    const ProgramRun run =
        RunProgram(AfterShow("700 close\n900 tap Return 40\n"), OSKAVIND_SAMPLE_DIR, "", settings, "", path);
    ASSERT_EQ(run.exitCode, 0) << c.volume;
    const Audio rec = ReadAudio(path);
    if (c.db > 0) {
      EXPECT_LT(LevelDb(rec, kShowSkipMs + 100, kShowSkipMs + 600), -150) << "silent at volume 0";
    } else {
      const Heard title = FindSound(rec, music, kShowSkipMs, kShowSkipMs + 100, true);
      EXPECT_TRUE(title.found) << c.volume;
      EXPECT_NEAR(title.levelDb, c.db, 0.01) << c.volume;
    }
    std::remove(path.c_str());
    std::remove(settings.c_str());
  }
}

}  // namespace
