/*
 * Tests the platform audio layer by rendering its mixer offline into interleaved 16-bit stereo
 * frames and checking sample levels, statuses and byte positions. The AudioTest fixture opens one
 * device per test, and Constant builds filled sounds that TearDown releases before the device
 * closes. Other tests open their own device inside a TestModeScope, where PlatTestAdvance moves a
 * virtual clock that drives the mix. The last test reads back a WAV recording of that mix and
 * checks its header sizes against the data.
 */
#include "platform/audio.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/audio.h"
#include "support/testing.h"

namespace {

class AudioTest : public ::testing::Test {
 protected:
  // ASSERT_NE here ends the test before its body runs when no device opens.
  void SetUp() override {
    audio_ = PlatAudioOpen(nullptr);
    ASSERT_NE(audio_, nullptr);
  }
  void TearDown() override {
    // Only sounds pushed on sounds_ are released here; sounds a test makes directly are released
    // in that test's body, so none is released twice.
    for (PlatSound* s : sounds_) PlatSoundRelease(s);
    PlatAudioClose(audio_);
  }
  // A sound of frames frames holding one value (-1..1) on every channel.
  PlatSound* Constant(const PlatWaveFormat& f, float value, size_t frames, uint32_t flags = PLAT_SOUND_CTRL_VOLUME) {
    // Takes frames * channels interleaved values; for kMono16, 1000 frames give 2000 bytes.
    std::vector<uint8_t> bytes = WaveSamples(f, std::vector<float>(frames * f.channels, value));
    PlatSound* s = PlatSoundCreate(audio_, f, bytes.size(), flags);
    // EXPECT rather than ASSERT, so the sound is still recorded in sounds_ and released even when
    // the write fails.
    EXPECT_TRUE(PlatSoundWrite(s, bytes.data(), bytes.size()));
    sounds_.push_back(s);
    return s;
  }
  // Output is interleaved stereo: frame i has its left sample at 2*i and its right sample at
  // 2*i+1.
  std::vector<int16_t> Render(size_t frames) { return RenderFrames(frames); }

  // Members are constructed before SetUp runs, so the device is opened in test mode.
  TestModeScope testMode_;
  PlatAudio* audio_ = nullptr;
  std::vector<PlatSound*> sounds_;
};

// Mono at 48000 Hz, the rate the recording test reads back, so one frame is two bytes and playback
// needs no resampling.
const PlatWaveFormat kMono16 = WavePcmFormat(48000, 1, 16);

TEST_F(AudioTest, EveryFormatPlaysOnBothChannelsResampled) {
  struct Case {
    int channels, bits;
    uint32_t rate;
  } cases[] = {{1, 8, 24000}, {2, 8, 48000}, {1, 16, 22050}, {2, 16, 96000}};
  for (const Case& c : cases) {
    const PlatWaveFormat f = WavePcmFormat(c.rate, c.channels, c.bits);
    // Left and right differ in stereo, so a swapped or dropped channel shows.
    std::vector<float> values;
    // 4000 frames outlast the 256 rendered even at 96000 Hz, where they take about 2000 output
    // frames.
    for (int i = 0; i < 4000; ++i)
      for (int ch = 0; ch < c.channels; ++ch) values.push_back(ch == 0 ? 0.5f : -0.25f);
    std::vector<uint8_t> bytes = WaveSamples(f, values);
    PlatSound* s = PlatSoundCreate(audio_, f, bytes.size(), 0);
    ASSERT_TRUE(PlatSoundWrite(s, bytes.data(), bytes.size()));
    ASSERT_TRUE(PlatSoundPlay(s, false));
    std::vector<int16_t> out = Render(256);
    // One 8-bit step is 1/128 of full scale, about 256 in 16-bit units, hence 300.
    const float tolerance = c.bits == 8 ? 300 : 2;
    EXPECT_NEAR(out[200], 0.5f * 32767, tolerance) << c.channels << "ch " << c.bits << "bit";
    // A mono sound is heard on both channels at its one level.
    EXPECT_NEAR(out[201], (c.channels == 2 ? -0.25f : 0.5f) * 32767, tolerance) << c.channels << "ch " << c.bits;
    PlatSoundRelease(s);
    // Lets the released sound's fade finish, so it does not add to the next case.
    RenderFrames(kFadeFrames);
  }
}

TEST_F(AudioTest, OneShotEndsWithinOneMixAfterItsLastFrame) {
  PlatSound* s = Constant(kMono16, 0.5f, 1000);
  ASSERT_TRUE(PlatSoundPlay(s, false));
  EXPECT_EQ(PlatSoundStatus(s), uint32_t{PLAT_SOUND_PLAYING});
  // After 999 of the 1000 frames, one frame is left, so the sound still plays.
  Render(999);
  EXPECT_EQ(PlatSoundStatus(s), uint32_t{PLAT_SOUND_PLAYING});
  std::vector<int16_t> out = Render(512);
  EXPECT_EQ(PlatSoundStatus(s), 0u);
  // The remaining frame is frame 0 of this render; frame 2 (index 4) is already silent.
  EXPECT_NE(out[0], 0);
  EXPECT_EQ(out[4], 0) << "nothing after the end";
}

TEST_F(AudioTest, LoopingGoesRoundAndReportsLooping) {
  PlatSound* s = Constant(kMono16, 0.5f, 100);
  ASSERT_TRUE(PlatSoundPlay(s, true));
  // A 100-frame loop goes round ten times in 1000 frames, and frame 999 still holds the level.
  std::vector<int16_t> out = Render(1000);
  EXPECT_EQ(PlatSoundStatus(s), uint32_t{PLAT_SOUND_PLAYING | PLAT_SOUND_LOOPING});
  EXPECT_NEAR(out[2 * 999], 0.5f * 32767, 2);
  // Playing again once changes only the looping: it goes on from where it is.
  const size_t at = PlatSoundGetPosition(s);
  ASSERT_TRUE(PlatSoundPlay(s, false));
  EXPECT_EQ(PlatSoundGetPosition(s), at);
  // 101 frames exceed the whole 100-frame sound, so without looping it must have ended.
  Render(101);
  EXPECT_EQ(PlatSoundStatus(s), 0u);
}

TEST_F(AudioTest, SoundsMixAndClip) {
  PlatSound* a = Constant(kMono16, 0.25f, 1000);
  PlatSound* b = Constant(kMono16, 0.125f, 1000);
  PlatSoundPlay(a, false);
  PlatSoundPlay(b, false);
  // 0.25 + 0.125 = 0.375, about 12288.
  EXPECT_NEAR(Render(10)[0], 0.375f * 32767, 2);
  PlatSound* c = Constant(kMono16, 0.9f, 1000);
  PlatSoundPlay(c, false);
  // 0.375 + 0.9 = 1.275 exceeds full scale and clips to 32767.
  EXPECT_EQ(Render(10)[0], 32767);
}

TEST_F(AudioTest, StopKeepsThePosition) {
  const PlatWaveFormat f = WavePcmFormat(48000, 1, 16);
  std::vector<float> ramp(2000);
  // Frame i holds i/4000, so each frame's value shows where playback stands.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4000.0f;
  std::vector<uint8_t> bytes = WaveSamples(f, ramp);
  PlatSound* s = PlatSoundCreate(audio_, f, bytes.size(), 0);
  sounds_.push_back(s);
  PlatSoundWrite(s, bytes.data(), bytes.size());
  PlatSoundPlay(s, false);
  Render(300);
  PlatSoundStop(s);
  // Positions are in bytes: 300 mono 16-bit frames are 600 bytes.
  EXPECT_EQ(PlatSoundGetPosition(s), 600u);
  // Frame kFadeFrames comes after the fade, when a stopped sound is silent.
  EXPECT_EQ(Render(kFadeFrames + 50)[2 * kFadeFrames], 0);
  EXPECT_EQ(PlatSoundGetPosition(s), 600u);
  PlatSoundPlay(s, false);
  // Frame 300 holds 300/4000, about 2457.
  EXPECT_NEAR(Render(1)[0], 300.0f / 4000 * 32767, 2) << "goes on with the next frame";
  // 200 bytes is frame 100, holding 100/4000.
  ASSERT_TRUE(PlatSoundSetPosition(s, 200));
  EXPECT_NEAR(Render(1)[0], 100.0f / 4000 * 32767, 2);
  // 4000 bytes is the buffer's full size (2000 frames), past its last frame.
  EXPECT_FALSE(PlatSoundSetPosition(s, 4000));
}

// A sound stopped or released while it plays is stopped for its caller at
// once, and fades out in the mix; a sound started with the cut plays at once.
// The fade survives the buffer: a released one is freed at once.
TEST_F(AudioTest, ACutSoundStopsAtOnceAndFadesOutInTheMix) {
  for (bool release : {false, true}) {
    // One second at 48000 Hz, looping, so the sound is still playing when it is cut.
    const std::vector<uint8_t> bytes = WaveSamples(kMono16, std::vector<float>(48000, 0.5f));
    PlatSound* s = PlatSoundCreate(audio_, kMono16, bytes.size(), 0);
    ASSERT_TRUE(PlatSoundWrite(s, bytes.data(), bytes.size()));
    PlatSound* next = Constant(kMono16, 0.25f, 48000);
    PlatSoundPlay(s, true);
    Render(100);
    if (release) {
      PlatSoundRelease(s);
    } else {
      PlatSoundStop(s);
      EXPECT_EQ(PlatSoundStatus(s), 0u);
      // 100 frames rendered are 200 bytes.
      EXPECT_EQ(PlatSoundGetPosition(s), 200u);
    }
    PlatSoundPlay(next, false);
    ExpectFadeOut(Render(kFadeFrames + 1), 0.5f, 0.25f);
    // Released only after its fade was checked; s is not in sounds_.
    if (!release) PlatSoundRelease(s);
    PlatSoundStop(next);
    // Lets next's own fade end before the second round.
    Render(kFadeFrames);
  }
  // A stream cut while it holds sound (a movie closed early).
  PlatStream* stream = PlatStreamCreate(audio_);
  // 4800 stereo frames at 16384, half of full scale, which ExpectFadeOut takes as 0.5.
  const std::vector<int16_t> queued(2 * 4800, 16384);
  PlatStreamQueue(stream, queued.data(), 4800);
  Render(100);
  PlatStreamRelease(stream);
  ExpectFadeOut(Render(kFadeFrames + 1), 0.5f);
}

TEST_F(AudioTest, VolumeFrequencyAndPlaceNeedTheirControls) {
  PlatSound* plain = Constant(kMono16, 0.5f, 48000, 0);
  // A sound made with no control flags refuses every one of these settings.
  EXPECT_FALSE(PlatSoundSetVolume(plain, -600));
  EXPECT_FALSE(PlatSoundSetFrequency(plain, 24000));
  EXPECT_FALSE(PlatSound3dSetPosition(plain, 0, 0, 0));

  PlatSound* s =
      Constant(kMono16, 0.5f, 48000, PLAT_SOUND_CTRL_VOLUME | PLAT_SOUND_CTRL_FREQUENCY | PLAT_SOUND_CTRL_3D);
  // Volume runs from -10000 to 0 in hundredths of a decibel; both values lie just outside.
  EXPECT_FALSE(PlatSoundSetVolume(s, -10001));
  EXPECT_FALSE(PlatSoundSetVolume(s, 1));
  // -20 dB scales amplitude by 0.1, so 0.5 becomes 0.05, about 1638.
  ASSERT_TRUE(PlatSoundSetVolume(s, -2000));  // -20 dB: a tenth
  PlatSoundPlay(s, false);
  EXPECT_NEAR(Render(1)[0], 0.05f * 32767, 2);
  PlatSoundSetVolume(s, -10000);
  EXPECT_EQ(Render(1)[0], 0);

  PlatSoundSetVolume(s, 0);
  // 24000 Hz on 48000 Hz data plays at half speed.
  ASSERT_TRUE(PlatSoundSetFrequency(s, 24000));  // half speed
  const size_t at = PlatSoundGetPosition(s);
  Render(1000);
  // 1000 output frames consume 500 source frames, 1000 bytes.
  EXPECT_EQ(PlatSoundGetPosition(s) - at, 500u * 2);

  // Two units to the right: half as loud, and only on the right.
  ASSERT_TRUE(PlatSound3dSetPosition(s, 2, 0, 0));
  std::vector<int16_t> out = Render(1);
  // Placed wholly to the right, the left channel is silent.
  EXPECT_EQ(out[0], 0);
  EXPECT_NEAR(out[1], 0.25f * 32767, 2);
  // The listener moved there: as recorded again.
  ASSERT_TRUE(PlatAudioSetListenerPosition(audio_, 2, 0, 0));
  out = Render(1);
  // With no distance or direction left, both channels carry the recorded 0.5.
  EXPECT_NEAR(out[0], 0.5f * 32767, 2);
  EXPECT_NEAR(out[1], 0.5f * 32767, 2);
}

TEST_F(AudioTest, UnplayableFormatsAreRefused) {
  PlatWaveFormat bad[] = {WavePcmFormat(48000, 0, 16), WavePcmFormat(48000, 3, 16), WavePcmFormat(48000, 1, 12),
                          WavePcmFormat(50, 1, 16),    WavePcmFormat(48000, 1, 16), WavePcmFormat(48000, 1, 16)};
  bad[4].blockAlign = 0;
  bad[5].formatTag = 2;
  for (const PlatWaveFormat& f : bad) {
    EXPECT_FALSE(PlatWaveFormatPlayable(f));
    EXPECT_EQ(PlatSoundCreate(audio_, f, 4000, 0), nullptr);
  }
  // One byte is less than a 2-byte mono 16-bit frame.
  EXPECT_EQ(PlatSoundCreate(audio_, kMono16, 1, 0), nullptr) << "less than one frame";
}

TEST_F(AudioTest, TheOfflineDeviceFollowsTheVirtualClock) {
  PlatSound* s = Constant(kMono16, 0.5f, 4800);  // 100 ms
  PlatSoundPlay(s, false);
  // 90 ms into the 100 ms sound, it still plays; at 130 ms it has ended.
  PlatTestAdvance(90);
  EXPECT_EQ(PlatSoundStatus(s), uint32_t{PLAT_SOUND_PLAYING});
  PlatTestAdvance(40);
  EXPECT_EQ(PlatSoundStatus(s), 0u);
}

TEST(AudioDevice, OpensOnceClosesAndOpensAgainOrNotAtAll) {
  TestModeScope testMode;
  PlatAudio* a = PlatAudioOpen(nullptr);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(PlatAudioOpen(nullptr), nullptr) << "one device at a time";
  PlatSound* s = PlatSoundCreate(a, kMono16, 100, 0);
  PlatAudioClose(a);
  int16_t out[4];
  // A closed device renders no frames.
  EXPECT_EQ(PlatAudioRender(out, 2), 0u);
  EXPECT_EQ(PlatSoundCreate(a, kMono16, 100, 0), nullptr);
  EXPECT_EQ(PlatSoundStatus(s), 0u);
  // A sound outliving its device reports no status and can still be released.
  PlatSoundRelease(s);  // after the close, still a valid handle
  a = PlatAudioOpen(nullptr);
  ASSERT_NE(a, nullptr);
  PlatAudioClose(a);

  PlatTestFaultsRef().noAudioDevice = true;
  testing::internal::CaptureStderr();
  EXPECT_EQ(PlatAudioOpen(nullptr), nullptr);
  EXPECT_EQ(PlatAudioOpen(nullptr), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  // One line with the reason and the way to run mute.
  EXPECT_NE(err.find("no sound device"), std::string::npos) << err;
  EXPECT_NE(err.find("SDL_AUDIODRIVER=dummy"), std::string::npos) << err;
  // Two failed opens yield one line: its only newline is the last character.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

}  // namespace

namespace {

TEST(AudioFocus, InTheBackgroundOnlyStickySoundsAreHeard) {
  TestModeScope testMode;
  // Released in reverse however the test ends: the sounds, the device, the window.
  const std::unique_ptr<PlatWindow, void (*)(PlatWindow*)> windowScope(
      PlatWindowCreate("T", "T", [](PlatWindow*, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }),
      PlatWindowDestroy);
  PlatWindow* window = windowScope.get();
  ASSERT_NE(window, nullptr);
  const std::unique_ptr<PlatAudio, void (*)(PlatAudio*)> audioScope(PlatAudioOpen(window), PlatAudioClose);
  PlatAudio* audio = audioScope.get();
  ASSERT_NE(audio, nullptr);
  const PlatWaveFormat f = WavePcmFormat(48000, 1, 16);
  std::vector<uint8_t> bytes = WaveSamples(f, std::vector<float>(48000, 0.5f));
  const std::unique_ptr<PlatSound, void (*)(PlatSound*)> musicScope(
      PlatSoundCreate(audio, f, bytes.size(), PLAT_SOUND_CTRL_VOLUME), PlatSoundRelease);
  const std::unique_ptr<PlatSound, void (*)(PlatSound*)> effectScope(
      PlatSoundCreate(audio, f, bytes.size(), PLAT_SOUND_STICKY_FOCUS), PlatSoundRelease);
  PlatSound *music = musicScope.get(), *effect = effectScope.get();
  ASSERT_TRUE(PlatSoundWrite(music, bytes.data(), bytes.size()));
  ASSERT_TRUE(PlatSoundWrite(effect, bytes.data(), bytes.size()));
  PlatTestFocus(true);
  PlatSoundPlay(music, true);
  EXPECT_NEAR(RenderFrames(16)[8], 0.5f * 32767, 2);
  // The game's own exit dialog keeps the music heard.
  float inDialog = 0;
  // Runs 50 virtual ms later, inside the dialog's loop below: it records what the mix gives while
  // the dialog is up, then presses Escape.
  PlatTestAt(PlatGetTickCount() + 50, [&] {
    inDialog = RenderFrames(16)[8];
    PlatTestKey("Escape", true);
  });
  // The dialog procedure ends the dialog on a command message.
  PlatDialogBox(129, window, [](PlatDialog* d, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
    if (m == PLAT_MSG_COMMAND) PlatEndDialog(d, 0);
    return 0;
  });
  PlatTestKey("Escape", false);
  EXPECT_NEAR(inDialog, 0.5f * 32767, 2);
  PlatTestFocus(false);
  // Focus lost: the non-sticky music is silent, yet stays playing and looping.
  EXPECT_EQ(RenderFrames(16)[8], 0);  // the music plays on unheard
  EXPECT_EQ(PlatSoundStatus(music), uint32_t{PLAT_SOUND_PLAYING | PLAT_SOUND_LOOPING});
  PlatSoundPlay(effect, false);
  EXPECT_NEAR(RenderFrames(16)[8], 0.5f * 32767, 2);
}

}  // namespace

namespace {

// The frames of a recording (16-bit stereo behind a 44-byte header), and the
// sizes its header gives.
struct Recorded {
  std::vector<int16_t> samples;
  uint32_t riffSize = 0, dataSize = 0;
  size_t fileSize = 0;
  // 48 frames per ms at 48000 Hz: 20 ms is frame 960, left sample at index 1920.
  int16_t LeftAtMs(double ms) const { return samples[2 * static_cast<size_t>(ms * 48)]; }
};
Recorded ReadRecording(const std::string& path) {
  Recorded r;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  r.fileSize = bytes.size();
  // A file under the 44-byte header yields only its size; the sizes stay 0 and there are no
  // samples.
  if (bytes.size() < 44) return r;
  // Fixed offsets of a 44-byte WAV header: RIFF size at 4, channels at 22, rate at 24, bits at 34,
  // data size at 40.
  r.riffSize = PlatGetLe32(&bytes[4]);
  r.dataSize = PlatGetLe32(&bytes[40]);
  EXPECT_EQ(PlatGetLe16(&bytes[22]), 2u) << "channels";
  EXPECT_EQ(PlatGetLe32(&bytes[24]), 48000u) << "rate";
  EXPECT_EQ(PlatGetLe16(&bytes[34]), 16u) << "bits";
  // Little-endian pairs from byte 44 on; an odd trailing byte is dropped.
  for (size_t i = 44; i + 1 < bytes.size(); i += 2) r.samples.push_back(static_cast<int16_t>(PlatGetLe16(&bytes[i])));
  return r;
}

TEST(AudioRecording, TheMixOnTheVirtualClockSilentWhileTheDeviceIsClosed) {
  TempDir dir;
  TestModeScope testMode;
  const std::string path = dir.path() + "/mix.wav";
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  const std::vector<uint8_t> bytes = WaveSamples(f, std::vector<float>(22050, 0.5f));
  // Plays the half-scale sound looping for ms on a device of its own.
  const auto playFor = [&](uint32_t ms) {
    PlatAudio* audio = PlatAudioOpen(nullptr);
    ASSERT_NE(audio, nullptr);
    PlatSound* s = PlatSoundCreate(audio, f, bytes.size(), 0);
    PlatSoundWrite(s, bytes.data(), bytes.size());
    PlatSoundPlay(s, true);
    PlatTestAdvance(ms);
    PlatSoundRelease(s);
    PlatAudioClose(audio);
  };
  // The clock runs from 0 to 10 ms, then recording starts; the first device opens at 20 ms.
  PlatTestAdvance(10);
  ASSERT_TRUE(PlatAudioRecord(path.c_str()));
  PlatTestAdvance(10);
  playFor(150);
  // Whole after every tenth of a second: the header holds what the file does.
  Recorded sofar = ReadRecording(path);
  // By 170 ms, at least 100 ms of 4-byte stereo frames are in the file.
  EXPECT_GE(sofar.dataSize, 100u * 48 * 4);
  EXPECT_EQ(sofar.fileSize, 44 + size_t{sofar.dataSize});
  EXPECT_EQ(sofar.riffSize, 36 + sofar.dataSize);
  PlatTestAdvance(30);
  playFor(40);
  ASSERT_TRUE(PlatAudioRecord(nullptr));
  const Recorded r = ReadRecording(path);
  // The sound released before the last close fades out after it, at the end.
  ASSERT_EQ(r.samples.size(), size_t{244} * 48 * 2)
      << "a frame for each 1/48000 s from virtual time 0, and the fade of 4 ms";
  EXPECT_EQ(r.dataSize, r.samples.size() * 2);
  EXPECT_EQ(r.riffSize, 36 + r.dataSize);
  const int16_t half = 16384;
  // 0 to 19.9 ms precede the first open; 180 and 199.9 ms fall while the device is closed, after
  // the fade.
  for (double ms : {0.0, 9.0, 19.9, 180.0, 199.9}) EXPECT_EQ(r.LeftAtMs(ms), 0) << ms << " ms: no device";
  for (double ms : {20.0, 100.0, 169.9, 200.0, 239.9}) EXPECT_NEAR(r.LeftAtMs(ms), half, 2) << ms << " ms: playing";
  // The sound released just before each close fades out after it.
  for (double ms : {170.0, 240.0}) {
    // Each fade starts close to full level and is under a twentieth of it 3.9 ms later.
    EXPECT_GT(r.LeftAtMs(ms), half * 9 / 10) << ms;
    EXPECT_LT(r.LeftAtMs(ms + 3.9), half / 20) << ms;
  }
  // 175 ms is past the 4 ms fade that begins at 170 ms.
  EXPECT_EQ(r.LeftAtMs(175), 0);
}

}  // namespace
