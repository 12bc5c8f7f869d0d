// Presses that belong to one screen do not reach the next, in the running
// program on the sample tree: a click shorter than a frame starts a new game,
// and a key tapped between two polls moves the options' cursor;
// leaving the item, magic and equipment screens with cancel or a right click
// examines nothing on the field; a key held into the key capture is not taken
// as the new key; the shop's examining press does not close it; a confirm
// pressed during the inn's night does not answer its save offer, and the save
// screen starts on the first slot; a game loaded onto the inn's stones neither
// opens the field menu by itself nor asks at the inn again before she steps
// off them; a key pressed during the travel cut-in, the shrine's negative
// transition, the zoom warp or the inn's night is kept until something asks
// for it, or dropped where the event's end, a wait or the save offer drops
// it; a key held into a fight does not move its command menu; a pointer
// resting over the title menu leaves the row the keys chose; F10 on the field
// opens the options whenever in a frame it is released; taps pressed and
// released at once step her in the field; a press on the idle title does not
// move the menu that opens; each press of a key list moves one row; and a
// Space pressed while it meant nothing is not taken as the cancel that the
// options' reset makes of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

// The story, position and money of an "event ended" line.
struct EventEnd {
  int map = -1, x = -1, y = -1, money = -1;
  std::string items;
};

EventEnd Parse(const std::string& line) {
  EventEnd e;
  std::sscanf(line.c_str(), "event ended: map %d at %d %d, money %d,", &e.map, &e.x, &e.y, &e.money);
  const size_t from = line.find("items"), to = line.find(", valuables");
  if (from != std::string::npos && to != std::string::npos) e.items = line.substr(from, to - from);
  return e;
}

// From the title's first frame: the cards and the fade skipped by keys, the
// pointer over NEW GAME and a click of 5 ms, all but a tap between two frames.
// The field's first frame comes at kNewGameMs as with the keys.
const std::string kClickNewGame = AfterShow(
    "300 tap Return 40\n"
    "800 tap Return 40\n"
    "2900 mouse 320 286\n"
    "3000 button left down\n"
    "3005 button left up\n");

// From the field's first frame: the prologue's page, then west to the
// villager and down to the chest below the road, opened and read.
const std::string kToTheChest =
    "2000 tap Return 40\n"
    "4500 down Left\n6000 up Left\n"
    "6100 down Down\n6700 up Down\n"
    "6900 tap Space 40\n7400 tap Return 40\n";

// A frame kept under the build folder, frames/e2e-input-<name>.bmp.
std::string Frame(const std::string& name) {
  const std::string folder = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(folder);
  return folder + "/e2e-input-" + name + ".bmp";
}

// Pixels outside the view (the frame round it and the status window) that
// differ between two frames: next to none while the field stays on screen,
// most of them when a screen of its own such as the save screen is shown.
constexpr int kOutsideView = kW * kH - 576 * 336;
int OutsideViewDiffers(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (x < 32 || x >= 608 || y < 32 || y >= 368) n += a.at(x, y) != b.at(x, y);
  return n;
}

TEST(InputRun, AQuickClickStartsANewGameAndNoPressOfAScreenActsOnTheNext) {
  const std::string settings = std::string(OSKAVIND_BUILD_DIR) + "/e2e-input-" + std::to_string(getpid()) + ".ini";
  std::remove(settings.c_str());
  // Still facing the chest: the item menu, field magic and the equipment
  // screen, each left with cancel, and the item menu left with a right click.
  // Cancel or click acting again on the field would examine the chest.
  const std::string screens =
      "7800 tap Return 40\n8100 tap Down 40\n8400 tap Return 40\n8900 tap Space 40\n"
      "9300 tap Return 40\n9600 tap Down 40\n9900 tap Down 40\n10200 tap Return 40\n10700 tap Space 40\n"
      "11100 tap Return 40\n11400 tap Down 40\n11700 tap Down 40\n12000 tap Down 40\n12300 tap Return 40\n"
      "12800 tap Space 40\n"
      "13200 tap Return 40\n13500 tap Down 40\n13800 tap Return 40\n14200 button right down\n"
      "14240 button right up\n";
  // The options through the system submenu: the key set-up (the first Down a
  // tap of 5 ms between two polls of the keyboard), the keyboard, the row of
  // button 1, chosen with Enter held on into the capture; then A, and out with
  // cancel to the field.
  const std::string options =
      "15000 tap Return 40\n15300 tap Up 40\n15600 tap Return 40\n15900 tap Down 40\n16200 tap Return 40\n"
      "16710 tap Down 5\n17000 tap Down 40\n17300 tap Down 40\n17600 tap Return 40\n17900 tap Return 40\n"
      "18200 tap Down 40\n18500 tap Down 40\n18800 tap Down 40\n19100 tap Down 40\n19400 tap Return 200\n"
      "20000 tap A 40\n"
      "20500 tap Space 40\n20800 tap Space 40\n21100 tap Space 40\n"
      "21700 close\n21900 tap Return 40\n";
  const ProgramRun run =
      RunProgram(kClickNewGame + Shift(kToTheChest + screens + options, kNewGameMs), OSKAVIND_SAMPLE_DIR, "", settings);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The prologue, the arrival and the chest, and no event after them.
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_EQ(ends.size(), 3u) << "the chest examined again, or the new game started late";
  const EventEnd chest = Parse(ends[2]);
  EXPECT_EQ(chest.map, 27);
  EXPECT_EQ(chest.items, "items 0 0 0 2") << ends[2];
  // Button 1 (the confirm key, the fifth entry) is A, scan code 30.
  const std::string text = ReadFile(settings);
  const size_t at = text.find("KeySetup = hex:");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.substr(at + 15 + 4 * 3 * 4, 11), "1e,00,00,00")
      << "the quick Down lost on the way to the key set-up, or the capture took Enter: " << text.substr(at);
  std::remove(settings.c_str());
}

TEST(InputRun, APointerRestingOverTheTitleMenuLeavesTheKeysChoice) {
  // The pointer comes to rest over 從頭開始 before the menu shows; the menu
  // opens on load all the same, Up chooses the new game above it, and confirm
  // starts it (the other rows are a table of the title's own tests).
  const std::string script =
      AfterShow("300 tap Return 40\n800 tap Return 40\n1500 mouse 320 280\n2700 tap Up 40\n3000 tap Return 40\n") +
      Shift("2000 tap Return 40\n4000 close\n4200 tap Return 40\n", kNewGameMs);
  const ProgramRun run = RunProgram(script, OSKAVIND_SAMPLE_DIR);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_FALSE(ends.empty()) << "the pointer resting over the new game's row took it: no new game";
  EXPECT_EQ(Parse(ends[0]).map, 27) << ends[0];
}

TEST(InputRun, F10OpensTheOptionsWhateverTheFrameItIsReleasedIn) {
  // On the field after the prologue: four taps of F10, each released at
  // another point of the frames' timing, each shot and left with cancel.
  const std::string field = Frame("f10-field");
  std::string script = "2000 tap Return 40\n4200 shot " + field + "\n";
  std::vector<std::string> shots;
  for (int i = 0; i < 4; ++i) {
    const int at = 4500 + i * 1500 + i * 17;
    shots.push_back(Frame("f10-" + std::to_string(i)));
    script += std::to_string(at) + " tap F10 150\n" + std::to_string(at + 600) + " shot " + shots.back() + "\n" +
              std::to_string(at + 800) + " tap Space 40\n";
  }
  script += "11000 close\n11200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot walking = ReadShot(field);
  ASSERT_TRUE(walking.ok());
  for (size_t i = 0; i < shots.size(); ++i) {
    const Shot options = ReadShot(shots[i]);
    ASSERT_TRUE(options.ok());
    EXPECT_GT(OutsideViewDiffers(walking, options), kOutsideView / 2) << "F10 tap " << i << " opened no options";
  }
}

TEST(InputRun, TheShopStaysOpenAndTheInnAsksAgainOnlyOnceSheSteppedOffItsStones) {
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-input-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  // In the town: up to the item counter, examined with the cancel key held on
  // into the shop; one of its first item bought; out past the stamp card.
  // Then east to the inn's stones: a night with Enter pressed while it lasts,
  // the save offer taken with Enter held, and the first slot saved as the list
  // opens.
  const std::string asked = Frame("inn-asked"), offered = Frame("inn-offered");
  const std::string first =
      "15100 down Right\n15500 up Right\n15700 down Up\n16230 up Up\n16400 tap Space 200\n"
      "17300 tap Return 40\n17800 tap Return 40\n18300 tap Return 40\n"
      "18800 tap Space 40\n19100 tap Space 40\n19600 tap Space 40\n"
      "20000 down Down\n20530 up Down\n20700 down Right\n24400 up Right\n24600 down Up\n24900 up Up\n"
      "25200 shot " +
      asked + "\n25300 tap Return 200\n28000 tap Return 40\n31900 shot " + offered +
      "\n32100 tap Return 200\n32800 tap Return 40\n33200 tap Return 40\n33900 tap Space 40\n"
      "34600 close\n34800 tap Return 40\n";
  ProgramRun run = RunProgram(FromTitle(kIntoTheTown + first), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // After the night the offer stands over the town as the inn's question did:
  // the Enter pressed in the night did not take it into the save screen.
  const Shot ask = ReadShot(asked), offer = ReadShot(offered);
  ASSERT_TRUE(ask.ok() && offer.ok());
  EXPECT_LT(OutsideViewDiffers(ask, offer), kOutsideView / 100) << "the night's Enter answered the save offer";
  std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_EQ(ends.size(), 6u);
  const EventEnd shop = Parse(ends[4]), inn = Parse(ends[5]);
  EXPECT_EQ(shop.map, 100);
  EXPECT_EQ(shop.items, "items 0 0 0 17") << "the shop sold: " << ends[4];
  EXPECT_EQ(shop.money, 120) << ends[4];
  EXPECT_EQ(inn.money, 70) << "a night at the inn: " << ends[5];
  for (int slot = 0; slot < 5; ++slot) {
    const std::string file = home + "/oskavind/DATA000" + std::to_string(slot) + ".DAT";
    EXPECT_EQ(std::filesystem::exists(file), slot == 0) << file;
  }

  // Loaded from the title with Enter held on into the field: she stands on
  // the inn's stones. West off them and back, and the inn asks; cancel twice
  // leaves it.
  const std::string second = AfterShow(
      "300 tap Return 40\n800 tap Return 40\n2800 tap Return 40\n3400 tap Return 40\n3800 tap Return 300\n"
      "6500 down Left\n6800 up Left\n7000 down Right\n7300 up Right\n"
      "7800 tap Space 40\n8100 tap Space 40\n"
      "8700 close\n8900 tap Return 40\n");
  run = RunProgram(second, OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ends = run.Starting("event ended:");
  // The town's after-load event ends where she was loaded, twice (the load
  // and the closing screen each start it). With the field menu open she could
  // not have walked; with the inn asking at once she would not have left the
  // stones.
  ASSERT_EQ(ends.size(), 3u) << "the inn asked only after she had walked off its stones and back";
  EXPECT_EQ(Parse(ends[0]).x, inn.x);
  const EventEnd again = Parse(ends[2]);
  EXPECT_EQ(again.map, 100);
  EXPECT_NE(again.x, inn.x) << "the inn asked where the game was loaded";
  EXPECT_EQ(again.money, 70) << ends[0];
  std::filesystem::remove_all(home);
}

// What a frame shows: the options (told by their main list's red bar on its
// first row and the navy of their help box), another screen of its own (the
// save screen: told against the frame of the same moment in a run where no
// key was pressed), the field's command menu over the view (told by the clock
// panel's yellow hour name), or the field.
enum class Look { kOptions, kScreen, kMenu, kField };
const char* Name(Look l) {
  switch (l) {
    case Look::kOptions: return "the options";
    case Look::kScreen: return "a screen";
    case Look::kMenu: return "the field menu";
    default: return "the field";
  }
}

struct Rect {
  int x, y, w, h;
};
int Count(const Shot& s, const Rect& r, bool (*is)(uint32_t)) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += is(s.at(x, y));
  return n;
}
bool HourYellow(uint32_t p) { return (p >> 16) > 200 && ((p >> 8) & 255) > 230 && (p & 255) < 110; }
bool White(uint32_t p) { return (p >> 16) > 230 && ((p >> 8) & 255) > 230 && (p & 255) > 230; }
constexpr Rect kClockPanel = {384, 48, 192, 64};
bool BarRed(uint32_t p) { return (p >> 16) > 100 && ((p >> 8) & 255) < 24 && (p & 255) < 24; }
bool HelpNavy(uint32_t p) { return (p >> 16) < 16 && ((p >> 8) & 255) < 16 && (p & 255) >= 16 && (p & 255) < 48; }
constexpr Rect kOptionsFirstRow = {58, 72, 220, 18}, kOptionsHelp = {60, 300, 500, 100};
bool OptionsShown(const Shot& s) {
  return Count(s, kOptionsFirstRow, BarRed) > kOptionsFirstRow.w * kOptionsFirstRow.h / 4 &&
         Count(s, kOptionsHelp, HelpNavy) > kOptionsHelp.w * kOptionsHelp.h / 2;
}
Look LookOf(const Shot& without, const Shot& s) {
  if (OptionsShown(s)) return Look::kOptions;
  if (OutsideViewDiffers(without, s) > kOutsideView / 2) return Look::kScreen;
  if (Count(s, kClockPanel, HourYellow) > 50) return Look::kMenu;
  return Look::kField;
}
// Whether the message window below the road shows its white text.
bool WordShown(const Shot& s) { return Count(s, {110, 236, 430, 24}, White) > 30; }
// Pixels of r that differ between a and b.
int Differs(const Shot& a, const Shot& b, const Rect& r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += a.at(x, y) != b.at(x, y);
  return n;
}

// The keys of the table below, as the test mode names them; "" presses none.
constexpr const char* kKeys[] = {"", "Return", "Space", "F10", "Down"};

// A script of timed input for a run with a key (empty: none) pressed once
// during each blocking sequence; its shots are kept as Frame(name-key).
struct KeyScript {
  std::string key, text;
  void At(int ms, const std::string& line) { text += std::to_string(ms) + " " + line + "\n"; }
  void Tap(int ms, const std::string& k) { At(ms, "tap " + k + " 40"); }
  void Hold(int from, int to, const std::string& k) {
    At(from, "down " + k);
    At(to, "up " + k);
  }
  void Press(int ms) {
    if (!key.empty()) Tap(ms, key);
  }
  std::string ShotPath(const std::string& name) const { return Frame(name + "-" + (key.empty() ? "none" : key)); }
  void Shot(int ms, const std::string& name) { At(ms, "shot " + ShotPath(name)); }
};

struct KeyRun {
  ProgramRun run;
  std::vector<Shot> shots;
};
// Runs the route (a function that fills a KeyScript) from a new game with
// the key, and reads back the shots named.
template <typename Route>
KeyRun RunWithKey(const std::string& key, const std::vector<std::string>& shots, Route route) {
  KeyScript script{key, ""};
  route(script);
  KeyRun r;
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-input-keys-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  r.run = RunProgram(FromTitle(script.text), OSKAVIND_SAMPLE_DIR, "", "", home);
  std::filesystem::remove_all(home);
  for (const std::string& name : shots) r.shots.push_back(ReadShot(script.ShotPath(name)));
  return r;
}

// A key pressed while a blocking sequence runs stays pending after it until
// something asks for it, as any press nobody asked for does: Enter opens the
// field menu once the travel cut-in or the zoom warp has ended its event, and
// F10, released in the dark, the options. What an event's end drops (a
// cancel press) and what a wait drops (confirm and cancel, pressed while the
// shrine's negative transition ran) does nothing: the shrine's word waits for
// a press of its own, and its save screen opens on the first slot. An arrow
// opens nothing. Each outcome is read from a frame against the frame of the
// same moment in a run without the key.
TEST(InputRun, APressDuringACutInAZoomOrAFadeIsKeptUntilAskedForOrDropped) {
  const std::vector<std::string> shots = {"after-cutin", "shrine-word", "shrine-save", "after-zoom"};
  struct Row {
    const char* key;
    Look cutIn, zoom;  // after each; the shrine's word stands with every key
  } const rows[] = {
      {"", Look::kField, Look::kField},      {"Return", Look::kMenu, Look::kMenu},
      {"Space", Look::kField, Look::kField}, {"F10", Look::kOptions, Look::kOptions},
      {"Down", Look::kField, Look::kField},
  };
  std::vector<KeyRun> runs;
  for (const Row& row : rows) {
    const std::string key = row.key;
    runs.push_back(RunWithKey(row.key, shots, [&](KeyScript& s) {
      s.Tap(2000, "Return");  // the prologue's page
      s.Hold(4300, 4700, "Up");
      s.Tap(4800, "Space");  // the travel post: the cut-in runs to about 15.7 s
      s.Press(8000);
      s.Shot(16200, "after-cutin");
      if (row.cutIn != Look::kField) s.Tap(16300, "Space");  // the menu or the options closed
      s.Hold(16500, 16650, "Left");
      s.Hold(16800, 16900, "Up");
      s.Tap(17200, "Space");  // the shrine: its negative transition, then its word
      s.Press(18500);
      s.Shot(21500, "shrine-word");
      s.Tap(21800, "Return");
      s.Shot(22300, "shrine-save");
      s.Tap(22600, "Space");
      s.Hold(23000, 24175, "Left");
      s.Hold(24400, 24500, "Up");
      s.Tap(24600, "Space");  // the zoom-warp posts
      s.Press(25100);
      s.Shot(27000, "after-zoom");
      if (row.zoom != Look::kField) s.Tap(27200, "Space");
      // From where the warp put her, east to the battle post, examined with
      // the right key held on into the fight, whose commands are confirmed.
      s.Hold(27600, 27900, "Up");
      s.Hold(28000, 29480, "Left");
      s.Hold(29700, 29800, "Up");
      s.Tap(29900, "Space");
      s.Hold(30100, 34500, "Right");
      for (int t = 35000; t < 37400; t += 300) s.Tap(t, "Return");
      s.At(38000, "close");
      s.Tap(38200, "Return");
    }));
    ASSERT_EQ(runs.back().run.exitCode, 0) << row.key << ": " << runs.back().run.errors;
    for (size_t i = 0; i < shots.size(); ++i) ASSERT_TRUE(runs.back().shots[i].ok()) << row.key << " " << shots[i];
  }
  const KeyRun& without = runs[0];
  constexpr Rect kSlots = {42, 20, 556, 356};
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(std::string("key ") + (*row.key ? row.key : "none"));
    const KeyRun& r = runs[i];
    EXPECT_STREQ(Name(LookOf(without.shots[0], r.shots[0])), Name(row.cutIn)) << "after the cut-in";
    EXPECT_STREQ(Name(LookOf(without.shots[1], r.shots[1])), Name(Look::kField)) << "at the shrine's word";
    EXPECT_TRUE(WordShown(r.shots[1])) << "the shrine's word stands";
    EXPECT_LT(Differs(without.shots[2], r.shots[2], kSlots), kSlots.w * kSlots.h / 100)
        << "the save screen after the word, on the first slot";
    EXPECT_STREQ(Name(LookOf(without.shots[3], r.shots[3])), Name(row.zoom)) << "after the zoom warp";
  }
  // The fight's commands, confirmed as they came: the first to act attacks,
  // for the right key held into the fight moved nothing.
  const std::vector<std::string> scripts = without.run.Starting("battle script ");
  ASSERT_FALSE(scripts.empty()) << "no fight at the post";
  EXPECT_EQ(scripts[0], "battle script Chr_05.vsr label 250") << "the held right key moved the command menu";
}

// A key pressed during the inn's night answers neither the save offer that
// comes up after it (it stands as without the key, its cursor on yes) nor
// anything else: confirm then opens the save screen.
TEST(InputRun, APressDuringTheInnsNightDoesNotAnswerItsSaveOffer) {
  const std::vector<std::string> shots = {"inn-offer", "inn-save"};
  std::vector<KeyRun> runs;
  for (const char* key : kKeys) {
    runs.push_back(RunWithKey(key, shots, [&](KeyScript& s) {
      s.text = kToTheTown;
      s.Hold(19220, 19320, "Right");
      s.Hold(19400, 19660, "Up");  // onto the inn's stones: its question
      s.Tap(19900, "Return");      // a night's rest, about 6 s
      s.Press(22000);
      s.Shot(26800, "inn-offer");
      s.Tap(27400, "Return");
      s.Shot(28300, "inn-save");
      s.At(28800, "close");
      s.Tap(29000, "Return");
    }));
    ASSERT_EQ(runs.back().run.exitCode, 0) << key << ": " << runs.back().run.errors;
    for (size_t i = 0; i < shots.size(); ++i) ASSERT_TRUE(runs.back().shots[i].ok()) << key << " " << shots[i];
  }
  constexpr Rect kOffer = {100, 160, 320, 108};  // the question and its yes/no list
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    SCOPED_TRACE(std::string("key ") + (*kKeys[i] ? kKeys[i] : "none"));
    EXPECT_LT(Differs(runs[0].shots[0], runs[i].shots[0], kOffer), kOffer.w * kOffer.h / 100) << "the offer stands";
    EXPECT_STREQ(Name(LookOf(runs[0].shots[0], runs[i].shots[1])), Name(Look::kScreen)) << "yes: the save screen";
  }
}

// From the field's first frame: four taps of Up, each pressed and released
// at once, at the points of the polls' and frames' timing where both polls
// that see such a tap come before the next frame (1056 ms apart, the period
// in which the 32 ms polls and the 66 ms frame pairs come round again). Each
// takes her one step up, so that she then stands below the travel post above
// the start, facing it; Space examines it.
TEST(InputRun, TapsPressedAndReleasedAtOnceTurnAndStepHerInTheField) {
  std::string script = "2000 tap Return 40\n";
  for (int i = 0; i < 4; ++i) script += std::to_string(4326 + 1062 * i) + " tap Up 0\n";
  script += "8500 tap Space 40\n9500 close\n9700 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script));
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The prologue, the arrival, and the post.
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_EQ(ends.size(), 3u) << "the taps did not take her to the post";
  EXPECT_EQ(Parse(ends[2]).map, 27) << ends[2];
}

// The brightness of the title menu's row r (0 new game, 1 load, 2 options).
int64_t MenuRowLight(const Shot& s, int r) {
  int64_t sum = 0;
  for (int y = 256 + 60 * r; y < 316 + 60 * r; ++y)
    for (int x = 192; x < 448; ++x) {
      const uint32_t p = s.at(x, y);
      sum += (p & 255) + ((p >> 8) & 255) + (p >> 16);
    }
  return sum;
}

TEST(InputRun, APressOnTheIdleTitleDoesNotMoveTheMenuThatOpens) {
  // The title at its idle logo: Down, which it does not ask for; confirm
  // fades to the menu; then confirm with the pointer outside the window.
  const std::string menu = Frame("title-menu");
  const std::string script = AfterShow("5000 tap Down 40\n5500 tap Return 40\n8300 shot " + menu +
                                       "\n8400 mouse 700 520\n8600 tap Return 40\n"
                                       "9400 close\n9600 tap Return 40\n");
  const ProgramRun run = RunProgram(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot shown = ReadShot(menu);
  ASSERT_TRUE(shown.ok());
  const int64_t light[3] = {MenuRowLight(shown, 0), MenuRowLight(shown, 1), MenuRowLight(shown, 2)};
  EXPECT_GT(light[1], light[0]);
  EXPECT_GT(light[1], light[2]) << "the menu opened on the options row";
}

// The key list of the options, opened from the title: from row up, presses of
// Down held 120 ms each, at every point of the polls' and frames' timing, then
// confirm, and A taken for the row chosen. Each press moves one row: with 28
// presses (four more than four rounds of the six rows) A is button 1.
TEST(InputRun, EachPressOfAKeyListHeld120MsMovesOneRow) {
  const std::string settings = std::string(OSKAVIND_BUILD_DIR) + "/e2e-input-rows-" + std::to_string(getpid()) + ".ini";
  std::remove(settings.c_str());
  std::string script =
      "300 tap Return 40\n800 tap Return 40\n2700 tap Down 40\n3000 tap Return 40\n"  // the options
      "3600 tap Down 40\n3900 tap Down 40\n4200 tap Down 40\n4500 tap Return 40\n4900 tap Return 40\n";
  int at = 5600;
  for (int i = 1; i <= 28; ++i, at += 350 + i * 7 % 23) script += std::to_string(at) + " tap Down 120\n";
  for (const char* line :
       {" tap Return 40", " tap A 40", " tap Space 40", " tap Space 40", " tap Space 40", " close", " tap Return 40"})
    script += std::to_string(at += 400) + line + "\n";
  const ProgramRun run = RunProgram(AfterShow(script), OSKAVIND_SAMPLE_DIR, "", settings);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string text = ReadFile(settings);
  std::remove(settings.c_str());
  const size_t key = text.find("KeySetup = hex:");
  ASSERT_NE(key, std::string::npos) << text;
  EXPECT_EQ(text.substr(key + 15 + 4 * 3 * 4, 11), "1e,00,00,00") << text.substr(key);
}

// The options from the field: button 2 (cancel) becomes C, Space is pressed
// once in the key list (it means nothing there now), C leaves the list and
// the device list, and 回復初期設定 is answered 是. Space is cancel again, but
// the press made before stays unanswered: the screen still stands a second
// later, and a fresh Space leaves it.
TEST(InputRun, TheKeyResetTakesNoSpacePressedBeforeItAsCancel) {
  const std::string reset = Frame("options-reset"), left = Frame("options-reset-left");
  const std::string script = FromTitle(
      "2000 tap Return 40\n"
      "4500 tap F10 150\n5200 tap Down 40\n5500 tap Down 40\n5800 tap Down 40\n6100 tap Return 40\n"
      "6400 tap Return 40\n6700 tap Down 40\n7000 tap Down 40\n7300 tap Down 40\n7600 tap Down 40\n"
      "7900 tap Down 40\n8200 tap Return 40\n8600 tap C 40\n"
      "9000 tap Space 40\n"
      "9400 tap C 40\n9800 tap C 40\n"
      "10200 tap Down 40\n10600 tap Return 40\n11000 tap Up 40\n11400 tap Return 40\n"
      "12400 shot " +
      reset + "\n12800 tap Space 40\n13600 shot " + left + "\n14000 close\n14200 tap Return 40\n");
  const ProgramRun run = RunProgram(script);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Shot afterReset = ReadShot(reset), afterSpace = ReadShot(left);
  ASSERT_TRUE(afterReset.ok() && afterSpace.ok());
  EXPECT_TRUE(OptionsShown(afterReset)) << "the reset closed the options by itself";
  EXPECT_FALSE(OptionsShown(afterSpace)) << "Space did not leave the options after the reset";
}

}  // namespace
