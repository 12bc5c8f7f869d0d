// Saving and loading in the running program on the sample tree: start-up
// shows the title; a new game walks to the wayside shrine, whose fight opens
// with the negative transition and whose save screen writes slot 1; a second run loads it from the title's load and,
// back at the shrine, saves again into slot 2: the same map and place, the story bytes of the first game and the
// after-load event's mark. A game saved at the town's inn after the road's fight and loaded there starts no
// battle in the town. A town slot whose lists hold ids beyond the tables loads from the title and plays through
// every screen that lists them. Frames are kept under the build folder (frames/e2e-save-*.bmp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"

namespace {

constexpr int kHeader = 240, kFileSize = 4536, kStory = 240 + 4038;
constexpr int kArrivalMark = 100, kAfterLoadMark = 101;
// The shrine's fight opens with the negative transition, about 3.6 s, before
// its word shows.
constexpr int kShrineOpeningMs = 3600;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int32_t Int(const std::vector<uint8_t>& b, int at) {
  return static_cast<int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24);
}

std::string At(int ms) { return std::to_string(ms); }

// A pixel (red << 16 | green << 8 | blue) of a saved 24-bit 640 x 480 frame.
uint32_t Pixel(const std::vector<uint8_t>& bmp, int x, int y) {
  const size_t at = 54 + (static_cast<size_t>(479 - y) * 640 + x) * 3;
  return at + 2 < bmp.size() ? bmp[at + 2] << 16 | bmp[at + 1] << 8 | bmp[at] : 0;
}

// Pixels of a frame's rectangle that are near white (text), and that are
// clearly coloured (chips, faces).
bool White(uint32_t p) { return (p >> 16 & 255) >= 230 && (p >> 8 & 255) >= 230 && (p & 255) >= 230; }
bool Coloured(uint32_t p) {
  const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
  return std::max({r, g, b}) - std::min({r, g, b}) > 60;
}
int Count(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(uint32_t)>& is) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += is(s.at(x, y));
  return n;
}

// From the field's first frame: the prologue's page, the arrival, a walk left
// along the road and a step up below the shrine; examining it shows its word,
// and the key after it opens the save screen. The press of up that turned her
// to the shrine is not the save screen's: its cursor starts on the first slot.
std::string WalkToTheShrine(int start) {
  auto at = [&](int ms) { return At(start + ms); };
  return at(2000) + " tap Return 40\n" + at(4500) + " down Left\n" + at(4750) + " up Left\n" + at(5000) + " down Up\n" +
         at(5150) + " up Up\n" + at(5500) + " tap Space 40\n" + at(5900 + kShrineOpeningMs) + " tap Return 40\n";
}

TEST(SaveRun, TheShrineSavesAndTheTitleLoadsItBack) {
  const std::string frames = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(frames);
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-save-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  const std::string slot1 = home + "/oskavind/DATA0000.DAT", slot2 = home + "/oskavind/DATA0001.DAT";
  auto shot = [&](int ms, const char* name) { return At(ms) + " shot " + frames + "/e2e-save-" + name + ".bmp\n"; };

  // First run: the title, a new game, the shrine's save into slot 1.
  const int s = kNewGameMs;
  const int w = s + kShrineOpeningMs;  // the times after the shrine's word
  const std::string first = shot(kShowSkipMs + 700, "title") + kTitleNewGame + WalkToTheShrine(s) +
                            shot(s + 5400, "shrine") + shot(s + 6900, "negative") + shot(w + 5800, "word") +
                            shot(w + 6400, "list") + At(w + 6900) + " tap Return 40\n" + shot(w + 7300, "question") +
                            At(w + 7600) + " tap Return 40\n" + shot(w + 8300, "saved") + At(w + 8800) + " close\n" +
                            At(w + 9000) + " tap Return 40\n";
  ProgramRun run = RunProgram(first, OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // The show skipped, the title's key at 300 ms skipped the cards to the
  // whole logo: the first card's red and the sun's yellow.
  const std::vector<uint8_t> title = ReadBytes(frames + "/e2e-save-title.bmp");
  EXPECT_EQ(Pixel(title, 100, 128) & 0xF8F8F8, 0xE03028u & 0xF8F8F8) << std::hex << Pixel(title, 100, 128);
  EXPECT_EQ(Pixel(title, 500, 90) & 0xF8F8F8, 0xF8E840u & 0xF8F8F8) << std::hex << Pixel(title, 500, 90);
  // The shrine's fight opened with the field's negative: well into the fade,
  // the clearly light or dark channels of the view have turned over.
  const std::vector<uint8_t> field = ReadBytes(frames + "/e2e-save-shrine.bmp");
  const std::vector<uint8_t> negative = ReadBytes(frames + "/e2e-save-negative.bmp");
  int clear = 0, turned = 0;
  for (int y = 40; y < 360; y += 8)
    for (int x = 40; x < 600; x += 8)
      for (int shift : {0, 8, 16}) {
        const int before = Pixel(field, x, y) >> shift & 255, during = Pixel(negative, x, y) >> shift & 255;
        if (std::abs(before - 128) < 64) continue;
        ++clear;
        turned += (before - 128) * (during - 128) < 0;
      }
  ASSERT_GT(clear, 100);
  EXPECT_GT(turned * 10, clear * 9) << turned << " of " << clear;
  const std::vector<uint8_t> saved = ReadBytes(slot1);
  ASSERT_EQ(saved.size(), static_cast<size_t>(kFileSize)) << run.errors;
  EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "QXN7");
  EXPECT_EQ(Int(saved, 216), 27);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[132])), "MAP_027.VSR");
  const int x = Int(saved, 220), y = Int(saved, 224);
  EXPECT_TRUE(x >= 640 && x < 656 && y >= 240 && y < 256) << x << "," << y << " is below the shrine";
  EXPECT_EQ(saved[kStory + kArrivalMark], 1);
  EXPECT_EQ(saved[kStory + kAfterLoadMark], 0);

  // Second run: the title's load (chosen when the menu opens), slot 1, yes;
  // turned to the shrine again, its save screen writes slot 2, one down from
  // the first.
  const std::string second =
      AfterShow("300 tap Return 40\n800 tap Return 40\n" + shot(2600, "menu") + "2800 tap Return 40\n" +
                shot(3200, "load-list") + "3400 tap Return 40\n" + "3800 tap Return 40\n" + shot(6000, "loaded") +
                "6500 tap Up 40\n7000 tap Space 40\n" + At(7400 + kShrineOpeningMs) + " tap Return 40\n" +
                At(8300 + kShrineOpeningMs) + " tap Down 40\n" + At(8600 + kShrineOpeningMs) + " tap Return 40\n" +
                At(9000 + kShrineOpeningMs) + " tap Return 40\n" + shot(9600 + kShrineOpeningMs, "saved-again") +
                At(9900 + kShrineOpeningMs) + " close\n" + At(10100 + kShrineOpeningMs) + " tap Return 40\n");
  run = RunProgram(second, OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<uint8_t> again = ReadBytes(slot2);
  ASSERT_EQ(again.size(), static_cast<size_t>(kFileSize)) << run.errors;
  EXPECT_EQ(Int(again, 216), 27);
  // The loaded place, then the tap of up that turned her to the shrine.
  EXPECT_EQ(Int(again, 220), x);
  EXPECT_GE(y - Int(again, 224), 0);
  EXPECT_LE(y - Int(again, 224), 8);
  EXPECT_EQ(again[kStory + kArrivalMark], 1) << "the first game's story";
  EXPECT_EQ(again[kStory + kAfterLoadMark], 1) << "the after-load event ran";
  EXPECT_EQ(std::memcmp(&again[kStory + 1], &saved[kStory + 1], kAfterLoadMark - 1), 0);
  std::filesystem::remove_all(home);
}

// Lines of the trace that tell a field battle started on map `map`.
size_t FieldBattlesOn(const ProgramRun& run, int map) {
  return run.Starting("field battle: map " + std::to_string(map) + ",").size();
}

// From the field's first frame of a new game: a step up onto the road's upper
// lane and east into section 28 (about 7 s), down its road until a pack
// attacks, which is beaten by confirming every command (by 45 s); back west at
// a run and diagonally into section 27 (about 48 s); west along the road to
// the townsperson, below it to the gate, which opens, and through it into the
// town (about 59 s); east to the inn's stones, a night, and the inn's save
// into slot 1 picked by the mouse (about 74 s); the save screen left.
std::string FromTheRoadsFightToTheInnsSave() {
  std::string s =
      "2000 tap Return 40\n"  // the prologue's page
      "4300 down Up\n4400 up Up\n4500 down Right\n8500 up Right\n"
      "9300 down Down\n10700 up Down\n";
  for (int t = 12000; t <= 45000; t += 350) s += At(t) + " tap Return 40\n";
  s += "46500 down Left\n46520 down Up\n46540 down Space\n48000 up Up\n48700 up Left\n48720 up Space\n"
       "49500 down Left\n51200 up Left\n51400 down Down\n51533 up Down\n51700 down Left\n54100 up Left\n"
       "55400 down Down\n56000 up Down\n56400 down Left\n57200 up Left\n"
       "57400 tap Space 40\n58000 tap Return 40\n"  // the gate opens
       "58400 down Left\n58700 up Left\n"           // onto the stone behind it
       "59900 down Right\n63970 up Right\n64020 down Right\n64120 up Right\n"
       "64200 down Up\n64460 up Up\n"  // onto the inn's stones
       "64700 tap Return 40\n"         // the night
       "72200 tap Return 40\n"         // yes: save
       "73400 mouse 300 60\n73450 button left down\n73490 button left up\n"
       "73700 button left down\n73740 button left up\n74200 tap Return 40\n"
       "75500 tap Space 40\n";
  return s;
}

// The town saved at its inn after the road's fight, loaded again by F1 and
// walked along: the load sets random battles going by the town's kind, and
// the town's after-load event keeps them off, as they were when she walked in
// from the road. No battle starts in the town, and nothing is said on
// standard error.
TEST(SaveRun, TheTownLoadedAtItsInnStartsNoBattle) {
  const std::string frames = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(frames);
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-save-town-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  std::string script = FromTheRoadsFightToTheInnsSave() +
                       "77000 tap F1 40\n78000 tap Return 40\n78600 tap Return 40\n"  // slot 1, yes
                       "80500 shot " +
                       frames + "/e2e-save-town-loaded.bmp\n";
  // West along the row of the inn's stones and back, short of them, for some
  // 16 s.
  script +=
      "81000 down Left\n84000 up Left\n84200 down Right\n86200 up Right\n86400 down Left\n88400 up Left\n"
      "88600 down Right\n90600 up Right\n90800 down Left\n92800 up Left\n93000 down Right\n95000 up Right\n"
      "95200 down Left\n97200 up Left\n";
  script += "98800 shot " + frames + "/e2e-save-town-walked.bmp\n99000 close\n99200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "", "", home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<uint8_t> saved = ReadBytes(home + "/oskavind/DATA0000.DAT");
  std::filesystem::remove_all(home);
  ASSERT_EQ(saved.size(), static_cast<size_t>(kFileSize));
  EXPECT_EQ(Int(saved, 216), 100) << "saved in the town";
  EXPECT_EQ(FieldBattlesOn(run, 28), 1u) << "the road's fight";
  EXPECT_EQ(FieldBattlesOn(run, 100), 0u) << "a battle in the town";
  EXPECT_EQ(run.errors, "") << "a file missing";
}

// A game saved in the town whose lists hold ids the game does not have: item
// 373 first among its carried items, more beyond the table in its spare
// equipment, its valuables, and the heroine's and 天心's equipment and
// battle items. The title's load list shows the slot as a used one; it loads
// and plays on map 100, whose after-load event runs; the load says once what
// the game holds. Every screen that lists the party and its things is opened
// over it as a player would: the items, equipment, status and formation
// screens, the item shop's sale list and the training hall's fight, whose
// items command lists 天心's battle items. Each draws such an id as none, and
// the run ends clean.
TEST(SaveRun, ATownSlotWithIdsBeyondTheTablesLoadsFromTheTitleAndPlays) {
  const std::string frames = std::string(OSKAVIND_BUILD_DIR) + "/frames";
  std::filesystem::create_directories(frames);
  const std::string home = std::string(OSKAVIND_BUILD_DIR) + "/e2e-save-odd-" + std::to_string(getpid());
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home + "/oskavind");
  // Below the item shop's counter in the town.
  constexpr int kItems = kHeader + 3396, kSpare = kHeader + 3652, kValuables = kHeader + 3908;
  constexpr int kChars = kHeader + 32, kCharSize = 140, kEquip = 118, kAccessory = 126, kBattleItems = 130;
  auto poke16 = [](int at, int v) {
    return "poke " + std::to_string(at) + " " + std::to_string(v & 255) + " " + std::to_string(v >> 8) + "\n";
  };
  std::string form =
      "magic \"QXN7\"\ntown \"江戶城下\"\nscript \"MAP_100.VSR\"\nparty 0 1 2 5 - - - -\n"
      "map 100\nx 104\ny 184\nkind 1\nregs 1 0 0 0 0 0 0 0\nstory 0 1\nmoney 5000\n";
  form += poke16(kItems, 373) + poke16(kSpare, 4096) + poke16(kValuables, 65534);
  form += poke16(kChars + kEquip, 500) + poke16(kChars + kAccessory, 373) + poke16(kChars + kBattleItems + 2, 40000);
  form += poke16(kChars + 5 * kCharSize + kBattleItems + 2, 373) + poke16(kChars + 5 * kCharSize + kEquip + 2, 999);
  const std::string text = home + "/form.txt";
  std::ofstream(text) << form;
  const std::string tool = std::string(OSKAVIND_BUILD_DIR) + "/oskatool save build " + text + " " + home +
                           "/oskavind/DATA0000.DAT > " + home + "/tool.out 2>&1";
  ASSERT_EQ(std::system(tool.c_str()), 0) << ReadFile(home + "/tool.out");

  std::string script;
  int t = 0;
  auto at = [&](int ms, const std::string& line) { script += std::to_string(t = ms) + " " + line + "\n"; };
  auto tap = [&](const std::string& key, int wait = 300) { at(t + wait, "tap " + key + " 40"); };
  auto walk = [&](const std::string& key, int ms, int wait = 200) {
    at(t + wait, "down " + key);
    at(t + ms, "up " + key);
  };
  auto shot = [&](const std::string& name, int wait = 300) {
    at(t + wait, "shot " + frames + "/e2e-save-odd-" + name + ".bmp");
  };
  // The title: the cards skipped, the menu on its load, the list, slot 1, yes.
  for (int ms : {300, 800, 2800}) tap("Return", ms - t);
  shot("list", 300);
  tap("Return", 100);
  tap("Return", 400);
  shot("loaded", 2200);
  // The items: the carried list and its first row used; the discard question
  // of that row, answered no; the valuables.
  tap("F2");
  tap("Return");
  shot("items");
  tap("Return");
  tap("Space");
  for (const char* key : {"F2", "Down", "Return", "Return"}) tap(key);
  shot("discard");
  tap("Space");
  tap("Space");
  for (const char* key : {"F2", "Down", "Down", "Return"}) tap(key);
  shot("valuables");
  tap("Space");
  // The equipment: the heroine's slots, the weapon's list; 天心's.
  tap("F4");
  tap("Return");
  shot("equip-slots");
  tap("Return");
  shot("equip-list");
  tap("Space");
  tap("Space");
  for (int i = 0; i < 3; ++i) tap("Right");
  shot("equip-tenshin");
  tap("Space");
  // The status pages of the heroine, the formation swapped and back.
  tap("F5");
  tap("Return");
  shot("status");
  tap("Return");
  tap("Return");
  tap("Space");
  tap("Space");
  tap("F6");
  shot("formation");
  for (const char* key : {"Return", "Right", "Return", "Space", "Space", "Space"}) tap(key);
  shot("field", 400);
  // The item shop's counter, which she stands below: its sale list of the
  // carried items, then out.
  tap("Up", 400);
  tap("Space");
  tap("Down", 1000);
  tap("Return");
  shot("sale", 400);
  for (int i = 0; i < 3; ++i) tap("Space", 400);
  // Down to the road and east onto the training hall's stones: 天心's first
  // spell, the fight and its items command.
  walk("Down", 400, 400);
  walk("Right", 4133, 140);
  walk("Up", 160, 140);
  // 天心's panel clicked twice: chosen, then confirmed (a first click on the
  // chosen panel confirms, and the second falls beside the spells).
  for (int wait : {1400, 400}) {
    at(t + wait, "mouse 150 300");
    at(t + 20, "button left down");
    at(t + 100, "button left up");
  }
  tap("Return", 600);
  for (int i = 0; i < 3; ++i) tap("Right", i ? 300 : 3700);
  shot("fight-items", 300);
  tap("Return", 100);
  tap("Return");
  tap("Return", 2800);
  shot("after-fight", 1500);
  script += std::to_string(t + 600) + " close\n" + std::to_string(t + 800) + " tap Return 40\n";
  const ProgramRun run = RunProgram(AfterShow(script), OSKAVIND_SAMPLE_DIR, "", "", home);
  const std::string slot = home + "/oskavind/DATA0000.DAT";
  std::filesystem::remove_all(home);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  // Said once, and nothing else: no slot called empty or damaged, no file
  // missing, no fault found by the sanitizers.
  EXPECT_EQ(run.errors, "oskavind: the save file " + slot +
                            " of slot 1 is loaded as it stands, though its carried items hold item 373, which does "
                            "not exist\n");
  // The after-load event ended on map 100 where she was saved, with the
  // carried items as saved; then the shop, and the fight's throwing star.
  const std::vector<std::string> ends = run.Starting("event ended: ");
  ASSERT_GE(ends.size(), 2u);
  EXPECT_EQ(ends[0].rfind("event ended: map 100 at 104 184, money 5000, items 373 0 0, valuables 65534,", 0), 0u)
      << ends[0];
  EXPECT_EQ(ends[1].rfind("event ended: map 100 at 104 1", 0), 0u) << ends[1];
  EXPECT_TRUE(run.Traced("battle script Chr_05.vsr label 251")) << "the throwing star";
  EXPECT_TRUE(run.Starting("field battle:").empty());
  auto get = [&](const std::string& name) { return ReadShot(frames + "/e2e-save-odd-" + name + ".bmp"); };
  const Shot list = get("list"), items = get("items"), slots = get("equip-slots"), fight = get("fight-items");
  for (const Shot* s : {&list, &items, &slots, &fight}) ASSERT_TRUE(s->ok());
  // The list: slot 1 shows its party's chips, the empty slot 2 none.
  EXPECT_GT(Count(list, 320, 34, 448, 66, Coloured), 500);
  EXPECT_EQ(Count(list, 320, 104, 448, 136, Coloured), 0);
  // Item 373 is a blank row above the walnuts; the heroine's weapon 500 a
  // blank slot above her armour; 天心's battle item 373 a blank row below
  // her throwing star.
  EXPECT_EQ(Count(items, 100, 88, 300, 108, White), 0);
  EXPECT_GT(Count(items, 100, 108, 300, 128, White), 100);
  EXPECT_EQ(Count(slots, 135, 128, 285, 148, White), 0);
  EXPECT_GT(Count(slots, 135, 148, 285, 168, White), 100);
  EXPECT_GT(Count(fight, 200, 92, 440, 112, White), 100);
  EXPECT_EQ(Count(fight, 200, 112, 440, 132, White), 0);
}

}  // namespace
