// The field command menu in the running program on the sample tree: a new
// game opens it on the road with its place, double-hour and money panels,
// uses a walnut from the item menu on the heroine, casts a heal from field
// magic whose MP bar runs down in the status window, and quits through the
// system submenu. Frames are kept under the build folder
// (frames/e2e-menu-*.bmp).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Shot {
  std::vector<uint8_t> bgr;  // bottom-up rows, as the BMP keeps them
  size_t row = 0;
  bool ok() const { return bgr.size() >= row * kH && row > 0; }
  uint32_t at(int x, int y) const {
    const uint8_t* p = &bgr[(kH - 1 - y) * row + x * 3];
    return p[2] << 16 | p[1] << 8 | p[0];
  }
};

Shot Read(const std::string& path) {
  Shot s;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 54) return s;
  const uint32_t offset = file[10] | file[11] << 8 | file[12] << 16 | file[13] << 24;
  s.row = (kW * 3 + 3) & ~3u;
  if (file.size() < offset + s.row * kH) return Shot{};
  s.bgr.assign(file.begin() + offset, file.end());
  return s;
}

// Pixels of a rectangle that differ between two frames.
int Diff(const Shot& a, const Shot& b, int x, int y, int w, int h) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) n += a.at(i, j) != b.at(i, j);
  return n;
}

TEST(FieldMenuRun, MenuItemsMagicAndQuit) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  auto path = [&](const std::string& name) { return folder + "/e2e-menu-" + name + ".bmp"; };
  std::string script;
  int t = 0;
  auto at = [&](int ms, const std::string& line) { script += std::to_string(t = ms) + " " + line + "\n"; };
  auto tap = [&](int ms, const char* key) { at(ms, std::string("tap ") + key + " 40"); };
  auto shot = [&](int ms, const std::string& name) { at(ms, "shot " + path(name)); };
  tap(2000, "Return");  // the prologue's page
  shot(4200, "field");
  tap(4300, "Return");  // the command menu
  shot(4700, "menu");
  tap(4800, "Down");
  tap(5100, "Return");  // items: the top menu
  shot(5500, "items");
  tap(5600, "Return");  // use: the carried list
  shot(6000, "use-list");
  tap(6100, "Return");  // the walnut
  tap(6400, "Return");  // the heroine
  shot(6800, "use-message");
  tap(6900, "Return");  // used
  shot(7300, "used");
  tap(7400, "Space");  // back to the list
  tap(7700, "Space");  // leave
  shot(8100, "back");
  tap(8200, "Return");  // the command menu
  tap(8500, "Down");
  tap(8800, "Down");
  tap(9100, "Return");  // field magic: the casters
  shot(9500, "casters");
  tap(9600, "Return");  // the heroine: her spells
  shot(10000, "spells");
  tap(10100, "Return");  // the heal
  shot(10500, "target");
  tap(10600, "Return");  // on herself
  for (int i = 0; i < 8; ++i) shot(10640 + 33 * i, "mp-bar-" + std::to_string(i));
  shot(11600, "cast");
  tap(11700, "Space");   // back to the casters
  tap(12000, "Space");   // leave
  tap(12300, "Return");  // the command menu
  for (int i = 0; i < 6; ++i) tap(12600 + 300 * i, "Down");
  tap(14600, "Return");  // system
  tap(14900, "Down");
  tap(15200, "Down");
  tap(15500, "Return");  // quit: the shell asks
  tap(16000, "Return");  // "Yes"
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.Traced("dialog 129 result 1"));

  std::vector<Shot> s;
  for (const char* name :
       {"field", "menu", "items", "use-list", "use-message", "used", "back", "casters", "spells", "target", "cast"}) {
    s.push_back(Read(path(name)));
    ASSERT_TRUE(s.back().ok()) << name;
  }
  const Shot &field = s[0], &menu = s[1], &items = s[2], &useList = s[3], &message = s[4], &used = s[5], &back = s[6],
             &casters = s[7], &spells = s[8], &target = s[9], &cast = s[10];
  // The menu: its list at (48, 48), the place and double-hour panel at
  // (384, 48) and the money panel at (456, 112).
  EXPECT_GT(Diff(field, menu, 48, 48, 92, 156), 92 * 156 / 4);
  EXPECT_GT(Diff(field, menu, 384, 48, 192, 64), 192 * 64 / 4);
  EXPECT_GT(Diff(field, menu, 456, 112, 120, 32), 120 * 32 / 4);
  // The item menu over the grabbed field: each step its own windows.
  EXPECT_GT(Diff(field, items, 80, 80, 88, 80), 0);
  // The field grabbed on entry stays still around the windows, while the
  // clouds drift over the live field.
  EXPECT_EQ(Diff(items, useList, 400, 300, 100, 60), 0) << "the grabbed field around the windows";
  EXPECT_GT(Diff(items, useList, 80, 42, 224, 318), 0);
  EXPECT_GT(Diff(useList, message, 80, 180, 224, 80), 0);
  EXPECT_GT(Diff(message, used, 80, 180, 224, 80), 0) << "the message closed";
  // Field magic: the prompt, the casters, the spells, the target panels.
  EXPECT_GT(Diff(back, casters, 48, 48, 360, 152), 0);
  EXPECT_GT(Diff(casters, spells, 128, 100, 224, 120), 0);
  EXPECT_GT(Diff(spells, target, 370, 100, 224, 60), 0);
  // The heroine's MP runs down in the status window: some frame between the
  // target's choice and the end shows neither the MP before nor after.
  constexpr int kStatusY = 378, kStatusH = 102;
  EXPECT_GT(Diff(target, cast, 0, kStatusY, kW, kStatusH), 0);
  int between = 0;
  for (int i = 0; i < 8; ++i) {
    const Shot bar = Read(path("mp-bar-" + std::to_string(i)));
    ASSERT_TRUE(bar.ok()) << i;
    between += Diff(target, bar, 0, kStatusY, kW, kStatusH) > 0 && Diff(bar, cast, 0, kStatusY, kW, kStatusH) > 0;
  }
  EXPECT_GT(between, 0);
}

}  // namespace
