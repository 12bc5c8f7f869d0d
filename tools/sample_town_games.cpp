// The pictures of the town's games and counters, members of DATA\GRP.PAK: the
// panel board's background with its digit strip and the five level pictures,
// the training hall's picture and the training battle's background; and the
// ambush map's tileset "SAK_003g/o.CGR" in DATA\FIELD\MapData.PAK.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/image.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

// An 8-bit picture being drawn with a palette of its own.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  uint8_t rgbx[256][4] = {};
  Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0) {}
  void Colour(int i, int r, int g, int b) {
    rgbx[i][0] = static_cast<uint8_t>(r);
    rgbx[i][1] = static_cast<uint8_t>(g);
    rgbx[i][2] = static_cast<uint8_t>(b);
  }
  void Set(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
  }
  void Fill(int x, int y, int fw, int fh, uint8_t c) {
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) Set(i, j, c);
  }
  void Disc(int cx, int cy, int r, uint8_t c) {
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i)
        if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
  }
  std::vector<uint8_t> Bytes() const {
    GfxImage* image = GfxCreateImage(w, h, &rgbx[0][0]);
    if (!image) return {};
    std::memcpy(image->Palette, rgbx, sizeof rgbx);
    std::memcpy(image->Pixels, px.data(), px.size());
    std::vector<uint8_t> bytes = ToolCgrBytes(image);
    GfxFreeImage(image);
    return bytes;
  }
};

bool Stage(const std::string& out, const char* archive, const char* name, const Picture& p) {
  const std::vector<uint8_t> bytes = p.Bytes();
  const bool ok = !bytes.empty() && SampleAddToArchive(out, archive, name, bytes);
  if (!ok) ToolFail(std::string("cannot stage ") + name + " for " + archive);
  return ok;
}

// Seven-segment digit d in a 48 x 80 cell at (x, y).
void Digit(Picture& p, int x, int y, int d, uint8_t c) {
  static const uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  const uint8_t s = kSegments[d];
  if (s & 0x01) p.Fill(x + 10, y + 6, 28, 7, c);
  if (s & 0x02) p.Fill(x + 35, y + 10, 7, 28, c);
  if (s & 0x04) p.Fill(x + 35, y + 42, 7, 28, c);
  if (s & 0x08) p.Fill(x + 10, y + 67, 28, 7, c);
  if (s & 0x10) p.Fill(x + 6, y + 42, 7, 28, c);
  if (s & 0x20) p.Fill(x + 6, y + 10, 7, 28, c);
  if (s & 0x40) p.Fill(x + 10, y + 37, 28, 7, c);
}

// The board's background (576 x 336) over the strip of ten digits below it.
Picture PanelBack() {
  Picture p(576, 416);
  p.Colour(1, 40, 32, 64);
  p.Colour(2, 72, 56, 104);
  p.Colour(3, 16, 12, 24);
  p.Colour(4, 248, 208, 72);
  p.Colour(5, 24, 20, 36);
  for (int y = 0; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, ((x / 24 + y / 24) % 2) ? 1 : 2);
  p.Fill(128, 8, 320, 320, 3);  // the board's well (the board is at 138, 18 here)
  p.Fill(16, 216, 112, 96, 5);  // the time's box
  p.Fill(0, 336, 576, 80, 3);
  for (int d = 0; d < 10; ++d) Digit(p, 48 * d, 336, d, 4);
  return p;
}

// Level picture n (300 x 300): a sky, a sun or moon and hills, each level its
// own colours, so that every panel shows a part that belongs somewhere.
Picture LevelPicture(int n) {
  static const int kSky[5][3] = {{120, 176, 240}, {248, 168, 96}, {40, 48, 112}, {168, 216, 160}, {96, 32, 72}};
  Picture p(300, 300);
  for (int i = 0; i < 20; ++i)
    p.Colour(1 + i, kSky[n][0] * (20 + i) / 40, kSky[n][1] * (20 + i) / 40, kSky[n][2] * (20 + i) / 40);
  p.Colour(30, 248, 232, 120);
  p.Colour(31, 56 + 20 * n, 136 - 10 * n, 64);
  p.Colour(32, 32 + 10 * n, 88, 48);
  p.Colour(33, 248, 248, 240);
  for (int y = 0; y < 300; ++y) p.Fill(0, y, 300, 1, static_cast<uint8_t>(1 + y * 20 / 300));
  p.Disc(70 + 40 * n, 80, 34, 30);
  for (int x = 0; x < 300; ++x) {
    const int top = 190 + static_cast<int>(30 * std::sin((x + 60 * n) / 40.0));
    for (int y = top; y < 300; ++y) p.Set(x, y, y > top + 50 ? 32 : 31);
  }
  for (int k = 0; k <= n; ++k) p.Disc(40 + 55 * k, 250, 10, 33);  // the level's marks
  return p;
}

// The hall (576 x 336): a wooden floor, a wall with a hanging scroll.
Picture Hall() {
  Picture p(576, 336);
  p.Colour(1, 136, 96, 56);
  p.Colour(2, 112, 76, 44);
  p.Colour(3, 216, 200, 160);
  p.Colour(4, 240, 232, 208);
  p.Colour(5, 24, 20, 16);
  for (int y = 0; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, y < 200 ? 3 : ((x / 48 + y / 12) % 2 ? 1 : 2));
  p.Fill(400, 20, 80, 150, 4);
  for (int k = 0; k < 5; ++k) p.Fill(430, 40 + 24 * k, 20, 8, 5);
  return p;
}

// The training battle's ground (576 x 336): the hall's floor under a dark
// wall.
Picture TrainingGround() {
  Picture p(576, 336);
  p.Colour(1, 64, 48, 40);
  p.Colour(2, 136, 96, 56);
  p.Colour(3, 112, 76, 44);
  for (int y = 0; y < 336; ++y)
    for (int x = 0; x < 576; ++x) p.Set(x, y, y < 140 ? 1 : ((x / 64 + (y - 140) / 16) % 2 ? 2 : 3));
  return p;
}

// The ambush map's tiles (256 x 16): 0 grass, 1 a path, 2 a hedge (a wall).
Picture AmbushTiles(bool upper) {
  Picture p(256, 16);
  p.Colour(1, 72, 144, 64);
  p.Colour(2, 56, 120, 48);
  p.Colour(3, 200, 176, 120);
  p.Colour(4, 32, 88, 40);
  p.Colour(5, 16, 56, 24);
  if (upper) return p;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      p.Set(x, y, (x * 7 + y * 3) % 11 ? 1 : 2);
      p.Set(16 + x, y, 3);
      p.Set(32 + x, y, (x + y) % 5 ? 4 : 5);
    }
  return p;
}

bool BuildTownGamePictures(const std::string&, const std::string& out) {
  if (!Stage(out, "DATA/GRP.PAK", "MG03Back.CGR", PanelBack())) return false;
  for (int n = 0; n < 5; ++n) {
    const std::string name = "MG03Pic" + std::to_string(n) + ".CGR";
    if (!Stage(out, "DATA/GRP.PAK", name.c_str(), LevelPicture(n))) return false;
  }
  return Stage(out, "DATA/GRP.PAK", "M000I.CGR", Hall()) &&
         Stage(out, "DATA/GRP.PAK", "BAK_35.CGR", TrainingGround()) &&
         Stage(out, "DATA/FIELD/MapData.PAK", "SAK_003g.CGR", AmbushTiles(false)) &&
         Stage(out, "DATA/FIELD/MapData.PAK", "SAK_003o.CGR", AmbushTiles(true));
}

const SampleStep kTownGamePictures(33, "town game pictures", BuildTownGamePictures);

}  // namespace
