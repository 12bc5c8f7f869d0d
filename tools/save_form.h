// The readable form of save files, read by "save build" and written by
// "save dump".
//
// One statement a line; a line whose first word starts with "#" is a comment.
// The body starts as the new-game state.
//   magic <text>            the first four bytes (fewer are padded with zeros;
//                           "" leaves them zero: an empty slot)
//   mapname <text> | town <text>    quoted, stored in Big5; at most 64 bytes
// A quoted text escapes " and \ with a \, and writes a control byte as \xNN;
// in mapname and town a byte that is no Big5 text is written so too.
//   script <text>           quoted, stored as it stands; exactly 64 bytes
//                           leave no terminator
//   level <n>               the hero's level in the header
//   party <id> x 8          "-" for none (0xFFFF)
//   map <id> | x <n> | y <n> | kind <n>
//   regs <byte> x 8         event registers 0-7
//   story <index> <byte>    a story byte of the body
//   money <n>
//   size <bytes>            the file cut to, or padded with zeros to, this size
//   poke <offset> <byte>... raw bytes at an offset, after everything above
// Every number is checked against its field; a bad line is refused with its
// number.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "game/gamestate.h"
#include "game/save.h"
#include "game/story.h"
#include "platform/encoding.h"
#include "platform/text.h"

namespace tool_save {

inline bool Number(const std::string& word, long long low, long long high, long long* out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end != '\0' || errno || v < low || v > high) return false;
  *out = v;
  return true;
}

// Bytes that a quoted text writes as \xNN: the control characters.
inline bool IsControl(char c) { return (c > 0 && c < 0x20) || c == 0x7F; }

inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted text with \" and \\ escapes, and \xNN for a byte; with escaped,
// whether each byte of the text was written as \xNN.
inline bool Quoted(const std::string& rest, std::string* out, std::vector<bool>* escaped = nullptr) {
  size_t a = rest.find_first_not_of(" \t");
  if (a == std::string::npos || rest[a] != '"') return false;
  out->clear();
  if (escaped) escaped->clear();
  for (size_t i = a + 1; i < rest.size(); ++i) {
    const bool hex = rest[i] == '\\' && i + 3 < rest.size() && rest[i + 1] == 'x' && HexDigit(rest[i + 2]) >= 0 &&
                     HexDigit(rest[i + 3]) >= 0;
    if (hex) {
      out->push_back(static_cast<char>(HexDigit(rest[i + 2]) * 16 + HexDigit(rest[i + 3])));
      i += 3;
    } else if (rest[i] == '\\' && i + 1 < rest.size()) {
      out->push_back(rest[++i]);
    } else if (rest[i] == '"') {
      return rest.find_first_not_of(" \t", i + 1) == std::string::npos;
    } else {
      out->push_back(rest[i]);
    }
    if (escaped) escaped->push_back(hex);
  }
  return false;
}

inline std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (IsControl(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      out += hex;
      continue;
    }
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// A Big5 field as UTF-8; its control bytes, which the text conversion drops,
// are kept as they are.
inline std::string Big5Field(const char* field, size_t n) {
  const std::string raw(field, strnlen(field, n));
  std::string out, run;
  for (char c : raw) {
    if (!IsControl(c)) {
      run.push_back(c);
      continue;
    }
    out += PlatTextToUtf8(PLAT_CHARSET_BIG5, run.c_str());
    run.clear();
    out.push_back(c);
  }
  return out + PlatTextToUtf8(PLAT_CHARSET_BIG5, run.c_str());
}

// The UTF-8 of one Big5 character (one byte, or a lead and a trail byte);
// empty when the bytes are no character that converts back to them.
inline std::string Big5Char(const std::string& bytes) {
  if (!PlatTextDecode(PLAT_CHARSET_BIG5, bytes.data(), static_cast<int>(bytes.size()))) return {};
  const std::string utf8 = PlatTextToUtf8(PLAT_CHARSET_BIG5, bytes.c_str());
  std::string back;
  return PlatUtf8ToBig5(utf8, &back) && back == bytes ? utf8 : std::string();
}

// A Big5 field as a quoted text: its characters in UTF-8, and every other
// byte as \xNN; *foreign is set when a byte that is no control byte is
// written so (the field is not Big5 text).
inline std::string QuoteBig5(const char* field, size_t n, bool* foreign) {
  const std::string raw(field, strnlen(field, n));
  std::string out = "\"";
  for (size_t i = 0; i < raw.size();) {
    const auto lead = static_cast<uint8_t>(raw[i]);
    const size_t size = lead >= 0x81 && lead <= 0xFE && i + 1 < raw.size() ? 2 : 1;
    const std::string utf8 = Big5Char(raw.substr(i, size));
    if (utf8.empty()) {  // the lead byte alone; its trail is read anew
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", lead);
      out += hex;
      *foreign = *foreign || !IsControl(raw[i]);
      ++i;
      continue;
    }
    if (utf8 == "\"" || utf8 == "\\") out.push_back('\\');
    out += utf8;
    i += size;
  }
  return out + "\"";
}

}  // namespace tool_save

// Builds the bytes of a save file from the readable form; false with the
// reason (and its line) in *error.
inline bool ToolSaveBuild(const std::string& text, std::vector<uint8_t>* bytes, std::string* error) {
  using namespace tool_save;
  AppInitGameState();
  SaveHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(h.Magic, SAVE_MAGIC, 4);
  h.HeroLevel = gNewGameTemplate.Chars[0].Level;
  std::memcpy(h.PartyList, gNewGameTemplate.PartyList, sizeof h.PartyList);
  GameState body = gNewGameTemplate;
  long long size = SAVE_FILE_SIZE;
  std::vector<std::pair<long long, std::vector<uint8_t>>> pokes;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == '#') continue;
    std::vector<std::string> args;
    for (std::string a; words >> a;) args.push_back(a);
    auto fail = [&](const std::string& why) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    long long v = 0;
    auto one = [&](long long low, long long high) { return args.size() == 1 && Number(args[0], low, high, &v); };
    if (word == "magic" || word == "mapname" || word == "town" || word == "script") {
      std::string value;
      std::vector<bool> escaped;
      if (!Quoted(line.substr(line.find(word) + word.size()), &value, &escaped))
        return fail(word + " takes a quoted text");
      if (value.find('\0') != std::string::npos) return fail("a text holds no NUL");
      std::string stored = value;
      if (word == "mapname" || word == "town") {
        // Bytes written as \xNN are stored as they are; the text between them
        // only when its Big5 bytes read back as the same text (U+0080 converts
        // to a byte that reads back as nothing, for one).
        stored.clear();
        for (size_t i = 0; i < value.size();) {
          if (escaped[i]) {
            stored.push_back(value[i++]);
            continue;
          }
          size_t end = i;
          while (end < value.size() && !escaped[end]) ++end;
          const std::string text = value.substr(i, end - i);
          std::string big5;
          if (!PlatUtf8ToBig5(text, &big5) || Big5Field(big5.data(), big5.size()) != text)
            return fail("a character Big5 does not hold");
          stored += big5;
          i = end;
        }
      }
      const size_t room = word == "magic" ? 4 : SAVE_NAME_SIZE;
      if (stored.size() > room) return fail(word + " holds at most " + std::to_string(room) + " bytes");
      char* field = word == "magic"     ? h.Magic
                    : word == "mapname" ? h.MapName
                    : word == "town"    ? h.TownName
                                        : h.MapScript;
      std::memset(field, 0, room);
      std::memcpy(field, stored.data(), stored.size());
    } else if (word == "level") {
      if (!one(0, 0xFFFF)) return fail("level takes 0-65535");
      h.HeroLevel = static_cast<uint16_t>(v);
    } else if (word == "party") {
      if (args.size() != PARTY_SLOTS) return fail("party takes 8 ids");
      for (int i = 0; i < PARTY_SLOTS; ++i) {
        if (args[i] == "-") {
          h.PartyList[i] = CHAR_NONE;
        } else if (Number(args[i], 0, 0xFFFF, &v)) {
          h.PartyList[i] = static_cast<uint16_t>(v);
        } else {
          return fail("a party id is 0-65535 or -");
        }
        body.PartyList[i] = h.PartyList[i];
      }
    } else if (word == "map" || word == "x" || word == "y" || word == "kind") {
      if (!one(INT32_MIN, INT32_MAX)) return fail(word + " takes a 32-bit number");
      int32_t* field = word == "map" ? &h.MapId : word == "x" ? &h.X : word == "y" ? &h.Y : &h.MapKind;
      *field = static_cast<int32_t>(v);
    } else if (word == "regs") {
      if (args.size() != SAVE_EVT_REGS) return fail("regs takes 8 bytes");
      for (int i = 0; i < SAVE_EVT_REGS; ++i) {
        if (!Number(args[i], 0, 255, &v)) return fail("a register is 0-255");
        h.EvtRegs[i] = static_cast<uint8_t>(v);
      }
    } else if (word == "story") {
      long long index = 0;
      if (args.size() != 2 || !Number(args[0], 0, STORY_BYTES - 1, &index) || !Number(args[1], 0, 255, &v))
        return fail("story takes an index 0-255 and a byte");
      body.StoryFlags[index] = static_cast<uint8_t>(v);
    } else if (word == "money") {
      if (!one(INT32_MIN, INT32_MAX)) return fail("money takes a 32-bit number");
      body.Money = static_cast<int32_t>(v);
    } else if (word == "size") {
      if (!one(0, 1 << 20)) return fail("size takes 0 to 1048576 bytes");
      size = v;
    } else if (word == "poke") {
      long long offset = 0;
      if (args.size() < 2 || !Number(args[0], 0, 1 << 20, &offset)) return fail("poke takes an offset and bytes");
      std::vector<uint8_t> raw;
      for (size_t i = 1; i < args.size(); ++i) {
        if (!Number(args[i], 0, 255, &v)) return fail("a poked byte is 0-255");
        raw.push_back(static_cast<uint8_t>(v));
      }
      pokes.emplace_back(offset, raw);
    } else {
      return fail("unknown statement " + word);
    }
  }
  bytes->assign(reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + sizeof h);
  bytes->insert(bytes->end(), reinterpret_cast<const uint8_t*>(&body),
                reinterpret_cast<const uint8_t*>(&body) + sizeof body);
  bytes->resize(static_cast<size_t>(size), 0);
  for (const auto& [offset, raw] : pokes) {
    if (static_cast<size_t>(offset) + raw.size() > bytes->size()) {
      *error = "a poke at " + std::to_string(offset) + " runs past the file";
      return false;
    }
    std::memcpy(bytes->data() + offset, raw.data(), raw.size());
  }
  return true;
}

// The readable form of a save file's bytes (as far as they reach: a short
// file gives its size and what its header holds). A place name whose bytes are
// not Big5 text has them written as \xNN, and its field's name goes into
// *notBig5.
inline std::string ToolSaveDump(const std::vector<uint8_t>& bytes, std::vector<std::string>* notBig5 = nullptr) {
  using tool_save::Quote;
  SaveHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h, bytes.data(), std::min(bytes.size(), sizeof h));
  GameState body{};
  const bool whole = bytes.size() >= static_cast<size_t>(SAVE_FILE_SIZE);
  if (whole) std::memcpy(&body, bytes.data() + sizeof h, sizeof body);
  std::ostringstream out;
  out << "magic " << Quote(std::string(h.Magic, strnlen(h.Magic, 4))) << "\n";
  for (const auto& [word, field, name] :
       {std::tuple{"mapname", h.MapName, "the map name"}, std::tuple{"town", h.TownName, "the town"}}) {
    bool foreign = false;
    out << word << " " << tool_save::QuoteBig5(field, SAVE_NAME_SIZE, &foreign) << "\n";
    if (foreign && notBig5) notBig5->push_back(name);
  }
  out << "script " << Quote(std::string(h.MapScript, strnlen(h.MapScript, SAVE_NAME_SIZE))) << "\n";
  out << "level " << h.HeroLevel << "\nparty";
  for (uint16_t id : h.PartyList) out << " " << (id == CHAR_NONE ? std::string("-") : std::to_string(id));
  out << "\nmap " << h.MapId << "\nx " << h.X << "\ny " << h.Y << "\nkind " << h.MapKind << "\nregs";
  for (uint8_t r : h.EvtRegs) out << " " << static_cast<int>(r);
  out << "\n";
  if (whole) {
    out << "money " << body.Money << "\n";
    for (int i = 0; i < STORY_BYTES; ++i)
      if (body.StoryFlags[i]) out << "story " << i << " " << static_cast<int>(body.StoryFlags[i]) << "\n";
  }
  if (bytes.size() != static_cast<size_t>(SAVE_FILE_SIZE)) out << "size " << bytes.size() << "\n";
  return out.str();
}
