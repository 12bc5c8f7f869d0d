// The battle's debug dialogs, the flee switch and the detail display.
#include "battle/debug.h"

#include <cstring>
#include <functional>
#include <string>

#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/tables.h"
#include "media/display.h"
#include "media/media.h"
#include "platform/system.h"
#include "platform/window.h"
#include "support/testing.h"
#include "support/text.h"

namespace {

// Presses and then releases a key through the test platform, so the dialog sees one whole
// keystroke.
void Tap(const char* key) {
  PlatTestKey(key, true);
  PlatTestKey(key, false);
}

// Each test gets a fresh 640 x 480, 16-bit display. Dialog tests go through Open, which records
// what the dialog showed as it opened.
class BattleDebug : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(MediaInit(nullptr, nullptr, 640, 480, 16, 1), 1);
    // Zeroing the remembered group and vanish values makes each dialog open on its starting text,
    // whatever an earlier test stored.
    gBattDebugLastGroup = gBattDebugLastVanish = 0;
  }
  // Puts back the shared state a test may change: the glyph rasteriser, the flee switch, the
  // vanish effect and the in-progress flag.
  void TearDown() override {
    gTxtRasteriser = TxtRasteriseGlyph;
    BattDebugSetFleeEnds(0);
    gEnemyVanishEffect = VANISH_NORMAL;
    gBattInProgress = 1;
    MediaRelease();
  }
  // Opens a dialog with the input given shortly after; the edit box's text
  // and the list's selection as the dialog opened.
  int Open(int resource, PlatDlgProc proc, std::function<void()> input) {
    // The wrapping lambda captures nothing, so it reaches the wrapped procedure and the fixture's
    // fields only through these statics.
    static PlatDlgProc inner;
    static std::string* text;
    static int* selection;
    inner = proc;
    text = &shownText_;
    selection = &shownSelection_;
    // The input is scheduled 40 ticks ahead, so it arrives while the dialog is open rather than
    // before it exists.
    PlatTestAt(PlatGetTickCount() + 40, std::move(input));
    return PlatDialogBox(resource, nullptr, [](PlatDialog* d, uint32_t m, uintptr_t w, intptr_t l) -> intptr_t {
      const intptr_t r = inner(d, m, w, l);
      // The wrapped procedure runs first, so item 1000's text and list 1006's selection are read
      // after it has filled them in.
      if (m == PLAT_MSG_INITDIALOG) {
        PlatDlgGetItemText(d, 1000, text);
        *selection = PlatDlgListSelection(d, 1006);
      }
      return r;
    });
  }
  std::string shownText_;
  // Starts at -2, not the -1 that a case expects, so a selection that was never read does not pass
  // as "none selected".
  int shownSelection_ = -2;
  TestModeScope testMode_;
};

TEST_F(BattleDebug, EnemyGroupDialogKeepsTheLow16BitsAndShowsThemAgain) {
  // Esc and a text that is no number leave it open; OK stores and closes.
  EXPECT_EQ(Open(113, BattDebugEnemyGroupDlgProc,
                 [] {
                   Tap("Escape");
                   PlatTestText("x");
                   Tap("Return");
                   Tap("Backspace");
                   PlatTestText("70000");
                   Tap("Return");
                 }),
            1);
  EXPECT_EQ(shownText_, "0");
  // 70000 is 0x11170, and its low 16 bits, 0x1170, give 4464.
  EXPECT_EQ(gBattDebugLastGroup, 4464);
  EXPECT_EQ(gBattEnemyGroup, 4464);
  EXPECT_EQ(Open(113, BattDebugEnemyGroupDlgProc, [] { Tap("Return"); }), 1);
  EXPECT_EQ(shownText_, "4464");
}

// The template table is shared, so templates 7 and 8 are saved and put back. A group at
// ENEMY_TEMPLATE_ROWS lies past the table and selects nothing.
TEST_F(BattleDebug, EnemyGroupDialogSelectsTheTemplatesAiType) {
  const BattChar saved7 = gEnemyTemplates[7], saved8 = gEnemyTemplates[8];
  gEnemyTemplates[7].AiType = 7;
  gEnemyTemplates[8].AiType = 8;
  struct Case {
    uint16_t group;
    int selected;
  } cases[] = {{7, 7}, {8, -1}, {ENEMY_TEMPLATE_ROWS, -1}};
  for (const Case& c : cases) {
    gBattDebugLastGroup = c.group;
    Open(113, BattDebugEnemyGroupDlgProc, [] { Tap("Return"); });
    EXPECT_EQ(shownSelection_, c.selected) << c.group;
  }
  gEnemyTemplates[7] = saved7;
  gEnemyTemplates[8] = saved8;
}

TEST_F(BattleDebug, VanishDialogAndFleeEndingTheBattle) {
  // With the flee switch on, only the vanish effect decides whether a flee ends the battle.
  BattDebugSetFleeEnds(1);
  // 5 marks a boss battle: flee is refused there and nothing ends.
  Open(114, BattDebugVanishEffectDlgProc, [] {
    PlatTestText("5");
    Tap("Return");
  });
  EXPECT_EQ(gEnemyVanishEffect, 5);
  gBattInProgress = 1;
  // The boss value refuses the flee and leaves the battle running.
  EXPECT_EQ(BattDebugFleeAccepted(), 0);
  EXPECT_EQ(gBattInProgress, 1);
  Open(114, BattDebugVanishEffectDlgProc, [] {
    PlatTestText("12");
    Tap("Return");
  });
  EXPECT_EQ(gEnemyVanishEffect, 12);
  EXPECT_EQ(gBattDebugLastVanish, 12);
  // Elsewhere the accepted flee ends the battle: the end check finds it
  // escaped, though every enemy stands and no roll was made.
  gEnemyVanishEffect = VANISH_NORMAL;
  // With the switch off, even a normal battle refuses the flee.
  BattDebugSetFleeEnds(0);
  EXPECT_EQ(BattDebugFleeAccepted(), 0);
  BattDebugSetFleeEnds(1);
  EXPECT_EQ(BattDebugFleeAccepted(), 1);
  EXPECT_EQ(gBattInProgress, 0);
  gBattEnemyCount = 1;
  gBattEnemyPresent[0] = 1;
  gBattEnemies[0].HP = 50;
  gBattOutcome = OUTCOME_NONE;
  // One enemy at 50 HP still stands, yet the end check reports an escape.
  BattEndAction();
  EXPECT_EQ(gBattOutcome, OUTCOME_ESCAPED);
  // Clears the enemy so later tests start without it.
  gBattEnemyPresent[0] = 0;
  gBattEnemyCount = 0;
}

// The characters drawn since the last clear, as UTF-32.
std::u32string Drawn() {
  // Concatenates the recorded codepoints in drawing order.
  std::u32string s;
  for (const TxtGlyph& g : gRecordedGlyphs) s.push_back(g.codepoint);
  return s;
}

bool Has(const std::u32string& s, const std::u32string& part) { return s.find(part) != std::u32string::npos; }

// Action 1 of 3, by party member 0. Enemy 2's name fills all 32 bytes and has no terminator, and
// it holds pending HP -37 and RClass[4] 9.
TEST_F(BattleDebug, DetailDisplayShowsTheActionAndItsTargetsPendingValues) {
  gTxtRasteriser = RecordGlyph;
  std::memset(&gBattParty[0].Name, 0, 32);
  std::memcpy(gBattParty[0].Name, "Aki", 3);
  std::memset(gBattEnemies[2].Name, 'E', 32);  // no terminator: 32 bytes shown
  std::memset(EReceiveStatus, 0, sizeof EReceiveStatus);
  EReceiveStatus[2].RHP = -37;
  EReceiveStatus[2].RClass[4] = 9;
  gBattActionCount = 3;
  gBattActionCur = 1;
  gBattActorSide[1] = SIDE_PARTY;
  gBattActorIndex[1] = 0;
  struct Case {
    int kind, scope, target, counter;
    std::u32string line;  // the first line
    bool values;          // the target's values rather than zeros
  } cases[] = {
      {ACT_ATTACK, 1, 2, 0, U"從Aki、到" + std::u32string(32, U'E') + U"、通常攻擊", true},
      {ACT_ATTACK, 1, 7, 0, U"從Aki、到、通常攻擊", false},  // no such enemy
      {ACT_COUNTER_NOTICE, 1, 2, 1, U"從Aki、到" + std::u32string(32, U'E') + U"、#9", true},
      {ACT_MAGIC, 3, -1, 0, U"TARGET_ALL", false},
  };
  for (const Case& c : cases) {
    gBattActions[1] = {c.kind, 0, static_cast<int16_t>(c.scope), c.target, 0};
    gBattActionIsCounter[1] = c.counter;
    gRecordedGlyphs.clear();
    // Every case draws a detail and returns 1.
    EXPECT_EQ(BattDebugDrawActionDetail(1), 1);
    const std::u32string s = Drawn();
    EXPECT_TRUE(Has(s, c.line)) << c.kind;
    EXPECT_EQ(Has(s, U"反擊"), c.counter == 1) << c.kind;
    EXPECT_TRUE(Has(s, U"1/3"));
    EXPECT_TRUE(Has(s, U"RHPMax"));
    EXPECT_TRUE(Has(s, U"RClass"));
    // "-37" and "9" appear only when a real target's pending values are shown. A missing enemy or
    // an all-targets action shows zeros instead.
    EXPECT_EQ(Has(s, U"-37"), c.values) << c.kind;
    EXPECT_EQ(Has(s, U"9"), c.values) << c.kind;
  }
}

}  // namespace
