// The table generator's parts: rows of a table written in UTF-8
// ("id | name | ... ", fields as key=value) turned into C++ initializers with
// every text converted to Big5. Each mode converts one kind of row.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// Converts the text of a table (input names it in messages) by mode into the
// initializers of its rows in *out. False, with "input:line: what" in *error,
// for an unknown mode, a row that names an unknown kind or key, a text without
// a Big5 form, a name too long for its field or an id out of sequence.
bool TableGenerate(const std::string& mode, const std::string& input, const std::string& text, std::string* out,
                   std::string* error);
// The modes TableGenerate knows.
std::vector<std::string> TableModes();

// Helpers of the row converters. A fault throws TableError; TableGenerate adds
// the line.
struct TableError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void TableFail(const std::string& message);
std::string TableTrim(const std::string& s);
std::vector<std::string> TableSplit(const std::string& s, char sep);
long TableNumber(const std::string& text);
// A number in low ... high.
long TableNumberIn(const std::string& text, long low, long high);
// A status mask: a number, or status names joined by '+'.
long TableStatus(const std::string& text);
// count numbers joined by ','; one value stands for all.
std::vector<long> TableList(const std::string& text, size_t count);
// A Big5 string literal of at most maxBytes bytes, every byte escaped.
std::string TableBig5Literal(const std::string& utf8, size_t maxBytes);
std::string TableJoin(const std::vector<long>& v);

// The fields of one row, as a converter fills them before writing.
struct TableFields {
  std::map<std::string, long> scalar;
  std::map<std::string, std::vector<long>> list;
  std::map<std::string, std::string> text;  // taken as they stand
};
// Applies "key=value" words to the fields; keys must already be present.
void TableParseFields(const std::string& text, TableFields* f);

// A row converter: the row's columns (id first) to one initializer.
using TableRowFn = std::string (*)(const std::vector<std::string>& cols);
// The battle's modes (allies, enemies, enemy_sizes, enemy_seq19, groups,
// backgrounds); null for another mode.
TableRowFn TableBattleMode(const std::string& mode);
std::vector<std::string> TableBattleModes();
