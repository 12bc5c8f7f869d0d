// The event scripts' instruction set: every opcode with its mnemonic and its
// operands, in opcode order. The interpreter, its IF skip and the data tool
// all measure instructions by this table; the show measures its commands with
// the same operand walk.
#include <cstring>

#include "event/script.h"

namespace {

// Fields that hold a file name: the folder and the name fit a 260-byte path.
constexpr int kFile = EVT_SCRIPT_NAME_MAX;
// The limits of the other string fields, stored in each row's StringMax in the order that row's
// strings appear; for example, message ("bss") carries kWindowName and then kWindowText.
constexpr int kWindowName = 31;
constexpr int kWindowText = 255;
constexpr int kMotion = 123;
constexpr int kActorCommand = 127;
constexpr int kMapName = 63;
constexpr int kRoomScript = 31;

// clang-format off
const EvtOpLayout kOps[] = {
    {0x00, "wait", "b", {}},
    {0x01, "chain", "bs", {EVT_SCRIPT_NAME_MAX}},
    {0x02, "setreg", "bb", {}},
    {0x03, "loadflag", "bb", {}},
    {0x08, "quit", "", {}},
    {0x0A, "sound", "bs", {kFile}},
    {0x0B, "bgm", "b", {}},
    {0x0C, "bgmstop", "", {}},
    {0x0D, "voice", "s", {kFile}},
    {0x10, "message", "bss", {kWindowName, kWindowText}},
    {0x11, "windowstyle", "bbww", {}},
    {0x12, "windowface", "bbb", {}},
    {0x13, "hidewindows", "", {}},
    {0x14, "windowpicture", "bsww", {kFile}},
    {0x20, "viewmode", "b", {}},
    {0x21, "loadlayer", "bs", {kFile}},
    {0x22, "freelayer", "b", {}},
    {0x23, "fade", "b", {}},
    {0x24, "layerpos", "bww", {}},
    {0x30, "loadchar", "bs", {kFile}},
    {0x31, "charvisible", "bb", {}},
    {0x32, "charpos", "bww", {}},
    {0x33, "charanim", "bb", {}},
    {0x34, "charmotion", "bs", {kMotion}},
    {0x35, "charmode", "bb", {}},
    {0x40, "shop", "w", {}},
    {0x41, "travel", "b", {}},
    {0x42, "save", "", {}},
    {0x60, "movie", "b", {}},
    {0x80, "warp", "www", {}},
    {0x81, "loadactor", "bss", {kFile, kActorCommand}},
    {0x82, "actorpos", "bww", {}},
    {0x83, "freeactors", "", {}},
    {0x84, "actorscript", "bs", {kActorCommand}},
    {0x85, "actoranim", "bb", {}},
    {0x86, "cameraactor", "b", {}},
    {0x87, "moveactor", "bhh", {}},
    {0x88, "faceactor", "b", {}},
    {0x89, "warpfade", "www", {}},
    {0x8A, "playersprite", "", {}},
    {0x90, "settilelower", "bbw", {}},
    {0x91, "settileupper", "bbw", {}},
    {0x92, "setmapbyte", "bbbb", {}},
    {0x93, "mapkind", "ccb", {}},
    {0x94, "steprect", "wbbb", {}},
    {0x95, "mapname", "s", {kMapName}},
    {0x96, "colourmode", "b", {}},
    {0x97, "tileblock", "bbbbw", {}},
    {0xA0, "scroll", "cc", {}},
    {0xA1, "background", "s", {kFile}},
    {0xA2, "redrawview", "", {}},
    {0xA3, "rememberpos", "", {}},
    {0xA4, "returntopos", "", {}},
    {0xA5, "roomscript", "ws", {kRoomScript}},
    {0xB1, "setflag", "bb", {}},
    {0xB2, "yesno", "ww", {}},
    {0xB3, "portmenu", "b", {}},
    {0xB4, "wallcheck", "b", {}},
    {0xB5, "setchestbit", "b", {}},
    {0xB6, "chest", "bw", {}},
    {0xB7, "framerate", "b", {}},
    {0xB8, "setclock", "b", {}},
    {0xB9, "setflagbit", "bb", {}},
    {0xC0, "encounter", "b", {}},
    {0xC1, "battle", "bb", {}},
    {0xC2, "party", "bb", {}},
    {0xC3, "healmembers", "", {}},
    {0xC4, "minigame", "b", {}},
    {0xC5, "healfull", "b", {}},
    {0xD0, "loadpicture", "bs", {kFile}},
    {0xD1, "showpicture", "b", {}},
    {0xD2, "picture", "s", {kFile}},
    {0xD3, "loadoverlay", "bs", {kFile}},
    {0xD4, "overlayanim", "bb", {}},
    {0xD5, "additem", "w", {}},
    {0xD6, "addmoney", "w", {}},
    {0xD7, "testitem", "w", {}},
    {0xD8, "pay", "w", {}},
    {0xF0, "loop", "b", {}},
    {0xF1, "next", "", {}},
    {0xF3, "if", "bbb", {}},
    {0xF4, "endif", "", {}},
    {0xFF, "end", "", {}},
};
// clang-format on
constexpr int kOpCount = sizeof kOps / sizeof kOps[0];
// The header promises 83 layouts from EvtGetOpLayouts. A row added or removed stops the build
// until this count is changed too.
static_assert(kOpCount == 83);

// Opcode byte to its row, built once.
struct OpIndex {
  // Holds one slot for each byte value, so any uint8_t can index it directly. Bytes without a row
  // stay null, which is how FE and the unassigned bytes read as "no instruction".
  const EvtOpLayout* row[256] = {};
  OpIndex() {
    // Filled in table order, so if two rows shared an opcode, the later row would win.
    for (const EvtOpLayout& op : kOps) row[op.Op] = &op;
  }
};
const OpIndex kIndex;

}  // namespace

const EvtOpLayout* EvtGetOpLayout(uint8_t op) { return kIndex.row[op]; }

const EvtOpLayout* EvtGetOpLayouts(int* count) {
  if (count) *count = kOpCount;
  return kOps;
}

// Walks the operands from the byte after the opcode and returns the total length, opcode included.
// at is 64-bit so adding to it cannot wrap. For example, kinds "bs" over the bytes 01 05 41 42 00
// (size 5, pos 0): the b operand moves at to 2, the string's NUL is found at 4 so at becomes 5,
// and the result is 5.
uint32_t EvtOperandsLength(const char* kinds, const uint8_t* script, uint32_t size, uint32_t pos) {
  if (!script || pos >= size) return 0;
  uint64_t at = pos + 1;
  for (const char* k = kinds; *k; ++k) {
    if (*k == 's') {
      // A string must end with a NUL inside the script, and the last byte may be that NUL. When at
      // already equals size, no bytes are searched and the instruction counts as cut off.
      const void* nul = at < size ? std::memchr(script + at, 0, size - at) : nullptr;
      if (!nul) return 0;
      at = static_cast<const uint8_t*>(nul) - script + 1;
    } else {
      // Only the byte and word widths are checked here. at equal to size is allowed, because at
      // always points one past the last byte consumed.
      at += (*k == 'w' || *k == 'h') ? 2 : 1;
      if (at > size) return 0;
    }
  }
  return static_cast<uint32_t>(at - pos);
}

uint32_t EvtInstructionLength(const uint8_t* script, uint32_t size, uint32_t pos) {
  // A null script, pos past the end, or a byte with no row all give 0. The interpreter and the IF
  // skip treat that 0 as unreadable.
  const EvtOpLayout* op = script && pos < size ? EvtGetOpLayout(script[pos]) : nullptr;
  return op ? EvtOperandsLength(op->Operands, script, size, pos) : 0;
}
