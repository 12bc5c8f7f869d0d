// The event scene's views, windows, characters and pictures, on fixtures whose
// every palette index has a colour of its own (a drawn pixel tells which
// picture or animation it came from).
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "event/scene.h"
#include "event_fixture.h"
#include "game/ui.h"
#include "game/ui_fixture.h"
#include "media/acf.h"
#include "media/sound.h"
#include "platform/audio.h"
#include "platform/testmode.h"
#include "support/audio.h"
#include "tools/acf.h"

namespace {

// Background of the screen before a draw: no fixture index has this colour.
uint16_t Background() { return GfxMakeColour(0, 0, 248); }

// An animation of one w x h frame of index colour with its hot spot, in
// sequences sequences (each showing it), written by game path.
void WriteAnim(const char* path, int colour, int w, int h, int hotX, int hotY, int sequences = 1) {
  uint8_t rgbx[256][4];
  FixturePalette(rgbx);
  ToolAcf a;
  for (int i = 0; i <= colour; ++i) a.palette.push_back({rgbx[i][0], rgbx[i][1], rgbx[i][2]});
  a.frames.push_back(
      {w, h, hotX, hotY, std::vector<uint8_t>(static_cast<size_t>(w) * h, static_cast<uint8_t>(colour))});
  for (int s = 0; s < sequences; ++s) a.sequences.push_back({{0, 0, 0, 1000}});
  ASSERT_TRUE(ToolWriteBytes(path, ToolAcfFile(a, 2)));
}

void WritePicture(const char* name, int w, int h, int index) {
  ASSERT_TRUE(FixtureSaveLoose((std::string("DATA\\GRP\\") + name).c_str(), FixtureImage(w, h, index)));
}

int IndexAt(int x, int y) { return FixtureIndex(gScreenBuf[y * SCREEN_W + x]); }

void FillScreen() { std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), Background()); }

class EvtViewTest : public EvtTest {
 protected:
  void SetUp() override {
    EvtTest::SetUp();
    ASSERT_TRUE(FixtureWriteTree());
    for (const char* d : {"DATA\\EVENT\\CHR", "DATA\\SOUND", "DATA\\SOUND\\SE", "VOICE"}) PlatDirCreate(d);
  }
  void TearDown() override {
    if (InEvent()) EvtSceneLeave();
    gEvtScript.FadeMode = 0;
    gEvtSceneCtx.Tint = 0;
    for (EvtChar& c : gEvtChars) c = EvtChar{};
    UiFreeImages();
    EvtTest::TearDown();
  }
  // A script that waits a frame at a time for ever.
  static constexpr const char* kIdle = " loop 0\n wait 1\n next\n";
};

TEST_F(EvtViewTest, MotionStrings) {
  WriteAnim("DATA\\EVENT\\CHR\\M.ACF", 1, 4, 4, 0, 0, 8);
  Start(std::string("label 0\n loadchar 0 \"M.ACF\"\n") + kIdle);
  EvtChar& c = gEvtChars[0];
  ASSERT_NE(c.Anim, nullptr);
  auto sequenceIs = [&](int n) { return c.Anim->Commands == c.Anim->Data->Sequences[n].Commands; };

  // The sixteen directions at speed 4: two pixels a unit of the table.
  const char dirs[] = "0123456789ABCDEF";
  const int dx[16] = {0, -1, -1, -2, -2, -2, -1, -1, 0, 1, 1, 2, 2, 2, 1, 1};
  const int dy[16] = {2, 2, 1, 1, 0, -1, -1, -2, -2, -2, -1, -1, 0, 1, 1, 2};
  struct Case {
    std::string motion;
    int speed, frames, dx, dy, cursor, sequence;
  };
  std::vector<Case> cases;
  for (int d = 0; d < 16; ++d) cases.push_back({std::string(1, dirs[d]), 4, 1, 2 * dx[d], 2 * dy[d], 1, 0});
  const std::vector<Case> more = {
      {"!A05x0", 4, 1, 0, 4, 6, 5},    // the sequence, then a step in the same frame
      {"!S08;0", 4, 1, 0, 8, 6, 0},    // the speed, then a step
      {"0000!L", 4, 10, 0, 40, 2, 0},  // walks down for ever
      {"X0", 4, 1, 0, 0, 1, 0},        // a frame's wait
      {"X0", 4, 3, 0, 4, 2, 0},        // then the step; then the string is over
      {"G", 4, 1, 0, 0, 1, 0},         // no direction: the frame passes
      {"!Q0", 4, 1, 0, 0, 2, 0},       // an unknown command is skipped, then "Q" takes the frame
      {"1", 3, 1, -1, 3, 1, 0},        // 3 x -1 / 2 truncates towards zero
      {"!A5", 4, 3, 0, 0, 0, 0},       // a sequence without two digits ends the string
      {"!S", 4, 3, 0, 0, 0, 0},        // so does a speed without them
      {"!A0", 4, 3, 0, 0, 0, 0},      {"!L", 4, 3, 0, 0, 0, 0},  // a loop with no step stands, the frame goes on
      {"!A01;!L", 4, 3, 0, 0, -1, 1}, {"", 4, 2, 0, 0, 0, 0},
  };
  cases.insert(cases.end(), more.begin(), more.end());
  for (const Case& k : cases) {
    EvtCharSetMotion(0, k.motion.c_str());
    AcfAnimSetSequence(c.Anim, 0);
    c.Speed = static_cast<uint8_t>(k.speed);
    c.X = c.Y = 100;
    for (int i = 0; i < k.frames; ++i) EvtCharMotionStep();
    EXPECT_EQ(c.X - 100, k.dx) << k.motion;
    EXPECT_EQ(c.Y - 100, k.dy) << k.motion;
    if (k.cursor >= 0) {
      EXPECT_EQ(c.Cursor, k.cursor) << k.motion;
    }
    EXPECT_TRUE(sequenceIs(k.sequence)) << k.motion;
  }
  EXPECT_EQ(c.Speed, 4);

  // A string longer than 123 characters is cut; the zeros after it end it.
  EvtCharSetMotion(0, std::string(200, '0').c_str());
  EXPECT_EQ(std::string(c.Motion).size(), 123u);
  c.Y = 0;
  for (int i = 0; i < 200; ++i) EvtCharMotionStep();
  EXPECT_EQ(c.Y, 123 * 4);
  // Only the stage view steps the characters.
  EvtCharSetMotion(0, "0");
  c.Y = 0;
  for (int mode : {EVT_VIEW_FIELD, EVT_VIEW_PICTURE, EVT_VIEW_STAGE}) {
    gEvtSceneCtx.ViewMode = mode;
    Frame();
  }
  EXPECT_EQ(c.Y, 4);
}

TEST_F(EvtViewTest, StageDrawsLayersShadowsAndCharactersByDepth) {
  WriteAnim("DATA\\EVENT\\CHR\\A.ACF", 11, 8, 8, 4, 8);
  WriteAnim("DATA\\EVENT\\CHR\\B.ACF", 12, 8, 8, 4, 8);
  WriteAnim("DATA\\EVENT\\CHR\\T.ACF", 13, 8, 24, 4, 0);
  WritePicture("L1.CGR", 64, 64, 21);
  Start(std::string("label 0\n viewmode 1\n loadlayer 1 \"L1.CGR\"\n layerpos 1 40 0\n") +
        " loadchar 0 \"A.ACF\"\n loadchar 1 \"B.ACF\"\n loadchar 2 \"T.ACF\"\n loadchar 3 \"T.ACF\"\n" +
        " charmode 0 3\n charmode 1 3\n charmode 3 5\n" + kIdle);
  for (int i = 0; i < 4; ++i) EvtCharShow(i, 1);
  struct Case {
    int y0, y1;         // of characters 0 and 1, both at x 200
    int probe, expect;  // the index at (200, probe)
  } cases[] = {{200, 200, 196, 12}, {201, 200, 196, 11}, {200, 201, 196, 12},
               {400, 400, 396, -1}, {399, 400, 395, 11}, {-1, 400, 196, -1}};
  for (const Case& k : cases) {
    EvtCharSetPos(0, 200, k.y0);
    EvtCharSetPos(1, 200, k.y1);
    EvtCharSetPos(2, 400, 200);  // draw mode 0: casts a shadow
    EvtCharSetPos(3, 500, 200);  // draw mode 5: drawn as 0 without one
    FillScreen();
    EvtSceneDrawView();
    EXPECT_EQ(IndexAt(200, k.probe), k.expect) << k.y0 << " " << k.y1;
  }
  // Layer 1 from its scroll position, clipped to its picture, colour 0 clear.
  EXPECT_EQ(IndexAt(32, 40), 21);
  EXPECT_EQ(IndexAt(32 + 23, 95), 21);
  EXPECT_EQ(IndexAt(32 + 24, 40), -1);
  EXPECT_EQ(IndexAt(32, 32 + 64), -1);
  // The shadow: rows of the frame shifted right, right of the sprite.
  EXPECT_EQ(IndexAt(402, 210), 13);
  EXPECT_NE(gScreenBuf[200 * SCREEN_W + 406], Background());
  EXPECT_EQ(gScreenBuf[200 * SCREEN_W + 506], Background());
  // A character outside 0-399 is not drawn, nor one without an animation.
  EvtCharSetPos(2, 400, 400);
  gEvtChars[2].Y = -5;
  FillScreen();
  EvtSceneDrawView();
  EXPECT_EQ(gScreenBuf[195 * SCREEN_W + 402], Background());
  EXPECT_EQ(EvtCharSetPos(9, 1, 1), 0);
  EXPECT_EQ(EvtCharSetAnim(9, 0), 0);
}

// The screen position of the first pixel of a colour, rows first.
bool FindColour(uint16_t colour, int* x, int* y) {
  for (int j = 0; j < SCREEN_H; ++j)
    for (int i = 0; i < SCREEN_W; ++i)
      if (gScreenBuf[j * SCREEN_W + i] == colour) {
        *x = i;
        *y = j;
        return true;
      }
  return false;
}

TEST_F(EvtViewTest, SkippedFramesStepWhatTheViewWouldHaveDrawn) {
  WriteAnim("DATA\\EVENT\\CHR\\A.ACF", 11, 8, 8, 4, 8);
  WriteAnim("DATA\\GRP\\OV.ACF", 15, 4, 4, 0, 0);
  Start(std::string("label 0\n loadchar 0 \"A.ACF\"\n loadchar 1 \"A.ACF\"\n charvisible 0 1\n") +
        " loadoverlay 0 \"OV.ACF\"\n" + kIdle);
  AcfAnim* shown = gEvtChars[0].Anim;
  AcfAnim* hidden = gEvtChars[1].Anim;
  AcfAnim* overlay = gEvtSceneCtx.Overlay[0];
  auto ticks = [](const AcfAnim* a) { return std::pair{a->Pos, a->Wait}; };
  struct Case {
    int mode;
    bool shownSteps, overlaySteps;
  } cases[] = {{EVT_VIEW_STAGE, true, false},
               {EVT_VIEW_PICTURE, false, true},
               {EVT_VIEW_FIELD, false, false},
               {EVT_VIEW_PANORAMA, false, false},
               {EVT_VIEW_NONE, false, false}};
  for (const Case& k : cases) {
    gEvtSceneCtx.ViewMode = k.mode;
    const auto a = ticks(shown), b = ticks(hidden), c = ticks(overlay);
    const std::vector<uint16_t> screen(std::begin(gScreenBuf), std::end(gScreenBuf));
    EvtSceneDraw(0);
    EXPECT_EQ(ticks(shown) != a, k.shownSteps) << k.mode;
    EXPECT_EQ(ticks(hidden), b) << k.mode;
    EXPECT_EQ(ticks(overlay) != c, k.overlaySteps) << k.mode;
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), gScreenBuf)) << k.mode;
  }
}

TEST_F(EvtViewTest, WindowGeometryPortraitsAndMarker) {
  WriteAnim("DATA\\EVENT\\MOUSE.ACF", 14, 4, 4, 0, 0);
  const uint16_t white = GfxMakeColour(255, 255, 255), yellow = GfxMakeColour(255, 255, 0);
  struct Case {
    int style;
    const char* name;
    int textX, textY, nameX, nameY;  // -1: none
    int faceX, faceIndex;            // where the portrait's left half shows
  } cases[] = {
      {0, "", 124, 158, -1, -1, -1, 0},
      {1, "", 228, 158, -1, -1, 104, FX_FACE_RIGHT + 2},  // mirrored: the right half at the left
      {1, "N", 244, 190, 236, 166, 104, FX_FACE_RIGHT + 2},
      {2, "N", 140, 190, 132, 166, 100 + 308 + 4, FX_FACE_LEFT + 2},
  };
  for (const Case& k : cases) {
    Start("label 0\n windowstyle 1 " + std::to_string(k.style) + " 100 150\n windowface 1 0 2\n message 1 \"" + k.name +
          "\" \"A\"\n wait 0\n end\n");
    FillScreen();
    EvtSceneDrawView();
    int x = -1, y = -1;
    ASSERT_TRUE(FindColour(white, &x, &y)) << k.style;
    EXPECT_EQ(x, k.textX) << k.style << k.name;
    EXPECT_EQ(y, k.textY) << k.style << k.name;
    x = y = -1;
    FindColour(yellow, &x, &y);
    EXPECT_EQ(x, k.nameX) << k.style << k.name;
    EXPECT_EQ(y, k.nameY) << k.style << k.name;
    if (k.faceX >= 0) {
      EXPECT_EQ(IndexAt(k.faceX + 10, 160), k.faceIndex) << k.style;
    } else {
      for (int i = 100; i < 536; i += 8) EXPECT_LT(IndexAt(i, 160), FX_FACE_LEFT) << i;
    }
    // The marker under the text while the script waits for a key.
    const int v = k.style ? 320 - (k.name[0] ? 16 : 0) : 436;
    const int u = (k.style == 1 ? 204 : 100) + (k.name[0] ? 16 : 0);
    EXPECT_EQ(IndexAt(u + v / 2, 150 + 128 - 6), 14) << k.style;
    EvtSceneLeave();
  }
  // No marker while the script waits for frames; a hidden window draws
  // nothing (the view without a map is black).
  Start("label 0\n windowstyle 0 0 100 150\n message 0 \"\" \"A\"\n wait 5\n hidewindows\n wait 5\n end\n");
  FillScreen();
  EvtSceneDrawView();
  EXPECT_NE(IndexAt(318, 272), 14);
  for (int i = 0; i < 5; ++i) Frame();
  FillScreen();
  EvtSceneDrawView();
  EXPECT_EQ(gScreenBuf[200 * SCREEN_W + 200], 0);
}

TEST_F(EvtViewTest, FadeOperands) {
  // After black at once (tint -31), each operand, then the ramp of the frame.
  struct Case {
    int op, fade, tint;
  } cases[] = {{1, 1, -31},  {3, 3, 31},   {5, 5, -31},   {6, 6, 31},    {2, 2, -1},    {4, 4, 1}, {16, 0, -31},
               {17, 0, -31}, {32, 0, -31}, {128, 0, -31}, {129, 1, -30}, {130, 2, -31}, {0, 0, 0}, {9, 0, 0}};
  for (const Case& k : cases) {
    Start("label 0\n fade 5\n fade " + std::to_string(k.op) + "\n" + kIdle);
    EXPECT_EQ(gEvtScript.FadeMode, k.fade) << k.op;
    EXPECT_EQ(gEvtSceneCtx.Tint, k.tint) << k.op;
    EvtSceneLeave();
  }
  // Fade-in from black: -32 to 0 in 32 frames; 128 stops it, 129 resumes it.
  gEvtScript.FadeMode = 0;
  Start("label 0\n fade 1\n wait 10\n fade 128\n wait 5\n fade 129\n" + std::string(kIdle));
  for (int i = 1; i < 10; ++i) Frame();
  EXPECT_EQ(gEvtSceneCtx.Tint, -22);
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(gEvtSceneCtx.Tint, -22);
  for (int i = 0; i < 21; ++i) Frame();
  EXPECT_EQ(gEvtSceneCtx.Tint, -1);
  Frame();
  EXPECT_EQ(gEvtSceneCtx.Tint, 0);
}

TEST_F(EvtViewTest, PictureViewFadesPictureSevenInOver64Frames) {
  WritePicture("P0.CGR", 640, 480, 30);
  WritePicture("P7.CGR", 320, 240, 200);  // smaller than the screen: clipped to it
  WriteAnim("DATA\\GRP\\OV.ACF", 15, 4, 4, -600, -8);
  Start(std::string("label 0\n viewmode 2\n picture \"P0.CGR\"\n loadpicture 7 \"P7.CGR\"\n") +
        " loadoverlay 2 \"OV.ACF\"\n windowstyle 0 0 0 0\n message 0 \"N\" \"A\"\n" + kIdle);
  EXPECT_EQ(gEvtSceneCtx.PictureAlpha, 4);
  FillScreen();
  EvtSceneDrawView();
  EXPECT_EQ(IndexAt(400, 300), 30);
  const uint16_t early = gScreenBuf[100 * SCREEN_W + 100];
  for (int i = 0; i < 62; ++i) Frame();
  EXPECT_EQ(gEvtSceneCtx.PictureAlpha, 252);
  Frame();
  EXPECT_EQ(gEvtSceneCtx.PictureAlpha, 256);
  EvtSceneDrawView();
  const uint16_t full = gScreenBuf[100 * SCREEN_W + 100];
  for (int i = 0; i < 20; ++i) Frame();
  EvtSceneDrawView();
  EXPECT_EQ(gScreenBuf[100 * SCREEN_W + 100], full);  // held at 255
  EXPECT_NE(early, full);
  EXPECT_EQ(IndexAt(400, 300), 30);  // outside picture 7 the shown picture
  EXPECT_EQ(IndexAt(602, 10), 15);   // the overlay
  // The caption bar darkens the bottom; the windows are not drawn in this view.
  EXPECT_NE(IndexAt(300, 450), 30);
  EXPECT_EQ(IndexAt(400, 100), 30);
  // "!" frees a picture; the view shows what is left.
  EvtPictureLoad(7, "!");
  EXPECT_EQ(gEvtPictures[7], nullptr);
  EvtSceneDrawView();
  EXPECT_EQ(IndexAt(100, 100), 30);
}

// The back surface still shows the event's last frame, whose windows or menu
// have closed since (the script went on without drawing): a picture of it
// gets back the view as that frame composed it beneath them, not an older
// one, wherever they drew (a window's picture far below it, its page marker).
// Nothing is patched while they are open, once something else has been
// written over the frame, or twice.
TEST_F(EvtViewTest, AClosedWindowLeavesTheViewItsLastFrameHadBeneathIt) {
  WritePicture("L1.CGR", EVT_VIEW_W, EVT_VIEW_H, 21);
  WritePicture("L2.CGR", EVT_VIEW_W, EVT_VIEW_H, 22);
  WritePicture("WP.CGR", 40, 30, 23);
  WriteAnim("DATA\\EVENT\\MOUSE.ACF", 14, 4, 4, 0, 0);
  std::vector<uint16_t> picture(SCREEN_W * SCREEN_H);
  auto readBack = [&] { GfxReadSurface(picture.data(), nullptr); };
  auto viewIs = [&](int index) {
    for (int y = EVT_VIEW_Y; y < EVT_VIEW_Y + EVT_VIEW_H; ++y)
      for (int x = EVT_VIEW_X; x < EVT_VIEW_X + EVT_VIEW_W; ++x)
        if (FixtureIndex(picture[y * SCREEN_W + x]) != index) return false;
    return true;
  };
  // A frame with the covering over layer 0; then a frame of the script that
  // closes it with a confirm press, not drawn.
  const std::string windowed =
      " windowstyle 0 0 100 40\n message 0 \"N\" \"A\"\n windowpicture 0 \"WP.CGR\" 20 250\n wait 0\n"
      " hidewindows\n";
  auto coverThenClose = [&](const std::string& covering, const std::function<void()>& between) {
    Start("label 0\n viewmode 1\n loadlayer 0 \"L1.CGR\"\n" + covering + kIdle);
    EvtSceneDrawView();
    if (between) between();
    Frame();  // seen released
    Frame({INP_KEY_CONFIRM});
    ASSERT_EQ(gEvtWindows[0].Active, 0);
    ASSERT_EQ(gEvtSceneCtx.Menu, nullptr);
  };
  for (const std::string& covering : {windowed, std::string(" yesno 300 250\n")}) {
    SCOPED_TRACE(covering);
    coverThenClose(covering, [&] {
      EvtLayerLoad(0, "L2.CGR");  // the view beneath changes while they show
      EvtSceneDrawView();
      readBack();
      EXPECT_EQ(EvtUncoverClosedWindows(picture.data()), 0) << "still open";
    });
    readBack();
    EXPECT_FALSE(viewIs(22));
    EXPECT_EQ(EvtUncoverClosedWindows(picture.data()), 1);
    EXPECT_TRUE(viewIs(22));
    readBack();
    EXPECT_EQ(EvtUncoverClosedWindows(picture.data()), 0) << "patched once";
  }

  coverThenClose(windowed, nullptr);
  GfxFillSurface(nullptr, 0);  // something else written over the frame
  readBack();
  EXPECT_EQ(EvtUncoverClosedWindows(picture.data()), 0);
  coverThenClose(windowed, nullptr);
  EvtSceneDrawView();  // a frame without the window
  readBack();
  EXPECT_EQ(EvtUncoverClosedWindows(picture.data()), 0);
  EXPECT_TRUE(viewIs(21));
}

TEST_F(EvtViewTest, ViewModeRedrawsTheFieldFrame) {
  Start(
      "label 0\n viewmode 1\n wait 1\n viewmode 2\n wait 1\n viewmode 0\n wait 1\n viewmode 255\n wait 1\n"
      " viewmode 1\n wait 1\n end\n");
  // One redraw is the frame onto both surfaces: three presents.
  int presents = PlatTestFrameCount();
  auto step = [&] {
    const int before = presents;
    Frame();
    presents = PlatTestFrameCount();
    return presents - before;
  };
  EXPECT_EQ(EvtGetViewMode(), EVT_VIEW_STAGE);
  EXPECT_EQ(step(), 0);  // 2 after 1
  EXPECT_EQ(step(), 6);  // 0 after 2: twice
  EXPECT_EQ(step(), 0);  // 255
  EXPECT_EQ(step(), 3);  // 1 after 255: once
}

TEST_F(EvtViewTest, ScrollingPicture) {
  WritePicture("SAIGA.CGR", 576, 536, 40);
  struct Case {
    bool cancel, picture;
    int presents;
  } cases[] = {{false, true, 132}, {true, true, 0}, {false, false, 0}};
  for (const Case& k : cases) {
    if (!k.picture) PlatFileDelete("DATA\\GRP\\SAIGA.CGR");
    Start(std::string("label 0\n viewmode 16\n") + kIdle);
    if (k.cancel) gKeyLivePress[InpGetKeyConfig(INP_KEY_CANCEL)] = 1;
    FillScreen();
    const int before = PlatTestFrameCount();
    EvtSceneDrawView();
    EXPECT_EQ(PlatTestFrameCount() - before, k.presents) << k.cancel << k.picture;
    EXPECT_EQ(EvtGetViewMode(), EVT_VIEW_FIELD);
    // The last frame showed the picture from row 200, darkened.
    if (k.presents) {
      EXPECT_NE(IndexAt(100, 100), 40);
    }
    EvtSceneLeave();
  }
}

TEST_F(EvtViewTest, EnterTwiceAndLeaveFreeEverything) {
  WriteAnim("DATA\\EVENT\\CHR\\A.ACF", 11, 8, 8, 4, 8);
  WriteAnim("DATA\\EVENT\\MOUSE.ACF", 14, 4, 4, 0, 0);
  WriteAnim("DATA\\GRP\\OV.ACF", 15, 4, 4, 0, 0);
  WritePicture("P.CGR", 16, 16, 3);
  const std::string load =
      "label 0\n loadlayer 2 \"P.CGR\"\n loadchar 15 \"A.ACF\"\n loadpicture 15 \"P.CGR\"\n"
      " loadoverlay 3 \"OV.ACF\"\n windowpicture 3 \"P.CGR\" 4 4\n windowface 3 1 1\n message 2 \"N\" \"T\"\n"
      " charmotion 15 \"0\"\n wait 0\n end\n";
  Start(load);
  EXPECT_NE(gEvtLayers[2].Image, nullptr);
  EXPECT_NE(gEvtChars[15].Anim, nullptr);
  EXPECT_NE(gEvtSceneCtx.Marker, nullptr);
  gEvtChars[15].Speed = 6;
  gEvtChars[15].DrawMode = 2;
  // Entered again without a leave (as a nested start does): the slots are
  // freed and cleared; the speed, position and draw mode stay.
  Start(load);
  EXPECT_EQ(gEvtWindows[3].Active, 0);
  EXPECT_EQ(gEvtChars[15].Speed, 6);
  EXPECT_EQ(gEvtChars[15].DrawMode, 0);  // the load set it again
  Frame();
  Frame({INP_KEY_CONFIRM});
  EXPECT_FALSE(InEvent());
  for (const EvtLayer& l : gEvtLayers) EXPECT_EQ(l.Image, nullptr);
  for (const EvtChar& c : gEvtChars) EXPECT_EQ(c.Anim, nullptr);
  for (GfxImage* p : gEvtPictures) EXPECT_EQ(p, nullptr);
  for (AcfAnim* o : gEvtSceneCtx.Overlay) EXPECT_EQ(o, nullptr);
  EXPECT_EQ(gEvtSceneCtx.Marker, nullptr);
  for (const EvtWindow& w : gEvtWindows) {
    EXPECT_EQ(w.Picture, nullptr);
    EXPECT_EQ(w.FaceId, -1);
    EXPECT_STREQ(w.Name, "");
    EXPECT_STREQ(w.Text, "");
  }
}

TEST_F(EvtViewTest, WindowAndCharacterOperandsAreCutAndBounded) {
  // Raw bytes: the assembler refuses strings longer than their fields.
  std::vector<uint8_t> s = {0xFE, 0, 0x10, 1};
  s.insert(s.end(), 40, 'N');
  s.push_back(0);
  s.insert(s.end(), 300, 'T');
  s.push_back(0);
  for (uint8_t b : {0x11, 1, 2, 0x10, 0, 0x20, 0, 0x12, 1, 255, 7, 0x34, 3}) s.push_back(b);
  s.insert(s.end(), 150, '0');
  s.push_back(0);
  // Out of range: window 4, character 16, picture 16, overlay 4, layer 3.
  for (uint8_t b : {0x10, 4, 0x78, 0, 0x79, 0, 0x11, 4, 1, 0, 0, 0, 0, 0x31, 16, 1, 0xD1, 16, 0x22, 3, 0xD4, 4, 1})
    s.push_back(b);
  for (uint8_t b : {0x00, 0, 0xFF}) s.push_back(b);
  Write("T.VSR", s);
  EvtLoadScript("T.VSR");
  EvtSceneEnter();
  const EvtWindow& w = gEvtWindows[1];
  EXPECT_EQ(w.Active, 1);
  EXPECT_EQ(std::string(w.Name), std::string(31, 'N'));
  EXPECT_EQ(std::string(w.Text), std::string(255, 'T'));
  EXPECT_EQ(w.Style, 2);
  EXPECT_EQ(w.X, 0x10);
  EXPECT_EQ(w.Y, 0x20);
  EXPECT_EQ(w.Width, 436);
  EXPECT_EQ(w.Height, 128);
  EXPECT_EQ(w.FaceId, -1);
  EXPECT_EQ(w.Expression, 7);
  EXPECT_EQ(std::string(gEvtChars[3].Motion), std::string(123, '0'));
  EXPECT_EQ(gEvtSceneCtx.ShownPicture, 0);
  // Word skip: 255 toggles, other values are stored.
  EvtSetWordSkip(255);
  EXPECT_EQ(EvtGetWordSkip(), 0);
  EvtSetWordSkip(255);
  EXPECT_EQ(EvtGetWordSkip(), 1);
  EvtSetWordSkip(0);
  EXPECT_EQ(EvtGetWordSkip(), 0);
  EvtSetWordSkip(1);
}

class EvtSoundOpTest : public EvtViewTest {
 protected:
  void SetUp() override {
    EvtViewTest::SetUp();
    WriteConstantWave(dir_.path() + "/DATA/SOUND/SE/T.WAV", 0.25f, 4800);
    WriteConstantWave(dir_.path() + "/VOICE/V1.WAV", 0.25f, 4800);
    ASSERT_EQ(SndInit(nullptr), 1);
  }
  void TearDown() override {
    SndRelease();
    EvtViewTest::TearDown();
  }
  static uint32_t Status(int slot) { return gSeBuffer[slot].buffer ? PlatSoundStatus(gSeBuffer[slot].buffer) : 0; }
};

TEST_F(EvtSoundOpTest, EffectsAndVoices) {
  Start("label 0\n sound 3 \"T\"\n sound 20 \"T\"\n sound 128 \"T\"\n voice \"V1\"\n" + std::string(kIdle));
  EXPECT_EQ(Status(3), PLAT_SOUND_PLAYING);
  EXPECT_EQ(Status(7), PLAT_SOUND_PLAYING | PLAT_SOUND_LOOPING);
  EXPECT_EQ(Status(0), PLAT_SOUND_PLAYING);
  // Channels 16-127 name no slot: nothing else was loaded.
  for (int slot = 0; slot < SND_SLOT_COUNT; ++slot)
    if (slot != 0 && slot != 3 && slot != 7) {
      EXPECT_EQ(gSeBuffer[slot].buffer, nullptr) << slot;
    }
  EvtSceneLeave();
  Start("label 0\n sound 129 \"ignored\"\n" + std::string(kIdle));
  EXPECT_EQ(Status(7), 0u);
}

}  // namespace
