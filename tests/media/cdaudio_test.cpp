#include "media/cdaudio.h"

#include <cstdio>
#include <string>
#include <vector>

#include "media/sound.h"
#include "support/audio.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

// A disc of two ripped tracks (track 1 holds no audio) of 10 ms each, every
// track a constant value so the output tells which one plays; the disc holds
// every track a disc can, the others silent.
class CdaTest : public ::testing::Test {
 protected:
  static constexpr size_t kTrack = 480;
  void SetUp() override {
    WriteConstantWave(dir_.path() + "/CD/TRACK02.WAV", 0.2f, kTrack);
    WriteConstantWave(dir_.path() + "/CD/TRACK03.WAV", 0.4f, kTrack);
    ASSERT_EQ(SndInit(nullptr), 1);
    ASSERT_EQ(CdaOpen(nullptr, dir_.path().c_str()), 1);
  }
  void TearDown() override {
    CdaClose();
    SndRelease();
  }
  // What the disc plays in each tenth of a track over a span of n tracks.
  std::vector<float> Listen(size_t tracks) {
    std::vector<int16_t> out = RenderFrames(kTrack * tracks);
    std::vector<float> heard;
    for (size_t i = kTrack / 20; i < kTrack * tracks; i += kTrack / 10) heard.push_back(LeftAt(out, i));
    return heard;
  }
  static std::vector<float> Heard(std::initializer_list<std::pair<float, int>> spans) {
    std::vector<float> v;
    for (auto [value, tenths] : spans) v.insert(v.end(), tenths, value);
    return v;
  }
  static void ExpectHeard(const std::vector<float>& heard, const std::vector<float>& expected) {
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 0.001f) << "tenth " << i;
  }

  TempDir dir_;
  TestModeScope testMode_;
};

TEST_F(CdaTest, ATrackPlaysToTheNextTheLastToTheEndOfTheDisc) {
  EXPECT_EQ(gCdaTracks, 99);
  ASSERT_EQ(CdaPlay(2), 1);
  EXPECT_EQ(CdaIsPlaying(), 1);
  ExpectHeard(Listen(2), Heard({{0.2f, 10}, {0.0f, 10}}));
  EXPECT_EQ(CdaIsPlaying(), 0);
  ASSERT_EQ(CdaPlay(3), 1);
  ExpectHeard(Listen(2), Heard({{0.4f, 10}, {0.0f, 10}}));
  ASSERT_EQ(CdaPlay(99), 1);
  EXPECT_EQ(CdaIsPlaying(), 1) << "the last track plays to the end of the disc";
  RenderFrames(1);
  EXPECT_EQ(CdaIsPlaying(), 0);
}

TEST_F(CdaTest, PlayZeroGoesOnFromWhereTheDiscStopped) {
  CdaPlay(2);
  RenderFrames(kTrack / 2);
  ASSERT_EQ(CdaStop(), 1);
  EXPECT_EQ(CdaIsPlaying(), 0);
  RenderFrames(kFadeFrames);
  ExpectHeard(Listen(1), Heard({{0.0f, 10}}));
  ASSERT_EQ(CdaPlay(0), 1);
  ExpectHeard(Listen(2), Heard({{0.2f, 5}, {0.4f, 10}, {0.0f, 5}}));
}

TEST_F(CdaTest, APausedDiscCountsAsPlayingAndPlayZeroResumesIt) {
  CdaPlay(3);
  RenderFrames(kTrack / 2);
  ASSERT_EQ(CdaPause(), 1);
  EXPECT_EQ(CdaIsPlaying(), 1);
  RenderFrames(kFadeFrames);
  ExpectHeard(Listen(1), Heard({{0.0f, 10}}));
  CdaPlay(0);
  ExpectHeard(Listen(1), Heard({{0.4f, 5}, {0.0f, 5}}));
  ASSERT_EQ(CdaSeek(2), 1);
  CdaPlay(0);
  ExpectHeard(Listen(1), Heard({{0.2f, 10}}));
}

TEST_F(CdaTest, AFailedCommandClosesTheDevice) {
  for (auto fail : {+[] { return CdaPlay(100); }, +[] { return CdaSeek(0); }, +[] { return CdaSeek(100); }}) {
    CdaClose();
    ASSERT_EQ(CdaOpen(nullptr, dir_.path().c_str()), 1);
    CdaPlay(2);
    EXPECT_EQ(fail(), 0);
    EXPECT_EQ(gCdaDevice, -1);
    EXPECT_EQ(CdaIsPlaying(), 0);
    EXPECT_EQ(CdaPlay(2), 0);
    EXPECT_EQ(CdaStop(), 0);
    RenderFrames(kFadeFrames);
    ExpectHeard(Listen(1), Heard({{0.0f, 10}}));
  }
}

TEST_F(CdaTest, ASecondOpenClosesTheFirstDeviceAndOpensAnother) {
  const int first = gCdaDevice;
  ASSERT_NE(first, -1);
  ASSERT_EQ(CdaOpen(nullptr, dir_.path().c_str()), 1);
  EXPECT_NE(gCdaDevice, -1);
  EXPECT_EQ(gCdaTracks, 99);
  EXPECT_EQ(CdaPlay(2), 1);
  ExpectHeard(Listen(1), Heard({{0.2f, 10}}));
  EXPECT_EQ(CdaClose(), 1);
  EXPECT_EQ(gCdaDevice, -1);
  // Nothing of the first device is left open: a new open finds the tracks again.
  ASSERT_EQ(CdaOpen(nullptr, dir_.path().c_str()), 1);
  EXPECT_EQ(CdaPlay(3), 1);
  ExpectHeard(Listen(1), Heard({{0.4f, 10}}));
}

// A track the game asks for whose file is missing, wherever it is missing
// from the folder, plays as silence, is said once however often the music
// manager starts it again, and leaves the device open: the next ripped track
// plays.
TEST(CdaPlay, ATrackWithoutItsFileIsSilentSaidOnceAndTheDeviceStaysOpen) {
  const struct {
    const char* where;
    std::vector<int> files;
    int missing, next;
  } cases[] = {
      {"in the middle", {2, 4}, 3, 4},
      {"above the highest file", {2, 3}, 10, 3},
      {"below the folder's only file", {4}, 2, 4},
      {"the top of the music's tracks", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 16, 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TempDir dir;
    TestModeScope testMode;
    for (int n : c.files) {
      char name[32];
      std::snprintf(name, sizeof name, "/CD/TRACK%02d.WAV", n);
      WriteConstantWave(dir.path() + name, n / 20.0f, 480);
    }
    ASSERT_EQ(SndInit(nullptr), 1);
    ASSERT_EQ(CdaOpen(nullptr, dir.path().c_str()), 1);
    const std::string said = StderrOf([&] {
      for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(CdaPlay(c.missing), 1);
        EXPECT_EQ(LeftAt(RenderFrames(100), 50), 0.0f);
        EXPECT_EQ(CdaIsPlaying(), 0) << "ended at once";
      }
    });
    char name[16];
    std::snprintf(name, sizeof name, "TRACK%02d.WAV", c.missing);
    EXPECT_EQ(said, "oskavind: CD track " + std::to_string(c.missing) + " has no file CD\\" + name + " under " +
                        dir.path() + ": it stays silent\n");
    EXPECT_NE(gCdaDevice, -1);
    EXPECT_EQ(CdaPlay(c.next), 1);
    EXPECT_NEAR(LeftAt(RenderFrames(100), 50), c.next / 20.0f, 0.001f);
    CdaClose();
    SndRelease();
  }
}

// Without a disc the device stays closed, said once with the folder looked
// for, and every call does nothing.
TEST(CdaOpen, WithoutTrackFilesTheDeviceStaysClosedSaidOnce) {
  TempDir dir;
  TestModeScope testMode;
  const std::string said = StderrOf([&] {
    EXPECT_EQ(CdaOpen(nullptr, dir.path().c_str()), 0);
    EXPECT_EQ(CdaOpen(nullptr, dir.path().c_str()), 0);
  });
  EXPECT_EQ(said, "oskavind: no CD tracks under " + dir.path() + "/CD: CD music is silent\n");
  EXPECT_EQ(gCdaDevice, -1);
  EXPECT_EQ(CdaPlay(2), 0);
  EXPECT_EQ(CdaIsPlaying(), 0);
  EXPECT_EQ(CdaStatusRaw(), 0);
}

}  // namespace
