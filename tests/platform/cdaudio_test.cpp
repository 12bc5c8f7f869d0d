#include "platform/cdaudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "e2e/audio.h"
#include "platform/audio.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "support/audio.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

class CdTest : public ::testing::Test {
 protected:
  void SetUp() override { audio_ = PlatAudioOpen(nullptr); }
  void TearDown() override {
    PlatCdClose(device_);
    PlatAudioClose(audio_);
  }
  int Open() {
    device_ = PlatCdOpen(dir_.path().c_str());
    EXPECT_GT(device_, 0);
    EXPECT_TRUE(PlatCdSetTimeFormatTmsf(device_));
    return device_;
  }
  uint32_t Mode() {
    uint32_t mode = 0;
    EXPECT_TRUE(PlatCdStatus(device_, PLAT_CD_STATUS_MODE, &mode));
    return mode;
  }

  TempDir dir_;
  TestModeScope testMode_;
  PlatAudio* audio_ = nullptr;
  int device_ = -1;
};

TEST_F(CdTest, NoTrackFileNoDisc) {
  EXPECT_EQ(PlatCdOpen(dir_.path().c_str()), -1);
  WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.1f, 0);  // no frames: no audio either
  EXPECT_EQ(PlatCdOpen(dir_.path().c_str()), -1);
}

// A track file that cannot serve is said once at opening and its track plays
// as silence; one cut short plays what it holds, and is said too. The disc
// holds every track a disc can, whether or not its file holds audio.
TEST_F(CdTest, ABrokenTrackFileIsSaidOnce) {
  const PlatWaveFormat f = WavePcmFormat(48000, 1, 16);
  std::vector<uint8_t> cut = WavePcmFile(f, WaveSamples(f, std::vector<float>(480, 0.25f)));
  mkdir((dir_.path() + "/CD").c_str(), 0777);
  WaveWriteFile(dir_.path() + "/CD/TRACK04.WAV", std::vector<uint8_t>(cut.begin(), cut.begin() + 30));
  cut.resize(cut.size() - 480);
  WaveWriteFile(dir_.path() + "/CD/TRACK03.WAV", cut);
  const std::string said = StderrOf([&] {
    Open();
    PlatCdClose(device_);
    Open();
    EXPECT_TRUE(PlatCdPlay(device_, 4, 0));
    EXPECT_EQ(LeftAt(RenderFrames(100), 50), 0.0f);
    EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED);
  });
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  for (const std::string& part :
       {"cannot load CD\\TRACK04.WAV (" + dir_.path() + "/CD/TRACK04.WAV): malformed: it has no whole format chunk",
        "CD\\TRACK03.WAV (" + dir_.path() +
            "/CD/TRACK03.WAV) is damaged: truncated: its data chunk claims 960 bytes, the file holds 480 of them; it "
            "plays what it holds"})
    EXPECT_NE(said.find(part), std::string::npos) << part << " in: " << said;
  uint32_t tracks = 0;
  ASSERT_TRUE(PlatCdStatus(device_, PLAT_CD_STATUS_TRACKS, &tracks));
  EXPECT_EQ(tracks, 99u);
  ASSERT_TRUE(PlatCdPlay(device_, 3, 0));
  EXPECT_NEAR(LeftAt(RenderFrames(100), 50), 0.25f, 0.001f);
}

// A track the disc lists but that was not ripped is no missing drive: its play
// succeeds and is silent, ending at once, and is said once; the other tracks
// play, and a play running through it skips it.
TEST_F(CdTest, ATrackWithoutAFilePlaysAsSilenceSaidOnce) {
  WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.25f, 480);
  WriteConstantWave(dir_.path() + "/CD/TRACK04.WAV", 0.5f, 480);
  Open();
  const std::string said = StderrOf([&] {
    for (int round = 0; round < 3; ++round) {
      EXPECT_TRUE(PlatCdPlay(device_, 3, 4)) << round;
      EXPECT_EQ(LeftAt(RenderFrames(100), 50), 0.0f);
      EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED);
    }
  });
  ExpectOneLine(said, {"CD track 3 has no file CD\\TRACK03.WAV under " + dir_.path() + ": it stays silent"});
  ASSERT_TRUE(PlatCdPlay(device_, 4, 0));
  EXPECT_NEAR(LeftAt(RenderFrames(600), 50), 0.5f, 0.001f);  // played out: no fade under the next play
  ASSERT_TRUE(PlatCdPlay(device_, 2, 0));
  const std::vector<int16_t> out = RenderFrames(1000);
  EXPECT_NEAR(LeftAt(out, 100), 0.25f, 0.001f);
  EXPECT_NEAR(LeftAt(out, 700), 0.5f, 0.001f) << "track 3 skipped";
  EXPECT_EQ(LeftAt(out, 990), 0.0f);
}

TEST_F(CdTest, TracksStreamAsTheMixerPlaysASound) {
  // Longer than the blocks the disc reads, at a rate that needs resampling.
  const PlatWaveFormat f = WavePcmFormat(22050, 2, 16);
  std::vector<float> values;
  for (int i = 0; i < 30000; ++i) {
    values.push_back(0.6f * std::sin(i * 0.05f));
    values.push_back(0.4f * std::cos(i * 0.031f));
  }
  const std::vector<uint8_t> samples = WaveSamples(f, values);
  mkdir((dir_.path() + "/cd").c_str(), 0777);  // letter case does not matter
  WaveWriteFile(dir_.path() + "/cd/track02.wav", WavePcmFile(f, samples));
  Open();
  uint32_t tracks = 0;
  ASSERT_TRUE(PlatCdStatus(device_, PLAT_CD_STATUS_TRACKS, &tracks));
  EXPECT_EQ(tracks, 99u) << "the most a disc holds";
  ASSERT_TRUE(PlatCdPlay(device_, 2, 0));
  const std::vector<int16_t> disc = RenderFrames(70000);
  EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED);
  PlatCdStop(device_);

  PlatSound* s = PlatSoundCreate(audio_, f, samples.size(), 0);
  PlatSoundWrite(s, samples.data(), samples.size());
  PlatSoundPlay(s, false);
  const std::vector<int16_t> sound = RenderFrames(70000);
  PlatSoundRelease(s);
  EXPECT_EQ(disc, sound);
}

// Without a sound device the disc still moves on by the clock.
TEST_F(CdTest, WithoutASoundDeviceAPlayEndsByTheClock) {
  PlatAudioClose(audio_);
  audio_ = nullptr;
  WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.25f, 4800);  // 100 ms
  WriteConstantWave(dir_.path() + "/CD/TRACK03.WAV", 0.25f, 4800);
  Open();
  ASSERT_TRUE(PlatCdPlay(device_, 2, 0));
  PlatTestAdvance(150);
  EXPECT_EQ(Mode(), PLAT_CD_MODE_PLAYING);
  PlatTestAdvance(60);
  EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED);
  ASSERT_TRUE(PlatCdPlay(device_, 2, 3));
  PlatTestAdvance(110);
  EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED) << "the play ends at the start of track 3";
}

// A read that fails ends the track for that play; the next play finds it whole.
TEST_F(CdTest, AFailedReadEndsOnlyThatPlay) {
  const std::string track = dir_.path() + "/CD/TRACK02.WAV";
  WriteConstantWave(track, 0.25f, 480);
  Open();
  ASSERT_EQ(rename(track.c_str(), (track + ".away").c_str()), 0);
  ASSERT_TRUE(PlatCdPlay(device_, 2, 0));
  EXPECT_EQ(LeftAt(RenderFrames(100), 50), 0.0f);
  EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED);
  ASSERT_EQ(rename((track + ".away").c_str(), track.c_str()), 0);
  ASSERT_TRUE(PlatCdPlay(device_, 2, 0));
  EXPECT_NEAR(LeftAt(RenderFrames(100), 50), 0.25f, 0.001f);
}

// A disc stopped, paused, moved to another track or closed while it plays
// says so at once and fades out in the mix; the track it moves to plays at
// once.
TEST_F(CdTest, ADiscCutWhileItPlaysFadesOut) {
  WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.5f, 48000);
  WriteConstantWave(dir_.path() + "/CD/TRACK03.WAV", 0.25f, 48000);
  Open();
  const struct {
    const char* name;
    bool (*cut)(int device);
    uint32_t mode;
    float next;
  } cases[] = {
      {"stop", [](int d) { return PlatCdStop(d); }, PLAT_CD_MODE_STOPPED, 0},
      {"pause", [](int d) { return PlatCdPause(d); }, PLAT_CD_MODE_PAUSED, 0},
      {"seek", [](int d) { return PlatCdSeek(d, 3); }, PLAT_CD_MODE_STOPPED, 0},
      {"play", [](int d) { return PlatCdPlay(d, 3, 0); }, PLAT_CD_MODE_PLAYING, 0.25f},
      {"close", [](int d) { return PlatCdClose(d), true; }, 0, 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(PlatCdPlay(device_, 2, 0)) << c.name;
    RenderFrames(100);
    ASSERT_TRUE(c.cut(device_)) << c.name;
    if (c.mode) {
      EXPECT_EQ(Mode(), c.mode) << c.name;
    }
    ExpectFadeOut(RenderFrames(kFadeFrames + 1), 0.5f, c.next);
    PlatCdStop(device_);
    RenderFrames(kFadeFrames);
  }
}

// The sound device closes under the playing disc, as for a movie, and opens
// again: the disc fades out into the close and in on the first mix after the
// reopen, the recording of the offline device shows, without a step at either
// edge; between them it plays on by the clock, unheard.
TEST_F(CdTest, TheDiscFadesOutIntoADeviceCloseAndInAfterTheReopen) {
  WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.5f, 48000);
  Open();
  const std::string path = dir_.path() + "/mix.wav";
  ASSERT_TRUE(PlatAudioRecord(path.c_str()));
  ASSERT_TRUE(PlatCdPlay(device_, 2, 0));
  PlatTestAdvance(20);
  const double closedAt = PlatGetTickCount();
  PlatAudioClose(audio_);
  PlatTestAdvance(20);
  const double openedAt = PlatGetTickCount();
  audio_ = PlatAudioOpen(nullptr);
  ASSERT_NE(audio_, nullptr);
  PlatTestAdvance(20);
  ASSERT_TRUE(PlatAudioRecord(nullptr));
  const Audio rec = ReadAudio(path);
  ASSERT_TRUE(rec.ok());
  const float level = 0.5f * 32767, smallStep = level / 100;
  const auto at = [&](double ms) { return rec.samples[2 * rec.FrameAt(ms)]; };
  EXPECT_NEAR(at(closedAt - 1), level, 2) << "playing up to the close";
  EXPECT_LE(LargestStep(rec, closedAt - 5, closedAt + 10).size, smallStep) << "a click at the close";
  EXPECT_EQ(at(closedAt + 5), 0) << "faded out within 5 ms";
  EXPECT_EQ(at(openedAt - 1), 0);
  EXPECT_LE(LargestStep(rec, openedAt - 5, openedAt + 10).size, smallStep) << "a click at the reopen";
  EXPECT_NEAR(at(openedAt + 5), level, 2) << "playing again within 5 ms";
  EXPECT_EQ(Mode(), PLAT_CD_MODE_PLAYING);
}

TEST_F(CdTest, CommandsCheckTheirArguments) {
  WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.25f, 480);
  WriteConstantWave(dir_.path() + "/CD/TRACK03.WAV", 0.5f, 480);
  device_ = PlatCdOpen(dir_.path().c_str());
  EXPECT_FALSE(PlatCdPlay(device_, 2, 3)) << "positions need the track time format";
  ASSERT_TRUE(PlatCdSetTimeFormatTmsf(device_));
  EXPECT_EQ(PlatCdOpen(dir_.path().c_str()), -1) << "already open";
  uint32_t reply = 77;
  EXPECT_FALSE(PlatCdStatus(device_, PLAT_CD_STATUS_NONE, &reply));
  EXPECT_EQ(reply, 77u);
  struct Case {
    int from, to;
    bool ok;
  } cases[] = {{2, 3, true},    {3, 0, true},  {0, 0, true},    {1, 2, true},   {4, 0, true}, {99, 0, true},
               {100, 0, false}, {3, 3, false}, {2, 100, false}, {-1, 0, false}, {5, 4, false}};
  for (const Case& c : cases) EXPECT_EQ(PlatCdPlay(device_, c.from, c.to), c.ok) << c.from << " to " << c.to;
  EXPECT_FALSE(PlatCdSeek(device_, 0));
  EXPECT_FALSE(PlatCdSeek(device_, 100));
  EXPECT_TRUE(PlatCdSeek(device_, 3));
  EXPECT_EQ(Mode(), PLAT_CD_MODE_STOPPED);
  const int old = device_;
  PlatCdClose(device_);
  EXPECT_FALSE(PlatCdStop(old));
}

}  // namespace
