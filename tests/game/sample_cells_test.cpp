// The sample tree's pictures hold something in every cell the screens draw
// from them: labels, name plates, icons, digits and bars, the minigames'
// pieces, the title's cards. A cell left empty shows as a hole where the
// screen expects its word or picture; a plate whose words are missing shows
// as a bare plate.
#include <unistd.h>

#include <algorithm>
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
  bool onPlate;  // words on a plate of one colour: what counts is what differs from the plate
};

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  auto add = [&](const char* picture, int x, int y, int w, int h, const std::string& what) {
    cells.push_back({picture, x, y, w, h, what, false});
  };
  auto words = [&](const char* picture, int x, int y, int w, int h, const std::string& what) {
    cells.push_back({picture, x, y, w, h, what, true});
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
  // The title's seven cards, in the logo and on their own.
  for (int i = 0; i < 7; ++i) {
    words("LOGO.CGR", 71 + 75 * i + 7, 97 + 7, 52, 48, "title card " + std::to_string(i));
    words("OHUDA.CGR", 66 * i + 7, 7, 52, 48, "loose title card " + std::to_string(i));
  }
  // The quiz: the category tiles, plain and solved, the cursor, the seal, the
  // ticker, the host's faces and the time icons.
  for (int k = 0; k < 9; ++k) {
    words("QSELECT.CGR", 128 + 112 * (k % 3) + 3, 96 + 64 * (k / 3) + 3, 90, 42, "category tile " + std::to_string(k));
    words("QSELECT.CGR", 96 * (k % 3) + 3, 336 + 48 * (k / 3) + 3, 90, 42, "solved tile " + std::to_string(k));
  }
  add("QSELECT.CGR", 288, 336, 96, 48, "cursor");
  add("QSELECT.CGR", 288, 384, 96, 64, "seal");
  words("QSELECT.CGR", 0, 482, 512, 22, "ticker");
  for (int f = 0; f < 6; ++f) add("QBACK.CGR", 88 * f, 336, 88, 88, "host's face " + std::to_string(f));
  add("QBACK.CGR", 392, 424, 88, 88, "host's face for a right answer");
  add("QBACK.CGR", 480, 424, 88, 88, "host's face for a wrong answer");
  for (int f = 0; f < 4; ++f) add("QBACK.CGR", 32 * f, 512, 32, 32, "time icon " + std::to_string(f));
  // The shooting gallery's pieces, cross-hair, doors and closing caption.
  add("GunOther.CGR", 0, 0, 24, 400, "time gauge");
  add("GunOther.CGR", 24, 0, 48, 32, "hit mark");
  add("GunOther.CGR", 24, 48, 48, 48, "life icon");
  add("GTarget.CGR", 0, 0, 32, 32, "cross-hair");
  add("tobira.CGR", 0, 0, 320, 480, "left door");
  add("tobira.CGR", 320, 0, 320, 480, "right door");
  add("tobira.CGR", 160, 480, 320, 64, "caption's words, centred in its strip");
  // The panel puzzle's digits and the training hall's scroll.
  for (int d = 0; d < 10; ++d) add("MG03Back.CGR", 48 * d, 336, 48, 80, "time digit " + std::to_string(d));
  words("M000I.CGR", 253, 30, 24, 118, "words of the hall's scroll");
  // The show's banner.
  add("SHOWLOGO.CGR", 4, 4, 312, 72, "banner's words");
  return cells;
}

// The display on the sample tree, given back with the working directory
// however the test ends.
class SampleCells : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
  }
  void TearDown() override {
    GfxFreeImage(image_);
    MediaRelease();
    std::filesystem::current_path(old_);
  }
  TestModeScope testMode_;
  const std::filesystem::path old_ = std::filesystem::current_path();
  GfxImage* image_ = nullptr;  // the picture of the cells checked now
};

TEST_F(SampleCells, EveryCellTheScreensDrawHoldsAPicture) {
  std::string loaded;
  for (const Cell& c : Cells()) {
    if (loaded != c.picture) {
      GfxFreeImage(image_);
      image_ = UiLoadCgr(c.picture);
      loaded = c.picture;
      ASSERT_NE(image_, nullptr) << c.picture;
    }
    ASSERT_LE(c.x + c.w, image_->Width) << c.picture << ": " << c.what;
    ASSERT_LE(c.y + c.h, image_->Height) << c.picture << ": " << c.what;
    // The ground: colour 0, or for words on a plate the plate's colour, the
    // cell's commonest.
    int count[256] = {};
    for (int y = c.y; y < c.y + c.h; ++y)
      for (int x = c.x; x < c.x + c.w; ++x) ++count[image_->Pixels[y * image_->Width + x]];
    const int ground = c.onPlate ? static_cast<int>(std::max_element(count, count + 256) - count) : 0;
    const int visible = c.w * c.h - count[ground];
    // A word or a picture covers far more than a sixteenth of its cell.
    EXPECT_GE(visible, c.w * c.h / 16) << c.picture << ": " << c.what << " at (" << c.x << ", " << c.y << ")";
  }
}

// The training hall's windows stand over its picture (drawn at (32, 32)) at
// fixed places: the prompt and the member rows on the left, the spell's
// description and the list (with its pointer) on the right. The wall they
// cover is bare, so that nothing drawn on it shows through them.
TEST_F(SampleCells, TheHallsWallIsBareUnderItsWindows) {
  image_ = UiLoadCgr("M000I.CGR");
  ASSERT_NE(image_, nullptr);
  constexpr int kWallBottom = 200;           // the floor below
  constexpr int kLeftEnd = 280 - 32;         // the member rows' right edge
  constexpr int kRightStart = 320 - 32 - 6;  // the list's pointer, left of the list
  const uint8_t wall = image_->Pixels[0];
  int drawn = 0;
  for (int y = 0; y < kWallBottom; ++y)
    for (int x = 0; x < image_->Width; ++x)
      drawn += (x < kLeftEnd || x >= kRightStart) && image_->Pixels[y * image_->Width + x] != wall;
  EXPECT_EQ(drawn, 0) << "pixels drawn on the wall under the hall's windows";
}

}  // namespace
