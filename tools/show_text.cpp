/*
 * Converts show scripts between text and bytes. ShowAssemble hands a fresh Assembler to AsmRun.
 * Its Statement tokenizes a line and emits a channel label, raw bytes or one opcode with its
 * encoded operands into out, recording where each channel's FE n pair went. Finish then checks
 * that the channel search lands on each of those pairs. ShowDisassemble reuses the event-script
 * disassembler with "channel" in place of "label" and formats each command through CommandText.
 */
#include "tools/show_text.h"

#include <cstring>
#include <sstream>

#include "event/script.h"
#include "event/show.h"
#include "tools/vsr_text.h"

namespace {

// Linear search of the opcode table by name: the first layout with an equal name wins, and nullptr
// means an unknown mnemonic.
const ShowOpLayout* FindMnemonic(const std::string& name) {
  int count = 0;
  const ShowOpLayout* ops = ShowGetOpLayouts(&count);
  for (int i = 0; i < count; ++i)
    if (name == ops[i].Name) return &ops[i];
  return nullptr;
}

// The range of an operand kind as written.
void Range(char kind, long* lo, long* hi) {
  switch (kind) {
    case 'c': *lo = -128, *hi = 127; break;
    case 'h': *lo = -32768, *hi = 32767; break;
    case 'w': *lo = 0, *hi = 65535; break;
    // Steps are checked as written and biased before storing: with a bias of 32 the range -32..223
    // maps to stored 0..255.
    case 'k': *lo = -SHOW_STEP_BIAS, *hi = 255 - SHOW_STEP_BIAS; break;
    default: *lo = 0, *hi = 255; break;
  }
}

struct Assembler {
  std::vector<uint8_t> out;
  std::vector<std::pair<int, uint32_t>> channels;  // channel, offset of its FE
  int line = 0;
  std::string error;

  bool Fail(const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
  }

  bool Channel(const std::vector<VsrToken>& t) {
    long n = 0;
    if (t.size() != 2 || !VsrNumber(t[1], 0, 255, &n)) return Fail("channel takes one number 0-255");
    // The recorded offset is that of the FE byte; Finish expects the label search to return at +
    // 2, just past the pair.
    channels.push_back({static_cast<int>(n), static_cast<uint32_t>(out.size())});
    out.push_back(EVT_LABEL_BYTE);
    out.push_back(static_cast<uint8_t>(n));
    return true;
  }

  bool Bytes(const std::vector<VsrToken>& t) {
    if (t.size() < 2) return Fail("bytes takes at least one byte");
    for (size_t i = 1; i < t.size(); ++i) {
      long v = 0;
      VsrToken hex = t[i];
      // An unquoted token gets a 0x prefix so it is read as hex: "ff" becomes "0xff", which is
      // 255, and "10" is 16, not ten.
      if (!hex.quoted) hex.text = "0x" + hex.text;
      if (!VsrNumber(hex, 0, 255, &v)) return Fail("not a hex byte: " + t[i].text);
      out.push_back(static_cast<uint8_t>(v));
    }
    return true;
  }

  bool Command(const ShowOpLayout& op, const std::vector<VsrToken>& t) {
    const size_t want = std::strlen(op.Operands);
    // Operands holds one kind letter per operand, so its length is the operand count, and the
    // tokens must be that many plus the mnemonic.
    if (t.size() != want + 1) return Fail(std::string(op.Name) + " takes " + std::to_string(want) + " operand(s)");
    out.push_back(op.Op);
    for (size_t i = 0; i < want; ++i) {
      const char kind = op.Operands[i];
      const VsrToken& tok = t[i + 1];
      if (kind == 's') {
        if (!tok.quoted) return Fail("operand " + std::to_string(i + 1) + " must be a file name in quotes");
        if (tok.text.find('\0') != std::string::npos) return Fail("a name with a NUL");
        out.insert(out.end(), tok.text.begin(), tok.text.end());
        out.push_back(0);
        continue;
      }
      long lo = 0, hi = 0, v = 0;
      Range(kind, &lo, &hi);
      if (!VsrNumber(tok, lo, hi, &v))
        return Fail("operand " + std::to_string(i + 1) + " out of range " + std::to_string(lo) + ".." +
                    std::to_string(hi) + ": " + tok.text);
      if (kind == 'k') v += SHOW_STEP_BIAS;
      // Little-endian, low byte first, with the high byte only for 'w' and 'h': -2 as 'h' gives FE
      // FF, and 0x1234 as 'w' gives 34 12.
      out.push_back(static_cast<uint8_t>(v & 0xFF));
      if (kind == 'w' || kind == 'h') out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return true;
  }

  bool Statement(const std::string& text) {
    std::vector<VsrToken> t;
    if (!VsrTokenize(text, &t)) return Fail("a string without its closing quote");
    if (t.empty()) return true;
    if (t[0].quoted) return Fail("a statement starts with a word");
    if (t[0].text == "channel") return Channel(t);
    if (t[0].text == "bytes") return Bytes(t);
    const ShowOpLayout* op = FindMnemonic(t[0].text);
    if (!op) return Fail("unknown command " + t[0].text);
    return Command(*op, t);
  }

  // The channel search takes the first FE n pair of the file.
  bool Finish() {
    for (const auto& [n, at] : channels) {
      const int64_t first = EvtFindLabel(out.data(), static_cast<uint32_t>(out.size()), n);
      // Example: channel 3 emitted at offset 10 expects 12. If raw bytes or an operand already
      // produced FE 03 at offset 4, the search returns 6 and the error names offset 4.
      if (first != at + 2) {
        error = "channel " + std::to_string(n) + ": its bytes FE " + std::to_string(n) + " stand earlier, at offset " +
                std::to_string(first - 2);
        return false;
      }
    }
    return true;
  }
};

// A name's text form, when it is printable ASCII.
bool NameText(const char* name, std::string* text) {
  text->clear();
  for (const char* p = name; *p; ++p) {
    // Bytes at 0x80 and above fail whether char is signed (negative, so below 0x20) or unsigned
    // (above 0x7E).
    if (*p < 0x20 || *p > 0x7E) return false;
    if (*p == '"' || *p == '\\') *text += '\\';
    *text += *p;
  }
  return true;
}

// One command's text; false when its name has no exact text form.
bool CommandText(const uint8_t* p, std::string* line) {
  const ShowOpLayout* op = ShowGetOpLayout(p[0]);
  return AsmOperandsText(op->Name, op->Operands, p, NameText, SHOW_STEP_BIAS, line);
}

}  // namespace

bool ShowAssemble(const std::string& text, std::vector<uint8_t>* out, std::string* error) {
  Assembler a;
  return AsmRun(a, text, out, error);
}

std::string ShowDisassemble(const uint8_t* data, size_t size) {
  return VsrDisassembleWith(data, size, "channel", ShowCommandLength, CommandText);
}
