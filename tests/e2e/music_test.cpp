// The music a player hears in the running program on the sample tree, found in
// the recording of its mix:
// - a random battle on section 28 plays the battle's music (CD track 9); after
//   the victory the field's track plays again and goes on round and round; in
//   a tree without the battle's track the battle is silent, said once, and the
//   field's music still comes back;
// - after the movie of a movie post on section 27 the field's track plays on
//   and is started again at its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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
  const std::string tree = std::string(OSKAVIND_BUILD_DIR) + "/e2e-music-tree-" + std::to_string(getpid());
  std::filesystem::remove_all(tree);
  LinkSampleTree(OSKAVIND_SAMPLE_DIR, tree, {"CD/TRACK09.WAV"});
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

TEST(Music, AfterAMoviePostsMovieTheFieldsMusicPlaysOnAndLoops) {
  // A new game: the travel post right above, then west to the movie posts,
  // whose movie a click ends; the script's message closed, she stands.
  constexpr int kMovieEnds = 19040;
  const std::string script =
      "2000 tap Return 40\n4300 down Up\n4700 up Up\n4800 tap Space 40\n"
      "16500 down Left\n17000 up Left\n17100 down Up\n17200 up Up\n17300 tap Space 40\n"
      "19000 button left down\n19040 button left up\n20000 tap Return 40\n"
      "45000 close\n45200 tap Return 40\n";
  const std::string path = RecordingPath("movie");
  const ProgramRun run = RunProgram(FromTitle(script), OSKAVIND_SAMPLE_DIR, "", "", "", path);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const Audio rec = ReadAudio(path);
  ASSERT_TRUE(rec.ok());
  // The field's track was playing before the movie; after it the track ends
  // and is started again, as often as it ends.
  const Audio field = Sample(kFieldTrack);
  const double length = field.Ms(field.frames());
  const Heard before = FindSound(rec, field, kNewGameMs, kNewGameMs + 3000);
  ASSERT_TRUE(before.found) << "the field's music before the movie";
  const Heard after = FindSound(rec, field, kNewGameMs + kMovieEnds, kNewGameMs + kMovieEnds + length);
  ASSERT_TRUE(after.found) << "the field's music started again after the movie";
  EXPECT_NEAR(after.levelDb, 0, 0.1);
  EXPECT_NEAR(after.endMs, std::min(after.startMs + length, rec.Ms(rec.frames())), 5) << "played on";
  std::remove(path.c_str());
}

}  // namespace
