// World section 27 of the sample tree, warped to, rendered and presented in
// the test mode: every visible cell shows the tile its text form names. The
// frame is saved as field-map27.bmp in the build folder for a person to look at.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "field/map.h"
#include "field/map_view.h"
#include "game/scene.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/testing.h"
#include "tools/map.h"

namespace {

TEST(MapSampleTree, Section27ShowsItsTilesWhereItsTextPutsThem) {
  std::stringstream source;
  source << std::ifstream(OSKAVIND_SOURCE_DIR "/data/map/M_MAP27.txt").rdbuf();
  ToolMap text;
  std::string error;
  ASSERT_TRUE(ToolParseMapText(source.str(), &text, &error)) << error;

  TestModeScope testMode;
  const std::filesystem::path old = std::filesystem::current_path();
  ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  gSceneId = SCENE_FIELD;
  MapSetKind(0, 0, MAP_KIND_WORLD);
  ASSERT_EQ(MapCreateViewImage(), 1);
  ASSERT_EQ(MapWarp(27, 682, 268), 1);
  MapRedrawView();
  gArrivalFrames = 45;  // the banner at its brightest
  ASSERT_EQ(MapRender(), 1);
  GfxPresent();
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/field-map27.bmp");
  const std::vector<uint16_t> frame = PlatTestLastFrame();

  ASSERT_NE(gLowerTileset, nullptr);
  EXPECT_EQ(gMapData.Width, 64);
  EXPECT_EQ(gMapBattleLayers.EnemyGroup[16 * MAP_CELLS + 42], 1);
  EXPECT_EQ(gMapBattleLayers.BattleBg[16 * MAP_CELLS + 42], 1);
  int checked = 0;
  for (int row = gOriginRow; row < gOriginRow + 21; ++row)
    for (int col = gOriginCol; col < gOriginCol + 36; ++col) {
      const int i = row * MAP_CELLS + col;
      if (text.data->Upper[i] != MAP_NO_TILE) continue;  // drawn over
      int pos[2] = {col * 16 + 3, row * 16 + 3};
      MapConvertToScreen(pos);
      if (pos[0] >= 150 && pos[0] < 500 && pos[1] >= 160 && pos[1] < 224) continue;  // the banner
      const uint16_t tile = text.data->Lower[i];
      const uint8_t index =
          gLowerTileset->Pixels[((tile >> 8) * 16 + 3) * gLowerTileset->Width + (tile & 0xFF) * 16 + 3];
      ASSERT_EQ(frame[pos[1] * SCREEN_W + pos[0]], gViewImage->Colour[index]) << "cell " << col << ", " << row;
      ++checked;
    }
  EXPECT_GT(checked, 600);
  MapRelease(1);
  MediaRelease();
  std::filesystem::current_path(old);
}

}  // namespace
