// The field scene: which label each map event seeks, the step-on rule, the
// encounter counter, the party check after a battle, the clock setter, the
// states and the shortcuts.
#include "event/scene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/save_screen.h"
#include "battle/battle_fixture.h"
#include "event/script.h"
#include "field/actor_fixture.h"
#include "field/map_move.h"
#include "field/menu_field.h"
#include "field/menu_magic.h"
#include "game/clock.h"
#include "game/save.h"
#include "game/story.h"
#include "media/pak.h"
#include "platform/testmode.h"
#include "platform/window.h"
#include "support/input.h"
#include "support/said.h"
#include "tools/vsr_text.h"

namespace {

// The story byte each test event writes its own label into.
constexpr int kMark = 200;
constexpr int kNoMark = 0xEE;

// An environment variable set for a scope, and put back as it was after it
// (also when an assertion ends the test early).
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~EnvScope() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The generator state whose next rand() is value.
uint32_t StateBefore(int value) {
  // The inverse of the multiplier modulo 2^32, by Newton's iteration.
  uint32_t inv = 214013;
  for (int i = 0; i < 5; ++i) inv *= 2 - 214013u * inv;
  const uint32_t next = static_cast<uint32_t>(value) << 16;
  return (next - 2531011u) * inv;
}

class FieldScene : public FieldWalk {
 protected:
  void SetUp() override {
    FieldWalk::SetUp();
    state_ = gGameState;
    kind_ = gMapKind;
    // The field's own pass after an event ends would walk the player on.
    funcs_ = *SceneGetFuncs(SCENE_FIELD);
    SceneGetFuncs(SCENE_FIELD)->process = nullptr;
    Script("T.VSR", {1, 37, 38, 42, 130, 192, 254, 255});
    gStoryFlags[kMark] = kNoMark;
    gLastStepEvent = -1;
  }
  void TearDown() override {
    *SceneGetFuncs(SCENE_FIELD) = funcs_;
    gMapKind = kind_;
    gSceneId = SCENE_FIELD;
    gFieldState = FIELD_STATE_WALKING;
    EvtFreeScript();
    gGameState = state_;
    FieldWalk::TearDown();
  }
  // Map 27's script: each label writes its number into the mark (in two
  // bytes of 7 bits, so that no operand reads as a label) and ends.
  static void Script(const char* name, std::initializer_list<int> labels) {
    std::string text;
    for (int n : labels)
      text += "label " + std::to_string(n) + "\nsetflag 200 " + std::to_string(n % 128) + "\nsetflag 201 " +
              std::to_string(n / 128) + "\nend\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(VsrAssemble(text, &bytes, &error)) << error;
    std::filesystem::create_directories("DATA/EVENT/SCR");
    FixWrite(std::string("DATA/EVENT/SCR/") + name, bytes);
    gMapDefs[27].Script = name;
  }
  static void Cell(int x, int y, int type, int no) {
    const int i = MapGetTileIndex(x, y);
    gMapData.EventType[i] = static_cast<uint8_t>(type);
    gMapData.EventNo[i] = static_cast<uint8_t>(no);
  }
  // The label the last event ran, or kNoMark when none ran; clears the mark.
  static int Ran() {
    const int mark = gStoryFlags[kMark] == kNoMark ? kNoMark : gStoryFlags[kMark] + 128 * gStoryFlags[kMark + 1];
    gStoryFlags[kMark] = kNoMark;
    return mark;
  }
  GameState state_{};
  MapTableScope table_;
  int kind_ = 0;
  SceneFuncs funcs_{};
};

TEST_F(FieldScene, EachTriggerSeeksItsLabel) {
  Open(30, 30, 160, 160);
  Player();
  Cell(176, 144, 4, 5);
  Cell(144, 144, 2, 250);
  struct Case {
    int x, y, facing, label;
  } cases[] = {
      {176, 144, 5, 37},  // type 4 faced up-right
      {176, 144, 6, 38},  // type 4 faced right
      {144, 144, 3, 42},  // type 2: 250 + 48 wraps
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapExamineTile(c.x, c.y, c.facing), 1) << c.label;
    EXPECT_EQ(Ran(), c.label);
    EXPECT_EQ(gSceneId, SCENE_FIELD) << "the event ended and gave the field back";
  }
  EXPECT_EQ(MapExamineTile(160, 144, 0), 0) << "a plain cell";

  // Facing right with a plain cell ahead: actor 3 within half a step is
  // talked to, and the player is put back.
  MapLoadActorSprite(3, "TOWN.ACF", "S");
  MapSetActorPos(3, 180, 160);
  MapSetActorAnim(0, 6);
  EXPECT_EQ(MapExamineFront(), 1);
  EXPECT_EQ(Ran(), 130);
  EXPECT_EQ(gActorPos[0].x, 160);
  EXPECT_EQ(gActorPos[0].y, 160);

  // Walking off the edge of a town map.
  EXPECT_EQ(MapRunExitEvent(), 1);
  EXPECT_EQ(Ran(), 254);
  // Arrivals run only on the world map.
  gMapKind = MAP_KIND_TOWN;
  MapRunEntryEvent(27);
  EXPECT_EQ(Ran(), kNoMark);
  gMapKind = MAP_KIND_WORLD;
  MapRunEntryEvent(27);
  EXPECT_EQ(Ran(), 255);

  // A map without a script starts nothing of any kind.
  gMapDefs[27].Script = nullptr;
  Cell(160, 160, 1, 1);
  EXPECT_EQ(MapExamineTile(176, 144, 5), 0);
  EXPECT_EQ(MapExamineFront(), 0);
  EXPECT_EQ(MapStepEvents(), 0);
  EXPECT_EQ(MapRunExitEvent(), 0);
  MapRunEntryEvent(27);
  EXPECT_EQ(Ran(), kNoMark);
  EXPECT_EQ(gLastStepEvent, -1);
}

// A map script that holds no label, or no byte at all, can run none of its
// events: each is said once, however many events the field looks for in it.
TEST_F(FieldScene, AMapScriptWithNoLabelIsSaidOnce) {
  Open(30, 30, 160, 160);
  Player();
  gMapKind = MAP_KIND_WORLD;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
  } cases[] = {
      {"NOLABEL.VSR", {0x02, 0x10, 0x01, 0xB1, 0xC8, 0x01, 0xFF}, "it holds no label, so none of its events can run"},
      {"EMPTY.VSR", {}, "it is empty, so none of its events can run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FixWrite(std::string("DATA/EVENT/SCR/") + c.name, c.bytes);
    gMapDefs[27].Script = c.name;
    ExpectOneLine(StderrOf([] {
                    for (int n = 0; n < 2; ++n) {
                      MapRunEntryEvent(27);
                      EXPECT_EQ(MapRunExitEvent(), 0);
                    }
                  }),
                  {std::string("DATA\\EVENT\\SCR\\") + c.name + " (", std::string("is damaged: ") + c.why});
    EXPECT_EQ(Ran(), kNoMark);
  }
}

// An exit event that ends in its first pass hands the field back with the
// player still at the edge; a map without one keeps her there.
TEST_F(FieldScene, WalkingOffATownEdgeStartsItsExitOnce) {
  Open(30, 30, 160, 160);
  Player();
  *SceneGetFuncs(SCENE_FIELD) = funcs_;
  gMapKind = MAP_KIND_TOWN;
  gActorPos[0] = {8, 160};
  EXPECT_EQ(MapCheckEdges(), 1);
  EXPECT_EQ(Ran(), 254);
  EXPECT_EQ(gSceneId, SCENE_FIELD);

  Script("U.VSR", {1});
  gActorPos[0] = {8, 160};
  EXPECT_EQ(MapCheckEdges(), 0);
  EXPECT_EQ(Ran(), kNoMark);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

// A town whose MPD did not load: where the previous map's body stands, its
// edges run the town's exit event; on no body at all (a fresh start) no edge
// leads off it.
TEST_F(FieldScene, ATownThatDidNotLoadLeadsOffItsEdgesOnlyFromABody) {
  for (const bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "a fresh start" : "after a map that loaded");
    Open(30, 30, 160, 160);
    if (fresh) std::memset(&gMapData, 0, sizeof gMapData);
    gMapKind = MAP_KIND_TOWN;
    FixWrite("DATA/FIELD/MAP/M_MAP27.MPD", {'W', 'M', 'A', 'P'});
    StderrOf([] { ASSERT_EQ(MapWarp(27, 160, 160), 1); });
    gActorPos[0] = {8, 160};
    EXPECT_EQ(MapCheckEdges(), fresh ? 0 : 1);
    EXPECT_EQ(Ran(), fresh ? kNoMark : 254);
  }
}

TEST_F(FieldScene, TalkThatMovesThePlayerKeepsWhereItPutHer) {
  Open(30, 30, 160, 160);
  Player();
  MapLoadActorSprite(3, "TOWN.ACF", "S");
  MapSetActorPos(3, 180, 160);
  // The talk's first pass places the player elsewhere and goes on.
  SceneFuncs* event = SceneGetFuncs(SCENE_EVENT);
  const SceneFuncs saved = *event;
  event->process = [] {
    gActorPos[0] = {64, 80};
    return 1;
  };
  MapSetActorAnim(0, 6);
  EXPECT_EQ(MapExamineFront(), 1);
  *event = saved;
  EXPECT_EQ(gSceneId, SCENE_EVENT);
  EXPECT_EQ(gActorPos[0].x, 64);
  EXPECT_EQ(gActorPos[0].y, 80);
}

TEST_F(FieldScene, AStepOnCellFiresOncePerArrival) {
  Map({"........", ".ee.....", "........"}, 56, 24);
  Player();
  gActorPos[0] = {24, 24};
  EXPECT_EQ(MapStepEvents(), 1);
  EXPECT_EQ(Ran(), 1);
  EXPECT_EQ(gLastStepEvent, 1);
  EXPECT_EQ(MapStepEvents(), 1);
  EXPECT_EQ(Ran(), kNoMark) << "still on the cell";
  gActorPos[0] = {40, 24};
  MapStepEvents();
  EXPECT_EQ(Ran(), kNoMark) << "a neighbour with the same number";
  gActorPos[0] = {56, 24};
  MapStepEvents();
  EXPECT_EQ(gLastStepEvent, -1);
  gActorPos[0] = {40, 24};
  MapStepEvents();
  EXPECT_EQ(Ran(), 1) << "back on it after a plain cell";

  // Without the label nothing starts and the last event stays as it was.
  Script("U.VSR", {37});
  gActorPos[0] = {56, 24};
  MapStepEvents();
  gActorPos[0] = {40, 24};
  EXPECT_EQ(MapStepEvents(), 0);
  EXPECT_EQ(gLastStepEvent, -1);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

// How she arrives on a step-on cell decides whether it fires at her next
// step: a loaded game stands her on it as it was saved (it fires once she has
// stepped off and on), a warp of a script or a walk over a section's edge
// brings her onto it (it fires), and a warp keeps the last step-on event, so
// one from a cell of the same number does not fire it.
TEST_F(FieldScene, AnArrivalOnAStepOnCell) {
  // Maps 27 and 28 side by side, with step-on cells of event 1: two on 27,
  // one where a walk over 27's east edge puts her on 28. Label 10 warps her.
  std::vector<std::string> rows(8, "........");
  rows[3] = "..e.....";
  Map(rows, 72, 72, 28);
  rows[3] = "..ee....";
  Map(rows, 72, 72);
  Player();
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(VsrAssemble("label 1\nsetflag 200 1\nsetflag 201 0\nend\nlabel 10\nwarp 27 40 56\nend\n", &bytes, &error))
      << error;
  FixWrite("DATA/EVENT/SCR/W.VSR", bytes);
  gMapDefs[27].Script = gMapDefs[28].Script = "W.VSR";
  const EnvScope saves("XDG_DATA_HOME", dir_.path() + "/xdg");
  enum class Arrival { Load, ScriptWarp, SectionEdge, WarpFromTheSameNumber };
  struct Case {
    const char* what;
    Arrival arrival;
    bool fires;
  } const cases[] = {
      {"a load onto it", Arrival::Load, false},
      {"a script's warp onto it", Arrival::ScriptWarp, true},
      {"a walk over the section's edge onto it", Arrival::SectionEdge, true},
      {"a warp from a cell of the same number", Arrival::WarpFromTheSameNumber, false},
  };
  const ActorPos plain = {72, 72}, cell = {40, 56};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(MapWarp(27, plain.x, plain.y), 1);
    gMapKind = MAP_KIND_WORLD;
    MapStepEvents();
    ASSERT_EQ(gLastStepEvent, -1);
    Ran();
    switch (c.arrival) {
      case Arrival::Load:
        // Saved on the cell after it fired; she walked off before the load.
        gActorPos[0] = cell;
        MapStepEvents();
        ASSERT_EQ(Ran(), 1);
        ASSERT_EQ(SaveWriteSlot(0), 1);
        gActorPos[0] = plain;
        MapStepEvents();
        Ran();
        SaveReadHeaders();
        gSaveReturnScene = SCENE_FIELD;
        ASSERT_EQ(SaveLoadSlot(0), 1);
        break;
      case Arrival::ScriptWarp:
        EvtLoadScript("W.VSR");
        ASSERT_EQ(EvtSeekLabel(10), 1);
        EvtSceneEnter();
        break;
      case Arrival::SectionEdge:
        gActorPos[0] = {120, 56};
        ASSERT_EQ(MapCheckEdges(), 1);
        ASSERT_EQ(gMapId, 28);
        break;
      case Arrival::WarpFromTheSameNumber:
        gActorPos[0] = cell;
        MapStepEvents();
        ASSERT_EQ(Ran(), 1);
        ASSERT_EQ(MapWarp(27, 56, 56), 1);
        break;
    }
    EvtFreeScript();
    gSceneId = SCENE_FIELD;
    gFieldState = FIELD_STATE_WALKING;
    const int at = MapGetTileIndex(gActorPos[0].x, gActorPos[0].y);
    ASSERT_TRUE(at >= 0 && gMapData.EventType[at] == 1) << "she stands on a step-on cell";
    // Her next step; a script's event fires it already as the event scene
    // hands the frame back to her.
    EXPECT_EQ(MapStepEvents(), 1);
    EXPECT_EQ(Ran(), c.fires ? 1 : kNoMark);
    if (c.arrival == Arrival::Load) {
      const ActorPos on = gActorPos[0];
      gActorPos[0] = plain;
      MapStepEvents();
      gActorPos[0] = on;
      MapStepEvents();
      EXPECT_EQ(Ran(), 1) << "stepped off and on again";
    }
  }
}

int gEventPasses = 0;

TEST_F(FieldScene, AStepOnEventThatEndsAtOnceIsNotFiredAgainByTheFieldsPass) {
  Map({"........", ".e......", "........"}, 24, 24);
  Player();
  gActorPos[0] = {24, 24};
  *SceneGetFuncs(SCENE_FIELD) = funcs_;
  SceneFuncs* event = SceneGetFuncs(SCENE_EVENT);
  const SceneFuncs saved = *event;
  gEventPasses = 0;
  event->process = [] {
    ++gEventPasses;
    return EvtSceneProcess();
  };
  gFieldState = FIELD_STATE_WALKING;
  SetFrameInput({}, {}, {});
  // The event ends in its first pass and the field's process runs at once,
  // with the player still on the cell.
  MapPlayerStep();
  *event = saved;
  EXPECT_EQ(gEventPasses, 1);
  EXPECT_EQ(Ran(), 1);
  EXPECT_EQ(gLastStepEvent, 1);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

TEST_F(FieldScene, TheEncounterCounter) {
  MapSetEncounter(ENCOUNTER_SWITCH_ON);
  MapSetEncounter(1);
  struct Case {
    int roll, result;
    unsigned counter;
  } fresh[] = {{0, 0, 0}, {1, 1, 1}};
  for (const Case& c : fresh) {
    gEncounterCounter = 0;
    GameRandSetState(StateBefore(c.roll));
    EXPECT_EQ(MapEncounterStep(), c.result) << c.roll;
    EXPECT_EQ(gEncounterCounter, c.counter) << c.roll;
    BattFreeCombatants();
  }
  // By one a step up to 128, then by two.
  gEncounterCounter = 0;
  std::vector<unsigned> seen;
  for (int step = 0; step < 130; ++step) {
    GameRandSetState(StateBefore(32767));
    ASSERT_EQ(MapEncounterStep(), 1);
    seen.push_back(gEncounterCounter);
  }
  EXPECT_EQ(seen[0], 1u);
  EXPECT_EQ(seen[127], 128u);
  EXPECT_EQ(seen[128], 130u);
  EXPECT_EQ(seen[129], 132u);
  // The scripted rate starts a battle on every step.
  MapSetEncounter(ENCOUNTER_SCRIPTED);
  for (int step = 0; step < 3; ++step) {
    GameRandSetState(StateBefore(32767));
    EXPECT_EQ(MapEncounterStep(), 0);
    EXPECT_EQ(gEncounterCounter, 0u);
    BattFreeCombatants();
  }
  // Switched off, or at rate 0, nothing counts.
  gEncounterCounter = 7;
  MapSetEncounter(ENCOUNTER_SWITCH_OFF);
  EXPECT_EQ(MapGetEncounterOff(), 1);
  EXPECT_EQ(MapEncounterStep(), 1);
  MapSetEncounter(ENCOUNTER_SWITCH_ON);
  MapSetEncounter(ENCOUNTER_NONE);
  EXPECT_EQ(MapEncounterStep(), 1);
  EXPECT_EQ(gEncounterCounter, 7u);
  MapSetEncounter(1);
}

// A random encounter on a cell whose enemy group has sprites for none but one
// of its enemies starts its battle: the enemies without sprites stand in
// their slots, drawn as nothing, and each file looked for in vain is said
// once, however many of that enemy stand there and however many battles
// follow.
TEST_F(FieldScene, AnEncounterWhoseEnemiesHaveNoSpritesStartsItsBattle) {
  constexpr int kGroup = 250, kBare = 6, kDrawn = 10;
  const EnemyGroup saved = gEnemyGroups[kGroup];
  std::vector<std::string> drawn, bare;
  for (int p = 0; p < gEnemyTemplates[kDrawn].PartCount; ++p) drawn.push_back(gEnemyTemplates[kDrawn].Parts[p].AcfName);
  for (int p = 0; p < gEnemyTemplates[kBare].PartCount; ++p) bare.push_back(gEnemyTemplates[kBare].Parts[p].AcfName);
  ASSERT_TRUE(FixtureAnimArchive(drawn));
  // In order: three of the bare enemy and the drawn one in slots 0-3.
  EnemyGroup g{};
  const uint16_t ids[] = {kBare, kBare, kDrawn, kBare};
  for (int e = 0; e < 4; ++e) g.EnemyIds[e] = ids[e], g.Levels[e] = 1;
  g.Count = 4;
  g.Mode = 1;
  gEnemyGroups[kGroup] = g;
  MapSetEncounter(ENCOUNTER_SWITCH_ON);
  MapSetEncounter(1);
  std::string said;
  for (int battle = 0; battle < 2; ++battle) {
    SCOPED_TRACE(battle);
    Open(30, 30, 160, 160);
    Player();
    gMapBattleLayers.EnemyGroup[MapGetTileIndex(160, 160)] = kGroup;
    gEncounterCounter = 0;
    GameRandSetState(StateBefore(0));  // the roll hits
    said += StderrOf([] { EXPECT_EQ(MapEncounterStep(), 0); });
    EXPECT_EQ(gFieldState, FIELD_STATE_FIELD_BATTLE);
    EXPECT_EQ(gEncounterCounter, 0u);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(gBattEnemyPresent[s], 1) << s;
      EXPECT_EQ(gBattEnemies[s].Id, ids[s]) << s;
      EXPECT_EQ(gBattEnemyAnims[s][0] != nullptr, ids[s] == kDrawn) << s;
    }
    BattFreeCombatants();
  }
  for (const std::string& name : bare) ExpectSaidOnce(said, {"DATA\\BATTLE\\BCHR.PAK", name, "missing"});
  for (const std::string& name : drawn) EXPECT_EQ(said.find(name), std::string::npos) << said;
  gEnemyGroups[kGroup] = saved;
}

TEST_F(FieldScene, ThePartyAfterABattle) {
  const uint16_t lineup[LINEUP_SLOTS] = {0, 1, 2, CHAR_NONE};
  struct Member {
    int hp;
    uint16_t status;
  };
  struct Case {
    Member m[3];
    int result;
  } cases[] = {
      {{{0, 0}, {0, 0}, {0, 0}}, 0},
      {{{10, STATUS_STONE}, {0, 0}, {5, STATUS_PARALYSIS}}, -1},
      {{{10, STATUS_STONE}, {0, STATUS_POISON}, {5, 0}}, 1},
  };
  for (const Case& c : cases) {
    std::copy(std::begin(lineup), std::end(lineup), gBattleLineup);
    for (int i = 0; i < 3; ++i) {
      CharRecord* r = PartyGetCharRecord(i);
      r->HPMax = 50;
      r->HP = static_cast<int16_t>(c.m[i].hp);
      r->Status = c.m[i].status;
    }
    EXPECT_EQ(MapCheckPartyAlive(), c.result) << c.result;
  }
  // The last case: the stone lifted, the fallen member up at 1 HP.
  EXPECT_EQ(PartyGetCharRecord(0)->Status, 0);
  EXPECT_EQ(PartyGetCharRecord(1)->HP, 1);
  EXPECT_EQ(PartyGetCharRecord(1)->Status, STATUS_POISON);
}

TEST_F(FieldScene, SettingTheClockKeepsItInADay) {
  gClock = 100;
  EXPECT_EQ(MapSetClock(7000), 100);
  EXPECT_EQ(MapGetClock(), 856);
  MapSetClock(255 * 256);
  EXPECT_EQ(MapGetClock(), 3840);
  MapSetClock(2304);
}

TEST_F(FieldScene, StatesArrivalResumeAndShortcuts) {
  Open(60, 40, 320, 240);
  Player();
  gMapDefs[27].Script = nullptr;
  struct Arrival {
    int kind, skip, state;
  } arrivals[] = {{MAP_KIND_WORLD, 0, FIELD_STATE_FADE_IN},
                  {MAP_KIND_WORLD, 1, FIELD_STATE_WALKING},
                  {MAP_KIND_TOWN, 0, FIELD_STATE_WALKING}};
  for (const Arrival& a : arrivals) {
    gMapKind = a.kind;
    gSkipFadeIn = a.skip;
    gFieldState = FIELD_STATE_ARRIVED;
    MapArrive();
    EXPECT_EQ(gFieldState, a.state) << a.kind << a.skip;
    EXPECT_EQ(gSkipFadeIn, 0);
  }
  gMapKind = MAP_KIND_TOWN;

  // 7 renders the view at once, then 6, then walking.
  for (int y = VIEW_Y; y < VIEW_Y + VIEW_H; ++y)
    std::fill_n(gScreenBuf + y * SCREEN_W + VIEW_X, VIEW_W, uint16_t{0x1234});
  gFieldState = FIELD_STATE_RESUME;
  MapSceneProcess();
  EXPECT_EQ(gFieldState, FIELD_STATE_SETTLE);
  EXPECT_NE(gScreenBuf[(VIEW_Y + 100) * SCREEN_W + VIEW_X + 100], 0x1234) << "the view was rendered";
  MapSceneProcess();
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);

  // The menu state runs the command menu's frame: it stays open until closed.
  MenuFieldOpen();
  gFieldState = FIELD_STATE_MENU;
  MapSceneProcess();
  EXPECT_EQ(gFieldState, FIELD_STATE_MENU);
  MenuFieldClose();
  EXPECT_EQ(gFieldState, FIELD_STATE_WALKING);

  // A shortcut pending while the field is not walking is dropped.
  gFieldShortcut = 3;
  gFieldState = FIELD_STATE_SETTLE;
  MapSceneProcess();
  EXPECT_EQ(gFieldShortcut, 0);

  // F3 through the window procedure, F10 on its release.
  AppWndProc(nullptr, PLAT_MSG_KEYDOWN, PLAT_VK_F1 + 2, 0);
  ASSERT_EQ(gFieldShortcut, 3);
  EXPECT_EQ(MapShortcutDispatch(), 1);
  EXPECT_EQ(gFieldShortcut, 0);
  EXPECT_EQ(gSceneId, SCENE_FIELD_MAGIC);
  MagicSceneLeave();
  EXPECT_EQ(MapShortcutDispatch(), 0) << "nothing pending";
  gFieldShortcut = 7;
  EXPECT_EQ(MapShortcutDispatch(), 0) << "no such shortcut";
  Key("F10", true);
  EXPECT_EQ(MapShortcutDispatch(), 0) << "held, not yet released";
  Key("F10", false);
  EXPECT_EQ(MapShortcutDispatch(), 1);
}

// A prologue that cannot start, or that stops on a script error, is said
// once and the title comes back: no black field entered again and again.
TEST_F(FieldScene, ANewGameWhosePrologueCannotRunGoesBackToTheTitle) {
  EvtSetEpisode(0);
  *SceneGetFuncs(SCENE_FIELD) = funcs_;
  std::filesystem::create_directories("DATA/EVENT/SCR");
  FixWrite("DATA/EVENT/MOUSE.ACF", FixSpriteBytes(1));  // the event scene's marker
  const auto loose = [] { FixWrite("DATA/EVENT/SCR/EVT_000.VSR", {0x01, 0x02, 0x03}); };
  const auto member = [] {
    std::filesystem::remove("DATA/EVENT/SCR/EVT_000.VSR");
    FixWrite("EVT_000.VSR", {0xFE, 0x00, 0x9C});
    const char* names[] = {"EVT_000.VSR"};
    ASSERT_EQ(PakBuild("DATA\\EVENT\\VSR.PAK", names, 1), 1);
  };
  const struct {
    std::function<void()> write;
    std::vector<std::string> said;
  } cases[] = {
      {loose, {"DATA\\EVENT\\SCR\\EVT_000.VSR (", "is damaged: it has no label 0, where a new game begins"}},
      {member,
       {"DATA\\EVENT\\VSR.PAK member EVT_000.VSR (",
        "is damaged: the event stops at byte 2: byte 0x9C is no instruction"}},
  };
  for (const auto& c : cases) {
    c.write();
    gSceneId = SCENE_FIELD;
    gFieldState = FIELD_STATE_NEW_GAME;
    ExpectSaidOnce(StderrOf([] {
                     for (int f = 0; f < 3 && gSceneId == SCENE_FIELD; ++f) MapSceneProcess();
                   }),
                   c.said);
    EXPECT_EQ(gSceneId, SCENE_TITLE_ENTRY);
    EXPECT_EQ(gFieldState, FIELD_STATE_NEW_GAME) << "a new game can be chosen again";
  }
}

}  // namespace
