// The readable form of save files, read by "save build" and written by
// "save dump".
//
// One statement a line; a line whose first word starts with "#" is a comment.
// The body starts as the new-game state.
//   magic <text>            the first four bytes (fewer are padded with zeros;
//                           "" leaves them zero: an empty slot)
//   mapname <text> | town <text>    quoted, stored in Big5; at most 64 bytes
// A quoted text escapes " and \ with a \, and writes a control byte as \xNN.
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

// A quoted text with \" and \\ escapes, and \xNN for a byte.
inline bool Quoted(const std::string& rest, std::string* out) {
  size_t a = rest.find_first_not_of(" \t");
  if (a == std::string::npos || rest[a] != '"') return false;
  out->clear();
  for (size_t i = a + 1; i < rest.size(); ++i) {
    if (rest[i] == '\\' && i + 3 < rest.size() && rest[i + 1] == 'x' && HexDigit(rest[i + 2]) >= 0 &&
        HexDigit(rest[i + 3]) >= 0) {
      out->push_back(static_cast<char>(HexDigit(rest[i + 2]) * 16 + HexDigit(rest[i + 3])));
      i += 3;
    } else if (rest[i] == '\\' && i + 1 < rest.size()) {
      out->push_back(rest[++i]);
    } else if (rest[i] == '"') {
      return rest.find_first_not_of(" \t", i + 1) == std::string::npos;
    } else {
      out->push_back(rest[i]);
    }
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
      if (!Quoted(line.substr(line.find(word) + word.size()), &value)) return fail(word + " takes a quoted text");
      if (value.find('\0') != std::string::npos) return fail("a text holds no NUL");
      std::string stored = value;
      const bool big5 = word == "mapname" || word == "town";
      // A text is stored only when its Big5 bytes read back as the same text
      // (U+0080 converts to a byte that reads back as nothing, for one).
      if (big5 && (!PlatUtf8ToBig5(value, &stored) || Big5Field(stored.data(), stored.size()) != value))
        return fail("a character Big5 does not hold");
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
// file gives its size and what its header holds).
inline std::string ToolSaveDump(const std::vector<uint8_t>& bytes) {
  using tool_save::Quote;
  SaveHeader h;
  std::memset(&h, 0, sizeof h);
  std::memcpy(&h, bytes.data(), std::min(bytes.size(), sizeof h));
  GameState body{};
  const bool whole = bytes.size() >= static_cast<size_t>(SAVE_FILE_SIZE);
  if (whole) std::memcpy(&body, bytes.data() + sizeof h, sizeof body);
  std::ostringstream out;
  out << "magic " << Quote(std::string(h.Magic, strnlen(h.Magic, 4))) << "\n";
  out << "mapname " << Quote(tool_save::Big5Field(h.MapName, SAVE_NAME_SIZE)) << "\n";
  out << "town " << Quote(tool_save::Big5Field(h.TownName, SAVE_NAME_SIZE)) << "\n";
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
