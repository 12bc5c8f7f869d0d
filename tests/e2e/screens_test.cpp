// What the screens draw, in the running program on the sample tree: a new
// game's fade-in (nothing of the title or of the prologue's window in it, the
// heroine in it), one field surround after a new game, the settings and a
// load, the place a save is labelled with, the save screen's question over
// the slots, a save that cannot be written, the shop's quantity list beside
// the owned count, and the ferry's turning view behind the map. Frames are kept under the build folder
// (frames/e2e-screens-*.bmp).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

constexpr int kViewX = 32, kViewY = 32, kViewW = 576, kViewH = 336;
constexpr int kStatusY = 378;  // the status window's top

struct Rect {
  int x, y, w, h;
};
// The heroine where a new game puts her.
constexpr Rect kHeroine = {310, 172, 40, 52};
// The prologue's message window.
constexpr Rect kPrologueWindow = {102, 232, 436, 128};
// Where the title's menu strip lies in the work picture: the top left of the
// view, above the actors.
constexpr Rect kStrip = {kViewX, kViewY, 224, 118};

std::string Folder() {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  return folder;
}
std::string Path(const std::string& name) { return Folder() + "/e2e-screens-" + name + ".bmp"; }
std::string ShotLine(int ms, const std::string& name) { return std::to_string(ms) + " shot " + Path(name) + "\n"; }
std::string Line(int ms, const std::string& command) { return std::to_string(ms) + " " + command + "\n"; }
// Two left clicks at (x, y): the first picks a save slot, the second confirms it.
std::string ClickTwice(int ms, int x, int y) {
  return Line(ms, "mouse " + std::to_string(x) + " " + std::to_string(y)) + Line(ms + 50, "button left down") +
         Line(ms + 90, "button left up") + Line(ms + 300, "button left down") + Line(ms + 340, "button left up");
}

int Channel(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 255); }

// Pixels of r where some channel of a is brighter than b's by more than by.
int Brighter(const Shot& a, const Shot& b, const Rect& r, int by) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      for (int c = 0; c < 3; ++c)
        if (Channel(a.at(x, y), c) - Channel(b.at(x, y), c) > by) {
          ++n;
          break;
        }
  return n;
}

// Pixels outside the view and above the status window that differ.
int SurroundDiff(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 0; y < kStatusY; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inView = x >= kViewX && x < kViewX + kViewW && y >= kViewY && y < kViewY + kViewH;
      n += !inView && a.at(x, y) != b.at(x, y);
    }
  return n;
}

// A frame of a fade from black to `to`: how far it has come (its brightness
// over to's, in the upper view), and the pixels of r that are not to's at
// that level.
double FadeLevel(const Shot& f, const Shot& to) {
  double s = 0, t = 0;
  for (int y = kViewY + 8; y < kViewY + 118; y += 2)
    for (int x = kViewX + 8; x < kViewX + kViewW - 8; x += 2)
      for (int c = 0; c < 3; ++c) s += Channel(f.at(x, y), c), t += Channel(to.at(x, y), c);
  return t > 0 ? s / t : 0;
}
int UnlikeAtLevel(const Shot& f, const Shot& to, const Rect& r) {
  const double level = FadeLevel(f, to);
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::abs(Channel(f.at(x, y), c) - level * Channel(to.at(x, y), c)) > 24) {
          ++n;
          break;
        }
  return n;
}

// Text pixels of one markup colour in r: channel c (0 blue, 1 green, 2 red)
// bright, the other two dark.
int Tinted(const Shot& s, const Rect& r, int c) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint32_t p = s.at(x, y);
      n += Channel(p, c) > 150 && Channel(p, (c + 1) % 3) < 100 && Channel(p, (c + 2) % 3) < 100;
    }
  return n;
}
constexpr int kGreen = 1, kRed = 2;

// Pixels of a window at r that are neither its fill (the colour at its
// corner) nor its yellow text with the text's dark edge: what shows through
// it.
int Mixed(const Shot& s, const Rect& r) {
  const uint32_t fill = s.at(r.x, r.y);
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const uint32_t p = s.at(x, y);
      const bool yellow = Channel(p, 2) > 200 && Channel(p, 1) > 200 && Channel(p, 0) < 80;
      const bool edge = (p & 0xF0F0F0) == 0;
      n += p != fill && !yellow && !edge;
    }
  return n;
}

// Save slot n's box (1-5), and its label line: level and place.
constexpr int SlotY(int n) { return 70 * (n - 1); }
constexpr Rect SlotBox(int n) { return {42, SlotY(n) + 20, 556, 76}; }
constexpr Rect SlotPlace(int n) { return {64, SlotY(n) + 60, 200, 18}; }
// The save screen's question over the slots.
constexpr Rect kQuestion = {224, 160, 192, 64};

constexpr int kFadeShots = 27, kFadeFrom = 2040, kFadeStep = 33;

// From the start of a new game at ms: west along the road, a step up below
// the wayside shrine, its word; its save screen opens about 5 s later.
std::string ToTheShrine(int ms) {
  return Line(ms, "down Left") + Line(ms + 250, "up Left") + Line(ms + 500, "down Up") + Line(ms + 650, "up Up") +
         Line(ms + 1000, "tap Space 40") + Line(ms + 5000, "tap Return 40");
}
// On the save screen at ms: slot n picked and confirmed by the mouse, and
// the question answered yes; done within 1 s.
std::string ClickSlot(int ms, int n) { return ClickTwice(ms, 300, SlotY(n) + 60); }
std::string SaveInSlot(int ms, int n) { return ClickSlot(ms, n) + Line(ms + 800, "tap Return 40"); }

// A new game: the prologue's page, the arrival's fade-in, the settings
// opened from the system menu and closed, then the walk to the wayside
// shrine, whose save screen writes slot 3 (picked and confirmed by the
// mouse). Times from the field's first frame.
std::string NewGameToTheShrine() {
  std::string s = Line(2000, "tap Return 40");  // the prologue's page
  for (int i = 0; i < kFadeShots; ++i) s += ShotLine(kFadeFrom + kFadeStep * i, "fade-" + std::to_string(i));
  s += ShotLine(5800, "arrived");
  s += Line(6000, "tap Return 40");  // the command menu
  for (int i = 0; i < 6; ++i) s += Line(6300 + 300 * i, "tap Down 40");
  s += Line(8300, "tap Return 40") + Line(8600, "tap Down 40") + Line(8900, "tap Return 40");  // system, settings
  s += Line(9400, "tap Space 40") + ShotLine(10200, "settings");
  s += ToTheShrine(10500) + SaveInSlot(16500, 3) + ShotLine(17900, "saved");
  return s + Line(18200, "close") + Line(18400, "tap Return 40");
}

TEST(ScreensRun, FadeInSurroundAndTheShrinesLabel) {
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-screens-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  ProgramRun run = RunProgram(FromTitle(NewGameToTheShrine()), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Second run: the title's load of slot 3, its question over the slot's box.
  run = RunProgram(AfterShow("300 tap Return 40\n800 tap Return 40\n2800 tap Return 40\n" + ClickSlot(3300, 3) +
                             ShotLine(3900, "load-question") + Line(4000, "tap Return 40") + ShotLine(7500, "loaded") +
                             Line(7800, "close") + Line(8000, "tap Return 40")),
                   OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::filesystem::remove_all(home);

  const Shot arrived = ReadShot(Path("arrived")), settings = ReadShot(Path("settings")),
             saved = ReadShot(Path("saved")), loaded = ReadShot(Path("loaded")),
             question = ReadShot(Path("load-question"));
  for (const Shot* s : {&arrived, &settings, &saved, &loaded, &question}) ASSERT_TRUE(s->ok());

  // The fade-in runs from the prologue's black to the field: no frame of it
  // is brighter than the field where the title's menu strip was, none shows
  // the prologue's closed window, and its last frames show the heroine where
  // she stands.
  int fading = 0, last = -1;
  for (int i = 0; i < kFadeShots; ++i) {
    const Shot f = ReadShot(Path("fade-" + std::to_string(i)));
    ASSERT_TRUE(f.ok()) << i;
    EXPECT_EQ(Brighter(f, arrived, kStrip, 40), 0) << "frame " << i << " shows the title's menu";
    const double level = FadeLevel(f, arrived);
    if (level > 0.1 && level < 0.9) {
      ++fading, last = i;
      EXPECT_LT(UnlikeAtLevel(f, arrived, kPrologueWindow), 100) << "frame " << i << " shows the prologue's window";
    }
  }
  ASSERT_GE(fading, 3) << "the shots cover the fade";
  const Shot lastFade = ReadShot(Path("fade-" + std::to_string(last)));
  EXPECT_LT(UnlikeAtLevel(lastFade, arrived, kHeroine), 100) << "the heroine is in the fade";

  // One surround: the screen's frame after the new game, after the settings
  // and after a load.
  EXPECT_EQ(SurroundDiff(arrived, settings), 0);
  EXPECT_EQ(SurroundDiff(arrived, loaded), 0);

  // The shrine's save is labelled with its place; the question to load it
  // hides the slot's box under it: only its own fill and text show there.
  EXPECT_GT(Tinted(saved, SlotPlace(3), kGreen), 20);
  EXPECT_EQ(Mixed(question, kQuestion), 0);
}

// The save screen's text box.
constexpr Rect kSaveTextBox = {32, 380, 576, 64};

int Differ(const Shot& a, const Shot& b, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// The shrine's save with every write of the slot file failing: the screen
// says in its own text box that the game was not saved, and slot 1 still
// shows what it holds (nothing).
TEST(ScreensRun, AFailedSaveIsToldOnTheSaveScreen) {
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-screens-fail-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  const std::string script = Line(2000, "tap Return 40") + ToTheShrine(6000) + ShotLine(11900, "fail-list") +
                             ClickSlot(12000, 1) + ShotLine(12200, "fail-picked") + Line(12800, "tap Return 40") +
                             ShotLine(13400, "fail-told") + Line(13700, "close") + Line(13900, "tap Return 40");
  const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "writefail=0", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(home + "/oskavind/DATA0000.DAT"));
  std::filesystem::remove_all(home);
  const Shot list = ReadShot(Path("fail-list")), picked = ReadShot(Path("fail-picked")),
             told = ReadShot(Path("fail-told"));
  for (const Shot* s : {&list, &picked, &told}) ASSERT_TRUE(s->ok());
  EXPECT_EQ(Tinted(list, kSaveTextBox, kRed), 0) << "the prompt";
  EXPECT_GT(Tinted(told, kSaveTextBox, kRed), 20) << "the failure told";
  EXPECT_EQ(Differ(picked, told, SlotBox(1)), 0) << "the slot as it was";
}

// Text white as a 16-bit frame shows it.
bool White(uint32_t p) { return Channel(p, 0) >= 248 && Channel(p, 1) >= 248 && Channel(p, 2) >= 248; }

// The pixels of r that are white (text), as offsets from r's corner.
std::vector<std::pair<int, int>> WhiteMask(const Shot& s, const Rect& r) {
  std::vector<std::pair<int, int>> mask;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x)
      if (White(s.at(x, y))) mask.push_back({x - r.x, y - r.y});
  return mask;
}

// Where the mask stands whole in white in s: its corner, or (-1, -1).
std::pair<int, int> FindWhole(const Shot& s, const std::vector<std::pair<int, int>>& mask, const Rect& box) {
  for (int y = 0; y + box.h <= kH; ++y)
    for (int x = 0; x + box.w <= kW; ++x) {
      bool whole = !mask.empty();
      for (const auto& [dx, dy] : mask)
        if (!White(s.at(x + dx, y + dy))) {
          whole = false;
          break;
        }
      if (whole) return {x, y};
    }
  return {-1, -1};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The item counter: buying the first item opens the quantity list, and the
// box of how many she holds stays whole beside it, as it was over the list of
// goods.
TEST(ScreensRun, TheQuantityListLeavesTheOwnedCountWhole) {
  const std::string script = kIntoTheTown +
                             "14500 down Up\n14980 up Up\n15200 down Right\n15560 up Right\n"  // below the counter
                             "16000 tap Up 40\n16400 tap Space 40\n"                           // examined: the shop
                             "17300 tap Return 40\n" +                                         // buy
                             ShotLine(17900, "shop-goods") +
                             "18000 tap Return 40\n" +  // the first item
                             ShotLine(18400, "shop-quantity") + "18700 close\n18900 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot goods = ReadShot(Path("shop-goods")), quantity = ReadShot(Path("shop-quantity"));
  ASSERT_TRUE(goods.ok() && quantity.ok());
  // The owned-count box under the list of goods: its text, white.
  constexpr Rect kOwned = {48, 238, 160, 40};
  const auto mask = WhiteMask(goods, kOwned);
  ASSERT_GT(mask.size(), 50u) << "the owned count shows with the goods";
  const auto [x, y] = FindWhole(quantity, mask, kOwned);
  ASSERT_GE(x, 0) << "the owned count shows whole with the quantities";
  constexpr Rect kQuantities = {70, 190, 96, 96};
  EXPECT_FALSE(Overlap({x, y, kOwned.w, kOwned.h}, kQuantities)) << x << "," << y;
}

// The inn's offer to save, taken: the slot keeps the town's name.
TEST(ScreensRun, TheInnsSaveKeepsTheTownsName) {
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-screens-inn-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  const std::string script = kToTheTown +
                             "19220 down Right\n19320 up Right\n"
                             "19400 down Up\n19660 up Up\n"  // onto the inn's stones
                             "19900 tap Return 40\n"         // the night
                             "27400 tap Return 40\n" +       // yes: save
                             SaveInSlot(28600, 1) +
                             ShotLine(30000, "inn-saved") + "30300 close\n30500 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::ifstream in(home + "/oskavind/DATA0000.DAT", std::ios::binary);
  std::vector<char> header(240);
  ASSERT_TRUE(in.read(header.data(), static_cast<std::streamsize>(header.size())));
  std::filesystem::remove_all(home);
  EXPECT_STREQ(&header[68], "\xA6\xBF\xA4\xE1\xAB\xB0\xA4U") << "江戶城下";  // the town name field
  EXPECT_GT(Tinted(ReadShot(Path("inn-saved")), SlotPlace(1), kGreen), 20);
}

// The band of the turning view above the ferry's deck, and the sea below it.
constexpr Rect kBand = {kViewX, kViewY, kViewW, 80};
constexpr Rect kSea = {kViewX, kViewY + 100, kViewW, 160};

// Pixels of r that are black, or nearly (the darkest colour a picture shows).
int Black(const Shot& s, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += (s.at(x, y) & 0xF0F0F0) == 0;
  return n;
}

// The ferry posts west of the start: on the ferry's deck the sky and the sea
// turn behind the map, showing through its open water, and move on.
TEST(ScreensRun, TheFerrysViewTurnsBehindTheMap) {
  const std::string script = Line(2000, "tap Return 40") + Line(6000, "down Left") + Line(6930, "up Left") +
                             Line(7100, "down Up") + Line(7300, "up Up") + Line(7600, "tap Space 40") +
                             ShotLine(8800, "ferry-a") + ShotLine(9800, "ferry-b") + Line(10000, "tap Return 40") +
                             Line(11800, "close") + Line(12000, "tap Return 40");
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot a = ReadShot(Path("ferry-a")), b = ReadShot(Path("ferry-b"));
  ASSERT_TRUE(a.ok() && b.ok());
  for (const Rect& r : {kBand, kSea}) {
    EXPECT_LT(Black(a, r), r.w * r.h / 20) << "the view shows behind the water at y " << r.y;
    EXPECT_GT(Differ(a, b, r), r.w * r.h / 20) << "it turns on at y " << r.y;
  }
}

}  // namespace
