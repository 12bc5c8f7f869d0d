// Integrity of the item, technique and magic tables.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "game/gamestate.h"
#include "game/items.h"
#include "game/party.h"
#include "platform/text.h"

namespace {

// A text of a table: Big5 whose every character converts, ending within its
// field; returned as UTF-8.
std::string CheckedText(const char* big5, size_t field, const std::string& where) {
  // A null text fails the test and yields an empty string, which the callers' emptiness checks
  // also report.
  if (!big5) {
    ADD_FAILURE() << where << ": no text";
    return "";
  }
  // strnlen bounded by the field never reads past a text that fills its field without an end byte.
  const size_t length = strnlen(big5, field);
  // The text must end strictly inside the field so its terminating zero fits.
  EXPECT_LT(length, field) << where << ": no room for the end of the text";
  for (size_t i = 0; i < length;) {
    // A lead byte of 0x81 or above opens a two-byte character; anything lower is a single byte.
    const int count = static_cast<unsigned char>(big5[i]) >= 0x81 ? 2 : 1;
    // A two-byte character cut off by the end of the text, or one the decoder rejects, stops the
    // scan at its offset.
    if (i + count > length || PlatTextDecode(PLAT_CHARSET_BIG5, big5 + i, count) == 0) {
      ADD_FAILURE() << where << ": not Big5 at byte " << i;
      return "";
    }
    i += count;
  }
  return PlatTextToUtf8(PLAT_CHARSET_BIG5, big5);
}

// The sum of all elemental values is used as a single measure of a technique's strength.
int ElemSum(const SkillDef& s) {
  int sum = 0;
  for (int16_t e : s.Elem) sum += e;
  return sum;
}

TEST(Tables, RowCountsAndTexts) {
  EXPECT_EQ(std::size(gItemDefs), 373u);
  EXPECT_EQ(std::size(gTechDefs), 211u);
  EXPECT_EQ(std::size(gMagicDefs), 50u);
  for (int i = 0; i < ITEM_COUNT; ++i) {
    const std::string where = "item " + std::to_string(i);
    const std::string name = CheckedText(gItemDefs[i].Name, 32, where);
    const std::string text = CheckedText(gItemDefs[i].Description, 256, where);
    EXPECT_FALSE(name.empty()) << where;
    // Placeholder rows named "無" and the last row, 372, may have no description; every other item
    // needs one.
    if (name != "無" && i != 372) {
      EXPECT_FALSE(text.empty()) << where << " has no description";
    }
  }
  for (int i = 0; i < TECH_COUNT; ++i) {
    EXPECT_FALSE(CheckedText(gTechDefs[i].Name, 32, "technique " + std::to_string(i)).empty());
    EXPECT_FALSE(CheckedText(gTechDefs[i].Description, 256, "technique " + std::to_string(i)).empty());
  }
  for (int i = 0; i < MAGIC_COUNT; ++i) {
    EXPECT_FALSE(CheckedText(gMagicDefs[i].Name, 32, "magic " + std::to_string(i)).empty());
    EXPECT_FALSE(CheckedText(gMagicDefs[i].Description, 256, "magic " + std::to_string(i)).empty());
  }
}

TEST(Tables, NamesAsStored) {
  struct Case {
    const char* big5;
    const char* utf8;
  } cases[] = {
      {gItemDefs[0].Name, "核桃果"},
      {gItemDefs[133].Name, "忍者刀‧飛影"},
      {gItemDefs[149].Name, "運氣珠１"},
      {gItemDefs[318].Name, "軍茶利明王護符"},
      {gItemDefs[371].Name, "忍術修行書"},
      {gItemDefs[372].Name, "0"},
      {gItemDefs[74].Name, "無"},
      {gTechDefs[0].Name, "鬼火斬"},
      {gTechDefs[191].Name, "敵攻擊：單體：冰+炎+亂"},
      {gTechDefs[209].Name, "小象＆小雞"},
      {gMagicDefs[0].Name, "激嵐刃"},
      {gMagicDefs[48].Name, "真‧雙龍雷烈陣"},
  };
  // The expected UTF-8 also serves as the failure label, so a mismatch names the text it wanted.
  for (const Case& c : cases) EXPECT_EQ(CheckedText(c.big5, 32, c.utf8), c.utf8);
}

TEST(Tables, ItemTypesByRowRange) {
  struct Range {
    int first, last;
    uint16_t type;
  } ranges[] = {
      {0, 19, ITEM_TYPE_RECOVERY},
      {20, 46, ITEM_TYPE_BATTLE},
      {47, 50, ITEM_TYPE_RAISE},
      {51, 52, ITEM_TYPE_SPECIAL},
      {53, 69, ITEM_TYPE_RECOVERY},
      {70, 70, ITEM_TYPE_VALUABLE},
      {71, 73, ITEM_TYPE_KEY},
      {74, 77, 0},
      {78, 147, ITEM_TYPE_WEAPON},
      {148, 157, 0},
      {158, 218, ITEM_TYPE_ARMOUR},
      {219, 246, ITEM_TYPE_BRACERS},
      {247, 265, ITEM_TYPE_LEGGINGS},
      {266, 277, 0},
      {278, 333, ITEM_TYPE_ACCESSORY},
      {334, 336, 0},
      {337, 370, ITEM_TYPE_VALUABLE},
      {371, 371, ITEM_TYPE_KEY},
      {372, 372, 0},
  };
  // Covered counts every row checked, so the total matches ITEM_COUNT only if the ranges together
  // span all rows once.
  int covered = 0;
  for (const Range& r : ranges) {
    for (int i = r.first; i <= r.last; ++i, ++covered) EXPECT_EQ(gItemDefs[i].Type, r.type) << "item " << i;
  }
  EXPECT_EQ(covered, ITEM_COUNT);
  // Placeholder rows are all zero but for their name.
  for (int i : {74, 75, 76, 77, 148, 155, 156, 157, 266, 277, 334, 336, 372}) {
    // The copy has its name and description pointer blanked, since a pointer cannot be compared to
    // zero bytewise. What remains must equal a value-initialised row.
    ItemDef row = gItemDefs[i];
    std::memset(row.Name, 0, sizeof row.Name);
    row.Description = nullptr;
    const ItemDef zero{};
    EXPECT_EQ(std::memcmp(&row, &zero, sizeof row), 0) << "item " << i;
    // The real description of a placeholder is an empty string, not null.
    EXPECT_STREQ(gItemDefs[i].Description, "") << "item " << i;
  }
  // The outcomes of the luck beads.
  for (int i = 149; i <= 154; ++i) {
    // Rows 149-154 have type 0 like placeholders but hold data: icon 255, scope 2 and an HPMaxMod
    // of 100.
    EXPECT_EQ(gItemDefs[i].Type, 0) << i;
    EXPECT_EQ(gItemDefs[i].Price, 0) << i;
    EXPECT_EQ(gItemDefs[i].Icon, 255) << i;
    EXPECT_EQ(gItemDefs[i].Scope, 2) << i;
    EXPECT_EQ(gItemDefs[i].HPMaxMod, 100) << i;
  }
}

TEST(Tables, GivenItemValues) {
  struct Case {
    int id;
    uint16_t type;
    int32_t price;
  } cases[] = {
      {0, 0x0000, 40},    {6, 0x0000, 1300},  {10, 0x0000, 2800},  {14, 0x0000, 680},   {19, 0x0000, 350},
      {20, 0x1001, 80},   {26, 0x1001, 400},  {29, 0x1001, 720},   {38, 0x1001, 300},   {47, 0x8001, 1200},
      {48, 0x8001, 1200}, {49, 0x8001, 1200}, {50, 0x8001, 1200},  {51, 0x8000, 20},    {52, 0x8000, 300},
      {70, 0xFFFE, 400},  {81, 0x4000, 480},  {133, 0x4000, 4400}, {179, 0x4001, 1580}, {295, 0x4004, 2500},
      {338, 0xFFFE, 40},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gItemDefs[c.id].Type, c.type) << c.id;
    EXPECT_EQ(gItemDefs[c.id].Price, c.price) << c.id;
  }
  const ItemDef* d = gItemDefs;
  EXPECT_EQ(d[0].HP, 20);
  EXPECT_EQ(d[6].HP, 9999);
  EXPECT_EQ(d[10].MP, 9999);
  EXPECT_EQ(d[14].Flags, 0x4);
  EXPECT_EQ(d[14].HP, 1);
  EXPECT_EQ(d[19].RemoveStatus, 0x0F03);
  EXPECT_EQ(d[20].Flags, 0x1);
  // Every element entry of item 20 is 22.
  for (int16_t e : d[20].Elem) EXPECT_EQ(e, 22);
  EXPECT_EQ(d[20].Scope, 1);
  EXPECT_EQ(d[26].HP, -1);
  EXPECT_EQ(d[26].AddStatus, 0x0800);
  EXPECT_EQ(d[26].Prob, 50);
  const int16_t quake[] = {64, 8, 8, 8, 8};
  // Only the first five element entries are compared, the size of the quake array.
  EXPECT_EQ(std::memcmp(d[29].Elem, quake, sizeof quake), 0);
  EXPECT_EQ(d[29].Scope, 3);
  EXPECT_EQ(d[38].StatMod[STAT_ATTACK], 140);
  EXPECT_EQ(d[47].HPMaxMod, 1);
  EXPECT_EQ(d[48].MPMaxMod, 1);
  EXPECT_EQ(d[49].TPMaxMod, 1);
  for (const ItemDef* raise : {&d[47], &d[48], &d[49]})
    EXPECT_EQ(raise->HP + raise->TP + raise->MP + raise->AddStatus + raise->RemoveStatus, 0);
  // OR-ing the six fields is zero only if every one of them is zero.
  EXPECT_EQ(d[50].HP | d[50].HPMaxMod | d[50].TP | d[50].TPMaxMod | d[50].MP | d[50].MPMaxMod, 0);
  EXPECT_EQ(d[70].ExchangeId, 999);
  EXPECT_EQ(d[81].StatMod[STAT_ATTACK], 3);
  EXPECT_EQ(d[81].EquipMask, 0x21);
  EXPECT_EQ(d[133].StatMod[STAT_ATTACK], 38);
  EXPECT_EQ(d[133].StatMod[STAT_AGILITY], 15);
  EXPECT_EQ(d[179].StatMod[STAT_DEFENCE], 15);
  EXPECT_EQ(d[179].StatMod[STAT_AGILITY], -2);
  EXPECT_EQ(d[295].StatMod[STAT_ATTACK], 100);
  EXPECT_EQ(d[295].StatMod[STAT_DEFENCE], 100);
  EXPECT_EQ(d[295].StatMod[STAT_POWER], 10);
  EXPECT_EQ(d[338].ExchangeId, 10);
}

TEST(Tables, AuthoredItemsHoldTogether) {
  for (int i = 0; i < ITEM_COUNT; ++i) {
    const ItemDef& d = gItemDefs[i];
    if (d.Price > 0) {
      EXPECT_EQ(d.Uses, 1) << i;
    }
    if (d.Type == ITEM_TYPE_VALUABLE) {
      const ItemDef* prize = ItemGetDef(d.ExchangeId);
      // A valuable exchanges either for 999 or for an item that has a price; the null check covers
      // ids ItemGetDef rejects.
      EXPECT_TRUE(d.ExchangeId == 999 || (prize && prize->Price > 0)) << i;
    }
    // Every type whose value lies between weapon and accessory counts as equipment and must name
    // who can wear it.
    if (d.Type >= ITEM_TYPE_WEAPON && d.Type <= ITEM_TYPE_ACCESSORY) {
      EXPECT_NE(d.EquipMask, 0) << i;
    }
  }
  // Every main character can wear what the new game gives them.
  for (int c = 0; c < MAIN_CHAR_COUNT; ++c)
    for (int s : {EQUIP_WEAPON, EQUIP_ARMOUR})
      EXPECT_EQ(ItemCanEquip(c, gNewGameTemplate.Chars[c].Equip[s]), 1) << c << " slot " << s;
}

TEST(Tables, Magic) {
  // Field spells: scope one or all allies, flags neither 4 nor 8.
  std::set<int> field;
  for (int m = 0; m < MAGIC_COUNT; ++m) {
    const SkillDef& s = gMagicDefs[m];
    if ((s.Scope == 0 || s.Scope == 2) && s.Flags != 4 && s.Flags != 8) field.insert(m);
    if (s.Flags & SKILL_FLAG_ELEMENT) {
      // Damage is strongest in the magic's own element.
      const int own = m / 10;
      for (int e = 0; e < ELEMENT_COUNT; ++e)
        if (e != own) {
          EXPECT_GT(s.Elem[own], s.Elem[e]) << "magic " << m;
        }
    }
    EXPECT_GT(s.MPCost, 0) << m;
    EXPECT_EQ(s.TPCost, 0) << m;
  }
  EXPECT_EQ(field, (std::set<int>{10, 12, 14, 16, 35}));
  EXPECT_TRUE(gMagicDefs[15].Flags & SKILL_FLAG_DRAIN);
  EXPECT_EQ(gMagicDefs[18].Flags, SKILL_FLAG_FALLEN);
  EXPECT_EQ(gMagicDefs[1].Flags, SKILL_FLAG_APART);
  EXPECT_EQ(gMagicDefs[31].Flags, SKILL_FLAG_APART);
}

TEST(Tables, TechniqueFamiliesRise) {
  // Rows 0-53: a base form, then its "‧改" and "真‧" forms.
  for (int base = 0; base < 54; base += 3) {
    const SkillDef* f = &gTechDefs[base];
    EXPECT_LT(f[0].TPCost, f[1].TPCost) << base;
    EXPECT_LT(f[1].TPCost, f[2].TPCost) << base;
    EXPECT_LT(ElemSum(f[0]), ElemSum(f[1])) << base;
    EXPECT_LT(ElemSum(f[1]), ElemSum(f[2])) << base;
    // The improved form's name begins with the whole base name, and only the suffix follows it.
    EXPECT_EQ(std::strncmp(f[1].Name, f[0].Name, strlen(f[0].Name)), 0) << base;
    EXPECT_STREQ(f[1].Name + strlen(f[0].Name), "\xA1\x45\xA7\xEF");       // "‧改"
    EXPECT_EQ(std::strncmp(f[2].Name, "\xAF\x75\xA1\x45", 4), 0) << base;  // "真‧"
  }
  for (int t = 0; t < TECH_COUNT; ++t) EXPECT_EQ(gTechDefs[t].MPCost, 0) << t;
}

TEST(Tables, EveryListedTechniqueIsLearnedOnTheWayTo99) {
  AppInitGameState();
  for (int c = 0; c < MAIN_CHAR_COUNT; ++c) {
    CharRecord* r = PartyGetCharRecord(c);
    // PartyLevelUp is called until it returns zero, which must leave the character at level 99.
    while (PartyLevelUp(c)) {
    }
    EXPECT_EQ(r->Level, 99);
    // A list has at most 13 entries, ending early at 0xFFFF. Slot i must hold entry i, so
    // techniques are learned in list order.
    for (int i = 0; i < 13 && gTechLearnList[c][i] != 0xFFFF; ++i)
      EXPECT_EQ(r->Techniques[i], gTechLearnList[c][i]) << "character " << c << " slot " << i;
  }
}

}  // namespace
