// The inn (money, the records, the clock, the night's timing, the special
// night, the offer to save) and the training hall (groups, what can be
// learned, the member choice, the spell rows, the return from the battle).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "battle/scene.h"
#include "field/map_scene.h"
#include "field/mini_fixture.h"
#include "field/shop.h"
#include "field/shop_local.h"
#include "game/clock.h"
#include "game/items.h"
#include "game/winlist.h"
#include "platform/testmode.h"
#include "support/pictures.h"

namespace {

// Shop table rows handed to ShopSceneEnter: the inn, the inn whose night ends early in episode 33,
// and the training hall. kNone marks an empty slot in gPartyList and gBattleLineup.
constexpr int kInn = 40, kSpecialInn = 57, kHall = 241;
constexpr uint16_t kNone = 0xFFFF;

// Fixture shared by the inn and hall tests. It snapshots gMagicDefs after the base setup, so tests
// that rewrite MP costs or names leave the table as they found it.
class InnTest : public MiniTest {
 protected:
  void SetUp() override {
    MiniTest::SetUp();
    *SceneGetFuncs(SCENE_FIELD) = {};
    std::memcpy(magicBefore_, gMagicDefs, sizeof magicBefore_);
  }
  // Up to four cancel frames back out of nested shop states. A scene still in the shop is then
  // forced out, and the magic table is restored last, before the base teardown.
  void TearDown() override {
    for (int i = 0; i < 4 && gSceneId == SCENE_SHOP; ++i) Frame({INP_KEY_CANCEL});
    if (gSceneId == SCENE_SHOP) ShopSceneLeave();
    std::memcpy(gMagicDefs, magicBefore_, sizeof magicBefore_);
    MiniTest::TearDown();
  }
  // Every visit starts from SCENE_FIELD. ASSERT failures here return only from this helper, so the
  // calling test carries on after a failed entry.
  static void Enter(int row) {
    gSceneId = SCENE_FIELD;
    ASSERT_EQ(ShopSceneEnter(row), 1);
    ASSERT_EQ(gSceneId, SCENE_SHOP);
  }
  static void Party(std::initializer_list<uint16_t> ids) {
    // All slots are cleared first, so members from an earlier case cannot remain after the given
    // ids.
    std::fill(std::begin(gPartyList), std::end(gPartyList), kNone);
    std::copy(ids.begin(), ids.end(), gPartyList);
  }
  SkillDef magicBefore_[MAGIC_COUNT];
};

TEST_F(InnTest, NightRestoresRecordsZeroToSevenAndSetsTheMorning) {
  // Nine records, ids 0 to 8, are damaged alike, so the check of id 8 shows the night stops at
  // record 7.
  for (int id = 0; id < 9; ++id) {
    CharRecord* r = PartyGetCharRecord(id);
    r->HPMax = 100, r->HP = 3, r->MPMax = 40, r->MP = 1, r->TP = 2, r->Status = 0x0A01;
  }
  MapSetClock(100);
  gGameState.Money = 50;
  Enter(kInn);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_INN);
  // The night's length is measured in platform ticks around the confirm frame.
  const uint32_t before = PlatGetTickCount();
  Frame({INP_KEY_CONFIRM});
  // 32 × 40 + 3700 + 32 × 40 = 6260 ticks. The special inn below expects only 4980, without the
  // second 32 × 40 term.
  EXPECT_EQ(PlatGetTickCount() - before, 32u * 40 + 3700 + 32 * 40);
  // Exactly 50 gold pays for the night. The 49-gold test shows one less buys nothing.
  EXPECT_EQ(gGameState.Money, 0);
  EXPECT_EQ(MapGetClock(), SHOP_INN_CLOCK);
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_INN_SAVE);
  for (int id = 0; id < 8; ++id) {
    const CharRecord* r = PartyGetCharRecord(id);
    EXPECT_EQ(r->HP, 100) << id;
    EXPECT_EQ(r->MP, 40) << id;
    EXPECT_EQ(r->Status, 0) << id;
    // TP is left at 2 while HP, MP and Status are restored.
    EXPECT_EQ(r->TP, 2) << id;
  }
  const CharRecord* guest = PartyGetCharRecord(8);
  EXPECT_EQ(guest->HP, 3);
  EXPECT_EQ(guest->Status, 0x0A01);
}

// A stride of several fade steps a presented frame leaves out presents only:
// the fade-in ends at -1 as the game's does, so the background the inn keeps
// for the save offer, the screen image, the back surface and the frame shown
// are those of stride 1.
TEST_F(InnTest, TheNightEndsOnTheGamesPictureAtAnyStride) {
  // One full night at a given stride. It paints a position-dependent pattern so the copied
  // background can be compared, records the pictures presented, keeps gShopCtx.Background and
  // leaves the shop so the next call can enter again.
  const auto night = [&](int stride, std::vector<uint16_t>* background) {
    PlatTestKnobsRef().innFadeStride = stride;
    std::vector<uint16_t> before(SCREEN_W * SCREEN_H);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint16_t>(i * 41 + 3);
    GfxWriteSurfaceRect(nullptr, 0, 0, before.data(), SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
    Enter(kInn);
    const ScreenPictures p = PicturesAfter([] { EXPECT_TRUE(ShopInnNight()); });
    background->assign(gShopCtx.Background, gShopCtx.Background + SCREEN_W * SCREEN_H);
    ShopSceneLeave();
    return p;
  };
  std::vector<uint16_t> gameBackground, background;
  // Stride 1 is the reference the other strides are compared against.
  const ScreenPictures game = night(1, &gameBackground);
  // Each stride is traced separately so a failure names it.
  for (int stride : {2, 8, 31, 100}) {
    SCOPED_TRACE(stride);
    const ScreenPictures s = night(stride, &background);
    EXPECT_LT(s.presents, game.presents);
    EXPECT_TRUE(s.SamePictures(game));
    EXPECT_TRUE(background == gameBackground);
  }
}

// With 49 gold, confirm keeps the inn state and money. The tick check shows no night ran.
TEST_F(InnTest, FortyNineGoldBuysNothingDecliningStillOffersToSave) {
  gGameState.Money = 49;
  Enter(kInn);
  ASSERT_NE(gShopCtx.SubList, nullptr);
  const uint32_t before = PlatGetTickCount();
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_INN);
  EXPECT_EQ(gGameState.Money, 49);
  // Under 100 ticks, against the 6260 a full night takes.
  EXPECT_LT(PlatGetTickCount() - before, 100u);
  NoEffect();
  // The second row declines, plays sound 1 and still reaches the save offer.
  Frame({INP_KEY_DOWN});
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_INN_SAVE);
  EXPECT_EQ(Effect(), 1);
  // The offer's no: sound 1 and out.
  NoEffect();
  Frame({INP_KEY_DOWN});
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(Effect(), 1);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

// With no money, cancel at the inn goes straight to the save offer.
TEST_F(InnTest, TheOffersYesOpensTheSaveScreenAndLeavesAfterIt) {
  gGameState.Money = 0;
  Enter(kInn);
  Frame({INP_KEY_CANCEL});
  ASSERT_EQ(gShopCtx.State, SHOP_STATE_INN_SAVE);
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(gSceneId, SCENE_SAVE);
  // INN_SAVED is what makes the shop's next frame leave once the save screen hands control back.
  EXPECT_EQ(gShopCtx.State, SHOP_STATE_INN_SAVED);
  SceneChange(SCENE_SHOP);  // the save screen going back
  Frame();
  EXPECT_EQ(gSceneId, SCENE_FIELD);
}

// Episode 33 at row 57: the night runs without the closing 32 × 40 ticks. The map register is set
// to 1, the clock keeps 100, 50 of the 60 gold is taken, and the shop frees its sub-list and
// returns to the field.
TEST_F(InnTest, EpisodeThirtyThreeAtRowFiftySevenLeavesFromTheNight) {
  gStoryFlags[STORY_EPISODE] = 33;
  gGameState.Money = 60;
  MapSetClock(100);
  Enter(kSpecialInn);
  const uint32_t before = PlatGetTickCount();
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(PlatGetTickCount() - before, 32u * 40 + 3700);
  EXPECT_EQ(gEvtReg[EVT_REG_MAP], 1);
  EXPECT_EQ(MapGetClock(), 100);
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gShopCtx.SubList, nullptr);
  EXPECT_EQ(gGameState.Money, 10);
  // The episode flag is put back by hand.
  gStoryFlags[STORY_EPISODE] = 0;
}

// Magic id to training group, pairs as {magic, group}. Magic 0 and magic 10 share group 87.
TEST(TrainingTables, GroupsByMagic) {
  const int cases[][2] = {{0, 87}, {9, 96}, {19, 97}, {23, 90}, {49, 100}, {10, 87}, {12, 89}};
  for (const auto& c : cases) EXPECT_EQ(ShopTrainingGroup(c[0]), c[1]) << c[0];
}

// ShopTrainingCanLearn returns 1 for a known spell, 2 for one out of reach and 0 for one that can
// be learned.
TEST_F(InnTest, WhatAMemberCanLearn) {
  CharRecord* r = PartyGetCharRecord(1);
  std::memset(r->MagicBits, 0, sizeof r->MagicBits);
  r->MagicBits[0] = 1 << 3;  // magic 3 known
  gMagicDefs[3].MPCost = 999;
  gMagicDefs[4].MPCost = 10;
  gMagicDefs[5].MPCost = 9999;
  struct Case {
    int mpMax, magic, state;
  } cases[] = {{0, 3, 1}, {9, 4, 2}, {10, 4, 0}, {79, 5, 2}, {80, 5, 0}};
  for (const Case& c : cases) {
    r->MPMax = static_cast<int16_t>(c.mpMax);
    EXPECT_EQ(ShopTrainingCanLearn(1, c.magic), c.state) << c.mpMax << " " << c.magic;
  }
}

// Frame 0 presses down and frames 1 to 15 hold it. The member moves on the press and then on
// frames 5, 10 and 15, wrapping from 2 to 0, which gives the string below.
TEST_F(InnTest, HeldDownCyclesThreeMembersOnThePressAndEveryFifthFrame) {
  Party({0, 1, 2});
  Enter(kHall);
  Frame();
  ASSERT_EQ(ShopTrainingPhase(), TRAINING_MEMBER);
  std::string moves;
  for (int f = 0; f < 16; ++f) {
    SetFrameInput(f == 0 ? std::initializer_list<int>{INP_KEY_DOWN} : std::initializer_list<int>{},
                  f == 0 ? std::initializer_list<int>{} : std::initializer_list<int>{INP_KEY_DOWN}, {});
    SceneProcess();
    moves += static_cast<char>('0' + ShopTrainingMember());
  }
  EXPECT_EQ(moves, "1111122222000001");
  Frame();  // released: the next press moves at once
  // From member 1, up goes to 0, and a second up wraps to the last member, 2.
  Frame({INP_KEY_UP});
  EXPECT_EQ(ShopTrainingMember(), 0);
  Frame({INP_KEY_UP});
  EXPECT_EQ(ShopTrainingMember(), 2);
}

// The cases run in order on one visit. Y 56 and 336 leave member 1 selected. Y 57 picks member 0.
// Y 112, on the already selected member 0, moves the phase on to TRAINING_BUILD.
TEST_F(InnTest, LeftPressesPickRowsByTruncatedDivision) {
  Party({0, 1});
  Enter(kHall);
  Frame();
  ShopTrainingSetMember(1);
  struct Case {
    int y, member, phase;
  } cases[] = {{56, 1, TRAINING_MEMBER}, {336, 1, TRAINING_MEMBER}, {57, 0, TRAINING_MEMBER}, {112, 0, TRAINING_BUILD}};
  for (const Case& c : cases) {
    FrameMouse m{100, c.y, true};
    Frame({}, m);
    EXPECT_EQ(ShopTrainingMember(), c.member) << c.y;
    EXPECT_EQ(ShopTrainingPhase(), c.phase) << c.y;
  }
  Frame({}, {300, 112, true});  // x outside 48-271: no pick
}

TEST_F(InnTest, SpellRowsShowKnownUnknownAndOutOfReach) {
  Party({1});
  // Member 1's list here holds magic 0, 1, 2, 10, 11 and 12 in rows 0 to 5. Known spells show
  // their names, and unknown ones show q marks.
  CharRecord* r = PartyGetCharRecord(1);
  std::memset(r->MagicBits, 0, sizeof r->MagicBits);
  r->MagicBits[0] = 1 << 0;  // magic 0 known
  r->MPMax = 80;
  auto name = [](int m, const char* n) { std::snprintf(gMagicDefs[m].Name, sizeof gMagicDefs[m].Name, "%s", n); };
  name(0, "\xA4\xF5\xAA\xA2");          // two characters, known
  name(1, "\xA4\xF5\xAA\xA2\xA4\xF5");  // three, learnable
  name(2, "ab\xA4\xF5");                // four bytes
  name(10, "\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5\xA4\xF5");  // ten
  name(11, "abc");  // three bytes: one mark
  gMagicDefs[0].MPCost = 5, gMagicDefs[1].MPCost = 5, gMagicDefs[2].MPCost = 90;
  gMagicDefs[10].MPCost = 9999, gMagicDefs[11].MPCost = 7;
  // A known name of fifteen characters: the row is cut at 31 bytes, whole
  // characters only.
  std::string fifteen;
  for (int i = 0; i < 15; ++i) fifteen += "\xA4\xF5";
  name(12, fifteen.c_str());
  gMagicDefs[12].MPCost = 1;
  // Bit 4 of byte 1 is magic 12, counting eight spells to a byte as with magic 3 in byte 0 bit 3.
  r->MagicBits[1] = 1 << 4;
  Enter(kHall);
  Frame({INP_KEY_CONFIRM});  // member 0
  Frame({INP_KEY_CONFIRM});
  Frame();  // the list is built
  ASSERT_EQ(ShopTrainingPhase(), TRAINING_SPELL);
  // The mark used in place of each two bytes of an unknown name.
  const std::string q = "\xA1H";
  // "%-14s 術力%3d" and "%-14s 全術力".
  auto row = [](const std::string& n, int cost) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "\xB3N\xA4O%3d", cost);
    // Builds the expected row: the name padded to 14 bytes, a space, then the cost tail, or the
    // all-MP text when the cost is 9999.
    return n + std::string(n.size() < 14 ? 14 - n.size() : 0, ' ') + " " + (cost == 9999 ? "\xA5\xFE\xB3N\xA4O" : tail);
  };
  struct Case {
    int row;
    std::string text;
    uint32_t colour;
    int icon;
  } cases[] = {
      {0, row("\xA4\xF5\xAA\xA2", 5), 0x00FFFF, 147},
      {1, row(q + q + q, 5), 0xFFFFFF, 147},
      {2, row(q + q, 90), 0x606060, 152},
      {3, row(q + q + q + q + q + q + q + q + q, 9999), 0xFFFFFF, 148},  // ten characters: nine marks
      {4, row(q, 7), 0xFFFFFF, 148},                                     // "abc": one whole mark
  };
  // The 30 name bytes and the space fill 31 bytes, so no cost text is left in row 5.
  EXPECT_EQ(gShopRowText[5], fifteen + " ");
  for (const Case& c : cases) {
    EXPECT_EQ(gShopRowText[c.row], c.text) << c.row;
    EXPECT_EQ(gShopRowColour[c.row], c.colour) << c.row;
    EXPECT_EQ(gShopRowIcon[c.row], c.icon) << c.row;
  }
  // A known spell and one beyond the member's MP cannot be chosen.
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(ShopTrainingPhase(), TRAINING_SPELL);
  // Two downs reach row 2, the spell costing more than the member's MPMax of 80.
  Frame({INP_KEY_DOWN});
  Frame({INP_KEY_DOWN});
  Frame({INP_KEY_CONFIRM});
  EXPECT_EQ(ShopTrainingPhase(), TRAINING_SPELL);
  Frame();
  // The help line follows the cursor to row 2's description.
  EXPECT_EQ(gShopHelpText, gMagicDefs[2].Description);
  SceneDraw(1);
  NoEffect();
  // Cancel plays sound 1 and returns to TRAINING_START.
  Frame({INP_KEY_CANCEL});
  EXPECT_EQ(Effect(), 1);
  EXPECT_EQ(ShopTrainingPhase(), TRAINING_START);
}

// Each case trains magic 1 with a single member in battle. The outcome is written into the record
// before the battle scene leaves.
TEST_F(InnTest, AfterTheBattleTheLineupIsBackAndOnlyTheLivingLearn) {
  struct Case {
    const char* outcome;
    int character, hp;
    uint16_t status;
    bool learns;
  } cases[] = {{"win", 1, 30, 0, true},
               {"loss", 1, 0, STATUS_PARALYSIS, false},
               {"flight", 2, 12, 0, true},
               {"petrified", 2, 12, STATUS_STONE, false},
               {"guest", 6, 30, 0, false}};
  gMagicDefs[1].MPCost = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    Party({0, static_cast<uint16_t>(c.character)});
    const uint16_t lineup[4] = {0, static_cast<uint16_t>(c.character), kNone, kNone};
    std::memcpy(gBattleLineup, lineup, sizeof lineup);
    CharRecord* r = PartyGetCharRecord(c.character);
    // Cleared per case, so bit 1 afterwards reflects only this visit's outcome.
    std::memset(r->MagicBits, 0, sizeof r->MagicBits);
    r->MPMax = 99;
    Enter(kHall);
    Frame();
    Frame({INP_KEY_DOWN});
    Frame({INP_KEY_CONFIRM});
    Frame();
    Frame({INP_KEY_DOWN});
    Frame({INP_KEY_CONFIRM});  // magic 1: group 88
    ASSERT_EQ(ShopTrainingPhase(), TRAINING_BATTLE);
    Frame();
    EXPECT_EQ(gSceneId, SCENE_BATTLE);
    EXPECT_EQ(gFieldState, FIELD_STATE_TRAINING);
    // During the battle only the trainee fights. The original lineup is kept in gLineupBackup.
    EXPECT_EQ(gBattleLineup[0], c.character);
    EXPECT_EQ(gBattleLineup[1], kNone);
    EXPECT_EQ(gLineupBackup[1], c.character);
    // The battle's outcome; the battle's leave frees what it loaded, then the
    // field's rebuild goes back to the shop scene.
    r->HP = static_cast<int16_t>(c.hp);
    r->Status = c.status;
    BattSceneLeave();
    // Returns to the shop scene by hand, as the field's rebuild would.
    gSceneId = SCENE_SHOP;
    Frame();
    EXPECT_EQ(ShopTrainingPhase(), TRAINING_START);
    EXPECT_EQ(std::memcmp(gBattleLineup, lineup, sizeof lineup), 0);
    // Even a loss leaves HP at least 1 with bits 0x0A00 cleared. Only the win and the flight for
    // characters 1 and 2 learn; character 6 does not, even alive.
    EXPECT_GE(r->HP, 1);
    EXPECT_EQ(r->Status & 0x0A00, 0);
    EXPECT_EQ((r->MagicBits[0] >> 1) & 1, c.learns ? 1 : 0);
    // Ends the visit so the next case enters the hall fresh.
    ShopTrainingLeave();
  }
}

}  // namespace
