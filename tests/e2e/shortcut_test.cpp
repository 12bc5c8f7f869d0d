// Field shortcuts pressed inside a screen opened over the field, in the
// running program on the sample tree: F1-F9 stay pending while the screen is
// open, and leaving it to the field runs the pending one at once, inside the
// leave. Every screen that opens so is drawn whole, as it is when opened from
// the field. The frames are kept under the build folder
// (frames/e2e-shortcut-*.bmp).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

std::string Path(const std::string& name) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  return folder + "/e2e-shortcut-" + name + ".bmp";
}

// Pixels where some channel of a and b differs by more than 16.
int Differing(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int c = 0; c < 24; c += 8)
        if (std::abs(static_cast<int>((p >> c) & 255) - static_cast<int>((q >> c) & 255)) > 16) {
          ++n;
          break;
        }
    }
  return n;
}

// The screens a shortcut opens, by their keys.
struct Screen {
  const char* name;
  const char* key;
};
constexpr Screen kShortcuts[] = {
    {"load", "F1"}, {"items", "F2"}, {"magic", "F3"}, {"equipment", "F4"}, {"status", "F5"}, {"formation", "F6"},
};

TEST(ShortcutRun, AShortcutPressedInAScreenOverTheFieldOpensItsScreenWholeWhenThatOneLeaves) {
  std::string script;
  auto at = [&](int ms, const std::string& line) { script += std::to_string(ms) + " " + line + "\n"; };
  auto tap = [&](int ms, const std::string& key) { at(ms, "tap " + key + " 40"); };
  // In the town, up to the item counter and facing it; the town's name has
  // gone by 21 s.
  script = kIntoTheTown + "14500 down Up\n14980 up Up\n15200 down Right\n15560 up Right\n16000 tap Up 40\n";
  int t = 21000;
  // The screens opened from the field with nothing pending: how each looks,
  // and the status screen's first page.
  for (const Screen& s : kShortcuts) {
    tap(t, s.key);
    at(t + 400, "shot " + Path(std::string("normal-") + s.name));
    if (std::string(s.name) == "status") {
      tap(t + 500, "Return");
      at(t + 900, "shot " + Path("normal-status-page"));
      tap(t + 1000, "Space");
      t += 800;
    }
    tap(t + 500, "Space");
    t += 900;
  }
  // Each screen opened, a shortcut pressed in it, the screen left with the
  // cancel key: the shortcut's screen shows, and is left in turn. The shop
  // is examined at the counter and left past its stamp card; the options
  // come with F10.
  struct Cell {
    std::string from, key, opened;
  };
  std::vector<Cell> cells;
  const std::vector<std::string> rows = {"shop",  "options",   "load",   "items",
                                         "magic", "equipment", "status", "formation"};
  for (const std::string& from : rows)
    for (const Screen& k : kShortcuts) {
      const std::string name = from + "-" + k.key;
      cells.push_back({from, k.key, k.name});
      int leave = t + 700;
      if (from == "shop") {
        tap(t, "Space");
        tap(t + 600, k.key);
        tap(t + 900, "Space");  // the main menu: the stamp card
        leave = t + 1300;       // out of the shop, the event ends on the field
      } else {
        const char* open = from == "options" ? "F10" : nullptr;
        for (const Screen& s : kShortcuts)
          if (from == s.name) open = s.key;
        tap(t, open);
        tap(t + 400, k.key);
      }
      tap(leave, "Space");
      at(leave + 400, "shot " + Path(name));
      t = leave + 500;
      if (std::string(k.name) == "status") {
        tap(t, "Return");
        at(t + 400, "shot " + Path(name + "-page"));
        tap(t + 500, "Space");
        t += 800;
      }
      tap(t, "Space");
      t += 400;
    }
  at(t, "close");
  tap(t + 200, "Return");
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "");

  // The town stands still behind the screens: a screen drawn whole differs
  // from its first look by a few pixels at most.
  constexpr int kWhole = kW * kH / 100;
  for (const Cell& c : cells) {
    const std::string name = c.from + "-" + c.key;
    const Shot shown = ReadShot(Path(name)), normal = ReadShot(Path("normal-" + c.opened));
    ASSERT_TRUE(shown.ok() && normal.ok()) << name;
    EXPECT_LT(Differing(shown, normal), kWhole) << c.opened << " after " << c.key << " in " << c.from;
    if (c.opened != "status") continue;
    const Shot page = ReadShot(Path(name + "-page")), normalPage = ReadShot(Path("normal-status-page"));
    ASSERT_TRUE(page.ok() && normalPage.ok()) << name;
    EXPECT_LT(Differing(page, normalPage), kWhole) << "the status page after " << c.key << " in " << c.from;
  }
}

}  // namespace
