// The end of an action and of a battle: the gauges rolling in phase 6, the
// rewards of a victory with levels, element growth and new techniques, the
// digit font and the result window.
#include "battle/victory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle_fixture.h"
#include "game/gamestate.h"
#include "game/party.h"
#include "game/scene.h"
#include "game/ui.h"
#include "media/display.h"
#include "media/image.h"
#include "media/media.h"
#include "support/said.h"
#include "support/sample_tree.h"
#include "support/testing.h"
#include "support/text.h"

namespace {

constexpr int kLearnedTech = 3;  // character 0's second technique

// Before every test, the fixture resets the global game and battle state through Reset, which
// tests also call between their parts to start over.
class BattleVictory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    Reset();
  }
  // A fresh game and battle: characters 0, 1, 2 and guest 7 at level 1,
  // standing, each with technique 0 only.
  void Reset() {
    // The game state is initialised first and the battle state reset after it; the party records
    // are then overwritten member by member.
    AppInitGameState();
    BattResetState();
    const uint16_t lineup[4] = {0, 1, 2, 7};  // 7 is a guest
    for (int i = 0; i < 4; ++i) {
      gBattleLineup[i] = lineup[i];
      CharRecord* r = PartyGetCharRecord(lineup[i]);
      r->Level = 1;
      r->Exp = 0;
      // A TP maximum of 99 affords the technique's cost of 10 set below; one test raises that cost
      // to 200 to go past it.
      r->TPMax = 99;
      for (uint16_t& t : r->Techniques) t = SKILL_NONE;
      r->Techniques[0] = 0;
      r->Accessory[0] = r->Accessory[1] = ITEM_NONE;
      BattChar& m = gBattParty[i];
      m.Id = lineup[i];
      m.HP = m.HPMax = 100;
      gBattPartyPresent[i] = 1;
      // A guest is any id from MAIN_CHAR_COUNT on; this is how lineup slot 3 (id 7) becomes the
      // guest.
      gBattPartyGuest[i] = lineup[i] >= MAIN_CHAR_COUNT;
    }
    // Six enemies are counted, but only the slots that Enemies marks present carry experience and
    // gold.
    gBattEnemyCount = 6;
    gMoney = 200;
    // gTechDefs is global, so the technique is restored from the copy taken at construction before
    // its cost is set; TearDown restores it again.
    gTechDefs[kLearnedTech] = savedTech_;
    gTechDefs[kLearnedTech].TPCost = 10;
  }
  void TearDown() override {
    gTechDefs[kLearnedTech] = savedTech_;
    BattFreeDigits();
    BattResetState();
    MediaRelease();
  }
  // Fills enemy slots from 0 in order with the given experience and gold and marks each present.
  static void Enemies(std::initializer_list<std::pair<int, int>> expGold) {
    int s = 0;
    for (auto [exp, gold] : expGold) {
      gBattEnemyPresent[s] = 1;
      gBattEnemies[s].Exp = exp;
      gBattEnemies[s].Gold = static_cast<uint16_t>(gold);
      ++s;
    }
  }
  TestModeScope testMode_;
  TempDir dir_;
  // The copy is taken when the fixture is constructed, before SetUp or any test changes the
  // definition.
  SkillDef savedTech_ = gTechDefs[kLearnedTech];
};

TEST_F(BattleVictory, TheShareIsRoundedUpOverTheMembersStanding) {
  for (int total : {101, 100}) {
    Reset();
    gBattParty[2].HP = 0;  // fallen: nothing
    // Worked through: members 0 and 1 stand and are not guests, so the share is (total + 2) / 2,
    // which is 103 / 2 = 51 and 102 / 2 = 51. The gold is 30 + 46 = 76.
    Enemies({{total - 40, 30}, {40, 46}});
    BattVictory();
    EXPECT_EQ(gBattExpTotal, 51) << total;
    EXPECT_EQ(gBattGoldTotal, 76);
    EXPECT_EQ(gMoney, 276);
    EXPECT_EQ(PartyGetCharRecord(0)->Exp, 51);
    EXPECT_EQ(PartyGetCharRecord(1)->Exp, 51);
    EXPECT_EQ(PartyGetCharRecord(2)->Exp, 0);
    EXPECT_EQ(PartyGetCharRecord(7)->Exp, 0);  // the guest gets nothing either
  }
}

TEST_F(BattleVictory, TheHalfDamageAccessoryAndTheDoublerTripleTheShare) {
  PartyGetCharRecord(0)->Accessory[1] = ITEM_HALF_DAMAGE;
  gBattExpFactor[0] = 2;
  PartyGetCharRecord(1)->Accessory[0] = ITEM_HALF_DAMAGE;  // 1.5 alone truncates
  // Slot 3 stops being a guest but has fallen, so three members share: 0, 1 and 2.
  gBattPartyGuest[3] = 0;
  gBattParty[3].HP = 0;
  Enemies({{26, 0}});
  BattVictory();
  EXPECT_EQ(gBattExpTotal, 9);  // (26 + 3) / 3
  // Character 0 gets three times the share of 9 through the accessory and the doubler together.
  EXPECT_EQ(PartyGetCharRecord(0)->Exp, 27);
  EXPECT_EQ(PartyGetCharRecord(1)->Exp, 13);
  EXPECT_EQ(PartyGetCharRecord(2)->Exp, 9);
}

TEST_F(BattleVictory, OneLevelAtMostWithItsGrowthAndTheNextTechnique) {
  CharRecord* r = PartyGetCharRecord(0);
  const CharRecord before = *r;
  gBattParty[1].HP = gBattParty[2].HP = 0;
  // Only character 0 stands (slot 3 is a guest), so the share is (500 + 1) / 1 = 501. That is past
  // two thresholds, yet the level rises by one.
  Enemies({{500, 0}});  // past the thresholds of levels 2 and 3
  BattVictory();
  EXPECT_EQ(r->Level, 2);
  EXPECT_EQ(r->Exp, 501);
  // The expected gains are read from gGrowthTable[0][0] and not written out as numbers.
  const BattGrowthRow& g = gGrowthTable[0][0];
  EXPECT_EQ(r->HPMax, before.HPMax + g.HPGain);
  EXPECT_EQ(r->TPMax, before.TPMax + g.TPGain);
  EXPECT_EQ(r->Spirit, before.Spirit + g.SpiritGain);
  EXPECT_EQ(r->HP, before.HP);  // not refilled
  EXPECT_EQ(r->Techniques[1], kLearnedTech);
  EXPECT_EQ(gBattNewTech[0], kLearnedTech);
  EXPECT_EQ(gBattLevelUp[0], 1);
  EXPECT_EQ(gBattLevelUp[1], 0);
  // gBattResultMember is the index of the first member that rose: 0 here, 2 when characters 0 and
  // 1 cannot rise, and 4 when nobody rose.
  EXPECT_EQ(gBattResultMember, 0);
  // A technique dearer than the TP maximum is not learned.
  Reset();
  // A cost of 200 goes past the TP maximum of 99 that Reset sets.
  gTechDefs[kLearnedTech].TPCost = 200;
  Enemies({{100, 0}});
  BattVictory();
  EXPECT_EQ(PartyGetCharRecord(0)->Level, 2);
  EXPECT_EQ(PartyGetCharRecord(0)->Techniques[1], SKILL_NONE);
  EXPECT_EQ(gBattNewTech[0], SKILL_NONE);
  // Levels 0 and 99 rise none.
  Reset();
  PartyGetCharRecord(0)->Level = 0;
  PartyGetCharRecord(1)->Level = MAX_LEVEL;
  // Character 0 at level 0 and character 1 at MAX_LEVEL stay where they are, however much
  // experience they get.
  Enemies({{99999, 0}});
  BattVictory();
  EXPECT_EQ(gBattResultMember, 2);
  EXPECT_EQ(PartyGetCharRecord(0)->Level, 0);
  EXPECT_EQ(PartyGetCharRecord(1)->Level, MAX_LEVEL);
}

TEST_F(BattleVictory, ElementValuesGrowByTheKnownMagicOfEachElement) {
  // Element 0 knows 3 magic, 1 knows 4, 2 knows 6, 3 knows 7, 4 none.
  const int counts[5] = {3, 4, 6, 7, 0};
  for (int e = 0; e < 5; ++e)
    for (int k = 0; k < counts[e]; ++k) {
      const int m = e * 10 + k;
      // Magic m is bit m % 8 of byte m / 8; for example, magic 36 (element 3, k 6) is bit 4 of
      // byte 4.
      gBattParty[0].MagicBits[m / 8] |= static_cast<uint8_t>(1 << (m % 8));
    }
  CharRecord* r = PartyGetCharRecord(0);
  for (int16_t& v : r->Element) v = 10;
  Enemies({{100, 0}});
  BattVictory();
  // The expected rises by element are 1, 2, 2, 3 and 1 for 3, 4, 6, 7 and 0 known magic.
  const int grown[5] = {11, 12, 12, 13, 11};
  for (int e = 0; e < 5; ++e) EXPECT_EQ(r->Element[e], grown[e]) << e;
}

TEST_F(BattleVictory, NobodyStandingSharesNothingAndMoneyStopsAtItsCap) {
  for (int i = 0; i < 4; ++i) gBattParty[i].HP = 0;
  // 999990 plus the 40 gold would pass the cap; the sum must stop at MONEY_MAX.
  gMoney = 999990;
  Enemies({{300, 40}});
  BattVictory();
  EXPECT_EQ(gBattExpTotal, 0);
  EXPECT_EQ(gMoney, MONEY_MAX);
  EXPECT_EQ(gBattResultMember, 4);
  for (int c : {0, 1, 2}) EXPECT_EQ(PartyGetCharRecord(c)->Exp, 0);
}

TEST_F(BattleVictory, TheDoubledTpMaximumKeepsItsGrowthAfterTheWriteBack) {
  CharRecord* r = PartyGetCharRecord(0);
  r->TPMax = 30;
  r->Accessory[0] = ITEM_TP_DOUBLER;
  // BattBuildParty writes the doubled maximum, 60, into the record, as the assert below checks.
  BattBuildParty(gBattParty);
  ASSERT_EQ(r->TPMax, 60);
  gBattParty[1].HP = gBattParty[2].HP = 0;
  Enemies({{40, 0}});
  BattVictory();
  ASSERT_EQ(r->Level, 2);
  BattWriteBack();
  // The write-back must undo the doubling and keep the level's gain, giving 30 plus the gain and
  // not 60 plus it.
  EXPECT_EQ(r->TPMax, 30 + gGrowthTable[0][0].TPGain);
  // Frees what BattBuildParty built.
  BattFreeCombatants();
}

TEST_F(BattleVictory, GaugesRollTowardTheirEndsAndThenThePhaseMovesOn) {
  BattChar& m = gBattParty[0];
  m.HPMax = 320, m.TPMax = 160, m.MPMax = 16;  // steps of 10, 10 and 1
  // Sets a gauge's start, the change left to roll, and the same change in the member's matching
  // delta field, so both views agree.
  const auto gauge = [](int g, int from, int change) {
    gBattGaugeFrom[0][g] = from;
    gBattGaugeLeft[0][g] = change;
    (g == GAUGE_HP   ? gBattPartyGaugeDelta[0].DHp
     : g == GAUGE_TP ? gBattPartyGaugeDelta[0].DTp
                     : gBattPartyGaugeDelta[0].DMp) = change;
  };
  struct {
    const char* name;
    int gauge, from, change;
    std::vector<int> shown;
  } cases[] = {
      {"a gain in steps", GAUGE_HP, 100, 35, {110, 120, 130, 135}},
      {"a gain past the maximum ends there", GAUGE_HP, 300, 50, {310, 320, 320}},
      {"a loss below 0 ends at 0", GAUGE_TP, 15, -40, {5, 0}},
      {"a loss of 1 a step", GAUGE_MP, 4, -3, {3, 2, 1}},
  };
  for (const auto& c : cases) {
    // The deltas and remaining changes of all gauges are zeroed first, so only the gauge under
    // test rolls.
    std::memset(gBattPartyGaugeDelta, 0, sizeof gBattPartyGaugeDelta);
    std::memset(gBattGaugeLeft, 0, sizeof gBattGaugeLeft);
    gauge(c.gauge, c.from, c.change);
    gBattGaugesSettled = 0;
    // After rolling settles, the phase waits 2 frames and then moves to gBattNextPhase.
    gBattSettleDelay = 2;
    gBattEndResult = 1;
    gBattNextPhase = BATT_PHASE_NEXT_ACTION;
    gBattPhase = BATT_PHASE_SETTLE;
    std::vector<int> shown;
    int frames = 0;
    // The cap of 100 frames stops the loop if the phase never moves on.
    while (gBattPhase == BATT_PHASE_SETTLE && frames < 100) {
      // A gauge is sampled only on frames that began unsettled, which are the frames that roll it.
      const bool rolling = !gBattGaugesSettled;
      BattDrawPhaseSettle();
      ++frames;
      if (rolling) shown.push_back(gBattGaugeShown[0][c.gauge]);
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    // The frames that roll it, then the delay of 2, then the next phase.
    EXPECT_EQ(frames, static_cast<int>(c.shown.size()) + 2) << c.name;
    EXPECT_EQ(gBattPhase, BATT_PHASE_NEXT_ACTION) << c.name;
    EXPECT_EQ(gBattGaugeLeft[0][c.gauge], 0) << c.name;
  }
}

// The tests below draw with the sample tree's pictures.
class BattleResultDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    // The sample tree in the build folder is made the current folder, so relative loads find its
    // pictures; TearDown returns to the saved path.
    ASSERT_EQ(chdir(OSKAVIND_BUILD_DIR "/sample"), 0);
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    AppInitGameState();
    BattResetState();
    BattFreeDigits();  // a load that failed in an empty folder is forgotten
  }
  void TearDown() override {
    BattFreeDigits();
    BattResetState();
    UiFreeImages();
    MediaRelease();
    std::filesystem::current_path(old_);
  }
  TestModeScope testMode_;
  std::filesystem::path old_;
};

TEST_F(BattleResultDrawing, NumbersAreRightAlignedWithLeadingPlacesBlank) {
  BattLoadDigits();
  ASSERT_NE(gBattDigits, nullptr);
  // The font is expected to be 160 by 72: three rows of the 24-pixel field height, one per row
  // argument.
  ASSERT_EQ(gBattDigits->Width, 160);
  ASSERT_EQ(gBattDigits->Height, 72);
  constexpr int W = 80, H = 24;
  constexpr uint16_t kBack = 0x1234;
  // Place p of the field shows digit d of the row when its pixels match the
  // font's cell, colour 0 leaving the background.
  const auto shows = [&](const std::vector<uint16_t>& buf, int p, int d, int row) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < BATT_DIGIT_W; ++x) {
        // The digit's cell begins at line row * 24 + y of the font and at column d * BATT_DIGIT_W,
        // in a font 160 pixels wide.
        const uint8_t i = gBattDigits->Pixels[size_t(row * H + y) * 160 + d * BATT_DIGIT_W + x];
        const uint16_t want = d < 0 || i == 0 ? kBack : gBattDigits->Colour[i];
        if (buf[y * W + p * BATT_DIGIT_W + x] != want) return false;
      }
    return true;
  };
  for (int row = 0; row < 3; ++row) {
    std::vector<uint16_t> buf(W * H, kBack);
    // 105 in four places reads blank, 1, 0, 5.
    EXPECT_EQ(BattDrawNumber(buf.data(), W, H, 0, 0, 105, 4, row), 1);
    EXPECT_TRUE(shows(buf, 0, -1, row)) << row;
    EXPECT_TRUE(shows(buf, 1, 1, row)) << row;
    EXPECT_TRUE(shows(buf, 2, 0, row)) << row;
    EXPECT_TRUE(shows(buf, 3, 5, row)) << row;
  }
  std::vector<uint16_t> buf(W * H, kBack);
  // Zero still shows one 0, in the last place.
  BattDrawNumber(buf.data(), W, H, 0, 0, 0, 4, 1);
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(shows(buf, p, -1, 1)) << p;
  EXPECT_TRUE(shows(buf, 3, 0, 1));
  std::vector<uint16_t> none(W * H, kBack);
  // A negative number draws nothing and returns 0.
  EXPECT_EQ(BattDrawNumber(none.data(), W, H, 0, 0, -1, 4, 0), 0);
  EXPECT_EQ(none, std::vector<uint16_t>(W * H, kBack));
  // Freed, the font is loaded again on demand.
  BattFreeDigits();
  EXPECT_EQ(gBattDigits, nullptr);
  BattDrawNumber(buf.data(), W, H, 0, 0, 7, 1, 0);
  EXPECT_NE(gBattDigits, nullptr);
}

// A digit font that fails to load is not looked for again on every number:
// once more in the next scene, which finds the archive back.
TEST_F(BattleResultDrawing, AMissingDigitFontIsLookedForOncePerScene) {
  TempDir dir;
  // The sample tree is linked into the temporary folder without DATA/GRP.PAK, so the font cannot
  // load.
  LinkSampleTree(OSKAVIND_BUILD_DIR "/sample", ".", {"DATA/GRP.PAK"});
  std::vector<uint16_t> buf(80 * 24);
  // The load failure's message to stderr is captured and kept out of the output.
  StderrOf([&] { BattDrawNumber(buf.data(), 80, 24, 0, 0, 7, 1, 0); });
  EXPECT_EQ(gBattDigits, nullptr);
  std::filesystem::create_symlink(OSKAVIND_BUILD_DIR "/sample/DATA/GRP.PAK", "DATA/GRP.PAK");
  // The archive is back, but these draws do not look for the font again.
  for (int n = 0; n < 3; ++n) BattDrawNumber(buf.data(), 80, 24, 0, 0, 7, 1, 0);
  EXPECT_EQ(gBattDigits, nullptr);
  // Changing to the battle scene lets the next draw try again, and this time the load succeeds.
  SceneChange(SCENE_BATTLE);
  BattDrawNumber(buf.data(), 80, 24, 0, 0, 7, 1, 0);
  EXPECT_NE(gBattDigits, nullptr);
  gSceneId = SCENE_FIELD;
}

TEST_F(BattleResultDrawing, TheResultWindowShowsTheRewardsAndTheLevelUp) {
  gBattFrameImage = UiLoadCgr("winwaku.cgr");
  gBattOutcome = OUTCOME_VICTORY;
  gBattExpTotal = 25;
  gBattGoldTotal = 152;
  // Member 0 is the ally template 0, whose name the first result line shows.
  gBattParty[0] = gAllyTemplates[0];
  gBattResultMember = 0;
  gBattNewTech[0] = kLearnedTech;
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, uint16_t{0});
  // A snapshot of the black screen, against which changed regions are found.
  const std::vector<uint16_t> empty(gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H);
  BattDrawPhaseResult();
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  GfxPresent();
  // The presented frame is saved as a BMP in the build folder, where the result window can be
  // looked at.
  PlatTestSaveFrameBmp(OSKAVIND_BUILD_DIR "/battle-result-frame.bmp");
  const auto changed = [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (gScreenBuf[y * SCREEN_W + x] != empty[y * SCREEN_W + x]) return true;
    return false;
  };
  EXPECT_TRUE(changed(184, 80, 280, 100));  // the experience
  EXPECT_TRUE(changed(410, 80, 538, 100));  // the gold
  // The two lines: the name and "rose a level" in white, then "new
  // technique" and its name in green.
  gRecordedGlyphs.clear();
  const TxtRasteriser old = gTxtRasteriser;
  // The glyph hook records each character and its colour instead of drawing it; the previous
  // rasteriser is put back right after.
  gTxtRasteriser = RecordGlyph;
  BattDrawPhaseResult();
  gTxtRasteriser = old;
  std::vector<uint32_t> white, green;
  for (const TxtGlyph& g : gRecordedGlyphs) {
    if (g.colour == 0xFFFFFF) white.push_back(g.codepoint);
    if (g.colour == 0x80FF80) green.push_back(g.codepoint);
  }
  ASSERT_GE(white.size(), 5u);
  // The white line must end with a space and four fixed characters.
  EXPECT_EQ(std::vector<uint32_t>(white.end() - 5, white.end()),
            (std::vector<uint32_t>{' ', 0x7B49, 0x7D1A, 0x63D0, 0x6607}));
  ASSERT_GE(green.size(), 5u);
  // The green line must begin with two fixed characters, a space and an opening quote, and end
  // with a quote after the technique's name.
  EXPECT_EQ(std::vector<uint32_t>(green.begin(), green.begin() + 4), (std::vector<uint32_t>{0x65B0, 0x6280, ' ', '"'}));
  EXPECT_EQ(green.back(), static_cast<uint32_t>('"'));
  // A member that learned nothing gets the first line only.
  gBattNewTech[0] = SKILL_NONE;
  gRecordedGlyphs.clear();
  gTxtRasteriser = RecordGlyph;
  BattDrawPhaseResult();
  gTxtRasteriser = old;
  // With no new technique, every recorded glyph is white, so the green line is absent.
  for (const TxtGlyph& g : gRecordedGlyphs) EXPECT_EQ(g.colour, 0xFFFFFFu);
  GfxFreeImage(gBattFrameImage);
  gBattFrameImage = nullptr;
  // After an escape only the view is drawn.
  gBattOutcome = OUTCOME_ESCAPED;
  std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, uint16_t{0});
  BattDrawPhaseResult();
  // The whole screen is checked and must still match the black snapshot.
  EXPECT_FALSE(changed(0, 0, SCREEN_W, SCREEN_H));
}

}  // namespace
