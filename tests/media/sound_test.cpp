/*
 * Exercises the wave reader and the sound slots built on it. Hand-built RIFF files from the
 * support audio helpers go through SndReadWaveFile, which returns either a block with its byte
 * count and format, or null with a reason and a fault kind. The SoundTest fixture gives each test
 * a temporary directory, a test-mode scope and an open sound system, and releases the system
 * afterwards. Tests load waves into gSeBuffer slots or gBgmBuffer and check volume, position and
 * status through the platform's test queries and RenderFrames.
 */
#include "media/sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/system.h"
#include "support/audio.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

// Mono 16-bit PCM at 22050 Hz has two bytes per frame, so Tone(100) is 200 bytes.
const PlatWaveFormat kMono16 = WavePcmFormat(22050, 1, 16);

// A 1000 Hz tone at half amplitude, returned as the sample bytes of kMono16.
std::vector<uint8_t> Tone(size_t frames) { return WaveSamples(kMono16, WaveTone(kMono16, 1000, 0.5f, frames)); }

struct ReadCase {
  const char* name;
  std::vector<uint8_t> file;
  bool ok;
  // An empty value matches any reason, because the check is a prefix test.
  const char* why = "";  // the start of the reason of a refusal
};

std::vector<ReadCase> ReadCases() {
  const std::vector<uint8_t> samples = Tone(100);
  PlatWaveFormat adpcm = kMono16;
  // Tag 1 is PCM; tag 2 must be refused, and the reason echoes the tag.
  adpcm.formatTag = 2;
  PlatWaveFormat noChannels = kMono16, twelveBits = WavePcmFormat(22050, 1, 12), noAlign = kMono16;
  noChannels.channels = 0;
  noAlign.blockAlign = 0;
  WaveChunk fmt = WaveFmtChunk(kMono16), data{"data", samples};
  WaveChunk shortFmt = fmt;
  // The format body is cut to 14 bytes, under the 16 that a whole format chunk needs.
  shortFmt.body.resize(14);
  std::vector<uint8_t> truncated = WavePcmFile(kMono16, samples);
  // Removes the last 10 of the 200 sample bytes, so the data chunk claims 200 bytes but only 190
  // remain.
  truncated.resize(truncated.size() - 10);
  std::vector<uint8_t> notWave = WavePcmFile(kMono16, samples);
  // Byte 8 starts the form type that follows the RIFF id and size, so the file no longer reads as
  // WAVE.
  notWave[8] = 'A';
  return {
      {"plain", WavePcmFile(kMono16, samples), true},
      {"18-byte fmt", WaveRiff({WaveFmtChunk(kMono16, true), data}), true},
      {"odd chunk before data", WaveRiff({fmt, {"LIST", {'I', 'N', 'F', 'O', 'x'}}, data}), true},
      {"data before fmt", WaveRiff({data, fmt}), true},
      {"ADPCM", WaveRiff({WaveFmtChunk(adpcm), data}), false, "its format (tag 2, 1 channels, 16 bits, 22050 Hz)"},
      {"0 channels", WaveRiff({WaveFmtChunk(noChannels), data}), false, "its format"},
      {"12 bits", WaveRiff({WaveFmtChunk(twelveBits), data}), false, "its format"},
      {"block alignment 0", WaveRiff({WaveFmtChunk(noAlign), data}), false, "its format"},
      {"fmt under 16 bytes", WaveRiff({shortFmt, data}), false, "it has no whole format chunk"},
      {"no data", WaveRiff({fmt}), false, "it has no data chunk"},
      {"truncated data", truncated, false, "its data chunk claims 200 bytes, the file holds 190 of them"},
      {"not WAVE", notWave, false, "it is not a RIFF WAVE file"},
  };
}

TEST(SndReadWaveFile, ReadsPcmWherePartsLieAndRefusesTheRest) {
  TempDir dir;
  const std::vector<uint8_t> samples = Tone(100);
  for (const ReadCase& c : ReadCases()) {
    WaveWriteFile(dir.path() + "/T.WAV", c.file);
    uint32_t bytes = 0;
    PlatWaveFormat format{};
    std::string why;
    // Preset to a value that no refusal here expects, so each refusal must write its own fault.
    PlatLoadFault fault = PLAT_LOAD_UNUSABLE;
    // The lower-case name still finds T.WAV, which was written in upper case.
    void* block = SndReadWaveFile("t.wav", &bytes, &format, nullptr, &why, &fault);
    ASSERT_EQ(block != nullptr, c.ok) << c.name;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << c.name << ": " << why;
    if (!block) {
      // Only the cut data chunk counts as truncated; every other refusal is malformed.
      EXPECT_EQ(fault, std::string(c.name) == "truncated data" ? PLAT_LOAD_TRUNCATED : PLAT_LOAD_MALFORMED) << c.name;
      continue;
    }
    EXPECT_EQ(bytes, samples.size()) << c.name;
    EXPECT_EQ(std::memcmp(block, samples.data(), samples.size()), 0) << c.name;
    EXPECT_EQ(format.samplesPerSec, 22050u) << c.name;
    // Zero for the 18-byte format chunk as well.
    EXPECT_EQ(format.extraSize, 0) << c.name;
    PlatFree(block);
  }
  // A file that does not exist gives null, even when the outputs are null.
  EXPECT_EQ(SndReadWaveFile("missing.wav", nullptr, nullptr), nullptr);
}

TEST(SndReadWaveFile, AHugeDeclaredDataSizeIsRefusedBeforeAllocating) {
  TempDir dir;
  std::vector<uint8_t> file = WavePcmFile(kMono16, Tone(10));
  // In this 44-byte file the data size sits at bytes 40 to 43, little-endian; these writes make it
  // 0x7FFFFFFF, which must be refused from the header alone.
  file[40] = file[41] = file[42] = 0xFF;  // data chunk size 0xFFFFFF.. far past the file
  file[43] = 0x7F;
  WaveWriteFile(dir.path() + "/BIG.WAV", file);
  EXPECT_EQ(SndReadWaveFile("BIG.WAV", nullptr, nullptr), nullptr);
}

class SoundTest : public ::testing::Test {
 protected:
  // Every test starts with the sound system open; SndInit returns 1 on success.
  void SetUp() override { ASSERT_EQ(SndInit(nullptr), 1); }
  void TearDown() override { SndRelease(); }
  // Writes a whole PCM file, header included, into the fixture's directory.
  void Write(const char* name, const std::vector<uint8_t>& samples, const PlatWaveFormat& f = kMono16) {
    WaveWriteFile(dir_.path() + "/" + name, WavePcmFile(f, samples));
  }

  TempDir dir_;
  TestModeScope testMode_;
};

TEST_F(SoundTest, LevelsFollowTheCosineCurveAndAreClamped) {
  Write("A.WAV", Tone(100));
  ASSERT_EQ(SndLoadWave(3, "A.WAV"), 1);
  // Level 128 gives full volume 0 and level 0 gives -10000. Level 200 is clamped to 128 and -5 to
  // 0. Between them the volume falls faster as the level drops: 100 gives -547 and 64 gives -2930.
  const struct {
    int level;
    int32_t volume;
  } cases[] = {{128, 0}, {100, -547}, {80, -1614}, {64, -2930}, {0, -10000}, {200, 0}, {-5, -10000}};
  for (const auto& c : cases) {
    ASSERT_EQ(SndSetWaveVolume(3, c.level), 1);
    EXPECT_EQ(PlatSoundGetVolume(gSeBuffer[3].buffer), c.volume) << c.level;
  }
  // Slot 4 holds no wave, so its volume cannot be set.
  EXPECT_EQ(SndSetWaveVolume(4, 64), 0) << "empty slot";
}

TEST_F(SoundTest, AToneAtLevel64PlaysAtTheCurvesAmplitude) {
  Write("TONE.WAV", Tone(22050));
  ASSERT_EQ(SndLoadWave(0, "TONE.WAV"), 1);
  SndSetWaveVolume(0, 64);
  SndPlayWave(0, 0);
  // The output holds two samples per frame; the sum takes only the first of each pair.
  const std::vector<int16_t> out = RenderFrames(24000);
  double sum = 0;
  for (size_t i = 0; i < 24000; ++i) sum += static_cast<double>(out[2 * i]) * out[2 * i];
  const double rms = std::sqrt(sum / 24000) / 32767;
  // 0.5 / sqrt(2) is the RMS of a sine at amplitude 0.5, and 10^(-2930/2000) turns -2930
  // hundredths of a decibel into a factor of about 0.0343, so the expected value is about 0.0121.
  const double expected = 0.5 / std::sqrt(2.0) * std::pow(10.0, -2930 / 2000.0);
  EXPECT_NEAR(rms, expected, expected * 0.02);
}

TEST_F(SoundTest, OncePlaysAndEndsLoopingReportsNotPlaying) {
  Write("A.WAV", Tone(1000));
  ASSERT_EQ(SndLoadWave(1, "A.WAV"), 1);
  SndPlayWave(1, 1);
  // A looping play does not count as playing here; only a play-once does.
  EXPECT_EQ(SndIsWavePlaying(1), 0) << "looping is not playing";
  RenderFrames(3000);
  SndPlayWave(1, 0);  // stops, rewinds and plays once
  EXPECT_EQ(SndIsWavePlaying(1), 1);
  EXPECT_EQ(PlatSoundGetPosition(gSeBuffer[1].buffer), 0u);
  // 2400 frames of output run past the 1000-frame tone, so the play-once has ended.
  RenderFrames(2400);
  EXPECT_EQ(SndIsWavePlaying(1), 0);
  SndPlayWave(1, 0);
  RenderFrames(100);
  SndStopWave(1);
  EXPECT_EQ(SndIsWavePlaying(1), 0);
  EXPECT_GT(PlatSoundGetPosition(gSeBuffer[1].buffer), 0u) << "a stop does not rewind";
}

TEST_F(SoundTest, ALoadEmptiesTheSlotFirstEvenWhenTheFileFails) {
  Write("A.WAV", Tone(100));
  ASSERT_EQ(SndLoadWave(2, "A.WAV"), 1);
  // The failed load still empties slot 2, so playing it then fails.
  EXPECT_EQ(SndLoadWave(2, "MISSING.WAV"), 0);
  EXPECT_EQ(gSeBuffer[2].buffer, nullptr);
  EXPECT_EQ(SndPlayWave(2, 0), 0);
  // Indices -1 and 16 are refused by load, play and the playing query alike.
  for (int slot : {-1, 16}) {
    EXPECT_EQ(SndLoadWave(slot, "A.WAV"), 0);
    EXPECT_EQ(SndPlayWave(slot, 0), 0);
    EXPECT_EQ(SndIsWavePlaying(slot), 0);
  }
}

// A file cut short is said once as truncated, with its path; under a root
// that is no folder nothing is said per file (the root is said by its owner).
TEST_F(SoundTest, AFileCutShortIsSaidOnceAsTruncated) {
  // Ten bytes short, as in the reader's truncated case.
  std::vector<uint8_t> cut = WavePcmFile(kMono16, Tone(100));
  cut.resize(cut.size() - 10);
  WaveWriteFile(dir_.path() + "/CUT.WAV", cut);
  // Both a slot load and a music load of the cut file fail, yet the fault is said only once,
  // together with its resolved path.
  ExpectOneLine(StderrOf([] {
                  EXPECT_EQ(SndLoadWave(1, "CUT.WAV"), 0);
                  EXPECT_EQ(SndLoadBgmWave("CUT.WAV"), 0);
                }),
                {"cannot load CUT.WAV (" + dir_.path() + "/CUT.WAV): truncated: its data chunk claims 200 bytes"});
  // Here the root is a file, not a folder, so the failed load says nothing.
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(SndLoadBgmWave("BGM\\A.WAV", (dir_.path() + "/CUT.WAV").c_str()), 0); }), "");
}

TEST_F(SoundTest, MusicLoadsUnderARootLoopsAndTakesItsVolume) {
  mkdir((dir_.path() + "/root").c_str(), 0777);
  mkdir((dir_.path() + "/root/BGM").c_str(), 0777);
  WaveWriteFile(dir_.path() + "/root/BGM/M.WAV", WavePcmFile(kMono16, Tone(500)));
  // With no root the path is looked up in the working directory, which has no BGM folder.
  EXPECT_EQ(SndLoadBgmWave("BGM\\M.WAV"), 0) << "not in the working directory";
  // A lower-case name with a backslash resolves under the root's BGM folder.
  ASSERT_EQ(SndLoadBgmWave("bgm\\m.wav", (dir_.path() + "/root").c_str()), 1);
  ASSERT_EQ(SndSetBgmWaveVolume(64), 1);
  // Music volume follows the same curve: level 64 gives -2930.
  EXPECT_EQ(PlatSoundGetVolume(gBgmBuffer), -2930);
  ASSERT_EQ(SndPlayBgmWave(), 1);
  RenderFrames(5000);
  // Music loops, so it is still playing after 5000 frames of a 500-frame tone.
  EXPECT_EQ(PlatSoundStatus(gBgmBuffer), uint32_t{PLAT_SOUND_PLAYING | PLAT_SOUND_LOOPING});
  SndStopBgmWave();
  EXPECT_EQ(PlatSoundStatus(gBgmBuffer), 0u);
}

TEST_F(SoundTest, ReleaseEmptiesEverythingAndInitStartsAgain) {
  Write("A.WAV", Tone(100));
  SndLoadWave(5, "A.WAV");
  SndLoadBgmWave("A.WAV");
  SndRelease();
  // Release clears the device and every buffer, and loads fail until SndInit runs again.
  EXPECT_EQ(gDSound, nullptr);
  EXPECT_EQ(gSeBuffer[5].buffer, nullptr);
  EXPECT_EQ(gBgmBuffer, nullptr);
  EXPECT_EQ(SndLoadWave(5, "A.WAV"), 0);
  ASSERT_EQ(SndInit(nullptr), 1);
  EXPECT_EQ(SndLoadWave(5, "A.WAV"), 1);
}

TEST_F(SoundTest, ASecondStartKeepsTheOpenDeviceAndItsSounds) {
  Write("A.WAV", Tone(100));
  ASSERT_EQ(SndLoadWave(5, "A.WAV"), 1);
  PlatAudio* device = gDSound;
  EXPECT_EQ(SndInit(nullptr), 1);
  // A second SndInit keeps the device and the loaded slot, and raises no error box.
  EXPECT_EQ(gDSound, device);
  EXPECT_NE(gSeBuffer[5].buffer, nullptr);
  const std::vector<std::string> trace = PlatTestTraceLines();
  EXPECT_EQ(std::find(trace.begin(), trace.end(), "message box Error: Direct Sound initialize error!!"), trace.end());
  // The device still closes, and opens again.
  SndRelease();
  EXPECT_EQ(gDSound, nullptr);
  EXPECT_EQ(SndInit(nullptr), 1);
  EXPECT_NE(gDSound, nullptr);
}

TEST(SndInit, WithoutADeviceSaysSoOnceAndEverythingIsSilent) {
  TestModeScope testMode;
  TempDir dir;
  WaveWriteFile(dir.path() + "/A.WAV", WavePcmFile(kMono16, Tone(100)));
  // The audio device stays absent for the rest of this test-mode scope.
  PlatTestFaultsRef().noAudioDevice = true;
  EXPECT_EQ(SndInit(nullptr), 0);
  EXPECT_EQ(gDSound, nullptr);
  SndRelease();
  EXPECT_EQ(SndInit(nullptr), 0) << "started again, as after a movie";
  const std::vector<std::string> trace = PlatTestTraceLines();
  // Two failed starts show the error box only once.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "message box Error: Direct Sound initialize error!!"), 1);
  // Every later call returns 0 instead of using a device.
  EXPECT_EQ(SndLoadWave(0, "A.WAV"), 0);
  EXPECT_EQ(SndPlayWave(0, 0), 0);
  EXPECT_EQ(SndLoadBgmWave("A.WAV"), 0);
  EXPECT_EQ(SndPlayBgmWave(), 0);
  SndRelease();
}

}  // namespace
