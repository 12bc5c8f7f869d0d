#include "tools/asm_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/encoding.h"
#include "platform/text.h"

bool AsmTokenize(const std::string& line, std::vector<AsmToken>* tokens) {
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string s;
      for (++i;; ++i) {
        if (i >= line.size()) return false;
        if (line[i] == '"') break;
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '\\' || line[i + 1] == '"')) ++i;
        s += line[i];
      }
      ++i;
      tokens->push_back({true, s});
    } else {
      size_t end = line.find_first_of(" \t\r#\"", i);
      if (end == std::string::npos) end = line.size();
      tokens->push_back({false, line.substr(i, end - i)});
      i = end;
    }
  }
  return true;
}

bool AsmNumber(const AsmToken& t, long lo, long hi, long* value) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(t.text.c_str(), &end, 0);
  if (errno || *end || v < lo || v > hi) return false;
  *value = v;
  return true;
}

bool AsmHexBytes(const std::vector<AsmToken>& t, std::vector<uint8_t>* out, std::string* bad) {
  for (size_t i = 1; i < t.size(); ++i) {
    long v = 0;
    AsmToken hex = t[i];
    if (!hex.quoted) hex.text = "0x" + hex.text;
    if (!AsmNumber(hex, 0, 255, &v)) {
      *bad = t[i].text;
      return false;
    }
    out->push_back(static_cast<uint8_t>(v));
  }
  return true;
}

bool AsmStringText(const char* big5, std::string* text) {
  for (const char* p = big5; *p; ++p)
    if (static_cast<uint8_t>(*p) < 0x20) return false;
  const std::string utf8 = PlatTextToUtf8(PLAT_CHARSET_BIG5, big5);
  std::string back;
  if (!PlatUtf8ToBig5(utf8, &back) || back != big5) return false;
  text->clear();
  for (char c : utf8) {
    if (c == '"' || c == '\\') *text += '\\';
    *text += c;
  }
  return true;
}

std::string AsmHex(uint8_t b) {
  char s[4];
  std::snprintf(s, sizeof s, "%02X", b);
  return s;
}
