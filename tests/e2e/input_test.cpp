// Presses that belong to one screen do not reach the next, in the running
// program on the sample tree: a click shorter than a frame starts a new game,
// and a key tapped between two polls moves the options' cursor;
// leaving the item, magic and equipment screens with cancel or a right click
// examines nothing on the field; a key held into the key capture is not taken
// as the new key; the shop's examining press does not close it; a confirm
// pressed during the inn's night does not answer its save offer, and the save
// screen starts on the first slot; a game loaded onto the inn's stones neither
// opens the field menu by itself nor asks at the inn again before she steps
// off them; a confirm pressed during the travel cut-in, the shrine's negative
// transition or the zoom warp acts on nothing after it; and a key held into a
// fight does not move its command menu; a pointer resting over the title
// menu leaves the row the keys chose; and F10 on the field opens the options
// whenever in a frame it is released.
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
  // The pointer comes to rest over the load row before the menu shows; Up
  // then chooses the new game above it, and confirm starts it.
  const std::string script = AfterShow(
                                 "300 tap Return 40\n"
                                 "800 tap Return 40\n"
                                 "1500 mouse 320 340\n"
                                 "2700 tap Up 40\n"
                                 "3000 tap Return 40\n") +
                             Shift("2000 tap Return 40\n4000 close\n4200 tap Return 40\n", kNewGameMs);
  const ProgramRun run = RunProgram(script, OSKAVIND_SAMPLE_DIR);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = run.Starting("event ended:");
  ASSERT_FALSE(ends.empty()) << "the resting pointer kept the load row: no new game";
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

// From the field's first frame, round the posts above the start: Enter
// pressed during the travel cut-in; west to the shrine, Enter pressed during
// its negative transition, its word read and the save screen left; further
// west to the zoom-warp posts, Enter pressed while the view closes in; from
// where the warp put her, east to the battle post, examined with the right
// key held on into the fight, whose commands are then confirmed. A press left over from
// any of them would open the field menu (and she would walk nowhere), end the
// shrine's word at once, or move the fight's command menu off attack.
TEST(InputRun, APressDuringABlockingSequenceActsOnNothingAfterIt) {
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-input-posts-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  const std::string before = Frame("shrine-before"), word = Frame("shrine-word"), save = Frame("shrine-save");
  std::string script;
  auto at = [&](int ms, const std::string& line) { script += std::to_string(ms) + " " + line + "\n"; };
  auto tap = [&](int ms, const char* key) { at(ms, std::string("tap ") + key + " 40"); };
  auto hold = [&](int from, int to, const char* key) {
    at(from, std::string("down ") + key);
    at(to, std::string("up ") + key);
  };
  tap(2000, "Return");  // the prologue's page
  hold(4300, 4700, "Up");
  tap(4800, "Space");  // the travel post
  tap(8000, "Return");
  hold(16500, 16650, "Left");
  hold(16800, 16900, "Up");
  at(17100, "shot " + before);
  tap(17200, "Space");  // the shrine
  tap(18500, "Return");
  at(21500, "shot " + word);
  tap(21800, "Return");
  at(22300, "shot " + save);
  tap(22600, "Space");
  hold(23000, 24175, "Left");
  hold(24400, 24500, "Up");
  tap(24600, "Space");  // the zoom-warp posts
  tap(25100, "Return");
  hold(27600, 27900, "Up");
  hold(28000, 29480, "Left");
  hold(29700, 29800, "Up");
  tap(29900, "Space");  // the battle post
  hold(30100, 34500, "Right");
  for (int t = 35000; t < 37400; t += 300) tap(t, "Return");
  at(38000, "close");
  tap(38200, "Return");
  const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The prologue and the arrival, the cut-in, the shrine, and the zoom warp
  // with the arrival where it put her.
  std::string places;
  for (const std::string& line : run.Starting("event ended:")) {
    const EventEnd e = Parse(line);
    places += std::to_string(e.map) + " " + std::to_string(e.x) + " " + std::to_string(e.y) + "; ";
  }
  EXPECT_EQ(places, "27 682 268; 27 682 268; 27 682 240; 27 666 240; 27 900 268; 27 900 268; ")
      << "the cut-in's Enter opened the field menu, or she went astray";
  // The shrine's word over the field after the transition, then the save
  // screen once it was read.
  const Shot field = ReadShot(before), read = ReadShot(word), saving = ReadShot(save);
  ASSERT_TRUE(field.ok() && read.ok() && saving.ok());
  EXPECT_LT(OutsideViewDiffers(field, read), kOutsideView / 100) << "the transition's Enter ended the shrine's word";
  EXPECT_GT(OutsideViewDiffers(field, saving), kOutsideView / 2) << "the save screen after the word";
  // Each member's command confirmed as it came: the first to act attacks.
  const std::vector<std::string> scripts = run.Starting("battle script ");
  ASSERT_FALSE(scripts.empty()) << "no fight: the zoom's Enter opened the field menu";
  EXPECT_EQ(scripts[0], "battle script Chr_05.vsr label 250") << "the held right key moved the command menu";
  std::filesystem::remove_all(home);
}

}  // namespace
