// The battle scene's drawing: depth order, modes, darkening and overlays; the
// motions; and the special blits.
#include "battle/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "draw_fixture.h"
#include "game/gamestate.h"
#include "media/blend.h"
#include "media/display.h"
#include "media/math.h"
#include "media/media.h"
#include "support/canvas.h"
#include "support/testing.h"

namespace {

// With no channel's low bit set, halving loses nothing, so Halved(kGround) is exactly the colour a
// darkening pass must leave.
constexpr uint16_t kGround = 0x5294;  // every channel even in both layouts

// Shifting the whole pixel right moves each channel's low bit into the top of the channel below
// it. The mask clears those top bits, so every channel halves on its own, and the current layout
// flag picks the mask.
uint16_t Halved(uint16_t c) { return static_cast<uint16_t>((c >> 1) & (gIs565 ? 0x7BEF : 0x3DEF)); }

// Each test starts from a fresh 640x480 16-bit display and reset battle state, with the screen
// filled with kGround, so any sampled pixel that differs from kGround was drawn.
class Draw : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test at once when the display cannot start.
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    BattResetState();
    BattScrResetState();
    BattCmdResetState();  // no menu sliding in or target being chosen
    // Cleared so that no pending result or luck-halved flag from an earlier test reaches the
    // drawing or the motions.
    std::memset(PReceiveStatus, 0, sizeof PReceiveStatus);
    std::memset(EReceiveStatus, 0, sizeof EReceiveStatus);
    // In the turn-start phase every member is drawn plain. The command phase darkens the members
    // who are not choosing, as the command-input test shows.
    gBattPhase = BATT_PHASE_TURN_START;
    // Six lets every enemy slot be drawn; the fallen-enemy test lowers it to 3 to leave slot 3
    // out.
    gBattEnemyCount = 6;
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
  }
  void TearDown() override {
    // Frees the combatants before the state resets, restores the command phase for whatever runs
    // next, and releases the display last.
    BattFreeCombatants();
    BattScrResetState();
    BattResetState();
    gBattPhase = BATT_PHASE_COMMAND;
    MediaRelease();
  }
  // A combatant of one part standing at (x, y).
  static AcfAnim* Member(int i, int x, int y, uint8_t index = 1) {
    // The 8x8 frame hangs from its bottom-centre hot spot (4, 8), so at (100, 200) it covers x
    // 96..103 and y 192..199, which is why the tests sample (x, 196). Index 1 is red in the
    // fixture palette.
    AcfAnim* a = LoadTestAnim({SolidFrame(8, 8, 4, 8, index)});
    // HP above 0 keeps the member among the living, whom the scene draws.
    gBattParty[i].HP = 10;
    gBattParty[i].PartCount = 1;
    gBattPartyAnims[i][0] = a;
    gBattPartyPresent[i] = 1;
    gBattPartyX[i] = x, gBattPartyY[i] = y;
    return a;
  }
  static AcfAnim* Enemy(int s, int x, int y, uint8_t index = 2) {
    // The same frame as a member's, but with palette index 2, green by default, so an enemy and a
    // member on one spot can be told apart.
    AcfAnim* a = LoadTestAnim({SolidFrame(8, 8, 4, 8, index)});
    gBattEnemies[s].HP = 10;
    gBattEnemies[s].PartCount = 1;
    gBattEnemyAnims[s][0] = a;
    gBattEnemyPresent[s] = 1;
    gBattEnemyX[s] = x, gBattEnemyY[s] = y;
    return a;
  }
  // Effect object slot at (x, y); its frame's hot spot is 300 below it.
  static BattFxObj& Object(int slot, int layer, int x, int y, uint8_t index = 1) {
    BattFxObj& o = gBattFxObj[slot];
    // With the hot spot 300 rows below the frame's top, an object at y covers rows y-300..y-293:
    // at 492 that is 192..199, and at 600 it is 300..307.
    o.Anim = LoadTestAnim({SolidFrame(8, 8, 4, 300, index)});
    o.InUse = o.Visible = 1;
    o.Layer = static_cast<uint8_t>(layer);
    o.X = x, o.Y = y;
    return o;
  }
  // A row-major read of the global screen buffer that BattDrawScene draws into.
  static uint16_t At(int x, int y) { return gScreenBuf[y * SCREEN_W + x]; }
  TestModeScope testMode_;
  TempDir dir_;
};

TEST_F(Draw, DepthOrderObjectsThenPartyThenEnemies) {
  const uint16_t red = Member(0, 100, 200)->Colour[1], green = Enemy(0, 100, 200)->Colour[2];
  // The member and the enemy share (100, 200), and the enemy's green on top shows that a tie in y
  // goes to the enemy.
  BattDrawScene(gScreenBuf, 0);
  EXPECT_EQ(At(100, 196), green);  // equal y: the enemy is drawn last
  // At y 199 the enemy's rows 191..198 still cover y 196. The smaller y now sorts it before the
  // member, whose red is painted over it.
  gBattEnemyY[0] = 199;
  BattDrawScene(gScreenBuf, 0);
  EXPECT_EQ(At(100, 196), red);
  // Layer 1 is behind everything, layer 2 in front; layer 0 sorts by y and
  // is not drawn outside the sweep.
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
  // The layer-1 object also covers (100, 196), yet the member's red stays on top, while the
  // layer-2 object at (400, 600) shows in front at (400, 300). All objects share the palette, so
  // objRed is every object's index-1 colour.
  const uint16_t objRed = Object(0, 1, 100, 492).Anim->Colour[1];
  Object(1, 0, 300, 600);
  Object(2, 2, 400, 600);
  Object(3, 0, 500, -128);
  BattDrawScene(gScreenBuf, 0);
  EXPECT_EQ(At(100, 196), red);
  // Object 1, on layer 0 at y 600, leaves its cell (300, 300) as ground.
  EXPECT_EQ(At(300, 300), kGround);
  EXPECT_EQ(gBattFxObj[1].Anim->Pos, 0);  // not stepped either
  EXPECT_EQ(At(400, 300), objRed);
  // Object 3 at y -128 is stepped, although its rows -428..-421 lie off screen.
  EXPECT_EQ(gBattFxObj[3].Anim->Pos, 1);
  // Mode 3 draws the objects alone, mode 2 the enemies alone.
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
  // With the combatants left out, the layer-1 object now shows at (100, 196).
  BattDrawScene(gScreenBuf, 3);
  EXPECT_EQ(At(100, 196), objRed);
  EXPECT_EQ(At(400, 300), objRed);
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
  // Only the enemy is drawn: its green shows at (100, 196), and no layer-2 object appears at (400,
  // 300).
  BattDrawScene(gScreenBuf, 2);
  EXPECT_EQ(At(100, 196), green);
  EXPECT_EQ(At(400, 300), kGround);
}

TEST_F(Draw, ModesChooseMembersGuestsAndHiddenOnesNever) {
  Member(0, 100, 200);
  Member(1, 200, 200);
  Member(2, 300, 200);
  Enemy(0, 400, 200);
  gBattPartyGuest[1] = 1;
  gBattParty[2].Status = STATUS_HIDDEN;
  // Member 1 is a guest and member 2 is hidden. From the rows: mode 1 draws the members, mode 4
  // only the non-guests, mode 5 only the guests, mode 2 only the enemies and mode 3 none of them,
  // and the hidden member appears in no mode.
  struct Case {
    int mode;
    const char* drawn;  // members 0-2, enemy 0
  } cases[] = {{0, "1101"}, {1, "1100"}, {2, "0001"}, {3, "0000"}, {4, "1000"}, {5, "0100"}};
  for (const Case& c : cases) {
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
    BattDrawScene(gScreenBuf, c.mode);
    std::string drawn;
    for (int x : {100, 200, 300, 400}) drawn += At(x, 196) != kGround ? '1' : '0';
    EXPECT_EQ(drawn, c.drawn) << c.mode;
  }
}

TEST_F(Draw, AFallenEnemyShowsWhileItsVanishRuns) {
  // Enemy slot 3 with HP 0 stays undrawn until its vanish effect is marked active, and then it
  // shows while that effect runs.
  Enemy(3, 100, 200);
  gBattEnemies[3].HP = 0;
  BattDrawScene(gScreenBuf, 0);
  EXPECT_EQ(At(100, 196), kGround);
  gBattEnemyFx[3].Active = 1;
  BattDrawScene(gScreenBuf, 0);
  EXPECT_NE(At(100, 196), kGround);
  // Slots past the enemy count are never drawn.
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
  // Slot 3 now lies past the enemy count, so it is skipped even with its vanish effect active.
  gBattEnemyCount = 3;
  BattDrawScene(gScreenBuf, 0);
  EXPECT_EQ(At(100, 196), kGround);
}

TEST_F(Draw, DuringCommandInputOnlyTheMemberChoosingAndTheFallenArePlain) {
  const uint16_t red = Member(0, 100, 200)->Colour[1];
  Member(1, 200, 200);
  Member(2, 300, 200);
  gBattParty[2].HP = 0;
  // Member 1 is choosing, member 0 is living and waiting, and member 2 has fallen.
  gBattActiveMember = 1;
  for (int phase : {BATT_PHASE_COMMAND, BATT_PHASE_TURN_START}) {
    gBattPhase = phase;
    BattDrawScene(gScreenBuf, 0);
    // Only in the command phase is the waiting member 0 halved. The chooser and the fallen member
    // keep their full red in both phases.
    EXPECT_EQ(At(100, 196), phase == BATT_PHASE_COMMAND ? Halved(red) : red) << phase;
    EXPECT_EQ(At(200, 196), red);
    EXPECT_EQ(At(300, 196), red);
  }
}

// The poison and defence-up overlays belong to member 0, who is also the actor of action row 0.
TEST_F(Draw, OverlaysByStatusAndStatsButNotOnTheActingCombatant) {
  Member(0, 100, 200);
  gBattPartyStatusAnims[0][0] = LoadTestAnim({SolidFrame(2, 2, 1, 2, 2)});  // poison
  gBattPartyStatusAnims[0][5] = LoadTestAnim({SolidFrame(2, 2, 1, 2, 2)});  // defence up
  gBattParty[0].Status = STATUS_POISON;
  gBattParty[0].Defence = 5;
  const uint16_t red = gBattPartyAnims[0][0]->Colour[1];
  // Row 0 is member 0's attack; the cases change only its kind and the phase.
  gBattActions[0] = {ACT_ATTACK, 0, 1, 0, 0};
  gBattActorSide[0] = SIDE_PARTY, gBattActorIndex[0] = 0;
  gBattActionCur = 0;
  // In the action phase the actor's overlays vanish while it attacks but return for a poison row.
  // Before the action phase they always show.
  struct Case {
    int phase, kind;
    bool shown;
  } cases[] = {{BATT_PHASE_TURN_START, ACT_ATTACK, true},
               {BATT_PHASE_ACTION, ACT_ATTACK, false},
               {BATT_PHASE_ACTION, ACT_POISON, true}};
  for (const Case& c : cases) {
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
    gBattPhase = c.phase;
    gBattActions[0].Kind = c.kind;
    BattDrawScene(gScreenBuf, 0);
    // Added onto red (the poison mark) and onto the ground 40 px higher.
    EXPECT_EQ(At(100, 199) != red, c.shown) << c.phase << " " << c.kind;
    EXPECT_EQ(At(100, 159) != kGround, c.shown) << c.phase << " " << c.kind;
  }
}

// Matches the animation's command pointer against the start of each sequence and returns that
// sequence's number, or -1 when none matches. LoadTestAnim builds 32 alike sequences, each with
// its own commands, so the number tells which sequence was set.
int SequenceOf(const AcfAnim* a) {
  for (int s = 0; s < a->Data->SequenceCount; ++s)
    if (a->Commands == a->Data->Sequences[s].Commands) return s;
  return -1;
}

// In each case, before is the motion already stored and after is the one expected. Side 0 means
// the enemies, any other side value means the party, and who 255 means the whole side.
TEST_F(Draw, MotionsWithTheStatusPoses) {
  for (int i = 0; i < 4; ++i) Member(i, 100 + 50 * i, 200);
  for (int s = 0; s < 6; ++s) Enemy(s, 100 + 50 * s, 100);
  struct Case {
    const char* name;
    int side, who, motion;
    uint16_t status;  // of party member 1 or enemy 2
    // From the rows: stone outranks paralysis, and both outrank sleep; defend outranks poison;
    // silence and confusion both give 7; luck halved turns motion 2 into 6; and script pose 31
    // replaces the stone pose while pose 4 does not.
    int guest, luckHalved, before, after;
  } cases[] = {
      {"asleep in a whole side's motion", 1, 255, 3, STATUS_SLEEP, 0, 0, 8, 8},
      {"petrified", 1, 1, 0, STATUS_STONE | STATUS_SLEEP, 0, 0, 0, 10},
      {"paralysed", 1, 1, 0, STATUS_PARALYSIS | STATUS_SLEEP, 0, 0, 0, 9},
      {"defending outranks poison", 1, 1, 0, STATUS_DEFEND | STATUS_POISON, 0, 0, 0, 30},
      {"silenced", 1, 1, 0, STATUS_SILENCE, 0, 0, 0, 7},
      {"ailing again", 1, 1, 0, STATUS_CONFUSION, 0, 0, 7, 7},
      {"standing", 1, 1, 0, 0, 0, 0, 5, 0},
      {"a script pose on a petrified one", 1, 1, 31, STATUS_STONE, 0, 0, 10, 31},
      {"another on a petrified one", 1, 1, 4, STATUS_STONE, 0, 0, 10, 10},
      {"luck halved", 0, 2, 2, 0, 0, 1, 0, 6},
      {"luck halved and asleep", 0, 2, 2, STATUS_SLEEP, 0, 1, 8, 8},
      {"a guest stands without a pose", 1, 1, 0, STATUS_POISON, 1, 0, 3, 0},
      {"a guest left out of a whole side", 1, 255, 3, 0, 1, 0, 0, 0},
      {"a hidden one", 1, 1, 3, STATUS_HIDDEN, 0, 0, 0, 0},
      {"a hidden one of the side", 0, 255, 3, STATUS_HIDDEN, 0, 0, 0, 0},
      {"no such slot", 1, -1, 3, 0, 0, 0, 0, 0},
      {"no such party slot", 1, 4, 3, 0, 0, 0, 0, 0},
      {"no such enemy slot", 0, 6, 3, 0, 0, 0, 0, 0},
      {"no such side", 2, 1, 3, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Motions, motion-6 flags, statuses and guest marks are cleared for each case so that cases do
    // not leak into each other.
    std::memset(gBattPartyMotion, 0, sizeof gBattPartyMotion);
    std::memset(gBattEnemyMotion, 0, sizeof gBattEnemyMotion);
    std::memset(gBattPartyMotion6Done, 0, sizeof gBattPartyMotion6Done);
    std::memset(gBattEnemyMotion6Done, 0, sizeof gBattEnemyMotion6Done);
    for (int i = 0; i < 4; ++i) gBattParty[i].Status = 0, gBattPartyGuest[i] = 0;
    for (int s = 0; s < 6; ++s) gBattEnemies[s].Status = 0;
    const bool party = c.side != 0;
    BattChar& who = party ? gBattParty[1] : gBattEnemies[2];
    int& motion = party ? gBattPartyMotion[1] : gBattEnemyMotion[2];
    who.Status = c.status;
    gBattPartyGuest[1] = c.guest;
    // Luck halved is set on enemy 2 whatever the side, but only the enemy cases with motion 2 show
    // its effect.
    EReceiveStatus[2].LuckHalved = c.luckHalved;
    motion = c.before;
    BattSetMotion(c.side, c.who, c.motion);
    EXPECT_EQ(motion, c.after);
    AcfAnim* part = party ? gBattPartyAnims[1][0] : gBattEnemyAnims[2][0];
    // Motion numbers equal sequence numbers in the test animations, so a changed motion must have
    // switched the part to that sequence.
    if (c.after != c.before) {
      EXPECT_EQ(SequenceOf(part), c.after);
    }
    // The rest of a whole side take the motion.
    if (c.who == 255) {
      // Slot 0 holds no status, so it takes the requested motion unchanged, while a guest, hidden
      // or ailing slot keeps its own.
      EXPECT_EQ(party ? gBattPartyMotion[0] : gBattEnemyMotion[0], c.motion);
    }
  }
  // Motion 6 once per action.
  EReceiveStatus[2].LuckHalved = 1;
  // Enemy 2 still has luck halved, so motion 2 becomes 6 and marks motion 6 as done for that
  // enemy.
  gBattEnemyMotion[2] = 0;
  BattSetMotion(0, 2, 2);
  EXPECT_EQ(gBattEnemyMotion6Done[2], 1);
  gBattEnemyMotion[2] = 2;
  // With motion 6 already done, asking for 2 again keeps 2 instead of giving another 6.
  BattSetMotion(0, 2, 2);
  EXPECT_EQ(gBattEnemyMotion[2], 2);
  // Standing again only restarts a pose: a standing one plays on.
  gBattEnemyMotion[2] = 0;
  AcfAnim* a = gBattEnemyAnims[2][0];
  // The step moves Pos to 1, and setting the standing motion 0 again over a standing 0 must leave
  // it there.
  AcfAnimStep(a);
  BattSetMotion(0, 2, 0);
  EXPECT_EQ(a->Pos, 1);
}

TEST_F(Draw, AShadowIsAThirdOfTheFrameSlantedAndHalvesTheGround) {
  // The layout flag is global and both layouts are tested, so it is put back afterwards.
  const int saved = gIs565;
  for (int layout : {0, 1}) {
    gIs565 = layout;
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
    // A 10x90 frame with its hot spot (2, 90) at the foot. Its shadow is 30 rows high, y 170..199
    // for a foot at y 200.
    AcfAnim* a = LoadTestAnim({SolidFrame(10, 90, 2, 90)});
    BattDrawShadow(gScreenBuf, a, 100, 200);  // steps the new animation first
    EXPECT_EQ(a->Pos, 1);
    const int left = 100 - 2;  // x - HotX, the hot spot at the foot
    for (int r = -1; r <= 30; ++r) {
      // Row r is shifted right by (30 - r) / 2, so the top row r = 0 moves by 15 and the bottom
      // row r = 29 by 0, which gives the slant. Rows r = -1 and r = 30 check that the rows just
      // outside stay ground.
      const int y = 170 + r, shift = (30 - r) / 2;
      for (int x = left - 1; x <= left + 26; ++x) {
        const bool in = r >= 0 && r < 30 && x >= left + shift && x < left + shift + 10;
        ASSERT_EQ(At(x, y), in ? Halved(kGround) : kGround) << layout << " " << x << "," << y;
      }
    }
    // Mirrored it stands at x - (W - HotX).
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
    BattDrawShadowMirrored(gScreenBuf, a, 100, 200);
    // Mirrored, the left edge is 100 - (10 - 2) = 92, and the top row still moves right by 15, to
    // x 107.
    EXPECT_EQ(At(100 - 8 + 15, 170), Halved(kGround));
    EXPECT_EQ(At(100 - 8 + 14, 170), kGround);
    AcfAnimFree(a);
  }
  gIs565 = saved;
}

TEST_F(Draw, MirroredDrawsReflectAcfAnimDrawsPlacement) {
  // Even wide: the opaque blitter draws in pixel pairs.
  ToolAcfFrame f = SolidFrame(6, 3, 1, 2);
  for (int r = 0; r < 3; ++r) f.pixels[r * 6] = 2;  // a green left column
  // The first command offsets the frame by (3, 1). After one step the frame's top-left lands at
  // (100 - 3 - 1, 50 - 1 - 2) = (96, 47), as checked below.
  AcfAnim* a = LoadTestAnim({f}, 3, 1);
  AcfAnimStep(a);
  for (int blend : {0, 1, 2, 3}) {
    Canvas<uint16_t> plain(SCREEN_W, SCREEN_H, kGround), mirrored(SCREEN_W, SCREEN_H, kGround);
    AcfAnimDraw(a, plain.px(), SCREEN_W, SCREEN_H, 100, 50, blend);
    BattDrawMirrored(a, mirrored.px(), SCREEN_W, SCREEN_H, 100, 50, blend);
    // The reflection is about x = 99.5, so plain column 96 maps to mirrored column 103, in every
    // blend mode.
    for (int y = 40; y < 60; ++y)
      for (int x = 80; x < 120; ++x)
        ASSERT_EQ(mirrored.at(2 * 100 - 1 - x, y), plain.at(x, y)) << blend << " " << x << "," << y;
    EXPECT_NE(plain.at(100 - 3 - 1, 50 - 1 - 2), kGround);
  }
  // The silhouettes halve what lies under the shape, mirrored alike.
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
  BattDrawSilhouette(a, 100, 50);
  // The halved span starts at the frame's left column, x 96, and the mirrored silhouette ends at x
  // 103.
  EXPECT_EQ(At(96, 47), Halved(kGround));
  EXPECT_EQ(At(95, 47), kGround);
  BattDrawSilhouetteMirrored(a, 100, 50);
  EXPECT_EQ(At(103, 47), Halved(kGround));
  EXPECT_EQ(At(104, 47), kGround);
  AcfAnimFree(a);
}

TEST_F(Draw, WavesShiftRowsAndColumnsByTheCosine) {
  // Rows of alternating colours 1 and 2, odd sizes; each destination row's
  // first drawn pixel and colour show the shift.
  ToolAcfFrame f = SolidFrame(5, 7, 2, 3);
  // Each row gets colour index 1 or 2 by its parity, so each destination row shows which source
  // row it took.
  for (int r = 0; r < 7; ++r) std::fill_n(f.pixels.begin() + r * 5, 5, static_cast<uint8_t>(1 + r % 2));
  AcfAnim* a = LoadTestAnim({f}, 1, 2);
  // Stepped once so that the first command's offset (1, 2) applies.
  AcfAnimStep(a);
  const uint16_t colour[2] = {a->Colour[1], a->Colour[2]};
  for (int phase : {0, 3, 7}) {
    Canvas<uint16_t> c(101, 91);
    BattDrawWaveX(a, c.px(), 101, 91, 50, 40, 0, phase);
    for (int i = 0; i < 7; ++i) {
      // Row i lands at y = 35 + i. Its first pixel sits at x - HotX - offset = 47, shifted by the
      // cosine at angle 32 * phase + 8 * i taken >> 8. Five pixels follow, with unwritten zero on
      // either side.
      const int y = 40 - 3 - 2 + i, first = 50 - 2 - 1 + (MathCos(32 * phase + 8 * i) >> 8);
      EXPECT_EQ(c.at(first - 1, y), 0) << phase << " " << i;
      EXPECT_EQ(c.at(first, y), colour[i % 2]) << phase << " " << i;
      EXPECT_EQ(c.at(first + 4, y), colour[i % 2]);
      EXPECT_EQ(c.at(first + 5, y), 0);
    }
    Canvas<uint16_t> v(101, 91);
    BattDrawWaveY(a, v.px(), 101, 91, 50, 40, 0, phase);
    for (int r = 0; r < 7 + 64; ++r) {
      // Each destination row in column 47 takes source row r - 32 plus the cosine >> 9. The 64
      // extra rows cover a shift of up to 32 either way, and rows whose source falls outside 0..6
      // stay 0.
      const int from = r - 32 + (MathCos(32 * phase + 8 * r) >> 9), y = 40 - 3 - 2 - 32 + r;
      EXPECT_EQ(v.at(47, y), from >= 0 && from < 7 ? colour[from % 2] : 0) << phase << " " << r;
    }
    // Clipped at every edge, nothing written outside.
    for (int x : {0, 100})
      for (int y : {0, 90}) {
        // Drawing at the four corners with each blend pushes every blit past every edge, and the
        // guards show that no write strayed outside the canvas.
        BattDrawWaveX(a, c.px(), 101, 91, x, y, 1, phase);
        BattDrawWaveY(a, c.px(), 101, 91, x, y, 2, phase);
        BattDrawMirrored(a, c.px(), 101, 91, x, y, 3);
      }
    EXPECT_TRUE(c.GuardsIntact());
  }
  AcfAnimFree(a);
}

TEST_F(Draw, ObjectStylesFlipAndWave) {
  // Layer 2 draws in front. The 6x4 frame with a green top-left pixel and hot spot (1, 300) puts
  // the top row at y 100.
  BattFxObj& o = Object(0, 2, 100, 400);
  ToolAcfFrame f = SolidFrame(6, 4, 1, 300);
  f.pixels[0] = 2;
  // The fixture's animation is freed before it is replaced.
  AcfAnimFree(o.Anim);
  o.Anim = LoadTestAnim({f});
  gBattActions[0] = {ACT_MAGIC, 0, 1, 0, 0};
  gBattActionCur = 0;
  // From the rows: style 0 mirrors only when shared is set and the actor is an enemy, while style
  // 1 mirrors unless shared is set.
  struct Case {
    int style, shared, actorSide;
    bool mirrored;
  } cases[] = {{0, 0, SIDE_ENEMY, false},
               {0, 1, SIDE_ENEMY, true},
               {0, 1, SIDE_PARTY, false},
               {1, 0, SIDE_ENEMY, true},
               {1, 1, SIDE_ENEMY, false}};
  for (const Case& c : cases) {
    gBattScrShared = c.shared;
    gBattActorSide[0] = c.actorSide;
    std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround);
    o.Style = c.style;
    BattDrawScene(gScreenBuf, 0);
    // The green corner: at x - HotX plain, at x + HotX - 1 mirrored.
    EXPECT_EQ(At(c.mirrored ? 100 : 99, 100), o.Anim->Colour[2]) << c.style << c.shared << c.actorSide;
  }
  // gBattScrShared is global, so it is cleared for later tests.
  gBattScrShared = 0;
  // The wave phase moves on drawn frames only.
  o.Style = 2;
  o.WavePhase = 0;
  BattDrawScene(gScreenBuf, 0);
  BattAnimStep(gScreenBuf);
  o.Style = 3;
  BattDrawScene(gScreenBuf, 0);
  // One draw in style 2 and one in style 3, with an undrawn step between them, move the phase by
  // 2.
  EXPECT_EQ(o.WavePhase, 2);
}

// Enemy 1 carries the mirrored id. Both enemies have a shadow part and the same 6x4 frame with
// green at its top-left.
TEST_F(Draw, EnemyOneFiftyFourIsDrawnMirrored) {
  ToolAcfFrame f = SolidFrame(6, 4, 1, 4);
  f.pixels[0] = 2;
  for (int s : {0, 1}) {
    AcfAnim* a = LoadTestAnim({f});
    gBattEnemies[s].HP = 10;
    gBattEnemies[s].PartCount = 1;
    gBattEnemies[s].Parts[0].HasShadow = 1;
    gBattEnemyAnims[s][0] = a;
    gBattEnemyX[s] = 100 + 200 * s, gBattEnemyY[s] = 200;
  }
  gBattEnemies[1].Id = BATT_ENEMY_MIRRORED;
  BattDrawScene(gScreenBuf, 0);
  const uint16_t green = gBattEnemyAnims[0][0]->Colour[2];
  // Plain, the green pixel sits at x - HotX = 99.
  EXPECT_EQ(At(99, 196), green);   // x - HotX
  EXPECT_EQ(At(300, 196), green);  // x + HotX - 1
  // Mirrored, the frame spans x 295..300, with red at its left end and ground past 300.
  EXPECT_EQ(At(295, 196), gBattEnemyAnims[0][0]->Colour[1]);
  EXPECT_EQ(At(301, 196), kGround);
}

TEST_F(Draw, SkippedFramesStepWhatTheDrawnOnesStep) {
  // Party member 0 poisoned with its mark, enemy 1, and objects of all three
  // layers: every animation ends at the same command with skip 2 as with 1.
  std::vector<ToolAcfFrame> frames;
  // Nine frames, each held for one tick and the last held for good, so after seven ticks every
  // animation is at command 7 and any missed step would show.
  for (int i = 0; i < 9; ++i) frames.push_back(SolidFrame(4, 4, 2, 4));
  const auto load = [&] { return LoadTestAnim(frames); };
  gBattPartyAnims[0][0] = load();
  gBattParty[0].HP = 10, gBattParty[0].PartCount = 1, gBattPartyPresent[0] = 1;
  gBattParty[0].Status = STATUS_POISON;
  gBattPartyStatusAnims[0][0] = load();
  gBattEnemyAnims[1][0] = load();
  gBattEnemies[1].HP = 10, gBattEnemies[1].PartCount = 1;
  for (int l = 0; l < 3; ++l) {
    BattFxObj& o = gBattFxObj[l];
    o.Anim = load();
    o.InUse = o.Visible = 1;
    o.Layer = static_cast<uint8_t>(l);
    o.Y = 100;
  }
  std::vector<AcfAnim*> all = {gBattPartyAnims[0][0], gBattPartyStatusAnims[0][0], gBattEnemyAnims[1][0],
                               gBattFxObj[0].Anim,    gBattFxObj[1].Anim,          gBattFxObj[2].Anim};
  std::vector<std::vector<int>> ends;
  for (int skip : {1, 2}) {
    // Every animation restarts at sequence 0 before each run.
    for (AcfAnim* a : all) AcfAnimSetSequence(a, 0);
    for (int frame = 0; frame < 7; ++frame) {
      // Skip 1 draws on every tick, while skip 2 draws on even ticks and only steps on odd ones.
      if (frame % skip == 0)
        BattDrawScene(gScreenBuf, 0);
      else
        BattAnimStep(gScreenBuf);
    }
    std::vector<int> pos;
    for (AcfAnim* a : all) pos.push_back(a->Pos);
    ends.push_back(pos);
  }
  EXPECT_EQ(ends[0], ends[1]);
  EXPECT_EQ(ends[0][0], 7);
}

}  // namespace
