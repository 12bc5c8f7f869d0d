#include "platform/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/testmode.h"

namespace {

// One value: a number, a byte block or a string.
struct Value {
  enum Kind { Dword, Binary, String } kind = Dword;
  uint32_t number = 0;
  std::vector<uint8_t> bytes;
  std::string text;
};

using Section = std::map<std::string, Value>;

std::mutex gMutex;
bool gLoaded = false;
std::string gPath;
std::map<std::string, Section> gSections;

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

bool ParseValue(const std::string& text, Value* v) {
  if (text.rfind("dword:", 0) == 0) {
    std::string digits = text.substr(6);
    char* end = nullptr;
    unsigned long n = std::strtoul(digits.c_str(), &end, 16);
    if (digits.empty() || *end || digits.size() > 8) return false;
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
      if (byte.empty() || *end || b > 255) return false;
      v->bytes.push_back(static_cast<uint8_t>(b));
    }
    return true;
  }
  v->kind = Value::String;
  return ParseQuoted(text, &v->text);
}

void LoadLocked() {
  if (gLoaded) return;
  gLoaded = true;
  gSections.clear();
  gPath = DefaultPath();
  if (gPath.empty()) return;
  std::ifstream in(gPath);
  std::string line, section;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos || section.empty()) continue;
    std::string name = Trim(line.substr(0, eq));
    Value v;
    if (!name.empty() && ParseValue(Trim(line.substr(eq + 1)), &v)) gSections[section][name] = v;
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

bool SaveLocked() {
  if (gPath.empty()) return true;
  std::ostringstream out;
  for (const auto& [section, values] : gSections) {
    out << '[' << section << "]\n";
    for (const auto& [name, v] : values) {
      out << name << " = ";
      if (v.kind == Value::Dword) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "dword:%08x", v.number);
        out << buf;
      } else if (v.kind == Value::Binary) {
        out << "hex:";
        for (size_t i = 0; i < v.bytes.size(); ++i) {
          char buf[4];
          std::snprintf(buf, sizeof buf, "%02x", v.bytes[i]);
          out << (i ? "," : "") << buf;
        }
      } else {
        out << Quote(v.text);
      }
      out << '\n';
    }
    out << '\n';
  }
  if (!MakeParents(gPath)) return false;
  std::string temp = gPath + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  std::string data = out.str();
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fflush(f) == 0) && ok;
  ok = (fsync(fileno(f)) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok || std::rename(temp.c_str(), gPath.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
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
  gSections[key][name] = std::move(v);
  return SaveLocked();
}

}  // namespace

bool PlatSettingGetDword(const char* key, const char* name, uint32_t* out) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (!v || v->kind != Value::Dword) return false;
  *out = v->number;
  return true;
}

bool PlatSettingGetBinary(const char* key, const char* name, void* out, size_t size) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (!v || v->kind != Value::Binary || v->bytes.size() != size) return false;
  if (size) std::memcpy(out, v->bytes.data(), size);
  return true;
}

bool PlatSettingGetString(const char* key, const char* name, std::string* out) {
  std::lock_guard<std::mutex> lock(gMutex);
  const Value* v = Find(key, name);
  if (!v || v->kind != Value::String) return false;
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

std::string PlatSettingsPath() {
  std::lock_guard<std::mutex> lock(gMutex);
  LoadLocked();
  return gPath;
}

void PlatSettingsReload() {
  std::lock_guard<std::mutex> lock(gMutex);
  gLoaded = false;
  LoadLocked();
}
