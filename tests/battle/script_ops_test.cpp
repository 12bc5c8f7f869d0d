// The action scripts' opcodes: each one's length and what it does to the
// battle's records, with mirroring for enemy casters of the shared scripts.
#include "battle/script_ops.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "action_script_fixture.h"
#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "battle_fixture.h"
#include "game/gamestate.h"
#include "game/random.h"
#include "media/acf.h"
#include "media/text.h"
#include "support/resets.h"
#include "support/testing.h"

namespace {

class ScriptOps : public ::testing::Test {
 protected:
  void SetUp() override {
    AppInitGameState();
    FixtureCombatants();
    ASSERT_TRUE(FixtureLooseAnim("FX.ACF"));
    // Party member 1 aims at enemy 2.
    OneRow(ACT_ATTACK, 0, 1, 2, SIDE_PARTY, 1);
  }
  void TearDown() override {
    BattScrResetState();
    BattCameraReset();
  }
  TempDir dir_;
  TestModeScope testMode_;
};

// The bytes of one statement of the text form.
std::vector<uint8_t> Bytes(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(BvsrAssemble(text + "\nbytes FF", &bytes, &error)) << error;
  bytes.pop_back();
  return bytes;
}

// Runs the instruction as the interpreter does; its handler's result.
int Exec(const std::vector<uint8_t>& bytes) {
  UseBytes(bytes);
  const BattScrOpLayout* op = BattScrGetOpLayout(bytes[0]);
  EXPECT_NE(op, nullptr);
  gBattScrPc = 1;
  return op && op->Handler ? op->Handler() : -1;
}
int Exec(const std::string& text) { return Exec(Bytes(text)); }

// Slot s loaded with the fixture animation.
void Loaded(int s) { ASSERT_EQ(Exec("LoadObject " + std::to_string(s) + " \"FX.ACF\" 0"), 1); }

TEST_F(ScriptOps, EveryOpcodeConsumesItsLengthAlsoWhenItChangesNothing) {
  WriteScript("MagicScr.vsr", "label 0\n  End\n");
  WriteScript("ItemScr.vsr", "label 0\n  End\n");
  struct Case {
    std::string text;
    uint32_t length;
    int result;
    void (*prepare)();
  } cases[] = {
      {"Wait 3", 2, 0, nullptr},
      {"RunMagicScript", 1, 1, nullptr},
      {"RunItemScript", 1, 1, nullptr},
      {"WaitIfPoisoned 3", 2, 1, nullptr},
      {"WaitIfPoisoned 3", 2, 0, [] { gBattParty[3].Status = 0x0001; }},
      {"SetMotion 0 1", 3, 1, nullptr},
      {"MoveCombatant 0 0 4 10 -10", 8, 1, nullptr},
      {"MoveCombatant 0 0 4 10 -10", 8, 1,
       [] {
         for (BattMover& m : gBattMover) m.Active = 1;
       }},
      {"PartyAway 1", 2, 1, nullptr},
      {"LoadObject 32 \"FX.ACF\" 0", 10, 1, nullptr},
      {"LoadObject 1 \"FX.ACF\" 0", 10, 1, nullptr},
      {"PlaceObject 5 0 1 1", 7, 1, nullptr},
      {"AnimateObject 5 1 0 0", 5, 1, nullptr},
      {"MoveObject 5 0 4 1 1", 8, 1, nullptr},
      {"CloneObject 3 3 0", 4, 1, [] { Loaded(3); }},
      {"JumpObject 5 0 1 1 1", 8, 1, nullptr},
      {"SetMoveFrames 40 3", 3, 1, nullptr},
      {"SetObjectStyle 40 2", 3, 1, nullptr},
      {"PaletteCycle 40 1 2 1", 5, 1, nullptr},
      {"BrightnessRamp 40 1 2 3", 8, 1, nullptr},
      {"ShowResults", 1, 1, nullptr},
      {"ZoomFrom 1 1 2 3 4", 10, 1, nullptr},
      {"ZoomTo 1 1 2 3 4", 10, 1, nullptr},
      {"ZoomStart", 1, 1, nullptr},
      {"ZoomStop", 1, 1, nullptr},
      {"ZoomSteps 4", 2, 1, nullptr},
      {"ZoomRewind", 1, 1, nullptr},
      {"Shake 1 2", 5, 1, nullptr},
      {"ColourEffect 3", 2, 1, nullptr},
      {"OverlayPicture 53 0 0", 5, 1, nullptr},
      {"LabelText 8 \"ab\" 1 2", 9, 1, nullptr},
      {"LabelShow 8 1 1", 4, 1, nullptr},
      {"LabelColour 8 0 1 2 3", 6, 1, nullptr},
      {"LabelBox 8 1 2 3 4", 10, 1, nullptr},
      {"LabelShade 8 0 1 2 3", 6, 1, nullptr},
      {"LabelShowIfPoisoned 8 1 1", 4, 1, nullptr},
      {"LoadSound 0 \"x.wav\"", 8, 1, nullptr},
      {"PlaySound 0 0", 3, 1, nullptr},
      {"StopSound 0", 2, 1, nullptr},
      {"bytes F0 03", 2, 1, nullptr},  // a loop begin (the assembler wants its end)
  };
  int count = 0;
  BattScrGetOpLayouts(&count);
  EXPECT_EQ(count, 39);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FixtureCombatants();
    OneRow(ACT_POISON, 0, 1, 2, SIDE_PARTY, 1);
    if (c.prepare) c.prepare();
    const std::vector<uint8_t> bytes = Bytes(c.text);
    EXPECT_EQ(BattScrInstructionLength(bytes.data(), static_cast<uint32_t>(bytes.size()), 0), c.length);
    EXPECT_EQ(Exec(bytes), c.result);
    if (bytes[0] == 0x01 || bytes[0] == 0x02) {
      EXPECT_EQ(gBattScrPc, 2u);  // at label 0 of the shared script
      EXPECT_EQ(gBattScrShared, 1);
    } else {
      EXPECT_EQ(gBattScrPc, c.length);
    }
  }
  // The ignored forms left everything as it was.
  EXPECT_FALSE(gBattFxObj[5].InUse);
  for (const BattMsgBox& m : gBattMsgBoxes) EXPECT_EQ(m.Active, 0);
  // The loop end and the end: one byte each.
  UseBytes({0xF0, 0x01, 0xF1, 0xFF});
  gBattScrPc = 1;
  BattScrOpLoopBegin();
  gBattScrPc = 3;
  EXPECT_EQ(BattScrOpLoopEnd(), 1);
  EXPECT_EQ(gBattScrPc, 3u);
  const uint8_t end = 0xFF;
  EXPECT_EQ(BattScrInstructionLength(&end, 1, 0), 1u);
}

TEST_F(ScriptOps, AnEnemyCastersSharedScriptIsMirroredItsOwnIsNot) {
  OneRow(ACT_MAGIC, 0, 1, 1, SIDE_ENEMY, 0);
  for (int shared : {1, 0}) {
    SCOPED_TRACE(shared);
    BattScrResetState();
    Loaded(0);
    gBattScrShared = shared;
    Exec("PlaceObject 0 0 100 50");
    EXPECT_EQ(gBattFxObj[0].X, shared ? 540 : 100);
    EXPECT_EQ(gBattFxObj[0].Y, 50);
    Exec("PlaceObject 0 2 40 0");
    EXPECT_EQ(gBattFxObj[0].X, gBattPartyX[1] + (shared ? -40 : 40));
    Exec("MoveObject 0 1 4 20 5");
    EXPECT_EQ(gBattFxObj[0].EndX, gBattEnemyHomeX[0] + (shared ? -20 : 20));
    Exec("MoveCombatant 0 0 5 30 10");
    const BattMover& m = gBattMover[0];
    EXPECT_EQ(m.IsEnemy, 1);
    EXPECT_EQ(m.EndX, gBattEnemyHomeX[0] + (shared ? -30 : 30));
    EXPECT_EQ(m.EndY, gBattEnemyHomeY[0] + (shared ? -10 : 10));
    // The zoom is never mirrored.
    Exec("ZoomFrom 0 100 50 288 152");
    EXPECT_EQ(gBattZoomFrom.x, 100);
    EXPECT_EQ(gBattZoomFrom.y, 50);
  }
  // A party caster of the shared script is not mirrored either.
  OneRow(ACT_MAGIC, 0, 1, 1, SIDE_PARTY, 0);
  gBattScrShared = 1;
  Exec("PlaceObject 0 0 100 50");
  EXPECT_EQ(gBattFxObj[0].X, 100);
}

TEST_F(ScriptOps, RandomPlacesFallOnTheirGround) {
  Loaded(0);
  GameRandSetState(5);
  struct Range {
    int code, lo, hi;
  } ranges[] = {{-300, 32, 319}, {-301, 320, 607}, {-302, 32, 575}};
  for (const Range& r : ranges)
    for (int i = 0; i < 200; ++i) {
      Exec("PlaceObject 0 0 " + std::to_string(r.code) + " 7");
      ASSERT_GE(gBattFxObj[0].X, r.lo);
      ASSERT_LE(gBattFxObj[0].X, r.hi);
      ASSERT_GE(gBattFxObj[0].Y, 32);
      ASSERT_LE(gBattFxObj[0].Y, 335);
    }
}

TEST_F(ScriptOps, MotionsGoToTheActorTheTargetsOrTheTargetSlot) {
  // Who got motion 7: the party's slots, then the enemies'.
  struct Case {
    int who, scope, target;
    const char *party, *enemies;
  } cases[] = {
      {0, 1, 2, "0100", "000000"},  {1, 0, 2, "0010", "000000"}, {1, 1, 2, "0000", "001000"},
      {1, 2, 2, "1111", "000000"},  {1, 3, 2, "0000", "111111"}, {1, 4, 2, "1111", "111111"},
      {2, 0, 2, "0010", "000000"},  {2, 1, 2, "0000", "001000"}, {2, 2, 2, "0010", "000000"},
      {2, 3, 2, "0000", "001000"},  {2, 4, 2, "0000", "000000"}, {3, 1, 2, "0000", "000000"},
      {1, 1, -1, "0000", "000000"}, {2, 3, 6, "0000", "000000"}, {1, 0, 4, "0000", "000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.who) + " " + std::to_string(c.scope) + " " + std::to_string(c.target));
    OneRow(ACT_ATTACK, 0, c.scope, c.target, SIDE_PARTY, 1);
    std::memset(gBattPartyMotion, 0, sizeof gBattPartyMotion);
    std::memset(gBattEnemyMotion, 0, sizeof gBattEnemyMotion);
    Exec("SetMotion " + std::to_string(c.who) + " 7");
    std::string party, enemies;
    for (int m : gBattPartyMotion) party += m == 7 ? '1' : '0';
    for (int m : gBattEnemyMotion) enemies += m == 7 ? '1' : '0';
    EXPECT_EQ(party, c.party);
    EXPECT_EQ(enemies, c.enemies);
  }
}

TEST_F(ScriptOps, CombatantMovesTakeTheirEndFromTheModesReference) {
  struct Case {
    int who, mode, scope, target;
    bool moves;
    int isEnemy, index, endX, endY;
  } cases[] = {
      {0, 0, 1, 2, true, 0, 1, gBattPartyHomeX[1] + 5, gBattPartyHomeY[1] + 6},
      {0, 1, 1, 2, true, 0, 1, gBattEnemyHomeX[2] + 5, gBattEnemyHomeY[2] + 6},
      {0, 7, 1, 2, true, 0, 1, 5, 6},
      // The target moved, in mode 0 to the actor's side's home of its slot...
      {1, 0, 1, 2, true, 1, 2, gBattPartyHomeX[2] + 5, gBattPartyHomeY[2] + 6},
      // ... or its own where the actor's side has no such slot.
      {1, 0, 1, 5, true, 1, 5, gBattEnemyHomeX[5] + 5, gBattEnemyHomeY[5] + 6},
      {2, 1, 0, 3, true, 0, 3, gBattPartyHomeX[3] + 5, gBattPartyHomeY[3] + 6},
      {1, 1, 4, 4, true, 1, 4, 5, 6},
      {1, 0, 1, -1, false, 0, 0, 0, 0},
      {0, 1, 1, -1, false, 0, 0, 0, 0},
      {1, 0, 4, 6, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.who) + " " + std::to_string(c.mode) + " " + std::to_string(c.scope) + " " +
                 std::to_string(c.target));
    BattScrResetState();
    OneRow(ACT_ATTACK, 0, c.scope, c.target, SIDE_PARTY, 1);
    gBattEnemyX[5] = 17;  // a start away from home
    Exec("MoveCombatant " + std::to_string(c.who) + " " + std::to_string(c.mode) + " 9 5 6");
    const BattMover& m = gBattMover[0];
    ASSERT_EQ(m.Active, c.moves ? 1 : 0);
    if (!c.moves) continue;
    EXPECT_EQ(m.IsEnemy, c.isEnemy);
    EXPECT_EQ(m.Index, c.index);
    EXPECT_EQ(m.EndX, c.endX);
    EXPECT_EQ(m.EndY, c.endY);
    EXPECT_EQ(m.Frames, 9);
    EXPECT_EQ(m.StartX, c.isEnemy ? gBattEnemyX[c.index] : gBattPartyX[c.index]);
  }
  // The next move takes the next free mover; the party's away and back.
  Exec("MoveCombatant 0 0 9 5 6");
  Exec("MoveCombatant 0 0 9 5 6");
  EXPECT_EQ(gBattMover[1].Active, 1);
  Exec("PartyAway 1");
  EXPECT_EQ(gBattPartyX[2], -640);
  EXPECT_EQ(gBattPartyY[2], -480);
  Exec("PartyAway 2");
  EXPECT_EQ(gBattPartyX[2], gBattPartyHomeX[2]);
}

TEST_F(ScriptOps, ObjectMovesAndJumpsKeepTheirEndWithoutATarget) {
  Loaded(0);
  Exec("PlaceObject 0 0 100 200");
  Exec("MoveObject 0 2 10 4 -8");  // party 1 aims at enemy 2
  EXPECT_EQ(gBattFxObj[0].EndX, gBattEnemyHomeX[2] + 4);
  EXPECT_EQ(gBattFxObj[0].EndY, gBattEnemyHomeY[2] - 8);
  EXPECT_EQ(gBattFxObj[0].Moving, 1);
  // Scope 4 and a target outside its side: the end point stays, and mode 2
  // places nothing.
  for (int scope : {4, 1}) {
    OneRow(ACT_ATTACK, 0, scope, scope == 4 ? 2 : -1, SIDE_PARTY, 1);
    Exec("MoveObject 0 2 6 0 0");
    EXPECT_EQ(gBattFxObj[0].EndX, gBattEnemyHomeX[2] + 4);
    Exec("JumpObject 0 2 3 0 0");
    EXPECT_EQ(gBattFxObj[0].EndX, gBattEnemyHomeX[2] + 4);
    Exec("PlaceObject 0 2 9 9");
  }
  // A jump puts the object at step k of the path from where it is, beyond
  // the end for k past the length; with no length, at the end.
  Exec("PlaceObject 0 0 100 200");
  Exec("SetMoveFrames 0 4");
  Exec("JumpObject 0 0 1 300 100");
  EXPECT_EQ(gBattFxObj[0].X, 150);
  EXPECT_EQ(gBattFxObj[0].Y, 175);
  Exec("JumpObject 0 0 6 300 100");
  EXPECT_EQ(gBattFxObj[0].X, 150 + 150 * 6 / 4);
  Exec("SetMoveFrames 0 0");
  Exec("JumpObject 0 0 6 10 20");
  EXPECT_EQ(gBattFxObj[0].X, 10);
  EXPECT_EQ(gBattFxObj[0].Y, 20);
  // Styles, cycles and ramps are stored also for a free slot.
  Exec("SetObjectStyle 9 3");
  Exec("PaletteCycle 9 4 8 2");
  Exec("BrightnessRamp 9 1024 2048 300");
  const BattFxObj& o = gBattFxObj[9];
  EXPECT_EQ(o.Style, 3);
  EXPECT_EQ(o.CycleOn + o.CycleFirst + o.CycleLast + o.CycleShift, 1 + 4 + 8 + 2);
  EXPECT_EQ(o.RampOn, 1);
  EXPECT_EQ(o.Level, 1024);
  EXPECT_EQ(o.LevelTo, 2048);
  EXPECT_EQ(o.LevelStep, 300);
}

TEST_F(ScriptOps, ObjectsLoadCloneAndFreeWithoutLosingSharedData) {
  // Nothing of that name: the slot stays free.
  EXPECT_EQ(Exec("LoadObject 0 \"NONE.ACF\" 1"), 1);
  EXPECT_FALSE(gBattFxObj[0].InUse);
  EXPECT_EQ(gBattFxObj[0].Anim, nullptr);
  // A name past 15 characters is cut to them.
  ASSERT_TRUE(FixtureLooseAnim("ABCDEFGHIJK.ACF"));
  std::vector<uint8_t> raw = {0x20, 0x02};
  for (char c : std::string("ABCDEFGHIJK.ACFXYZ")) raw.push_back(static_cast<uint8_t>(c));
  raw.insert(raw.end(), {0, 1});
  EXPECT_EQ(Exec(raw), 1);
  EXPECT_EQ(gBattScrPc, raw.size());
  EXPECT_TRUE(gBattFxObj[2].InUse);
  EXPECT_EQ(gBattFxObj[2].Layer, 1);
  // The archive's member when there is no loose file.
  ASSERT_TRUE(FixtureAnimArchive({"PAKED.ACF"}));
  Exec("LoadObject 4 \"PAKED.ACF\" 2");
  EXPECT_TRUE(gBattFxObj[4].InUse);
  // Clone slot 0 from 2, then reload and clone over the source: the clone
  // keeps working on the shared data.
  Exec("CloneObject 2 0 2");
  ASSERT_TRUE(gBattFxObj[0].InUse);
  EXPECT_NE(gBattFxObj[0].Anim, gBattFxObj[2].Anim);
  Exec("LoadObject 2 \"FX.ACF\" 0");
  Exec("CloneObject 4 2 0");
  Exec("AnimateObject 0 3 1 1");
  EXPECT_EQ(gBattFxObj[0].Visible, 1);
  EXPECT_EQ(gBattFxObj[0].Sequence, 3);
  uint16_t pixels[64 * 64] = {};
  for (int i = 0; i < 4; ++i) AcfAnimStepDraw(gBattFxObj[0].Anim, pixels, 64, 64, 32, 32, 0);
  Exec("AnimateObject 0 255 0 0");
  EXPECT_EQ(gBattFxObj[0].Visible, 0);
  // A clone from a free source, or onto itself, changes nothing.
  Exec("CloneObject 20 21 0");
  EXPECT_FALSE(gBattFxObj[21].InUse);
  // The reset frees every animation and clears the records.
  BattScrReset();
  for (const BattFxObj& o : gBattFxObj) EXPECT_EQ(o.Anim, nullptr);
}

TEST_F(ScriptOps, ResultNumbersShowWhatEachCombatantReceivedTheLastOfASideLonger) {
  const auto received = [](ReceiveStatus& r, int pending, int hp, int tp, int mp) {
    r = {};
    r.Pending = pending;
    r.RHP = hp;
    r.RTP = static_cast<int16_t>(tp);
    r.RMP = static_cast<int16_t>(mp);
  };
  received(PReceiveStatus[1], 1, -20, 0, -5);
  received(PReceiveStatus[2], 1, 0, 15, 0);
  received(PReceiveStatus[3], 1, 0, 0, 0);  // pending, no change: nothing shows
  received(EReceiveStatus[0], 1, 0, 15, 0);
  received(EReceiveStatus[4], 1, -7, 0, 0);
  received(EReceiveStatus[5], 0, -9, 0, 0);  // not pending
  BattScrResetState();
  gBattPartyX[1] = 100, gBattPartyY[1] = 200;
  Exec("ShowResults");
  const BattPopup& p1 = gBattPartyPopups[1];
  EXPECT_EQ(p1.Done, 0);
  EXPECT_EQ(p1.Current, 0);
  EXPECT_EQ(p1.Entries[0].Value, -20);
  EXPECT_EQ(p1.Entries[0].X, 100);
  EXPECT_EQ(p1.Entries[0].Y, 168);
  EXPECT_EQ(p1.Entries[0].ColourRow, 2);
  EXPECT_EQ(p1.Entries[0].Duration, 8);
  EXPECT_EQ(p1.Entries[1].Done, 1);
  EXPECT_EQ(p1.Entries[2].Value, -5);
  EXPECT_EQ(p1.Entries[2].ColourRow, 1);
  EXPECT_EQ(p1.Entries[2].Duration, 16);  // the party's MP: its highest entry
  const BattPopup& p2 = gBattPartyPopups[2];
  EXPECT_EQ(p2.Current, 1);  // only the TP number
  EXPECT_EQ(p2.Entries[0].Done, 1);
  EXPECT_EQ(p2.Entries[1].Value, 15);
  EXPECT_EQ(p2.Entries[1].ColourRow, 0);
  EXPECT_EQ(p2.Entries[1].Duration, 8);
  EXPECT_EQ(gBattPartyPopups[3].Done, 1);
  // The enemies: the TP number is their highest, so it lasts 16 frames.
  EXPECT_EQ(gBattEnemyPopups[0].Entries[1].Duration, 16);
  EXPECT_EQ(gBattEnemyPopups[4].Entries[0].Duration, 8);
  EXPECT_EQ(gBattEnemyPopups[5].Done, 1);
}

TEST_F(ScriptOps, TheDamageVoiceIsTheSingleTargetsUnlessLuckHalvedIt) {
  gBattParty[3].Id = 16;
  struct Case {
    int side, scope, target, halved;
    std::string path;
  } cases[] = {
      {SIDE_PARTY, 1, 0, 0, "DATA\\Battle\\Se\\011.wav"},  // enemy 6
      {SIDE_PARTY, 1, 1, 0, "DATA\\Battle\\Se\\013.wav"},  // enemy 9
      {SIDE_PARTY, 1, 0, 1, "DATA\\Battle\\Se\\NullSound.wav"},
      {SIDE_PARTY, 1, 2, 0, "DATA\\Battle\\Se\\NullSound.wav"},  // enemy 18 has none
      {SIDE_PARTY, 1, 5, 0, "DATA\\Battle\\Se\\076_c.wav"},      // enemy 174
      {SIDE_ENEMY, 1, 0, 0, "DATA\\Battle\\Se\\Bhina14.wav"},
      {SIDE_ENEMY, 1, 3, 0, "DATA\\Battle\\Se\\NullSound.wav"},  // character 16
      {SIDE_PARTY, 0, 2, 0, "DATA\\Battle\\Se\\Btanuki11.wav"},  // an ally, character 2
      {SIDE_PARTY, 3, 0, 0, "DATA\\Battle\\Se\\NullSound.wav"},
      {SIDE_PARTY, 4, 0, 0, "DATA\\Battle\\Se\\NullSound.wav"},
      {SIDE_PARTY, 1, -1, 0, "DATA\\Battle\\Se\\NullSound.wav"},
      {SIDE_PARTY, 1, 6, 0, "DATA\\Battle\\Se\\NullSound.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OneRow(ACT_ATTACK, 0, c.scope, c.target, c.side, 0);
    std::memset(PReceiveStatus, 0, sizeof PReceiveStatus);
    std::memset(EReceiveStatus, 0, sizeof EReceiveStatus);
    if (c.target >= 0 && c.target < 4) PReceiveStatus[c.target].LuckHalved = c.halved;
    if (c.target >= 0 && c.target < 6) EReceiveStatus[c.target].LuckHalved = c.halved;
    const size_t n = PlatTestTraceLines().size();
    Exec("LoadSound 1 \"WAVFileName_Damege\"");
    EXPECT_EQ(BattleTrace(n, "sound"), std::vector<std::string>{"sound 1 " + c.path});
  }
  // Any other name is the file itself; a near miss is no damage voice.
  const size_t n = PlatTestTraceLines().size();
  Exec("LoadSound 2 \"WAVFileName_Damege.wav\"");
  EXPECT_EQ(BattleTrace(n, "sound"), std::vector<std::string>{"sound 2 DATA\\Battle\\Se\\WAVFileName_Damege.wav"});
  EXPECT_EQ(BattStrEqual("ab", "ab"), 1);
  EXPECT_EQ(BattStrEqual("ab", "abc"), 0);
  EXPECT_EQ(BattEnemyDamageVoice(175), nullptr);
  EXPECT_EQ(BattPartyDamageVoice(6), nullptr);
  EXPECT_STREQ(BattEnemyDamageVoice(154), "Bkokoro08.wav");
}

TEST_F(ScriptOps, PoisonWaitsAndLabelsFollowThePoisonRowsSide) {
  // The round's poison rows: the enemies' first, then the party's.
  gBattParty[2].Status = 0x0001;
  gBattEnemies[4].Status = 0x0001;
  gBattEnemies[4].HP = 0;  // a fallen poisoned enemy does not count
  struct Case {
    int kind, side;
    bool poisoned;
  } cases[] = {
      {ACT_POISON, SIDE_ENEMY, false},
      {ACT_POISON, SIDE_PARTY, true},
      {ACT_ATTACK, SIDE_ENEMY, true},  // no poison row: the party's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.side);
    BattScrResetState();
    OneRow(c.kind, 0, 2, 0, c.side, 0);
    EXPECT_EQ(Exec("WaitIfPoisoned 6"), c.poisoned ? 0 : 1);
    EXPECT_EQ(gBattScrState, c.poisoned ? BSCR_WAITING : BSCR_RUNNING);
    if (c.poisoned) {
      EXPECT_EQ(gBattScrWaitFrames, 6);
    }
    Exec("LabelShowIfPoisoned 3 1 1");
    EXPECT_EQ(gBattMsgBoxes[3].Active, c.poisoned ? 1 : 0);
  }
  gBattEnemies[4].HP = 5;
  OneRow(ACT_POISON, 0, 2, 0, SIDE_ENEMY, 0);
  EXPECT_EQ(Exec("WaitIfPoisoned 6"), 0);
}

TEST_F(ScriptOps, LabelsTakeTheirFieldsAndTheResetKeepsOnlyTheColour) {
  Exec("LabelText 2 \"中毒\" 40 50");
  Exec("LabelShow 2 1 1");
  Exec("LabelColour 2 3 10 20 30");
  Exec("LabelBox 2 1 2 300 40");
  Exec("LabelShade 2 1 255 0 0");
  const BattMsgBox& m = gBattMsgBoxes[2];
  EXPECT_STREQ(m.Text, "\xA4\xA4\xAC\x72");
  EXPECT_EQ(m.X, 40);
  EXPECT_EQ(m.Y, 50);
  EXPECT_EQ(m.Active, 1);
  EXPECT_EQ(m.Boxed, 1);
  EXPECT_EQ(m.Size, 3);
  EXPECT_EQ(m.Colour, 10 | 20 << 8 | 30 << 16);
  EXPECT_EQ(m.BoxX, 1);
  EXPECT_EQ(m.BoxY, 2);
  EXPECT_EQ(m.BoxWidth, 300);
  EXPECT_EQ(m.BoxHeight, 40);
  EXPECT_EQ(m.ShadeBorder, 1);
  EXPECT_EQ(m.ShadeColour, GfxMakeColour(255, 0, 0));
  // A text past 255 characters is cut to them.
  std::vector<uint8_t> raw = {0x60, 0x01};
  raw.insert(raw.end(), 300, 'a');
  raw.insert(raw.end(), {0, 1, 0, 2, 0});
  Exec(raw);
  EXPECT_EQ(gBattScrPc, raw.size());
  EXPECT_EQ(std::strlen(gBattMsgBoxes[1].Text), 255u);
  EXPECT_EQ(gBattMsgBoxes[1].Y, 2);
  BattScrReset();
  EXPECT_EQ(m.Active, 0);
  EXPECT_EQ(m.Text[0], 0);
  EXPECT_EQ(m.BoxWidth, 0);
  EXPECT_EQ(m.ShadeColour, 0);
  EXPECT_EQ(m.Colour, 10 | 20 << 8 | 30 << 16);
}

TEST_F(ScriptOps, ShakeColourEffectAndTheOverlayPicture) {
  Exec("Shake 5 -3");
  EXPECT_EQ(gBattShake[0], -5);
  EXPECT_EQ(gBattShake[1], 3);
  gBattColourFxFrame = 7;
  Exec("ColourEffect 4");
  EXPECT_EQ(gBattColourFxOn, 1);
  EXPECT_EQ(gBattColourFxNo, 4);
  EXPECT_EQ(gBattColourFxFrame, 0);
  gBattColourFxOn = 0;
  // No picture in this folder: the level and speed are taken, nothing shows.
  Exec("OverlayPicture 1 128 -16");
  EXPECT_EQ(gBattOverlayLevel, 128);
  EXPECT_EQ(gBattOverlaySpeed, -16);
  EXPECT_EQ(gBattOverlayShown, 0);
  Exec("OverlayPicture 53 7 7");
  EXPECT_EQ(gBattOverlayLevel, 128);
}

}  // namespace
