// The battle's rows: ally and enemy templates, enemy slot sizes and start
// sequences, enemy groups and backgrounds.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "game/gen/tablegen.h"

namespace {

// Fixed sizes: an enemy's 16 technique slots, the 50 magic that "all" covers, and the 4 part slots
// of a row.
constexpr int kTechSlots = 16, kMagicCount = 50, kParts = 4;

// Only printable ASCII other than the quote and backslash passes, so the literal needs no escapes;
// a name longer than maxBytes stops the build.
std::string Quoted(const std::string& ascii, size_t maxBytes) {
  if (ascii.size() > maxBytes) TableFail("too long for its field: " + ascii);
  for (unsigned char c : ascii)
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') TableFail("not a plain file name: " + ascii);
  return "\"" + ascii + "\"";
}

std::string PartInit(const std::string& file, long mode, long shadow) {
  std::ostringstream o;
  o << "{" << Quoted(file, 15) << ", " << mode << ", " << shadow << "}";
  return o.str();
}

// The magic bits: "all" (magic 0-49), "none", or magic numbers joined by ','.
std::string MagicBits(const std::string& text) {
  // Magic n sets bit n % 8 of long n / 8: magic 10 sets 4 in bits[1], and magic 49, the highest,
  // lands in bits[6], so bits[7] stays 0.
  long bits[8] = {};
  auto set = [&](long n) { bits[n / 8] |= 1L << (n % 8); };
  if (text == "all") {
    for (long n = 0; n < kMagicCount; ++n) set(n);
  } else if (text != "none") {
    // Each number is checked against 0-49 before set uses it, so no index leaves bits; an empty
    // text gives TableSplit no parts and so sets no bits.
    for (const std::string& n : TableSplit(text, ',')) set(TableNumberIn(n, 0, kMagicCount - 1));
  }
  return TableJoin(std::vector<long>(bits, bits + 8));
}

// Techniques joined by ','; the slots after them hold 0.
std::string Techniques(const std::string& text) {
  std::vector<long> slots(kTechSlots, 0);
  // No techniques means sixteen zeros; "3,7" gives {3, 7, 0, ...}.
  const std::vector<std::string> list = text.empty() ? std::vector<std::string>() : TableSplit(text, ',');
  if (list.size() > slots.size()) TableFail("more than 16 techniques: " + text);
  for (size_t i = 0; i < list.size(); ++i) slots[i] = TableNumberIn(list[i], 0, 0xFFFF);
  return TableJoin(slots);
}

// An ally's level, points and stats come from its character record when a
// battle is built: named here as zeros so that every member is initialised.
constexpr const char* kAllyFromRecord =
    ", .Level = 0, .Exp = 0, .Gold = 0, .HP = 0, .HPMax = 0, .TP = 0, .TPMax = 0, .MP = 0, .MPMax = 0, .Status = 0, "
    ".StatusGuard = 0, .Attack = 0, .Defence = 0, .Power = 0, .Agility = 0, .Mind = 0, .Spirit = 0, .Luck = 0, "
    ".Element = {}, .Techniques = {}, .MagicBits = {}, .BattleItems = {}";

// id | name | ai=<row> parts=<file>/<draw mode>/<shadow>,...
std::string AllyRow(const std::vector<std::string>& cols) {
  // The columns are the row split at '|' by TableGenerate, so a missing or extra '|' fails here.
  if (cols.size() != 3) TableFail("an ally row has 3 fields: id | name | values");
  const long id = TableNumberIn(cols[0], 0, 23);
  TableFields f;
  // Both keys are seeded before parsing because TableParseFields rejects any key not already
  // present; they are the only keys an ally row takes.
  f.scalar["ai"] = 0;
  f.text["parts"] = "";
  TableParseFields(cols[2], &f);
  if (f.scalar["ai"] < 0 || f.scalar["ai"] > 0x7FFF) TableFail("ai out of range");
  const std::vector<std::string> parts = TableSplit(f.text["parts"], ',');
  // TableSplit of an empty text gives no parts, so the empty test is what catches a row without
  // parts=.
  if (f.text["parts"].empty() || parts.size() > kParts) TableFail("an ally has 1-4 parts");
  std::string init;
  for (const std::string& p : parts) {
    const std::vector<std::string> v = TableSplit(p, '/');
    if (v.size() != 3) TableFail("a part is <file>/<draw mode>/<shadow>: " + p);
    // "BODY.ACF/2/1" gives {"BODY.ACF", 2, 1}; the draw mode must be 0-3 and the shadow 0 or 1.
    init += (init.empty() ? "" : ", ") + PartInit(v[0], TableNumberIn(v[1], 0, 3), TableNumberIn(v[2], 0, 1));
  }
  char script[16];
  // Id 5 gives "Chr_05.vsr", within the 13 bytes Quoted allows below.
  std::snprintf(script, sizeof script, "Chr_%02ld.vsr", id);
  std::ostringstream o;
  o << "{.Id = " << id << ", .Name = " << TableBig5Literal(cols[1], 31) << ", .AiType = " << f.scalar["ai"]
    << ", .PartCount = " << parts.size() << ", .Parts = {" << init << "}, .ScriptName = " << Quoted(script, 13)
    << kAllyFromRecord << "},";
  return o.str();
}

// id | name | values: ai parts (1-4) size (0-3) seq19 exp gold hp tp mp, the
// stats atk def pow agi mind spi, elem, tech, magic, guard (a number or
// "boss"). Luck is 2 in every row; part p is "BCHR<300 + id><A + p>.ACF".
struct EnemyFields {
  // The parsed fields and checked id, shared by the three enemy modes so they read a row alike.
  TableFields f;
  long id;
};

EnemyFields ParseEnemy(const std::vector<std::string>& cols) {
  if (cols.size() != 3) TableFail("an enemy row has 3 fields: id | name | values");
  EnemyFields e;
  e.id = TableNumberIn(cols[0], 0, 174);
  for (const char* k : {"ai", "exp", "gold", "hp", "tp", "mp", "atk", "def", "pow", "agi", "mind", "spi", "seq19"})
    e.f.scalar[k] = 0;
  // One part and size 1 unless the row says otherwise; elem takes five values, or one that
  // TableList repeats.
  e.f.scalar["parts"] = 1;
  e.f.scalar["size"] = 1;
  e.f.list["elem"] = std::vector<long>(5, 0);
  e.f.text = {{"tech", ""}, {"magic", "none"}, {"guard", "0"}};
  TableParseFields(cols[2], &e.f);
  // Each value must fit its field.
  const struct {
    const char* key;
    long low, high;
  } kRanges[] = {{"ai", 0, 29},
                 {"parts", 1, kParts},
                 {"size", 0, 3},
                 {"seq19", 0, 1},
                 {"exp", 0, 0x7FFFFFFF},
                 {"gold", 0, 0xFFFF},
                 {"hp", 0, 0x7FFFFFFF},
                 {"tp", 0, 0x7FFF},
                 {"mp", 0, 0x7FFF},
                 {"atk", -0x8000, 0x7FFF},
                 {"def", -0x8000, 0x7FFF},
                 {"pow", -0x8000, 0x7FFF},
                 {"agi", -0x8000, 0x7FFF},
                 {"mind", -0x8000, 0x7FFF},
                 {"spi", -0x8000, 0x7FFF}};
  // Every scalar is range-checked after parsing, so a bad value fails even in the size and seq19
  // modes, which write only one of them.
  for (const auto& r : kRanges)
    if (e.f.scalar[r.key] < r.low || e.f.scalar[r.key] > r.high) TableFail(std::string(r.key) + " out of range");
  for (long v : e.f.list["elem"])
    if (v < -0x7FFFFFFFL || v > 0x7FFFFFFFL) TableFail("elem out of range");
  return e;
}

std::string EnemyRow(const std::vector<std::string>& cols) {
  EnemyFields e = ParseEnemy(cols);
  auto& s = e.f.scalar;
  const std::string& guardText = e.f.text["guard"];
  // "boss" gives the mask 0x0F03; any other guard is a number up to 0xFFFF.
  const long guard = guardText == "boss" ? 0x0F03 : TableNumberIn(guardText, 0, 0xFFFF);
  std::string parts;
  // All four slots are written: parts=2 with id 12 gives BCHR312A.ACF with shadow 1, BCHR312B.ACF
  // with shadow 0, then two NoFile parts.
  for (int p = 0; p < kParts; ++p) {
    char file[32];
    std::snprintf(file, sizeof file, "BCHR%03ld%c.ACF", 300 + e.id, 'A' + p);
    parts += (p ? ", " : "") + (p < s["parts"] ? PartInit(file, 0, p == 0) : PartInit("NoFile", 0, 0));
  }
  char script[16];
  // Id 7 gives "EChr_007.vsr"; even id 174 stays at 12 bytes.
  std::snprintf(script, sizeof script, "EChr_%03ld.vsr", e.id);
  std::ostringstream o;
  // Current and maximum HP, TP and MP come from one value each, so every enemy starts full.
  o << "{.Id = " << e.id << ", .Name = " << TableBig5Literal(cols[1], 31) << ", .AiType = " << s["ai"]
    << ", .PartCount = " << s["parts"] << ", .Parts = {" << parts << "}, .ScriptName = " << Quoted(script, 13)
    << ", .Level = 0, .Exp = " << s["exp"] << ", .Gold = " << s["gold"] << ", .HP = " << s["hp"]
    << ", .HPMax = " << s["hp"] << ", .TP = " << s["tp"] << ", .TPMax = " << s["tp"] << ", .MP = " << s["mp"]
    << ", .MPMax = " << s["mp"] << ", .Status = 0, .StatusGuard = " << guard << ", .Attack = " << s["atk"]
    << ", .Defence = " << s["def"] << ", .Power = " << s["pow"] << ", .Agility = " << s["agi"]
    << ", .Mind = " << s["mind"] << ", .Spirit = " << s["spi"]
    << ", .Luck = 2, .Element = " << TableJoin(e.f.list["elem"]) << ", .Techniques = " << Techniques(e.f.text["tech"])
    << ", .MagicBits = " << MagicBits(e.f.text["magic"]) << ", .BattleItems = {}},";
  return o.str();
}

std::string EnemySizeRow(const std::vector<std::string>& cols) {
  // Writes only the size column, one number per row, after the full check in ParseEnemy.
  return std::to_string(ParseEnemy(cols).f.scalar["size"]) + ",";
}

std::string EnemySeq19Row(const std::vector<std::string>& cols) {
  return std::to_string(ParseEnemy(cols).f.scalar["seq19"]) + ",";
}

// id | random|ordered | entries: 1-7 enemy numbers, "-" for an empty slot.
std::string GroupRow(const std::vector<std::string>& cols) {
  if (cols.size() != 3) TableFail("a group row has 3 fields: id | random|ordered | entries");
  if (cols[1] != "random" && cols[1] != "ordered") TableFail("a group is random or ordered: " + cols[1]);
  std::istringstream in(cols[2]);
  std::vector<long> ids;
  // Entries split on whitespace; "-" becomes the empty slot 0xFFFF, so "3 - 5" gives {3, 65535,
  // 5}.
  for (std::string w; in >> w;) ids.push_back(w == "-" ? 0xFFFF : TableNumberIn(w, 0, 174));
  if (ids.empty() || ids.size() > 7) TableFail("a group has 1-7 entries");
  const size_t count = ids.size();
  // Each given entry, "-" included, gets level 1 and counts in Count; the rest of the 16 slots
  // hold id 0xFFFF and level 0. For "3 - 5" Count is 3.
  std::vector<long> levels(16, 0);
  for (size_t i = 0; i < count; ++i) levels[i] = 1;
  ids.resize(16, 0xFFFF);
  std::ostringstream o;
  o << "{.EnemyIds = " << TableJoin(ids) << ", .Levels = " << TableJoin(levels) << ", .Count = " << count
    << ", .Mode = " << (cols[1] == "ordered" ? 1 : 0) << "},";
  return o.str();
}

// id | back picture | front picture or "-".
std::string BackgroundRow(const std::vector<std::string>& cols) {
  if (cols.size() != 3) TableFail("a background row has 3 fields: id | back | front");
  std::ostringstream o;
  // A "-" front picture becomes nullptr; the id column is checked only by TableGenerate's
  // sequence.
  o << "{" << Quoted(cols[1], 31) << ", " << (cols[2] == "-" ? std::string("nullptr") : Quoted(cols[2], 31)) << "},";
  return o.str();
}

struct Mode {
  const char* name;
  TableRowFn row;
};
const Mode kModes[] = {{"allies", AllyRow},           {"enemies", EnemyRow},
                       {"enemy_sizes", EnemySizeRow}, {"enemy_seq19", EnemySeq19Row},
                       {"groups", GroupRow},          {"backgrounds", BackgroundRow}};

}  // namespace

TableRowFn TableBattleMode(const std::string& mode) {
  // Null tells TableGenerate to try its own tables.
  for (const Mode& m : kModes)
    if (mode == m.name) return m.row;
  return nullptr;
}

std::vector<std::string> TableBattleModes() {
  std::vector<std::string> modes;
  for (const Mode& m : kModes) modes.push_back(m.name);
  return modes;
}
