// Save files and the save screen on the sample tree with a map 27 script
// that counts the passes of its after-load label: slot files written and
// read back, replaced crash-safely, damaged ones refused, games loaded from the
// field and the title, and the list's keys, mouse and question.
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/save_screen.h"
#include "app/title.h"
#include "event/scene.h"
#include "event/script.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/sample_fixture.h"
#include "game/scene.h"
#include "game/story.h"
#include "game/winlist.h"
#include "media/input.h"
#include "media/media.h"
#include "platform/encoding.h"
#include "support/input.h"
#include "support/said.h"
#include "support/testing.h"
#include "support/tool.h"
#include "tools/vsr_text.h"

namespace {

namespace fs = std::filesystem;

// Label 253 sets story byte 101 to 1 on its first pass and to 2 on a second,
// then waits for a key so that the event scene stays.
constexpr const char* kMapScript = R"(
label 253
  loadflag 4 101
  if 4 1 0
    setflag 101 2
  endif
  if 4 0 0
    setflag 101 1
  endif
  wait 0
  end
label 255
  end
)";
constexpr int kPassMark = 101;

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveGame : public SampleField {
 protected:
  void SetUp() override {
    const fs::path sample = OSKAVIND_BUILD_DIR "/sample/DATA";
    const fs::path data = fs::path(Folder()) / "DATA";
    fs::create_directories(data / "EVENT" / "SCR");
    for (const auto& e : fs::directory_iterator(sample))
      if (e.path().filename() != "EVENT") fs::create_directory_symlink(e.path(), data / e.path().filename());
    for (const auto& e : fs::directory_iterator(sample / "EVENT"))
      if (e.path().filename() != "SCR") fs::create_symlink(e.path(), data / "EVENT" / e.path().filename());
    for (const auto& e : fs::directory_iterator(sample / "EVENT" / "SCR"))
      fs::create_symlink(e.path(), data / "EVENT" / "SCR" / e.path().filename());
    std::vector<uint8_t> script;
    std::string error;
    ASSERT_TRUE(VsrAssemble(kMapScript, &script, &error)) << error;
    std::ofstream(data / "EVENT" / "SCR" / "MAP_027.VSR", std::ios::binary)
        .write(reinterpret_cast<const char*>(script.data()), static_cast<std::streamsize>(script.size()));
    saves_ = dir_.path() + "/xdg/oskavind";
    setenv("XDG_DATA_HOME", (dir_.path() + "/xdg").c_str(), 1);
    AppInitGameState();
    SampleField::SetUp();
    std::memset(gSaveSlots, 0, sizeof gSaveSlots);
  }
  void TearDown() override {
    if (gSceneId == SCENE_SAVE) SaveSceneLeave();
    EvtFreeScript();
    SampleField::TearDown();
    unsetenv("XDG_DATA_HOME");
  }
  std::string Folder() const override { return dir_.path() + "/tree"; }
  std::string Slot(int n) const { return saves_ + "/DATA000" + std::to_string(n) + ".DAT"; }
  // Writes slot n from the readable form with the data tool.
  void Build(int n, const std::string& text) {
    const std::string in = dir_.path() + "/form.txt";
    std::ofstream(in) << text;
    fs::create_directories(saves_);
    std::string said;
    ASSERT_EQ(Tool("save build " + in + " " + Slot(n), &said), 0) << text << said;
  }
  // A game to save: on map 27 at (700, 300), with marks in every saved part.
  void DirtyGame() {
    gActorPos[0] = {700, 300};
    std::strcpy(gLastTownName, "TOWN");
    for (int i = 0; i < 8; ++i) gEvtReg[i] = static_cast<uint8_t>(i + 1);
    gStoryFlags[STORY_EPISODE] = 3;
    gStoryFlags[77] = 9;
    gGameState.Chars[0].Level = 12;
    gPartyList[0] = 0;
    gPartyList[1] = 2;
    gMoney = 4321;
  }
  TempDir dir_;
  std::string saves_;
};

TEST_F(SaveGame, SlotThreeIsWrittenByteForByteAndListedAtOnce) {
  DirtyGame();
  ASSERT_EQ(SaveWriteSlot(3), 1);
  const std::vector<uint8_t> file = ReadBytes(Slot(3));
  ASSERT_EQ(file.size(), static_cast<size_t>(SAVE_FILE_SIZE));
  SaveHeader h;
  std::memcpy(&h, file.data(), sizeof h);
  EXPECT_EQ(std::string(h.Magic, 4), "QXN7");
  EXPECT_EQ(std::memcmp(h.MapName, gMapData.Name, 64), 0);
  EXPECT_EQ(std::string(h.TownName), "TOWN");
  EXPECT_EQ(std::string(h.MapScript), "MAP_027.VSR");
  for (size_t i = std::strlen(h.MapScript); i < sizeof h.MapScript; ++i) EXPECT_EQ(h.MapScript[i], 0) << i;
  for (size_t i = std::strlen(h.TownName); i < sizeof h.TownName; ++i) EXPECT_EQ(h.TownName[i], 0) << i;
  EXPECT_EQ(h.HeroLevel, 12);
  EXPECT_EQ(h.PartyList[0], 0);
  EXPECT_EQ(h.PartyList[1], 2);
  EXPECT_EQ(h.PartyList[7], CHAR_NONE);
  EXPECT_EQ(h.Padding[0], 0);
  EXPECT_EQ(h.Padding[1], 0);
  EXPECT_EQ(h.MapId, 27);
  EXPECT_EQ(h.X, 700);
  EXPECT_EQ(h.Y, 300);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(h.EvtRegs[i], i + 1);
  EXPECT_EQ(h.MapKind, MAP_KIND_WORLD);
  EXPECT_EQ(std::memcmp(file.data() + SAVE_HEADER_SIZE, &gGameState, sizeof gGameState), 0);
  EXPECT_FALSE(fs::exists(Slot(3) + ".tmp"));

  // Saved from the screen: the list shows the new slot as soon as it is written.
  SaveSceneEnter(1);
  gStoryFlags[77] = 10;
  gSaveCursor = 3;
  SaveAskConfirm();
  ASSERT_EQ(gSaveState, SAVE_STATE_CONFIRM);
  SaveConfirmAction();
  EXPECT_EQ(gSaveState, SAVE_STATE_LOAD_LIST);
  EXPECT_EQ(gSceneId, SCENE_SAVE);
  EXPECT_EQ(ReadBytes(Slot(3))[SAVE_HEADER_SIZE + offsetof(GameState, StoryFlags) + 77], 10);
  SaveHeader listed;
  ASSERT_EQ(SaveReadHeader(3, &listed), 1);
  EXPECT_EQ(std::memcmp(&listed, ReadBytes(Slot(3)).data(), sizeof listed), 0);
  EXPECT_EQ(SaveReadHeader(2, &listed), 0);
}

// A save cut off by a kill leaves its temporary file; the next start or save
// removes those of every slot, and nothing else in the folder.
TEST_F(SaveGame, TemporariesOfSavesCutOffGoAtTheNextStartOrSave) {
  const auto leave = [this] {
    for (int n : {1, 4}) std::ofstream(Slot(n) + ".tmp") << "half a save";
    std::ofstream(saves_ + "/notes.tmp") << "the player's";
  };
  leave();
  SaveClearStaleTemporaries();
  for (int n : {1, 4}) EXPECT_FALSE(fs::exists(Slot(n) + ".tmp")) << n;
  leave();
  ASSERT_EQ(SaveWriteSlot(0), 1);
  for (int n : {0, 1, 4}) EXPECT_FALSE(fs::exists(Slot(n) + ".tmp")) << n;
  EXPECT_TRUE(fs::exists(saves_ + "/notes.tmp"));
}

TEST_F(SaveGame, AFailedWriteKeepsTheOldSlotWhole) {
  DirtyGame();
  ASSERT_EQ(SaveWriteSlot(0), 1);
  const std::vector<uint8_t> before = ReadBytes(Slot(0));
  gStoryFlags[77] = 55;
  const char* faults[] = {"write of the header", "write of the game", "flush", "rename"};
  for (int f = 0; f < 4; ++f) {
    PlatTestFaultsRef() = PlatTestFaults{};
    if (f < 2) PlatTestFaultsRef().failReplaceWrite = f;
    PlatTestFaultsRef().failReplaceFlush = f == 2;
    PlatTestFaultsRef().failReplaceRename = f == 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveWriteSlot(0), 0) << faults[f];
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadBytes(Slot(0)), before) << faults[f];
    EXPECT_FALSE(fs::exists(Slot(0) + ".tmp")) << faults[f];
    EXPECT_NE(said.find("slot 1"), std::string::npos) << said;
  }
  PlatTestFaultsRef() = PlatTestFaults{};
  // Slot 5 and beyond are no slots: nothing is written.
  EXPECT_EQ(SaveWriteSlot(5), 0);
  EXPECT_FALSE(fs::exists(saves_ + "/DATA0005.DAT"));
}

TEST_F(SaveGame, DamagedFilesShowEmptyAndAreRefusedWithTheirFault) {
  const std::string good = "map 27\nx 700\ny 300\nscript \"MAP_027.VSR\"\nstory 0 3\n";
  struct Case {
    const char* form;
    const char* fault;
  } cases[] = {
      {"size 0\n", "0 bytes"},
      {"size 239\n", "239 bytes"},
      {"size 240\n", "240 bytes"},
      {"size 4535\n", "4535 bytes"},
      {"size 4537\n", "4537 bytes"},
      {"map -1\n", "map -1"},
      {"map 410\n", "map 410"},
      {"map 80\n", "map 80"},
      {"script \"..\\\\A.VSR\"\n", "not a plain file name"},
      {"script \"A\\\\B\"\n", "not a plain file name"},
      {"script \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"\n", "not ended"},
  };
  for (const Case& c : cases) {
    Build(1, good + c.form);
    testing::internal::CaptureStderr();
    SaveReadHeaders();
    std::string said = testing::internal::GetCapturedStderr();
    SaveHeader h;
    EXPECT_EQ(SaveReadHeader(1, &h), 0) << c.form;
    EXPECT_NE(said.find(c.fault), std::string::npos) << c.form << said;
    EXPECT_NE(said.find(Slot(1)), std::string::npos) << said;
    // Listed while sound, damaged since: the load refuses it and changes nothing.
    std::memcpy(gSaveSlots[1].Header.Magic, "QXN7", 4);
    const GameState game = gGameState;
    gSceneId = SCENE_SAVE;
    gSaveReturnScene = SCENE_TITLE;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveLoadSlot(1), 0) << c.form;
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.fault), std::string::npos) << said;
    EXPECT_EQ(std::memcmp(&game, &gGameState, sizeof game), 0) << c.form;
    EXPECT_EQ(gSceneId, SCENE_SAVE);
    EXPECT_EQ(gMapId, 27);
  }
  // Four zero bytes are an empty slot, said nowhere; any other magic is used.
  Build(1, "size 4\nmagic \"\"\n");
  testing::internal::CaptureStderr();
  SaveReadHeaders();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  Build(2, good + "magic \"XXXX\"\n");
  SaveReadHeaders();
  SaveHeader h;
  EXPECT_EQ(SaveReadHeader(1, &h), 0);
  ASSERT_EQ(SaveReadHeader(2, &h), 1);
  gSceneId = SCENE_SAVE;
  gSaveReturnScene = SCENE_FIELD;
  EXPECT_EQ(SaveLoadSlot(2), 1);
  EXPECT_EQ(gActorPos[0].x, 700);
}

// A slot whose header is sound but whose game holds what the game does not
// have (no one in its party, a character or an item id beyond its table) is a
// used slot: listed, said nowhere while the list opens, and loaded as it
// stands, which is said once in one line naming the list and the id. Only a
// file that cannot be read safely (its size here) shows as empty and is not
// loaded.
TEST_F(SaveGame, AGameWithNoPartyOrIdsBeyondTheTablesLoadsAndIsSaidOnce) {
  const std::string good = "map 27\nx 700\ny 300\nscript \"MAP_027.VSR\"\nstory 0 3\n";
  const auto openThrice = [] {
    for (int open = 0; open < 3; ++open) {
      gSceneId = SCENE_FIELD;
      SaveSceneEnter(0);
      SaveSceneLeave();
    }
  };
  struct Case {
    const char* form;
    const char* finding;
  } const cases[] = {
      {"party - - - - - - - -\n", "its party holds no one"},
      {"party 0 24 - - - - - -\n", "its party holds character 24, which does not exist"},
      {"poke 264 200 0\n", "its battle line-up holds character 200, which does not exist"},
      {"poke 3636 117 1\n", "its carried items hold item 373, which does not exist"},
      {"poke 4018 0 16\n", "its spare equipment holds item 4096, which does not exist"},
      {"poke 4158 254 255\n", "its valuables hold item 65534, which does not exist"},
      {"poke 3620 244 1\n", "character 23's equipment holds item 500, which does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    Build(3, good + c.form);
    EXPECT_EQ(StderrOf(openThrice), "");
    SaveHeader h;
    EXPECT_EQ(SaveReadHeader(3, &h), 1) << "a used slot";
    const std::vector<uint8_t> file = ReadBytes(Slot(3));
    const std::string said = StderrOf([&] {
      for (int load = 0; load < 2; ++load) {
        gSceneId = SCENE_SAVE;
        gSaveReturnScene = SCENE_FIELD;
        EXPECT_EQ(SaveLoadSlot(3), 1);
        EXPECT_EQ(std::memcmp(file.data() + SAVE_HEADER_SIZE, &gGameState, sizeof gGameState), 0);
        EXPECT_EQ(gActorPos[0].x, 700);
        EvtFreeScript();
      }
    });
    ExpectOneLine(said, {"the save file " + Slot(3) + " of slot 4 is loaded as it stands, though ", c.finding});
    gSceneId = SCENE_FIELD;
    AppInitGameState();
  }
  // None (0xFFFF) everywhere but one member is a game like any other.
  Build(3, good + "party - - - 2 - - - -\npoke 3636 255 255\n");
  EXPECT_EQ(StderrOf([] {
              SaveReadHeaders();
              gSceneId = SCENE_SAVE;
              gSaveReturnScene = SCENE_FIELD;
              EXPECT_EQ(SaveLoadSlot(3), 1);
              EvtFreeScript();
            }),
            "");
  // A file of the wrong size shows as empty, said once however often the
  // list opens, and is not loaded.
  Build(3, good + "size 4000\n");
  ExpectOneLine(StderrOf(openThrice), {"the save file " + Slot(3) + " of slot 4 is damaged: ",
                                       "it holds 4000 bytes, not 4536", "it shows as an empty slot"});
  SaveHeader h;
  EXPECT_EQ(SaveReadHeader(3, &h), 0);
  std::memcpy(gSaveSlots[3].Header.Magic, "QXN7", 4);
  const GameState game = gGameState;
  gSceneId = SCENE_SAVE;
  gSaveReturnScene = SCENE_FIELD;
  ExpectOneLine(StderrOf([] {
                  EXPECT_EQ(SaveLoadSlot(3), 0);
                  EXPECT_EQ(SaveLoadSlot(3), 0);
                }),
                {"it holds 4000 bytes, not 4536", "it is not loaded"});
  EXPECT_EQ(std::memcmp(&game, &gGameState, sizeof game), 0);
  gSceneId = SCENE_FIELD;
}

// A stale temporary file of a slot that is a link to a file outside the save
// folder: the save writes the slot and leaves that file as it was. A folder in
// its place fails the save in one line with the reason.
TEST_F(SaveGame, AStaleTemporaryLinkIsNotWrittenThrough) {
  DirtyGame();
  fs::create_directories(saves_);
  const std::string outside = dir_.path() + "/precious.txt";
  std::ofstream(outside) << "precious";
  fs::create_symlink(outside, Slot(0) + ".tmp");
  ASSERT_EQ(SaveWriteSlot(0), 1);
  EXPECT_EQ(ReadBytes(outside), std::vector<uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
  EXPECT_EQ(ReadBytes(Slot(0)).size(), static_cast<size_t>(SAVE_FILE_SIZE));
  EXPECT_FALSE(fs::is_symlink(Slot(0) + ".tmp"));
  fs::create_directory(Slot(1) + ".tmp");
  const std::string said = StderrOf([] { EXPECT_EQ(SaveWriteSlot(1), 0); });
  ExpectOneLine(said, {"cannot write the save of slot 2 (" + Slot(1) + ")", "a folder stands at " + Slot(1) + ".tmp",
                       "no file is made"});
  EXPECT_FALSE(fs::exists(Slot(1)));
}

TEST_F(SaveGame, AKindTwoPlaceTurnsBattlesOffAndOtherKindsOn) {
  for (int kind : {2, 1, 0}) {
    Build(0, "map 27\nx 700\ny 300\nscript \"MAP_027.VSR\"\nstory 0 3\nkind " + std::to_string(kind) + "\n");
    SaveReadHeaders();
    gEncounterRate = 77;
    gEncounterOff = 1;
    gSceneId = SCENE_SAVE;
    gSaveReturnScene = SCENE_FIELD;
    ASSERT_EQ(SaveLoadSlot(0), 1);
    EXPECT_EQ(gEncounterRate, kind == 2 ? 0 : 1) << kind;
    EXPECT_EQ(gEncounterOff, 1) << "the switch stays";
    EXPECT_EQ(gMapKind, kind);
  }
}

// From the field and from the title the loaded game ends in the event scene
// of label 253 on the saved map and place with its story. The loader starts
// the label and the screen's closing starts it again: from the title both
// starts run a first pass; from the field the loader's start comes while the
// save screen is current, whose switches run nothing, so one pass runs.
TEST_F(SaveGame, LoadingFromTheFieldAndTheTitleEndsInTheAfterLoadEvent) {
  for (int from : {SCENE_FIELD, SCENE_TITLE}) {
    Build(4, "map 27\nx 700\ny 300\nscript \"MAP_027.VSR\"\nstory 0 3\nstory 77 9\n");
    gStoryFlags[77] = 0;
    gStoryFlags[kPassMark] = 0;
    MapWarp(27, 682, 268);
    if (from == SCENE_TITLE) TitleSceneEnter();
    gSceneId = from;
    SaveSceneEnter(0);
    ASSERT_EQ(gSceneId, SCENE_SAVE);
    gSaveCursor = 4;
    ASSERT_EQ(SaveAskConfirm(), 1);
    ASSERT_EQ(SaveConfirmAction(), 1) << from;
    EXPECT_EQ(gSceneId, SCENE_EVENT) << from;
    EXPECT_EQ(gStoryFlags[kPassMark], from == SCENE_TITLE ? 2 : 1) << from;
    EXPECT_EQ(gStoryFlags[77], 9);
    EXPECT_EQ(gMapId, 27);
    EXPECT_EQ(gActorPos[0].x, 700);
    EXPECT_EQ(gActorPos[0].y, 300);
    EXPECT_EQ(gSaveLoaded, 1);
    EXPECT_EQ(gSaveScreen, nullptr);
    EXPECT_EQ(gTitleLogo, nullptr) << "the title is left";
    EvtFreeScript();
    gSceneId = SCENE_FIELD;
  }
}

// A map whose script has no after-load label (the sample town): the event
// that would end at once is not started, and the loaded game goes on on the
// field instead of staying on the save screen.
TEST_F(SaveGame, LoadingFromTheFieldOntoAMapWithoutTheLabelEndsOnTheField) {
  Build(4, "map 100\nx 560\ny 220\nscript \"MAP_100.VSR\"\nstory 0 3\n");
  MapWarp(27, 682, 268);
  gSceneId = SCENE_FIELD;
  SaveSceneEnter(0);
  gSaveCursor = 4;
  ASSERT_EQ(SaveAskConfirm(), 1);
  ASSERT_EQ(SaveConfirmAction(), 1);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gMapId, 100);
  EXPECT_EQ(gSaveScreen, nullptr);
}

TEST_F(SaveGame, TheListShowsTheFilesLocalDate) {
  Build(0, "map 27\nx 700\ny 300\n");
  setenv("TZ", "UTC", 1);
  tzset();
  std::tm when{};
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  const time_t t = timegm(&when);
  utimbuf times{t, t};
  ASSERT_EQ(utime(Slot(0).c_str(), &times), 0);
  SaveReadHeaders();
  EXPECT_EQ(SaveSlotDate(0), " 3/ 4  5:06");
  unsetenv("TZ");
  tzset();
}

// A slot is labelled with the last town entered, whatever the kind of the
// map it was saved on; with no town yet, with the map's name.
TEST_F(SaveGame, TheLabelIsTheLastTownElseTheMap) {
  struct Case {
    const char* form;
    const char* place;  // as UTF-8
  } const cases[] = {
      {"kind 0\nmapname \"東海道\"\ntown \"江戶城下\"\n", "江戶城下"},
      {"kind 0\nmapname \"東海道\"\n", "東海道"},
      {"kind 1\nmapname \"江戶城下\"\ntown \"江戶城下\"\n", "江戶城下"},
      {"kind 2\nmapname \"暗室\"\ntown \"江戶城下\"\n", "江戶城下"},
      {"kind 2\nmapname \"暗室\"\n", "暗室"},
  };
  for (const Case& c : cases) {
    Build(0, std::string("map 27\nx 700\ny 300\n") + c.form);
    SaveReadHeaders();
    std::string place;
    ASSERT_TRUE(PlatUtf8ToBig5(c.place, &place));
    EXPECT_EQ(SaveSlotPlace(0), place) << c.form;
  }
}

TEST_F(SaveGame, KeysRepeatWhenHeldAndWrap) {
  gSaveCursor = 0;
  SetFrameInput({INP_KEY_UP}, {}, {});
  SaveListKeys();
  EXPECT_EQ(gSaveCursor, 4) << "up from the first slot wraps";
  SetFrameInput({INP_KEY_DOWN}, {}, {});
  SaveListKeys();
  EXPECT_EQ(gSaveCursor, 0) << "down from the last wraps";
  // Held: no move for 7 frames, then one on every odd count.
  std::vector<int> seen;
  for (int frame = 1; frame <= 12; ++frame) {
    SetFrameInput({}, {INP_KEY_DOWN}, {});
    SaveListKeys();
    seen.push_back(gSaveCursor);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2}));
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  EXPECT_EQ(SaveListKeys(), 1);
}

TEST_F(SaveGame, TheMouseChoosesTheBoxUnderItAndNeverPicksSlotFive) {
  struct Case {
    int y, cursor;
  } cases[] = {{25, 5}, {26, 0}, {89, 0}, {90, 5}, {96, 1}, {369, 4}, {370, 5}};
  for (const Case& c : cases) {
    gSaveCursor = 2;
    SetFrameInput({}, {}, {300, c.y, true});
    EXPECT_EQ(SaveListMouse(), 0) << c.y;
    EXPECT_EQ(gSaveCursor, c.cursor) << c.y;
  }
  // A second press between the boxes confirms nothing, and the next key
  // check puts the cursor on slot 0.
  gSaveMode = 1;
  for (int press = 0; press < 2; ++press) {
    SetFrameInput({}, {}, {300, 25, true});
    EXPECT_EQ(SaveListPick(), 0);
    EXPECT_EQ(gSaveCursor, 5);
  }
  SetFrameInput({}, {}, {});
  EXPECT_EQ(SaveListPick(), 0);
  EXPECT_EQ(gSaveCursor, 0);
  // Outside the column nothing changes; a press on the chosen box confirms.
  gSaveCursor = 1;
  SetFrameInput({}, {}, {47, 100, true});
  EXPECT_EQ(SaveListMouse(), 0);
  SetFrameInput({}, {}, {591, 100, true});
  EXPECT_EQ(SaveListMouse(), 1);
}

TEST_F(SaveGame, NoReturnsToTheListAndAFailedLoadKeepsTheQuestion) {
  Build(2, "map 27\nx 700\ny 300\n");
  SaveSceneEnter(0);
  // An empty slot is not offered in load mode.
  gSaveCursor = 1;
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  SaveSceneProcess();
  EXPECT_EQ(gSaveState, SAVE_STATE_LOAD_LIST);
  gSaveCursor = 2;
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  SaveSceneProcess();
  ASSERT_EQ(gSaveState, SAVE_STATE_CONFIRM);
  ASSERT_NE(gSaveYesNo, nullptr);
  gSaveYesNo->Cursor = 1;  // "no"
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  SaveSceneProcess();
  EXPECT_EQ(gSaveState, SAVE_STATE_LOAD_LIST);
  EXPECT_EQ(gSaveYesNo, nullptr);
  // The file goes bad after it was listed: the question stays.
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  SaveSceneProcess();
  ASSERT_EQ(gSaveState, SAVE_STATE_CONFIRM);
  fs::resize_file(Slot(2), 100);
  gSaveYesNo->Cursor = 0;
  testing::internal::CaptureStderr();
  SetFrameInput({INP_KEY_CONFIRM}, {}, {});
  SaveSceneProcess();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(gSaveState, SAVE_STATE_CONFIRM);
  EXPECT_NE(gSaveYesNo, nullptr);
  EXPECT_EQ(gSceneId, SCENE_SAVE);
  // Cancel leaves the screen for the scene that opened it.
  SetFrameInput({INP_KEY_CANCEL}, {}, {});
  SaveSceneProcess();
  SetFrameInput({INP_KEY_CANCEL}, {}, {});
  SaveSceneProcess();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

}  // namespace
