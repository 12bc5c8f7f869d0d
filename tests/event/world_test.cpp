// The script's world instructions on a small fixture map: chests, items and
// money, the facing of 88, tiles and actors, healing, the hand-overs and the
// cross-fade of 89.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "event/script_world.h"
#include "event_fixture.h"
#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_fixture.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "game/bgm.h"
#include "game/clock.h"
#include "game/items.h"
#include "media/sound.h"
#include "platform/testmode.h"
#include "support/audio.h"

namespace {

// Fixture for the world tests: map 27 is warped to at (400, 300), a sound-effect wave is on disk
// before SndInit, and every actor slot starts with an empty command string at position 0.
class EvtWorldTest : public EvtTest {
 protected:
  void SetUp() override {
    EvtTest::SetUp();
    // The SE folder and wave file are created before SndInit, and both maps are written before
    // MapWarp, so the asserts below can expect 1.
    std::filesystem::create_directories("DATA/SOUND/SE");
    WriteConstantWave(dir_.path() + "/DATA/SOUND/SE/002.WAV", 0.25f, 48000);
    ASSERT_EQ(SndInit(nullptr), 1);
    FixWriteTilesets();
    FixWriteMap("M_MAP27", *FixMap(64, 48, "Test"));
    FixWriteMap("M_MAP28", *FixMap(64, 48, "Other"));
    ASSERT_EQ(MapCreateViewImage(), 1);
    ASSERT_EQ(MapWarp(27, 400, 300), 1);
    MapRedrawView();
    // Command strings and positions are cleared for every slot, but paused and sequence only for
    // slots below ACTOR_SPRITES.
    for (int n = 0; n < ACTOR_SLOTS; ++n) {
      gActorScript[n][0] = '\0';
      gActorScriptPos[n] = 0;
      if (n < ACTOR_SPRITES) gActorPaused[n] = 0, gActorSequence[n] = 0;
    }
  }
  // Releases in the reverse order of SetUp: the map, then sound, then the base fixture.
  void TearDown() override {
    MapRelease(1);
    SndRelease();
    EvtTest::TearDown();
  }
  // Runs label 0 of the text as an event until it is over.
  void Run(const std::string& body) {
    // The body is wrapped so that label 0 is the entry and " end" closes it; FramesToEnd then
    // steps frames until the event has finished.
    Start("label 0\n" + body + "\n end\n");
    FramesToEnd();
  }
  // Wave channel 0 is the one the chest and item cases expect to hear.
  static bool SePlaying() { return SndIsWavePlaying(0) == 1; }
};

TEST_F(EvtWorldTest, ChestsAndItems) {
  // Each case names itself, runs its setup after the game state is reset, then gives the expected
  // register 5, the change in money, chest 7's bit and whether the sound plays.
  struct Case {
    const char* what;
    std::string script;
    void (*before)();
    int reg5, money, opened;  // register 5, money added, chest 7 marked
    bool sound;
  };
  // An opened chest gives 0 and changes nothing; money gives 1, adds 1000, marks the chest and
  // sounds; a list with every slot holding 1 gives 2 and leaves the chest unmarked; 65535 gives 1
  // but neither pays nor marks.
  const Case cases[] = {
      {"opened before", "chest 7 2", [] { EvtSetChestOpened(7); }, 0, 0, 1, false},
      {"1000 money", "chest 7 1000", [] {}, 1, 1000, 1, true},
      {"no room", "chest 7 2", [] { std::fill_n(gGameState.Items, ITEM_LIST_SIZE, uint16_t{1}); }, 2, 0, 0, false},
      {"empty chest", "chest 7 65535", [] {}, 1, 0, 0, false},
  };
  for (const Case& c : cases) {
    AppInitGameState();
    // Register 5 is preset to 9, so an expected 0 shows that the instruction wrote it.
    gEvtReg[EVT_REG_RESULT] = 9;
    c.before();
    // Money is read after the case's setup, so the check is a difference rather than an absolute
    // sum.
    const int money = gMoney;
    // Stopping channel 0 first keeps a sound left from the previous case from counting.
    SndStopWave(0);
    Run(c.script);
    EXPECT_EQ(gEvtReg[EVT_REG_RESULT], c.reg5) << c.what;
    EXPECT_EQ(gMoney - money, c.money) << c.what;
    EXPECT_EQ(EvtGetChestOpened(7), c.opened) << c.what;
    EXPECT_EQ(SePlaying(), c.sound) << c.what;
  }
  // An item goes into the carried list.
  AppInitGameState();
  Run("chest 8 2");
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 1);
  // Item 2 may land in any slot, so the whole carried list is searched.
  EXPECT_NE(std::find(gGameState.Items, gGameState.Items + ITEM_LIST_SIZE, 2), gGameState.Items + ITEM_LIST_SIZE);

  // Chest 128 and up lies past the story bytes: nothing is read or written.
  AppInitGameState();
  gEvtReg[EVT_REG_RESULT] = 9;
  // A full copy of the game state; memcmp afterwards proves that neither out-of-range chest number
  // touched any byte.
  const GameState before = gGameState;
  Run("chest 128 1000\n setchestbit 200");
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  EXPECT_EQ(std::memcmp(&before, &gGameState, sizeof before), 0);

  // B9: bits 0-7 only.
  gStoryFlags[150] = 0;
  // Bit 3 sets 1 << 3 = 8; bit 9 is past bit 7 and is ignored, so the byte stays 8.
  Run("setflagbit 150 3\n setflagbit 150 9");
  EXPECT_EQ(gStoryFlags[150], 8);

  // D5: added with the sound and register 3 = 1; refused with 0.
  AppInitGameState();
  SndStopWave(0);
  Run("additem 2");
  EXPECT_EQ(gEvtReg[EVT_REG_MAP], 1);
  EXPECT_TRUE(SePlaying());
  // Every slot holds item 1, which leaves no room for item 2.
  std::fill_n(gGameState.Items, ITEM_LIST_SIZE, uint16_t{1});
  SndStopWave(0);
  Run("additem 2");
  EXPECT_EQ(gEvtReg[EVT_REG_MAP], 0);
  EXPECT_FALSE(SePlaying());
}

TEST_F(EvtWorldTest, TestItemAndPay) {
  // A key item with a use count is handed over once.
  AppInitGameState();
  // Precondition: item 71 has a use count of 1, which the hand-over below relies on.
  ASSERT_EQ(gItemDefs[71].Uses, 1);
  // Adding 70, 71 and 72 fills Valuables slots 0, 1 and 2 in that order, as the checks after
  // testitem show.
  ItemAdd(70);
  ItemAdd(71);
  ItemAdd(72);
  Run("testitem 71");
  EXPECT_EQ(gEvtReg[EVT_REG_FORM], 1);
  EXPECT_EQ(gGameState.Valuables[0], 70);
  EXPECT_EQ(gGameState.Valuables[1], 72) << "the later entries move up";
  EXPECT_EQ(gGameState.Valuables[2], ITEM_NONE);
  // Item 71 is gone after the first hand-over, so a second testitem answers 0.
  Run("testitem 71");
  EXPECT_EQ(gEvtReg[EVT_REG_FORM], 0);

  // Room in the carried and the spare-equipment lists: the last slot.
  struct Room {
    const char* op;
    uint16_t* last;
  } rooms[] = {{"testitem 65535", &gGameState.Items[ITEM_LIST_SIZE - 1]},
               {"testitem 2048", &gGameState.SpareEquip[ITEM_LIST_SIZE - 1]}};
  // For each list, a filled last slot means no room (0) and ITEM_NONE there means room (1).
  for (const Room& r : rooms) {
    *r.last = 5;
    Run(r.op);
    EXPECT_EQ(gEvtReg[EVT_REG_FORM], 0) << r.op;
    *r.last = ITEM_NONE;
    Run(r.op);
    EXPECT_EQ(gEvtReg[EVT_REG_FORM], 1) << r.op;
  }

  // D8: too little money answers 0 and takes nothing; enough takes it and
  // leaves register 1 as the script set it.
  gMoney = 299;
  // Register 1 is set to 1 first, so the 0 that follows shows that pay overwrote it.
  Run("setreg 1 1\n pay 300");
  EXPECT_EQ(gEvtReg[EVT_REG_ANSWER], 0);
  EXPECT_EQ(gMoney, 299);
  gMoney = 300;
  Run("setreg 1 1\n pay 300");
  EXPECT_EQ(gEvtReg[EVT_REG_ANSWER], 1);
  EXPECT_EQ(gMoney, 0);
}

TEST_F(EvtWorldTest, FacingEachOther) {
  struct Case {
    // dx and dy are the actor's offset from the player; player and actor are the facings expected
    // for each.
    int dx, dy, player, actor;
  };
  // For example, an actor 9 to the left (-9, 0) turns the player to 2 and the actor to 6. Offsets
  // (8, 6) and (-8, -6) give 0 for both, the same as no offset.
  const Case cases[] = {
      {0, 0, 0, 0},  {0, -7, 4, 0}, {0, 7, 0, 4},   {-9, 0, 2, 6}, {-9, -7, 3, 0}, {-9, 7, 1, 4}, {9, 0, 6, 2},
      {9, -7, 5, 0}, {9, 7, 7, 4},  {20, -3, 6, 2}, {8, 6, 0, 0},  {-8, -6, 0, 0}, {8, -7, 4, 0}, {-9, 6, 2, 6},
  };
  for (const Case& c : cases) {
    const EvtFacing f = EvtFacingFor(c.dx, c.dy);
    EXPECT_EQ(f.Player, c.player) << c.dx << " " << c.dy;
    EXPECT_EQ(f.Actor, c.actor) << c.dx << " " << c.dy;
  }
  // Through the instruction: actor 2 stands 20 right of the player, 3 above.
  MapSetActorPos(0, 400, 300);
  MapSetActorPos(2, 420, 297);
  MapSetActorScript(2, "LLLL");
  // Position 3 is set so that the reset to 0 is visible.
  gActorScriptPos[2] = 3;
  Load("label 0\n faceactor 2\n wait 5\n end\n");
  // EvtSceneEnter runs up to the wait, so facing and pausing are checked while the event is still
  // running.
  EvtSceneEnter();
  EXPECT_EQ(gActorSequence[0], 6);
  EXPECT_EQ(gActorSequence[2], 2);
  EXPECT_EQ(gActorPaused[2], 1);
  EXPECT_EQ(gActorScriptPos[2], 0) << "the command string restarts";
  FramesToEnd();
  EXPECT_EQ(gActorPaused[2], 0) << "running again once the event is over";
}

TEST_F(EvtWorldTest, TilesAndCells) {
  // Cells are indexed row * MAP_CELLS + column: here column 10, row 5.
  const int cell = 5 * MAP_CELLS + 10;
  // A 3 x 2 block starting from tile 258: columns add 1 and rows add 256, so row 1, column 2 gets
  // 258 + 256 + 2 = 516.
  Run("tileblock 10 5 3 2 258");
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(gMapData.Upper[cell + i * MAP_CELLS + j], 258 + 256 * i + j);

  // Blocks and step rectangles are cut at column and row 255.
  gMapData.Upper[MAP_CELLS] = 7;  // row 1, column 0
  // Width 4 from column 254 keeps only columns 254 and 255: tiles 1 and 2, then 1 + 256 + 1 = 258
  // in row 1.
  Run("tileblock 254 0 4 2 1");
  EXPECT_EQ(gMapData.Upper[254], 1);
  EXPECT_EQ(gMapData.Upper[255], 2);
  EXPECT_EQ(gMapData.Upper[MAP_CELLS + 255], 258);
  EXPECT_EQ(gMapData.Upper[MAP_CELLS], 7);
  // EventType[0] is cleared so that a rectangle wrapping past the end of the plane would show up
  // there.
  gMapData.EventType[0] = 0;
  // steprect takes a cell index: row 254, column 255, 2 wide and 3 high, so only column 255 of
  // rows 254 and 255 is kept.
  Run("steprect " + std::to_string(254 * MAP_CELLS + 255) + " 2 3 9");
  EXPECT_EQ(gMapData.EventType[254 * MAP_CELLS + 255], 1);
  EXPECT_EQ(gMapData.EventNo[255 * MAP_CELLS + 255], 9);
  EXPECT_EQ(gMapData.EventType[255 * MAP_CELLS], 0) << "not into the next row";
  EXPECT_EQ(gMapData.EventType[0], 0) << "not past the plane";
  // A 2 x 2 rectangle lying wholly inside the map sets all four cells.
  Run("steprect " + std::to_string(3 * MAP_CELLS + 4) + " 2 2 6");
  for (int c : {3 * MAP_CELLS + 4, 3 * MAP_CELLS + 5, 4 * MAP_CELLS + 4, 4 * MAP_CELLS + 5}) {
    EXPECT_EQ(gMapData.EventType[c], 1);
    EXPECT_EQ(gMapData.EventNo[c], 6);
  }

  // Single tiles and the byte planes; a plane past 3 changes nothing.
  Run("settilelower 3 4 513\n settileupper 3 4 514\n setmapbyte 6 7 0 1\n setmapbyte 6 7 1 2\n"
      " setmapbyte 6 7 2 3\n setmapbyte 6 7 3 4");
  EXPECT_EQ(gMapData.Lower[4 * MAP_CELLS + 3], 513);
  EXPECT_EQ(gMapData.Upper[4 * MAP_CELLS + 3], 514);
  const int c67 = 7 * MAP_CELLS + 6;
  EXPECT_EQ(gMapData.TileFlags[c67] + gMapData.Ground[c67] * 10 + gMapData.EventType[c67] * 100, 321);
  EXPECT_EQ(gMapData.EventNo[c67], 4);
  // A snapshot of the whole map: plane 4, and plane 9 at (255, 255), must leave every byte equal.
  const MapData before = gMapData;
  Run("setmapbyte 6 7 4 9\n setmapbyte 255 255 9 9");
  EXPECT_EQ(std::memcmp(&before, &gMapData, sizeof before), 0);

  // 93 takes its arguments as signed bytes.
  Run("mapkind -2 5 1");
  EXPECT_EQ(gMapKind, 1);
  EXPECT_EQ(gMapKindArgs[0], 254);
  EXPECT_EQ(gMapKindArgs[1], 5);
}

TEST_F(EvtWorldTest, MapNameIsCutToItsField) {
  // Raw script bytes: the label byte, label 0, instruction 0x95, a 70-character name, then 0 and
  // 0xFF.
  std::vector<uint8_t> bytes = {EVT_LABEL_BYTE, 0, 0x95};
  bytes.insert(bytes.end(), 70, 'A');
  bytes.push_back(0);
  bytes.push_back(0xFF);
  // Lower[0] must be unchanged after the over-long name has been written.
  const uint16_t after = gMapData.Lower[0];
  Write("T.VSR", bytes);
  EvtLoadScript("T.VSR");
  EvtSceneEnter();
  // Only MAP_NAME_SIZE bytes are compared against 64 'A's, so the 70 characters are cut to 64.
  EXPECT_EQ(std::string(gMapData.Name, MAP_NAME_SIZE), std::string(64, 'A'));
  EXPECT_EQ(gMapData.Lower[0], after);
  Run("mapname \"Short\"");
  EXPECT_STREQ(gMapData.Name, "Short");
  EXPECT_EQ(gMapData.Name[MAP_NAME_SIZE - 1], 0) << "the rest zeroed";
}

TEST_F(EvtWorldTest, ActorsMoveAndRefuseWhatTheyCannotHold) {
  MapSetActorPos(3, 10, 50);
  // (10, 50) moved by (-20, -60) ends at (-10, -10).
  Run("moveactor 3 -20 -60");
  EXPECT_EQ(MapGetActorX(3), -10);
  EXPECT_EQ(MapGetActorY(3), -10);
  // -10 + 32767 and then + 20 overflow int16_t and wrap, which the cast in the expectation
  // reproduces.
  Run("moveactor 3 32767 0\n moveactor 3 20 0");
  EXPECT_EQ(MapGetActorX(3), static_cast<int16_t>(32767 - 10 + 20)) << "a signed 16-bit sum";

  MapSetActorPos(4, 100, 120);
  Run("actorpos 5 300 310");
  EXPECT_EQ(MapGetActorX(5), 300);
  EXPECT_EQ(MapGetActorY(5), 310);
  // With x = 65535, actor 5 takes the position of the actor named by y: actor 4's (100, 120).
  Run("actorpos 5 65535 4");
  EXPECT_EQ(MapGetActorX(5), 100);
  EXPECT_EQ(MapGetActorY(5), 120);
  // Another actor outside 0-32, or an actor outside its slots, changes nothing.
  Run("actorpos 5 65535 33\n actorpos 40 7 7\n moveactor 40 1 1");
  EXPECT_EQ(MapGetActorX(5), 100);
  EXPECT_EQ(MapGetActorY(5), 120);

  // A townsperson with no command string stands: "P" goes into the first byte
  // (what an earlier string left behind it is never read).
  Run("loadactor 6 \"TOWN.ACF\" \"\"\n actoranim 6 3\n cameraactor 6");
  EXPECT_EQ(gActorScript[6][0], 'P');
  EXPECT_EQ(gActorVisible[6], 1);
  EXPECT_EQ(gActorSequence[6], 3);
  // The camera set by cameraactor does not outlast the event.
  EXPECT_EQ(gCameraActor, 0) << "leaving the event puts the camera back on the player";
}

TEST_F(EvtWorldTest, HealingFillsCharactersZeroToFive) {
  struct Case {
    const char* op;
    bool tp, poison, confusion;
  } cases[] = {{"healmembers", false, false, false},
               {"healfull 1", true, false, false},
               {"healfull 2", false, true, false},
               {"healfull 4", false, false, true}};
  for (const Case& c : cases) {
    AppInitGameState();
    // Characters 0 to 6 are set alike; the 0x0100 status bit is one that no case clears.
    for (int id = 0; id < 7; ++id) {
      CharRecord* r = PartyGetCharRecord(id);
      r->HPMax = 100, r->MPMax = 50, r->TPMax = 30;
      r->HP = 1, r->MP = 1, r->TP = 1;
      r->Status = STATUS_POISON | STATUS_CONFUSION | 0x0100;
    }
    Load(std::string("label 0\n ") + c.op + "\n end\n");
    // The frame count is taken around EvtRun, so the check covers just this heal.
    const int frames = PlatTestFrameCount();
    EvtRun();
    EXPECT_EQ(PlatTestFrameCount() - frames, 1) << c.op << ": the status window is presented once";
    // healmembers restores HP and MP only; healfull's argument adds TP for 1, clears poison for 2
    // and clears confusion for 4.
    for (int id = 0; id < 6; ++id) {
      const CharRecord* r = PartyGetCharRecord(id);
      EXPECT_EQ(r->HP, 100) << c.op;
      EXPECT_EQ(r->MP, 50) << c.op;
      EXPECT_EQ(r->TP, c.tp ? 30 : 1) << c.op;
      EXPECT_EQ(r->Status, (c.poison ? 0 : STATUS_POISON) | (c.confusion ? 0 : STATUS_CONFUSION) | 0x0100) << c.op;
    }
    // Character 6 keeps 1 + 1 + 1 = 3 across HP, MP and TP.
    const CharRecord* guest = PartyGetCharRecord(6);
    EXPECT_EQ(guest->HP + guest->MP + guest->TP, 3) << c.op << ": character 6 untouched";
  }
}

TEST_F(EvtWorldTest, HandOversAndWhereTheScriptGoesOn) {
  struct Case {
    const char* op;
    int frames;  // the frame on which the script goes on (0: in the same pass)
    int reg, value;
  } cases[] = {
      {"shop 65535", 1, EVT_REG_MAP, 0},    {"shop 248", 1, EVT_REG_MAP, 0}, {"minigame 7", 1, EVT_REG_RESULT, 0},
      {"minigame 5", 1, EVT_REG_RESULT, 0}, {"travel 2", 0, -1, 0},
  };
  for (const Case& c : cases) {
    // Both registers are preset to 9, so the expected 0 shows a write.
    gEvtReg[EVT_REG_MAP] = gEvtReg[EVT_REG_RESULT] = 9;
    gStoryFlags[160] = 0;
    // Flag 160 is set by the line after the op, so the frame on which it turns 1 is the frame on
    // which the script goes on.
    Start(std::string("label 0\n ") + c.op + "\n setflag 160 1\n wait 10\n end\n");
    int frame = 0;
    // At most 5 frames; travel's 0 means the flag was already set when Start returned.
    while (gStoryFlags[160] == 0 && frame < 5) {
      Frame();
      ++frame;
    }
    EXPECT_EQ(frame, c.frames) << c.op;
    // After every hand-over the event scene is current again.
    EXPECT_EQ(gSceneId, SCENE_EVENT) << c.op;
    if (c.reg >= 0) {
      EXPECT_EQ(gEvtReg[c.reg], c.value) << c.op;
    }
    FramesToEnd();
  }
}

TEST_F(EvtWorldTest, WarpsAndTheCrossFade) {
  Run("warp 28 500 400");
  EXPECT_EQ(gMapId, 28);
  EXPECT_EQ(gActorPos[0].x, 500);
  EXPECT_EQ(gActorPos[0].y, 400);

  // 89: the frames after the warp go from the saved screen to the new view.
  const uint16_t saved = 0xF81F;
  // The back buffer is filled with one colour, the screen that the cross-fade starts from.
  GfxFillBackBuffer(saved);
  // The share of view pixels within tolerance of the picture (565 channels).
  auto share = [](const std::vector<uint16_t>& f, const uint16_t* picture, int tolerance) {
    int n = 0;
    for (int y = VIEW_Y; y < VIEW_Y + VIEW_H; ++y)
      for (int x = VIEW_X; x < VIEW_X + VIEW_W; ++x) {
        const int a = f[y * SCREEN_W + x], b = picture[y * SCREEN_W + x];
        n += std::abs((a >> 11) - (b >> 11)) <= tolerance && std::abs(((a >> 5) & 63) - ((b >> 5) & 63)) <= tolerance &&
             std::abs((a & 31) - (b & 31)) <= tolerance;
      }
    return static_cast<double>(n) / (VIEW_W * VIEW_H);
  };
  static std::vector<uint16_t> savedScreen(SCREEN_W * SCREEN_H, saved);
  // Integer division gives 255 / step + 1 steps; with gDrawInterval 0 the step is 16 and (255 +
  // 16) / 16 = 16.
  const int steps = (255 + 16 * (gDrawInterval + 1)) / (16 * (gDrawInterval + 1));
  // 33 ms per frame, stretched by the draw interval; with gDrawInterval 0 this is 33.
  const int period = 33 * (gDrawInterval + 1);
  std::vector<std::vector<uint16_t>> shots;
  const uint32_t now = PlatGetTickCount();
  // Hooks fire 1 ms into the first, the middle and the last step to capture the frame shown.
  for (int k : {0, steps / 2, steps - 1})
    PlatTestAt(now + period * k + 1, [&] { shots.push_back(PlatTestLastFrame()); });
  const int frames = PlatTestFrameCount();
  Load("label 0\n warpfade 27 600 320\n end\n");
  EvtRun();
  EXPECT_EQ(gMapId, 27);
  EXPECT_EQ(gActorPos[0].x, 600);
  EXPECT_GE(PlatTestFrameCount() - frames, steps);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(share(shots[0], savedScreen.data(), 1), 1.0) << "the first frame is the saved screen";
  EXPECT_EQ(share(shots[1], savedScreen.data(), 4), 0.0) << "halfway the blend is neither";
  EXPECT_LT(share(shots[1], gAuxScreenBuf, 4), 0.5);
  EXPECT_GT(share(shots[2], gAuxScreenBuf, 4), 0.99) << "the last is the new view";
}

TEST_F(EvtWorldTest, ClockFrameRateEncountersAndParty) {
  Start("label 0\n setclock 50\n framerate 50\n framerate 0\n wait 2\n end\n");
  // 50 hours wrap modulo a day of clock ticks.
  EXPECT_EQ(gClock, (50 * CLOCK_HOUR_TICKS) % CLOCK_DAY_TICKS);
  // framerate 0 leaves the rate of 50 set just before it.
  EXPECT_EQ(SceneGetFrameRate(), 50) << "0 changes nothing";
  FramesToEnd();
  EXPECT_EQ(SceneGetFrameRate(), 30) << "leaving the event scene sets 30 again";
  // 255 switches encounters off; 254 switches them on again and 20 then sets the rate.
  Run("encounter 255");
  EXPECT_EQ(gEncounterOff, 1);
  Run("encounter 254\n encounter 20");
  EXPECT_EQ(gEncounterOff, 0);
  EXPECT_EQ(gEncounterRate, 20);
  AppInitGameState();
  // After mode 1, mode 2 writes 1 to register 5; after mode 0 it writes 0.
  Run("party 4 1\n party 4 2");
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 1);
  Run("party 4 0\n party 4 2");
  EXPECT_EQ(gEvtReg[EVT_REG_RESULT], 0);
  Run("addmoney 65535");
  // A fresh game state holds 200 money, and all 65535 are added.
  EXPECT_EQ(gMoney, 200 + 65535);
}

}  // namespace
