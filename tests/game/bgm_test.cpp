#include "game/bgm.h"

#include <fstream>

#include "game/shell.h"
#include "media/cdaudio.h"
#include "media/sound.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "support/audio.h"
#include "support/said.h"
#include "support/settings_file.h"
#include "support/testing.h"

namespace {

// The sound thread on the virtual clock, with an audio root (a setting) that
// holds BGM\BGM17.WAV and BGM20.WAV (two seconds each) and a disc whose track 5
// lasts 100 ms, and the effects 000 and 004 under the working directory.
class BgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = dir_.path() + "/audio";
    mkdir(root_.c_str(), 0777);
    WriteConstantWave(root_ + "/BGM/BGM17.WAV", 0.1f, 44100, 22050);
    WriteConstantWave(root_ + "/BGM/BGM20.WAV", 0.3f, 44100, 22050);
    WriteConstantWave(root_ + "/CD/TRACK05.WAV", 0.2f, 4800);
    mkdir("DATA", 0777);
    mkdir("DATA/SOUND", 0777);
    WriteConstantWave(dir_.path() + "/DATA/SOUND/SE/000.WAV", 0.1f, 1000);
    WriteConstantWave(dir_.path() + "/DATA/SOUND/SE/004.WAV", 0.3f, 1000);
    PlatSettingSetString(APP_SETTINGS_KEY, "AudioRoot", root_.c_str());
    gBgmRequested = BGM_NONE;
    gBgmCurrent = BGM_NONE;
    gBgmCdState = 0;
    gBgmVolume = SND_LEVEL_MAX;
    gSndThreadRun = 1;
    ASSERT_EQ(SndInit(nullptr), 1);
    ASSERT_EQ(CdaOpen(nullptr, SndAudioRoot().c_str()), 1);
  }
  void TearDown() override {
    gSndThreadRun = 0;
    PlatThreadJoin(gSndThread, 1000);
    gSndThread = nullptr;
    gSndThreadRun = 1;
    CdaClose();
    SndRelease();
    PlatSettingSetString(APP_SETTINGS_KEY, "AudioRoot", "");
  }
  size_t MusicPosition() { return PlatSoundGetPosition(gBgmBuffer); }

  TempDir dir_;
  TestModeScope testMode_;
  std::string root_;
};

TEST_F(BgmTest, AWavRequestLoadsFromTheAudioRootTakesTheVolumeAndLoops) {
  SndSetBgmVolume(64);
  SndRequestBgm(20);
  SndStartThread();  // the first pass runs at once
  EXPECT_EQ(gBgmCurrent, 20);
  ASSERT_NE(gBgmBuffer, nullptr);
  EXPECT_EQ(PlatSoundGetVolume(gBgmBuffer), -2930);
  PlatTestAdvance(2500);
  EXPECT_EQ(PlatSoundStatus(gBgmBuffer), uint32_t{PLAT_SOUND_PLAYING | PLAT_SOUND_LOOPING});
  EXPECT_NEAR(LeftAt(RenderFrames(1), 0), 0.3f * std::pow(10.0f, -2930 / 2000.0f), 0.001f);
  EXPECT_EQ(gBgmCdState, 0);
}

TEST_F(BgmTest, TheSameRequestTwiceDoesNothingAStopInBetweenRestarts) {
  SndRequestBgm(20);
  SndStartThread();
  PlatTestAdvance(500);
  const size_t at = MusicPosition();
  SndRequestBgm(20);
  PlatTestAdvance(50);
  EXPECT_GT(MusicPosition(), at) << "not started again";
  SndStopBgm();
  PlatTestAdvance(50);
  EXPECT_EQ(gBgmCurrent, BGM_STOP);
  EXPECT_EQ(PlatSoundStatus(gBgmBuffer), 0u);
  SndRequestBgm(20);
  PlatTestAdvance(50);
  EXPECT_LT(MusicPosition(), at) << "started again from the top";
  EXPECT_NE(PlatSoundStatus(gBgmBuffer), 0u);
}

TEST_F(BgmTest, TwoRequestsBetweenPollsPlayOnlyTheSecond) {
  SndStartThread();
  PlatTestAdvance(10);
  SndRequestBgm(17);
  SndRequestBgm(20);
  PlatTestAdvance(50);
  EXPECT_EQ(gBgmCurrent, 20);
  EXPECT_NEAR(LeftAt(RenderFrames(1), 0), 0.3f, 0.001f);
}

TEST_F(BgmTest, ACdRequestPlaysTheTrackAndRestartsItWhenItStops) {
  SndRequestBgm(5);
  SndStartThread();
  EXPECT_EQ(gBgmCdState, BGM_CD_LOOPING);
  EXPECT_EQ(CdaIsPlaying(), 1);
  // Four times the track's length: without the restarts it would have stopped.
  PlatTestAdvance(400);
  EXPECT_EQ(CdaIsPlaying(), 1);
  SndStopBgm();
  PlatTestAdvance(50);
  EXPECT_EQ(CdaIsPlaying(), 0);
  EXPECT_EQ(gBgmCdState, 0);
}

// A music whose track was not ripped is silent and said once, however often
// the manager restarts it; the disc stays open, and the next CD music plays.
TEST_F(BgmTest, AMusicWithoutItsTrackFileIsSilentAndTheNextCdMusicPlays) {
  const std::string said = StderrOf([] {
    SndRequestBgm(3);
    SndStartThread();
    PlatTestAdvance(400);
  });
  ExpectOneLine(said, {"CD track 3 has no file CD\\TRACK03.WAV under " + root_ + ": it stays silent"});
  EXPECT_NE(gCdaDevice, -1);
  EXPECT_EQ(LeftAt(RenderFrames(1), 0), 0.0f);
  SndRequestBgm(5);
  PlatTestAdvance(50);
  EXPECT_NEAR(LeftAt(RenderFrames(1), 0), 0.2f, 0.001f);
}

TEST_F(BgmTest, MusicOnTrackZeroRestartsTrackZeroNotItsOwnNumber) {
  SndRequestBgm(35);  // a play of track 35 would fail and close the disc
  SndStartThread();
  PlatTestAdvance(400);
  EXPECT_NE(gCdaDevice, -1);
}

TEST_F(BgmTest, RequestsPastTheTableAreIgnored) {
  SndRequestBgm(20);
  SndStartThread();
  for (int n : {36, 128, 200, 255, 1000}) {
    SndRequestBgm(n);
    EXPECT_EQ(gBgmRequested, 20) << n;
  }
  gBgmRequested = 200;  // even written directly, nothing past the table is read
  PlatTestAdvance(100);
  EXPECT_EQ(gBgmCurrent, 20);
}

TEST_F(BgmTest, TheThreadEndsWithinAPassOfItsFlag) {
  SndStartThread();
  PlatTestAdvance(20);
  gSndThreadRun = 0;
  EXPECT_TRUE(PlatThreadJoin(gSndThread, SND_THREAD_PERIOD_MS + 5));
  gSndThread = nullptr;
}

TEST_F(BgmTest, AnEffectCutsThePreviousOne) {
  SndPlaySe(4);
  EXPECT_EQ(SndIsWavePlaying(0), 1);
  SndPlaySe(0);
  // The cut one fades out under the new one, then the new one plays alone.
  EXPECT_NEAR(LeftAt(RenderFrames(kFadeFrames + 1), kFadeFrames), 0.1f, 0.001f);
  SndPlaySe(3);  // no such file: the slot is emptied and nothing plays
  EXPECT_EQ(SndIsWavePlaying(0), 0);
  EXPECT_EQ(LeftAt(RenderFrames(kFadeFrames + 1), kFadeFrames), 0.0f);
}

// An audio root that names a file is said once, by its setting, in place of
// a line for every music and voice file looked up under it.
TEST(SndAudioRoot, ARootThatIsNoFolderIsSaidOnce) {
  TempDir dir;
  const std::string file = dir.path() + "/music.txt";
  SettingsFileScope settings(dir.path() + "/settings.ini", "[Software\\KZP\\MIRVALEK]\nAudioRoot = \"" + file + "\"\n");
  std::ofstream(file) << "not a folder";
  ExpectOneLine(StderrOf([] {
                  for (int n = 0; n < 3; ++n) EXPECT_EQ(SndLoadBgmWave("BGM\\BGM17.WAV", SndAudioRoot().c_str()), 0);
                }),
                {"settings.ini line 2: ", "is not used: the audio root " + file +
                                              " cannot be used: it is a file, not a folder; music and voices from it "
                                              "are silent"});
}

}  // namespace
