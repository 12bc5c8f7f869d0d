// 3D models: "vtm build" writes a VTM from its text form (tools/vtm.h); the
// sample step builds the models under <src>/vtm into the folders their "into"
// names, and draws the drum lottery's texture "DATA\FIELD\EFF\GARA.BMP".
#include "tools/vtm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tools/image.h"
#include "tools/sample_util.h"
#include "tools/tool.h"

namespace {

namespace fs = std::filesystem;

int VtmBuild(int argc, char** argv) {
  if (argc != 2) return ToolFail("usage: vtm build <model.txt> <model.vtm>");
  std::string text, error;
  if (!ToolReadText(argv[0], &text)) return ToolFail(std::string("cannot read ") + argv[0]);
  ToolVtm vtm;
  if (!ToolVtmParse(text, &vtm, &error)) return ToolFail(std::string(argv[0]) + ": " + error);
  if (!ToolVtmWrite(vtm, argv[1])) return ToolFail(std::string("cannot write ") + argv[1]);
  return 0;
}

int VtmCommand(int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "build") == 0) return VtmBuild(argc - 1, argv + 1);
  return ToolFail("usage: vtm build <model.txt> <model.vtm>");
}

const ToolCommand kVtm("vtm", "build <model.txt> <model.vtm>   3D models", VtmCommand);

// The lottery texture's palette and its four 128 x 128 regions: the drum's
// lacquered planks (0, 0), its front emblem (128, 0), the stand's wood
// (0, 128) and the drum's inside full of balls (128, 128).
enum : uint8_t {
  CLEAR = 0,
  RED = 1,      // 1-8: red lacquer, dark to light
  GOLD = 9,     // 9-12: gold, dark to light
  WOOD = 13,    // 13-20: wood, dark to light
  INSIDE = 21,  // 21-24: the drum's inside, dark to light
  BALL = 25,    // 25-31: the seven prize colours
  WHITE = 32,
  COLOURS
};

std::vector<uint8_t> LotteryPalette() {
  std::vector<uint8_t> rgbx(256 * 4, 0);
  auto set = [&](int i, int r, int g, int b) {
    rgbx[4 * i] = static_cast<uint8_t>(r), rgbx[4 * i + 1] = static_cast<uint8_t>(g);
    rgbx[4 * i + 2] = static_cast<uint8_t>(b);
  };
  for (int k = 0; k < 8; ++k) set(RED + k, 96 + 20 * k, 16 + 6 * k, 16 + 4 * k);
  for (int k = 0; k < 4; ++k) set(GOLD + k, 160 + 30 * k, 120 + 30 * k, 32 + 20 * k);
  for (int k = 0; k < 8; ++k) set(WOOD + k, 80 + 18 * k, 48 + 13 * k, 24 + 8 * k);
  for (int k = 0; k < 4; ++k) set(INSIDE + k, 40 + 24 * k, 20 + 12 * k, 28 + 12 * k);
  const int balls[7][3] = {{255, 255, 0}, {0, 255, 255}, {255, 0, 255},  {0, 255, 0},
                           {0, 0, 255},   {255, 0, 0},   {255, 255, 255}};
  for (int k = 0; k < 7; ++k) set(BALL + k, balls[k][0], balls[k][1], balls[k][2]);
  set(WHITE, 248, 248, 248);
  return rgbx;
}

std::vector<uint8_t> LotteryTexels() {
  constexpr int N = 256;
  std::vector<uint8_t> px(N * N, CLEAR);
  auto set = [&](int x, int y, uint8_t c) { px[static_cast<size_t>(y) * N + x] = c; };
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // Planks: vertical boards with a light seam, gold bands near both ends.
      const int board = x % 32;
      uint8_t c = static_cast<uint8_t>(RED + 2 + (board * 5 / 32) % 5);
      if (board == 0 || board == 31) c = RED;
      if ((y >= 8 && y < 16) || (y >= 112 && y < 120)) c = static_cast<uint8_t>(GOLD + 1 + (y % 8 < 2));
      set(x, y, c);
      // The emblem: rings of gold on red around the centre (192, 64) with a
      // clear window in the middle band, so the inside shows through.
      const double r = std::hypot(x + 0.5 - 64, y + 0.5 - 64);
      uint8_t e = static_cast<uint8_t>(RED + 3 + static_cast<int>(r) % 3);
      if (r < 10)
        e = GOLD + 3;
      else if (r > 20 && r < 26)
        e = GOLD + 2;
      else if (r > 44 && r < 52)
        e = GOLD + 1;
      else if (r >= 26 && r <= 44 && (x / 8 + y / 8) % 2 == 0)
        e = CLEAR;
      set(128 + x, y, e);
      // Wood with a grain that wavers along the boards.
      const int grain = static_cast<int>(y + 4 * std::sin(x * 0.2) + 3 * std::sin(x * 0.05 + y * 0.1)) % 12;
      set(x, 128 + y, static_cast<uint8_t>(WOOD + (grain < 2 ? 1 : grain < 8 ? 4 : 6) + (x % 32 == 0 ? -1 : 0)));
      // The inside: a dark wall with balls of the seven colours.
      set(128 + x, 128 + y, static_cast<uint8_t>(INSIDE + (x + y) % 64 / 32));
    }
  for (int i = 0; i < 40; ++i) {
    const int cx = 128 + 8 + (i * 37) % 112, cy = 128 + 8 + (i * 53 + i / 7 * 11) % 112;
    for (int y = -7; y <= 7; ++y)
      for (int x = -7; x <= 7; ++x)
        if (x * x + y * y <= 42)
          set(cx + x, cy + y,
              x * x + y * y <= 6 && x < 0 && y < 0 ? uint8_t{WHITE} : static_cast<uint8_t>(BALL + i % 7));
  }
  return px;
}

// Every <src>/vtm/<NAME>.txt becomes NAME.VTM in its "into" folder.
bool BuildModels(const std::string& src, const std::string& out) {
  const fs::path dir = fs::path(src) / "vtm";
  std::error_code ec;
  if (!fs::exists(dir, ec)) return true;
  std::vector<fs::path> texts;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") texts.push_back(entry.path());
  std::sort(texts.begin(), texts.end());
  for (const fs::path& path : texts) {
    std::string text, error;
    ToolVtm vtm;
    if (!ToolReadText(path.string(), &text) || !ToolVtmParse(text, &vtm, &error)) {
      ToolFail(path.string() + ": " + (error.empty() ? "cannot read it" : error));
      return false;
    }
    const std::string folder = vtm.into.empty() ? std::string() : SampleFolder(out, vtm.into);
    const std::string file = folder + "/" + path.stem().string() + ".VTM";
    if (folder.empty() || !ToolVtmWrite(vtm, file.c_str())) {
      ToolFail(path.string() + ": cannot write it into " + out + "/" + vtm.into);
      return false;
    }
  }
  const std::string eff = SampleFolder(out, "DATA\\FIELD\\EFF");
  const std::vector<uint8_t> texels = LotteryTexels(), palette = LotteryPalette();
  return !eff.empty() &&
         ToolWriteBytes((eff + "/GARA.BMP").c_str(), ToolBmp8Bytes(256, 256, texels.data(), palette.data()));
}

const SampleStep kModels(20, "models", BuildModels);

}  // namespace
