// The party screens in the running program on the sample tree: from the
// walking field F4 opens the equipment screen (a slot's list, then the outfit
// window, whose choice changes the heroine's walking sprite), F5 the status
// screen (paged through status, techniques and magic), F6 the formation
// screen (two positions swapped); each returns to the field, which walks on.
// The screens are visited again, and the run ends clean (no leak, exit 0).
// Each member's large portrait is her own face, as on the party panel, and
// the equipment screen's outfit tab shows the outfit.
// Frames are kept under the build folder (frames/e2e-party-*.bmp).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

constexpr int kViewX = 32, kViewY = 32, kViewW = 576, kViewH = 336;

struct Rect {
  int x, y, w, h;
};
constexpr Rect kView = {kViewX, kViewY, kViewW, kViewH};
// The equipment screen's first battle-item row.
constexpr Rect kFirstBattleItem = {130, 260, 150, 20};
// The heroine where she stands on arrival.
constexpr Rect kHeroine = {310, 172, 40, 52};
// Of the view, less than any screen changes and more than the light that
// drifts over the map while the screens come and go.
constexpr int kDrift = 40000;

// Pixels of the rectangle that differ by more than a small distance per
// channel (the day's tint moves on while the screens are open).
int Differ(const Shot& a, const Shot& b, const Rect& r = kView) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int c = 0; c < 24; c += 8) {
        const int d = static_cast<int>((p >> c) & 255) - static_cast<int>((q >> c) & 255);
        if (d > 12 || d < -12) {
          ++n;
          break;
        }
      }
    }
  return n;
}

// How far the picture of the view moved right from a to b (the view itself
// going west): the shift that best matches the upper field, 0-160 pixels.
int ScrollRight(const Shot& a, const Shot& b) {
  int best = 0, bestMiss = -1;
  for (int shift = 0; shift <= 160; ++shift) {
    int miss = 0;
    for (int y = 40; y < 190; ++y)
      for (int x = 32 + 160; x < 608; ++x) miss += b.at(x, y) != a.at(x - shift, y);
    if (bestMiss < 0 || miss < bestMiss) best = shift, bestMiss = miss;
  }
  return best;
}

TEST(PartyScreens, OpenedFromTheFieldByTheirShortcuts) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  // The script, step by step from a moment when the map's name banner has
  // gone: each step waits its time, then taps its key or saves a frame.
  std::string script = "2000 tap Return 40\n";
  int t = 14000;
  auto tap = [&](const std::string& key, int wait = 250) {
    t += wait;
    script += std::to_string(t) + " tap " + key + " 40\n";
  };
  auto shot = [&](const std::string& name, int wait = 300) {
    t += wait;
    script += std::to_string(t) + " shot " + folder + "/e2e-party-" + name + ".bmp\n";
  };
  // The equipment screen: the weapon slot's list, a battle item taken off,
  // the outfit window, the second outfit, leave.
  shot("field");
  tap("F4", 100);
  shot("equip");
  tap("Return");
  shot("equip-slots");
  tap("Return");
  shot("equip-list");
  // The first battle item taken off: back to the slots, up to row 6, its
  // list, the take-off row.
  for (const char* key : {"Space", "Up", "Up", "Up", "Up", "Return", "Return"}) tap(key);
  shot("equip-took-off");
  for (const char* key : {"Space", "Left", "Return", "Right"}) tap(key);
  shot("equip-outfit");
  tap("Return");
  tap("Space");
  shot("field-outfit", 150);
  // The status screen: the choosing view, the three pages, back.
  tap("F5", 100);
  shot("status");
  tap("Return");
  shot("status-page0");
  tap("Return");
  shot("status-tech");
  tap("Return");
  shot("status-magic");
  tap("Space");
  tap("Space");
  shot("field-status", 150);
  // The formation screen: the first two positions swapped, back.
  tap("F6", 100);
  shot("formation");
  for (const char* key : {"Return", "Right", "Return"}) tap(key);
  shot("formation-swapped");
  tap("Space");
  shot("field-formation", 150);
  // Each once more, then a walk west along the road.
  for (const char* key : {"F4", "Space", "F5", "Space", "F6", "Space"}) tap(key, 300);
  shot("field-again", 150);
  t += 200;
  script += std::to_string(t) + " down Left\n" + std::to_string(t + 1200) + " up Left\n";
  t += 1200;
  shot("walked", 100);
  script += std::to_string(t + 300) + " close\n" + std::to_string(t + 500) + " tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  auto get = [&](const std::string& name) { return ReadShot(folder + "/e2e-party-" + name + ".bmp"); };
  const Shot field = get("field"), equip = get("equip"), slots = get("equip-slots"), list = get("equip-list"),
             tookOff = get("equip-took-off"), outfit = get("equip-outfit"), fieldOutfit = get("field-outfit"),
             status = get("status"), page0 = get("status-page0"), tech = get("status-tech"),
             magic = get("status-magic"), fieldStatus = get("field-status"), formation = get("formation"),
             swapped = get("formation-swapped"), fieldFormation = get("field-formation"), again = get("field-again"),
             walked = get("walked");
  for (const Shot* s : {&field, &equip, &slots, &list, &tookOff, &outfit, &fieldOutfit, &status, &page0, &tech, &magic,
                        &fieldStatus, &formation, &swapped, &fieldFormation, &again, &walked})
    ASSERT_TRUE(s->ok());

  // Every screen shows over the field, and every step changes what it shows.
  constexpr int kScreenChange = kDrift * 3 / 2;
  EXPECT_GT(Differ(field, equip), kScreenChange);
  EXPECT_GT(Differ(equip, slots), 0) << "the slot rows";
  EXPECT_GT(Differ(slots, list), 0) << "the list open";
  EXPECT_GT(Differ(list, tookOff, kFirstBattleItem), 0) << "the battle item's name is gone";
  EXPECT_GT(Differ(equip, outfit), 0) << "the outfit window";
  EXPECT_GT(Differ(field, status), kScreenChange);
  EXPECT_GT(Differ(status, page0), 0);
  EXPECT_GT(Differ(page0, tech), 0);
  EXPECT_GT(Differ(tech, magic), 0);
  EXPECT_GT(Differ(field, formation), kScreenChange);
  EXPECT_GT(Differ(formation, swapped), 0) << "the two positions swapped";

  // Back on the field each time, as it was when the screen opened, but for
  // the heroine's new outfit and the light drifting over the map; it walks
  // on at the end.
  EXPECT_GT(Differ(field, fieldOutfit, kHeroine), 100) << "the second outfit";
  for (const Shot* s : {&fieldStatus, &fieldFormation, &again}) {
    EXPECT_LT(Differ(fieldOutfit, *s, kHeroine), 20);
    EXPECT_LT(Differ(fieldOutfit, *s), kDrift);
  }
  EXPECT_GE(ScrollRight(again, walked), 16) << "the view scrolled";
}

// The colours of r (as 24-bit values) with how many of its pixels show each.
std::map<uint32_t, int> Colours(const Shot& s, const Rect& r) {
  std::map<uint32_t, int> c;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) ++c[s.at(x, y)];
  return c;
}

// The status window's small face of row r, and the large portraits of the
// equipment screen's member panel and of the status screen's choosing view.
constexpr Rect PanelFace(int r) { return {16 + 156 * r, 390, 64, 64}; }
constexpr Rect kEquipPortrait = {455, 55, 120, 120};
constexpr Rect kStatusPortrait = {290, 210, 120, 120};
// The outfit tab's chip, and in the outfit window outfit k's figure.
constexpr Rect kOutfitChip = {226, 60, 48, 48};
constexpr Rect OutfitFigure(int k) { return {176 + 128 * k, 176, 32, 50}; }

// The colours of a member's panel face that are hers: those the faces of the
// other members do not all share.
std::set<uint32_t> OwnColours(const Shot& s, int row) {
  std::set<uint32_t> own;
  for (const auto& [colour, n] : Colours(s, PanelFace(row))) {
    bool everyone = true;
    for (int other = 0; other < 4; ++other) everyone = everyone && Colours(s, PanelFace(other)).count(colour);
    if (!everyone && n >= 20) own.insert(colour);
  }
  return own;
}

// The colours that show in at least 20 pixels of r.
std::set<uint32_t> Shown(const Shot& s, const Rect& r) {
  std::set<uint32_t> shown;
  for (const auto& [colour, n] : Colours(s, r))
    if (n >= 20) shown.insert(colour);
  return shown;
}

// The equipment screen on each member's tab, then its outfit window opened
// on the outfit she wears, before and after another is chosen; the status
// screen on each member: each large portrait shows her own face as the party
// panel does, and the outfit tab shows the outfit she wears, in its colours.
TEST(PartyScreens, EachMemberShowsHerOwnFaceAndTheOutfitTabTheOutfit) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  std::string script = "2000 tap Return 40\n";
  int t = 14000;
  auto tap = [&](const std::string& key, int wait = 300) {
    t += wait;
    script += std::to_string(t) + " tap " + key + " 40\n";
  };
  auto shot = [&](const std::string& name) {
    t += 300;
    script += std::to_string(t) + " shot " + folder + "/e2e-party-" + name + ".bmp\n";
  };
  tap("F4");
  for (int i = 0; i < 4; ++i) {
    shot("equip-member" + std::to_string(i));
    tap("Right");
  }
  tap("Return");  // the outfit window, on the first outfit
  shot("equip-outfit0");
  for (const char* key : {"Right", "Return", "Return"}) tap(key);  // the second chosen, the window again
  shot("equip-outfit1");
  tap("Space");
  tap("Space");
  tap("F5");
  for (int i = 0; i < 4; ++i) {
    shot("status-member" + std::to_string(i));
    tap("Right");
  }
  tap("Space");
  script += std::to_string(t + 400) + " close\n" + std::to_string(t + 600) + " tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  auto get = [&](const std::string& name) { return ReadShot(folder + "/e2e-party-" + name + ".bmp"); };

  for (int i = 0; i < 4; ++i) {
    const Shot equip = get("equip-member" + std::to_string(i)), status = get("status-member" + std::to_string(i));
    ASSERT_TRUE(equip.ok() && status.ok()) << i;
    const std::set<uint32_t> own = OwnColours(equip, i);
    ASSERT_FALSE(own.empty()) << "member " << i;
    const std::set<uint32_t> inEquip = Shown(equip, kEquipPortrait), inStatus = Shown(status, kStatusPortrait);
    for (uint32_t colour : own) {
      EXPECT_TRUE(inEquip.count(colour)) << "member " << i << "'s portrait on the equipment screen lacks " << std::hex
                                         << colour;
      EXPECT_TRUE(inStatus.count(colour))
          << "member " << i << "'s portrait on the status screen lacks " << std::hex << colour;
    }
  }

  const Shot windows[2] = {get("equip-outfit0"), get("equip-outfit1")};
  ASSERT_TRUE(windows[0].ok() && windows[1].ok());
  for (int k = 0; k < 2; ++k) {
    // The highlighted outfit is drawn over the window's darkened band in its
    // own colours: those its place shows only while it is highlighted.
    std::set<uint32_t> figure = Shown(windows[k], OutfitFigure(k));
    for (const auto& [colour, n] : Colours(windows[1 - k], OutfitFigure(k))) figure.erase(colour);
    ASSERT_GE(figure.size(), 4u) << k;
    const std::map<uint32_t, int> chip = Colours(windows[k], kOutfitChip);
    for (uint32_t colour : figure)
      EXPECT_TRUE(chip.count(colour)) << "the outfit tab's chip lacks " << std::hex << colour << " of outfit " << k;
  }
}

}  // namespace
