// The running program's sound: without a device (the sound thread's life with
// one is shown by the shell's close run), and as its recording on the virtual
// clock holds it: the show's track and the title's music, a music change and
// a voice cut by a key without a click, the music volume setting.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "e2e/audio.h"
#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

// A recording of this test's own under the build folder.
std::string RecordingPath(const std::string& name) {
  return std::string(OSKAVIND_BUILD_DIR) + "/e2e-" + std::to_string(getpid()) + "-" + name + ".wav";
}

// A sound file of the sample tree, by its path under the tree.
Audio SampleSound(const std::string& path) { return ReadAudio(std::string(OSKAVIND_SAMPLE_DIR) + "/" + path); }

// The title's music, the world map's CD track and the voice of 左近's stone.
const char* const kTitleMusic = "BGM/BGM17.WAV";
const char* const kRoadTrack = "CD/TRACK03.WAV";
const char* const kStepOnVoice = "VOICE/V027_01.WAV";

constexpr double kFrameMs = 1000.0 / 30;
// A step between two samples no music of the sample tree makes by itself
// where these runs measure (theirs stay below 1000): a click.
constexpr float kClickStep = 1500;

// The box comes once in the run: at start-up, not again when the logo movie
// or a movie post's movie gives the device back.
TEST(Sound, WithoutADeviceTheGameSaysSoOnceAndRunsMute) {
  const ProgramRun run = RunProgram(
      FromTitle("2000 tap Return 40\n4300 down Up\n4700 up Up\n4800 tap Space 40\n"                 // the travel post
                "16500 down Left\n17000 up Left\n17100 down Up\n17200 up Up\n17300 tap Space 40\n"  // a movie post
                "19000 button left down\n19040 button left up\n20000 tap Return 40\n"
                "21000 close\n21200 tap Return 40\n"),
      OSKAVIND_SAMPLE_DIR, "noaudio");
  EXPECT_EQ(run.exitCode, 0);
  const std::string box = "message box Error: Direct Sound initialize error!!";
  EXPECT_EQ(std::count(run.trace.begin(), run.trace.end(), box), 1);
  EXPECT_LT(run.Find(box), run.Find("dialog 129 result 1")) << "said at start-up";
  EXPECT_EQ(run.Starting("event ended: map 27 at 626 240,").size(), 1u) << "the movie post's event";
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
  // The file ends as the player hears the exit: the music fading out after
  // the close without a step, down to its last step before silence.
  const double endMs = rec.Ms(rec.frames());
  EXPECT_LT(LargestStep(rec, endMs - 20, endMs).size, kClickStep);
  const size_t last = rec.frames() - 1;
  EXPECT_LE(std::max(std::fabs(rec.samples[2 * last]), std::fabs(rec.samples[2 * last + 1])), 32767 / 150)
      << "faded out at the end";
  std::remove(path.c_str());
}

// The new game's prologue page is turned late enough that the title's music
// is at its loudest when the field's takes over: a cut there would click.
TEST(Sound, TheTitlesMusicFadesIntoTheFieldsWithoutAClick) {
  const std::string path = RecordingPath("change");
  const ProgramRun run = RunProgram(FromTitle("2300 tap Return 40\n3500 close\n3700 tap Return 40\n"),
                                    OSKAVIND_SAMPLE_DIR, "", "", "", path);
  ASSERT_EQ(run.exitCode, 0);
  const Audio rec = ReadAudio(path);
  const Heard title = FindSound(rec, SampleSound(kTitleMusic), kShowSkipMs, kShowSkipMs + 500, true);
  ASSERT_TRUE(title.found);
  const Heard road = FindSound(rec, SampleSound(kRoadTrack), title.endMs - 100, title.endMs + 100, true);
  ASSERT_TRUE(road.found);
  EXPECT_GT(road.match, 0.99) << "the road's track alone";
  EXPECT_NEAR(road.levelDb, 0, 0.01);
  // The field's music starts where the title's was stopped, soon after the
  // page: the fade-out takes no time from it.
  EXPECT_NEAR(title.endMs, road.startMs, 5);
  EXPECT_GT(road.startMs, kNewGameMs + 2300);
  EXPECT_LT(road.startMs, kNewGameMs + 2300 + 150);
  const Step step = LargestStep(rec, road.startMs - 10, road.startMs + 10);
  EXPECT_LT(step.size, kClickStep) << "a click at " << step.atMs << " ms";
  std::remove(path.c_str());
}

// The voice of 左近's stone beside the road, a step-on cell, recorded with
// frames saved every 10 ms around it: it starts with the frame that shows its
// window (at the top of the view), and the key pressed while it sounds (about
// 0.7 s in) cuts it within a frame, without a click.
TEST(Sound, TheStepOnCellsVoiceStartsWithItsWindowAndAKeyCutsIt) {
  const std::string path = RecordingPath("voice");
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  const auto shotPath = [&](int ms) { return folder + "/e2e-sound-voice-" + std::to_string(ms) + ".bmp"; };
  // How soon a key is seen depends, by up to a frame, on where it falls
  // between the input thread's 32 ms polls and the frames (which meet again
  // every 800 ms): the key comes on a multiple of 800 ms from the start.
  constexpr int kFirstShot = 6000, kLastShot = 6300, kKey = 6900;
  // East along the road above the stone, then down onto it.
  std::string script = "2000 tap Return 40\n4500 down Right\n5830 up Right\n6000 down Down\n6300 up Down\n";
  for (int ms = kFirstShot; ms <= kLastShot; ms += 10) script += std::to_string(ms) + " shot " + shotPath(ms) + "\n";
  script += std::to_string(kKey) + " tap Return 40\n7800 close\n8000 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "", "", "", path);
  ASSERT_EQ(run.exitCode, 0);
  const Audio rec = ReadAudio(path);
  const Audio voiceFile = SampleSound(kStepOnVoice);
  const Heard voice = FindSound(rec, voiceFile, kNewGameMs + kFirstShot, kNewGameMs + kLastShot);
  ASSERT_TRUE(voice.found);
  EXPECT_NEAR(voice.levelDb, 0, 0.5) << "over the road's music";
  // The window: the first frame whose window rectangle is as it stays.
  const Shot last = ReadShot(shotPath(kLastShot));
  ASSERT_TRUE(last.ok());
  int shown = -1;
  for (int ms = kFirstShot; ms <= kLastShot && shown < 0; ms += 10) {
    const Shot s = ReadShot(shotPath(ms));
    int same = 0, count = 0;
    for (int y = 40; y < 168; ++y)
      for (int x = 102; x < 538; ++x, ++count) same += s.at(x, y) == last.at(x, y);
    if (same > count * 95 / 100) shown = ms;
  }
  for (int ms = kFirstShot; ms <= kLastShot; ms += 10) std::remove(shotPath(ms).c_str());
  ASSERT_GT(shown, kFirstShot) << "the window was not yet shown in the first frame";
  // Shown in a frame presented after shown - 10 and by shown.
  EXPECT_GE(voice.startMs, kNewGameMs + shown - 10 - kFrameMs);
  EXPECT_LE(voice.startMs, kNewGameMs + shown + kFrameMs);
  // The key cuts it within a frame, long before its end, and smoothly.
  const double length = voiceFile.Ms(voiceFile.frames());
  ASSERT_GT(voice.startMs + length, kNewGameMs + kKey + 200) << "still playing when the key comes";
  EXPECT_GE(voice.endMs, kNewGameMs + kKey);
  EXPECT_LE(voice.endMs, kNewGameMs + kKey + 2 * kFrameMs);
  // Heard at its level up to the key: the cut comes where it sounds.
  const Audio voiceHeard = AtRate(voiceFile, rec.rate);
  const size_t before = rec.FrameAt(kNewGameMs + kKey - 10), inVoice = before - rec.FrameAt(voice.startMs);
  const size_t span = rec.FrameAt(kNewGameMs + kKey) - before;
  double rs = 0, ss = 0;
  audio_detail::Project(rec, voiceHeard, before, inVoice, span, false, &rs, &ss);
  EXPECT_GT(std::sqrt(ss / (2.0 * span)), 2000) << "the voice sounds there";
  EXPECT_NEAR(rs / ss, 1.0, 0.1) << "at its level just before the cut";
  const Step playing = LargestStep(rec, voice.startMs + 50, voice.endMs - 10);
  const Step cut = LargestStep(rec, voice.endMs - 5, voice.endMs + 5);
  EXPECT_LE(cut.size, playing.size + 100) << "a click at " << cut.atMs << " ms";
  std::remove(path.c_str());
}

// The music volume setting, read at start-up, sets the level of the title's
// music: at 100 (of 128) it plays 5.47 dB below the file (the other levels of
// the curve are a table of the sound module's tests).
TEST(Sound, TheMusicVolumeSettingSetsTheTitlesMusicLevel) {
  const std::string settings = RecordingPath("volume") + ".ini", path = RecordingPath("volume");
  std::ofstream(settings) << "[Software\\KZP\\MIRVALEK]\nBGMVolume = dword:00000064\n";
  const ProgramRun run =
      RunProgram(AfterShow("700 close\n900 tap Return 40\n"), OSKAVIND_SAMPLE_DIR, "", settings, "", path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Heard title = FindSound(ReadAudio(path), SampleSound(kTitleMusic), kShowSkipMs, kShowSkipMs + 100, true);
  EXPECT_TRUE(title.found);
  EXPECT_NEAR(title.levelDb, -5.47, 0.01);
  std::remove(path.c_str());
  std::remove(settings.c_str());
}

}  // namespace
