// The sample tree's interface pictures hold something in every cell the
// screens draw from them: labels, name plates, icons, digits and bars. A cell
// left empty shows as a hole where the screen expects its word or picture.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/items.h"
#include "game/ui.h"
#include "game/window.h"
#include "media/image.h"
#include "media/media.h"
#include "support/testing.h"

namespace {

struct Cell {
  const char* picture;
  int x, y, w, h;
  std::string what;
};

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  auto add = [&](const char* picture, int x, int y, int w, int h, const std::string& what) {
    cells.push_back({picture, x, y, w, h, what});
  };
  // The window skin.
  const char* skin = "WINDOW.CGR";
  add(skin, SKIN_HAND_X, 0, SKIN_HAND_W, SKIN_TILE, "hand");
  add(skin, SKIN_HAND2_X, 0, SKIN_HAND_W, SKIN_TILE, "second hand");
  add(skin, SKIN_DASH_X, 0, SKIN_DASH_W, SKIN_TILE, "-- sign");
  add(skin, 208, 0, 16, 16, "shop's attack icon");
  add(skin, 224, 0, 16, 16, "shop's defence icon");
  add(skin, SKIN_POISON_X, 0, SKIN_STATUS_ICON, SKIN_STATUS_ICON, "poison icon");
  add(skin, SKIN_CONFUSION_X, 0, SKIN_STATUS_ICON, SKIN_STATUS_ICON, "confusion icon");
  for (int f = 0; f < UI_DIGIT_FONTS; ++f)
    for (int d = 0; d < 10; ++d)
      add(skin, gDigitFonts[f].X + d * gDigitFonts[f].Width, gDigitFonts[f].Y, gDigitFonts[f].Width,
          gDigitFonts[f].Height, "digit " + std::to_string(d) + " of font " + std::to_string(f));
  for (int b = 0; b < 4; ++b) add(skin, SKIN_BAR_W * b, SKIN_BAR_Y, SKIN_BAR_W, SKIN_BAR_H, "bar " + std::to_string(b));
  add(skin, SKIN_DOWN_ARROW_X, SKIN_ARROW_Y, SKIN_TILE, SKIN_TILE, "down arrow");
  add(skin, SKIN_UP_ARROW_X, SKIN_ARROW_Y, SKIN_TILE, SKIN_TILE, "up arrow");
  const char* gauges[3] = {"HP", "TP", "MP"};
  for (int i = 0; i < 3; ++i) add(skin, 104 + 32 * i, 112, 32, 16, std::string(gauges[i]) + " label");
  for (int c = 0; c < NAME_PLATE_CHARS; ++c) {
    const int p = gNamePlateOrder[c];
    add(skin, SKIN_PLATE_W * (p / SKIN_PLATES_PER_COLUMN),
        SKIN_PLATE_Y + SKIN_PLATE_STRIDE * (p % SKIN_PLATES_PER_COLUMN), SKIN_PLATE_W, SKIN_PLATE_H,
        "name plate of character " + std::to_string(c));
  }
  // Every item's icon, and the element icons of techniques and magic, plain and greyed.
  std::vector<int> icons;
  for (const ItemDef& item : gItemDefs)
    if (item.Icon != 255) icons.push_back(item.Icon);
  for (int e = 0; e < 10; ++e) icons.push_back(147 + e);
  for (int n : icons)
    add(skin, SKIN_TILE * (n % SKIN_ICONS_PER_ROW), SKIN_ICON_Y + SKIN_TILE * (n / SKIN_ICONS_PER_ROW), SKIN_TILE,
        SKIN_TILE, "icon " + std::to_string(n));
  // The status screen's plates and the equipment screen's labels.
  for (int i = 0; i < 12; ++i)
    add("SPLATE.CGR", 88 * (i % 6), 28 * (i / 6), 88, 28, "status plate " + std::to_string(i));
  add("SPLATE.CGR", 0, 56, 32, 28, "attack label");
  add("SPLATE.CGR", 32, 56, 32, 28, "defence label");
  for (int i = 0; i < 6; ++i) add("SPLATE.CGR", 80 * i, 84, 80, 18, "slot label " + std::to_string(i));
  for (int c = 0; c < 6; ++c) add("SNAME.CGR", 0, 32 * c, 168, 32, "name image " + std::to_string(c));
  for (int e = 0; e < 5; ++e) {
    add("SZOKUSEI.CGR", 8, 28 + 32 * e, 40, 20, "element plate " + std::to_string(e));
    add("SZOKUSEI.CGR", 0, 184 + 12 * e, 253, 11, "element strip " + std::to_string(e));
    add("SZOKUSEI.CGR", 253, 184 + 12 * e, 4, 11, "element cap " + std::to_string(e));
  }
  // The battle's command icons, target marker and scroll arrows; the result
  // window's ground under the experience and the gold.
  for (int k = 0; k < 6; ++k) add("BPLATE.CGR", 32 * k, 0, 32, 32, "command icon " + std::to_string(k));
  add("BPLATE.CGR", 192, 0, 32, 32, "target marker");
  add("BPLATE.CGR", 224, 0, 16, 16, "list's up arrow");
  add("BPLATE.CGR", 224, 16, 16, 16, "list's down arrow");
  add("WINWAKU.CGR", 184 - 32, 80 - 32, 72, 16, "ground of the experience");
  add("WINWAKU.CGR", 410 - 32, 80 - 32, 96, 16, "ground of the gold");
  for (int row = 0; row < 3; ++row)
    for (int d = 0; d < 10; ++d)
      add("NUM16X24.CGR", 16 * d, 24 * row, 16, 24,
          "result digit " + std::to_string(d) + " of row " + std::to_string(row));
  return cells;
}

TEST(SampleCells, EveryCellTheScreensDrawHoldsAPicture) {
  TestModeScope testMode;
  const std::filesystem::path old = std::filesystem::current_path();
  ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
  ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  std::string loaded;
  GfxImage* image = nullptr;
  for (const Cell& c : Cells()) {
    if (loaded != c.picture) {
      GfxFreeImage(image);
      image = UiLoadCgr(c.picture);
      loaded = c.picture;
      ASSERT_NE(image, nullptr) << c.picture;
    }
    ASSERT_LE(c.x + c.w, image->Width) << c.picture << ": " << c.what;
    ASSERT_LE(c.y + c.h, image->Height) << c.picture << ": " << c.what;
    int visible = 0;
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) visible += image->Pixels[y * image->Width + x] != 0;
    // A word or a picture covers far more than a sixteenth of its cell.
    EXPECT_GE(visible, c.w * c.h / 16) << c.picture << ": " << c.what << " at (" << c.x << ", " << c.y << ")";
  }
  GfxFreeImage(image);
  MediaRelease();
  std::filesystem::current_path(old);
}

}  // namespace
