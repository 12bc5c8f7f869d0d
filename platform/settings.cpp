#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/internal.h"
#include "platform/system.h"
#include "platform/testmode.h"

namespace {

// One value: a number, a byte block, a string, or plain text that reads as a
// number or as a string as its reader asks.
struct Value {
  enum Kind { Dword, Binary, String, Plain } kind = Dword;
  uint32_t number = 0;
  std::vector<uint8_t> bytes;
  std::string text;
  int line = 0;            // its line of the file (1 up), 0 when set by the program
  bool changed = false;    // set since the file was read: its line is written anew
  bool plainForm = false;  // written in the plain form (a decimal number, unquoted text)
};

using Section = std::map<std::string, Value>;

std::mutex gMutex;
bool gLoaded = false;
std::string gPath;
std::map<std::string, Section> gSections;
// The file's lines as read, comments and lines that could not be read among
// them, so a rewrite keeps them.
std::vector<std::string> gLines;
// For each line, the line naming AccessCode whose quoted value it may
// continue (0: none; see MarkAccessCodeRuns); such a line is never shown.
std::vector<int> gCodeLineOf;
// The file's form, kept when it is rewritten: a UTF-8 byte-order mark first,
// CRLF line ends.
bool gUtf8Mark = false;
bool gCrlf = false;
// A file in UTF-16 is not read, and left as it is.
bool gRefused = false;

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

std::string DefaultPath() {
  if (const char* p = std::getenv("OSKAVIND_SETTINGS"); p && *p) return p;
  if (PlatTestMode()) return {};
  std::string dir;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
    dir = x;
  else if (const char* h = std::getenv("HOME"); h && *h)
    dir = std::string(h) + "/.config";
  else
    return {};
  return dir + "/oskavind/settings.ini";
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// Reads a quoted string with \" and \\ escapes; false when it is malformed.
bool ParseQuoted(const std::string& s, std::string* out) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return false;
  out->clear();
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '\\') {
      if (i + 2 >= s.size()) return false;
      c = s[++i];
      if (c == 'n') c = '\n';
    } else if (c == '"') {
      return false;  // a quote inside must be escaped
    }
    out->push_back(c);
  }
  return true;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out + "\"";
}

// A plain decimal number of 32 bits.
bool ParseDecimal(const std::string& s, uint32_t* out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<uint64_t>(c - '0');
  }
  if (n > 0xFFFFFFFFu) return false;
  *out = static_cast<uint32_t>(n);
  return true;
}

// Reads a value's text; false (with why in *problem) when it cannot be read.
bool ParseValue(const std::string& text, Value* v, std::string* problem) {
  if (text.rfind("dword:", 0) == 0) {
    std::string digits = text.substr(6);
    char* end = nullptr;
    unsigned long n = std::strtoul(digits.c_str(), &end, 16);
    if (digits.empty() || *end || digits.size() > 8 || digits[0] == '-' || digits[0] == '+') {
      *problem = "dword: takes 1 to 8 hexadecimal digits";
      return false;
    }
    v->kind = Value::Dword;
    v->number = static_cast<uint32_t>(n);
    return true;
  }
  if (text.rfind("hex:", 0) == 0) {
    v->kind = Value::Binary;
    std::stringstream in(text.substr(4));
    std::string byte;
    while (std::getline(in, byte, ',')) {
      byte = Trim(byte);
      if (byte.empty() && in.eof()) break;
      char* end = nullptr;
      unsigned long b = std::strtoul(byte.c_str(), &end, 16);
      if (byte.empty() || *end || b > 255 || byte.size() > 2) {
        *problem = "hex: takes bytes of two hexadecimal digits separated by commas";
        return false;
      }
      v->bytes.push_back(static_cast<uint8_t>(b));
    }
    return true;
  }
  if (!text.empty() && text.front() == '"') {
    v->kind = Value::String;
    if (ParseQuoted(text, &v->text)) return true;
    *problem = "the quoted text is not closed, or holds an unescaped quote";
    return false;
  }
  v->kind = Value::Plain;
  v->text = text;
  return true;
}

// Whether a line names the access code, in any letter case, NUL bytes (of a
// text in UTF-16) left out.
bool NamesAccessCode(const std::string& text) {
  std::string lower;
  for (char c : text)
    if (c) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower.find("accesscode") != std::string::npos;
}

// Whether the line opens a quote it does not close (\ escapes the next byte).
bool OpensQuote(const std::string& text) {
  size_t at = text.find('"');
  if (at == std::string::npos) return false;
  for (size_t i = at + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return false;
  }
  return true;
}

// Whether a line reads as a [section] or as name = value.
bool ReadsAsLine(const std::string& raw) {
  const std::string t = Trim(raw);
  const size_t eq = t.find('=');
  return (!t.empty() && t.front() == '[' && t.back() == ']') ||
         (eq != std::string::npos && !Trim(t.substr(0, eq)).empty());
}

// Marks in gCodeLineOf the lines that may continue a quoted AccessCode value
// left open on its line: those up to the next line holding a quote, or, when
// no later line holds one, those up to the next line that reads as a section
// or a setting.
void MarkAccessCodeRuns() {
  gCodeLineOf.assign(gLines.size(), 0);
  for (size_t i = 0; i < gLines.size(); ++i) {
    if (!NamesAccessCode(gLines[i]) || !OpensQuote(gLines[i])) continue;
    size_t end = i + 1;  // one past the run
    while (end < gLines.size() && gLines[end].find('"') == std::string::npos) ++end;
    if (end < gLines.size()) {
      ++end;
    } else {
      end = i + 1;
      while (end < gLines.size() && !ReadsAsLine(gLines[end])) ++end;
    }
    for (size_t k = i + 1; k < end; ++k) gCodeLineOf[k] = static_cast<int>(i + 1);
    i = end - 1;
  }
}

// A line as a warning shows it: bytes that are not printable written as \xNN;
// a line that may hold the access code (a secret) shows the setting's name
// only, and a line that may continue its value nothing of itself.
std::string Shown(int line, const std::string& text) {
  if (NamesAccessCode(text)) return "AccessCode = (its value is not shown)";
  if (line > 0 && static_cast<size_t>(line) <= gCodeLineOf.size() && gCodeLineOf[line - 1] > 0)
    return "(it may continue the value of AccessCode on line " + std::to_string(gCodeLineOf[line - 1]) + ": not shown)";
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

void WarnLine(int line, const std::string& text, const std::string& why) {
  const std::string where = gPath + " line " + std::to_string(line);
  const std::string shown = Shown(line, text);
  PlatWarnOnce(("settings:" + where + ":" + shown).c_str(),
               (where + ": \"" + shown + "\" is not used: " + why).c_str());
}

void LoadLocked() {
  if (gLoaded) return;
  gLoaded = true;
  gSections.clear();
  gLines.clear();
  gCodeLineOf.clear();
  gUtf8Mark = gCrlf = gRefused = false;
  gPath = DefaultPath();
  if (gPath.empty()) return;
  // A missing file is a first run; one that is there and cannot be read is said.
  struct stat st;
  const bool there = stat(gPath.c_str(), &st) == 0;
  std::ifstream in(gPath, std::ios::binary);
  if (there && (S_ISDIR(st.st_mode) || !in)) {
    const std::string why = S_ISDIR(st.st_mode) ? "a folder where a file should be" : std::strerror(errno);
    PlatWarnOnce(("settings read:" + gPath).c_str(),
                 ("cannot read the settings (" + gPath + "): " + why + "; the defaults are used").c_str());
    return;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) {
    gRefused = true;
    PlatWarnOnce(("settings read:" + gPath).c_str(),
                 ("cannot read the settings (" + gPath +
                  "): it is written in UTF-16, not UTF-8; the defaults are used and the file is left as it is")
                     .c_str());
    return;
  }
  gUtf8Mark = text.rfind(kUtf8Mark, 0) == 0;
  if (gUtf8Mark) text.erase(0, sizeof kUtf8Mark - 1);
  const size_t firstEnd = text.find('\n');
  gCrlf = firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r';
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    gLines.push_back(text.substr(start, end - start));
    if (!gLines.back().empty() && gLines.back().back() == '\r') gLines.back().pop_back();
    start = end + 1;
  }
  MarkAccessCodeRuns();
  std::string section;
  for (size_t i = 0; i < gLines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    const std::string line = Trim(gLines[i]);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    std::string name = eq == std::string::npos ? std::string() : Trim(line.substr(0, eq));
    if (name.empty()) {
      WarnLine(number, line, "a setting is written as name = value");
      continue;
    }
    if (section.empty()) {
      WarnLine(number, line, "it stands before any [section]");
      continue;
    }
    Value v;
    std::string problem;
    if (!ParseValue(Trim(line.substr(eq + 1)), &v, &problem)) {
      WarnLine(number, line, problem);
      continue;
    }
    v.line = number;
    v.plainForm = v.kind == Value::Plain;
    gSections[section][name] = v;
  }
}

bool MakeParents(const std::string& path) {
  for (size_t i = 1; i < path.size(); ++i) {
    if (path[i] != '/') continue;
    std::string dir = path.substr(0, i);
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 && mkdir(dir.c_str(), 0700) != 0) return false;
  }
  return true;
}

// Text that reads back as the same string without quotes.
bool PlainTextSafe(const std::string& s) {
  return !s.empty() && s == Trim(s) && s.front() != '"' && s.rfind("dword:", 0) != 0 && s.rfind("hex:", 0) != 0 &&
         s.find('\n') == std::string::npos;
}

std::string FormatLine(const std::string& name, const Value& v) {
  std::string out = name + " = ";
  if (v.kind == Value::Dword) {
    char buf[16];
    std::snprintf(buf, sizeof buf, v.plainForm ? "%u" : "dword:%08x", v.number);
    out += buf;
  } else if (v.kind == Value::Binary) {
    out += "hex:";
    for (size_t i = 0; i < v.bytes.size(); ++i) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02x", v.bytes[i]);
      if (i) out += ',';
      out += buf;
    }
  } else if (v.kind == Value::Plain || (v.plainForm && PlainTextSafe(v.text))) {
    out += v.text;
  } else {
    out += Quote(v.text);
  }
  return out;
}

// The file's lines with every changed value written in place and new values
// added at the end of their section (or in a new section at the end).
std::string Compose() {
  std::vector<std::string> lines = gLines;
  std::map<std::string, size_t> sectionEnd;  // one past the section's last non-blank line
  std::string section;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (!t.empty() && t.front() == '[' && t.back() == ']') section = t.substr(1, t.size() - 2);
    if (!t.empty() && !section.empty()) sectionEnd[section] = i + 1;
  }
  std::map<size_t, std::vector<std::string>> inserts;  // new lines before line index
  std::vector<std::string> tail;
  for (const auto& [name, values] : gSections) {
    std::vector<std::string> added;
    for (const auto& [valueName, v] : values) {
      if (!v.changed) continue;
      if (v.line > 0 && static_cast<size_t>(v.line) <= lines.size())
        lines[v.line - 1] = FormatLine(valueName, v);
      else
        added.push_back(FormatLine(valueName, v));
    }
    if (added.empty()) continue;
    if (auto end = sectionEnd.find(name); end != sectionEnd.end()) {
      auto& at = inserts[end->second];
      at.insert(at.end(), added.begin(), added.end());
    } else {
      if (!tail.empty() || !lines.empty()) tail.push_back("");
      tail.push_back("[" + name + "]");
      tail.insert(tail.end(), added.begin(), added.end());
    }
  }
  const std::string eol = gCrlf ? "\r\n" : "\n";
  std::string out = gUtf8Mark ? kUtf8Mark : "";
  for (size_t i = 0; i <= lines.size(); ++i) {
    if (auto at = inserts.find(i); at != inserts.end())
      for (const std::string& l : at->second) out += l + eol;
    if (i < lines.size()) out += lines[i] + eol;
  }
  for (const std::string& l : tail) out += l + eol;
  return out;
}

bool SaveLocked() {
  if (gPath.empty()) return true;
  if (gRefused) return false;  // said when it was read
  if (!MakeParents(gPath)) return false;
  const std::string data = Compose();
  const PlatBytes piece{data.data(), data.size()};
  std::string why;
  if (!PlatFileReplace(gPath, &piece, 1, "the settings", &why)) {
    // Each value's change rewrites the file: one failure is said once.
    PlatWarnOnce(("settings write:" + gPath + ":" + why).c_str(),
                 ("cannot write the settings (" + gPath + "): " + why + "; they are kept for this run only").c_str());
    return false;
  }
  // What is on disk now is the file as read: later changes start from it.
  gLoaded = false;
  LoadLocked();
  return true;
}

// The file's line a value was read from.
std::string LineOf(const Value& v) {
  return v.line > 0 && static_cast<size_t>(v.line) <= gLines.size() ? Trim(gLines[v.line - 1]) : std::string();
}

const Value* Find(const char* key, const char* name) {
  LoadLocked();
  auto s = gSections.find(key);
  if (s == gSections.end()) return nullptr;
  auto v = s->second.find(name);
  return v == s->second.end() ? nullptr : &v->second;
}

bool Store(const char* key, const char* name, Value v) {
  LoadLocked();
  Value& slot = gSections[key][name];
  v.line = slot.line;
  v.plainForm = slot.plainForm;
  v.changed = true;
  slot = std::move(v);
  return SaveLocked();
}

}  // namespace

bool PlatSettingGetDword(const char* key, const char* name, uint32_t* out) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (!v) return false;
  if (v->kind == Value::Plain) {
    if (ParseDecimal(v->text, out)) return true;
    WarnLine(v->line, std::string(name) + " = " + v->text, "a number is written in decimal digits (0 to 4294967295)");
    return false;
  }
  if (v->kind != Value::Dword) return false;
  *out = v->number;
  return true;
}

bool PlatSettingGetBinary(const char* key, const char* name, void* out, size_t size) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (!v || v->kind != Value::Binary) return false;
  if (v->bytes.size() != size) {
    if (v->line > 0)
      WarnLine(v->line, LineOf(*v),
               "it holds " + std::to_string(v->bytes.size()) + " bytes where " + std::to_string(size) + " are wanted");
    return false;
  }
  if (size) std::memcpy(out, v->bytes.data(), size);
  return true;
}

bool PlatSettingGetString(const char* key, const char* name, std::string* out) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (!v || (v->kind != Value::String && v->kind != Value::Plain)) return false;
  *out = v->text;
  return true;
}

bool PlatSettingSetDword(const char* key, const char* name, uint32_t value) {
  std::lock_guard<std::mutex> lock(gMutex);
  Value v;
  v.kind = Value::Dword;
  v.number = value;
  return Store(key, name, std::move(v));
}

bool PlatSettingSetBinary(const char* key, const char* name, const void* data, size_t size) {
  std::lock_guard<std::mutex> lock(gMutex);
  Value v;
  v.kind = Value::Binary;
  const auto* bytes = static_cast<const uint8_t*>(data);
  v.bytes.assign(bytes, bytes + size);
  return Store(key, name, std::move(v));
}

bool PlatSettingSetString(const char* key, const char* name, const char* value) {
  std::lock_guard<std::mutex> lock(gMutex);
  Value v;
  v.kind = Value::String;
  v.text = value ? value : "";
  return Store(key, name, std::move(v));
}

void PlatSettingRefused(const char* key, const char* name, const std::string& why) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (v && v->line > 0) WarnLine(v->line, LineOf(*v), why);
}

std::string PlatSettingsPath() {
  std::lock_guard<std::mutex> lock(gMutex);
  LoadLocked();
  return gPath;
}

void plat::SettingsTestReset() {
  std::lock_guard<std::mutex> lock(gMutex);
  gLoaded = false;
}

void PlatSettingsReload() {
  std::lock_guard<std::mutex> lock(gMutex);
  gLoaded = false;
  LoadLocked();
}
