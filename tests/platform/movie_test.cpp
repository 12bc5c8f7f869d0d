/*
 * Tests movie playback. Each test writes a small AVI with the movie writer, opens it with
 * PlatMovieOpen, and drives the test-mode clock with PlatTestAdvance or PlatMovieWait. It then
 * checks what was presented through PlatTestFrameCount and PlatTestLastFrame. Write draws each RGB
 * frame through a callback and, when the format has a sample rate, adds PCM after it so the sound
 * keeps pace with the frames. Damaged files are made by patching the written bytes with Find and
 * PutLe32 and saving them with Put. TearDown closes the fixture's movie and device, so a test that
 * closes its own sets movie_ back to nullptr.
 */
#include "platform/movie.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "support/audio.h"
#include "support/said.h"
#include "support/testing.h"
#include "tools/avi.h"

namespace {

using Draw = std::function<void(std::vector<uint8_t>& rgb, int w, int h, int k)>;

struct Rgb {
  int r, g, b;
};

void Fill(std::vector<uint8_t>& rgb, int w, int x0, int y0, int bw, int bh, Rgb c) {
  for (int y = y0; y < y0 + bh; ++y)
    for (int x = x0; x < x0 + bw; ++x) {
      // Row-major, three bytes per pixel: for x 2, y 1 and w 64 the offset is (64 + 2) * 3 = 198.
      // The block is not clipped, so the caller keeps it inside the frame.
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
    }
}

// Frame k of the order test: one colour that tells k.
Rgb OrderColour(int k) { return {8 + 16 * k, 128, 232 - 16 * k}; }

// Each field is shifted back to an 8-bit scale: 0xF800 gives {248, 0, 0}. Red and blue lose their
// low three bits, green its low two.
Rgb Unpack565(uint16_t p) { return {(p >> 11) << 3, ((p >> 5) & 63) << 2, (p & 31) << 3}; }

class MovieTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so test mode is in force before the temporary
  // directory exists and ends after it is removed.
  TestModeScope testMode_;
  TempDir dir_;

  // Closes whatever a test left open, as when an ASSERT returns early.
  void TearDown() override {
    PlatMovieClose(movie_);
    PlatAudioClose(audio_);
  }

  static bool Write(const char* path, PlatMovieFormat format, int frames, const Draw& draw, int toneHz = 0) {
    PlatMovieWriter* w = PlatMovieWriterOpen(path, format);
    if (!w) return false;
    std::vector<uint8_t> rgb(static_cast<size_t>(format.width) * format.height * 3, 0);
    bool ok = true;
    int64_t written = 0;
    for (int k = 0; k < frames && ok; ++k) {
      std::fill(rgb.begin(), rgb.end(), 0);
      draw(rgb, format.width, format.height, k);
      ok = PlatMovieWriteFrame(w, rgb.data());
      if (ok && format.sampleRate) {
        // The end of this frame's sound is computed from the start, not added per frame, so
        // rounding never drifts. At 11025 Hz and 10 fps the ends are 1102, 2205, 3307 and so on,
        // and frames alternate 1102 and 1103 samples.
        const int64_t until = static_cast<int64_t>(k + 1) * format.sampleRate / format.framesPerSecond;
        std::vector<int16_t> pcm;
        for (int64_t i = written; i < until; ++i)
          for (int c = 0; c < format.channels; ++c)
            pcm.push_back(
                static_cast<int16_t>(toneHz ? 10000 * std::sin(2 * M_PI * toneHz * i / format.sampleRate) : 0));
        // The count passed is until - written per channel, while pcm holds that many times
        // channels values.
        ok = PlatMovieWriteSound(w, pcm.data(), static_cast<size_t>(until - written));
        written = until;
      }
    }
    // The writer is closed even after a failed write, and both the writes and the close must
    // succeed.
    return PlatMovieWriterClose(w) && ok;
  }
  static std::vector<uint8_t> Bytes(const char* path) {
    std::vector<uint8_t> b;
    EXPECT_TRUE(PlatFileReadAll(path, &b));
    return b;
  }
  static void Put(const char* path, const std::vector<uint8_t>& b) {
    PlatFile* f = PlatFileCreate(path);
    ASSERT_NE(f, nullptr);
    PlatFileWrite(f, b.data(), b.size());
    PlatFileClose(f);
  }
  static size_t Find(const std::vector<uint8_t>& b, const char* tag, size_t from = 0) {
    // Every byte offset is tried, so a tag inside frame data would match as well. Returns npos
    // when the tag is absent.
    for (size_t i = from; i + 4 <= b.size(); ++i)
      if (std::memcmp(&b[i], tag, 4) == 0) return i;
    return std::string::npos;
  }
  static void PutLe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Little-endian, with no bounds check.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  static uint16_t At(const std::vector<uint16_t>& frame, int x, int y) {
    // The presented frame is read as rows of 640 RGB565 pixels: the tests use (320, 240) as its
    // centre and (639, 479) as its last pixel.
    return frame[static_cast<size_t>(y) * 640 + x];
  }

  PlatMovie* movie_ = nullptr;
  PlatAudio* audio_ = nullptr;
};

constexpr PlatMovieCodec kCodecs[] = {PLAT_MOVIE_RAW, PLAT_MOVIE_MSVIDEO1, PLAT_MOVIE_CINEPAK};

TEST_F(MovieTest, FramesPlayInOrderAtTheStreamsRateAndTheLastStays) {
  // A rate of 0 writes no sound, so timing is checked both with and without an audio stream.
  for (PlatMovieCodec codec : kCodecs)
    for (int rate : {0, 22050}) {
      SCOPED_TRACE(testing::Message() << "codec " << codec << " rate " << rate);
      // The braced format reads as width, height, frames per second, codec, sample rate and
      // channels: 64 x 48 at 10 fps gives frames 100 ms apart.
      ASSERT_TRUE(Write(
          "m.avi", {64, 48, 10, codec, rate, 1}, 10,
          [](std::vector<uint8_t>& rgb, int w, int h, int k) { Fill(rgb, w, 0, 0, w, h, OrderColour(k)); }, 440));
      const int before = PlatTestFrameCount();
      const uint32_t t0 = PlatGetTickCount();
      movie_ = PlatMovieOpen(nullptr, "m.avi", PLAT_MOVIE_STRETCH);
      ASSERT_NE(movie_, nullptr);
      int w = 0, h = 0;
      EXPECT_TRUE(PlatMovieSize(movie_, &w, &h));
      EXPECT_EQ(w, 64);
      EXPECT_EQ(h, 48);
      // Each new frame comes at its time, 100 ms apart, and tells its number.
      std::vector<uint32_t> times;
      int shown = before;
      // The clock is stepped 1 ms at a time for 1200 ms, past the 1000 ms that ten frames last.
      // Each change of the frame count is one shown frame, and its centre colour must be that of
      // its index, so a skipped or repeated frame fails.
      while (PlatGetTickCount() - t0 < 1200) {
        if (PlatTestFrameCount() != shown) {
          shown = PlatTestFrameCount();
          times.push_back(PlatGetTickCount() - t0);
          const Rgb c = Unpack565(At(PlatTestLastFrame(), 320, 240));
          const Rgb want = OrderColour(static_cast<int>(times.size()) - 1);
          // Red and blue keep 5 bits, so unpacking can lose up to 7; 8 covers that for the raw and
          // MSVideo1 codecs.
          const int tol = codec == PLAT_MOVIE_CINEPAK ? 24 : 8;
          EXPECT_NEAR(c.r, want.r, tol);
          EXPECT_NEAR(c.b, want.b, tol);
        }
        // The tenth frame appears at 900 ms and keeps its 100 ms, so at 950 ms the movie is still
        // playing.
        if (PlatGetTickCount() - t0 == 950) {
          EXPECT_FALSE(PlatMovieIsOver(movie_));
        }
        PlatTestAdvance(1);
      }
      ASSERT_EQ(times.size(), 10u);
      // The first time is 0 because opening shows frame 0 before the clock moves.
      for (size_t k = 0; k < times.size(); ++k) EXPECT_EQ(times[k], 100 * k);
      EXPECT_EQ(PlatTestFrameCount() - before, 10);
      EXPECT_TRUE(PlatMovieIsOver(movie_));
      PlatMovieClose(movie_);
      movie_ = nullptr;
    }
}

// A wait sleeps to the next frame, or to the end of the last one's time, and
// no longer than it is given; once the movie is over, or with none, it sleeps
// all it is given.
TEST_F(MovieTest, AWaitEndsWhenTheNextFrameIsDueOrTheMovieEnds) {
  ASSERT_TRUE(Write("m.avi", {64, 48, 10, PLAT_MOVIE_RAW, 0, 1}, 3,
                    [](std::vector<uint8_t>& rgb, int w, int h, int k) { Fill(rgb, w, 0, 0, w, h, OrderColour(k)); }));
  const uint32_t t0 = PlatGetTickCount();
  movie_ = PlatMovieOpen(nullptr, "m.avi", PLAT_MOVIE_STRETCH);
  ASSERT_NE(movie_, nullptr);
  const int first = PlatTestFrameCount();
  struct Step {
    uint32_t maxMs, clock;  // the clock after the wait, from the start
    int shown;              // frames shown since the first
  } steps[] = {{1000, 100, 1}, {30, 130, 1}, {1000, 200, 2}, {1000, 300, 2}, {1000, 1300, 2}};
  for (const Step& s : steps) {
    PlatMovieWait(movie_, s.maxMs);
    EXPECT_EQ(PlatGetTickCount() - t0, s.clock);
    EXPECT_EQ(PlatTestFrameCount() - first, s.shown) << "at " << s.clock;
  }
  EXPECT_TRUE(PlatMovieIsOver(movie_));
  PlatMovieClose(movie_);
  movie_ = nullptr;
  PlatMovieWait(nullptr, 16);
  // With no movie the full 16 ms is slept: 1300 + 16.
  EXPECT_EQ(PlatGetTickCount() - t0, 1316u);
}

TEST_F(MovieTest, AKnownBlockIsStretchedOrCentred) {
  // A 64 x 48 frame with a white 16 x 8 block at (16, 8).
  for (PlatMovieCodec codec : {PLAT_MOVIE_RAW, PLAT_MOVIE_MSVIDEO1}) {
    ASSERT_TRUE(Write("b.avi", {64, 48, 10, codec, 0, 1}, 2, [](std::vector<uint8_t>& rgb, int w, int, int) {
      Fill(rgb, w, 16, 8, 16, 8, {248, 248, 248});
    }));
    struct Case {
      PlatMovieFit fit;
      int x, y, w, h;
    } cases[] = {{PLAT_MOVIE_STRETCH, 160, 80, 160, 80}, {PLAT_MOVIE_CENTRED, 288 + 16, 216 + 8, 16, 8}};
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "codec " << codec << " fit " << c.fit);
      movie_ = PlatMovieOpen(nullptr, "b.avi", c.fit);
      ASSERT_NE(movie_, nullptr);
      const std::vector<uint16_t> f = PlatTestLastFrame();
      // The near-white block packs to at least 0xF000, and the pixel just past each edge must stay
      // black.
      EXPECT_GE(At(f, c.x, c.y), 0xF000);
      EXPECT_GE(At(f, c.x + c.w - 1, c.y + c.h - 1), 0xF000);
      EXPECT_EQ(At(f, c.x - 1, c.y), 0);
      EXPECT_EQ(At(f, c.x + c.w, c.y + c.h - 1), 0);
      EXPECT_EQ(At(f, c.x, c.y + c.h), 0);
      PlatMovieClose(movie_);
      movie_ = nullptr;
    }
  }
}

// Centred, the offset is (640 - 700) / 2 = -30 by (480 - 500) / 2 = -10. So source (30, 10) lands
// at (0, 0), (669, 489) at (639, 479), and the blue pixel at (29, 10) falls at column -1 and is
// cut off.
TEST_F(MovieTest, ALargeFrameCentredIsCutToTheClient) {
  // 700 x 500: each corner of the visible part has a colour of its own.
  ASSERT_TRUE(Write("l.avi", {700, 500, 10, PLAT_MOVIE_RAW, 0, 1}, 1, [](std::vector<uint8_t>& rgb, int w, int, int) {
    Fill(rgb, w, 30, 10, 1, 1, {248, 0, 0});
    Fill(rgb, w, 669, 489, 1, 1, {0, 252, 0});
    Fill(rgb, w, 29, 10, 1, 1, {0, 0, 248});
  }));
  movie_ = PlatMovieOpen(nullptr, "l.avi", PLAT_MOVIE_CENTRED);
  ASSERT_NE(movie_, nullptr);
  const std::vector<uint16_t> f = PlatTestLastFrame();
  EXPECT_EQ(At(f, 0, 0), 0xF800);
  EXPECT_EQ(At(f, 639, 479), 0x07E0);
  EXPECT_EQ(At(f, 1, 0), 0);
}

// The sound's share of output: how often the left channel crosses zero in
// rendered frames, and its peak.
void Measure(const std::vector<int16_t>& out, int* crossings, int* peak) {
  *crossings = 0;
  *peak = 0;
  // Output is interleaved, so stepping by two reads one channel.
  for (size_t i = 2; i < out.size(); i += 2) {
    if ((out[i - 2] < 0) != (out[i] < 0)) ++*crossings;
    *peak = std::max(*peak, std::abs(static_cast<int>(out[i])));
  }
}

TEST_F(MovieTest, ItsToneIsMixedByTheOfflineDevice) {
  ASSERT_TRUE(Write(
      "t.avi", {32, 32, 10, PLAT_MOVIE_MSVIDEO1, 22050, 1}, 20, [](auto&, int, int, int) {}, 1000));
  movie_ = PlatMovieOpen(nullptr, "t.avi", PLAT_MOVIE_STRETCH);
  ASSERT_NE(movie_, nullptr);
  int crossings = 0, peak = 0;
  Measure(RenderFrames(4800), &crossings, &peak);  // 100 ms at 48 kHz: 200 crossings of a 1000 Hz tone
  EXPECT_NEAR(crossings, 200, 6);
  EXPECT_GT(peak, 8000);
  // Closed, the movie's device is gone with it.
  PlatMovieClose(movie_);
  movie_ = nullptr;
  // Once the movie is closed, rendering yields no frames.
  EXPECT_EQ(PlatAudioRender(RenderFrames(1).data(), 1), 0u);
}

TEST_F(MovieTest, WithoutASoundDeviceTheMovieIsSilent) {
  ASSERT_TRUE(Write(
      "t.avi", {32, 32, 10, PLAT_MOVIE_RAW, 22050, 1}, 3, [](auto&, int, int, int) {}, 1000));
  // In one case the fault leaves no device; in the other the test holds the device first. Either
  // way the three frames play on time within 400 ms, and the held device hears nothing.
  for (bool fault : {true, false}) {
    SCOPED_TRACE(fault ? "no device" : "device kept by another");
    PlatTestFaultsRef().noAudioDevice = fault;
    if (!fault) audio_ = PlatAudioOpen(nullptr);
    const int before = PlatTestFrameCount();
    movie_ = PlatMovieOpen(nullptr, "t.avi", PLAT_MOVIE_STRETCH);
    ASSERT_NE(movie_, nullptr);
    for (int i = 0; i < 400; ++i) PlatTestAdvance(1);
    EXPECT_EQ(PlatTestFrameCount() - before, 3);
    EXPECT_TRUE(PlatMovieIsOver(movie_));
    if (audio_) {
      int crossings = 0, peak = 0;
      Measure(RenderFrames(4800), &crossings, &peak);
      EXPECT_EQ(peak, 0);
    }
    PlatMovieClose(movie_);
    movie_ = nullptr;
  }
  // Cleared so later tests get a device again.
  PlatTestFaultsRef().noAudioDevice = false;
}

TEST_F(MovieTest, AFileThatCannotPlayOpensAsNothing) {
  ASSERT_TRUE(Write("good.avi", {32, 24, 10, PLAT_MOVIE_RAW, 0, 1}, 3, [](auto&, int, int, int) {}));
  const std::vector<uint8_t> good = Bytes("good.avi");
  const size_t strf = Find(good, "strf");
  ASSERT_NE(strf, std::string::npos);
  std::vector<uint8_t> noDecoder = good, noSize = good, garbage(4000, 0x5A);
  const size_t strh = Find(good, "strh");
  // Offsets follow the AVI layout: 8 skips a chunk's id and size. Stream header +4 is the handler,
  // bitmap header +16 the compression, +4 and +8 the width and height, and main header +32 and +36
  // the width and height.
  std::memcpy(&noDecoder[strh + 8 + 4], "QQQQ", 4);
  std::memcpy(&noDecoder[strf + 8 + 16], "QQQQ", 4);
  PutLe32(noSize, strf + 8 + 4, 0);
  PutLe32(noSize, strf + 8 + 8, 0);
  const size_t avih = Find(good, "avih");
  PutLe32(noSize, avih + 8 + 32, 0);
  PutLe32(noSize, avih + 8 + 36, 0);
  Put("nodecoder.avi", noDecoder);
  Put("nosize.avi", noSize);
  Put("garbage.avi", garbage);
  // A RIFF id over garbage: the right start with nothing valid after it.
  std::memcpy(garbage.data(), "RIFF", 4);
  Put("wave.avi", garbage);
  for (const char* path : {"missing.avi", "garbage.avi", "wave.avi", "nodecoder.avi", "nosize.avi"}) {
    SCOPED_TRACE(path);
    const int before = PlatTestFrameCount();
    // Each file must fail to open with one line on stderr naming it, and present no frame.
    ExpectOneLine(StderrOf([&] { EXPECT_EQ(PlatMovieOpen(nullptr, path, PLAT_MOVIE_CENTRED), nullptr); }),
                  {std::string("cannot load ") + path + " ("});
    EXPECT_EQ(PlatTestFrameCount(), before);
  }
}

TEST_F(MovieTest, DamageEndsTheMovieWhereItIs) {
  ASSERT_TRUE(Write(
      "good.avi", {32, 24, 10, PLAT_MOVIE_MSVIDEO1, 11025, 1}, 10,
      [](std::vector<uint8_t>& rgb, int w, int h, int k) { Fill(rgb, w, 0, 0, w, h, OrderColour(k)); }, 500));
  const std::vector<uint8_t> good = Bytes("good.avi");
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 6 / 10));
  std::vector<uint8_t> badChunk = good, badIndex = good;
  const size_t movi = Find(good, "movi");
  ASSERT_NE(movi, std::string::npos);
  // The third 00dc chunk after movi, each search starting 4 bytes past the last match.
  const size_t third = Find(good, "00dc", Find(good, "00dc", Find(good, "00dc", movi) + 4) + 4);
  ASSERT_NE(third, std::string::npos);
  // A chunk size that runs far past the end of the file.
  PutLe32(badChunk, third + 4, 0x7FFFFFF0u);
  const size_t idx = Find(good, "idx1");
  ASSERT_NE(idx, std::string::npos);
  // Index entries are 16 bytes; the offset at +8 is set out of range in every entry.
  for (size_t e = idx + 8; e + 16 <= badIndex.size(); e += 16) PutLe32(badIndex, e + 8, 0x7FFFFF00u);
  Put("cut.avi", cut);
  // The loop plays cut2.avi, so cut.avi is first opened inside the capture below.
  Put("cut2.avi", cut);
  Put("badchunk.avi", badChunk);
  Put("badindex.avi", badIndex);
  for (const char* path : {"cut2.avi", "badchunk.avi", "badindex.avi"}) {
    SCOPED_TRACE(path);
    const int before = PlatTestFrameCount();
    movie_ = PlatMovieOpen(nullptr, path, PLAT_MOVIE_STRETCH);
    // A damaged file may fail to open; when it opens, it must end within 3000 ms after showing 1
    // to 10 frames.
    if (movie_) {
      int ms = 0;
      while (!PlatMovieIsOver(movie_) && ms < 3000) {
        PlatTestAdvance(1);
        ++ms;
      }
      EXPECT_TRUE(PlatMovieIsOver(movie_));
      EXPECT_GE(PlatTestFrameCount() - before, 1);
      EXPECT_LE(PlatTestFrameCount() - before, 10);
      PlatMovieClose(movie_);
      movie_ = nullptr;
    }
  }
  // The cut file still shows the frames before the cut, and says it is cut, once.
  ExpectOneLine(StderrOf([&] {
                  movie_ = PlatMovieOpen(nullptr, "cut.avi", PLAT_MOVIE_STRETCH);
                  PlatMovieClose(movie_);
                  // Left open for the check below; TearDown closes it.
                  movie_ = PlatMovieOpen(nullptr, "cut.avi", PLAT_MOVIE_STRETCH);
                }),
                {"cut.avi (/", "/cut.avi) is damaged: truncated: it holds " + std::to_string(cut.size()) + " of its " +
                                   std::to_string(good.size()) + " bytes; it plays what it holds"});
  ASSERT_NE(movie_, nullptr);
}

TEST_F(MovieTest, TheToolsNumberedMovieHasItsFramesAndTone) {
  ASSERT_TRUE(ToolWriteNumberedAvi("n.avi", {160, 120, 15, PLAT_MOVIE_MSVIDEO1, 22050, 1}, 15, 440));
  movie_ = PlatMovieOpen(nullptr, "n.avi", PLAT_MOVIE_CENTRED);
  ASSERT_NE(movie_, nullptr);
  const int before = PlatTestFrameCount();
  for (int i = 0; i < 1100; ++i) PlatTestAdvance(1);
  // 15 frames at 15 fps last 1000 ms. Opening shows the first before the count is taken, so 14
  // more appear within 1100 ms.
  EXPECT_EQ(PlatTestFrameCount() - before, 14);
  EXPECT_TRUE(PlatMovieIsOver(movie_));
}

}  // namespace
