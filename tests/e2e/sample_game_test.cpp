// The sample game as a player meets it, in the running program: from a new
// game the player walks to each of the town's stalls (the drum lottery, the
// quiz, the shooting gallery) and to the training hall, and fights on the
// road with every member acting, a member's poison shown on her and not in
// the sky; no run asks for a file the sample tree lacks. The frames are kept
// under the build folder (frames/e2e-sample-*.bmp).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

// Timed input from the field's first frame of a new game, with the frames to
// keep.
struct Play {
  explicit Play(std::string name) : tag(std::move(name)) {}
  std::string tag, script;
  static std::string Folder() { return std::string(OSKAVIND_BUILD_DIR) + "/frames"; }
  std::string Path(const std::string& name) const { return Folder() + "/e2e-sample-" + tag + "-" + name + ".bmp"; }
  void At(int ms, const std::string& line) { script += std::to_string(ms) + " " + line + "\n"; }
  void Tap(int ms, const std::string& key) { At(ms, "tap " + key + " 40"); }
  void Walk(int from, int to, const std::string& key) {
    At(from, "down " + key);
    At(to, "up " + key);
  }
  void Frame(int ms, const std::string& name) { At(ms, "shot " + Path(name)); }
  Shot Get(const std::string& name) const { return ReadShot(Path(name)); }
  // Ends the game at ms: the window closed, "Yes" to the question.
  void Quit(int ms) {
    At(ms, "close");
    Tap(ms + 200, "Return");
  }
  ProgramRun Run() const {
    std::filesystem::create_directories(Folder());
    return RunProgram(FromTitle(script));
  }
};

// The prologue's page, then west along the road, down to the gate, through
// it and onto the stone behind it: the town's first frame comes at about
// 11.5 s, at (56, 248) on the road in from the west.
void ToTheTown(Play& p) {
  p.Tap(2000, "Return");
  p.Walk(4500, 6000, "Left");  // to the townsperson
  p.Walk(7300, 7900, "Down");  // below the road
  p.Walk(8300, 9100, "Left");  // to the gate
  p.Tap(9300, "Space");        // it opens
  p.Tap(9900, "Return");
  p.Walk(10300, 10600, "Left");  // onto the stone
}

std::vector<std::string> EventEnds(const ProgramRun& run) { return run.Starting("event ended:"); }

// Where an event ended: map, x, y; false when the line says otherwise.
bool EndedAt(const std::string& end, int* map, int* x, int* y) {
  return std::sscanf(end.c_str(), "event ended: map %d at %d %d,", map, x, y) == 3;
}

// The number of events that ended on map 100 with the player on one of the
// cells from (col0, row) to (col1, row).
int EndsOn(const ProgramRun& run, int col0, int col1, int row) {
  int n = 0;
  for (const std::string& e : EventEnds(run)) {
    int map = 0, x = 0, y = 0;
    n += EndedAt(e, &map, &x, &y) && map == 100 && x / 16 >= col0 && x / 16 <= col1 && y / 16 == row;
  }
  return n;
}

// What the sample tree lacks and the program asked for.
std::string Missing(const ProgramRun& run) {
  std::string missing;
  size_t at = 0;
  while ((at = run.errors.find("cannot load", at)) != std::string::npos) {
    const size_t end = run.errors.find('\n', at);
    missing += run.errors.substr(at, end - at) + "\n";
    at = end;
  }
  return missing;
}

// Pixels of the view that differ by more than a little between two frames.
int ViewDiffers(const Shot& a, const Shot& b) {
  int n = 0;
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x) {
      const uint32_t p = a.at(x, y), q = b.at(x, y);
      for (int c = 0; c < 24; c += 8) {
        const int d = static_cast<int>((p >> c) & 255) - static_cast<int>((q >> c) & 255);
        if (d > 24 || d < -24) {
          ++n;
          break;
        }
      }
    }
  return n;
}
constexpr int kViewPixels = 576 * 336;

// Whether the pixel at (x, y) is of white text.
bool WhiteText(const Shot& s, int x, int y) {
  const uint32_t c = s.at(x, y);
  return (c >> 16 & 255) > 240 && (c >> 8 & 255) > 240 && (c & 255) > 240;
}

// A chest's word on section 27, "找到了梅子飯團。", in the window the map's
// script places at (102, 232): a saved game below the rice ball's chest, the
// chest opened.
Shot RiceBallChestsWord() {
  const std::string form =
      "magic \"QXN7\"\nmapname \"東海道\"\nscript \"MAP_027.VSR\"\nparty 0 1 2 5 - - - -\n"
      "map 27\nx 888\ny 220\nstory 0 1\nstory 100 1\n";
  const std::string home = SaveHome("sample-chest", form);
  const std::string path = Play::Folder() + "/e2e-sample-lottery-chest.bmp";
  const std::string script = LoadFromTitle(0) + "6200 tap Up 40\n6600 tap Space 40\n7200 shot " + path +
                             "\n7400 tap Return 40\n7800 close\n8000 tap Return 40\n";
  const ProgramRun run = RunProgram(AfterShow(script), OSKAVIND_SAMPLE_DIR, "", "", home);
  std::filesystem::remove_all(home);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = EventEnds(run);
  EXPECT_TRUE(!ends.empty() && ends.back().find(" 1, valuables") != std::string::npos)
      << "the rice ball taken: " << (ends.empty() ? "no event" : ends.back());
  return ReadShot(path);
}

// The item shop's counter on the way, then down to the lottery's stall: the
// drum turned once and stopped, the ball out, the rank's word, which names
// the prize given; then the stall's banner below the stone read.
TEST(SampleGame, TheItemShopAndTheDrumLotteryAreReachedOnFoot) {
  Play p("lottery");
  ToTheTown(p);
  p.Frame(12000, "town");
  p.Walk(12000, 12360, "Right");  // below the item shop's counter
  p.Walk(12500, 13030, "Up");     // facing it, short of it (walking into it slides round it)
  p.Tap(13300, "Space");          // the shop
  p.Tap(14300, "Return");         // buy: the list
  p.Tap(15000, "Return");         // the first item
  p.Tap(15700, "Return");         // one of it
  p.Frame(16100, "shop");
  for (int t : {16400, 16800, 17200}) p.Tap(t, "Space");  // out of the shop
  p.Walk(17600, 18400, "Down");                           // across the road
  p.Walk(18500, 18900, "Right");                          // above the lottery's stall
  p.Walk(19000, 19200, "Down");                           // onto its stone
  p.Frame(21500, "drum");
  p.Tap(22000, "Return");  // a turn
  p.Tap(25500, "Space");   // stop
  p.Frame(28500, "ball");
  p.Tap(29500, "Return");  // the ball is out: back
  p.Frame(30300, "rank");
  p.Tap(30500, "Return");
  p.Tap(31200, "Space");  // the banner
  p.Frame(31600, "banner");
  p.Tap(32000, "Return");
  p.Quit(33000);
  const ProgramRun run = p.Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Missing(run), "");

  const std::vector<std::string> ends = EventEnds(run);
  ASSERT_FALSE(ends.empty());
  // The shop sold a thing; the lottery gave a prize; the banner said its word
  // on the same stone.
  EXPECT_EQ(EndsOn(run, 6, 6, 11), 1);
  EXPECT_EQ(EndsOn(run, 8, 10, 18), 2) << ends.back();
  int money = 0;
  ASSERT_NE(ends.back().find(", money "), std::string::npos);
  std::sscanf(ends.back().c_str() + ends.back().find(", money ") + 8, "%d", &money);
  EXPECT_LT(money, 200) << ends.back();
  const size_t items = ends.back().find("items 0 0 0 ");
  ASSERT_NE(items, std::string::npos) << ends.back();
  int bought = -1, prize = -1;
  EXPECT_EQ(std::sscanf(ends.back().c_str() + items + 12, "%d %d", &bought, &prize), 2) << ends.back();

  const Shot town = p.Get("town"), shop = p.Get("shop"), drum = p.Get("drum"), ball = p.Get("ball"),
             rank = p.Get("rank"), banner = p.Get("banner");
  for (const Shot* s : {&town, &shop, &drum, &ball, &rank, &banner}) ASSERT_TRUE(s->ok());
  EXPECT_GT(ViewDiffers(town, shop), 0);
  EXPECT_GT(ViewDiffers(town, drum), kViewPixels / 2) << "the lottery's booth in the view";
  EXPECT_GT(ViewDiffers(drum, ball), 0);
  EXPECT_GT(ViewDiffers(rank, banner), 0) << "each its own word";

  // The draw is the same in every run: the consolation prize, the rice ball
  // (item 1), whose word "參加獎，謝謝光臨。獎品是梅子飯團。" names it from its
  // thirteenth character on, as the rice ball's chest names it from its
  // fourth: the same white glyphs, 16 pixels each.
  ASSERT_EQ(prize, 1) << ends.back();
  const Shot chest = RiceBallChestsWord();
  ASSERT_TRUE(chest.ok());
  constexpr int kTextX = 102 + 24, kTextY = 232 + 8, kGlyph = 16;
  int white = 0, unlike = 0;
  for (int dy = -2; dy < kGlyph + 2; ++dy)
    for (int dx = 0; dx < 4 * kGlyph; ++dx) {
      const bool inChest = WhiteText(chest, kTextX + 3 * kGlyph + dx, kTextY + dy);
      white += inChest;
      unlike += inChest != WhiteText(rank, kTextX + 12 * kGlyph + dx, kTextY + dy);
    }
  EXPECT_GT(white, 4 * kGlyph * kGlyph / 8) << "the chest's word names the rice ball";
  EXPECT_EQ(unlike, 0) << "the lottery's word names its prize";
}

// From the town's first frame (kept as "town") east along the road until
// rightUntil, above a stall, then down onto its stone.
void ToTheStall(Play& p, int rightUntil) {
  ToTheTown(p);
  p.Frame(12000, "town");
  p.Walk(12000, rightUntil, "Right");
  p.Walk(rightUntil + 130, rightUntil + 530, "Down");
}

// A stall's game played through: the program asked for no missing file,
// the stall's event ended on its stone (cells col0 to col0 + 2 of row 18)
// without the story byte of a win, and each of the frames shows the view
// changed from the frame before.
void ExpectStallGame(const Play& p, const ProgramRun& run, int col0, const std::string& won,
                     const std::vector<std::string>& frames) {
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Missing(run), "");
  EXPECT_EQ(EndsOn(run, col0, col0 + 2, 18), 1);
  const std::vector<std::string> ends = EventEnds(run);
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends.back().find(" " + won + "="), std::string::npos) << "not won: " << ends.back();
  for (size_t i = 1; i < frames.size(); ++i) {
    const Shot before = p.Get(frames[i - 1]), after = p.Get(frames[i]);
    ASSERT_TRUE(before.ok() && after.ok()) << frames[i];
    EXPECT_GT(ViewDiffers(before, after), kViewPixels / 4) << frames[i - 1] << " to " << frames[i];
  }
}

// East along the road to the quiz's stall: a category chosen, the first
// question left unanswered until the time runs out, the quiz's word.
TEST(SampleGame, TheQuizIsReachedOnFoot) {
  Play p("quiz");
  ToTheStall(p, 13470);
  p.Frame(16000, "board");
  p.Tap(16500, "Return");  // the first category
  p.Frame(18500, "question");
  p.Frame(26000, "word");  // seven seconds without an answer
  p.Tap(26500, "Return");
  p.Quit(27500);
  ExpectStallGame(p, p.Run(), 13, "224", {"town", "board", "question", "word"});
}

// Further east to the shooting gallery's stall: its rule and keys told in a
// window, then a few shots at the first straw figure, the rest let through
// until the last life is gone, the doors close and the gallery's word.
TEST(SampleGame, TheShootingGalleryIsReachedOnFoot) {
  Play p("gallery");
  ToTheStall(p, 14130);
  p.Frame(15000, "rule");
  p.Tap(15300, "Return");
  p.At(15800, "mouse 180 128");
  for (int t = 16800; t < 18000; t += 200) {
    p.At(t, "button left down");
    p.At(t + 40, "button left up");
  }
  p.Frame(18300, "range");
  p.Frame(27300, "doors");
  p.Frame(30300, "word");
  p.Tap(30800, "Return");
  p.Quit(31800);
  ExpectStallGame(p, p.Run(), 18, "238", {"town", "rule", "range", "doors", "word"});
}

// Pixels of the training hall's first spell row drawn in yellow, the colour
// of a spell the member knows.
int YellowInFirstSpellRow(const Shot& s) {
  int n = 0;
  for (int y = 136; y < 156; ++y)
    for (int x = 330; x < 470; ++x) {
      const uint32_t c = s.at(x, y);
      n += (c >> 16 & 255) > 200 && (c >> 8 & 255) > 200 && (c & 255) < 80;
    }
  return n;
}

// Pixels of the view in the blue of the town's canal.
int CanalPixels(const Shot& s) {
  int n = 0;
  for (int y = 32; y < 368; ++y)
    for (int x = 32; x < 608; ++x) {
      const uint32_t c = s.at(x, y);
      const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
      n += b > r + 60 && b > g + 20;
    }
  return n;
}

// East along the road to the training hall: 天心 is sent to learn the first
// spell of the list and wins the training fight with a throwing star; back in
// the hall the spell is hers. Then down into the dark room and up again.
TEST(SampleGame, TheTrainingHallIsReachedOnFootAndTeachesASpell) {
  Play p("hall");
  ToTheTown(p);
  p.Walk(12000, 16400, "Right");  // below the hall's stones
  p.Walk(16500, 16760, "Up");     // onto them
  p.Frame(18000, "members");
  for (int t : {18200, 18500, 18800}) p.Tap(t, "Down");  // to 天心
  p.Tap(19200, "Return");
  p.Frame(19600, "spells");
  p.Tap(19800, "Return");  // the first spell: the training fight
  p.Frame(23000, "fight");
  for (int t : {23500, 23800, 24100}) p.Tap(t, "Right");  // the items
  p.Tap(24400, "Return");                                 // the throwing star
  p.Tap(24700, "Return");                                 // at the monk
  p.Tap(27500, "Return");                                 // the result
  for (int t : {30700, 31000, 31300}) p.Tap(t, "Down");   // 天心 again
  p.Tap(31700, "Return");
  p.Frame(32200, "learnt");
  p.Tap(32500, "Space");
  p.Tap(32900, "Space");  // out of the hall
  p.Frame(34000, "left");
  p.Walk(34200, 34600, "Down");   // across the road
  p.Walk(34700, 35650, "Right");  // below the stone down into the dark room
  p.Walk(35750, 36000, "Up");     // onto it
  p.Frame(37000, "dark");
  p.Walk(37200, 37900, "Down");  // onto its stairs, back up into the town
  p.Frame(39000, "back");
  p.Quit(40000);
  const ProgramRun run = p.Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Missing(run), "");
  EXPECT_TRUE(run.Traced("battle script Chr_05.vsr label 251")) << "the throwing star";
  EXPECT_EQ(EndsOn(run, 36, 38, 13), 1);
  const Shot spells = p.Get("spells"), fight = p.Get("fight"), learnt = p.Get("learnt"), left = p.Get("left");
  const Shot dark = p.Get("dark"), back = p.Get("back");
  for (const Shot* s : {&spells, &fight, &learnt, &left, &dark, &back}) ASSERT_TRUE(s->ok());
  EXPECT_GT(ViewDiffers(spells, fight), kViewPixels / 2) << "the training fight";
  EXPECT_EQ(YellowInFirstSpellRow(spells), 0) << "not known before";
  EXPECT_GT(YellowInFirstSpellRow(learnt), 20) << "known after the fight";
  EXPECT_GT(ViewDiffers(learnt, left), kViewPixels / 2) << "back in the town";
  // Each warp within the town and the room shows the place it leads to: the
  // town's canal in the view before and after the dark room, not in it.
  EXPECT_GT(CanalPixels(left), 1000);
  EXPECT_EQ(CanalPixels(dark), 0);
  EXPECT_GT(CanalPixels(back), 1000) << "the town drawn again, not the room left behind";
}

// Money after the last event of the run.
int MoneyAtTheEnd(const ProgramRun& run) {
  const std::vector<std::string> ends = EventEnds(run);
  int money = -1;
  if (!ends.empty() && ends.back().find(", money ") != std::string::npos)
    std::sscanf(ends.back().c_str() + ends.back().find(", money ") + 8, "%d", &money);
  return money;
}

// The frames saved while the party's poison tick ran at the end of the first
// round in which a member was poisoned: between that tick's script (the
// round's second, after the enemies') and the next action's.
std::vector<std::string> TickFrames(const ProgramRun& run) {
  size_t at = 0;
  for (; at < run.trace.size(); ++at) {
    unsigned slot = 0, bits = 0;
    if (std::sscanf(run.trace[at].c_str(), "battle status: party %u gets %u", &slot, &bits) == 2 && (bits & 1)) break;
  }
  for (int ticks = 0; at < run.trace.size() && ticks < 2; ++at)
    ticks += run.trace[at] == "battle script BattSCom.vsr label 1";
  std::vector<std::string> frames;
  for (; at < run.trace.size() && run.trace[at].rfind("battle script ", 0) != 0; ++at)
    if (run.trace[at].rfind("shot ", 0) == 0) frames.push_back(run.trace[at].substr(5));
  return frames;
}

// Pixels of bright green text, as the poison tick's label was drawn, in the
// sky above the combatants.
int SkyLabel(const Shot& s) {
  int n = 0;
  for (int y = 40; y < 150; ++y)
    for (int x = 40; x < 600; ++x) {
      const uint32_t c = s.at(x, y);
      const int r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
      n += g > 200 && r > 120 && r < 200 && b < 140;
    }
  return n;
}

// The battle post's fight, where each member's first command is its own
// (天心's, 義行's and 伊夜's techniques, 日奈's healing spell) and the later
// rounds are only confirmed; east to the notice board's staged scene; then
// along the road into section 28 until a pack there attacks, and that fight
// won by confirming.
TEST(SampleGame, TheRoadsFightsAreWonWithEveryMemberActing) {
  Play p("road");
  p.Tap(2000, "Return");
  p.Walk(4300, 4660, "Right");  // below the battle post
  p.Walk(4700, 5000, "Up");
  p.Tap(5200, "Space");
  p.Frame(9800, "post");
  const char* const firstRound[] = {"Right", "Return", "Return",            // 天心: a technique
                                    "Right", "Right",  "Return", "Return",  // 日奈: a spell
                                    "Right", "Return", "Return",            // 義行: a technique
                                    "Right", "Return", "Return"};           // 伊夜: a technique
  for (size_t i = 0; i < std::size(firstRound); ++i) p.Tap(10000 + 300 * static_cast<int>(i), firstRound[i]);
  for (int t = 15000; t < 39200; t += 350) p.Tap(t, "Return");  // confirmed, and the result window
  p.Tap(41500, "Return");                                       // the post's word
  p.Walk(41800, 43920, "Right");                                // below the notice board
  p.Walk(44100, 44200, "Up");
  p.Tap(44400, "Space");
  p.Frame(46500, "stage");
  p.Tap(48000, "Return");
  p.Tap(48600, "Return");
  p.Walk(51000, 51600, "Right");  // into section 28
  p.Walk(51700, 53200, "Down");   // until they attack
  p.Frame(55000, "road");
  for (int t = 55300; t < 103000; t += 350) p.Tap(t, "Return");  // confirmed, and the result window
  // 天心's first attack goes to the fourth of the pack, so that the snake
  // lives to spit.
  for (int t : {55400, 55480, 55560}) p.Tap(t, "Down");
  // The end of the round in which the grass snake's spit poisons 日奈.
  for (int t = 80000; t < 84000; t += 100) p.Frame(t, "tick" + std::to_string(t));
  p.Frame(106000, "after");
  p.Quit(107000);
  const ProgramRun run = p.Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Missing(run), "");

  // Every member acted, with its own scripts for the first round's commands.
  for (const char* line : {"Chr_05.vsr label 48", "Chr_00.vsr label 249", "Chr_02.vsr label 39", "Chr_01.vsr label 12",
                           "Chr_00.vsr label 250", "Chr_01.vsr label 250", "Chr_02.vsr label 250"})
    EXPECT_TRUE(run.Traced(std::string("battle script ") + line)) << line;
  // The post's fight won, its word said; the notice board's scene played;
  // the road's fight won on section 28, the party richer each time.
  const std::vector<std::string> ends = EventEnds(run);
  int post = -1, stage = -1;
  for (size_t i = 0; i < ends.size(); ++i) {
    if (post < 0 && ends[i].find(" 105=1") != std::string::npos) post = static_cast<int>(i);
    if (stage < 0 && ends[i].find(" 103=1") != std::string::npos) stage = static_cast<int>(i);
  }
  ASSERT_GE(post, 0) << "the post's fight is over";
  EXPECT_GT(stage, post) << "the staged scene after the fight";
  int postMoney = 0;
  std::sscanf(ends[post].c_str() + ends[post].find(", money ") + 8, "%d", &postMoney);
  EXPECT_GT(postMoney, 200);
  int map = 0, x = 0, y = 0;
  ASSERT_TRUE(EndedAt(ends.back(), &map, &x, &y)) << ends.back();
  EXPECT_EQ(map, 28);
  EXPECT_GT(MoneyAtTheEnd(run), postMoney) << ends.back();

  // At the end of that round the party's poison tick shows the poison on the
  // members, where their status marks are: no label stands in the sky.
  const std::vector<std::string> ticks = TickFrames(run);
  ASSERT_GE(ticks.size(), 3u) << "frames of the party's poison tick after a member was poisoned";
  for (const std::string& path : ticks) {
    const Shot tick = ReadShot(path);
    ASSERT_TRUE(tick.ok()) << path;
    EXPECT_EQ(SkyLabel(tick), 0) << path;
  }
  for (int t = 80000; t < 84000; t += 100) std::filesystem::remove(p.Path("tick" + std::to_string(t)));

  const Shot postShot = p.Get("post"), stageShot = p.Get("stage"), road = p.Get("road"), after = p.Get("after");
  for (const Shot* s : {&postShot, &stageShot, &road, &after}) ASSERT_TRUE(s->ok());
  EXPECT_GT(ViewDiffers(postShot, stageShot), kViewPixels / 2);
  EXPECT_GT(ViewDiffers(road, after), kViewPixels / 2) << "back on the road";
}

}  // namespace

// East along the road straight onto the stairs down, as a player walking the
// town meets them: she arrives in the dark room and stays there, off its own
// stairs back up (the way back up is walked in the training hall's run).
TEST(SampleGame, TheDarkRoomKeepsHerWhenSheWalksInAlongTheRoad) {
  Play p("dark-road");
  ToTheTown(p);
  p.Walk(12000, 17600, "Right");  // along the road onto the stairs, on into the room
  p.Frame(19000, "room");
  p.Quit(19500);
  const ProgramRun run = p.Run();
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<std::string> ends = EventEnds(run);
  ASSERT_FALSE(ends.empty());
  int map = 0, x = 0, y = 0;
  ASSERT_TRUE(EndedAt(ends.back(), &map, &x, &y)) << ends.back();
  EXPECT_EQ(map, 390) << "the last event took her down into the room";
  EXPECT_NE(y / 16, 22) << "not onto the room's stairs back up";
  const Shot room = p.Get("room");
  ASSERT_TRUE(room.ok());
  EXPECT_EQ(CanalPixels(room), 0) << "the room, not the town";
}
