// The battle tables as the game defines them.
#include "battle/tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

// Checks that a NUL falls inside the first field bytes, so the name ends within its fixed-size
// field, then converts it from Big5 so the test can compare it with readable literals. A failed
// length check is recorded, but the conversion still runs.
std::string Utf8(const char* big5, size_t field) {
  EXPECT_LT(strnlen(big5, field), field);
  return PlatTextToUtf8(PLAT_CHARSET_BIG5, big5);
}

// Expands inclusive pairs into one set. For example, {{28, 28}, {96, 99}} gives 28, 96, 97, 98 and
// 99. Overlapping pairs merge because it is a set, and a pair with a greater than b adds nothing.
std::set<int> Range(std::initializer_list<std::pair<int, int>> ranges) {
  std::set<int> s;
  for (auto [a, b] : ranges)
    for (int i = a; i <= b; ++i) s.insert(i);
  return s;
}

// Each expected row lists the name and AiType, then every part in table order as file, draw mode
// and shadow flag. The loop reads rows[r] for every r below ALLY_COUNT, so this list must have at
// least that many entries.
TEST(BattleTables, AllyTemplates) {
  struct Part {
    const char* file;
    int mode, shadow;
  };
  const struct {
    const char* name;
    int ai;
    std::vector<Part> parts;
  } rows[] = {
      {"日奈", 0, {{"bchr000A.acf", 0, 1}, {"bchr000B.acf", 2, 0}, {"bchr000C.acf", 2, 0}}},
      {"伊夜", 0, {{"bchr001A.acf", 0, 1}, {"bchr001B.acf", 2, 0}, {"bchr001C.acf", 2, 0}}},
      {"義行", 2, {{"bchr004A.acf", 0, 1}, {"bchr004B.acf", 2, 0}, {"bchr004C.acf", 2, 0}}},
      {"由依", 2, {{"bchr002A.acf", 0, 1}, {"bchr002B.acf", 2, 0}}},
      {"靜香", 0, {{"bchr003A.acf", 0, 1}, {"bchr003B.acf", 2, 0}, {"bchr003C.acf", 2, 0}}},
      {"天心", 0, {{"bchr005A.acf", 0, 1}, {"bchr005B.acf", 2, 0}, {"bchr005C.acf", 3, 0}}},
      {"昆‧塔歐雷", 0, {{"bchr210A.acf", 0, 1}}},
      {"天狗爺", 1, {{"bchr211A.acf", 0, 1}}},
      {"斗笠地藏", 2, {{"bchr212A.acf", 0, 1}, {"bchr212B.acf", 2, 0}}},
      {"小河童", 3, {{"bchr213A.acf", 0, 1}}},
      {"小麒麟", 4, {{"bchr214A.acf", 0, 1}}},
      {"小雷神", 5, {{"bchr215A.acf", 0, 1}}},
      {"金太櫻", 6, {{"bchr216A.acf", 2, 0}, {"bchr216B.acf", 0, 1}, {"bchr216C.acf", 2, 0}, {"bchr216D.acf", 2, 0}}},
      {"胖爺爺", 7, {{"bchr217A.acf", 0, 1}}},
      {"一寸法師", 8, {{"bchr218A.acf", 0, 1}}},
      {"桃太郎的父母", 9, {{"bchr219A.acf", 0, 1}}},
      {"小象與小雞", 10, {{"bchr220A.acf", 0, 1}}},
  };
  // The table has 24 entries, but only the first ALLY_COUNT are compared with the expected rows.
  EXPECT_EQ(std::size(gAllyTemplates), 24u);
  for (int r = 0; r < ALLY_COUNT; ++r) {
    const BattChar& t = gAllyTemplates[r];
    EXPECT_EQ(t.Id, r);
    EXPECT_EQ(Utf8(t.Name, 32), rows[r].name) << r;
    EXPECT_EQ(t.AiType, rows[r].ai) << r;
    EXPECT_EQ(t.StatusGuard, 0) << r;
    // Row numbers below 10 get a leading zero, so row 7 gives "Chr_07.vsr" and row 12 gives
    // "Chr_12.vsr".
    EXPECT_EQ(t.ScriptName, "Chr_" + std::string(r < 10 ? "0" : "") + std::to_string(r) + ".vsr");
    // This is an ASSERT rather than an EXPECT so that a wrong count stops the test before the part
    // loop reads past rows[r].parts.
    ASSERT_EQ(t.PartCount, static_cast<int>(rows[r].parts.size())) << r;
    for (int p = 0; p < t.PartCount; ++p) {
      EXPECT_STREQ(t.Parts[p].AcfName, rows[r].parts[p].file) << r;
      EXPECT_EQ(t.Parts[p].DrawMode, rows[r].parts[p].mode) << r;
      EXPECT_EQ(t.Parts[p].HasShadow, rows[r].parts[p].shadow) << r;
    }
  }
}

// Every enemy row is checked for the columns all rows share. Then a few chosen rows are compared
// field by field.
TEST(BattleTables, EnemyTemplatesKeepTheirFixedColumnsAndTellingRows) {
  const std::set<int> bosses = Range({{28, 28}, {96, 99}, {127, 131}, {135, 135}, {138, 138}, {149, 174}});
  // The ranges give 1 + 4 + 5 + 1 + 1 + 26 = 38 rows, which guards against a mistyped range.
  EXPECT_EQ(bosses.size(), 38u);
  const std::set<int> noReward = Range({{156, 156}, {161, 174}});
  std::set<std::string> partFiles;
  for (int r = 0; r < ENEMY_COUNT; ++r) {
    const BattChar& t = gEnemyTemplates[r];
    char script[16];
    std::snprintf(script, sizeof script, "EChr_%03d.vsr", r);
    EXPECT_EQ(t.Id, r);
    EXPECT_STREQ(t.ScriptName, script);
    EXPECT_EQ(t.Level, 0);
    EXPECT_EQ(t.Status, 0);
    EXPECT_EQ(t.Luck, 2);
    // Every template starts with each pool full.
    EXPECT_EQ(t.HP, t.HPMax) << r;
    EXPECT_EQ(t.TP, t.TPMax) << r;
    EXPECT_EQ(t.MP, t.MPMax) << r;
    EXPECT_GE(t.AiType, 0);
    EXPECT_LE(t.AiType, 29);
    EXPECT_GE(t.PartCount, 1);
    EXPECT_LE(t.PartCount, 4);
    // Only the boss rows carry a StatusGuard of 0x0F03, and every other row has 0.
    EXPECT_EQ(t.StatusGuard, bosses.count(r) ? 0x0F03 : 0) << r;
    // Both rewards are zero exactly on rows 156 and 161 to 174. A row with only one of the two at
    // zero fails this check.
    EXPECT_EQ(t.Exp == 0 && t.Gold == 0, noReward.count(r) == 1) << r;
    // All four part slots are read, so slots past PartCount must hold "NoFile" rather than stale
    // names.
    for (int p = 0; p < 4; ++p) {
      const std::string file = t.Parts[p].AcfName;
      if (p >= t.PartCount) {
        EXPECT_EQ(file, "NoFile") << r;
        continue;
      }
      EXPECT_EQ(file.size(), 12u) << r;
      // The name must be 12 characters and keep the first four and last four fixed. For example,
      // "BCHR100A.ACF" reduces to "BCHR" + ".ACF". The check is case-sensitive, so enemy files
      // must be upper case. insert fails on a file already used by any earlier part or row.
      EXPECT_EQ(file.substr(0, 4) + file.substr(8), "BCHR.ACF") << r;
      EXPECT_TRUE(partFiles.insert(file).second) << file;
    }
    // The comparison ignores case because the ally names are lower case, such as "bchr000A.acf".
    // Only each enemy's first part is compared.
    for (const BattChar& a : gAllyTemplates)  // apart from the allies' files
      for (const BattPart& p : a.Parts) EXPECT_STRCASENE(p.AcfName, t.Parts[0].AcfName);
    EXPECT_STRCASENE(t.Parts[0].AcfName, "BCHR008A.ACF");
  }
  // Spare rows between ENEMY_COUNT and ENEMY_TEMPLATE_ROWS must stay empty, with no parts.
  for (int r = ENEMY_COUNT; r < ENEMY_TEMPLATE_ROWS; ++r) EXPECT_EQ(gEnemyTemplates[r].PartCount, 0) << r;

  const struct {
    int row;
    const char* name;
    int ai, hp, exp, gold;
    int stats[7];
    int element;
    int tech[4];
  } telling[] = {
      {0, "機器栗頭", 4, 52, 154, 76, {52, 12, 13, 12, 12, 12, 2}, 11, {54, 55, 56, 57}},
      {3, "棕熊", 0, 91, 221, 92, {72, 18, 18, 17, 18, 36, 2}, 15, {54, 55, 56, 57}},
      {135, "妮妮亞", 9, 60000, 4900, 4800, {220, 53, 52, 21, 60, 150, 2}, 49, {54, 55, 56, 57}},
      {152, "四郎", 29, 60000, 3000, 2800, {130, 32, 30, 28, 32, 80, 2}, 28, {90, 114, 56, 57}},
      {161, "破戒僧", 2, 55, 0, 0, {54, 13, 13, 12, 13, 13, 2}, 11, {95, 87, 56, 57}},
  };
  for (const auto& c : telling) {
    const BattChar& t = gEnemyTemplates[c.row];
    EXPECT_EQ(Utf8(t.Name, 32), c.name);
    EXPECT_EQ(t.AiType, c.ai) << c.row;
    EXPECT_EQ(t.HP, c.hp) << c.row;
    EXPECT_EQ(t.Exp, c.exp) << c.row;
    EXPECT_EQ(t.Gold, c.gold) << c.row;
    // The order matches the seven stats column of telling, ending with Luck, which is 2 in every
    // row.
    const int stats[7] = {t.Attack, t.Defence, t.Power, t.Agility, t.Mind, t.Spirit, t.Luck};
    for (int s = 0; s < 7; ++s) EXPECT_EQ(stats[s], c.stats[s]) << c.row << " stat " << s;
    // Every entry of Element must equal the row's single expected value.
    for (int e : t.Element) EXPECT_EQ(e, c.element) << c.row;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.Techniques[i], c.tech[i]) << c.row;
    // Only the first four technique slots are filled. Slots 4 to 15 must be zero.
    for (int i = 4; i < 16; ++i) EXPECT_EQ(t.Techniques[i], 0) << c.row;
  }
  const struct {
    int row;
    const char* name;
  } names[] = {{1, "機器栗頭‧改"}, {2, "真‧機器栗頭"}, {39, "浮游靈．藍"}, {155, "魔王‧賽菲羅斯像"}, {174, "火蜥龍"}};
  for (const auto& n : names) EXPECT_EQ(Utf8(gEnemyTemplates[n.row].Name, 32), n.name);
  // The "改" and "真" forms rise on their base form.
  EXPECT_GT(gEnemyTemplates[1].HP, gEnemyTemplates[0].HP);
  EXPECT_GT(gEnemyTemplates[2].Attack, gEnemyTemplates[1].Attack);
}

TEST(BattleTables, SlotSizesAndStartSequences) {
  const std::set<int> two = Range({{0, 5}, {48, 50}, {96, 102}, {115, 117}, {130, 134}});
  const std::set<int> three = Range(
      {{51, 53}, {63, 65}, {72, 74}, {90, 92}, {103, 108}, {124, 126}, {136, 138}, {142, 144}, {166, 166}, {170, 174}});
  const std::set<int> seq19 = Range({{149, 154}, {156, 160}});
  for (int r = 0; r < ENEMY_COUNT; ++r) {
    // Row 135 is named explicitly because it is in neither set and would otherwise default to 1.
    // For example, row 50 gives 2, row 52 gives 3 and row 10 gives 1.
    const int size = r == 135 ? 0 : two.count(r) ? 2 : three.count(r) ? 3 : 1;
    EXPECT_EQ(gEnemySlotSize[r], size) << r;
    // Row 155 falls between the two ranges, so its flag is 0.
    EXPECT_EQ(gEnemyStartSeq19[r], seq19.count(r) ? 1 : 0) << r;
  }
}

TEST(BattleTables, GroupsKeepTheirTellingRows) {
  // ENEMY_NONE fills positions that hold no enemy, as in the leading entries of the boss groups
  // below.
  const uint16_t N = ENEMY_NONE;
  const struct {
    int row;
    std::vector<uint16_t> ids;
    int mode;
  } rows[] = {
      {0, {0}, 0},
      {2, {45, 60, 81, 118}, 0},
      {13, {87, 100, 119, 124, 140}, 0},
      {70, {N, 135}, 1},
      {72, {28, 28, N, 149}, 1},
      {75, {N, 152}, 1},
      {81, {N, N, N, N, 155}, 1},
  };
  for (const auto& r : rows) {
    const EnemyGroup& g = gEnemyGroups[r.row];
    // The comparison covers only the first Count ids, so an unused tail of EnemyIds is never read.
    EXPECT_EQ(std::vector<uint16_t>(g.EnemyIds, g.EnemyIds + g.Count), r.ids) << r.row;
    EXPECT_EQ(g.Mode, r.mode) << r.row;
  }
  // Rows 87 to 96 each hold one empty position and then one enemy, counting up from 161. For
  // example, row 90 holds enemy 164.
  for (int row = 87; row <= 96; ++row)
    EXPECT_EQ(std::vector<uint16_t>(gEnemyGroups[row].EnemyIds, gEnemyGroups[row].EnemyIds + gEnemyGroups[row].Count),
              (std::vector<uint16_t>{N, static_cast<uint16_t>(161 + row - 87)}));
  for (int row = 0; row < ENEMY_GROUP_COUNT; ++row) {
    const EnemyGroup& g = gEnemyGroups[row];
    // Mode is 1 exactly on groups 69 to 100 and 0 everywhere else.
    EXPECT_EQ(g.Mode, row >= 69 && row <= 100 ? 1 : 0) << row;
    for (int e = 0; e < g.Count; ++e) {
      EXPECT_EQ(g.Levels[e], 1) << row;
      // Each used position is either empty or a valid enemy row, so lookups such as
      // gEnemySlotSize[id] below stay in range.
      EXPECT_TRUE(g.EnemyIds[e] == N || g.EnemyIds[e] < ENEMY_COUNT) << row;
    }
  }
  // The sample world's group: one-slot enemies.
  for (int e = 0; e < gEnemyGroups[1].Count; ++e) EXPECT_EQ(gEnemySlotSize[gEnemyGroups[1].EnemyIds[e]], 1);
}

TEST(BattleTables, Backgrounds) {
  for (int r = 0; r < BATT_BACKGROUND_COUNT; ++r) {
    char back[16];
    // File numbers skip 51 to 53. Rows up to 50 use their own number, and later rows add 3, so row
    // 51 gives "BAK_54.cgr". %02d pads row 5 to "BAK_05.cgr".
    std::snprintf(back, sizeof back, "BAK_%02d.cgr", r <= 50 ? r : r + 3);
    EXPECT_STREQ(gBattBackgrounds[r].Back, back) << r;
    // Only rows 18 and 50 have a front layer, and every other row has a null Front.
    if (r == 18)
      EXPECT_STREQ(gBattBackgrounds[r].Front, "BAK_18_2.cgr");
    else if (r == 50)
      EXPECT_STREQ(gBattBackgrounds[r].Front, "BAK_50_1.cgr");
    else
      EXPECT_EQ(gBattBackgrounds[r].Front, nullptr) << r;
  }
}

}  // namespace
