// The music a player hears in the running program on the sample tree, found in
// the recording of its mix:
// - a random battle on section 28 plays the battle's music (CD track 9); after
//   the victory the field's track plays again and goes on round and round; in
//   a tree without the battle's track the battle is silent, said once, and the
//   field's music still comes back;
// - after the movie of a movie post on section 27 the field's track plays on
//   and is started again at its end, and a WAV music the field played starts
//   again and loops;
// - in a tree whose CD folder ends below the training hall's fight track, the
//   fight is silent, said once, and every other track of the walk plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/audio.h"
#include "e2e/run.h"
#include "support/sample_tree.h"

namespace {

// The field's track of sections 27 and 28, the battles' and the battle's sting.
constexpr const char* kFieldTrack = "CD/TRACK03.WAV";
constexpr const char* kBattleTrack = "CD/TRACK09.WAV";
constexpr const char* kBattleSting = "DATA/SOUND/SE/134.WAV";
// The sound thread's poll, and a device buffer, between a track's end and its start again.
constexpr double kRestartMs = 50 + 50;

std::string RecordingPath(const std::string& name) {
  return std::string(OSKAVIND_BUILD_DIR) + "/e2e-" + std::to_string(getpid()) + "-music-" + name + ".wav";
}

Audio Sample(const std::string& file) { return ReadAudio(std::string(OSKAVIND_SAMPLE_DIR) + "/" + file); }

// A fresh copy of the sample tree under the build folder, named for this
// run, without the files (paths under the tree) in left.
std::string SampleTreeWithout(const std::string& name, const std::vector<std::string>& left) {
  const std::string tree = std::string(OSKAVIND_BUILD_DIR) + "/e2e-music-" + name + "-" + std::to_string(getpid());
  std::filesystem::remove_all(tree);
  LinkSampleTree(OSKAVIND_SAMPLE_DIR, tree, left);
  return tree;
}

// Money after the last event that ended, from its trace line.
int MoneyAtTheEnd(const ProgramRun& run) {
  const std::vector<std::string> ends = run.Starting("event ended: ");
  int money = -1;
  if (!ends.empty()) std::sscanf(ends.back().c_str() + ends.back().find(", money ") + 8, "%d", &money);
  return money;
}

// A new game walked east into section 28 past 左近's stone beside the road
// until a pack attacks, the fight won by confirming, a field menu the last
// confirms opened closed; then the field, untouched from kQuietMs on. The
// recording goes to rec.
constexpr double kQuietMs = kNewGameMs + 75000;
ProgramRun RandomBattle(const std::string& folder, const std::string& rec) {
  std::string s = "2000 tap Return 40\n4300 down Right\n";
  s += "11000 up Right\n";  // the fight has begun
  for (int t = 11400; t < 72000; t += 350) s += std::to_string(t) + " tap Return 40\n";
  s += "73000 tap Space 40\n74000 tap Space 40\n";
  s += "110000 close\n110200 tap Return 40\n";
  return RunProgram(FromTitle(s), folder, "", "", "", rec);
}

// The field's track starts again after the battle, whose music started at
// battleMs, at its level; from kQuietMs on it is heard played whole and
// started again at its end.
void ExpectFieldTrackBackAndLooping(const Audio& rec, double battleMs) {
  const Audio field = Sample(kFieldTrack);
  const double length = field.Ms(field.frames());
  const Heard back = FindSound(rec, field, battleMs + 1000, kQuietMs);
  ASSERT_TRUE(back.found) << "the field's music after the battle";
  EXPECT_NEAR(back.levelDb, 0, 0.1);
  const Heard once = FindSound(rec, field, kQuietMs, kQuietMs + length + kRestartMs);
  ASSERT_TRUE(once.found) << "the field's music goes on";
  EXPECT_NEAR(once.endMs, once.startMs + length, 5) << "played whole";
  const Heard again = FindSound(rec, field, once.endMs, once.endMs + kRestartMs);
  EXPECT_TRUE(again.found) << "started again at its end, " << once.endMs;
  EXPECT_NEAR(again.endMs, std::min(again.startMs + length, rec.Ms(rec.frames())), 5);
}

TEST(Music, ARandomBattlePlaysItsMusicAndTheFieldsMusicComesBackAndLoops) {
  const std::string path = RecordingPath("battle");
  const ProgramRun run = RandomBattle(OSKAVIND_SAMPLE_DIR, path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const int battle = run.Find("field battle: map 28, group 1, background 1");
  ASSERT_GE(battle, 0) << "a pack attacked on section 28";
  EXPECT_GT(MoneyAtTheEnd(run), 200) << "the fight was won";
  const Audio rec = ReadAudio(path);
  ASSERT_TRUE(rec.ok());

  // The sting, then the battle's track at its level, started again at its
  // end while the fight lasts.
  const Heard sting = FindSound(rec, Sample(kBattleSting), kNewGameMs, kNewGameMs + 20000);
  ASSERT_TRUE(sting.found) << "the battle's sting";
  const Audio battleTrack = Sample(kBattleTrack);
  const Heard music = FindSound(rec, battleTrack, sting.startMs, sting.startMs + 5000);
  ASSERT_TRUE(music.found) << "the battle's music";
  EXPECT_NEAR(music.levelDb, 0, 0.1);
  const Heard second = FindSound(rec, battleTrack, music.endMs, music.endMs + kRestartMs);
  EXPECT_TRUE(second.found) << "the battle's music started again at its end, " << music.endMs;

  ExpectFieldTrackBackAndLooping(rec, second.startMs);
  EXPECT_EQ(run.errors, "");
  std::remove(path.c_str());
}

TEST(Music, WithoutTheBattlesTrackTheBattleIsSilentSaidOnceAndTheFieldsMusicComesBack) {
  const std::string tree = SampleTreeWithout("notrack", {"CD/TRACK09.WAV"});
  const std::string path = RecordingPath("notrack");
  const ProgramRun run = RandomBattle(tree, path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_GE(run.Find("field battle: map 28, group 1, background 1"), 0);
  EXPECT_GT(MoneyAtTheEnd(run), 200) << "the fight was won";
  EXPECT_EQ(run.errors, "oskavind: CD track 9 has no file CD\\TRACK09.WAV under " + tree + ": it stays silent\n");
  const Audio rec = ReadAudio(path);
  ASSERT_TRUE(rec.ok());
  const Heard sting = FindSound(rec, Sample(kBattleSting), kNewGameMs, kNewGameMs + 20000);
  ASSERT_TRUE(sting.found) << "the battle's sting";
  ExpectFieldTrackBackAndLooping(rec, sting.startMs);
  std::remove(path.c_str());
  std::filesystem::remove_all(tree);
}

// Runs the data tool with its words; false when it fails.
bool RunTool(const std::string& args) {
  return std::system((std::string(OSKAVIND_BUILD_DIR) + "/oskatool " + args + " > /dev/null").c_str()) == 0;
}

// The sample tree with the travel post's event asking for music 18, a WAV
// file, after its cut-in: the field's music when the movie posts are
// examined. Empty when it cannot be made.
std::string TreeWithWavMusicAfterTheTravelPost() {
  const std::string tree = SampleTreeWithout("wav", {"DATA/EVENT/VSR.PAK"}), work = tree + "-scripts";
  std::filesystem::remove_all(work);
  const std::string archive = "/DATA/EVENT/VSR.PAK";
  if (!RunTool("pak extract " + std::string(OSKAVIND_SAMPLE_DIR) + archive + " " + work) ||
      !RunTool("vsr dis " + work + "/MAP_027.VSR " + tree + "-map27.txt"))
    return "";
  std::string text = ReadFile(tree + "-map27.txt");
  const size_t travel = text.find("  travel 0\n");
  if (travel == std::string::npos) return "";
  text.insert(travel + 11, "  bgm 18\n");
  std::ofstream(tree + "-map27.txt") << text;
  const bool built = RunTool("vsr asm " + tree + "-map27.txt " + work + "/MAP_027.VSR") &&
                     RunTool("pak build " + tree + archive + " " + work);
  std::filesystem::remove_all(work);
  std::remove((tree + "-map27.txt").c_str());
  return built ? tree : "";
}

// The travel post right above the start, then the movie posts to the west,
// whose movie a click ends; the script's message closed, she stands. The
// music playing when the movie starts plays on after it: the field's CD
// track, which the movie leaves running, ends and is started again; a WAV
// music, whose buffer went with the sound device, starts again with it and
// loops.
TEST(Music, AfterAMoviePostsMovieTheFieldsMusicPlaysOnAndLoops) {
  constexpr int kTravelPost = 4800, kMoviePost = 17300, kMovieEnds = 19040;
  const std::string script =
      "2000 tap Return 40\n4300 down Up\n4700 up Up\n4800 tap Space 40\n"
      "16500 down Left\n17000 up Left\n17100 down Up\n17200 up Up\n17300 tap Space 40\n"
      "19000 button left down\n19040 button left up\n20000 tap Return 40\n"
      "45000 close\n45200 tap Return 40\n";
  const std::string wavTree = TreeWithWavMusicAfterTheTravelPost();
  ASSERT_NE(wavTree, "") << "the tree with a WAV music on the field";
  const struct {
    const char* name;
    std::string tree;
    const char* music;
    bool looping;  // a WAV music loops; a CD track is started again by the sound thread
  } rows[] = {
      {"the field's CD track", OSKAVIND_SAMPLE_DIR, kFieldTrack, false},
      {"a WAV music", wavTree, "BGM/BGM18.WAV", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string path = RecordingPath("movie");
    const ProgramRun run = RunProgram(FromTitle(script), row.tree, "", "", "", path);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const Audio rec = ReadAudio(path);
    ASSERT_TRUE(rec.ok());
    const Audio music = Sample(row.music);
    const double length = music.Ms(music.frames()), end = rec.Ms(rec.frames());
    const Heard before = FindSound(rec, music, kNewGameMs + kTravelPost, kNewGameMs + kMoviePost, row.looping);
    ASSERT_TRUE(before.found) << "the field's music before the movie";
    EXPECT_GT(before.endMs, kNewGameMs + kMoviePost) << "up to the movie";
    const Heard after = FindSound(rec, music, kNewGameMs + kMovieEnds, kNewGameMs + kMovieEnds + length, row.looping);
    ASSERT_TRUE(after.found) << "the field's music started again after the movie";
    EXPECT_NEAR(after.levelDb, 0, 0.1);
    EXPECT_NEAR(after.endMs, row.looping ? end : std::min(after.startMs + length, end), 5) << "played on";
    std::remove(path.c_str());
  }
  std::filesystem::remove_all(wavTree);
}

// Without the CD folder the title's music plays and the CD's is silent: said
// once at start-up, naming the folder looked for.
TEST(Music, WithoutACdFolderTheCdMusicIsSilentAndSaidOnce) {
  const std::string tree = SampleTreeWithout("nocd", {"CD"});
  const std::string path = RecordingPath("nocd");
  const ProgramRun run = RunProgram(AfterShow("1000 close\n1200 tap Return 40\n"), tree, "", "", "", path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "oskavind: no CD tracks under " + tree + "/CD: CD music is silent\n");
  const Heard title = FindSound(ReadAudio(path), Sample("BGM/BGM17.WAV"), 0, kShowSkipMs + 500, true);
  EXPECT_TRUE(title.found) << "the title's music";
  EXPECT_NEAR(title.levelDb, 0, 0.1);
  std::remove(path.c_str());
  std::filesystem::remove_all(tree);
}

// A new game into the town and east to the training hall, 天心 sent to learn
// the first spell (the training fight, won with a throwing star), out of the
// hall onto the road; the town from kHallLeftMs on, quit at kHallQuitMs.
constexpr int kHallFightMs = 19800, kHallLeftMs = 32900, kHallQuitMs = 50000;
ProgramRun TrainingHall(const std::string& folder, const std::string& rec) {
  std::string s =
      "2000 tap Return 40\n4500 down Left\n6000 up Left\n7300 down Down\n7900 up Down\n8300 down Left\n"
      "9100 up Left\n9300 tap Space 40\n9900 tap Return 40\n10300 down Left\n10600 up Left\n"  // into the town
      "12000 down Right\n16400 up Right\n16500 down Up\n16760 up Up\n"                         // into the hall
      "18200 tap Down 40\n18500 tap Down 40\n18800 tap Down 40\n19200 tap Return 40\n"         // 天心
      "19800 tap Return 40\n"                                                                  // the fight
      "23500 tap Right 40\n23800 tap Right 40\n24100 tap Right 40\n24400 tap Return 40\n"
      "24700 tap Return 40\n27500 tap Return 40\n"  // the throwing star, the result
      "32500 tap Space 40\n32900 tap Space 40\n";   // out of the hall
  s += std::to_string(kHallQuitMs) + " close\n" + std::to_string(kHallQuitMs + 200) + " tap Return 40\n";
  return RunProgram(FromTitle(s), folder, "", "", "", rec);
}

TEST(Music, WithoutTheTopTrackTheHallsFightIsSilentSaidOnceAndEveryOtherTrackPlays) {
  const std::string tree = SampleTreeWithout("top", {"CD/TRACK10.WAV"});
  const std::string path = RecordingPath("top");
  const ProgramRun run = TrainingHall(tree, path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(run.Traced("battle script Chr_05.vsr label 251")) << "the throwing star";
  EXPECT_EQ(run.errors, "oskavind: CD track 10 has no file CD\\TRACK10.WAV under " + tree + ": it stays silent\n");
  const Audio rec = ReadAudio(path);
  ASSERT_TRUE(rec.ok());
  // The town's track before the fight, the hall's own after it, the town's
  // again once she is out.
  const Heard town = FindSound(rec, Sample("CD/TRACK04.WAV"), kNewGameMs + 10000, kNewGameMs + kHallFightMs);
  ASSERT_TRUE(town.found) << "the town's music";
  EXPECT_NEAR(town.levelDb, 0, 0.1);
  EXPECT_LT(FindSound(rec, Sample("CD/TRACK10.WAV"), kNewGameMs + kHallFightMs, kNewGameMs + kHallLeftMs).match, 0.5);
  const Heard after = FindSound(rec, Sample("CD/TRACK03.WAV"), kNewGameMs + kHallFightMs, kNewGameMs + kHallLeftMs);
  EXPECT_TRUE(after.found) << "music after the fight";
  EXPECT_NEAR(after.levelDb, 0, 0.1);
  const Heard back = FindSound(rec, Sample("CD/TRACK04.WAV"), kNewGameMs + kHallLeftMs, kNewGameMs + kHallQuitMs);
  EXPECT_TRUE(back.found) << "the town's music again";
  EXPECT_NEAR(back.levelDb, 0, 0.1);
  std::remove(path.c_str());
  std::filesystem::remove_all(tree);
}

}  // namespace
