// The generator's helpers and its item, skill and name rows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/gen/tablegen.h"
#include "game/map_table.h"
#include "platform/encoding.h"

// Throwing lets a converter stop deep inside a row; TableGenerate catches TableError and puts the
// input and line in front.
void TableFail(const std::string& message) { throw TableError(message); }

std::string TableTrim(const std::string& s) {
  // Spaces, tabs and carriage returns are stripped, so CRLF files read alike; an all-blank text
  // gives an empty string.
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> TableSplit(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(TableTrim(part));
  if (!s.empty() && s.back() == sep) parts.push_back("");
  return parts;
}

long TableNumber(const std::string& text) {
  if (text.empty()) TableFail("empty number");
  char* end = nullptr;
  // Base 0 reads "0x1F" as hex and a leading 0 as octal, so "010" is 8; any character left after
  // the number, as in "12a", fails.
  long v = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0') TableFail("not a number: " + text);
  return v;
}

long TableNumberIn(const std::string& text, long low, long high) {
  const long v = TableNumber(text);
  if (v < low || v > high) TableFail(text + " is not in " + std::to_string(low) + "-" + std::to_string(high));
  return v;
}

long TableStatus(const std::string& text) {
  static const std::map<std::string, long> kNames = {
      {"poison", 0x0001}, {"silence", 0x0002},   {"defend", 0x0004},    {"hidden", 0x0008},
      {"sleep", 0x0100},  {"paralysis", 0x0200}, {"confusion", 0x0400}, {"stone", 0x0800},
  };
  // A text starting with a digit is a number; otherwise names joined by '+' are OR-ed, so
  // "poison+sleep" gives 0x0101.
  if (!text.empty() && (text[0] >= '0' && text[0] <= '9')) return TableNumber(text);
  long mask = 0;
  for (const std::string& name : TableSplit(text, '+')) {
    auto it = kNames.find(name);
    if (it == kNames.end()) TableFail("unknown status: " + name);
    mask |= it->second;
  }
  return mask;
}

std::vector<long> TableList(const std::string& text, size_t count) {
  std::vector<std::string> parts = TableSplit(text, ',');
  // With count 5, "100" gives five 100s; two values for five, or an empty text, fail.
  if (parts.size() == 1) parts.assign(count, parts[0]);  // one value stands for all
  if (parts.size() != count) TableFail("expected " + std::to_string(count) + " values: " + text);
  std::vector<long> values;
  for (const std::string& p : parts) values.push_back(TableNumber(p));
  return values;
}

// Every byte escaped: a Big5 trail byte may be a backslash or a quote.
std::string TableBig5Literal(const std::string& utf8, size_t maxBytes) {
  std::string big5;
  // The limit counts Big5 bytes, not UTF-8 bytes, since the conversion comes first.
  if (!PlatUtf8ToBig5(utf8, &big5)) TableFail("no Big5 form: " + utf8);
  if (big5.size() > maxBytes) TableFail("too long for its field: " + utf8);
  std::string out = "\"";
  char hex[8];
  // Escaping every byte also keeps a \x escape from taking in a following hex digit, as each is
  // followed only by a backslash or the closing quote.
  for (unsigned char c : big5) {
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out + "\"";
}

void TableParseFields(const std::string& text, TableFields* f) {
  std::istringstream in(text);
  std::string word;
  // Words split on whitespace, so a value cannot hold a space; a repeated key keeps its last
  // value.
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) TableFail("expected key=value: " + word);
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    // The map a key was seeded into decides how it is read: a list at its seeded length, "add" and
    // "remove" as status masks, other scalars as numbers, text as it stands.
    if (f->list.count(key)) {
      f->list[key] = TableList(value, f->list[key].size());
    } else if (f->scalar.count(key)) {
      f->scalar[key] = (key == "add" || key == "remove") ? TableStatus(value) : TableNumber(value);
    } else if (f->text.count(key)) {
      f->text[key] = value;
    } else {
      TableFail("unknown key: " + key);
    }
  }
}

std::string TableJoin(const std::vector<long>& v) {
  std::string s = "{";
  // {1, 2, 3}; an empty vector gives {}.
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "}";
}

namespace {

// The stat keys in StatMod order.
const char* const kStatKeys[] = {"atk", "def", "pow", "agi", "mind", "spi", "luck"};

// Non-const because map::operator[] may insert; both default builders seed every stat key.
std::vector<long> Stats(TableFields& f) {
  std::vector<long> v;
  for (const char* k : kStatKeys) v.push_back(f.scalar[k]);
  return v;
}

void SetStats(TableFields* f, long value) {
  for (const char* k : kStatKeys) f->scalar[k] = value;
}

// Item kinds: the type and the neutral values of each kind. Recovery and
// battle items hold percentages (100 unchanged) for the maxima, stats and
// elements; raises, worn pieces and the rest hold amounts (0 unchanged), but
// an accessory's attack and defence are percentages.
TableFields ItemDefaults(const std::string& kind, long* type) {
  // Every key an item row may set is seeded here, since TableParseFields rejects any other.
  TableFields f;
  for (const char* k : {"flags", "price", "prob", "uses", "mask", "scope", "exch", "hp", "hpmax", "tp", "tpmax", "mp",
                        "mpmax", "add", "remove", "icon"})
    f.scalar[k] = 0;
  SetStats(&f, 0);
  f.list["elem"] = std::vector<long>(5, 0);
  f.list["emod"] = std::vector<long>(5, 0);
  // A placeholder returns before uses and icon are set, so every field stays 0.
  if (kind == "placeholder") {
    *type = 0x0000;
    return f;  // all zero
  }
  f.scalar["uses"] = 1;
  f.scalar["icon"] = 255;
  static const std::map<std::string, long> kTypes = {
      {"recovery", 0x0000},  {"battle", 0x1001},   {"raise", 0x8001},   {"special", 0x8000},
      {"weapon", 0x4000},    {"armour", 0x4001},   {"bracers", 0x4002}, {"leggings", 0x4003},
      {"accessory", 0x4004}, {"valuable", 0xFFFE}, {"key", 0xFFFF},
  };
  auto it = kTypes.find(kind);
  if (it == kTypes.end()) TableFail("unknown kind: " + kind);
  *type = it->second;
  // Recovery and battle items start their maxima, stats and element mods at 100, so an unset key
  // leaves that value unchanged.
  if (kind == "recovery" || kind == "battle") {
    f.scalar["hpmax"] = f.scalar["tpmax"] = f.scalar["mpmax"] = 100;
    SetStats(&f, 100);
    f.list["emod"] = std::vector<long>(5, 100);
  } else if (kind == "accessory") {
    // Only an accessory's attack and defence start at 100; its other stats stay 0.
    f.scalar["atk"] = f.scalar["def"] = 100;
  }
  return f;
}

TableFields SkillDefaults() {
  TableFields f;
  for (const char* k : {"flags", "prob", "scope", "tpcost", "mpcost", "hp", "tp", "mp", "add", "remove"})
    f.scalar[k] = 0;
  // Skills hold percentages for maxima, stats and element mods, so these start at 100.
  f.scalar["hpmax"] = f.scalar["tpmax"] = f.scalar["mpmax"] = 100;
  SetStats(&f, 100);
  f.list["elem"] = std::vector<long>(5, 0);
  f.list["emod"] = std::vector<long>(5, 100);
  return f;
}

std::string ItemRow(const std::vector<std::string>& cols) {
  if (cols.size() != 5) TableFail("an item row has 5 fields: id | name | kind | values | description");
  long type = 0;
  // The kind picks the type and defaults before the values are parsed, so any key in the row
  // overrides its default.
  TableFields f = ItemDefaults(cols[2], &type);
  TableParseFields(cols[3], &f);
  auto& s = f.scalar;
  std::ostringstream o;
  // The name may take 31 Big5 bytes and the description 255; reserved members are written as 0 or
  // {}.
  o << "{.Name = " << TableBig5Literal(cols[1], 31) << ", .Type = " << type << ", .Flags = " << s["flags"]
    << ", .Elem = " << TableJoin(f.list["elem"]) << ", .Reserved0 = 0, .Price = " << s["price"]
    << ", .Prob = " << s["prob"] << ", .Uses = " << s["uses"] << ", .EquipMask = " << s["mask"]
    << ", .Scope = " << s["scope"] << ", .ExchangeId = " << s["exch"] << ", .HP = " << s["hp"]
    << ", .HPMaxMod = " << s["hpmax"] << ", .TP = " << s["tp"] << ", .TPMaxMod = " << s["tpmax"]
    << ", .MP = " << s["mp"] << ", .MPMaxMod = " << s["mpmax"] << ", .AddStatus = " << s["add"]
    << ", .RemoveStatus = " << s["remove"] << ", .StatMod = " << TableJoin(Stats(f))
    << ", .ElemMod = " << TableJoin(f.list["emod"])
    << ", .Reserved1 = 0, .Description = " << TableBig5Literal(cols[4], 255) << ", .Icon = " << s["icon"]
    << ", .Reserved2 = {}},";
  return o.str();
}

std::string SkillRow(const std::vector<std::string>& cols) {
  if (cols.size() != 4) TableFail("a skill row has 4 fields: id | name | values | description");
  TableFields f = SkillDefaults();
  TableParseFields(cols[2], &f);
  auto& s = f.scalar;
  std::ostringstream o;
  // Written like an item row but without kind, type, price, uses, icon or reserved members.
  o << "{.Name = " << TableBig5Literal(cols[1], 31) << ", .Flags = " << s["flags"]
    << ", .Elem = " << TableJoin(f.list["elem"]) << ", .Prob = " << s["prob"] << ", .Scope = " << s["scope"]
    << ", .TPCost = " << s["tpcost"] << ", .MPCost = " << s["mpcost"] << ", .HP = " << s["hp"]
    << ", .HPMaxMod = " << s["hpmax"] << ", .TP = " << s["tp"] << ", .TPMaxMod = " << s["tpmax"]
    << ", .MP = " << s["mp"] << ", .MPMaxMod = " << s["mpmax"] << ", .AddStatus = " << s["add"]
    << ", .RemoveStatus = " << s["remove"] << ", .StatMod = " << TableJoin(Stats(f))
    << ", .ElemMod = " << TableJoin(f.list["emod"]) << ", .Description = " << TableBig5Literal(cols[3], 255) << "},";
  return o.str();
}

std::string NameRow(const std::vector<std::string>& cols) {
  if (cols.size() != 2) TableFail("a name row has 2 fields: id | name");
  return TableBig5Literal(cols[1], 31) + ",";
}

// The quiz's questions: the question in 70 bytes, the right answer's index
// and four answers.
std::string QuizRow(const std::vector<std::string>& cols) {
  if (cols.size() != 7) TableFail("a quiz row has 7 fields: id | question | correct | answer 0 | ... | answer 3");
  std::ostringstream o;
  // The question may take 70 Big5 bytes and each answer 31; the right answer is 0-3.
  o << "{" << TableBig5Literal(cols[1], 70) << ", " << TableNumberIn(cols[2], 0, 3) << ", {";
  for (size_t i = 3; i < 7; ++i) o << (i > 3 ? ", " : "") << TableBig5Literal(cols[i], 31);
  o << "}},";
  return o.str();
}

// The gallery's spawns: a frame and a target kind 0-7, -1 closing the table.
std::string SpawnRow(const std::vector<std::string>& cols) {
  if (cols.size() != 3) TableFail("a spawn row has 3 fields: id | frame | kind");
  std::ostringstream o;
  o << "{" << TableNumberIn(cols[1], 0, 32767) << ", " << TableNumberIn(cols[2], -1, 7) << "},";
  return o.str();
}

// A counter of the shop table: kind 0-4, a variant and at most 16 item or
// magic ids ("-" for none). The list is closed by -1 and the seventeenth slot
// holds 0.
std::string ShopRow(const std::vector<std::string>& cols) {
  if (cols.size() != 4) TableFail("a shop row has 4 fields: id | kind | variant | ids");
  const long kind = TableNumberIn(cols[1], 0, 4);
  const long variant = TableNumberIn(cols[2], 0, 65535);
  std::vector<long> ids;
  // "-" is the only way to write an empty counter: a blank ids column gives no ids and fails. Runs
  // of spaces give empty words, which are skipped.
  if (cols[3] != "-")
    for (const std::string& w : TableSplit(cols[3], ' '))
      if (!w.empty()) ids.push_back(TableNumberIn(w, 0, 372));
  if (ids.empty() && cols[3] != "-") TableFail("a shop row without ids says -");
  if (ids.size() > 16) TableFail("a shop row holds at most 16 ids");
  // "5 9" gives {5, 9}, fourteen -1 and the closing 0: seventeen slots.
  ids.resize(16, -1);
  ids.push_back(0);
  std::ostringstream o;
  o << "{" << kind << ", " << variant << ", " << TableJoin(ids) << "},";
  return o.str();
}

// A warp of the debug menu: its command id, the map and the position in map
// pixels; the place's name documents the row.
std::string WarpRow(const std::vector<std::string>& cols) {
  if (cols.size() != 6) TableFail("a warp row has 6 fields: id | command | map | x | y | place");
  // The place must be named, though it is not written out.
  if (cols[5].empty()) TableFail("a warp row names its place");
  std::ostringstream o;
  // The map must be below MAP_COUNT; x and y lie in 0-4095.
  o << "{" << TableNumberIn(cols[1], 40000, 40999) << ", " << TableNumberIn(cols[2], 0, MAP_COUNT - 1) << ", "
    << TableNumberIn(cols[3], 0, 4095) << ", " << TableNumberIn(cols[4], 0, 4095) << "},";
  return o.str();
}

struct Mode {
  const char* name;
  TableRowFn row;
};
const Mode kModes[] = {{"items", ItemRow}, {"skills", SkillRow}, {"names", NameRow}};
// Listed after the battle's modes in the order they came, so that the fuzz
// corpus keeps its modes.
const Mode kLaterModes[] = {{"quiz", QuizRow}, {"spawns", SpawnRow}, {"shops", ShopRow}, {"warps", WarpRow}};

}  // namespace

// Items, skills and names come first, then the battle's modes, then kLaterModes; the usage message
// prints this order.
std::vector<std::string> TableModes() {
  std::vector<std::string> modes;
  for (const Mode& m : kModes) modes.push_back(m.name);
  for (const std::string& m : TableBattleModes()) modes.push_back(m);
  for (const Mode& m : kLaterModes) modes.push_back(m.name);
  return modes;
}

bool TableGenerate(const std::string& mode, const std::string& input, const std::string& text, std::string* out,
                   std::string* error) {
  // The battle's table is searched first, then this file's two; the names do not overlap, so at
  // most one matches.
  TableRowFn row = TableBattleMode(mode);
  for (const Mode& m : kModes)
    if (mode == m.name) row = m.row;
  for (const Mode& m : kLaterModes)
    if (mode == m.name) row = m.row;
  if (!row) {
    *error = input + ": unknown mode: " + mode;
    return false;
  }
  // Only the name after the last '/' goes into the header, so the output does not depend on where
  // the input lies.
  const size_t slash = input.find_last_of('/');
  std::ostringstream o;
  o << "// Generated by tablegen from " << input.substr(slash == std::string::npos ? 0 : slash + 1)
    << "; edit that file instead.\n";
  long expected = 0;
  int line = 0;
  std::istringstream in(text);
  try {
    for (std::string l; std::getline(in, l);) {
      ++line;
      std::string t = TableTrim(l);
      // Blank and '#' lines are skipped but still counted, so error lines match the input file.
      if (t.empty() || t[0] == '#') continue;
      std::vector<std::string> cols = TableSplit(t, '|');
      // A non-empty line always gives at least one column. Ids must run 0, 1, 2, ...: rows 0, 1, 3
      // stop at the third with "expected row 2".
      if (TableNumber(cols[0]) != expected) TableFail("expected row " + std::to_string(expected));
      o << "/* " << expected << " */ " << row(cols) << "\n";
      ++expected;
    }
  } catch (const TableError& e) {
    *error = input + ":" + std::to_string(line) + ": " + e.what();
    return false;
  }
  *out = o.str();
  return true;
}
