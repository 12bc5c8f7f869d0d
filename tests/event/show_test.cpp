// The opening and ending show: its commands and ticks against the virtual
// clock, its pacing, input, failures, start and end, its drawing, and the
// ending that story byte 0 = 255 starts from an event script.
#include "event/show.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "event/event_fixture.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/cdaudio.h"
#include "media/image.h"
#include "media/lzss.h"
#include "media/sound.h"
#include "platform/input.h"
#include "support/said.h"
#include "tools/show_text.h"
#include "tools/wave.h"

namespace {

constexpr int kPicW = 64, kPicH = 32;
constexpr uint8_t kRgb[3] = {200, 100, 50};

class ShowTest : public EvtTest {
 protected:
  void SetUp() override {
    EvtTest::SetUp();
    PlatDirCreate("DATA\\GRP");
    WritePicture("P.CGR", kPicW, kPicH);
    std::memset(gShowChannels, 0, sizeof gShowChannels);
    gShowRedraw = 0;
  }
  void TearDown() override {
    if (gSceneId == SCENE_SHOW) ShowSceneLeave();
    SceneSetFrameRate(30);
    // The opening's movie opens the sound device again as it ends, and a
    // test may have opened the CD: the program closes both at its end.
    CdaClose();
    SndRelease();
    EvtTest::TearDown();
  }

  // A picture of colour 1 (kRgb unless rgb is given) with a hole (colour 0)
  // in its top-left quarter unless hole is false.
  static void WritePicture(const char* name, int w, int h, std::array<uint8_t, 3> rgb = {kRgb[0], kRgb[1], kRgb[2]},
                           bool hole = true) {
    uint8_t rgbx[256][4] = {{0}, {rgb[0], rgb[1], rgb[2], 0}};
    GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
    ASSERT_NE(image, nullptr);
    std::memcpy(image->Palette, rgbx, sizeof rgbx);
    std::memset(image->Pixels, 1, static_cast<size_t>(w) * h);
    for (int y = 0; hole && y < h / 2; ++y) std::memset(image->Pixels + y * w, 0, w / 2);
    ASSERT_EQ(CgrSaveFile("P.RAW", image), 1);
    ASSERT_EQ(LzssCompressFile("P.RAW", (std::string("DATA\\GRP\\") + name).c_str()), 1);
    GfxFreeImage(image);
  }
  static void WriteShow(const char* name, const std::string& text) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(ShowAssemble(text, &bytes, &error)) << error;
    Write(name, bytes);
  }
  // Enters the show of the text (the opening unless ending).
  static void Enter(const std::string& text, int ending = SHOW_ENDING) {
    WriteShow(ending ? "Ending.VSR" : "Opening.VSR", text);
    ShowSceneEnter(ending);
  }
  // Moves the clock on and runs one frame of the scene manager.
  static void After(uint32_t ms, std::initializer_list<int> pressed = {}, EvtMouse m = {}) {
    PlatTestAdvance(ms);
    Frame(pressed, {}, m);
  }
  // Runs frames until the show time reaches ticks.
  static void ToTick(int ticks) { After(gShowStart + ticks * SHOW_TICK_MS - PlatGetTickCount()); }
  static bool InShow() { return gSceneId == SCENE_SHOW; }
  static uint16_t Colour(int r, int g, int b) {
    uint8_t e[4] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 0};
    uint16_t c[2];
    uint8_t two[8] = {0, 0, 0, 0, e[0], e[1], e[2], 0};
    GfxConvertPaletteRgb(c, two, 2);
    return c[1];
  }
  static uint16_t Pixel(int x, int y) { return gScreenBuf[y * SCREEN_W + x]; }
};

// Channels 1-3 that only wait, so the show goes on while channel 0 is tested.
const char* kIdle = "channel 1\n wait 5000\n end\nchannel 2\n wait 5000\n end\nchannel 3\n wait 5000\n end\n";

TEST_F(ShowTest, AWaitAfterSettingTheClockGoesOnAfter101Ticks) {
  Enter(std::string("channel 0\n clock 0\n wait 100\n pos 5 5\n wait 5000\n end\n") + kIdle);
  ToTick(100);
  EXPECT_EQ(gShowChannels[0].State, SHOW_STATE_WAIT);
  ToTick(101);
  EXPECT_EQ(gShowChannels[0].State, SHOW_STATE_RUN);
  EXPECT_EQ(gShowChannels[0].X, 0);
  ToTick(102);
  EXPECT_EQ(gShowChannels[0].X, 5);
}

TEST_F(ShowTest, BrightnessOffsetsThePalette) {
  const struct {
    int value;
    uint16_t colour;
  } cases[] = {
      {255, Colour(kRgb[0], kRgb[1], kRgb[2])}, {0, 1}, {510, Colour(255, 255, 255)}, {355, Colour(255, 200, 150)}};
  for (const auto& c : cases) {
    // After the other channels' labels, so that an operand FE 01 is no label.
    Enter(kIdle + ("channel 0\n picture \"P.CGR\"\n bright " + std::to_string(c.value) + "\n wait 5000\n end\n"));
    ToTick(1);
    ASSERT_NE(gShowChannels[0].Image, nullptr);
    EXPECT_EQ(gShowChannels[0].Image->Colour[1], c.colour) << c.value;
    ShowSceneLeave();
  }
}

TEST_F(ShowTest, TicksOfMovesRampsFadesAndZooms) {
  // A move from count 10 to 20 by 2: a step a tick, 11 steps.
  Enter(std::string("channel 0\n pos 0 0\n move 10 20 2 0\n wait 100\n end\n") + kIdle);
  ToTick(50);
  EXPECT_EQ(gShowChannels[0].X, 22);
  EXPECT_EQ(gShowChannels[0].MoveActive, 0);
  ShowSceneLeave();

  // A zoom from level 0 by step byte 64 (+32 a tick) is whole after 8 ticks.
  Enter(std::string("channel 0\n picture \"P.CGR\"\n zoom 0 0 0\n zoomrun 0 100 32\n wait 200\n end\n") + kIdle);
  ToTick(7);
  EXPECT_EQ(gShowChannels[0].Zoom, 224);
  ToTick(8);
  EXPECT_EQ(gShowChannels[0].Zoom, 255);
  EXPECT_EQ(gShowChannels[0].SrcW, kPicW);
  EXPECT_EQ(gShowChannels[0].SrcH, kPicH);
  EXPECT_EQ(gShowChannels[0].DrawMode, SHOW_DRAW_SCALED);
  ShowSceneLeave();

  // A fade from tick 2 to 4 by +50 a tick, then back to running commands;
  // a brightness ramp from tick 0 to 2 by -10.
  Enter(std::string("channel 0\n mode 5 10\n ramp 0 2 -10\n fade 2 4 50\n pos 7 0\n wait 100\n end\n") + kIdle);
  ToTick(5);
  EXPECT_EQ(gShowChannels[0].Alpha, 160);
  EXPECT_EQ(gShowChannels[0].X, 7);
  // Once per command pass from the ramp on (ramp, fade), once per tick 1 and 2.
  EXPECT_EQ(gShowChannels[0].Brightness, -40);
}

TEST_F(ShowTest, OnlyChannel0EndsTheShow) {
  Enter(
      "channel 0\n wait 10\n end\nchannel 1\n wait 50\n end\nchannel 2\n end\nchannel 3\n picture \"P.CGR\"\n wait "
      "50\n "
      "end\n");
  ToTick(5);
  EXPECT_TRUE(InShow());
  EXPECT_EQ(gShowChannels[2].State, SHOW_STATE_ENDED);
  EXPECT_EQ(gShowChannels[1].State, SHOW_STATE_WAIT);
  ToTick(12);
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
  EXPECT_EQ(gShowScript, nullptr);
  EXPECT_EQ(gShowChannels[3].Image, nullptr);
  EXPECT_EQ(SceneGetFrameRate(), 30);
}

TEST_F(ShowTest, TheShowKeepsTheWallClock) {
  Enter(std::string("channel 0\n wait 5000\n end\n") + kIdle);
  EXPECT_EQ(SceneGetFrameRate(), 15);
  After(660);  // one slow frame: ten ticks in one process call
  EXPECT_EQ(gShowChannels[0].Clock, 10);
  ShowSceneLeave();
  EXPECT_EQ(SceneGetFrameRate(), 30);

  // A start 100 ms before the tick count wraps.
  PlatTestAdvance(UINT32_MAX - 99 - PlatGetTickCount());
  Enter(std::string("channel 0\n wait 5000\n end\n") + kIdle);
  After(660);
  EXPECT_EQ(gShowChannels[0].Clock, 10);
}

TEST_F(ShowTest, AKeyOrClickEndsTheOpeningButNotTheEnding) {
  const std::string show = std::string("channel 0\n wait 5000\n end\n") + kIdle;
  Enter(show, SHOW_ENDING);
  for (int key : {INP_KEY_CONFIRM, INP_KEY_CANCEL}) After(66, {key});
  EvtMouse click;
  click.leftPressed = true;
  After(66, {}, click);
  EXPECT_TRUE(InShow());
  ShowSceneLeave();

  const struct {
    std::initializer_list<int> keys;
    bool left, right;
  } presses[] = {
      {{INP_KEY_CONFIRM}, false, false}, {{INP_KEY_CANCEL}, false, false}, {{}, true, false}, {{}, false, true}};
  for (const auto& p : presses) {
    Enter(show, SHOW_OPENING);
    After(66);
    ASSERT_TRUE(InShow());
    EvtMouse m;
    m.leftPressed = p.left;
    m.rightPressed = p.right;
    After(66, p.keys, m);
    EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
  }

  // A press latched while the logo played ends the opening on its first frame.
  Input({INP_KEY_CONFIRM});
  Enter(show, SHOW_OPENING);
  SceneProcess();
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
}

TEST_F(ShowTest, FailuresEndChannelsOrTheShow) {
  // No script at all, and a script without channel 0: over on the first frame.
  ShowSceneEnter(SHOW_ENDING);
  Frame();
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
  Enter("channel 1\n wait 100\n end\n", SHOW_OPENING);
  Frame();
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);

  // An undefined opcode or a cut-off operand ends its channel; on channel 0
  // the show.
  // The script is said damaged on standard error, once.
  const char* broken[] = {"bytes 42", "bytes 00 05", "bytes 10 41 42", "bytes 14 01 00 02 00 03"};
  const std::string said = StderrOf([&] {
    for (const char* b : broken) {
      Enter(std::string("channel 0\n wait 5000\n end\nchannel 1\n ") + b + "\n");
      ToTick(2);
      EXPECT_TRUE(InShow()) << b;
      EXPECT_EQ(gShowChannels[1].State, SHOW_STATE_ENDED) << b;
      ShowSceneLeave();
      Enter(std::string("channel 0\n ") + b + "\n");
      ToTick(2);
      EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY) << b;
    }
  });
  ExpectOneLine(
      said, {"DATA\\EVENT\\SCR\\Ending.VSR (", "is damaged: channel 1 stops at byte", "no command can be read there"});

  // A picture that cannot be loaded: no image; its rectangle and zoom stay.
  Enter(std::string("channel 0\n picture \"P.CGR\"\n zoom 200 4 4\n rect 1 2 30 20\n picture \"NONE.CGR\"\n wait 9\n "
                    "zoomrun 0 20 10\n wait 100\n end\n") +
        kIdle);
  ToTick(20);
  EXPECT_EQ(gShowChannels[0].Image, nullptr);
  EXPECT_EQ(gShowChannels[0].SrcX, 1);
  EXPECT_EQ(gShowChannels[0].SrcW, 30);
  EXPECT_EQ(gShowChannels[0].SrcH, 20);
  EXPECT_EQ(gShowChannels[0].Zoom, 255);
}

// A show script with no channel 0 plays nothing: that is said once, with why.
TEST_F(ShowTest, AScriptWithoutChannel0IsSaidOnce) {
  Write("Ending.VSR", {});
  const struct {
    int show;
    const char* file;
    const char* why;
  } cases[] = {
      {SHOW_ENDING, "Ending.VSR", "is damaged: it is empty, so the show does not play"},
      {SHOW_OPENING, "Opening.VSR", "is damaged: it has no label 0, so the show does not play"},
  };
  WriteShow("Opening.VSR", "channel 1\n wait 100\n end\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // (The opening's logo movie, missing here, is said too.)
    ExpectSaidOnce(StderrOf([&] {
                     for (int n = 0; n < 2; ++n) {
                       ShowSceneEnter(c.show);
                       Frame();
                       EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
                     }
                   }),
                   {std::string("DATA\\EVENT\\SCR\\") + c.file + " (", c.why});
  }
}

TEST_F(ShowTest, StartKeepsPlacesAndResetsTheRest) {
  Enter(
      std::string("channel 0\n wait 5000\n end\nchannel 1\n picture \"P.CGR\"\n pos 30 40\n rect 1 2 3 4\n mode 5 "
                  "77\n bright 300\n zoom 99 5 6\n move 100 200 1 1\n wait 5000\n end\n"
                  "channel 2\n wait 5000\n end\nchannel 3\n wait 5000\n end\n"));
  ToTick(3);
  ShowSceneLeave();
  Enter(std::string("channel 0\n wait 5000\n end\n") + kIdle);
  const ShowChannel& ch = gShowChannels[1];
  EXPECT_EQ(ch.X, 30);
  EXPECT_EQ(ch.Y, 40);
  EXPECT_EQ(ch.SrcX, 1);
  EXPECT_EQ(ch.SrcH, 4);
  EXPECT_EQ(ch.Alpha, 77);
  EXPECT_EQ(ch.Zoom, 99);
  EXPECT_EQ(ch.ZoomY, 6);
  EXPECT_EQ(ch.Image, nullptr);
  EXPECT_EQ(ch.Brightness, 0);
  EXPECT_EQ(ch.Clock, 0);
  EXPECT_EQ(ch.DrawMode, 0);
  EXPECT_EQ(ch.MoveActive, 0);

  // The pointer is hidden during the show and shown after it.
  EXPECT_EQ(PlatShowCursor(true), 0);
  PlatShowCursor(false);
  ShowSceneLeave();
  EXPECT_EQ(PlatShowCursor(false), -1);
  PlatShowCursor(true);
}

TEST_F(ShowTest, TheOpeningStartsCdTrack2WhenThereIsADisc) {
  // Without a disc the opening starts at once.
  const uint32_t before = PlatGetTickCount();
  Enter(std::string("channel 0\n wait 5000\n end\n") + kIdle, SHOW_OPENING);
  EXPECT_EQ(PlatGetTickCount(), before);
  ShowSceneLeave();

  PlatDirCreate("CD");
  const PlatWaveFormat f = WavePcmFormat(22050, 1, 16);
  ASSERT_TRUE(WaveWriteFile("CD/TRACK02.WAV", WavePcmFile(f, WaveSamples(f, WaveTone(f, 440, 0.5f, 22050)))));
  ASSERT_EQ(CdaOpen(nullptr, dir_.path().c_str()), 1);
  Enter(std::string("channel 0\n wait 5000\n end\n") + kIdle, SHOW_ENDING);
  EXPECT_EQ(CdaIsPlaying(), 0);  // the ending is silent
  ShowSceneLeave();
  Enter(std::string("channel 0\n wait 5000\n end\n") + kIdle, SHOW_OPENING);
  EXPECT_EQ(CdaIsPlaying(), 1);
  EXPECT_LT(PlatGetTickCount() - before, SHOW_CD_WAIT_MS);
  ShowSceneLeave();
  CdaStop();
  CdaClose();
}

TEST_F(ShowTest, TheChannelsComposeTheScreen) {
  const uint16_t colour = Colour(kRgb[0], kRgb[1], kRgb[2]);
  // Channel 0 black; channel 1 at (100, 100) with its hole; channel 2 hidden;
  // channel 3 half blended.
  Enter(
      "channel 0\n wait 5000\n end\n"
      "channel 1\n picture \"P.CGR\"\n pos 100 100\n wait 5000\n end\n"
      "channel 2\n picture \"P.CGR\"\n pos 300 100\n mode -1 0\n wait 5000\n end\n"
      "channel 3\n picture \"P.CGR\"\n pos 400 100\n mode 1 0\n wait 5000\n end\n");
  ToTick(1);
  ShowSceneDraw(1);
  EXPECT_EQ(Pixel(100 + kPicW - 1, 100 + kPicH - 1), colour);
  EXPECT_EQ(Pixel(101, 101), 0);  // the hole shows channel 0's black
  EXPECT_EQ(Pixel(300 + kPicW - 1, 100 + kPicH - 1), 0);
  EXPECT_NE(Pixel(400 + kPicW - 1, 100 + kPicH - 2), 0);
  ShowSceneLeave();

  // A source rectangle reaching past the small picture is cut to it, at
  // every edge, opaque, blended and scaled; an empty one draws nothing.
  Enter(
      "channel 0\n picture \"P.CGR\"\n rect 60 30 500 500\n pos 0 0\n wait 5000\n end\n"
      "channel 1\n picture \"P.CGR\"\n mode 5 255\n rect 65535 65535 65535 65535\n pos 10 10\n wait 5000\n end\n"
      "channel 2\n picture \"P.CGR\"\n mode 2 0\n scroll 0 40 -3 -3\n pos 200 200\n wait 5000\n end\n"
      "channel 3\n picture \"P.CGR\"\n zoom 255 0 0\n rect 50 20 1000 0\n wait 5000\n end\n");
  ToTick(45);
  ShowSceneDraw(1);
  EXPECT_EQ(Pixel(0, 0), colour);  // (60, 30) of the picture
  EXPECT_EQ(Pixel(4, 2), 0);       // past it: channel 0 drew only 4 x 2
  // The scroll took the rectangle 120 pixels up and left of the picture:
  // what is left of it lies where it would have, past the screen.
  EXPECT_EQ(Pixel(200 + kPicW - 1, 200 + kPicH - 1), 0);
}

// The draw mode is a signed byte: 0-4 draw through the image modes (normal,
// half, add, subtract, mirrored), 5 blends at the channel's level and 6
// scales to the whole screen; 0x80 and 0x81 (-128 and -127) are no image
// mode and 0xFF (-1) hides the channel, so channel 1 draws nothing there.
// Channel 0, given the same byte, always draws its picture.
TEST_F(ShowTest, TheModeByteIsSignedAndDrawsWhatItsModeDraws) {
  WritePicture("G.CGR", SCREEN_W, SCREEN_H, {90, 120, 150}, false);
  GfxImage* pic = CgrLoadFile("DATA\\GRP\\P.CGR");
  GfxImage* ground = CgrLoadFile("DATA\\GRP\\G.CGR");
  ASSERT_TRUE(pic && ground);
  constexpr int kX = 100, kY = 80;
  constexpr uint8_t kLevel = 0x80;
  enum Draws { kNothing, kImageMode, kAlpha, kScaled };
  const struct {
    uint8_t byte;
    Draws draws;
  } cases[] = {{0x00, kImageMode}, {0x01, kImageMode}, {0x02, kImageMode}, {0x03, kImageMode}, {0x04, kImageMode},
               {0x05, kAlpha},     {0x06, kScaled},    {0x80, kNothing},   {0x81, kNothing},   {0xFF, kNothing}};
  std::vector<uint16_t> bare(SCREEN_W * SCREEN_H), want(bare.size());
  GfxDrawImage(bare.data(), SCREEN_W, SCREEN_H, 0, 0, ground, 0, 0, SCREEN_W, SCREEN_H, 0);
  for (const auto& c : cases) {
    char mode[16];
    std::snprintf(mode, sizeof mode, "bytes 15 %02X %02X", c.byte, kLevel);
    SCOPED_TRACE(mode);
    Enter(std::string("channel 0\n picture \"G.CGR\"\n ") + mode + "\n wait 5000\n end\n" +
          "channel 1\n picture \"P.CGR\"\n pos " + std::to_string(kX) + " " + std::to_string(kY) + "\n " + mode +
          "\n wait 5000\n end\n" + "channel 2\n wait 5000\n end\nchannel 3\n wait 5000\n end\n");
    ToTick(1);
    EXPECT_EQ(gShowChannels[1].DrawMode, static_cast<int8_t>(c.byte));
    ShowSceneDraw(1);
    want = bare;
    switch (c.draws) {
      case kImageMode:
        GfxDrawImageMode(want.data(), SCREEN_W, SCREEN_H, kX, kY, pic, 0, 0, kPicW, kPicH, 1, c.byte);
        break;
      case kAlpha:
        GfxAlphaBlit8(want.data(), SCREEN_W, SCREEN_H, kX, kY, pic->Pixels, kPicW, kPicH, 0, 0, kPicW, kPicH,
                      pic->Colour, kLevel);
        break;
      case kScaled:
        GfxScaleBlit8(want.data(), SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, pic->Pixels, kPicW, kPicH, 0, 0, kPicW,
                      kPicH, pic->Colour);
        break;
      case kNothing: break;
    }
    EXPECT_EQ(std::memcmp(gScreenBuf, want.data(), sizeof gScreenBuf), 0);
    EXPECT_EQ(std::memcmp(gScreenBuf, bare.data(), sizeof gScreenBuf) != 0, c.draws != kNothing);
    ShowSceneLeave();
  }
  GfxFreeImage(pic);
  GfxFreeImage(ground);
}

TEST_F(ShowTest, TheUnreachedCommandSetsClockAndUntil) {
  Enter("channel 0\n bytes 7F 34 12 09 7F 01\n");
  EXPECT_EQ(ShowOpClockUntil(0), 1);
  EXPECT_EQ(gShowChannels[0].Clock, 0x1234);
  EXPECT_EQ(gShowChannels[0].Until, 9);
  EXPECT_EQ(ShowOpClockUntil(0), 0);  // two bytes left: cut off
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
}

// Story byte 0 set to 255: the event is over without a field pass, the
// ending plays, and the title follows.
TEST_F(ShowTest, StoryByte0At255PlaysTheEnding) {
  static int fieldPasses = 0;
  fieldPasses = 0;
  SceneGetFuncs(SCENE_FIELD)->process = [] {
    ++fieldPasses;
    return 1;
  };
  WriteShow("Ending.VSR", std::string("channel 0\n wait 20\n end\n") + kIdle);
  Start("label 0\n setflag 0 255\n setflag 9 9\n end\n");
  EXPECT_EQ(gSceneId, SCENE_SHOW);
  EXPECT_EQ(gShowEnding, SHOW_ENDING);
  EXPECT_EQ(gStoryFlags[0], 255);
  EXPECT_EQ(gStoryFlags[9], 0);  // the interpreter returned
  EXPECT_EQ(gEvtScript.Buffer, nullptr);
  EXPECT_EQ(fieldPasses, 0);
  ToTick(22);
  EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
  EXPECT_EQ(fieldPasses, 0);
}

}  // namespace
