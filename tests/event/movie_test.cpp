#include "event/movie.h"

#include "event_fixture.h"
#include "game/bgm.h"
#include "game/shell.h"
#include "media/cdaudio.h"
#include "media/sound.h"
#include "platform/movie.h"
#include "platform/system.h"
#include "support/audio.h"
#include "tools/avi.h"

namespace {

class MovieSceneTest : public EvtTest {
 protected:
  void SetUp() override {
    EvtTest::SetUp();
    ASSERT_EQ(SndInit(nullptr), 1);
    gMovieSeenUp = 0;
  }
  void TearDown() override {
    // A test that ran the sound thread ends it first.
    gSndThreadRun = 0;
    PlatThreadJoin(gSndThread, 1000);
    gSndThread = nullptr;
    gSndThreadRun = 1;
    CdaClose();
    MovieClose();
    SndRelease();
    gBgmRequested = BGM_NONE;
    gBgmCurrent = BGM_NONE;
    gBgmCdState = 0;
    EvtTest::TearDown();
  }
  // "test.AVI" of frames frames at 10 a second, with a tone.
  static void WriteSceneMovie(int frames = 5) {
    ASSERT_TRUE(ToolWriteNumberedAvi("test.AVI", {64, 48, 10, PLAT_MOVIE_MSVIDEO1, 22050, 1}, frames, 440));
  }
  static constexpr const char* kScript = "label 0\n  movie %d\n  message 0 \"\" \"after\"\n  wait 0\n  end\n";
  static std::string Script(int n) {
    char text[200];
    std::snprintf(text, sizeof text, kScript, n);
    return text;
  }
};

TEST_F(MovieSceneTest, AnyNumberPlaysTestAviAndTheScriptGoesOnAfterAPress) {
  WriteSceneMovie();
  for (int n : {0, 200}) {
    SCOPED_TRACE(n);
    const int before = PlatTestFrameCount();
    Start(Script(n));
    EXPECT_EQ(gSceneId, SCENE_MOVIE);
    EXPECT_EQ(gMovieReturnScene, SCENE_EVENT);
    ASSERT_NE(gMovieDevice, nullptr);
    EXPECT_GT(PlatTestFrameCount(), before);
    // The pass went on: the message is up behind the movie.
    EXPECT_TRUE(gEvtWindows[0].Active);
    EXPECT_EQ(gDSound, nullptr);
    Frame();  // inputs seen released
    Frame({INP_KEY_CONFIRM});
    EXPECT_EQ(gSceneId, SCENE_EVENT);
    EXPECT_EQ(gMovieDevice, nullptr);
    EXPECT_NE(gDSound, nullptr);
    for (PlatSound* slot : {gSeBuffer[0].buffer, gSeBuffer[15].buffer, gBgmBuffer}) EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(EvtWaitsForKey());
    gEvtWindows[0].Active = 0;
    EvtFreeScript();
    gSceneId = SCENE_FIELD;
  }
}

TEST_F(MovieSceneTest, EachInputEndsItOnlyAfterBeingSeenReleased) {
  WriteSceneMovie();
  EvtMouse left, right;
  left.leftPressed = true;
  right.rightPressed = true;
  struct Row {
    int key;  // -1: the mouse
    EvtMouse press;
  } rows[] = {{INP_KEY_CONFIRM, {}}, {-1, left}, {INP_KEY_CANCEL, {}}, {-1, right}};
  for (const Row& r : rows) {
    gSceneId = SCENE_EVENT;
    MovieSceneEnter(0);
    ASSERT_EQ(gSceneId, SCENE_MOVIE);
    // Held since before the scene: a press in the same frame does not count.
    if (r.key >= 0)
      Frame({r.key}, {r.key});
    else
      Frame({}, {}, r.press);
    EXPECT_EQ(gSceneId, SCENE_MOVIE);
    if (r.key >= 0) Frame({}, {r.key});
    Frame();  // released
    EXPECT_EQ(gSceneId, SCENE_MOVIE);
    if (r.key >= 0)
      Frame({r.key});
    else
      Frame({}, {}, r.press);
    EXPECT_NE(gSceneId, SCENE_MOVIE) << r.key;
  }
}

// A confirm pressed before the movie (during the travel cut-in, which reads
// no input) and released once it plays does not end it; a press made while it
// plays does. The keys run through the device, the poll and the snapshot.
TEST_F(MovieSceneTest, APressFromBeforeTheMovieDoesNotEndIt) {
  WriteSceneMovie();
  auto frame = [](bool enterDown) {
    PlatTestKey("Return", enterDown);
    InpPoll();
    InpUpdate();
    SceneProcess();
  };
  for (bool releasedBefore : {false, true}) {
    SCOPED_TRACE(releasedBefore);
    PlatTestKey("Return", true);
    InpPoll();  // latched; nobody asks
    if (releasedBefore) {
      PlatTestKey("Return", false);
      InpPoll();
    }
    gMovieSeenUp = 0x0F;  // left by a movie that ended otherwise
    gSceneId = SCENE_EVENT;
    MovieSceneEnter(0);
    ASSERT_EQ(gSceneId, SCENE_MOVIE);
    frame(!releasedBefore);
    for (int i = 0; i < 3; ++i) frame(false);
    EXPECT_EQ(gSceneId, SCENE_MOVIE);
    frame(true);
    EXPECT_NE(gSceneId, SCENE_MOVIE);
    frame(false);
  }
}

TEST_F(MovieSceneTest, TheLastFrameStaysUntilAPress) {
  WriteSceneMovie(3);
  gSceneId = SCENE_EVENT;
  MovieSceneEnter(0);
  for (int i = 0; i < 400; ++i) Frame();
  EXPECT_TRUE(PlatMovieIsOver(gMovieDevice));
  const int frames = PlatTestFrameCount();
  const std::vector<uint16_t> last = PlatTestLastFrame();
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_EQ(gSceneId, SCENE_MOVIE);
  EXPECT_EQ(PlatTestFrameCount(), frames);
  EXPECT_EQ(PlatTestLastFrame(), last);
  // Each pass sleeps: the clock moves, no core spins.
  const uint32_t t = PlatGetTickCount();
  Frame();
  EXPECT_GE(PlatGetTickCount() - t, 1u);
  Frame({INP_KEY_CONFIRM});
  EXPECT_NE(gSceneId, SCENE_MOVIE);
  // The field's frame is back on the screen.
  EXPECT_GT(PlatTestFrameCount(), frames);
}

TEST_F(MovieSceneTest, SceneMovieEndLeavesOnlyTheMovieScene) {
  WriteSceneMovie();
  gSceneId = SCENE_EVENT;
  SceneMovieEnd();
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_NE(gDSound, nullptr);
  MovieSceneEnter(0);
  ASSERT_NE(gMovieDevice, nullptr);
  EXPECT_EQ(SceneMovieEnd(), 1);
  EXPECT_NE(gSceneId, SCENE_MOVIE);
  EXPECT_EQ(gMovieDevice, nullptr);
  EXPECT_NE(gDSound, nullptr);
}

TEST_F(MovieSceneTest, TwoMoviesInOnePassReturnToTheScriptAndLeakNothing) {
  WriteSceneMovie();
  Start("label 0\n  movie 0\n  movie 1\n  message 0 \"\" \"after\"\n  wait 0\n  end\n");
  EXPECT_EQ(gSceneId, SCENE_MOVIE);
  EXPECT_EQ(gMovieReturnScene, SCENE_EVENT);
  Frame();
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_NE(gDSound, nullptr);
}

// The music manager keeps its music through a movie: afterwards the music of
// before plays again unasked, within a poll of the sound thread (a WAV music
// from its start, a CD track on), and a CD track is started again at its end.
TEST_F(MovieSceneTest, TheMusicOfBeforePlaysAgainAfterTheMovie) {
  WriteSceneMovie();
  int wav = -1;
  for (int n = 0; n < BGM_COUNT && wav < 0; ++n)
    if (gBgmTable[n].Source == BGM_SOURCE_WAV) wav = n;
  ASSERT_GE(wav, 0);
  // Both a second long, longer than the movie.
  WriteConstantWave(std::string("BGM/") + gBgmFileNames[gBgmTable[wav].Index], 0.25f, 48000);
  constexpr int kCd = 5;
  WriteConstantWave("CD/TRACK05.WAV", 0.5f, 48000);
  ASSERT_EQ(CdaOpen(nullptr), 1);
  SndStartThread();
  for (auto [music, level] : {std::pair{wav, 0.25f}, std::pair{kCd, 0.5f}}) {
    SCOPED_TRACE(music);
    const uint32_t asked = PlatGetTickCount();
    SndRequestBgm(music);
    PlatTestAdvance(SND_THREAD_PERIOD_MS + 10);  // past the fade of the music it cuts
    EXPECT_NEAR(LeftAt(RenderFrames(1), 0), level, 0.001f) << "before";
    Start(Script(0));
    ASSERT_EQ(gSceneId, SCENE_MOVIE);
    PlatTestAdvance(300);
    Frame();
    Frame({INP_KEY_CONFIRM});
    ASSERT_EQ(gSceneId, SCENE_EVENT);
    EXPECT_EQ(gBgmRequested, music);
    PlatTestAdvance(SND_THREAD_PERIOD_MS);
    EXPECT_EQ(gBgmCurrent, music);
    EXPECT_NEAR(LeftAt(RenderFrames(1), 0), level, 0.001f) << "after";
    // Past the end of its first second, by more than a poll: playing again.
    PlatTestAdvance(asked + 1200 - PlatGetTickCount());
    EXPECT_NEAR(LeftAt(RenderFrames(1), 0), level, 0.001f) << "at its end, started again";
    gEvtWindows[0].Active = 0;
    EvtFreeScript();
    gSceneId = SCENE_FIELD;
  }
}

TEST_F(MovieSceneTest, AMissingMovieShowsNothingUntilAPress) {
  gSceneId = SCENE_EVENT;
  const int frames = PlatTestFrameCount();
  MovieSceneEnter(0);
  EXPECT_EQ(gSceneId, SCENE_MOVIE);
  EXPECT_EQ(gMovieDevice, nullptr);
  for (int i = 0; i < 50; ++i) Frame();
  EXPECT_EQ(PlatTestFrameCount(), frames);
  Frame({INP_KEY_CANCEL});
  EXPECT_NE(gSceneId, SCENE_MOVIE);
  EXPECT_NE(gDSound, nullptr);
}

TEST_F(MovieSceneTest, TheLogoPlaysCentredToItsEndOrGivesZeroAtOnce) {
  const uint32_t t0 = PlatGetTickCount();
  EXPECT_EQ(MoviePlayCentredWait(gMainWnd, "DATA\\KZP.AVI"), 0);
  EXPECT_EQ(PlatGetTickCount(), t0);
  EXPECT_NE(gDSound, nullptr);
  ASSERT_TRUE(ToolWriteNumberedAvi("DATA/KZP.AVI", {64, 48, 10, PLAT_MOVIE_MSVIDEO1, 22050, 1}, 8, 660));
  const int frames = PlatTestFrameCount();
  EXPECT_EQ(MoviePlayCentredWait(gMainWnd, "DATA\\KZP.AVI"), 1);
  EXPECT_GE(PlatGetTickCount() - t0, 800u);
  EXPECT_EQ(PlatTestFrameCount() - frames, 8);
  EXPECT_EQ(gMovieDevice, nullptr);
  EXPECT_NE(gDSound, nullptr);
  // Centred: the frame's corner at ((640 - 64) / 2, (480 - 48) / 2), nothing outside.
  const std::vector<uint16_t> f = PlatTestLastFrame();
  EXPECT_NE(f[216 * 640 + 288], 0);
  EXPECT_EQ(f[215 * 640 + 288], f[0]);
}

}  // namespace
