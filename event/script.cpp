#include "event/script.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "event/field_link.h"
#include "event/movie.h"
#include "event/scene.h"
#include "event/script_scene.h"
#include "event/script_world.h"
#include "event/show.h"
#include "event/zoom.h"
#include "game/clock.h"
#include "game/gamestate.h"
#include "game/shell.h"
#include "game/story.h"
#include "game/winlist.h"
#include "media/display.h"
#include "media/input.h"
#include "media/pak.h"
#include "media/sound.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/testmode.h"
#include "platform/window.h"

EvtScript gEvtScript = [] {
  EvtScript s{};
  s.Pos = -1;
  return s;
}();
int gEvtState = EVT_STATE_RUN;

namespace {

constexpr const char* kLooseFolder = "DATA\\EVENT\\SCR\\";
constexpr const char* kArchive = "DATA\\EVENT\\VSR.PAK";
constexpr const char* kDecodeError = "Script Decode Error!!\n";

// The view-mode redraws the current pass has made since it last presented a
// frame of another kind (a fade's, a zoom's, a cut-in's), and the present
// count after the last of them.
int gPassRedraws = 0;
uint32_t gRedrawPresents = 0;

// Puzzle-walk cells: event type 16, panels 0-63 and the exit 128.
constexpr int kPuzzleCellType = 16;
constexpr int kPuzzlePanels = 64;
constexpr int kPuzzleExit = 128;
constexpr int kPuzzleStepFrames = 16;
constexpr int kPuzzleMouseReach = 16;
// The player's command strings of a walk step, up, down, left and right.
constexpr const char* kPuzzleWalk[4] = {"A12000000000000A04", "A08111111111111A00", "A10222222222222A02",
                                        "A14333333333333A06"};

constexpr int kPortMenuX = 64;
constexpr int kPortMenuY = 160;
constexpr int kPortMenuWidth = 128;
constexpr int kPortLastRow = 8;
// Big5 names of the ports 0-7, and of the last row (not boarding).
const char* const kPortNames[EVT_PORT_ROWS] = {
    "\xB1\x60\xB7\xC6", "\xAC\x7A\xB4\xE4", "\xAC\xC9\xB4\xE4", "\xA4\x70\xAA\x51\xAE\x71", "\xA4\x55\xC3\xF6",
    "\xA4\x70\xAD\xDC", "\xA4\x4B\xA5\x4E", "\xAA\x68\xAC\x7A", "\xA4\xA3\xB7\x66\xAD\xBC",
};

// How an instruction leaves the pass.
enum class Step { Next, Yield, Return1, Return0, Error };

EvtScript& S = gEvtScript;

// The pass ends with the event: the state is 255 before the scene is left,
// and nothing is touched afterwards, for the field may start the next event
// inside EvtSceneLeave.
int EvtEndEvent() {
  EvtTraceWorld("event ended");
  gEvtState = EVT_STATE_RUN;
  EvtSceneLeave();
  return 0;
}

// Where the current script came from, its name, whether an event of it ended
// on a script error, and why the last instruction that failed did.
EvtScriptFrom gFrom;
std::string gLoadedName;
bool gFailed = false;
std::string gStepError;

Step StepError(std::string why) {
  gStepError = std::move(why);
  return Step::Error;
}

// Why the instruction at pos cannot be read.
std::string Unreadable(uint32_t pos) {
  if (pos >= S.Size) return "it runs past the end of the script";
  char byte[8];
  std::snprintf(byte, sizeof byte, "0x%02X", S.Buffer[pos]);
  return EvtGetOpLayout(S.Buffer[pos]) ? std::string("instruction ") + byte + " is cut off by the end of the script"
                                       : std::string("byte ") + byte + " is no instruction";
}

// A script error: said once, on the debugger output as ever and on standard
// error with where; the event ends.
int EvtDecodeError(int64_t pos, const std::string& why) {
  EvtScriptDecodeError(&gFrom, "the event stops at byte " + std::to_string(pos) + ": " + why);
  gFailed = true;
  return EvtEndEvent();
}

// Reads a loose script whole; null when it cannot.
uint8_t* EvtReadLoose(const std::string& path, uint32_t* outSize) {
  PlatFile* f = PlatFileOpenRead(path.c_str());
  if (!f) return nullptr;
  const int64_t size = PlatFileSize(f);
  uint8_t* block = nullptr;
  bool ok = size >= 0 && size <= UINT32_MAX;
  if (ok) {
    // One byte more than the file, so that an empty file still gives a block.
    block = static_cast<uint8_t*>(PlatAlloc(static_cast<size_t>(size) + 1, true));
    ok = block && PlatFileRead(f, block, static_cast<size_t>(size)) == static_cast<size_t>(size);
  }
  PlatFileClose(f);
  if (!ok) {
    PlatFree(block);
    return nullptr;
  }
  *outSize = static_cast<uint32_t>(size);
  return block;
}

Step EvtOpWait(const uint8_t* in) {
  gEvtState = EVT_STATE_WAIT;
  S.Wait = in[1];
  // A press made before the wait, also one made while this pass ran (a fade,
  // a zoom, a cut-in), does not end it.
  InpDiscardPress(INP_KEY_CONFIRM);
  InpDiscardPress(INP_KEY_CANCEL);
  return Step::Yield;
}

Step EvtOpChain(const uint8_t* in) {
  const int label = in[1];
  const char* file = reinterpret_cast<const char*>(in + 2);
  const std::string name(file, strnlen(file, EVT_SCRIPT_NAME_MAX));
  if (name.empty() || name[0] != '!') {
    EvtFreeScript();
    EvtLoadScript(name.c_str());
  }
  EvtSeekLabel(label);
  return Step::Next;
}

Step EvtOpSetReg(const uint8_t* in) {
  gEvtReg[in[1]] = in[2];
  return Step::Next;
}

Step EvtOpLoadFlag(const uint8_t* in) {
  gEvtReg[in[1]] = gStoryFlags[in[2]];
  return Step::Next;
}

Step EvtOpQuit(uint32_t pos) {
  S.Pos = pos;
  gAppReady = 0;
  PlatSendMessage(gMainWnd, PLAT_MSG_CLOSE, 0, 0);
  return Step::Return1;
}

// The view mode with its frame redraws; the puzzle-walk modes then start the
// walk or reset its board.
Step EvtOpViewMode(const uint8_t* in) {
  const int mode = in[1];
  if (GfxPresentCount() != gRedrawPresents) gPassRedraws = 0;
  gPassRedraws += EvtViewModeRedraws(EvtSetViewMode(mode), mode);
  gRedrawPresents = GfxPresentCount();
  if (mode != EVT_VIEW_PUZZLE_WALK && mode != EVT_VIEW_PUZZLE_RESET) return Step::Next;
  EvtFieldPuzzleReset();
  S.WalkCountdown = -1;
  if (mode == EVT_VIEW_PUZZLE_RESET) {
    gEvtState = EVT_STATE_RUN;
    return Step::Next;
  }
  gEvtState = EVT_STATE_PUZZLE;
  return Step::Yield;
}

// Story byte 0 set to 255 starts the ending: the event is over, and the field
// is left behind without running, so that it starts no event of its own.
Step EvtOpSetFlag(const uint8_t* in) {
  const uint8_t flag = in[1], value = in[2];
  gStoryFlags[flag] = value;
  if (flag != 0 || value != 255) return Step::Next;
  EvtFreeScript();
  EvtSceneLeave(0);
  ShowSceneEnter(SHOW_ENDING);
  return Step::Return1;
}

Step EvtOpYesNo(const uint8_t* in) {
  S.MenuX = EvtWord(in + 1);
  S.MenuY = EvtWord(in + 3);
  WinListFree(gEvtSceneCtx.Menu);
  gEvtSceneCtx.Menu = WinListCreateYesNo();
  gEvtState = EVT_STATE_YESNO;
  return Step::Yield;
}

Step EvtOpPortMenu(const uint8_t* in) {
  const int mask = in[1];
  const char* rows[EVT_PORT_ROWS];
  int count = 0;
  for (int port = 0; port < kPortLastRow; ++port) {
    if (!(mask & (1 << port))) continue;
    S.PortOfRow[count] = port;
    rows[count++] = kPortNames[port];
  }
  S.PortOfRow[count] = kPortLastRow;
  rows[count++] = kPortNames[kPortLastRow];
  WinListFree(gEvtSceneCtx.Menu);
  gEvtSceneCtx.Menu = WinListCreate(count, kPortMenuWidth, count * WINLIST_ROW_H + 16, rows, nullptr, nullptr);
  S.MenuX = kPortMenuX;
  S.MenuY = kPortMenuY;
  gEvtState = EVT_STATE_PORTS;
  return Step::Yield;
}

bool EvtCondition(int x, int v, int cmp) {
  switch (cmp) {
    case 0: return x == v;
    case 1: return x > v;
    case 2: return x < v;
    case 3: return x >= v;
    case 4: return x <= v;
    default: return false;
  }
}

// IF: a false condition skips to after the matching end of the block,
// stepping over whole instructions so that operand bytes never count.
Step EvtIfSkip(const uint8_t* in) {
  if (EvtCondition(gEvtReg[in[1]], in[2], in[3])) return Step::Next;
  uint32_t at = static_cast<uint32_t>(S.Pos);
  for (int depth = 1; depth > 0;) {
    const uint32_t len = EvtInstructionLength(S.Buffer, S.Size, at);
    if (!len) return StepError("its false IF block has no end: at byte " + std::to_string(at) + ", " + Unreadable(at));
    if (S.Buffer[at] == 0xF3) ++depth;
    if (S.Buffer[at] == 0xF4) --depth;
    at += len;
  }
  S.Pos = at;
  return Step::Next;
}

Step EvtOpLoop(const uint8_t* in) {
  if (S.LoopDepth >= EVT_LOOP_LEVELS) return StepError("a ninth loop is opened inside eight");
  S.LoopStart[S.LoopDepth] = static_cast<uint32_t>(S.Pos);
  S.LoopCount[S.LoopDepth] = in[1];
  ++S.LoopDepth;
  return Step::Next;
}

Step EvtOpNext() {
  if (S.LoopDepth <= 0) return StepError("a loop is closed that was never opened");
  const int k = S.LoopDepth - 1;
  if (S.LoopStart[k] > S.Size) return StepError("the loop's start lies past the end of the script");
  if (S.LoopCount[k] == 0) {
    S.Pos = S.LoopStart[k];
  } else if (--S.LoopCount[k] == 0) {
    --S.LoopDepth;
  } else {
    S.Pos = S.LoopStart[k];
  }
  return Step::Next;
}

// One instruction at pos (already measured: len bytes, all inside the script).
Step EvtStep(uint32_t pos, uint32_t len) {
  const uint8_t* in = S.Buffer + pos;
  S.Pos = pos + len;
  switch (in[0]) {
    case 0x00: return EvtOpWait(in);
    case 0x01: return EvtOpChain(in);
    case 0x02: return EvtOpSetReg(in);
    case 0x03: return EvtOpLoadFlag(in);
    case 0x08: return EvtOpQuit(pos);
    case 0x20: return EvtOpViewMode(in);
    case 0xB1: return EvtOpSetFlag(in);
    case 0xB2: return EvtOpYesNo(in);
    case 0xB3: return EvtOpPortMenu(in);
    case 0xF0: return EvtOpLoop(in);
    case 0xF1: return EvtOpNext();
    case 0xF3: return EvtIfSkip(in);
    case 0xF4: return Step::Next;
    case 0xFF: return Step::Return0;
    default: break;
  }
  switch (EvtRunWorldOp(in)) {
    case EvtWorldStep::Next: return Step::Next;
    // Shop, save, battle and minigame hand the frame to another scene.
    case EvtWorldStep::EndPass: return Step::Return1;
    case EvtWorldStep::NotWorld: break;
  }
  EvtRunSceneOp(in);
  return Step::Next;
}

void EvtResume() {
  if (S.VoiceWait == 1 || S.Wait == EVT_WAIT_VOICE) SndStopWave(0);
  S.VoiceWait = 0;
  EvtRun();
}

// A key wait: an input counts only once it has been seen released during the
// wait, so a key held since before the wait never ends it.
bool EvtKeyWaitEnded() { return EvtSeenUpPress(S.SeenUp); }

void EvtWaitUpdate() {
  if (S.Wait == EVT_WAIT_VOICE) {
    S.VoiceWait = 1;
    if (!SndIsWavePlaying(0)) {
      if (gWordSkip == 1) {
        S.Wait = EVT_WAIT_KEY;
        return;
      }
      S.SeenUp = 0;
      SndStopWave(0);
      EvtRun();
      return;
    }
  } else if (S.Wait != EVT_WAIT_KEY) {
    if (--S.Wait == 0) EvtResume();
    return;
  }
  if (EvtKeyWaitEnded()) EvtResume();
}

void EvtYesNoWait() {
  WinList*& menu = gEvtSceneCtx.Menu;
  if (!WinListInput(menu)) return;
  gEvtReg[EVT_REG_ANSWER] = menu->Cursor == 0 ? 1 : 0;
  WinListFree(menu);
  menu = nullptr;
  EvtRun();
}

void EvtPortMenuWait() {
  WinList*& menu = gEvtSceneCtx.Menu;
  if (!WinListInput(menu)) return;
  const int row = menu->Cursor;
  gEvtReg[EVT_REG_ANSWER] = static_cast<uint8_t>(row >= 0 && row < EVT_PORT_ROWS ? S.PortOfRow[row] : kPortLastRow);
  WinListFree(menu);
  menu = nullptr;
  EvtRun();
}

// Up with down, or left with right, cancel each other.
int EvtPuzzleKeyDir() {
  int bits = EvtFieldReadDirInput() & 0x0F;
  if ((bits & 3) == 3) bits &= ~3;
  if ((bits & 12) == 12) bits &= ~12;
  return bits;
}

// While the left button is held: the directions from the player towards the
// pointer, on each axis where it is more than 16 pixels away.
int EvtPuzzleMouseDir() {
  int px = 0, py = 0;
  if (!InpGetMouseButton(0) || !EvtFieldPlayerScreenPos(&px, &py)) return 0;
  const int dx = InpGetMouseX() - px, dy = InpGetMouseY() - py;
  int bits = 0;
  if (dy > kPuzzleMouseReach) bits |= 2;
  if (dy < -kPuzzleMouseReach) bits |= 1;
  if (dx > kPuzzleMouseReach) bits |= 8;
  if (dx < -kPuzzleMouseReach) bits |= 4;
  return bits;
}

void EvtPuzzleEnd(int answer) {
  gEvtReg[EVT_REG_ANSWER] = static_cast<uint8_t>(answer);
  gEvtState = EVT_STATE_RUN;
}

void EvtPuzzleWalk() {
  if (S.WalkCountdown > 0) {
    --S.WalkCountdown;
    return;
  }
  int type = 0, cell = 0;
  // Off the puzzle's cells there is no board to walk: the walk is stuck.
  if (!EvtFieldPlayerCell(&type, &cell) || type != kPuzzleCellType ||
      !((cell >= 0 && cell < kPuzzlePanels) || cell == kPuzzleExit)) {
    EvtPuzzleEnd(1);
    return;
  }
  if (S.WalkCountdown == 0) {
    if (!EvtFieldPuzzleStep(cell)) {
      EvtPuzzleEnd(0);
      return;
    }
    S.WalkCountdown = -1;
  }
  int bits = EvtPuzzleKeyDir();
  if (!bits) bits = EvtPuzzleMouseDir();
  const int allowed = EvtFieldPuzzleAllowed(cell, bits);
  if (allowed == 0) return;
  if (allowed == 255) {
    EvtPuzzleEnd(1);
    return;
  }
  for (int dir = 0; dir < 4; ++dir) {
    if (!(allowed & (1 << dir))) continue;
    EvtFieldSetPlayerScript(kPuzzleWalk[dir]);
    S.WalkCountdown = kPuzzleStepFrames;
    return;
  }
}

}  // namespace

bool EvtSeenUpPress(uint8_t& seenUp) {
  if (InpGetKeyState(INP_KEY_CONFIRM) == INP_UP) seenUp |= EVT_SEEN_CONFIRM;
  if (!InpGetMouseButton(0)) seenUp |= EVT_SEEN_LEFT;
  if (InpGetKeyState(INP_KEY_CANCEL) == INP_UP) seenUp |= EVT_SEEN_CANCEL;
  if (!InpGetMouseButton(1)) seenUp |= EVT_SEEN_RIGHT;
  const bool ended = ((seenUp & EVT_SEEN_CONFIRM) && InpIsKeyPressed(INP_KEY_CONFIRM)) ||
                     ((seenUp & EVT_SEEN_LEFT) && InpGetMouseButton(2)) ||
                     ((seenUp & EVT_SEEN_CANCEL) && InpIsKeyPressed(INP_KEY_CANCEL)) ||
                     ((seenUp & EVT_SEEN_RIGHT) && InpGetMouseButton(3));
  if (ended) seenUp = 0;
  return ended;
}

int EvtLoadScript(const char* name) {
  if (!name) return 0;
  if (S.Buffer) EvtFreeScript();
  // Loop levels of the script freed name positions in it.
  S.LoopDepth = 0;
  S.Size = 0;
  gLoadedName = name;
  gFailed = false;
  S.Buffer = EvtReadScriptFile(name, &S.Size, &gFrom);
  EvtSeekLabel(0);
  return 1;
}

uint8_t* EvtReadScriptFile(const char* name, uint32_t* size, EvtScriptFrom* from) {
  *size = 0;
  const std::string loose = std::string(kLooseFolder) + name;
  if (from) *from = {loose, {}};
  if (uint8_t* block = EvtReadLoose(loose, size)) return block;
  PlatLoadFailed(loose.c_str(), nullptr, PLAT_LOAD_UNUSABLE, nullptr, true);
  if (from) *from = {kArchive, name};
  std::string cutShort;
  uint8_t* block = PakReadFile(kArchive, name, &cutShort);
  if (block && PakGetLastSize() == 0) {
    // A member of no bytes holds no event.
    PlatFree(block);
    PlatLoadFailed(kArchive, name, PLAT_LOAD_TRUNCATED, "the member is empty");
    return nullptr;
  }
  if (block) PakSayIfCutShort(kArchive, name, cutShort);
  *size = block ? PakGetLastSize() : 0;
  return block;
}

void EvtScriptDamaged(const EvtScriptFrom& from, const std::string& why) {
  PlatDataDamaged(from.path.c_str(), from.member.empty() ? nullptr : from.member.c_str(), why.c_str());
}

void EvtScriptDecodeError(const EvtScriptFrom* from, const std::string& why) {
  PlatDebugOutput(kDecodeError);
  if (from) EvtScriptDamaged(*from, why);
}

const EvtScriptFrom& EvtLoadedFrom() { return gFrom; }

int EvtScriptFailed(const char* name) { return gFailed && name && PlatStrICmp(gLoadedName.c_str(), name) == 0 ? 1 : 0; }

int64_t EvtFindLabel(const uint8_t* script, uint32_t size, int label) {
  const uint8_t want = static_cast<uint8_t>(label);
  for (uint32_t i = 0; script && i + 1 < size;) {
    const void* hit = std::memchr(script + i, EVT_LABEL_BYTE, size - 1 - i);
    if (!hit) break;
    i = static_cast<uint32_t>(static_cast<const uint8_t*>(hit) - script);
    if (script[i + 1] == want) return i + 2;
    ++i;
  }
  return -1;
}

bool EvtHasLabels(const uint8_t* script, uint32_t size) {
  return script && size >= 2 && std::memchr(script, EVT_LABEL_BYTE, size - 1) != nullptr;
}

int EvtSeekLabel(int label) {
  if (!S.Buffer) return 0;
  EvtRefreshRegisters(EvtFieldMapId(), gClock);
  S.Pos = EvtFindLabel(S.Buffer, S.Size, label);
  return S.Pos >= 0 ? 1 : 0;
}

void EvtFreeScript() {
  PlatFree(S.Buffer);
  S.Buffer = nullptr;
  S.Pos = -1;
  gEvtState = EVT_STATE_RUN;
}

int EvtRun() {
  if (!S.Buffer) return EvtEndEvent();
  gPassRedraws = 0;
  const uint32_t presents = GfxPresentCount();
  gRedrawPresents = presents;
  // Tests and fuzz targets may lower the bounds in test mode.
  const uint32_t frames =
      static_cast<uint32_t>(PlatTestKnob(&PlatTestKnobs::eventPassFrames, static_cast<int>(EVT_PASS_FRAMES)));
  for (int budget = PlatTestKnob(&PlatTestKnobs::eventPassBudget, EVT_PASS_BUDGET);; --budget) {
    if (S.Pos < 0) {
      EvtFreeScript();
      return EvtEndEvent();
    }
    // A pass that never yields ends as a script error.
    if (budget == 0 || gPassRedraws > EVT_PASS_REDRAWS || GfxPresentCount() - presents > frames)
      return EvtDecodeError(S.Pos, "it runs on and on without waiting");
    const uint32_t pos = static_cast<uint32_t>(S.Pos);
    const uint32_t len = EvtInstructionLength(S.Buffer, S.Size, pos);
    if (!len) return EvtDecodeError(pos, Unreadable(pos));
    switch (EvtStep(pos, len)) {
      case Step::Next: break;
      case Step::Yield:
      case Step::Return1: return 1;
      case Step::Return0: return EvtEndEvent();
      case Step::Error: S.Pos = pos; return EvtDecodeError(pos, gStepError);
    }
  }
}

void EvtUpdate() {
  switch (gEvtState) {
    case EVT_STATE_WAIT: EvtWaitUpdate(); break;
    case EVT_STATE_PUZZLE: EvtPuzzleWalk(); break;
    case EVT_STATE_YESNO: EvtYesNoWait(); break;
    case EVT_STATE_PORTS: EvtPortMenuWait(); break;
    default: EvtRun(); break;
  }
  int& tint = gEvtSceneCtx.Tint;
  switch (S.FadeMode) {
    case 1: tint = tint + 1 > 0 ? 0 : tint + 1; break;
    case 2: tint = tint - 1 < -31 ? -31 : tint - 1; break;
    case 3: tint = tint - 1 < 0 ? 0 : tint - 1; break;
    case 4: tint = tint + 1 > 31 ? 31 : tint + 1; break;
    case 5: tint = -31; break;
    case 6: tint = 31; break;
    default: break;
  }
}

int EvtWaitsForKey() { return gEvtState == EVT_STATE_WAIT && S.Wait == EVT_WAIT_KEY ? 1 : 0; }

const char* EvtPortName(int port) { return port >= 0 && port < EVT_PORT_ROWS ? kPortNames[port] : nullptr; }
