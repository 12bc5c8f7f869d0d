// Debug mode on the sample tree's field: the access code, the hot keys, the
// menu and its dialogs, the overlay and the screenshots.
#include "app/debug.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/app.h"
#include "battle/debug.h"
#include "field/sample_fixture.h"
#include "game/clock.h"
#include "game/party.h"
#include "game/story.h"
#include "media/text.h"
#include "messages.h"
#include "platform/display.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/settings_file.h"
#include "support/text.h"

namespace {

void Tap(const char* key) {
  PlatTestKey(key, true);
  PlatTestKey(key, false);
}

// Keys and text for the next modal loop, shortly after now.
void Soon(std::function<void()> fn) { PlatTestAt(PlatGetTickCount() + 40, std::move(fn)); }

intptr_t Key(uintptr_t vk) { return AppWndProc(gMainWnd, PLAT_MSG_KEYDOWN, vk, 0); }

void TypeText(const char* text) {
  for (const char* c = text; *c; ++c) AppWndProc(gMainWnd, PLAT_MSG_CHAR, static_cast<unsigned char>(*c), 0);
}

class DebugField : public SampleField {
 protected:
  void SetUp() override {
    SampleField::SetUp();
    // The menu and the dialogs read the queue: only the keys of this test.
    DropQueuedMessages();
    UseAccessCode("abc");
    gDebugMode = 1;
    gDebugOverlay = 0;
    SceneSetFrameRate(30);
  }
  void TearDown() override {
    gDebugMode = 0;
    gDebugOverlay = 0;
    UseAccessCode(nullptr);
    SceneSetFrameRate(30);
    BattDebugSetDetail(0);
    BattDebugSetFleeEnds(0);
    DropQueuedMessages();
    SampleField::TearDown();
  }
  void UseAccessCode(const char* code) {
    SettingsFileScope file(dir_.path() + "/settings.ini", AccessCodeSettings(code));
    AppLoadAccessCode();
  }
  TempDir dir_;
};

TEST_F(DebugField, NothingActsBeforeTheAccessCode) {
  struct Case {
    const char* code;  // the setting; null: unset
    const char* typed;
    int on;
  } cases[] = {{nullptr, "abc", 0}, {"", "abc", 0}, {"abc", "abc", 1}, {"abc", "axc", 0}};
  for (const Case& c : cases) {
    UseAccessCode(c.code);
    gDebugMode = 0;
    gDebugOverlay = 0;
    TypeText(c.typed);
    Key(PLAT_VK_TAB);
    AppWndProc(gMainWnd, PLAT_MSG_COMMAND, 40005, 0);
    EXPECT_EQ(gDebugMode, c.on) << c.typed;
    // Before the code a key goes on to the system; after it the keys are taken.
    EXPECT_EQ(gDebugOverlay, c.on ? 2 : 0) << c.typed;
  }
}

TEST_F(DebugField, HotKeys) {
  for (int expected : {1, 2, 0}) {
    EXPECT_EQ(Key(PLAT_VK_TAB), 0);
    EXPECT_EQ(gDebugOverlay, expected);
  }
  const int walls = MapGetWallCheck(), off = MapGetEncounterOff();
  Key('1');
  EXPECT_EQ(MapGetWallCheck(), !walls);
  Key('1');
  EXPECT_EQ(MapGetWallCheck(), walls);
  Key('2');
  EXPECT_EQ(MapGetEncounterOff(), !off);
  Key('2');
  EXPECT_EQ(MapGetEncounterOff(), off);
  Key('3');
  EXPECT_EQ(SceneGetFrameRate(), 333);  // 256 has a period of 3 ms
  Key('3');
  EXPECT_EQ(SceneGetFrameRate(), 30);
  gMoney = 995000;
  Key('G');
  EXPECT_EQ(gMoney, 999999);
  MapSetClock(6000);
  Key('H');
  EXPECT_EQ(MapGetClock(), 112);
  int levels[6];
  for (int c = 0; c < 6; ++c) levels[c] = gGameState.Chars[c].Level = 5;
  Key('L');
  for (int c = 0; c < 6; ++c) EXPECT_EQ(gGameState.Chars[c].Level, levels[c] + 1) << c;
  EXPECT_EQ(Key('Q'), 0);  // every key is taken in debug mode
}

TEST_F(DebugField, MenuCommandsByExactId) {
  struct Case {
    uintptr_t id;
    std::function<bool()> done;
  } cases[] = {
      {40065, [] { return gMapId == 145; }},
      {40057, [] { return gMapId == 0; }},
      {40032, [] { return gMapId == 28; }},
      // Walls and episodes lie in the warp range and warp nowhere.
      {40031, [] { return MapGetWallCheck() == 0 && gMapId == 28; }},
      {40030, [] { return MapGetWallCheck() == 1 && gMapId == 28; }},
      {40005, [] { return gDebugOverlay == 2; }},
      {40006, [] { return gDebugOverlay == 0; }},
      {40003, [] { return MapGetEncounterOff() == 1; }},
      {40001, [] { return MapGetEncounterOff() == 0; }},
      {40009, [] { return gBattDebugDetail == 1; }},
      {40095, [] { return gBattDebugDetail == 0; }},
      {40096, [] { return gBattDebugFleeEnds == 1; }},
      {40097, [] { return gBattDebugFleeEnds == 0; }},
      {40068, [] { return gEncounterRate == 0x8000; }},
      {40067, [] { return gEncounterRate == 1; }},
      {40094, [] { return SceneGetFrameRate() == 4; }},
      {40008, [] { return SceneGetFrameRate() == 333; }},
      {40007, [] { return SceneGetFrameRate() == 30; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AppWndProc(gMainWnd, PLAT_MSG_COMMAND, c.id, 0), 0);
    EXPECT_TRUE(c.done()) << c.id;
  }
  const int map = gMapId;
  EXPECT_EQ(DbgMenuCommand(40002), 0);  // no command of the menu
  EXPECT_EQ(DbgWarp(40058), 0);
  EXPECT_EQ(gMapId, map);
}

// Alt or F10 loads and attaches the menu and opens it; its close puts the back
// surface onto the primary, and the chosen warp comes as the next message.
TEST_F(DebugField, MenuOpensByKeysAndItsWarpComesAfterTheClose) {
  gMainWnd = PlatWindowCreate("MIRVALEK", "Oskavind", AppWndProc);
  ASSERT_NE(gMainWnd, nullptr);
  PlatSurfaceFill(gBackSurface, nullptr, 0x1234);
  PlatSurfaceFill(gFrontSurface, nullptr, 0);
  Soon([] {
    for (const char* k : {"Right", "Down", "Right", "Return"}) Tap(k);
  });
  AppWndProc(gMainWnd, PLAT_MSG_SYSCOMMAND, PLAT_SC_KEYMENU, 0);
  EXPECT_EQ(gDebugMenu, nullptr);
  EXPECT_EQ(PlatGetMenu(gMainWnd), nullptr);
  PlatLock lock;
  ASSERT_TRUE(PlatSurfaceLock(gFrontSurface, &lock));
  EXPECT_EQ(lock.pixels[100 * lock.pitchBytes / 2 + 100], 0x1234);
  PlatSurfaceUnlock(gFrontSurface);
  EXPECT_EQ(gMapId, 27);
  PlatMsg msg;
  while (PlatPeekMessage() && PlatGetMessage(&msg))
    if (msg.id == PLAT_MSG_COMMAND) PlatDispatchMessage(&msg);
  EXPECT_EQ(gMapId, 28);
  PlatWindowDestroy(gMainWnd);
  gMainWnd = nullptr;
}

TEST_F(DebugField, EpisodeDialog) {
  struct Case {
    std::function<void()> input;
    int result, episode;
  } cases[] = {
      // OK stores and stays open; 取消 then ends with 0.
      {[] {
         PlatTestText("12");
         Tap("Return");
         Tap("Tab");
         Tap("Tab");
         Tap("Tab");
         Tap("Return");
       },
       0, 12},
      // No number stores nothing and stays open; Esc ends with 0.
      {[] {
         PlatTestText("abc");
         Tap("Return");
         Tap("Escape");
       },
       0, 1},
      // The episode is a story byte: 300 keeps its low byte.
      {[] {
         PlatTestText("300");
         Tap("Tab");
         Tap("Tab");
         Tap("Return");
       },
       1, 44},
  };
  for (const Case& c : cases) {
    EvtSetEpisode(1);
    Soon(c.input);
    EXPECT_EQ(PlatDialogBox(115, gMainWnd, DbgEpisodeDlgProc), c.result);
    EXPECT_EQ(EvtGetEpisode(), c.episode);
  }
  // 執行 from the menu runs the episode typed.
  Soon([] {
    PlatTestText("1");
    Tap("Tab");
    Tap("Tab");
    Tap("Return");
  });
  DbgMenuCommand(40058);
  EXPECT_EQ(SceneGetId(), SCENE_EVENT);
}

TEST_F(DebugField, RunEpisodeWithAndWithoutLabelZero) {
  EvtSetEpisode(2);  // no EVT_002
  EXPECT_EQ(DbgRunEpisode(), 0);
  EXPECT_EQ(EvtGetEpisode(), 3);
  EXPECT_EQ(SceneGetId(), SCENE_FIELD);
  EvtSetEpisode(1);
  EXPECT_EQ(DbgRunEpisode(), 1);
  EXPECT_EQ(SceneGetId(), SCENE_EVENT);
  EXPECT_EQ(EvtGetEpisode(), 1);
}

// The ASCII of what the overlay drew since the last clear, markup dropped.
std::string RecordedAscii() {
  std::string s;
  for (const TxtGlyph& g : gRecordedGlyphs)
    if (g.codepoint && g.codepoint < 128) s.push_back(static_cast<char>(g.codepoint));
  return s;
}

TEST_F(DebugField, OverlayLevelsScenesAndFrames) {
  gTxtRasteriser = RecordGlyph;
  struct Case {
    int level, scene, is565;
    bool field, mask;
    const char* layout;
  } cases[] = {{0, SCENE_FIELD, 1, false, false, ""},
               {1, SCENE_FIELD, 1, true, false, ""},
               {1, SCENE_STATUS, 1, false, false, ""},
               {2, SCENE_FIELD, 1, true, true, "(565)"},
               {2, SCENE_STATUS, 0, false, true, "(555)"}};
  for (const Case& c : cases) {
    gDebugOverlay = static_cast<uint8_t>(c.level);
    gSceneId = c.scene;
    gIs565 = static_cast<uint16_t>(c.is565);
    gRecordedGlyphs.clear();
    DbgDrawOverlay();
    const std::string text = RecordedAscii();
    EXPECT_EQ(text.find("Event") != std::string::npos, c.field) << c.level << " " << c.scene;
    EXPECT_EQ(text.find("MAP 27 ( 42, 16)") != std::string::npos, c.field) << text;
    EXPECT_EQ(text.find("Bit Mask") != std::string::npos, c.mask) << text;
    if (c.mask) {
      EXPECT_NE(text.find(std::string("Bit Mask") + c.layout), std::string::npos) << text;
    }
  }
  gIs565 = 1;
  gSceneId = SCENE_FIELD;
  // Skipped frames have the overlay too; a forced draw has none.
  gDebugOverlay = 2;
  SceneSetDrawInterval(2);
  SceneResetPacing();
  for (int force : {0, 1}) {
    gRecordedGlyphs.clear();
    SceneDraw(force);  // the first pass is a skipped frame
    EXPECT_EQ(RecordedAscii().find("Bit Mask") != std::string::npos, force == 0) << force;
  }
  gTxtRasteriser = TxtRasteriseGlyph;
}

class Screenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    pictures_ = dir_.path() + "/pics";
    setenv("XDG_PICTURES_DIR", pictures_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_PICTURES_DIR");
    gIs565 = 1;
  }
  std::vector<uint8_t> Read(const char* name) {
    std::ifstream in(pictures_ + "/oskavind/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  TempDir dir_;
  std::string pictures_;
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(Screenshot, WritesA24BitPictureInEitherLayout) {
  for (int is565 : {1, 0}) {
    gIs565 = static_cast<uint16_t>(is565);
    std::fill(std::begin(gScreenBuf), std::end(gScreenBuf), is565 ? 0xF800 : 0x7C00);
    gScreenBuf[0] = 0x001F;  // top-left blue: the last row of the file
    std::fill(std::begin(gWorkScreenBuf), std::end(gWorkScreenBuf), 0x5555);
    ASSERT_EQ(AppSaveScreenshot(is565 ? 0 : 1), 1);
    const std::vector<uint8_t> b = Read(is565 ? "SCENE000.BMP" : "SCENE001.BMP");
    ASSERT_EQ(b.size(), 921654u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), 921654u);
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 640u);
    EXPECT_EQ(Le32(b, 22), 480u);
    EXPECT_EQ(b[28], 24);
    EXPECT_EQ((std::vector<uint8_t>{b[54], b[55], b[56]}), (std::vector<uint8_t>{0, 0, 248}));
    const size_t topLeft = 54 + 479 * 640 * 3;
    EXPECT_EQ((std::vector<uint8_t>{b[topLeft], b[topLeft + 1], b[topLeft + 2]}), (std::vector<uint8_t>{248, 0, 0}));
    EXPECT_EQ(gWorkScreenBuf[12345], 0x5555);  // the table has a block of its own
  }
}

TEST_F(Screenshot, NeverOverwritesAndFailsWithoutAFolder) {
  mkdir(pictures_.c_str(), 0700);
  mkdir((pictures_ + "/oskavind").c_str(), 0700);
  std::ofstream(pictures_ + "/oskavind/SCENE000.BMP") << "kept";
  ASSERT_EQ(AppSaveScreenshot(0), 1);
  EXPECT_EQ(Read("SCENE000.BMP").size(), 4u);
  EXPECT_EQ(Read("SCENE001.BMP").size(), 921654u);
  // A file where the folder should be: nothing can be written.
  std::ofstream(dir_.path() + "/file") << "x";
  setenv("XDG_PICTURES_DIR", (dir_.path() + "/file").c_str(), 1);
  EXPECT_EQ(AppSaveScreenshot(5), 0);
  struct stat st;
  EXPECT_NE(stat((dir_.path() + "/file/oskavind/SCENE005.BMP").c_str(), &st), 0);
}

}  // namespace
