// The running program on copies of the sample tree broken in several files at
// once: each broken file is said once on standard error, by its game path, its
// host file and why, and the game goes on. Play-throughs reach them: the
// start-up and a new game whose prologue is garbage; a new game fighting at
// the battle post; a new game arriving on a broken map, and one on a start
// map of noise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/run.h"
#include "e2e/shot.h"
#include "support/said.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample tree in a folder of its own, removed afterwards.
class TreeCopy {
 public:
  TreeCopy() {
    char pattern[] = "/tmp/oskavind-e2e-damaged-XXXXXX";
    path_ = mkdtemp(pattern);
    fs::copy(OSKAVIND_SAMPLE_DIR, path_, fs::copy_options::recursive);
  }
  ~TreeCopy() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& file) const { return path_ + "/" + file; }
  std::vector<uint8_t> Read(const std::string& file) const {
    std::ifstream in(*this / file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& file, const std::vector<uint8_t>& bytes) const {
    std::ofstream(*this / file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void Cut(const std::string& file, size_t size) const { fs::resize_file(*this / file, size); }
  void Halve(const std::string& file) const { Cut(file, fs::file_size(*this / file) / 2); }
  // n bytes of noise with no label marker (0xFE) in them: a script holds no entry point.
  void Noise(const std::string& file, size_t n) const {
    std::vector<uint8_t> bytes(n);
    uint32_t state = 12345;
    for (uint8_t& b : bytes) {
      state = state * 214013 + 2531011;
      b = static_cast<uint8_t>(state >> 16);
      if (b == 0xFE) b = 0x9C;
    }
    Write(file, bytes);
  }

 private:
  std::string path_;
};

// Occurrences of text in what was said.
int Count(const std::string& said, const std::string& text) {
  int n = 0;
  for (size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
  return n;
}

// Start-up with a cut logo movie, a CD track of 30 bytes and a settings file
// broken in several ways (the access code among them); then a new game whose
// prologue is 400 bytes of noise: it is said, and the title comes back. A
// save's temporary file left by a kill is gone after the start.
TEST(DamagedData, StartUpAndAGarbagePrologue) {
  const TreeCopy tree;
  tree.Halve("DATA/KZP.AVI");
  tree.Cut("CD/TRACK02.WAV", 30);
  tree.Noise("DATA/EVENT/SCR/EVT_000.VSR", 400);
  const std::string code = "Qz8CodeWord";
  const std::string settings = tree / "settings.ini";
  std::ofstream(settings) << "AccessCode = \"" << code << "\"\n[Software\\KZP\\MIRVALEK]\nAccessCode = \"" << code
                          << "\n\x01\xff\x02 binary\nKeySetup = hex:ff\nBGMVolume = dword:ffffffff\n";
  const std::string saves = tree / "saves";
  fs::create_directories(saves + "/oskavind");
  std::ofstream(saves + "/oskavind/DATA0002.DAT.tmp") << "half a save";
  const std::string shot = tree / "title.bmp";
  // Back on the title, its cards skipped and its menu faded in, as at the start.
  const auto at = [](int ms) { return std::to_string(kNewGameMs + ms); };
  const ProgramRun run =
      RunProgram(kTitleNewGame + at(0) + " tap Return 40\n" + at(500) + " tap Return 40\n" + at(2500) + " shot " +
                     shot + "\n" + at(3000) + " close\n" + at(3200) + " tap Return 40\n",
                 tree.path(), "", settings, saves);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string& said = run.errors;
  ExpectSaidOnce(said, {"DATA\\KZP.AVI (" + tree / "DATA/KZP.AVI) is damaged: truncated: it holds"});
  ExpectSaidOnce(said, {"cannot load CD\\TRACK02.WAV (" + tree / "CD/TRACK02.WAV): malformed"});
  ExpectSaidOnce(said, {settings + " line 1: \"AccessCode = (its value is not shown)\" is not used"});
  ExpectSaidOnce(said, {settings + " line 3: \"AccessCode = (its value is not shown)\" is not used"});
  ExpectSaidOnce(said, {settings + " line 4: \"(it may continue the value of AccessCode on line 3: not shown)\""});
  ExpectSaidOnce(said, {"\"KeySetup = hex:ff\" is not used: it holds 1 bytes where 32 are wanted"});
  ExpectSaidOnce(said, {"\"BGMVolume = dword:ffffffff\" is not used: it is 4294967295, not 0 to 128"});
  ExpectSaidOnce(said, {"DATA\\EVENT\\SCR\\EVT_000.VSR (" + tree / "DATA/EVENT/SCR/EVT_000.VSR) is damaged: ",
                        "it has no label 0, where a new game begins"});
  for (const std::string& piece : {code, code.substr(0, 4), code.substr(3, 5)})
    EXPECT_EQ(said.find(piece), std::string::npos) << "the access code in:\n" << said;
  // The title's menu, not a black screen.
  const Shot title = ReadShot(shot);
  ASSERT_TRUE(title.ok());
  int lit = 0;
  for (int y = 0; y < kH; y += 4)
    for (int x = 0; x < kW; x += 4) lit += title.at(x, y) != 0;
  EXPECT_GT(lit, kW * kH / 16 / 20) << "the title came back";
  EXPECT_FALSE(fs::exists(saves + "/oskavind/DATA0002.DAT.tmp"));
}

// A new game fighting at the battle post (as the battle run plays it) on a
// tree whose section 27 battle layers are cut to 10 bytes, the heroine's loose
// sprite cut in half (the archive stands for it), the loose window skin cut
// short (drawn with its missing rows blank), two action scripts of noise and
// a loose command plate of noise (the archive's picture stands for it).
TEST(DamagedData, ANewGameFightingAtTheBattlePost) {
  const TreeCopy tree;
  tree.Cut("DATA/FIELD/MAP/M_MAP27.BMG", 10);
  tree.Halve("DATA/FIELD/CHR/MIN_00_A.ACF");
  tree.Cut("DATA/GRP/WINDOW.CGR", fs::file_size(tree / "DATA/GRP/WINDOW.CGR") * 9 / 10);
  tree.Noise("DATA/BATTLE/Scr/Chr_05.vsr", 300);
  tree.Noise("DATA/BATTLE/Scr/BattSCom.vsr", 300);
  tree.Noise("DATA/GRP/BPlate.BMP", 300);
  std::string script =
      "2000 tap Return 40\n"              // the prologue's page
      "4300 down Right\n4660 up Right\n"  // east along the road
      "4700 down Up\n5000 up Up\n"        // below the post
      "5200 tap Space 40\n";
  // Commands and targets confirmed for a dozen rounds, then the window closed.
  for (int t = 10000; t < 29000; t += 350) script += std::to_string(t) + " tap Return 40\n";
  script += "31000 close\n31200 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script), tree.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string& said = run.errors;
  const auto host = [&](const std::string& file) { return " (" + tree / file + ")"; };
  ExpectSaidOnce(said, {"cannot load DATA\\FIELD\\MAP\\M_MAP27.BMG" + host("DATA/FIELD/MAP/M_MAP27.BMG"),
                        "truncated: it holds 10 of its 131072 bytes"});
  ExpectSaidOnce(said, {"cannot load DATA\\FIELD\\CHR\\MIN_00_A.ACF" + host("DATA/FIELD/CHR/MIN_00_A.ACF"),
                        "truncated: it holds"});
  ExpectSaidOnce(said, {"DATA\\GRP\\WINDOW.CGR" + host("DATA/GRP/WINDOW.CGR"),
                        "is damaged: truncated: its compressed stream gives"});
  ExpectSaidOnce(said, {"DATA\\Battle\\Scr\\Chr_05.vsr" + host("DATA/BATTLE/Scr/Chr_05.vsr"),
                        "is damaged: it has no label 250 for an action"});
  ExpectSaidOnce(
      said, {"DATA\\Battle\\Scr\\BattSCom.vsr" + host("DATA/BATTLE/Scr/BattSCom.vsr"), "is damaged: it has no label"});
  EXPECT_EQ(Count(said, "MapData.PAK member M_MAP27"), 0) << said;
  EXPECT_EQ(Count(said, "MapChr.PAK member MIN_00_A"), 0) << said;
  ExpectSaidOnce(said, {"cannot load data\\grp\\BPlate.BMP" + host("DATA/GRP/BPlate.BMP"), "malformed: "});
  EXPECT_EQ(Count(said, "GRP.PAK member BPlate"), 0) << said;
  int scripts = 0;
  for (const std::string& l : run.trace) scripts += l.rfind("battle script ", 0) == 0;
  EXPECT_GT(scripts, 4) << "the battle went on";
}

// A new game arriving on section 27 whose loose map has an impossible width
// and whose loose event script (standing before the archive's) stops at a
// byte that is no instruction in its arrival event; effect 0's data chunk is
// longer than the file (the field menu plays it); the settings name a file as
// the audio root.
TEST(DamagedData, ANewGameArrivingOnABrokenMap) {
  const TreeCopy tree;
  std::vector<uint8_t> mpd = tree.Read("DATA/FIELD/MAP/M_MAP27.MPD");
  ASSERT_GE(mpd.size(), 262216u + 4);
  for (int i = 0; i < 4; ++i) mpd[262212 + i] = i < 3 ? 0xFF : 0x7F;  // the width
  tree.Write("DATA/FIELD/MAP/M_MAP27.MPD", mpd);
  tree.Write("DATA/EVENT/SCR/MAP_027.VSR", {0xFE, 0xFF, 0x9C, 0x00});
  std::vector<uint8_t> se = tree.Read("DATA/SOUND/SE/000.WAV");
  for (size_t i = 12; i + 8 <= se.size(); i += 8 + (se[i + 4] | se[i + 5] << 8 | se[i + 6] << 16 | se[i + 7] << 24))
    if (std::string(se.begin() + i, se.begin() + i + 4) == "data") {
      se[i + 5] = static_cast<uint8_t>(se[i + 5] + 4);  // 1024 bytes more than it holds
      break;
    }
  tree.Write("DATA/SOUND/SE/000.WAV", se);
  const std::string audio = tree / "music.txt";
  std::ofstream(audio) << "not a folder";
  const std::string settings = tree / "settings.ini";
  std::ofstream(settings) << "[Software\\KZP\\MIRVALEK]\nAudioRoot = \"" << audio << "\"\n";
  const ProgramRun run = RunProgram(
      FromTitle("2000 tap Return 40\n3500 tap Return 40\n3900 tap Return 40\n4500 close\n4700 tap Return 40\n"),
      tree.path(), "", settings);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string& said = run.errors;
  ExpectSaidOnce(said, {"cannot load DATA\\FIELD\\MAP\\M_MAP27.MPD (" + tree / "DATA/FIELD/MAP/M_MAP27.MPD)",
                        "malformed: its width of 2147483647 cells is not 0 to 256"});
  EXPECT_EQ(Count(said, "MapData.PAK member M_MAP27.MPD"), 0) << said;
  ExpectSaidOnce(said, {"DATA\\EVENT\\SCR\\MAP_027.VSR (" + tree / "DATA/EVENT/SCR/MAP_027.VSR) is damaged: ",
                        "the event stops at byte 2: byte 0x9C is no instruction"});
  ExpectSaidOnce(said, {"the audio root " + audio + " cannot be used: it is a file, not a folder"});
  ExpectSaidOnce(said, {"cannot load DATA\\SOUND\\SE\\000.WAV (" + tree / "DATA/SOUND/SE/000.WAV)",
                        "truncated: its data chunk claims"});
  EXPECT_EQ(Count(said, "no such host path"), 0) << said;
}

// A new game whose start map is noise: that is said, and nothing else. She
// stands on a map that did not load, whose edges lead nowhere: no section
// beyond them is entered, nor said missing.
TEST(DamagedData, ANewGameOnANoiseStartMapCrossesNoEdge) {
  const TreeCopy tree;
  tree.Noise("DATA/FIELD/MAP/M_MAP27.MPD", 4000);
  const ProgramRun run = RunProgram(FromTitle("2000 tap Return 40\n4000 close\n4200 tap Return 40\n"), tree.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ExpectSaidOnce(run.errors, {"cannot load DATA\\FIELD\\MAP\\M_MAP27.MPD (" + tree / "DATA/FIELD/MAP/M_MAP27.MPD)",
                              "malformed: it does not begin with VMAP"});
  EXPECT_EQ(Count(run.errors, "oskavind:"), 1) << run.errors;
}

// A new game walking east into section 28 (as the battle run does) on a tree
// whose archive of battle sprites has lost the road's three enemies (group 1,
// the dog, the monkey and the grass snake): the road's battle starts all the
// same, its enemies drawn as nothing, and each lost file the battle looked for
// is said once, however many of that enemy stand in it.
TEST(DamagedData, ARoadWhoseEnemiesHaveNoSpritesStillFights) {
  const TreeCopy tree;
  const std::vector<std::string> lost = {"BCHR306A.ACF", "BCHR309A.ACF", "BCHR318A.ACF"};
  std::vector<uint8_t> pak = tree.Read("DATA/BATTLE/BCHR.PAK");
  ASSERT_GE(pak.size(), 8u);
  const size_t count = pak[4] | pak[5] << 8;
  int renamed = 0;
  for (size_t e = 0; e < count && 8 + 24 * (e + 1) <= pak.size(); ++e) {
    char* name = reinterpret_cast<char*>(&pak[8 + 24 * e]);
    for (const std::string& l : lost)
      if (std::string(name, strnlen(name, 16)) == l) name[0] = 'X', ++renamed;  // no longer found
  }
  ASSERT_EQ(renamed, 3);
  tree.Write("DATA/BATTLE/BCHR.PAK", pak);
  std::string script = "2000 tap Return 40\n4300 down Right\n";  // the prologue's page, then east
  script += "16000 up Right\n16300 close\n16500 tap Return 40\n";
  const ProgramRun run = RunProgram(FromTitle(script), tree.path());
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  ASSERT_FALSE(run.Starting("event ended: map 28").empty()) << "she reached section 28";
  EXPECT_EQ(run.Starting("field battle: map 28, group 1,").size(), 1u) << "the road's battle";
  int said = 0;
  for (const std::string& l : lost) {
    const int lines = Count(run.errors, "cannot load DATA\\BATTLE\\BCHR.PAK member " + l + " (");
    EXPECT_LE(lines, 1) << l << " in:\n" << run.errors;
    said += lines;
  }
  EXPECT_GE(said, 1) << "the battle's enemies are among the lost";
  EXPECT_EQ(Count(run.errors, "oskavind:"), said) << run.errors;
}

}  // namespace
