/*
 * Plays the byte-code script that presents each queued action, across battle phases 3 and 4.
 * BattPhaseActionStart reads the current queue row, clears the previous script, then loads the
 * actor's own script or the common one and seeks the label for the action's kind. BattPhaseAction
 * runs every frame. It counts down any wait, runs opcodes until a handler waits or the script
 * ends, and ticks the movers, objects, popups, zoom and colour effects. Once gBattScrRunning falls
 * to 0, it flashes the status labels taken from the receive records, then calls BattScrFinish. The
 * script bytes, program counter and loop stack are globals that the opcode handlers read and
 * change.
 */
#include "battle/action_script.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "battle/camera.h"
#include "battle/debug.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/scene.h"
#include "battle/script_ops.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "battle/view.h"
#include "media/acf.h"
#include "media/image.h"
#include "media/input.h"
#include "media/pak.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/testmode.h"

std::vector<uint8_t> gBattScrBuf;
bool gBattScrLoaded = false;
uint32_t gBattScrSize = 0;
// Starts with no position, so a BattScrRun before any load aborts at once.
uint32_t gBattScrPc = BSCR_NO_PC;
int gBattScrState = BSCR_RUNNING;
uint8_t gBattScrWaitFrames = 0;
uint32_t gBattScrLoopRet[BSCR_LOOP_LEVELS];
uint8_t gBattScrLoopCount[BSCR_LOOP_LEVELS];
int gBattScrLoopDepth = 0;
int gBattScrRunning = 0;
int gBattScrShared = 0;
int gBattScrMagicNo = 0;
int gBattScrItemNo = 0;
int gBattPartyStatusFlash[4][BATT_FLASH_COLUMNS];
int gBattEnemyStatusFlash[6][BATT_FLASH_COLUMNS];
int gBattStatusFlashTimer = 0;
// 1 means the status flags are still to be collected when the current script ends; 0 once they
// were taken for this action.
int gBattStatusFlashArmed = 1;
int gBattPartyMotion6Done[4];
int gBattEnemyMotion6Done[6];
BattFxObj gBattFxObj[BATT_FX_OBJECTS];
BattMover gBattMover[BATT_MOVERS];

// Fixed home places; the current positions below start equal to them, and AllHome copies them back
// after every script.
const int gBattPartyHomeX[4] = {448, 480, 544, 576};
const int gBattPartyHomeY[4] = {328, 360, 312, 344};
const int gBattEnemyHomeX[6] = {240, 216, 192, 136, 112, 88};
const int gBattEnemyHomeY[6] = {296, 328, 360, 288, 320, 352};
int gBattPartyX[4] = {448, 480, 544, 576};
int gBattPartyY[4] = {328, 360, 312, 344};
int gBattEnemyX[6] = {240, 216, 192, 136, 112, 88};
int gBattEnemyY[6] = {296, 328, 360, 288, 320, 352};

namespace {

constexpr const char* kScriptFolder = "DATA\\Battle\\Scr\\";
constexpr const char* kScriptArchive = "DATA\\Battle\\Scr\\BatVsr.PAK";
constexpr const char* kCommonScript = "BattSCom.vsr";
// Column c of a flash row is set when the receive record's RAddStatus has bit kFlashBits[c].
constexpr uint16_t kFlashBits[BATT_FLASH_COLUMNS] = {0x0001, 0x0002, 0x0100, 0x0200, 0x0400, 0x0800};
// Bounds on row->Param for technique and item actions, so a bad parameter starts no script.
constexpr int kTechniqueSlots = 16;
constexpr int kItemSlots = 4;

// Where the loaded script was read from: a loose file, or an archive's member.
std::string gFromPath, gFromMember;

// Puts the new script in place of the old one: loop stack empty, label 0.
int Install(std::vector<uint8_t>&& bytes) {
  // The loop stack is emptied because its saved returns are offsets into the replaced buffer.
  gBattScrBuf = std::move(bytes);
  // The size is capped to fit the 32-bit program counter.
  gBattScrSize = static_cast<uint32_t>(std::min<size_t>(gBattScrBuf.size(), UINT32_MAX));
  gBattScrLoaded = true;
  gBattScrLoopDepth = 0;
  // Label 0 is the default entry; Start seeks the action's label afterwards, and a missing label 0
  // still counts as loaded.
  BattScrGotoLabel(0);
  return 1;
}

void DropScript() {
  gBattScrBuf.clear();
  // Frees the buffer's memory as well as emptying it, so a dropped script holds nothing between
  // actions.
  gBattScrBuf.shrink_to_fit();
  gBattScrLoaded = false;
  gBattScrSize = 0;
  // With no position, the next BattScrRun aborts instead of running stale offsets.
  gBattScrPc = BSCR_NO_PC;
  gBattScrLoopDepth = 0;
}

void AllHome() {
  std::copy(std::begin(gBattPartyHomeX), std::end(gBattPartyHomeX), gBattPartyX);
  std::copy(std::begin(gBattPartyHomeY), std::end(gBattPartyHomeY), gBattPartyY);
  std::copy(std::begin(gBattEnemyHomeX), std::end(gBattEnemyHomeX), gBattEnemyX);
  std::copy(std::begin(gBattEnemyHomeY), std::end(gBattEnemyHomeY), gBattEnemyY);
}

// The actor's own script name, bounded by its field.
std::string OwnScript(const BattChar& c) {
  // strnlen keeps a name that fills its field with no NUL inside the field.
  return std::string(c.ScriptName, strnlen(c.ScriptName, sizeof c.ScriptName));
}

// Loads the file and seeks the label, as the trace shows.
void Start(const std::string& file, int label) {
  // A negative label means no seek. The script then stays at label 0 and counts as found, so the
  // trace reports nothing missing.
  const int loaded = BattScrLoad(file.c_str());
  const int found = label >= 0 && loaded ? BattScrSeekActionLabel(label) : loaded;
  PlatTestTrace("battle script " + file + (loaded ? "" : " missing") + " label " +
                std::to_string(label < 0 ? 0 : label) + (loaded && !found ? " missing" : ""));
}

}  // namespace

int BattPhaseActionStart() {
  gBattScrShared = 0;
  std::memset(gBattPartyMotion6Done, 0, sizeof gBattPartyMotion6Done);
  std::memset(gBattEnemyMotion6Done, 0, sizeof gBattEnemyMotion6Done);
  // In debug detail mode, the action waits in phase 3 until the confirm key is pressed, one check
  // per frame.
  if (gBattDebugDetail && !InpIsKeyPressed(INP_KEY_CONFIRM)) return 1;
  const int r = gBattActionCur;
  BattAction* row = r >= 0 && r < BATT_QUEUE_ROWS ? &gBattActions[r] : nullptr;
  const int kind = row ? row->Kind : -1;
  // A missing row, a flight, or a kind outside the scripted range ends the action here, without a
  // script and without entering phase 4.
  if (!row || kind == ACT_FLEE || kind < 0 || kind > ACT_COUNTER_NOTICE) {
    gBattEndResult = BattEndAction();
    return 1;
  }
  const int side = gBattActorSide[r], index = gBattActorIndex[r];
  BattChar* actor = nullptr;
  if (side == SIDE_PARTY && index >= 0 && index < BATT_PARTY_SLOTS) actor = &gBattParty[index];
  if (side == SIDE_ENEMY && index >= 0 && index < BATT_ENEMY_SLOTS) actor = &gBattEnemies[index];
  // A row that names no script of its own (no such actor, technique slot,
  // item slot or magic) is shown by none: the action ends on its first frame.
  BattScrReset();
  // BattScrReset above leaves the program counter at BSCR_NO_PC. Any case below that starts no
  // script therefore makes the first BattScrRun abort and clear gBattScrRunning.
  switch (kind) {
    case ACT_ATTACK:
      if (actor) Start(OwnScript(*actor), BSCR_LABEL_ATTACK);
      break;
    case ACT_TECHNIQUE:
      // The low byte of the technique slot is the label in the actor's script; a slot holding
      // 0x0105 seeks label 5.
      if (actor && row->Param >= 0 && row->Param < kTechniqueSlots)
        Start(OwnScript(*actor), actor->Techniques[row->Param] & 0xFF);
      break;
    case ACT_MAGIC: {
      const uint16_t magic = actor ? BattMagicNth(actor, row->Param) : SKILL_NONE;
      if (magic == SKILL_NONE) break;
      // Stored before the load so the magic opcodes can find the number while the script runs.
      gBattScrMagicNo = magic;
      Start(OwnScript(*actor), BSCR_LABEL_MAGIC);
      break;
    }
    case ACT_ITEM:
      if (actor && row->Param >= 0 && row->Param < kItemSlots) {
        gBattScrItemNo = actor->BattleItems[row->Param];
        // The slot is emptied to 0xFFFF as the item is used, before its script plays; the item
        // number survives in gBattScrItemNo.
        actor->BattleItems[row->Param] = 0xFFFF;
        Start(OwnScript(*actor), BSCR_LABEL_ITEM);
      }
      break;
    case ACT_GUARD:
      // The guard kind is clamped into 0-2 and written back into the row, so later readers see the
      // same kind the label was chosen by.
      row->Param = std::clamp(row->Param, 0, 2);
      if (actor) Start(OwnScript(*actor), BSCR_LABEL_GUARD + row->Param);
      break;
    case ACT_GUARD_END:
      // A guard end of any other kind passes -1, which seeks nothing and leaves the common script
      // at label 0.
      Start(kCommonScript, row->Param == GUARD_DEFEND ? BSCR_COM_DEFEND_END
                           : row->Param == GUARD_HIDE ? BSCR_COM_HIDE_END
                                                      : -1);
      break;
    case ACT_POISON:
      // The poison turn is counted before its common script plays.
      ++gBattPoisonTurn;
      Start(kCommonScript, BSCR_COM_POISON);
      break;
    case ACT_RESTORE: Start(kCommonScript, BSCR_COM_RESTORE); break;
    case ACT_COUNTER_NOTICE: Start(kCommonScript, BSCR_COM_COUNTER); break;
    default: break;
  }
  // Set even when no script was started; the first BattScrRun then clears it, and the action moves
  // to the status flashes.
  gBattScrRunning = 1;
  gBattPhase = BATT_PHASE_ACTION;
  return 1;
}

int BattPhaseAction() {
  // The wait is counted before running, so the frame a wait expires also runs the next opcodes.
  if (gBattScrState == BSCR_WAITING) BattScrTickWait();
  if (gBattScrState == BSCR_RUNNING) BattScrRun();
  // A critical hit zooms in once: from the whole view to a 288 by 152 rectangle centred on the
  // target, 64 pixels higher, over 16 steps. For a target at (200,300), the rectangle starts at
  // (56,160) before it is kept inside the view.
  if (gBattCritical == 1) {
    BattZoomSetFrom(0, BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H);
    BattZoomRewind();
    BattZoomSetSteps(16);
    BattZoomSetTo(2, 0, -64, 288, 152);
    BattZoomStart();
    gBattCritical = 0;
  }
  // These ticks run every frame, both while the script runs and while the labels flash.
  BattScrTickMovers();
  BattScrTickObjects();
  BattScrTickResults();
  BattZoomTick();
  BattScrTickPaletteCycles();
  BattScrTickBrightness();
  BattColourFxTick();
  BattOverlayFadeTick();
  // Nothing below runs until the script has ended.
  if (gBattScrRunning == 1) return 1;
  if (gBattStatusFlashArmed) {
    const auto collect = [](const ReceiveStatus* recv, int(*flash)[BATT_FLASH_COLUMNS], int count) {
      for (int i = 0; i < count; ++i)
        for (int c = 0; c < BATT_FLASH_COLUMNS; ++c)
          if (recv[i].RAddStatus & kFlashBits[c]) {
            flash[i][c] = 1;
            // The timer is set only when some bit is found. With no bit it stays 0, the
            // pre-decrement below makes it -1, and the action finishes on the same frame.
            gBattStatusFlashTimer = BATT_FLASH_FRAMES;
          }
    };
    collect(PReceiveStatus, gBattPartyStatusFlash, BATT_PARTY_SLOTS);
    collect(EReceiveStatus, gBattEnemyStatusFlash, BATT_ENEMY_SLOTS);
    gBattStatusFlashArmed = 0;
  }
  // With a flag set, the collecting frame leaves 31 and later frames count down to 0, so the
  // labels show for 32 frames in all.
  if (--gBattStatusFlashTimer > 0) return 1;
  // Setting running back to 1 makes any further call return at the check above, before the flash
  // code, until the next action starts.
  gBattScrRunning = 1;
  gBattStatusFlashArmed = 1;
  std::memset(gBattPartyStatusFlash, 0, sizeof gBattPartyStatusFlash);
  std::memset(gBattEnemyStatusFlash, 0, sizeof gBattEnemyStatusFlash);
  gBattStatusFlashTimer = 0;
  BattScrFinish();
  return 1;
}

int BattScrLoad(const char* name) {
  // The old script, its objects and the overlay are freed before the new file is read; a failed
  // load therefore leaves nothing loaded.
  if (gBattScrLoaded) BattScrReset();
  const std::string path = kScriptFolder + std::string(name ? name : "");
  std::vector<uint8_t> bytes;
  // A null name reports the bare folder path as the file that failed.
  if (!name || !PlatFileReadAll(path.c_str(), &bytes)) {
    PlatLoadFailed(path.c_str(), nullptr, PLAT_LOAD_UNUSABLE, nullptr);
    return 0;
  }
  // Remembered so BattScrFault can name the file that holds a fault.
  gFromPath = path;
  gFromMember.clear();
  return Install(std::move(bytes));
}

int BattScrLoadPak(const char* name) {
  if (gBattScrLoaded) BattScrReset();
  std::string cutShort;
  uint8_t* block = name ? PakReadFile(kScriptArchive, name, &cutShort) : nullptr;
  if (!block) return 0;
  PakSayIfCutShort(kScriptArchive, name, cutShort);
  gFromPath = kScriptArchive;
  gFromMember = name;
  // The member's size comes from PakGetLastSize after the read; the bytes are copied and the block
  // freed, so the script owns its own buffer.
  std::vector<uint8_t> bytes(block, block + PakGetLastSize());
  PlatFree(block);
  return Install(std::move(bytes));
}

int BattScrGotoLabel(int label) {
  if (!gBattScrLoaded) return 0;
  // The position is cleared first, so a failed seek leaves BSCR_NO_PC.
  gBattScrPc = BSCR_NO_PC;
  // A linear scan from the start in which the first match wins; the label is compared as a byte,
  // so 0x1FA matches FA. A script of fewer than 2 bytes finds no label.
  for (uint32_t p = 0; p + 1 < gBattScrSize; ++p)
    if (gBattScrBuf[p] == BSCR_LABEL && gBattScrBuf[p + 1] == static_cast<uint8_t>(label)) {
      // For the bytes FE 03 at the start, a seek for label 3 sets the program counter to 2.
      gBattScrPc = p + 2;
      return 1;
    }
  return 0;
}

int BattScrAbort() {
  gBattScrRunning = 0;
  gBattScrPc = BSCR_NO_PC;
  return 0;
}

int BattScrFault(const std::string& why) {
  // A loose file has no member name and passes null in its place.
  if (gBattScrLoaded)
    PlatDataDamaged(gFromPath.c_str(), gFromMember.empty() ? nullptr : gFromMember.c_str(), why.c_str());
  return BattScrAbort();
}

int BattScrSeekActionLabel(int label) {
  if (BattScrGotoLabel(label)) return 1;
  BattScrFault("it has no label " + std::to_string(label) + " for an action; the action goes on without its script");
  return 0;
}

int BattScrRun() {
  // A fuzz target may lower the bound in test mode.
  for (int budget = PlatTestKnob(&PlatTestKnobs::battleScriptBudget, BSCR_RUN_BUDGET); budget > 0; --budget) {
    // Checked on every pass, because a handler may drop the script or clear the position.
    if (!gBattScrLoaded || gBattScrPc == BSCR_NO_PC) return BattScrAbort();
    const uint32_t at = gBattScrPc;
    // The program counter stays on the end byte, so later runs end again at once.
    if (at < gBattScrSize && gBattScrBuf[at] == BSCR_END) {
      gBattScrRunning = 0;
      return 0;
    }
    const BattScrOpLayout* op = at < gBattScrSize ? BattScrGetOpLayout(gBattScrBuf[at]) : nullptr;
    // A byte that is no opcode, or an instruction cut off by the end.
    if (!op || BattScrInstructionLength(gBattScrBuf.data(), gBattScrSize, at) == 0) {
      std::string what = "it runs past the end of the script";
      if (at < gBattScrSize) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", gBattScrBuf[at]);
        what = op ? std::string("instruction ") + byte + " is cut off by the end"
                  : std::string("byte ") + byte + " is no instruction";
      }
      return BattScrFault("the action's script stops at byte " + std::to_string(at) + ": " + what);
    }
    // The counter is moved past the opcode before the handler runs, so the handler reads its
    // operands from gBattScrPc.
    ++gBattScrPc;
    // A handler returns 0 to stop this run: a wait returns 1, and an abort that cleared the
    // position returns 0.
    if (op->Handler() == 0) return gBattScrPc == BSCR_NO_PC ? 0 : 1;
  }
  // A run that never waits.
  return BattScrFault("the action's script runs on and on without waiting, at byte " + std::to_string(gBattScrPc));
}

int BattScrReset() {
  gBattScrState = BSCR_RUNNING;
  DropScript();
  // Only objects holding an animation are freed and zeroed; an object without one keeps its fields
  // until BattScrResetState.
  for (BattFxObj& o : gBattFxObj) {
    if (!o.Anim) continue;
    AcfAnimFree(o.Anim);
    o = {};
  }
  // Each box is cleared except its colour, which outlives the action.
  for (BattMsgBox& m : gBattMsgBoxes) {
    const int32_t colour = m.Colour;
    m = {};
    m.Colour = colour;
  }
  // Positions moved by movers or handlers snap back to the home places.
  AllHome();
  GfxFreeImage(gBattOverlayImage);
  gBattOverlayImage = nullptr;
  gBattOverlayShown = 0;
  gBattOverlayLevel = 0;
  return 1;
}

int BattScrFinish() {
  gBattScrState = BSCR_RUNNING;
  BattScrReset();
  BattZoomStop();
  // Waits 2 frames before BattEndAction's result is acted on.
  gBattSettleDelay = 2;
  gBattEndResult = BattEndAction();
  return 0;
}

int BattScrResetState() {
  BattScrReset();
  // Unlike BattScrReset, this clears every object, including those that never had an animation.
  for (BattFxObj& o : gBattFxObj) o = {};
  for (BattMover& m : gBattMover) m = {};
  for (BattPopup* side : {gBattPartyPopups, gBattEnemyPopups}) {
    const int n = side == gBattPartyPopups ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS;
    for (int i = 0; i < n; ++i) {
      side[i] = {};
      side[i].Done = 1;
      for (BattPopupEntry& e : side[i].Entries) e.Done = 1;
      // Current 3 is past the three entries, so BattScrTickResults treats each popup as finished.
      side[i].Current = 3;
    }
  }
  // Cleared fully, colour included, unlike BattScrReset.
  for (BattMsgBox& m : gBattMsgBoxes) m = {};
  gBattScrRunning = 0;
  gBattScrShared = 0;
  gBattScrMagicNo = gBattScrItemNo = 0;
  gBattScrWaitFrames = 0;
  std::memset(gBattPartyStatusFlash, 0, sizeof gBattPartyStatusFlash);
  std::memset(gBattEnemyStatusFlash, 0, sizeof gBattEnemyStatusFlash);
  gBattStatusFlashTimer = 0;
  gBattStatusFlashArmed = 1;
  std::memset(gBattPartyMotion6Done, 0, sizeof gBattPartyMotion6Done);
  std::memset(gBattEnemyMotion6Done, 0, sizeof gBattEnemyMotion6Done);
  gBattOverlaySpeed = 0;
  return 1;
}
