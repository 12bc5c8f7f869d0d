// The command window, the target views and the script and status labels,
// probed in gScreenBuf and through the recording text layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "draw_fixture.h"
#include "game/gamestate.h"
#include "game/items.h"
#include "game/ui_fixture.h"
#include "media/display.h"
#include "media/media.h"
#include "support/testing.h"
#include "support/text.h"

namespace {

constexpr uint16_t kGround = 0x5294;        // every channel even in both layouts
constexpr int kArrowIndex[2] = {200, 201};  // the plate's up and down arrows

uint16_t Halved(uint16_t c) { return static_cast<uint16_t>((c >> 1) & (gIs565 ? 0x7BEF : 0x3DEF)); }

class CommandWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    BattResetState();
    BattCmdResetState();
    BattScrResetState();
    gWindowCgr = FixtureSkin();
    gBattPlateImage = FixtureImage(240, 32);
    // Each arrow cell: a mark in the middle, colour 0 round it.
    FixtureFill(gBattPlateImage, 224 + 5, 5, 6, 6, kArrowIndex[0]);
    FixtureFill(gBattPlateImage, 224 + 5, 16 + 5, 6, 6, kArrowIndex[1]);
    gTxtRasteriser = RecordGlyph;
    gRecordedGlyphs.clear();
    std::memcpy(savedTech_, gTechDefs, sizeof gTechDefs);
    gBattEnemyCount = 6;
    gBattActiveMember = 0;
    Ground();
  }
  void TearDown() override {
    std::memcpy(gTechDefs, savedTech_, sizeof gTechDefs);
    gTxtRasteriser = TxtRasteriseGlyph;
    GfxFreeImage(gBattPlateImage);
    gBattPlateImage = nullptr;
    WinFreeSkin();
    BattFreeCombatants();
    BattScrResetState();
    BattCmdResetState();
    BattResetState();
    gBattPhase = BATT_PHASE_COMMAND;
    MediaRelease();
  }
  static void Ground() { std::fill_n(gScreenBuf, SCREEN_W * SCREEN_H, kGround); }
  static uint16_t At(int x, int y) { return gScreenBuf[y * SCREEN_W + x]; }
  // One-part combatants (8 x 8, foot at the given point); the party's red,
  // the enemies' green. Their colour is probed 4 pixels above the foot.
  static uint16_t Member(int i, int x, int y) {
    AcfAnim* a = LoadTestAnim({SolidFrame(8, 8, 4, 8, 1)});
    gBattParty[i].AiType = 1, gBattParty[i].HP = 10, gBattParty[i].PartCount = 1;
    gBattPartyAnims[i][0] = a;
    gBattPartyPresent[i] = 1;
    gBattPartyX[i] = x, gBattPartyY[i] = y;
    return a->Colour[1];
  }
  static uint16_t Enemy(int s, int x, int y) {
    AcfAnim* a = LoadTestAnim({SolidFrame(8, 8, 4, 8, 2)});
    gBattEnemies[s].HP = 10, gBattEnemies[s].PartCount = 1;
    gBattEnemyAnims[s][0] = a;
    gBattEnemyPresent[s] = 1;
    gBattEnemyX[s] = x, gBattEnemyY[s] = y;
    return a->Colour[2];
  }
  // Glyph colours of the rows' text (size 16), in drawing order.
  static std::vector<uint32_t> RowColours() {
    std::vector<uint32_t> out;
    for (const TxtGlyph& g : gRecordedGlyphs)
      if (g.size == 16 && g.codepoint != ' ') out.push_back(g.colour);
    return out;
  }
  SkillDef savedTech_[TECH_COUNT];
  TestModeScope testMode_;
  TempDir dir_;
};

TEST_F(CommandWindow, ScrollArrowsWithSixteenTechniques) {
  BattChar& c = gBattParty[0];
  for (int t = 0; t < 16; ++t) c.Techniques[t] = static_cast<uint16_t>(t);
  gBattMenuKind = ACT_TECHNIQUE;
  BattCmdFixListView();
  ASSERT_EQ(gBattMenuRows[ACT_TECHNIQUE], 13);
  const struct {
    int top;
    bool up, down;
  } cases[] = {{0, false, true}, {1, true, true}, {3, true, false}};
  const int arrowY[2] = {80, 88 + 20 * 13};
  for (const auto& k : cases) {
    Ground();
    gBattMenuTop[ACT_TECHNIQUE] = k.top;
    gBattMenuCursor[ACT_TECHNIQUE] = k.top;
    BattMenuDraw();
    const bool shown[2] = {k.up, k.down};
    for (int a = 0; a < 2; ++a) {
      EXPECT_EQ(FixtureIndex(At(312 + 8, arrowY[a] + 8)) == kArrowIndex[a], shown[a]) << k.top << " arrow " << a;
      // The cell's colour 0 leaves the windows under it.
      EXPECT_NE(At(312 + 1, arrowY[a] + 1), 0) << k.top << " arrow " << a;
    }
  }
}

TEST_F(CommandWindow, AGreyTechniqueTurnsWhiteWhenTPRises) {
  BattChar& c = gBattParty[0];
  std::fill_n(c.Techniques, 16, uint16_t{0xFFFF});
  c.Techniques[0] = 0;
  c.TP = 50;
  gTechDefs[0].TPCost = 51;
  std::fill_n(gTechDefs[0].Elem, ELEMENT_COUNT, int16_t{5});
  gTechDefs[0].Elem[2] = 20;  // fire: icon 149, greyed 154
  gBattMenuKind = ACT_TECHNIQUE;
  BattCmdFixListView();
  const int iconY = 94 + 8;
  BattMenuDraw();
  std::vector<uint32_t> colours = RowColours();
  ASSERT_FALSE(colours.empty());
  EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [](uint32_t k) { return k == 0x808080; }));
  EXPECT_EQ(FixtureIndex(At(204 + 8, iconY)), FX_ICON + 154 % 140);
  c.TP = 51;
  gRecordedGlyphs.clear();
  Ground();
  BattMenuDraw();
  colours = RowColours();
  ASSERT_FALSE(colours.empty());
  EXPECT_TRUE(std::all_of(colours.begin(), colours.end(), [](uint32_t k) { return k == 0xFFFFFF; }));
  EXPECT_EQ(FixtureIndex(At(204 + 8, iconY)), FX_ICON + 149 % 140);
}

// Members 0 (active) and 1, a guest in 2 and a hidden member in 3; living
// enemies 0 and 1. Each target view leaves every combatant bright (drawn after
// the darkening), dark (drawn before it) or absent.
TEST_F(CommandWindow, EachTargetViewDarkensTheRightCombatants) {
  const uint16_t red = Member(0, 400, 200);
  Member(1, 440, 220);
  Member(2, 480, 240);
  Member(3, 520, 260);
  gBattPartyGuest[2] = 1;
  gBattParty[3].Status = STATUS_HIDDEN;
  const uint16_t green = Enemy(0, 100, 200);
  Enemy(1, 160, 220);
  // While a target is chosen the waiting members are drawn without their
  // silhouettes.
  gBattPhase = BATT_PHASE_COMMAND;
  gBattCmdTargeting = 1;
  enum Look { B, D, A };  // bright, dark, absent (the darkened ground)
  const struct {
    const char* what;
    BattAction cmd;
    int cursor;
    Look party[4], enemies[2];
  } cases[] = {
      {"one opponent", {ACT_ATTACK, 0, 1, -1, 0}, 1, {D, D, D, A}, {D, B}},
      {"all opponents", {ACT_TECHNIQUE, 0, 3, -1, 0}, 0, {D, D, D, A}, {B, B}},
      {"one ally", {ACT_ITEM, 0, 0, -1, 0}, 1, {D, B, D, A}, {D, D}},
      {"all allies", {ACT_MAGIC, 0, 2, -1, 0}, 0, {B, B, D, A}, {D, D}},
      {"everybody", {ACT_MAGIC, 0, 4, -1, 0}, 0, {B, B, B, A}, {B, B}},
  };
  const auto look = [](uint16_t probe, uint16_t bright) {
    return probe == bright ? B : probe == Halved(bright) ? D : probe == Halved(kGround) ? A : Look(-1);
  };
  for (const auto& k : cases) {
    Ground();
    gBattPartyCmd[0] = k.cmd;
    gBattTargetCursor = k.cursor;
    BattDrawPhaseCommand();
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(look(At(gBattPartyX[i], gBattPartyY[i] - 4), red), k.party[i]) << k.what << " member " << i;
    for (int s = 0; s < 2; ++s)
      EXPECT_EQ(look(At(gBattEnemyX[s], gBattEnemyY[s] - 4), green), k.enemies[s]) << k.what << " enemy " << s;
  }
  // Defending needs no target: nothing is darkened.
  Ground();
  gBattPartyCmd[0] = {ACT_GUARD, GUARD_DEFEND, -1, -1, 0};
  BattDrawPhaseCommand();
  EXPECT_EQ(At(300, 300), kGround);
  EXPECT_EQ(At(gBattEnemyX[0], gBattEnemyY[0] - 4), green);
}

// The help box right of the list: a borderless dark fill as wide as its
// text's bytes give (156 from 26 bytes on) and a line of 12 per 26 bytes, its
// text over it; a text that wraps into more lines than that (half-width
// characters, a line break) makes the box as high as its lines.
TEST_F(CommandWindow, TheHelpBoxHoldsItsTextsLines) {
  const std::string full = "\xA4\x40";  // one full-width character
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    const char* what;
    std::string text;
    int width, height;
  } const cases[] = {
      {"ten characters", times(full, 10), 120, 12},
      {"thirty characters", times(full, 30), 156, 36},
      {"26 half-width letters", std::string(26, 'a'), 156, 24},
      {"a line break", "abc\ndef", 42, 24},
  };
  gBattMenuKind = ACT_ITEM;
  ASSERT_GT(gBattMenuRows[ACT_ITEM], 0);
  constexpr int kX = 447, kY = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ground();
    gRecordedGlyphs.clear();
    std::snprintf(gBattHelpText, BATT_HELP_TEXT, "%s", c.text.c_str());
    gBattHelpShown = 1;
    gBattHelpX = kX, gBattHelpY = kY;
    BattMenuDraw();
    // The recording layer marks each character's corner, and the text's
    // shadows the pixels right of and below it.
    std::vector<bool> ink(SCREEN_W * SCREEN_H, false);
    for (const TxtGlyph& g : gRecordedGlyphs)
      for (int d = 0; d < 4; ++d) ink[(kY + g.y + d / 2) * SCREEN_W + kX + g.x + d % 2] = true;
    for (int y = kY - 1; y <= kY + c.height; ++y)
      for (int x = kX - 1; x <= kX + c.width; ++x) {
        if (ink[y * SCREEN_W + x]) continue;
        const bool in = x >= kX && x < kX + c.width && y >= kY && y < kY + c.height;
        ASSERT_EQ(At(x, y), in ? Halved(kGround) : kGround) << x << ", " << y;
      }
    int bottom = 0, lines = 0;
    for (const TxtGlyph& g : gRecordedGlyphs)
      if (g.size == 12) bottom = std::max(bottom, g.y + g.size), lines += g.x == 0;
    EXPECT_EQ(bottom, c.height) << "the text's last line ends with the box";
    EXPECT_EQ(lines, c.height / 12);
  }
}

TEST_F(CommandWindow, ScriptLabelsDrawTheirBoxAsAsked) {
  const struct {
    int boxed, border;
    int corner;  // the skin region at the box's corner; -1 a plain half-dark fill, 0 none
  } cases[] = {{0, 1, 0}, {1, 0, -1}, {1, 1, FX_TOP_LEFT}};
  for (const auto& k : cases) {
    Ground();
    gRecordedGlyphs.clear();
    BattMsgBox& b = gBattMsgBoxes[0];
    b = {};
    b.Active = 1;
    std::strcpy(b.Text, "Hit");
    b.Size = 16, b.Colour = 0xFFFFFF;
    b.X = 210, b.Y = 110;
    b.Boxed = k.boxed;
    b.BoxX = 200, b.BoxY = 100, b.BoxWidth = 100, b.BoxHeight = 40;
    b.ShadeColour = 0, b.ShadeBorder = k.border;
    BattDrawMessageBoxes();
    const uint16_t corner = At(201, 101);
    if (k.corner == 0)
      EXPECT_EQ(corner, kGround) << k.boxed << k.border;
    else if (k.corner < 0)
      EXPECT_EQ(corner, Halved(kGround)) << k.boxed << k.border;
    else
      EXPECT_EQ(FixtureIndex(corner), k.corner) << k.boxed << k.border;
    ASSERT_EQ(gRecordedGlyphs.size(), 3u) << k.boxed << k.border;
    EXPECT_EQ(gRecordedGlyphs[0].codepoint, static_cast<uint32_t>('H'));
  }
}

TEST_F(CommandWindow, TwoStatusLabelsFallTogetherAtTheirOffsets) {
  gBattEnemyX[2] = 300, gBattEnemyY[2] = 400;
  gBattEnemyStatusFlash[2][0] = 1;  // poison
  gBattEnemyStatusFlash[2][1] = 1;  // silence
  gBattScrRunning = 0;
  for (int t : {32, 17}) {
    Ground();
    gRecordedGlyphs.clear();
    gBattStatusFlashTimer = t;
    BattDrawStatusLabels();
    const int y = 400 - 52 - BattStatusLabelDrop(t);
    ASSERT_EQ(gRecordedGlyphs.size(), 4u) << t;
    EXPECT_EQ(gRecordedGlyphs[0].codepoint, 0x4E2Du) << t;  // the first of "poison"
    EXPECT_EQ(gRecordedGlyphs[2].codepoint, 0x6C89u) << t;  // the first of "silence"
    const uint16_t white = GfxMakeColour(255, 255, 255);
    EXPECT_EQ(At(300 - 12, y), white) << t;
    EXPECT_EQ(At(300 - 24, y), white) << t;
  }
  // Nothing while the script still runs.
  gRecordedGlyphs.clear();
  gBattScrRunning = 1;
  BattDrawStatusLabels();
  EXPECT_TRUE(gRecordedGlyphs.empty());
  gBattScrRunning = 0;
}

}  // namespace
