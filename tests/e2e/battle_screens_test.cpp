// What the battle draws, in the running program on the sample tree, from
// saved games the data tool builds:
// - at the post, a battle played by mouse alone and lost: the technique list
//   with its help box and scroll arrows, a hover onto another command, a
//   technique's target view cancelled, attacks on a clicked enemy; both
//   members fall, the game is over, and the title loads the save again;
// - on section 28, a random encounter played by keys: the status window that
//   slides in before it over the field's, and the grass snake's dusk that
//   must not turn the meadow into another battle's backdrop.
// Frames are kept under the build folder (frames/e2e-bscreens-*.bmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTechniques = 78;  // in a character record
constexpr int kHeroine = 0, kTenshin = 5;

// The battle's places and windows.
constexpr int kPartyX[2] = {448, 480}, kPartyY[2] = {328, 360};
constexpr int kListX = 196, kListY = 88;  // the list window under the command window
constexpr int kHelpX = 447, kHelpY = 90;  // the help box, right of the list
constexpr int kArrowX = 312, kUpArrowY = 80, kDownArrowY = 348;
constexpr int kStatusY = 378;

std::string At(int ms) { return std::to_string(ms); }

// A click held for 100 ms: the battle, drawn every other frame, reads the
// buttons in pairs of frames 66 ms apart.
std::string Click(int ms, int x, int y, const char* button = "left") {
  return At(ms) + " mouse " + At(x) + " " + At(y) + "\n" + At(ms + 20) + " button " + button + " down\n" +
         At(ms + 120) + " button " + button + " up\n";
}

struct Frames {
  std::string prefix;
  explicit Frames(const std::string& name)
      : prefix(std::string(OSKAVIND_BUILD_DIR) + "/frames/e2e-bscreens-" + name + "-") {
    fs::create_directories(std::string(OSKAVIND_BUILD_DIR) + "/frames");
  }
  std::string Path(const std::string& name) const { return prefix + name + ".bmp"; }
  std::string Shot(int ms, const std::string& name) const { return At(ms) + " shot " + Path(name) + "\n"; }
  ::Shot Read(const std::string& name) const { return ReadShot(Path(name)); }
};

int Red(uint32_t p) { return p >> 16 & 255; }
int Green(uint32_t p) { return p >> 8 & 255; }
int Blue(uint32_t p) { return p & 255; }
bool Near(uint32_t p, int r, int g, int b, int d) {
  return std::abs(Red(p) - r) <= d && std::abs(Green(p) - g) <= d && std::abs(Blue(p) - b) <= d;
}
bool White(uint32_t p) { return Red(p) >= 240 && Green(p) >= 240 && Blue(p) >= 240; }
// The help's pale yellow.
bool HelpInk(uint32_t p) { return Red(p) >= 240 && Green(p) >= 240 && Blue(p) >= 130 && Blue(p) <= 200; }
// The members' skin.
bool Skin(uint32_t p) { return Near(p, 247, 203, 165, 10); }

int Count(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& is) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += is(s.at(x, y));
  return n;
}

// Skin above the lower 24 rows of a member's place: a standing member's
// face; a fallen one lies lower.
int SkinAbove(const Shot& s, int slot) {
  return Count(s, kPartyX[slot] - 16, kPartyY[slot] - 62, kPartyX[slot] + 16, kPartyY[slot] - 24, Skin);
}

// The names of the shots the trace lists after line from and before the next
// line that starts with until (all that follow when there is none).
std::vector<std::string> ShotsBetween(const ProgramRun& run, int from, const std::string& until,
                                      const std::string& prefix) {
  std::vector<std::string> names;
  for (size_t i = from + 1; i < run.trace.size(); ++i) {
    const std::string& l = run.trace[i];
    if (l.rfind(until, 0) == 0) break;
    if (l.rfind("shot " + prefix, 0) == 0) names.push_back(l.substr(5 + prefix.size(), l.size() - 9 - prefix.size()));
  }
  return names;
}

TEST(BattleScreens, APostBattleLostByMouseEndsTheGameAndTheTitleLoadsItAgain) {
  // Both members of the line-up at 1 HP, 天心 with sixteen techniques; in
  // front of the post above the road of section 27.
  std::string form =
      "magic \"QXN7\"\nmapname \"東海道\"\nscript \"MAP_027.VSR\"\nparty 5 0 - - - - - -\n"
      "map 27\nx 728\ny 252\nstory 0 1\nstory 100 1\n";
  form += Poke16(kLineup, {kTenshin, kHeroine, 0xFFFF, 0xFFFF});
  form += Poke16(kChars + kCharSize * kTenshin + kHp, {1});
  form += Poke16(kChars + kCharSize * kHeroine + kHp, {1});
  form += Poke16(kChars + kCharSize * kTenshin + kTechniques, {48, 51, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  const std::string home = SaveHome("bscreens-post", form);
  const Frames f("post");

  // Times from the title's first frame. The save loaded, a step up faces the
  // post and Space opens its fight; its command window stands from T on.
  constexpr int T = 11300;
  std::string s = LoadFromTitle(0) + "6500 tap Up 40\n7000 tap Space 40\n" + f.Shot(T - 100, "first");
  // 天心: the technique icon opens the list; held on its down arrow it
  // scrolls; a row, then the magic icon; a technique's target view is
  // cancelled with the right button; then the attack on a clicked enemy.
  s += At(T) + " mouse 260 66\n" + f.Shot(T + 300, "techniques");
  s += At(T + 400) + " mouse 320 356\n" + At(T + 450) + " button left down\n" + At(T + 516) + " button left up\n" +
       f.Shot(T + 700, "scrolled");
  s += At(T + 800) + " mouse 300 100\n" + f.Shot(T + 900, "row");
  s += At(T + 1000) + " mouse 300 66\n" + f.Shot(T + 1100, "magic");
  s += At(T + 1200) + " mouse 260 66\n" + Click(T + 1400, 300, 100) + f.Shot(T + 1700, "target");
  s += Click(T + 1800, 300, 200, "right") + f.Shot(T + 2100, "cancelled");
  s += Click(T + 2200, 220, 66) + At(T + 2500) + " mouse 216 310\n" + Click(T + 2700, 216, 310);
  // 日奈: the same attack.
  s += f.Shot(T + 3050, "second") + Click(T + 3100, 220, 66) + Click(T + 3400, 216, 310);
  // The round: both fall. Frames while the enemies act.
  for (int t = T + 7600; t <= T + 9000; t += 100) s += f.Shot(t, "act" + At(t - T));
  // The game over reaches the title, whose menu follows the pointer: it is
  // moved off the menu, and the keys load the save again.
  constexpr int kTitle = 23500;
  s += At(kTitle - 400) + " mouse 620 20\n" + f.Shot(kTitle + 700, "title") + LoadFromTitle(kTitle) +
       f.Shot(kTitle + 6500, "loaded") + At(kTitle + 7000) + " close\n" + At(kTitle + 7200) + " tap Return 40\n";
  const ProgramRun run = RunProgram(AfterShow(s), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // The battle was lost: both members fell; then the save was loaded again.
  const int fall = std::min(run.Find("battle falls: party 0"), run.Find("battle falls: party 1"));
  const int lost = std::max(run.Find("battle falls: party 0"), run.Find("battle falls: party 1"));
  ASSERT_GE(fall, 0) << "a member fell";
  ASSERT_GT(lost, fall) << "both members fell, one after the other";
  bool loadedAgain = false;
  for (size_t i = lost; i < run.trace.size(); ++i)
    loadedAgain |= run.trace[i].rfind("event ended: map 27 at 728 252,", 0) == 0;
  EXPECT_TRUE(loadedAgain) << "the title loaded the save after the game over";
  const Shot title = f.Read("title");
  ASSERT_TRUE(title.ok());
  EXPECT_TRUE(Near(title.at(100, 128), 0xE0, 0x30, 0x28, 8)) << std::hex << title.at(100, 128);
  EXPECT_TRUE(Near(title.at(500, 90), 0xF8, 0xE8, 0x40, 8)) << std::hex << title.at(500, 90);

  // The help is a dark box without a border right of the list, its text
  // (two lines of 12 for this technique) inside it, clear of the view's edge.
  const Shot row = f.Read("row");
  ASSERT_TRUE(row.ok());
  const uint32_t gold = row.at(kListX + 24, kListY + 2);
  EXPECT_NE(row.at(kHelpX + 24, kHelpY + 2), gold) << "the help box has no border";
  const int ink = Count(row, kHelpX - 8, kHelpY - 8, 616, kHelpY + 80, HelpInk);
  EXPECT_GT(ink, 50);
  EXPECT_EQ(ink, Count(row, kHelpX, kHelpY, 608, kHelpY + 2 * 12 + 1, HelpInk)) << "help text outside its box";

  // Scrolled a row or two: both arrows, white on what lies under their cells.
  const Shot scrolled = f.Read("scrolled");
  ASSERT_TRUE(scrolled.ok());
  for (int y : {kUpArrowY, kDownArrowY}) {
    for (int corner : {0, 15})
      EXPECT_NE(scrolled.at(kArrowX + corner, y + corner), 0u) << "arrow cell at " << y << " drawn opaque";
    EXPECT_GE(Count(scrolled, kArrowX, y, kArrowX + 16, y + 16, White), 20) << "arrow at " << y;
  }

  // A hover onto a command shows that command's description: the technique
  // icon's, then the magic icon's.
  const Shot techniques = f.Read("techniques"), magic = f.Read("magic");
  ASSERT_TRUE(techniques.ok() && magic.ok());
  EXPECT_GT(Count(techniques, kHelpX, kHelpY, 608, kHelpY + 60, HelpInk), 50) << "no help for the technique";
  int changed = 0;
  for (int y = kHelpY; y < kHelpY + 60; ++y)
    for (int x = kHelpX; x < 608; ++x) changed += row.at(x, y) != magic.at(x, y);
  EXPECT_GT(changed, 50) << "the help still describes the technique";

  // The technique's target view hides the window; cancelled, the list is back.
  const Shot target = f.Read("target"), cancelled = f.Read("cancelled");
  ASSERT_TRUE(target.ok() && cancelled.ok());
  EXPECT_NE(target.at(kListX + 24, kListY + 2), gold);
  EXPECT_EQ(cancelled.at(kListX + 24, kListY + 2), gold);

  // The member who fell first lies down while the enemies go on; before, with
  // her own command window open, she stood.
  const int slot = run.Find("battle falls: party 0") == fall ? 0 : 1;
  const Shot standing = f.Read(slot == 0 ? "first" : "second");
  ASSERT_TRUE(standing.ok());
  EXPECT_GT(SkinAbove(standing, slot), 10) << "standing, member " << slot;
  const std::vector<std::string> after = ShotsBetween(run, fall, "battle receives", f.prefix);
  ASSERT_GE(after.size(), 3u) << "frames between the fall and the next action's results";
  const Shot fallen = f.Read(after.back());
  ASSERT_TRUE(fallen.ok());
  EXPECT_EQ(SkinAbove(fallen, slot), 0) << "member " << slot << " still stands in " << after.back();
  fs::remove_all(home);
}

// Of the 640 pixels of row y of a, how many equal row ry of b.
int RowMatch(const Shot& a, int y, const Shot& b, int ry) {
  int n = 0;
  for (int x = 0; x < kW; ++x) n += a.at(x, y) == b.at(x, ry);
  return n;
}

// The mountain road's road, tan, where the meadow holds grass.
bool Road(uint32_t p) { return Red(p) - Green(p) > 16 && Green(p) - Blue(p) > 20; }

TEST(BattleScreens, AnEncounterOnSection28SlidesItsPanelInOverTheFieldsAndKeepsItsMeadow) {
  // The party of a new game after its prologue, on the road of section 28.
  std::string form =
      "magic \"QXN7\"\nmapname \"東海道東\"\nscript \"MAP_028.VSR\"\nparty 0 1 2 - - - - -\n"
      "map 28\nx 200\ny 264\nstory 0 1\nstory 100 1\n";
  form += Poke16(kLineup, {kTenshin, kHeroine, 2, 1});
  const std::string home = SaveHome("bscreens-encounter", form);
  const Frames f("encounter");

  // Times from the title's first frame. Walking east meets a battle; the
  // status window slides in after its transition; confirm then attacks,
  // round after round.
  std::string s = LoadFromTitle(0) + f.Shot(6100, "field") + "6200 down Right\n9200 up Right\n";
  for (int t = 8100; t <= 8500; t += 100) s += f.Shot(t, "slide" + At(t));
  s += f.Shot(9700, "battle");
  for (int t = 9700; t < 25700; t += 350) s += At(t) + " tap Return 40\n";
  // The grass snake's attack under its dusk.
  for (int t = 24100; t <= 25400; t += 100) s += f.Shot(t, "snake" + At(t));
  s += "26500 close\n26700 tap Return 40\n";
  const ProgramRun run = RunProgram(AfterShow(s), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;

  // While the window rises, what lies above it is what the screen showed
  // before: the field's status window with its party's rows (in the party's
  // order, not the line-up's of the battle's window at rest).
  const Shot battle = f.Read("battle"), field = f.Read("field");
  ASSERT_TRUE(battle.ok() && field.ok());
  int rising = 0;
  for (int t = 8100; t <= 8500; t += 100) {
    const Shot slide = f.Read("slide" + At(t));
    ASSERT_TRUE(slide.ok());
    int top = kStatusY + 1;
    while (top < kH && RowMatch(slide, top, battle, kStatusY) < 600) ++top;
    if (top <= kStatusY + 8 || top >= kH - 8) continue;
    ++rising;
    int same = 0;
    for (int y = kStatusY; y < top; ++y) same += RowMatch(slide, y, field, y);
    EXPECT_GT(same * 10, (top - kStatusY) * kW * 9) << "the field's status window above the rising one at " << t;
  }
  EXPECT_GE(rising, 2) << "frames of the slide";

  // During the snake's attack the view keeps the meadow's grass.
  int during = 0;
  for (size_t i = 0; i < run.trace.size(); ++i) {
    const std::string& l = run.trace[i];
    if (l != "battle script EChr_018.vsr label 250" && l != "battle script EChr_018.vsr label 54") continue;
    for (const std::string& name : ShotsBetween(run, static_cast<int>(i), "battle receives", f.prefix)) {
      const Shot shot = f.Read(name);
      ASSERT_TRUE(shot.ok());
      ++during;
      EXPECT_FALSE(Road(shot.at(320, 352))) << "another battle's backdrop in " << name;
    }
  }
  EXPECT_GE(during, 3) << "frames of the snake's attack";
  fs::remove_all(home);
}

// The command window's place, and the box that slides in towards it from
// the first member's place: after step s of 4 (a step a frame) it stands a
// quarter of the way further, a quarter of the window's size larger (sizes
// in fours).
constexpr int kWindowX = 196, kWindowY = 42, kWindowW = 248, kWindowH = 48;
struct Box {
  int x, y, w, h;
};
Box SlideBox(int s) {
  return {kPartyX[0] + ((kWindowX - kPartyX[0]) * s >> 2), kPartyY[0] + ((kWindowY - kPartyY[0]) * s >> 2),
          (kWindowW * s >> 2) & ~3, (kWindowH * s >> 2) & ~3};
}
// Whether box b of shot s is the half-dark copy of the same place of plain.
bool HalfDark(const Shot& s, const Shot& plain, const Box& b) {
  int dark = 0;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) {
      const uint32_t p = s.at(x, y), q = plain.at(x, y);
      dark += std::abs(Red(p) - Red(q) / 2) <= 8 && std::abs(Green(p) - Green(q) / 2) <= 8 &&
              std::abs(Blue(p) - Blue(q) / 2) <= 8;
    }
  return dark * 10 >= b.w * b.h * 9;
}

// From a new game, east along the road past 左近's stone beside it into
// section 28, until a pack attacks. The dark box that shows above the hills
// for a frame as the fight begins is the one the command window slides in
// by: it grows from the first member's place towards the window's, and the
// window stands from the frame after its last step on, the box gone.
TEST(BattleScreens, AFieldBattleOnSection28SlidesItsCommandWindowInFromTheMember) {
  const Frames f("slide");
  std::string s = "2000 tap Return 40\n4300 down Right\n";  // the prologue's page, then east
  s += "10900 up Right\n";                                  // the fight has begun by then
  constexpr int kFrom = 10900, kTo = 12400, kStep = 33;
  for (int t = kFrom; t <= kTo; t += kStep) s += f.Shot(t, At(t));
  s += f.Shot(12900, "window") + "13200 close\n13400 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(s));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_FALSE(run.Starting("event ended: map 28").empty()) << "she reached section 28";
  // Nothing stopped her on the road: section 27 saw its prologue and its
  // arrival only.
  EXPECT_EQ(run.Starting("event ended: map 27 ").size(), 2u) << "an event on the road";
  const Shot window = f.Read("window");
  ASSERT_TRUE(window.ok());
  // The window at rest, told by its frame's top edge.
  const uint32_t edge = window.at(kWindowX + 24, kWindowY + 2);
  std::vector<int> steps;  // the slide's steps seen, frame by frame
  int boxes = 0, windowFrom = -1;
  for (int t = kFrom; t <= kTo; t += kStep) {
    const Shot shot = f.Read(At(t));
    ASSERT_TRUE(shot.ok()) << t;
    const bool windowShown = shot.at(kWindowX + 24, kWindowY + 2) == edge;
    if (windowShown && windowFrom < 0) windowFrom = t;
    for (int step = 1; step <= 3; ++step)
      if (HalfDark(shot, window, SlideBox(step))) {
        ++boxes;
        EXPECT_LT(windowFrom, 0) << "a box at step " << step << " at " << t << " after the window showed";
        if (steps.empty() || steps.back() != step) steps.push_back(step);
      }
  }
  ASSERT_GT(boxes, 0) << "no frame of the slide";
  EXPECT_GT(windowFrom, 0) << "the window stands after the slide";
  EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end())) << "the box grows towards the window";
}

}  // namespace
