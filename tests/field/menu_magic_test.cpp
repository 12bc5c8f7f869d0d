// Field magic on section 27 of the sample tree: the spells a caster can
// cast, the bars, the heals and the target choice, a pass at a time.
#include "field/menu_magic.h"

#include <cstring>
#include <vector>

#include "field/menu_field.h"
#include "game/winlist.h"
#include "menu_fixture.h"

namespace {

constexpr int kHeal = 10;  // one ally; character 0 knows it

class FieldMagic : public MenuField {
 protected:
  void SetUp() override {
    MenuField::SetUp();
    saved_ = gMagicDefs[kHeal];
  }
  void TearDown() override {
    gMagicDefs[kHeal] = saved_;
    if (gSceneId == SCENE_FIELD_MAGIC) MagicSceneLeave();
    MenuField::TearDown();
  }
  static void Choose(WinList* list, int row) {
    ASSERT_NE(list, nullptr);
    list->Cursor = row;
    Pass({INP_KEY_CONFIRM});
  }
  // Through the field menu to the spell list of party position caster.
  static void ToSpells(int caster) {
    Pass({INP_KEY_CONFIRM});
    Choose(gFieldMenuList, FIELD_CMD_MAGIC);
    ASSERT_EQ(gSceneId, SCENE_FIELD_MAGIC);
    ASSERT_EQ(gMagicCtx.State, MAGIC_STATE_CASTER);
    Choose(gMagicCtx.CasterList, caster);
    Pass();
    ASSERT_EQ(gMagicCtx.State, MAGIC_STATE_SPELL);
  }
  // The row of magic m in the spell list, -1 for none.
  static int RowOf(int m) {
    for (int r = 0; gMagicCtx.SpellList && r < gMagicCtx.SpellList->Count; ++r)
      if (gMagicCtx.SpellOf[r] == m) return r;
    return -1;
  }
  // Casts kHeal from character 0 on party position target; runs the passes
  // until the spell list is back and gives the MP shown on each pass of the
  // MP bar and the HP shown at the target on each pass of the HP bars.
  void Cast(int target, std::vector<int>* mp = nullptr, std::vector<int>* hp = nullptr) {
    ToSpells(0);
    Choose(gMagicCtx.SpellList, RowOf(kHeal));
    Pass();
    ASSERT_EQ(gMagicCtx.State, MAGIC_STATE_TARGET);
    gMagicCtx.Target = target;
    Pass({INP_KEY_CONFIRM});
    ASSERT_EQ(gMagicCtx.State, MAGIC_STATE_CAST);
    Pass();
    for (int n = 0; n < 500 && gMagicCtx.State == MAGIC_STATE_MP_BAR; ++n) {
      Pass();
      if (mp && gMagicCtx.State == MAGIC_STATE_MP_BAR) mp->push_back(gMagicCtx.MpShown);
    }
    for (int n = 0; n < 500 && gMagicCtx.State == MAGIC_STATE_HP_BARS; ++n) {
      if (hp) hp->push_back(gMagicCtx.HpShown[target]);
      Pass();
    }
    ASSERT_TRUE(gMagicCtx.State == MAGIC_STATE_SPELL || gMagicCtx.State == MAGIC_STATE_BUILD_CASTERS);
  }
  SkillDef saved_;
};

TEST_F(FieldMagic, OnlyKnownHealsForOneOrAllAllies) {
  CharRecord* r = PartyGetCharRecord(0);
  std::memset(r->MagicBits, 0xFF, sizeof r->MagicBits);
  for (int m = 0; m < MAGIC_COUNT; ++m) {
    const bool field = m == 10 || m == 12 || m == 14 || m == 16 || m == 35;
    EXPECT_EQ(MagicIsFieldSpell(0, m), field ? 1 : 0) << m;
  }
  std::memset(r->MagicBits, 0, sizeof r->MagicBits);
  r->MagicBits[12 / 8] = 1 << (12 % 8);
  EXPECT_EQ(MagicIsFieldSpell(0, 10), 0);
  EXPECT_EQ(MagicIsFieldSpell(0, 12), 1);
  EXPECT_EQ(MagicIsFieldSpell(CHAR_NONE, 12), 0);
}

TEST_F(FieldMagic, AShortCasterCannotPayAndAnEmptyListGoesBackToTheCasters) {
  PartyGetCharRecord(0)->MP = static_cast<int16_t>(gMagicDefs[kHeal].MPCost - 1);
  ToSpells(0);
  Choose(gMagicCtx.SpellList, RowOf(kHeal));
  EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_SPELL) << "a grey row does nothing";
  Pass({INP_KEY_CANCEL});
  Pass();
  EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_CASTER);
  EXPECT_EQ(gMagicCtx.SpellList, nullptr);
  std::memset(PartyGetCharRecord(2)->MagicBits, 0, MAGIC_BYTES);
  Choose(gMagicCtx.CasterList, 2);
  Pass();
  Pass();
  EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_CASTER) << "no field spell: back to the casters";
  Pass({INP_KEY_CANCEL});
  EXPECT_EQ(gSceneId, SCENE_FIELD);
  EXPECT_EQ(gMagicCtx.HealAnim, nullptr);
  EXPECT_EQ(LastSe(), 1);
}

TEST_F(FieldMagic, TheMpBarStepsByAnEighthAndTheHpBarBySixteenths) {
  CharRecord* c = PartyGetCharRecord(0);
  CharRecord* t = PartyGetCharRecord(1);
  c->MP = c->MPMax = 100;
  gMagicDefs[kHeal].MPCost = 60;
  gMagicDefs[kHeal].HP = 50;
  t->HPMax = 100;
  t->HP = 10;
  std::vector<int> mp, hp;
  Cast(1, &mp, &hp);
  std::vector<int> expectMp;
  for (int v = 100; v > 40;) expectMp.push_back(v -= (v - 40) / 8 + 1);
  EXPECT_EQ(mp, expectMp);
  EXPECT_EQ(mp.front(), 92);
  EXPECT_EQ(mp.back(), 40);
  EXPECT_EQ(c->MP, 40);
  std::vector<int> expectHp = {10};
  for (int v = 10; v < 60;) expectHp.push_back(v += (60 - v) / 16 + 1);
  expectHp.pop_back();  // the pass that arrives ends the bars
  EXPECT_EQ(hp, expectHp);
  EXPECT_EQ(t->HP, 60);
  EXPECT_EQ(LastSe(), 2);
  // MP 40 cannot pay 60 any more: the rebuilt list shows the spell grey.
  EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_SPELL);
  Choose(gMagicCtx.SpellList, RowOf(kHeal));
  EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_SPELL);
}

TEST_F(FieldMagic, Heals) {
  const struct {
    const char* what;
    int16_t spellHp;
    uint16_t remove;
    int16_t hp;
    uint16_t status;
    int16_t hpAfter;
    uint16_t statusAfter;
    bool atOnce;
  } cases[] = {
      {"9999 fills", 9999, 0, 5, 0, 100, 0, false},
      {"HP 0 cures only", 0, STATUS_POISON, 5, STATUS_POISON | STATUS_SLEEP, 5, STATUS_SLEEP, true},
      {"a fallen member is raised", 30, 0, 0, 0, 30, 0, false},
      {"full HP ends at once", 30, 0, 100, 0, 100, 0, true},
      {"HP -1 changes no HP", -1, STATUS_POISON, 50, STATUS_POISON, 50, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CharRecord* t = PartyGetCharRecord(2);
    PartyGetCharRecord(0)->MP = 999;
    gMagicDefs[kHeal].HP = c.spellHp;
    gMagicDefs[kHeal].RemoveStatus = c.remove;
    t->HPMax = 100;
    t->HP = c.hp;
    t->Status = c.status;
    std::vector<int> hp;
    Cast(2, nullptr, &hp);
    EXPECT_EQ(t->HP, c.hpAfter);
    EXPECT_EQ(t->Status, c.statusAfter);
    EXPECT_EQ(hp.size() == 1, c.atOnce) << hp.size();
    MagicSceneLeave();
  }
}

TEST_F(FieldMagic, TheTargetWrapsOverThreeMembersAndRepeatsOnOddCounts) {
  PartyGetCharRecord(0)->MP = 999;
  ToSpells(0);
  Choose(gMagicCtx.SpellList, RowOf(kHeal));
  Pass();
  ASSERT_EQ(gMagicCtx.State, MAGIC_STATE_TARGET);
  EXPECT_EQ(gMagicCtx.Target, 0);
  Pass({INP_KEY_UP});
  EXPECT_EQ(gMagicCtx.Target, 2);
  Pass({INP_KEY_DOWN});
  EXPECT_EQ(gMagicCtx.Target, 0);
  // Released, then held down: the press moves and is count 1; the hold
  // moves again on counts 9, 11, 13.
  Pass();
  Pass({INP_KEY_DOWN});
  std::vector<int> moves;
  for (int count = 2; count <= 13; ++count) {
    const int before = gMagicCtx.Target;
    Pass({}, {INP_KEY_DOWN});
    if (gMagicCtx.Target != before) moves.push_back(count);
  }
  EXPECT_EQ(moves, (std::vector<int>{9, 11, 13}));
  Pass();
  // The mouse: a press on another panel's band selects it, on the selected
  // one confirms; a press elsewhere changes nothing.
  FrameMouse m;
  m.leftPressed = true;
  const struct {
    int x, y, target;
  } presses[] = {{320, 236, 2}, {320, 99, 2}, {544, 168, 2}, {543, 168, 1}, {400, 304, 1}};  // nobody at 3
  for (const auto& p : presses) {
    m.x = p.x, m.y = p.y;
    Pass({}, {}, m);
    EXPECT_EQ(gMagicCtx.Target, p.target) << p.x << "," << p.y;
    EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_TARGET);
  }
  m.x = 400, m.y = 235;
  Pass({}, {}, m);
  EXPECT_EQ(gMagicCtx.State, MAGIC_STATE_CAST);
}

}  // namespace
