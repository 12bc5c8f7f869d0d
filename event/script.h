// Event scripts: the loader, the byte-code interpreter and the per-frame
// runner of the event scene.
//
// A script is a byte string of label blocks: FE n starts entry point n, whose
// instructions follow (one opcode byte, then its operands packed: bytes,
// little-endian words, NUL-terminated Big5 strings). One script is loaded at a
// time; everything runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int EVT_LOOP_LEVELS = 8;
constexpr int EVT_PORT_ROWS = 9;
constexpr uint8_t EVT_LABEL_BYTE = 0xFE;
// The longest CHAIN name: "DATA\EVENT\SCR\" and the name fit in 260 bytes.
constexpr int EVT_SCRIPT_NAME_MAX = 244;
// Instructions one pass may run, view-mode redraws of the field frame (each
// presents at once, unpaced) it may make with no other frame between them, and
// frames it may present, before it counts as a script that never yields.
// Fades, zooms and cut-ins pace their own frames: a pass may chain them for
// ten minutes of play, far more than any scene does, but not for ever.
constexpr int EVT_PASS_BUDGET = 1000000;
constexpr int EVT_PASS_REDRAWS = 100;
constexpr uint32_t EVT_PASS_FRAMES = 30 * 60 * 10;

// Runner states (gEvtState).
enum : int {
  EVT_STATE_WAIT = 0,
  EVT_STATE_PUZZLE = 128,
  EVT_STATE_YESNO = 178,
  EVT_STATE_PORTS = 179,
  EVT_STATE_RUN = 255,
};

// Pending waits (EvtScript.Wait): 1-254 frames, or one of these.
constexpr uint8_t EVT_WAIT_KEY = 0;
constexpr uint8_t EVT_WAIT_VOICE = 255;

// Inputs seen released during a key wait (EvtScript.SeenUp).
enum : uint8_t {
  EVT_SEEN_CONFIRM = 1,
  EVT_SEEN_LEFT = 2,
  EVT_SEEN_CANCEL = 4,
  EVT_SEEN_RIGHT = 8,
};

// The interpreter's state. Positions are offsets into Buffer, so that no
// position can outlive the block it points into.
struct EvtScript {
  uint8_t* Buffer;  // the loaded script (PlatAlloc block); null when none
  uint32_t Size;
  int64_t Pos;                          // the next instruction; -1: the event is over
  uint32_t LoopStart[EVT_LOOP_LEVELS];  // the first instruction of each open loop's body
  uint8_t LoopCount[EVT_LOOP_LEVELS];   // rounds still to run; 0 endless
  int LoopDepth;
  uint8_t Wait;
  int VoiceWait;  // 1 once a voice wait has been serviced
  uint8_t SeenUp;
  int FadeMode;       // 0-6: the tint ramp EvtUpdate runs
  int WalkCountdown;  // frames left of a puzzle-walk step; -1 waiting for a direction
  int MenuX, MenuY;   // where the event scene draws the open menu
  int PortOfRow[EVT_PORT_ROWS];
};

extern EvtScript gEvtScript;
// 255 at program start.
extern int gEvtState;

// Frees the current script, loads "DATA\EVENT\SCR\<name>" (else the member of
// "DATA\EVENT\VSR.PAK") and seeks label 0; 1 even when neither holds the file
// (no script is loaded then). A null name changes nothing and gives 0. A
// script from a new block starts with no loop level open.
int EvtLoadScript(const char* name);
// Refreshes registers 0, 2, 3 and 8, then puts the position after the first
// FE label pair of the script: 1, or 0 with the position lost. 0 with nothing
// changed when no script is loaded.
int EvtSeekLabel(int label);
// Where a script was read from: the loose file's game path, or the archive's
// with the member's name.
struct EvtScriptFrom {
  std::string path, member;
};
// Reads a script file as EvtLoadScript finds it, into a new PlatAlloc block
// (one byte longer than the script); null, with *size 0, when neither holds it
// (said once on standard error). from, when given, receives where it was read.
uint8_t* EvtReadScriptFile(const char* name, uint32_t* size, EvtScriptFrom* from = nullptr);
// Says once on standard error that the script read from there is damaged: why.
void EvtScriptDamaged(const EvtScriptFrom& from, const std::string& why);
// A script that cannot be decoded: "Script Decode Error!!" on the debugger
// output, then EvtScriptDamaged when it was read from somewhere (from given).
void EvtScriptDecodeError(const EvtScriptFrom* from, const std::string& why);
// Where the script last loaded came from.
const EvtScriptFrom& EvtLoadedFrom();
// 1 when the script last loaded is the one of that name and an event of it
// ended on a script error.
int EvtScriptFailed(const char* name);
// The offset after the first FE label pair lying wholly inside the script; -1
// when there is none.
int64_t EvtFindLabel(const uint8_t* script, uint32_t size, int label);
// Whether the script holds any label pair (FE n) at all.
bool EvtHasLabels(const uint8_t* script, uint32_t size);
// Frees the buffer; the position is lost and the state is 255.
void EvtFreeScript();
// One pass: runs instructions until one yields. 0 when there is no script or
// the event ended in this call, else 1.
int EvtRun();
// The runner, once a frame while the event scene is current: services the
// pending wait or menu or runs a pass, then steps the tint ramp.
void EvtUpdate();
// 1 exactly when the script waits for a key (state 0 with Wait 0).
int EvtWaitsForKey();
// The key wait's test: an input counts once it has been seen released (bits
// kept in seenUp) and then gives a fresh press: confirm, left click, cancel or
// right click. seenUp is cleared when one counts.
bool EvtSeenUpPress(uint8_t& seenUp);

// A little-endian word operand.
inline uint16_t EvtWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// The port names of the port menu (Big5), by port 0-8 (8: "not boarding").
const char* EvtPortName(int port);

// The layout of an opcode: its mnemonic and operand kinds, one letter each:
// b byte, c signed byte, w word, h signed word, s string (whose field limit is
// in StringMax, in the order of the strings).
struct EvtOpLayout {
  uint8_t Op;
  const char* Name;
  const char* Operands;
  int StringMax[2];
};
// The layout of an opcode; null for a byte that is no opcode (FE included).
const EvtOpLayout* EvtGetOpLayout(uint8_t op);
// Every opcode's layout, in opcode order; *count gets their number (83).
const EvtOpLayout* EvtGetOpLayouts(int* count);

// The byte length of the instruction at pos of a script of size bytes: 0 when
// the byte is no opcode or the instruction runs past the end.
uint32_t EvtInstructionLength(const uint8_t* script, uint32_t size, uint32_t pos);
// The byte length of the instruction at pos whose operands are of these kinds
// (w and h a word, s a string up to its NUL, any other a byte): 0 when pos or
// an operand lies past the end.
uint32_t EvtOperandsLength(const char* kinds, const uint8_t* script, uint32_t size, uint32_t pos);
