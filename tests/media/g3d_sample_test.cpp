// The drum lottery's models and texture from the sample tree, under the
// lottery's camera: a frame of the camera's flight, with the faces darkening
// with distance, and one of the ball rolling out in front of the drum, whose
// half-transparent front shows the balls inside. Both are saved in the build
// folder (g3d-lottery-flight.bmp, g3d-lottery-ball.bmp) for a person to look at.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "media/display.h"
#include "media/g3d.h"
#include "media/image.h"
#include "media/math.h"
#include "media/media.h"
#include "media/text.h"
#include "support/testing.h"

namespace {

class G3dSample : public ::testing::Test {
 protected:
  G3dSample() : old(std::filesystem::current_path()) {
    EXPECT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    EXPECT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    kOutside = GfxMakeColour(0, 0, 64), kLight = GfxMakeColour(96, 128, 160), kDark = GfxMakeColour(56, 80, 104);
    // The renderer as the game starts it: its depth cue and limits at their
    // defaults, whatever an earlier test set.
    static const G3dState* const defaults = new G3dState();
    G3dRelease();
    gG3d = *defaults;
    G3dInit();
    drum = G3dLoadModel("DATA\\FIELD\\EFF\\GARA.VTM");
    stand = G3dLoadModel("DATA\\FIELD\\EFF\\GStand.VTM");
    ball = G3dLoadModel("DATA\\FIELD\\EFF\\GBall.VTM");
    // The lottery's set-up.
    G3dSetModelPos(drum, 0, 0, 0);
    G3dSetModelPos(stand, 0, 0, 0);
    G3dSetModelPos(ball, 8000, 8000, 8000);
    G3dSetModelRot(drum, 0, 180, 0);
    G3dSetClipZ(0, 5000);
    G3dSetTarget(gScreenBuf, SCREEN_W, SCREEN_H);
    G3dSetViewport(32, 32, 608, 368, 640, 368, 1);
    G3dSetCameraPos(0, 300, 0);
    G3dSetCameraRot(30, 0, 0);
    EXPECT_EQ(G3dLoadTexture(1, "DATA\\FIELD\\EFF\\GARA.BMP"), 1);
    G3dOffsetTextures(drum, 1);
    G3dOffsetTextures(stand, 1);
    for (int i = 0; ball && i < ball->PolygonCount; ++i) ball->Polygons[i].Colour = GfxMakeColour(255, 255, 0);
  }
  ~G3dSample() override {
    G3dFreeModel(drum);
    G3dFreeModel(stand);
    G3dFreeModel(ball);
    G3dRelease();
    MediaRelease();
    std::filesystem::current_path(old);
  }
  // A frame: a checked background in the view (in place of the lottery's
  // picture), the three models, presented and saved.
  void Frame(const char* name) {
    std::fill(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H, kOutside);
    for (int y = 32; y < 368; ++y)
      for (int x = 32; x < 608; ++x) gScreenBuf[y * SCREEN_W + x] = (x / 24 + y / 24) % 2 ? kLight : kDark;
    G3dBeginScene();
    G3dAddModel(drum, 0);
    G3dAddModel(stand, 0);
    G3dAddModel(ball, 0);
    G3dRenderScene();
    GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
    GfxPresent();
    PlatTestSaveFrameBmp((std::string(OSKAVIND_BUILD_DIR) + "/" + name).c_str());
  }
  // What the renderer drew inside the view; nothing outside it.
  std::vector<uint16_t> Drawn() {
    std::vector<uint16_t> drawn;
    for (int y = 0; y < SCREEN_H; ++y)
      for (int x = 0; x < SCREEN_W; ++x) {
        const uint16_t c = gScreenBuf[y * SCREEN_W + x];
        const bool view = x >= 32 && x < 608 && y >= 32 && y < 368;
        if (!view) {
          EXPECT_EQ(c, kOutside) << x << "," << y;
        }
        if (view && c != kLight && c != kDark) drawn.push_back(c);
      }
    return drawn;
  }
  // How many drawn pixels show a colour of the texture as it stands.
  int TextureColoured(const std::vector<uint16_t>& drawn) {
    const GfxImage* t = gG3d.Textures[1];
    const std::set<uint16_t> colours(t->Colour + 1, t->Colour + 256);
    int n = 0;
    for (uint16_t c : drawn) n += colours.count(c) ? 1 : 0;
    return n;
  }

  TestModeScope testMode;
  std::filesystem::path old;
  G3dModel *drum = nullptr, *stand = nullptr, *ball = nullptr;
  uint16_t kOutside = 0, kLight = 0, kDark = 0;  // in the display's layout
};

TEST_F(G3dSample, TheCameraFlightShowsTheDrumDarkerWithDistance) {
  ASSERT_TRUE(drum && stand && ball);
  EXPECT_EQ(drum->PolygonCount > 40 && stand->PolygonCount > 20 && ball->PolygonCount > 8, true);
  const int t = 20;  // a frame of the flight, some 1300 units out
  G3dSetCameraPos(MathSin(8 * t) * (32 * t + 700) / 4096, 2 * t + 100, MathCos(8 * t) * (32 * t + 600) / 4096);
  G3dSetCameraRot(t / 2, 8 * t + 180, 0);
  Frame("g3d-lottery-flight.bmp");
  const std::vector<uint16_t> drawn = Drawn();
  EXPECT_GT(drawn.size(), 1500u) << "the drum and stand fill part of the view";
  // Faces past the near distance are shaded: most texture colours do not
  // stand as they are.
  EXPECT_LT(TextureColoured(drawn), static_cast<int>(drawn.size()) / 2);
}

TEST_F(G3dSample, TheBallRollsOutInFrontOfTheDrum) {
  ASSERT_TRUE(drum && stand && ball);
  G3dSetCameraPos(0, 100, 600);  // where the drum stops
  G3dSetCameraRot(0, 180, 0);
  G3dSetModelPos(ball, 70 + 30, -130 - 120, 170 + 180);  // some 30 frames out
  Frame("g3d-lottery-ball.bmp");
  const std::vector<uint16_t> drawn = Drawn();
  EXPECT_GT(drawn.size(), 8000u);
  EXPECT_GT(TextureColoured(drawn), 2000) << "near faces at full level";
  int yellow = 0;
  for (uint16_t c : drawn) yellow += c == GfxMakeColour(255, 255, 0);
  EXPECT_GT(yellow, 20) << "the ball";
}

}  // namespace
