#include "tools/vsr_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "event/script.h"
#include "platform/encoding.h"
#include "platform/text.h"

bool VsrTokenize(const std::string& line, std::vector<VsrToken>* tokens) {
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

bool VsrOperandsText(const char* name, const char* kinds, const uint8_t* p,
                     bool (*stringText)(const char*, std::string*), int stepBias, std::string* line) {
  std::ostringstream s;
  s << "  " << name;
  size_t at = 1;
  for (const char* k = kinds; *k; ++k) {
    s << ' ';
    switch (*k) {
      case 'b': s << int{p[at++]}; break;
      case 'c': s << int{static_cast<int8_t>(p[at++])}; break;
      case 'k': s << int{p[at++]} - stepBias; break;
      case 'w':
        s << (p[at] | p[at + 1] << 8);
        at += 2;
        break;
      case 'h':
        s << static_cast<int16_t>(p[at] | p[at + 1] << 8);
        at += 2;
        break;
      default: {
        const char* str = reinterpret_cast<const char*>(p + at);
        std::string text;
        if (!stringText(str, &text)) return false;
        s << '"' << text << '"';
        at += std::strlen(str) + 1;
      }
    }
  }
  *line = s.str();
  return true;
}

bool VsrNumber(const VsrToken& t, long lo, long hi, long* value) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(t.text.c_str(), &end, 0);
  if (errno || *end || v < lo || v > hi) return false;
  *value = v;
  return true;
}

namespace {

using Token = VsrToken;

const EvtOpLayout* FindMnemonic(const std::string& name) {
  int count = 0;
  const EvtOpLayout* ops = EvtGetOpLayouts(&count);
  for (int i = 0; i < count; ++i)
    if (name == ops[i].Name) return &ops[i];
  return nullptr;
}

// What the last statement of a block is, for the run-on check.
enum class Last { None, Ends, RunsOn };

struct Assembler {
  std::vector<uint8_t> out;
  std::vector<std::pair<int, uint32_t>> labels;  // label, offset of its FE
  std::vector<int> loops;                        // the counts of the open loops
  int ifDepth = 0;
  Last last = Last::None;
  int line = 0;
  std::string error;

  bool Fail(const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  bool BlockEnds() {
    if (last == Last::RunsOn) return Fail("the block before can run on past its last instruction");
    return true;
  }

  bool Label(const std::vector<Token>& t) {
    long n = 0;
    if (t.size() != 2 || !VsrNumber(t[1], 0, 255, &n)) return Fail("label takes one number 0-255");
    if (ifDepth > 0) return Fail("a label inside an IF block");
    if (!BlockEnds()) return false;
    labels.push_back({static_cast<int>(n), static_cast<uint32_t>(out.size())});
    out.push_back(EVT_LABEL_BYTE);
    out.push_back(static_cast<uint8_t>(n));
    loops.clear();
    last = Last::RunsOn;  // an empty block runs on into the next label
    return true;
  }

  bool Bytes(const std::vector<Token>& t) {
    if (t.size() < 2) return Fail("bytes takes at least one byte");
    for (size_t i = 1; i < t.size(); ++i) {
      long v = 0;
      Token hex = t[i];
      if (!hex.quoted) hex.text = "0x" + hex.text;
      if (!VsrNumber(hex, 0, 255, &v)) return Fail("not a hex byte: " + t[i].text);
      out.push_back(static_cast<uint8_t>(v));
    }
    last = Last::Ends;
    return true;
  }

  bool Instruction(const EvtOpLayout& op, const std::vector<Token>& t) {
    const size_t want = std::strlen(op.Operands);
    if (t.size() != want + 1) return Fail(std::string(op.Name) + " takes " + std::to_string(want) + " operand(s)");
    std::vector<long> numbers;
    out.push_back(op.Op);
    int strings = 0;
    for (size_t i = 0; i < want; ++i) {
      const char kind = op.Operands[i];
      const Token& tok = t[i + 1];
      if (kind == 's') {
        std::string big5;
        if (!tok.quoted) return Fail("operand " + std::to_string(i + 1) + " must be a string");
        if (!PlatUtf8ToBig5(tok.text, &big5)) return Fail("a string with no Big5 form: " + tok.text);
        if (big5.find('\0') != std::string::npos) return Fail("a string with a NUL");
        const int max = op.StringMax[strings++];
        if (static_cast<int>(big5.size()) > max)
          return Fail("a string longer than its field of " + std::to_string(max) + " bytes");
        out.insert(out.end(), big5.begin(), big5.end());
        out.push_back(0);
        continue;
      }
      const long lo = kind == 'c' ? -128 : kind == 'h' ? -32768 : 0;
      const long hi = kind == 'c' ? 127 : kind == 'h' ? 32767 : kind == 'b' ? 255 : 65535;
      long v = 0;
      if (!VsrNumber(tok, lo, hi, &v))
        return Fail("operand " + std::to_string(i + 1) + " out of range " + std::to_string(lo) + ".." +
                    std::to_string(hi) + ": " + tok.text);
      numbers.push_back(v);
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      if (kind == 'w' || kind == 'h') out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    last = Last::RunsOn;
    switch (op.Op) {
      case 0x01:
      case 0x08:
      case 0xFF: last = Last::Ends; break;
      case 0xF0:
        if (loops.size() >= EVT_LOOP_LEVELS) return Fail("loops nested deeper than 8");
        loops.push_back(static_cast<int>(numbers[0]));
        break;
      case 0xF1:
        if (!loops.empty()) {
          if (loops.back() == 0) last = Last::Ends;
          loops.pop_back();
        }
        break;
      case 0xF3: ++ifDepth; break;
      case 0xF4:
        if (ifDepth == 0) return Fail("an end of IF without its IF");
        --ifDepth;
        break;
      default: break;
    }
    return true;
  }

  bool Statement(const std::string& text) {
    std::vector<Token> t;
    if (!VsrTokenize(text, &t)) return Fail("a string without its closing quote");
    if (t.empty()) return true;
    if (t[0].quoted) return Fail("a statement starts with a word");
    if (t[0].text == "label") return Label(t);
    if (t[0].text == "bytes") return Bytes(t);
    const EvtOpLayout* op = FindMnemonic(t[0].text);
    if (!op) return Fail("unknown instruction " + t[0].text);
    return Instruction(*op, t);
  }

  bool Finish() {
    ++line;
    if (ifDepth > 0) return Fail("an IF block without its end");
    if (!BlockEnds()) return false;
    // The label seek takes the first FE n pair of the file.
    for (const auto& [n, at] : labels)
      for (uint32_t i = 0; i < at; ++i)
        if (out[i] == EVT_LABEL_BYTE && out[i + 1] == n) {
          error = "label " + std::to_string(n) + ": its bytes FE " + std::to_string(n) + " stand earlier, at offset " +
                  std::to_string(i);
          return false;
        }
    return true;
  }
};

std::string Hex(uint8_t b) {
  char s[4];
  std::snprintf(s, sizeof s, "%02X", b);
  return s;
}

// The text form of a Big5 string, when it gives back exactly those bytes.
bool StringText(const char* big5, std::string* text) {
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

// One instruction's text; false when one of its strings has no exact text form.
bool InstructionText(const uint8_t* p, std::string* line) {
  const EvtOpLayout* op = EvtGetOpLayout(p[0]);
  return VsrOperandsText(op->Name, op->Operands, p, StringText, 0, line);
}

}  // namespace

bool VsrAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  Assembler a;
  if (!VsrAssembleLines(text, a, error)) return false;
  *out = std::move(a.out);
  return true;
}

std::string VsrDisassembleWith(const uint8_t* data, size_t size, const char* labelWord,
                               uint32_t (*length)(const uint8_t*, uint32_t, uint32_t),
                               bool (*text)(const uint8_t*, std::string*)) {
  std::string out, raw;
  auto flush = [&] {
    if (!raw.empty()) out += "  bytes" + raw + "\n";
    raw.clear();
  };
  for (size_t pos = 0; pos < size;) {
    if (data[pos] == EVT_LABEL_BYTE && pos + 1 < size) {
      flush();
      out += std::string(labelWord) + " " + std::to_string(data[pos + 1]) + "\n";
      pos += 2;
      continue;
    }
    const uint32_t len = size <= UINT32_MAX ? length(data, static_cast<uint32_t>(size), static_cast<uint32_t>(pos)) : 0;
    std::string line;
    if (len && text(data + pos, &line)) {
      flush();
      out += line + "\n";
      pos += len;
      continue;
    }
    // Raw bytes: a byte that is no opcode, or a whole instruction without an
    // exact text form.
    for (size_t i = 0; i < (len ? len : 1); ++i) raw += " " + Hex(data[pos + i]);
    pos += len ? len : 1;
  }
  flush();
  return out;
}

std::string VsrDisassemble(const uint8_t* data, size_t size) {
  return VsrDisassembleWith(data, size, "label", EvtInstructionLength, InstructionText);
}
