// The four settings in a settings file of each test, and the options screen
// driven a pass at a time on the sample tree: the choices, the preview, the
// reset, key and pad capture, the key names and the key-assignment scene.
#include "app/options.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "event/scene.h"
#include "field/map_move.h"
#include "field/map_scene.h"
#include "game/bgm.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media.h"
#include "media/text.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/window.h"
#include "support/input.h"
#include "support/said.h"
#include "support/testing.h"

namespace {

constexpr const char* kKey = APP_SETTINGS_KEY;
constexpr int kDefaultKeys[6] = {200, 208, 203, 205, 28, 57};

// A KeySetup block of eight little-endian entries.
std::vector<uint8_t> Block(std::initializer_list<uint32_t> entries) {
  std::vector<uint8_t> b;
  for (uint32_t e : entries)
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(e >> (8 * i)));
  return b;
}

std::vector<uint32_t> StoredKeys() {
  uint8_t b[32] = {};
  if (!PlatSettingGetBinary(kKey, "KeySetup", b, sizeof b)) return {};
  std::vector<uint32_t> out;
  for (int i = 0; i < 8; ++i)
    out.push_back(b[4 * i] | b[4 * i + 1] << 8 | b[4 * i + 2] << 16 | static_cast<uint32_t>(b[4 * i + 3]) << 24);
  return out;
}

uint32_t Stored(const char* name) {
  uint32_t v = 0xDEAD;
  PlatSettingGetDword(kKey, name, &v);
  return v;
}

// Live settings as at start-up.
void LiveDefaults() {
  EvtSetWordSkip(1);
  SceneSetDrawInterval(2);
  SndSetBgmVolume(128);
  for (int i = 0; i < 6; ++i) InpSetKeyConfig(INP_KEY_UP + i, kDefaultKeys[i]);
  InpSetKeyConfig(INP_KEY_BUTTON3, 44);
  InpSetKeyConfig(INP_KEY_BUTTON4, 45);
  InpSetKeyConfig(INP_JOY_CONFIRM, 0);
  InpSetKeyConfig(INP_JOY_CANCEL, 0);
}

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.path() + "/settings.ini";
    setenv("OSKAVIND_SETTINGS", path_.c_str(), 1);
    PlatSettingsReload();
    LiveDefaults();
  }
  void TearDown() override {
    unsetenv("OSKAVIND_SETTINGS");
    PlatSettingsReload();
    LiveDefaults();
  }
  // Forgets the live values and reads the file again, as a new run does.
  int Restart() {
    LiveDefaults();
    PlatSettingsReload();
    return AppLoadSettings();
  }
  TempDir dir_;
  std::string path_;
};

TEST_F(SettingsFile, FirstRunWritesAllFourAndTheNextFindsThem) {
  EXPECT_EQ(AppLoadSettings(), 0);
  PlatSettingsReload();
  EXPECT_EQ(Stored("WordSkip"), 1u);
  EXPECT_EQ(Stored("FrameSkip"), 2u);
  EXPECT_EQ(Stored("BGMVolume"), 128u);
  EXPECT_EQ(StoredKeys(), (std::vector<uint32_t>{200, 208, 203, 205, 28, 57, 0, 0}));
  EXPECT_EQ(Restart(), 1);
}

TEST_F(SettingsFile, AMissingValueKeepsTheOthersAndTheKeySetUp) {
  const auto keys = Block({30, 31, 32, 33, 34, 35, 4, 8});
  PlatSettingSetDword(kKey, "WordSkip", 0);
  PlatSettingSetDword(kKey, "BGMVolume", 100);
  PlatSettingSetBinary(kKey, "KeySetup", keys.data(), keys.size());
  PlatSettingSetString(kKey, "AudioRoot", "/music");
  PlatSettingSetString(kKey, "AccessCode", "open");
  EXPECT_EQ(Restart(), 0);
  EXPECT_EQ(EvtGetWordSkip(), 0);
  EXPECT_EQ(SceneGetDrawInterval(), 2);
  EXPECT_EQ(SndGetBgmVolume(), 100);
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_CONFIRM), 34);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CANCEL), 8);
  PlatSettingsReload();
  EXPECT_EQ(Stored("FrameSkip"), 2u);
  EXPECT_EQ(Stored("WordSkip"), 0u);
  EXPECT_EQ(StoredKeys(), (std::vector<uint32_t>{30, 31, 32, 33, 34, 35, 4, 8}));
  std::string s;
  EXPECT_TRUE(PlatSettingGetString(kKey, "AudioRoot", &s));
  EXPECT_EQ(s, "/music");
  EXPECT_TRUE(PlatSettingGetString(kKey, "AccessCode", &s));
  EXPECT_EQ(s, "open");
}

TEST_F(SettingsFile, InvalidValuesTakeTheirDefaults) {
  // Each is said on standard error, once, with the setting's line and why.
  struct Case {
    const char* what;
    uint32_t wordSkip, frameSkip, volume;
    std::vector<uint8_t> keys;
    const char* said;
  } cases[] = {
      {"word skip 5", 5, 3, 80, Block({30, 31, 32, 33, 34, 35, 1, 2}),
       "\"WordSkip = dword:00000005\" is not used: it is 5, not 0 to 1; the default 1 is used"},
      {"frame skip 0", 0, 0, 80, Block({30, 31, 32, 33, 34, 35, 1, 2}), "FrameSkip = dword:00000000"},
      {"frame skip 6", 0, 6, 80, Block({30, 31, 32, 33, 34, 35, 1, 2}), "it is 6, not 1 to 5; the default 2 is used"},
      {"volume 129", 0, 3, 129, Block({30, 31, 32, 33, 34, 35, 1, 2}), "it is 129, not 0 to 128"},
      {"volume ffffffff", 0, 3, 0xFFFFFFFF, Block({30, 31, 32, 33, 34, 35, 1, 2}),
       "\"BGMVolume = dword:ffffffff\" is not used: it is 4294967295, not 0 to 128; the default 128 is used"},
      {"key 256", 0, 3, 80, Block({30, 31, 32, 33, 256, 35, 1, 2}),
       "is not used: key 5 is 256, not a scan code of 0 to 255; its default is used"},
      {"key -1", 0, 3, 80, Block({30, 31, 32, 33, 0xFFFFFFFF, 35, 1, 2}), "key 5 is 4294967295"},
      {"short block", 0, 3, 80, Block({30, 31, 32, 33, 34, 35, 1}), "it holds 28 bytes where 32 are wanted"},
      {"one byte", 0, 3, 80, {0xFF}, "\"KeySetup = hex:ff\" is not used: it holds 1 bytes where 32 are wanted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlatSettingSetDword(kKey, "WordSkip", c.wordSkip);
    PlatSettingSetDword(kKey, "FrameSkip", c.frameSkip);
    PlatSettingSetDword(kKey, "BGMVolume", c.volume);
    PlatSettingSetBinary(kKey, "KeySetup", c.keys.data(), c.keys.size());
    ExpectOneLine(StderrOf([this] { EXPECT_EQ(Restart(), 0); }), {path_ + " line ", c.said});
    EXPECT_EQ(EvtGetWordSkip(), c.wordSkip <= 1 ? static_cast<int>(c.wordSkip) : 1);
    EXPECT_EQ(SceneGetDrawInterval(), c.frameSkip >= 1 && c.frameSkip <= 5 ? static_cast<int>(c.frameSkip) : 2);
    EXPECT_EQ(SndGetBgmVolume(), c.volume <= 128 ? static_cast<int>(c.volume) : 128);
    const bool shortBlock = c.keys.size() != 32;
    EXPECT_EQ(InpGetKeyConfig(INP_KEY_UP), shortBlock ? 200 : 30);
    EXPECT_EQ(InpGetKeyConfig(INP_KEY_CONFIRM), shortBlock || c.keys[16] != 34 ? 28 : 34);
    // The file now holds what is live, so the next run finds it all valid.
    EXPECT_EQ(Restart(), 1);
  }
}

TEST_F(SettingsFile, AStoredPadMaskOfZeroKeepsTheMaskFoundAtStartUp) {
  const auto keys = Block({200, 208, 203, 205, 28, 57, 0, 0});
  PlatSettingSetDword(kKey, "WordSkip", 1);
  PlatSettingSetDword(kKey, "FrameSkip", 2);
  PlatSettingSetDword(kKey, "BGMVolume", 128);
  PlatSettingSetBinary(kKey, "KeySetup", keys.data(), keys.size());
  LiveDefaults();
  InpSetKeyConfig(INP_JOY_CONFIRM, 1);  // a pad found at start-up
  InpSetKeyConfig(INP_JOY_CANCEL, 2);
  PlatSettingsReload();
  EXPECT_EQ(AppLoadSettings(), 1);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CONFIRM), 1);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CANCEL), 2);
}

// The options screen over the sample tree, from the field.
class OptionsScreen : public SettingsFile {
 protected:
  void SetUp() override {
    SettingsFile::SetUp();
    old_ = std::filesystem::current_path();
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    PlatTestFocus(true);
    gJoyPresent = 0;
    LiveDefaults();
    gSceneId = SCENE_FIELD;
  }
  void TearDown() override {
    if (gSceneId == SCENE_OPTIONS) OptSceneLeave();
    gSceneId = SCENE_FIELD;
    gJoyPresent = 0;
    gJoyButtons = 0;
    MediaRelease();
    std::filesystem::current_path(old_);
    SettingsFile::TearDown();
  }
  // One pass of the current scene with these logical keys pressed.
  void Pass(std::initializer_list<int> pressed = {}) {
    SetFrameInput(pressed, {}, {});
    SceneProcess();
  }
  // One pass with a raw scan code pressed.
  void PassCode(int code) {
    SetFrameInput({}, {}, {});
    gKeyFramePress[code] = 1;
    gKeyFrameState[code] = INP_PRESSED;
    SceneProcess();
  }
  void Down(int n) {
    for (int i = 0; i < n; ++i) Pass({INP_KEY_DOWN});
  }
  // To the key list (state 16) from the main list on row 0.
  void OpenKeyList() {
    Down(3);
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gOptState, OPT_STATE_DEVICE);
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gOptState, OPT_STATE_KEY_LIST);
  }
  // To the pad list (state 18) from the main list on row 0, with a pad whose
  // rows hold buttons 1 and 2.
  void OpenPadList() {
    gJoyPresent = 1;
    InpSetKeyConfig(INP_JOY_CONFIRM, 1);
    InpSetKeyConfig(INP_JOY_CANCEL, 2);
    Down(3);
    Pass({INP_KEY_CONFIRM});
    Down(1);
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gOptState, OPT_STATE_PAD_LIST);
  }
  std::filesystem::path old_;
  TestModeScope testMode_;
};

TEST_F(OptionsScreen, IndexesComeFromTheLiveSettingsHeldToTheirLists) {
  struct Case {
    int wordSkip, interval, volume;
    int text, detail, vol;
  } cases[] = {
      {1, 2, 128, 0, 1, 0}, {0, 1, 100, 1, 0, 1}, {1, 5, 80, 0, 4, 2},
      {1, 2, 0, 0, 1, 2},   {1, 2, 255, 0, 1, 0}, {5, 2, 128, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EvtSetWordSkip(c.wordSkip);
    SceneSetDrawInterval(c.interval);
    SndSetBgmVolume(c.volume);
    gSceneId = SCENE_FIELD;
    OptSceneEnter();
    EXPECT_EQ(gSceneId, SCENE_OPTIONS);
    EXPECT_EQ(gOptTextIndex, c.text);
    EXPECT_EQ(gOptDetailIndex, c.detail);
    EXPECT_EQ(gOptVolumeIndex, c.vol);
    OptSceneLeave();
  }
}

TEST_F(OptionsScreen, DetailThreeHoldsAfterClosingAndTheFieldFrameIsRedrawn) {
  gFieldState = FIELD_STATE_WALKING;  // a game in progress, not a new one
  OptSceneEnter();
  Down(1);
  Pass({INP_KEY_CONFIRM});
  ASSERT_EQ(gOptState, OPT_STATE_DETAIL);
  EXPECT_EQ(gOptSubList->Cursor, 1);
  EXPECT_EQ(gOptMainList->CursorKind, 1);
  Down(1);
  EXPECT_EQ(gOptHelp, 10);
  Pass({INP_KEY_CONFIRM});
  EXPECT_EQ(gOptState, OPT_STATE_MAIN);
  EXPECT_EQ(gOptDetailIndex, 2);
  EXPECT_EQ(gOptMainList->Cursor, 0);
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(SceneGetDrawInterval(), 3);
  PlatSettingsReload();
  EXPECT_EQ(Stored("FrameSkip"), 3u);
  // The back surface holds the field's frame again (above the status window).
  std::vector<uint16_t> frame(640 * 480), back(640 * 480);
  UiDrawFieldFrame(frame.data(), 640, 480);
  GfxReadSurface(back.data(), nullptr);
  frame.resize(640 * 368);
  back.resize(640 * 368);
  EXPECT_TRUE(frame == back);
}

TEST_F(OptionsScreen, EveryChoiceReturnsTheMainCursorToRowZero) {
  OptSceneEnter();
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    Down(row);
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gOptState, OPT_STATE_TEXT + row);
    Down(1);
    Pass({INP_KEY_CONFIRM});
    EXPECT_EQ(gOptState, OPT_STATE_MAIN);
    EXPECT_EQ(gOptMainList->Cursor, 0);
    Pass();
  }
  EXPECT_EQ(gOptTextIndex, 1);
  EXPECT_EQ(gOptDetailIndex, 2);
  EXPECT_EQ(gOptVolumeIndex, 1);
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(EvtGetWordSkip(), 0);
  EXPECT_EQ(SndGetBgmVolume(), 100);
}

TEST_F(OptionsScreen, ThePreviewFollowsTheCursor) {
  OptSceneEnter();
  const int rows[6] = {2, 5, 3, 2, 0, 0};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(gOptPreviewRow, row);
    Pass();  // the help follows a pass later
    EXPECT_EQ(gOptHelp, row);
    if (rows[row]) {
      ASSERT_NE(gOptSubList, nullptr);
      EXPECT_EQ(gOptSubList->Count, rows[row]);
      EXPECT_EQ(gOptSubList->CursorKind, 1);
    } else {
      EXPECT_EQ(gOptSubList, nullptr);
    }
    Down(1);
  }
}

TEST_F(OptionsScreen, ResetRestoresTheDefaultsButNotTheExtraKeys) {
  for (int i = 0; i < 6; ++i) InpSetKeyConfig(INP_KEY_UP + i, 30 + i);
  InpSetKeyConfig(INP_KEY_BUTTON3, 16);
  InpSetKeyConfig(INP_KEY_BUTTON4, 17);
  InpSetKeyConfig(INP_JOY_CONFIRM, 8);
  EvtSetWordSkip(0);
  SceneSetDrawInterval(5);
  SndSetBgmVolume(80);
  OptSceneEnter();
  // Now down is 31 and confirm 34.
  for (int i = 0; i < 4; ++i) PassCode(31);
  PassCode(34);
  ASSERT_EQ(gOptState, OPT_STATE_RESET);
  EXPECT_EQ(gOptSubList->Cursor, 1);
  EXPECT_EQ(gOptHelp, 13);
  PassCode(30);
  PassCode(34);
  EXPECT_EQ(gOptState, OPT_STATE_MAIN);
  EXPECT_EQ(gOptTextIndex, 0);
  EXPECT_EQ(gOptDetailIndex, 1);
  EXPECT_EQ(gOptVolumeIndex, 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(InpGetKeyConfig(INP_KEY_UP + i), kDefaultKeys[i]);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CONFIRM), 1);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CANCEL), 2);
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_BUTTON3), 16);
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_BUTTON4), 17);
}

TEST_F(OptionsScreen, ThePadRowDoesNothingWithoutAPad) {
  OptSceneEnter();
  Down(3);
  Pass({INP_KEY_CONFIRM});
  Down(1);
  EXPECT_EQ(gOptHelp, 27);
  Pass({INP_KEY_CONFIRM});
  EXPECT_EQ(gOptState, OPT_STATE_DEVICE);
  EXPECT_EQ(gOptKeyList, nullptr);
}

// The key list fed through the keyboard's own path: the key's events, the
// input thread's polls and the frames' snapshots laid out on a millisecond
// clock in orders real time gives and the virtual clock does not: polls every
// 32 ms at every phase, frames in pairs run back to back every 66 ms, a poll
// between a pair's snapshot and its pass or between its two passes, pairs
// late by half a pair, and the press and its release at any millisecond. A
// press held for fewer than nine frames moves one row whatever the order;
// only a longer hold repeats.
TEST_F(OptionsScreen, APressInTheKeyListMovesOneRowWhateverTheOrderOfPollsAndFrames) {
  OptSceneEnter();
  OpenKeyList();
  enum Order { kPollBeforeThePair, kPollInTheFirstPass, kPollBetweenThePasses, kLatePairs };
  // Rows moved by one press of Down made at pressAt and held for holdMs.
  auto rowsMoved = [&](Order order, int pollPhase, int pressAt, int holdMs) {
    PlatTestKey("Down", false);
    InpClearKeys();
    gOptKeyList->Cursor = 0;
    const int down = 100 + pressAt, up = down + holdMs;
    for (int t = 0; t < up + 200; ++t) {
      if (t == down) PlatTestKey("Down", true);
      if (t == up) PlatTestKey("Down", false);
      const bool poll = (t - pollPhase) % 32 == 0;
      const int pair = t / 66, late = order == kLatePairs && pair % 2 ? 33 : 0;
      const bool frames = t == pair * 66 + late;
      const bool pollInPair = frames && (order == kPollInTheFirstPass || order == kPollBetweenThePasses);
      if (poll && !pollInPair) InpPoll();
      if (!frames) continue;
      InpUpdate();
      if (poll && order == kPollInTheFirstPass) InpPoll();
      SceneProcess();
      if (poll && order == kPollBetweenThePasses) InpPoll();
      InpUpdate();
      SceneProcess();
    }
    EXPECT_EQ(gOptState, OPT_STATE_KEY_LIST);
    return gOptKeyList->Cursor;
  };
  for (int holdMs : {40, 120, 200, 400}) {
    for (Order order : {kPollBeforeThePair, kPollInTheFirstPass, kPollBetweenThePasses, kLatePairs}) {
      std::string wrong;
      for (int pollPhase = 0; pollPhase < 32; pollPhase += 2)
        for (int pressAt = 0; pressAt < 66; pressAt += 5) {
          const int rows = rowsMoved(order, pollPhase, pressAt, holdMs);
          if (holdMs < 400 ? rows != 1 : rows < 2)
            wrong += " " + std::to_string(rows) + " (polls at " + std::to_string(pollPhase) + ", pressed at " +
                     std::to_string(pressAt) + ")";
        }
      EXPECT_EQ(wrong, "") << "held " << holdMs << " ms, order " << order;
    }
  }
  PlatTestKey("Down", false);
  PlatMsg msg{};
  while (PlatPeekMessage()) PlatGetMessage(&msg);  // the presses' key messages
}

TEST_F(OptionsScreen, KeyCaptureRefusesReservedAndTakenCodes) {
  OptSceneEnter();
  OpenKeyList();
  Pass({INP_KEY_CONFIRM});  // row 0, up
  ASSERT_EQ(gOptState, OPT_STATE_KEY_CAPTURE);
  EXPECT_EQ(gOptHelp, 20);
  for (int code : {1, 59, 63, 68, 87, 88, 208, 57}) {
    SCOPED_TRACE(code);
    PassCode(code);
    EXPECT_EQ(gOptState, OPT_STATE_KEY_CAPTURE);
    EXPECT_EQ(InpGetKeyConfig(INP_KEY_UP), 200);
  }
  PassCode(200);  // its own code is free to take again
  EXPECT_EQ(gOptState, OPT_STATE_KEY_LIST);
  Pass({INP_KEY_CONFIRM});
  PassCode(17);
  EXPECT_EQ(gOptState, OPT_STATE_KEY_LIST);
  EXPECT_EQ(InpGetKeyConfig(INP_KEY_UP), 17);
  EXPECT_EQ(gOptKeyList->Cursor, 0);
}

TEST_F(OptionsScreen, PadCaptureTakesTheLowestNewBitAndRefusesTheOtherRows) {
  OptSceneEnter();
  OpenPadList();
  Pass({INP_KEY_CONFIRM});  // row 0
  ASSERT_EQ(gOptState, OPT_STATE_PAD_CAPTURE);
  EXPECT_EQ(gOptHelp, 24);
  gJoyButtons = 0x2;  // the other row's button
  Pass();
  EXPECT_EQ(gOptState, OPT_STATE_PAD_CAPTURE);
  gJoyButtons = 0xC;  // two held: the lowest
  Pass();
  EXPECT_EQ(gOptState, OPT_STATE_PAD_LIST);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CONFIRM), 4);
  EXPECT_EQ(InpGetKeyConfig(INP_JOY_CANCEL), 2);
}

// Yellow ink in each character cell of a name drawn after a label.
void ExpectNameInked(const WinList* list, int row, int nameX, const std::string& utf8) {
  const int wide = list->Width - 16;
  const uint16_t yellow = GfxMakeColour(255, 255, 0);
  int x = nameX;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    const int w = b < 0x80 ? 9 : 18;
    bool ink = false;
    for (int y = row * 20; y < row * 20 + 20; ++y)
      for (int cx = x; cx < x + w && cx < wide; ++cx) ink |= list->Image[y * wide + cx] == yellow;
    EXPECT_TRUE(ink) << utf8.substr(i, len) << " of " << utf8;
    x += w;
    i += len;
  }
}

TEST_F(OptionsScreen, JapaneseKeyNamesDrawEveryCharacter) {
  for (int code : {29, 112, 121}) {
    SCOPED_TRACE(code);
    InpSetKeyConfig(INP_KEY_UP, code);
    gSceneId = SCENE_FIELD;
    OptSceneEnter();
    OpenKeyList();
    ExpectNameInked(gOptKeyList, 0, 81, PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, InpGetKeyName(code)));
    OptSceneLeave();
    InpSetKeyConfig(INP_KEY_UP, 200);
  }
  gSceneId = SCENE_FIELD;
  OptSceneEnter();
  OpenPadList();
  ExpectNameInked(gOptKeyList, 0, 81, PlatTextToUtf8(PLAT_CHARSET_SHIFTJIS, InpGetJoyButtonName(1)));
}

TEST_F(OptionsScreen, KeyAssignmentShowsATakenKeyFor17PassesThenAssignsSix) {
  OptSceneEnter();
  OptStartKeyAssign();
  ASSERT_EQ(gSceneId, SCENE_KEY_ASSIGN);
  PassCode(30);
  PassCode(30);  // taken: the notice
  // Presses during the notice are not recorded.
  for (int i = 0; i < 16; ++i) PassCode(40 + i);
  Pass();  // the notice ends
  for (int code : {31, 32, 33, 34, 35}) PassCode(code);
  SetFrameInput({}, {}, {});
  SceneDraw(1);
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/options-assign.bmp");
  PassCode(34);  // the yes/no list takes confirm, now still 28: none
  PassCode(28);
  EXPECT_EQ(gSceneId, SCENE_OPTIONS);
  const int want[6] = {30, 31, 32, 33, 34, 35};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(InpGetKeyConfig(INP_KEY_UP + i), want[i]);
}

}  // namespace
