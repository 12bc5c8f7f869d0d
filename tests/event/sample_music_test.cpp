// Every music the sample tree asks for has its file in the tree: the music of
// each map it holds, the event scripts' music opcodes, the shows' music
// commands, and the program's own requests (the title, the battles, the
// training hall, the travel cut-in, the opening's CD track). A music without
// its file plays silence where the sample means to be heard.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "event/script.h"
#include "event/show.h"
#include "game/bgm.h"
#include "game/map_table.h"
#include "media/pak.h"
#include "media/sound.h"
#include "platform/files.h"
#include "platform/system.h"
#include "support/testing.h"

namespace {

constexpr const char* kScriptArchive = "DATA\\EVENT\\VSR.PAK";
constexpr const char* kMapArchive = "DATA\\FIELD\\MapData.PAK";
// The event script opcodes that ask for music, and the value of the first
// that plays the map's own; the show's command and its stop value.
constexpr uint8_t kOpBgm = 0x0B, kMapMusic = 128;
constexpr uint8_t kShowMusic = 0x01, kShowStop = 255;

// Who asks for what: a music number, or a CD track asked for directly
// (negative: -track).
using Requests = std::map<int, std::set<std::string>>;

// The names of an archive's members, in upper case.
std::set<std::string> MemberNames(const char* archive) {
  std::set<std::string> names;
  int count = 0;
  PakEntry* dir = PakReadDirectory(archive, &count);
  for (int i = 0; i < count; ++i) {
    std::string name = dir[i].Name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    names.insert(name);
  }
  PlatFree(dir);
  return names;
}

// The names of the scripts the tree holds: loose under DATA\EVENT\SCR\ and
// members of the archive.
std::set<std::string> ScriptNames() {
  std::set<std::string> names = MemberNames(kScriptArchive);
  const std::string loose = PlatResolvePath(nullptr, "DATA\\EVENT\\SCR", false);
  if (!loose.empty())
    for (const auto& e : std::filesystem::directory_iterator(loose)) names.insert(e.path().filename().string());
  return names;
}

// Walks a script's instructions (an event script's, or a show's), giving
// each music operand to add; false when a byte is neither a label nor an
// instruction.
bool WalkMusic(const std::string& name, bool show, Requests* requests) {
  uint32_t size = 0;
  uint8_t* script = EvtReadScriptFile(name.c_str(), &size);
  bool whole = script != nullptr;
  for (uint32_t pos = 0; whole && pos < size;) {
    if (script[pos] == EVT_LABEL_BYTE) {
      pos += 2;
      continue;
    }
    const uint32_t len = show ? ShowCommandLength(script, size, pos) : EvtInstructionLength(script, size, pos);
    whole = len > 0;
    const uint8_t op = script[pos], n = len > 1 ? script[pos + 1] : 0;
    if (show ? op == kShowMusic && n != kShowStop : op == kOpBgm && n != kMapMusic)
      (*requests)[n].insert(name + " at " + std::to_string(pos));
    pos += len;
  }
  PlatFree(script);
  return whole;
}

// The file a request plays, under the audio root (the tree's top); empty for
// music that plays the disc on from where it stands.
std::string FileOf(int request) {
  char name[40] = "";
  if (request < 0) {
    std::snprintf(name, sizeof name, "CD\\TRACK%02d.WAV", -request);
  } else if (request < BGM_COUNT) {
    const BgmEntry& e = gBgmTable[request];
    if (e.Source == BGM_SOURCE_WAV)
      std::snprintf(name, sizeof name, "BGM\\%s", gBgmFileNames[e.Index]);
    else if (e.Index > 0)
      std::snprintf(name, sizeof name, "CD\\TRACK%02d.WAV", e.Index);
  } else {
    return "no music " + std::to_string(request);
  }
  return name;
}

class SampleMusic : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0); }
  void TearDown() override { std::filesystem::current_path(old_); }
  TestModeScope testMode_;
  const std::filesystem::path old_ = std::filesystem::current_path();
};

TEST_F(SampleMusic, EveryMusicTheSampleAsksForHasItsFile) {
  Requests requests;
  // The map table's music of every map the tree holds.
  int maps = 0;
  const std::set<std::string> archived = MemberNames(kMapArchive);
  for (int id = 0; id < MAP_COUNT; ++id) {
    const char* stem = gMapDefs[id].Stem;
    if (!stem) continue;
    std::string mpd = std::string(stem) + ".MPD";
    if (!PlatFileExists(("DATA\\FIELD\\MAP\\" + mpd).c_str())) {
      for (char& c : mpd) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (!archived.count(mpd)) continue;
    }
    requests[gMapDefs[id].Music].insert("map " + std::to_string(id));
    ++maps;
  }
  EXPECT_GE(maps, 5) << "the sample's maps";
  // The scripts' music opcodes and the shows' music commands.
  const std::set<std::string> scripts = ScriptNames();
  EXPECT_GE(scripts.size(), 4u);
  for (const std::string& name : scripts) {
    const bool show = PlatStrICmp(name.c_str(), "Opening.VSR") == 0 || PlatStrICmp(name.c_str(), "Ending.VSR") == 0;
    EXPECT_TRUE(WalkMusic(name, show, &requests)) << name << " holds a byte that is no instruction";
  }
  // The program's own: the title's music, the field battles' two, the
  // training hall's battle and its music after it, the travel cut-in's, and
  // the CD track the opening plays.
  for (auto [music, who] : std::vector<std::pair<int, const char*>>{{17, "the title"},
                                                                    {9, "a field battle"},
                                                                    {10, "a field battle of the later episodes"},
                                                                    {10, "the training battle"},
                                                                    {3, "the training hall after its battle"},
                                                                    {3, "the travel cut-in"},
                                                                    {-2, "the opening"}})
    requests[music].insert(who);

  for (const auto& [music, who] : requests) {
    const std::string file = FileOf(music);
    if (file.empty()) continue;
    std::string by;
    for (const std::string& w : who) by += (by.empty() ? "" : ", ") + w;
    uint32_t bytes = 0;
    PlatWaveFormat format{};
    void* samples = SndReadWaveFile(file.c_str(), &bytes, &format);
    EXPECT_NE(samples, nullptr) << file << " is missing or unplayable; asked for by " << by;
    PlatFree(samples);
  }
}

}  // namespace
