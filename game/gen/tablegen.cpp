// Build-time generator of the game's tables: reads a table of rows written in
// UTF-8 ("id | name | ... | description", fields as key=value) and writes the
// C++ initializers of the rows with every text converted to Big5.
//
//   tablegen items|skills|names <input.txt> <output.inc>
//
// A row that names an unknown kind or key, a text without a Big5 form, a name
// too long for its field or an id out of sequence stops the build with the
// line's number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/encoding.h"

namespace {

std::string gInput;
int gLine = 0;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "%s:%d: %s\n", gInput.c_str(), gLine, message.c_str());
  std::exit(1);
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(Trim(part));
  if (!s.empty() && s.back() == sep) parts.push_back("");
  return parts;
}

long ParseNumber(const std::string& text) {
  if (text.empty()) Fail("empty number");
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0') Fail("not a number: " + text);
  return v;
}

// A status mask: a number, or status names joined by '+'.
long ParseStatus(const std::string& text) {
  static const std::map<std::string, long> kNames = {
      {"poison", 0x0001}, {"silence", 0x0002},   {"defend", 0x0004},    {"hidden", 0x0008},
      {"sleep", 0x0100},  {"paralysis", 0x0200}, {"confusion", 0x0400}, {"stone", 0x0800},
  };
  if (!text.empty() && (text[0] >= '0' && text[0] <= '9')) return ParseNumber(text);
  long mask = 0;
  for (const std::string& name : Split(text, '+')) {
    auto it = kNames.find(name);
    if (it == kNames.end()) Fail("unknown status: " + name);
    mask |= it->second;
  }
  return mask;
}

std::vector<long> ParseList(const std::string& text, size_t count) {
  std::vector<std::string> parts = Split(text, ',');
  if (parts.size() == 1) parts.assign(count, parts[0]);  // one value stands for all
  if (parts.size() != count) Fail("expected " + std::to_string(count) + " values: " + text);
  std::vector<long> values;
  for (const std::string& p : parts) values.push_back(ParseNumber(p));
  return values;
}

// A Big5 string literal, every byte escaped (a Big5 trail byte may be a
// backslash or a quote).
std::string Big5Literal(const std::string& utf8, size_t maxBytes) {
  std::string big5;
  if (!PlatUtf8ToBig5(utf8, &big5)) Fail("no Big5 form: " + utf8);
  if (big5.size() > maxBytes) Fail("too long for its field: " + utf8);
  std::string out = "\"";
  char hex[8];
  for (unsigned char c : big5) {
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out + "\"";
}

// The fields of one row, as the generator fills them before writing.
struct Fields {
  std::map<std::string, long> scalar;
  std::map<std::string, std::vector<long>> list;
};

// Applies "key=value" words to the fields; keys must already be present.
void ParseFields(const std::string& text, Fields* f) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) Fail("expected key=value: " + word);
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (f->list.count(key)) {
      f->list[key] = ParseList(value, f->list[key].size());
    } else if (f->scalar.count(key)) {
      f->scalar[key] = (key == "add" || key == "remove") ? ParseStatus(value) : ParseNumber(value);
    } else {
      Fail("unknown key: " + key);
    }
  }
}

std::string Join(const std::vector<long>& v) {
  std::string s = "{";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s + "}";
}

// The stat keys in StatMod order.
const char* const kStatKeys[] = {"atk", "def", "pow", "agi", "mind", "spi", "luck"};

std::vector<long> Stats(Fields& f) {
  std::vector<long> v;
  for (const char* k : kStatKeys) v.push_back(f.scalar[k]);
  return v;
}

void SetStats(Fields* f, long value) {
  for (const char* k : kStatKeys) f->scalar[k] = value;
}

// Item kinds: the type and the neutral values of each kind. Recovery and
// battle items hold percentages (100 unchanged) for the maxima, stats and
// elements; raises, worn pieces and the rest hold amounts (0 unchanged), but
// an accessory's attack and defence are percentages.
Fields ItemDefaults(const std::string& kind, long* type) {
  Fields f;
  for (const char* k : {"flags", "price", "prob", "uses", "mask", "scope", "exch", "hp", "hpmax", "tp", "tpmax", "mp",
                        "mpmax", "add", "remove", "icon"})
    f.scalar[k] = 0;
  SetStats(&f, 0);
  f.list["elem"] = std::vector<long>(5, 0);
  f.list["emod"] = std::vector<long>(5, 0);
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
  if (it == kTypes.end()) Fail("unknown kind: " + kind);
  *type = it->second;
  if (kind == "recovery" || kind == "battle") {
    f.scalar["hpmax"] = f.scalar["tpmax"] = f.scalar["mpmax"] = 100;
    SetStats(&f, 100);
    f.list["emod"] = std::vector<long>(5, 100);
  } else if (kind == "accessory") {
    f.scalar["atk"] = f.scalar["def"] = 100;
  }
  return f;
}

Fields SkillDefaults() {
  Fields f;
  for (const char* k : {"flags", "prob", "scope", "tpcost", "mpcost", "hp", "tp", "mp", "add", "remove"})
    f.scalar[k] = 0;
  f.scalar["hpmax"] = f.scalar["tpmax"] = f.scalar["mpmax"] = 100;
  SetStats(&f, 100);
  f.list["elem"] = std::vector<long>(5, 0);
  f.list["emod"] = std::vector<long>(5, 100);
  return f;
}

std::string ItemRow(const std::vector<std::string>& cols) {
  if (cols.size() != 5) Fail("an item row has 5 fields: id | name | kind | values | description");
  long type = 0;
  Fields f = ItemDefaults(cols[2], &type);
  ParseFields(cols[3], &f);
  auto& s = f.scalar;
  std::ostringstream o;
  o << "{.Name = " << Big5Literal(cols[1], 31) << ", .Type = " << type << ", .Flags = " << s["flags"]
    << ", .Elem = " << Join(f.list["elem"]) << ", .Reserved0 = 0, .Price = " << s["price"] << ", .Prob = " << s["prob"]
    << ", .Uses = " << s["uses"] << ", .EquipMask = " << s["mask"] << ", .Scope = " << s["scope"]
    << ", .ExchangeId = " << s["exch"] << ", .HP = " << s["hp"] << ", .HPMaxMod = " << s["hpmax"]
    << ", .TP = " << s["tp"] << ", .TPMaxMod = " << s["tpmax"] << ", .MP = " << s["mp"]
    << ", .MPMaxMod = " << s["mpmax"] << ", .AddStatus = " << s["add"] << ", .RemoveStatus = " << s["remove"]
    << ", .StatMod = " << Join(Stats(f)) << ", .ElemMod = " << Join(f.list["emod"])
    << ", .Reserved1 = 0, .Description = " << Big5Literal(cols[4], 255) << ", .Icon = " << s["icon"]
    << ", .Reserved2 = {}},";
  return o.str();
}

std::string SkillRow(const std::vector<std::string>& cols) {
  if (cols.size() != 4) Fail("a skill row has 4 fields: id | name | values | description");
  Fields f = SkillDefaults();
  ParseFields(cols[2], &f);
  auto& s = f.scalar;
  std::ostringstream o;
  o << "{.Name = " << Big5Literal(cols[1], 31) << ", .Flags = " << s["flags"] << ", .Elem = " << Join(f.list["elem"])
    << ", .Prob = " << s["prob"] << ", .Scope = " << s["scope"] << ", .TPCost = " << s["tpcost"]
    << ", .MPCost = " << s["mpcost"] << ", .HP = " << s["hp"] << ", .HPMaxMod = " << s["hpmax"] << ", .TP = " << s["tp"]
    << ", .TPMaxMod = " << s["tpmax"] << ", .MP = " << s["mp"] << ", .MPMaxMod = " << s["mpmax"]
    << ", .AddStatus = " << s["add"] << ", .RemoveStatus = " << s["remove"] << ", .StatMod = " << Join(Stats(f))
    << ", .ElemMod = " << Join(f.list["emod"]) << ", .Description = " << Big5Literal(cols[3], 255) << "},";
  return o.str();
}

std::string NameRow(const std::vector<std::string>& cols) {
  if (cols.size() != 2) Fail("a name row has 2 fields: id | name");
  return Big5Literal(cols[1], 31) + ",";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tablegen items|skills|names <input.txt> <output.inc>\n");
    return 2;
  }
  const std::string mode = argv[1];
  gInput = argv[2];
  std::string (*row)(const std::vector<std::string>&) = nullptr;
  if (mode == "items") row = ItemRow;
  if (mode == "skills") row = SkillRow;
  if (mode == "names") row = NameRow;
  if (!row) Fail("unknown mode: " + mode);
  std::ifstream in(gInput);
  if (!in) Fail("cannot be read");
  std::ostringstream out;
  const size_t slash = gInput.find_last_of('/');
  out << "// Generated by tablegen from " << gInput.substr(slash == std::string::npos ? 0 : slash + 1)
      << "; edit that file instead.\n";
  long expected = 0;
  for (std::string line; std::getline(in, line);) {
    ++gLine;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> cols = Split(t, '|');
    if (ParseNumber(cols[0]) != expected) Fail("expected row " + std::to_string(expected));
    out << "/* " << expected << " */ " << row(cols) << "\n";
    ++expected;
  }
  // Written only when complete, so a failed run leaves no half table behind.
  const std::string outPath = argv[3], tmpPath = outPath + ".tmp";
  {
    std::ofstream file(tmpPath);
    file << out.str();
    if (!file) Fail("cannot write " + tmpPath);
  }
  if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) Fail("cannot write " + outPath);
  return 0;
}
