/*
 * Implements the action-script opcodes and their layout table. kOps gives each opcode byte its
 * name, its operand layout (b a byte, w a signed little-endian 16-bit word, s a zero-terminated
 * string) and its handler, and BattScrInstructionLength uses the same layouts to measure an
 * instruction. Each handler reads its operands with B, W and S in layout order, even when it then
 * does nothing. It resolves the actor and the target from the queue row at gBattActionCur and its
 * scope, then changes shared battle state: motions, movers, effect objects, zoom, shake, overlay,
 * labels, sounds and loops. When a chained magic or item script runs for an enemy actor, x offsets
 * are mirrored.
 */
#include "battle/script_ops.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "battle/action_script.h"
#include "battle/camera.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/setup.h"
#include "battle/tables.h"
#include "battle/view.h"
#include "game/random.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/image.h"
#include "media/sound.h"
#include "media/text.h"
#include "platform/testmode.h"

namespace {

constexpr const char* kSoundFolder = "DATA\\Battle\\Se\\";
constexpr const char* kDamageVoice = "DATA\\Battle\\Se\\WAVFileName_Damege";
constexpr const char* kSilence = "DATA\\Battle\\Se\\NullSound.wav";
constexpr const char* kMagicScript = "MagicScr.vsr";
constexpr const char* kItemScript = "ItemScr.vsr";
// Object names are cut to 15 characters.
constexpr int kObjectNameMax = 15;
constexpr int kLabelTextMax = BATT_MSG_TEXT - 1;
// Special x values for PlaceObject's mode 0 that ask for a random point.
enum { kPlaceLeftHalf = -300, kPlaceRightHalf = -301, kPlaceAnywhere = -302 };
constexpr uint16_t kPoison = 0x0001;

// Operands at the program counter; the interpreter has checked they fit.
uint8_t B() { return gBattScrBuf[gBattScrPc++]; }
int W() {
  // The bytes 0x38, 0xFF read as 0xFF38, which is -200.
  const int v = static_cast<int16_t>(gBattScrBuf[gBattScrPc] | gBattScrBuf[gBattScrPc + 1] << 8);
  gBattScrPc += 2;
  return v;
}
std::string S() {
  const char* s = reinterpret_cast<const char*>(gBattScrBuf.data() + gBattScrPc);
  // Reads up to the terminator, and the counter then moves past the terminator as well.
  std::string text(s);
  gBattScrPc += static_cast<uint32_t>(text.size()) + 1;
  return text;
}

// The current action row and its actor.
const BattAction* Row() {
  return gBattActionCur >= 0 && gBattActionCur < BATT_QUEUE_ROWS ? &gBattActions[gBattActionCur] : nullptr;
}
// With no valid row, the actor defaults to party slot 0 and the scope to -1.
int ActorSide() { return Row() ? gBattActorSide[gBattActionCur] : SIDE_PARTY; }
int ActorIndex() { return Row() ? gBattActorIndex[gBattActionCur] : 0; }
int Scope() { return Row() ? Row()->Scope : -1; }
int OtherSide(int side) { return side == SIDE_PARTY ? SIDE_ENEMY : SIDE_PARTY; }
// Mirroring applies only inside a chained shared script, and only when the actor is an enemy.
bool Mirrored() { return gBattScrShared && ActorSide() == SIDE_ENEMY; }
int SideSlots(int side) { return side == SIDE_PARTY ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS; }
bool SlotOf(int side, int index) { return index >= 0 && index < SideSlots(side); }

// The side the row's scope aims at: the actor's for 0 and 2, the other for 1
// and 3; -1 for scope 4 and for no scope.
int TargetSide() {
  switch (Scope()) {
    case 0:
    case 2: return ActorSide();
    case 1:
    case 3: return OtherSide(ActorSide());
    default: return -1;
  }
}
// The row's Target on the target side when it names a slot there; -1 if not.
int TargetSlot(int side) {
  // A Target beyond the side's slot count, or a side of -1, gives -1, and the ops then skip their
  // target-based work.
  const int t = Row() ? Row()->Target : -1;
  return side >= 0 && SlotOf(side, t) ? t : -1;
}

// PosX/PosY are the current positions that scripts move; HomeX/HomeY are the fixed homes.
int* PosX(int side) { return side == SIDE_PARTY ? gBattPartyX : gBattEnemyX; }
int* PosY(int side) { return side == SIDE_PARTY ? gBattPartyY : gBattEnemyY; }
const int* HomeX(int side) { return side == SIDE_PARTY ? gBattPartyHomeX : gBattEnemyHomeX; }
const int* HomeY(int side) { return side == SIDE_PARTY ? gBattPartyHomeY : gBattEnemyHomeY; }

// Slot operands come from single bytes, so only the upper bound needs testing; out-of-range slots
// give null and the op is ignored.
BattFxObj* Object(int slot) { return slot < BATT_FX_OBJECTS ? &gBattFxObj[slot] : nullptr; }
BattFxObj* ObjectInUse(int slot) {
  BattFxObj* o = Object(slot);
  return o && o->InUse ? o : nullptr;
}
// Frees the animation and marks the slot free; the object's other fields are left as they were.
void FreeObject(BattFxObj* o) {
  AcfAnimFree(o->Anim);
  o->Anim = nullptr;
  o->InUse = 0;
}

// Gives a free object a new animation at its first sequence, on that layer;
// without one (a load or a clone that failed) it stays free. 1.
int PutObject(BattFxObj* o, AcfAnim* anim, int layer) {
  if (!anim) return 1;
  AcfAnimSetSequence(anim, 0);
  o->InUse = 1;
  o->Layer = static_cast<uint8_t>(layer);
  o->Anim = anim;
  return 1;
}

// Sets fields of a record (an object, a label) when there is one; 1.
template <typename Record>
int SetFields(Record* r, std::initializer_list<std::pair<int32_t Record::*, int>> fields) {
  // A null record, which is an out-of-range slot or label, makes the op do nothing.
  if (r)
    for (const auto& [field, value] : fields) r->*field = value;
  return 1;
}

// The end point of a move by mode (0x23, 0x25); false leaves it as it was.
bool MoveEnd(int mode, int x, int y, int* endX, int* endY) {
  // Modes 1 and 2 mirror only the x offset. Mode 0 mirrors the absolute point instead: x 100
  // becomes 540.
  const int mx = Mirrored() ? -x : x;
  if (mode == 0) {
    *endX = Mirrored() ? 640 - x : x;
    *endY = y;
    return true;
  }
  if (mode == 1) {
    const int side = ActorSide(), a = ActorIndex();
    if (!SlotOf(side, a)) return false;
    *endX = HomeX(side)[a] + mx;
    *endY = HomeY(side)[a] + y;
    return true;
  }
  if (mode == 2) {
    const int side = TargetSide(), t = TargetSlot(side);
    if (t < 0) return false;
    *endX = HomeX(side)[t] + mx;
    *endY = HomeY(side)[t] + y;
    return true;
  }
  return false;
}

// The side in turn for the poison tests: the current poison row's side, else
// the party.
bool SideInTurnPoisoned() {
  const BattAction* r = Row();
  // The side is read from the current row only when it is a poison row; for every other row the
  // party is tested.
  const int side = r && r->Kind == ACT_POISON ? ActorSide() : SIDE_PARTY;
  const BattChar* c = side == SIDE_PARTY ? gBattParty : gBattEnemies;
  for (int i = 0; i < SideSlots(side); ++i)
    if ((c[i].Status & kPoison) && c[i].HP > 0) return true;
  return false;
}

BattMsgBox* Label(int n) { return n < BATT_MSG_BOXES ? &gBattMsgBoxes[n] : nullptr; }

// Returns 0, where the other handlers here return 1; the frame count is cut to 8 bits.
int Wait(int frames) {
  gBattScrState = BSCR_WAITING;
  gBattScrWaitFrames = static_cast<uint8_t>(frames);
  return 0;
}

// The interpreter is reset before loading. The label is the low byte of the number, and the label
// is sought only when the load succeeded. The shared flag is set either way, which turns on
// mirroring for an enemy actor.
int Chain(const char* file, int label) {
  BattScrReset();
  if (BattScrLoad(file)) BattScrSeekActionLabel(label & 0xFF);
  gBattScrShared = 1;
  return 1;
}

// Runs of equal entries of the enemies' damage voices.
struct VoiceRun {
  uint8_t First, Last;
  const char* Name;
};
// Inclusive enemy-id runs, searched in order: enemy 7 falls in 6-8 and gets "011.wav", while enemy
// 12 lies in no run and has no voice.
constexpr VoiceRun kEnemyVoices[] = {
    {6, 8, "011.wav"},           {9, 11, "013.wav"},          {15, 17, "018.wav"},         {27, 29, "025.wav"},
    {36, 38, "032.wav"},         {39, 41, "036.wav"},         {42, 44, "039.wav"},         {45, 47, "Bjyosei05.wav"},
    {48, 50, "Bojisan08.wav"},   {51, 53, "042.wav"},         {54, 56, "Bwakamo05.wav"},   {60, 62, "Bojisan09.wav"},
    {66, 68, "Bwakamo08.wav"},   {72, 74, "062.wav"},         {78, 80, "Bojisan07.wav"},   {81, 83, "Bwakamo06.wav"},
    {84, 86, "065.wav"},         {87, 89, "Bojisan07.wav"},   {93, 95, "Bjyosei06.wav"},   {100, 102, "Bojisan06.wav"},
    {109, 111, "Bojisan07.wav"}, {112, 114, "Bwakamo06.wav"}, {118, 120, "Bojisan07.wav"}, {121, 123, "080_b.wav"},
    {124, 126, "083.wav"},       {129, 129, "Bokyo01.wav"},   {132, 134, "076_c.wav"},     {135, 135, "Bninya00.wav"},
    {145, 146, "Bojisan07.wav"}, {147, 147, "Bwakamo05.wav"}, {149, 149, "Bad01.wav"},     {150, 150, "Bsosio01.wav"},
    {151, 151, "Bmeve01.wav"},   {152, 152, "Bsirou01.wav"},  {153, 153, "Bodium01.wav"},  {154, 154, "Bkokoro08.wav"},
    {157, 157, "Bsirou01.wav"},  {158, 158, "Bad01.wav"},     {159, 159, "Bsosio01.wav"},  {160, 160, "Bmeve01.wav"},
    {161, 161, "Bojisan07.wav"}, {164, 164, "Bwakamo05.wav"}, {165, 165, "Bjyosei05.wav"}, {169, 169, "039.wav"},
    {174, 174, "076_c.wav"},
};
// Indexed by the party character's id; other ids have no voice.
constexpr const char* kPartyVoices[6] = {"Bhina14.wav", "Biyo12.wav",     "Btanuki11.wav",
                                         "Byui04.wav",  "Bsizuka11_.wav", "Bkokoro08.wav"};

// The opcode bytes are not contiguous, and lookups go through kOpsByByte. 0xFF has no handler.
constexpr BattScrOpLayout kOps[] = {
    {0x00, "Wait", "b", 0, BattScrOpWait},
    {0x01, "RunMagicScript", "", 0, BattScrOpRunMagicScript},
    {0x02, "RunItemScript", "", 0, BattScrOpRunItemScript},
    {0x03, "WaitIfPoisoned", "b", 0, BattScrOpWaitIfPoisoned},
    {0x10, "SetMotion", "bb", 0, BattScrOpSetMotion},
    {0x11, "MoveCombatant", "bbbww", 0, BattScrOpMoveCombatant},
    {0x12, "PartyAway", "b", 0, BattScrOpPartyAway},
    {0x20, "LoadObject", "bsb", kObjectNameMax, BattScrOpLoadObject},
    {0x21, "PlaceObject", "bbww", 0, BattScrOpPlaceObject},
    {0x22, "AnimateObject", "bbbb", 0, BattScrOpAnimateObject},
    {0x23, "MoveObject", "bbbww", 0, BattScrOpMoveObject},
    {0x24, "CloneObject", "bbb", 0, BattScrOpCloneObject},
    {0x25, "JumpObject", "bbbww", 0, BattScrOpJumpObject},
    {0x26, "SetMoveFrames", "bb", 0, BattScrOpSetMoveFrames},
    {0x27, "SetObjectStyle", "bb", 0, BattScrOpSetObjectStyle},
    {0x28, "PaletteCycle", "bbbb", 0, BattScrOpPaletteCycle},
    {0x29, "BrightnessRamp", "bwww", 0, BattScrOpBrightnessRamp},
    {0x30, "ShowResults", "", 0, BattScrOpShowResults},
    {0x40, "ZoomFrom", "bwwww", 0, BattScrOpZoomFrom},
    {0x41, "ZoomTo", "bwwww", 0, BattScrOpZoomTo},
    {0x42, "ZoomStart", "", 0, BattScrOpZoomStart},
    {0x43, "ZoomStop", "", 0, BattScrOpZoomStop},
    {0x44, "ZoomSteps", "b", 0, BattScrOpZoomSteps},
    {0x45, "ZoomRewind", "", 0, BattScrOpZoomRewind},
    {0x50, "Shake", "ww", 0, BattScrOpShake},
    {0x51, "ColourEffect", "b", 0, BattScrOpColourEffect},
    {0x52, "OverlayPicture", "bbw", 0, BattScrOpOverlayPicture},
    {0x60, "LabelText", "bsww", kLabelTextMax, BattScrOpLabelText},
    {0x61, "LabelShow", "bbb", 0, BattScrOpLabelShow},
    {0x62, "LabelColour", "bbbbb", 0, BattScrOpLabelColour},
    {0x63, "LabelBox", "bwwww", 0, BattScrOpLabelBox},
    {0x64, "LabelShade", "bbbbb", 0, BattScrOpLabelShade},
    {0x65, "LabelShowIfPoisoned", "bbb", 0, BattScrOpLabelShowIfPoisoned},
    {0x70, "LoadSound", "bs", 255, BattScrOpLoadSound},
    {0x71, "PlaySound", "bb", 0, BattScrOpPlaySound},
    {0x72, "StopSound", "b", 0, BattScrOpStopSound},
    {0xF0, "LoopBegin", "b", 0, BattScrOpLoopBegin},
    {0xF1, "LoopEnd", "", 0, BattScrOpLoopEnd},
    {0xFF, "End", "", 0, nullptr},
};

// Every byte's layout, null for a byte that is no opcode: a script that never
// waits runs a million instructions in one frame before it is ended.
constexpr auto kOpsByByte = [] {
  std::array<const BattScrOpLayout*, 256> byByte{};
  // Bytes that match no entry stay null, and BattScrGetOpLayout returns null for them.
  for (const BattScrOpLayout& l : kOps) byByte[l.Op] = &l;
  return byByte;
}();

}  // namespace

const BattScrOpLayout* BattScrGetOpLayouts(int* count) {
  // The count pointer is optional.
  if (count) *count = static_cast<int>(std::size(kOps));
  return kOps;
}

const BattScrOpLayout* BattScrGetOpLayout(uint8_t op) { return kOpsByByte[op]; }

uint32_t BattScrInstructionLength(const uint8_t* script, uint32_t size, uint32_t pos) {
  if (!script || pos >= size) return 0;
  const BattScrOpLayout* op = BattScrGetOpLayout(script[pos]);
  if (!op) return 0;
  // Measured in 64 bits so that pos + 1 cannot wrap near the top of uint32_t.
  uint64_t at = pos + 1ull;
  for (const char* k = op->Operands; *k; ++k) {
    if (*k == 's') {
      while (at < size && script[at] != 0) ++at;
      // A string with no terminator before the end makes the instruction invalid (0).
      if (at >= size) return 0;
      ++at;
    } else {
      at += *k == 'w' ? 2 : 1;
      // at is one past the last byte read, so equal to size still fits. MoveCombatant's "bbbww" at
      // pos measures 1 + 3 + 4 = 8 bytes.
      if (at > size) return 0;
    }
  }
  return static_cast<uint32_t>(at - pos);
}

int BattStrEqual(const char* a, const char* b) {
  if (!a || !b) return 0;
  return std::strlen(a) == std::strlen(b) && std::strcmp(a, b) == 0 ? 1 : 0;
}

const char* BattPartyDamageVoice(int character) {
  return character >= 0 && character < static_cast<int>(std::size(kPartyVoices)) ? kPartyVoices[character] : nullptr;
}

const char* BattEnemyDamageVoice(int enemy) {
  // The id must be below BATT_ENEMY_VOICES; then the first run that contains it gives the name.
  if (enemy < 0 || enemy >= BATT_ENEMY_VOICES) return nullptr;
  for (const VoiceRun& r : kEnemyVoices)
    if (enemy >= r.First && enemy <= r.Last) return r.Name;
  return nullptr;
}

int BattScrOpWait() { return Wait(B()); }

// Continues in the magic or item script at the label for the current magic or item number.
int BattScrOpRunMagicScript() { return Chain(kMagicScript, gBattScrMagicNo); }

int BattScrOpRunItemScript() { return Chain(kItemScript, gBattScrItemNo); }

int BattScrOpWaitIfPoisoned() {
  const int n = B();
  // The wait length is read even when nothing is poisoned, which keeps the counter on the next
  // instruction.
  return SideInTurnPoisoned() ? Wait(n) : 1;
}

int BattScrOpSetMotion() {
  const int who = B(), motion = B();
  const int scope = Scope(), side = TargetSide();
  // who 0 is the actor. who 1 covers the scope's targets: one slot for scope 0/1, a whole side
  // (255) for 2/3, and both sides for 4. who 2 is only the row's Target slot, and for scopes 0-3
  // only.
  if (who == 0) {
    BattSetMotion(ActorSide(), ActorIndex(), motion);
  } else if (who == 1) {
    if (scope == 0 || scope == 1) {
      if (TargetSlot(side) >= 0) BattSetMotion(side, TargetSlot(side), motion);
    } else if (scope == 2 || scope == 3) {
      BattSetMotion(side, 255, motion);
    } else if (scope == 4) {
      BattSetMotion(SIDE_PARTY, 255, motion);
      BattSetMotion(SIDE_ENEMY, 255, motion);
    }
  } else if (who == 2) {
    if (scope >= 0 && scope <= 3 && TargetSlot(side) >= 0) BattSetMotion(side, TargetSlot(side), motion);
  }
  return 1;
}

int BattScrOpMoveCombatant() {
  const int who = B(), mode = B(), frames = B();
  int dx = W(), dy = W();
  // The first idle mover is used; when all are busy, the op is dropped after its operands are
  // read.
  BattMover* m =
      std::find_if(std::begin(gBattMover), std::end(gBattMover), [](const BattMover& v) { return !v.Active; });
  if (m == std::end(gBattMover)) return 1;
  // Mirroring negates both offsets here, unlike MoveEnd, which flips only x.
  if (Mirrored()) dx = -dx, dy = -dy;
  // The moved combatant: the actor, or the row's target (the enemy side for
  // a scope-4 row).
  const int scope = Scope();
  int side = ActorSide(), index = ActorIndex();
  if (who != 0) {
    // For scope 4 the moved combatant is the Target slot on the enemy side.
    side = scope == 4 ? SIDE_ENEMY : TargetSide();
    index = TargetSlot(side);
  }
  if (side < 0 || !SlotOf(side, index)) return 1;
  int refX = 0, refY = 0;
  if (mode == 0) {
    // The home of the moved slot taken from the actor's side; the moved one's
    // own home where that side has no such slot.
    const int from = SlotOf(ActorSide(), index) ? ActorSide() : side;
    refX = HomeX(from)[index];
    refY = HomeY(from)[index];
  } else if (mode == 1 && scope != 4) {
    const int tside = TargetSide(), t = TargetSlot(tside);
    if (t < 0) return 1;
    refX = HomeX(tside)[t];
    refY = HomeY(tside)[t];
  }
  *m = {1, side == SIDE_ENEMY ? 1 : 0, index, PosX(side)[index], PosY(side)[index], refX + dx, refY + dy, frames, 0};
  return 1;
}

int BattScrOpPartyAway() {
  const int away = B() == 1;
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i) {
    // Operand 1 moves every party slot off-screen to (-640, -480); any other value puts them back
    // at their homes.
    gBattPartyX[i] = away ? -640 : gBattPartyHomeX[i];
    gBattPartyY[i] = away ? -480 : gBattPartyHomeY[i];
  }
  return 1;
}

int BattScrOpLoadObject() {
  const int slot = B();
  const std::string name = S().substr(0, kObjectNameMax);
  const int layer = B();
  BattFxObj* o = Object(slot);
  if (!o) return 1;
  // An object already in the slot is freed first, so the slot never leaks its old animation.
  if (o->InUse) FreeObject(o);
  return PutObject(o, BattLoadCharAnim(name.c_str(), kObjectNameMax), layer);
}

int BattScrOpPlaceObject() {
  const int slot = B(), mode = B();
  int x = W(), y = W();
  BattFxObj* o = ObjectInUse(slot);
  if (!o) return 1;
  const bool mirrored = Mirrored();
  if (mode == 0) {
    // The random ranges are x 32-319 for the left half, 320-607 for the right half and 32-575 for
    // anywhere, with y 32-335; mirroring is applied afterwards, so the left half becomes the right
    // half for an enemy actor.
    if (x == kPlaceLeftHalf || x == kPlaceRightHalf || x == kPlaceAnywhere) {
      const int code = x;
      const int rx = GameRand(), ry = GameRand();
      x = code == kPlaceLeftHalf ? rx % 288 + 32 : code == kPlaceRightHalf ? rx % 288 + 320 : rx % 544 + 32;
      y = ry % 304 + 32;
    }
    o->X = mirrored ? 640 - x : x;
    o->Y = y;
  } else if (mode == 1) {
    const int side = ActorSide(), a = ActorIndex();
    if (!SlotOf(side, a)) return 1;
    o->X = PosX(side)[a] + (mirrored ? -x : x);
    o->Y = PosY(side)[a] + y;
  } else if (mode == 2) {
    const int side = TargetSide(), t = TargetSlot(side);
    if (t < 0) return 1;
    o->X = PosX(side)[t] + (mirrored ? -x : x);
    o->Y = PosY(side)[t] + y;
  }
  return 1;
}

int BattScrOpAnimateObject() {
  const int slot = B(), q = B(), blend = B(), shadow = B();
  BattFxObj* o = ObjectInUse(slot);
  if (!o) return 1;
  // Sequence 255 hides the object and keeps its sequence, blend and shadow.
  if (q == 255) {
    o->Visible = 0;
    return 1;
  }
  o->Sequence = q;
  o->Blend = blend;
  o->Shadow = shadow;
  o->Visible = 1;
  AcfAnimSetSequence(o->Anim, q);
  return 1;
}

int BattScrOpMoveObject() {
  const int slot = B(), mode = B(), frames = B(), x = W(), y = W();
  BattFxObj* o = ObjectInUse(slot);
  if (!o) return 1;
  // An unknown mode leaves the previous end point in place; the move still starts from the current
  // position at step 0.
  MoveEnd(mode, x, y, &o->EndX, &o->EndY);
  o->MoveFrames = frames;
  o->MoveStep = 0;
  o->StartX = o->X;
  o->StartY = o->Y;
  o->Moving = 1;
  return 1;
}

int BattScrOpCloneObject() {
  const int source = B(), slot = B(), layer = B();
  BattFxObj* from = ObjectInUse(source);
  BattFxObj* o = Object(slot);
  // Cloning onto the source is refused, because freeing the destination first would free the
  // source's animation.
  if (!from || !o || o == from) return 1;
  if (o->InUse) FreeObject(o);
  return PutObject(o, AcfAnimClone(from->Anim), layer);
}

int BattScrOpJumpObject() {
  const int slot = B(), mode = B(), step = B(), x = W(), y = W();
  BattFxObj* o = ObjectInUse(slot);
  if (!o) return 1;
  MoveEnd(mode, x, y, &o->EndX, &o->EndY);
  o->StartX = o->X;
  o->StartY = o->Y;
  o->MoveStep = step;
  // The object is set directly to the step's point without setting Moving; start 100, end 300,
  // step 3 of 4 frames gives 250. The 64-bit product avoids overflow, and 0 frames puts the object
  // at the end.
  if (o->MoveFrames == 0) {
    o->X = o->EndX;
    o->Y = o->EndY;
  } else {
    o->X = static_cast<int>(o->StartX + static_cast<int64_t>(o->EndX - o->StartX) * step / o->MoveFrames);
    o->Y = static_cast<int>(o->StartY + static_cast<int64_t>(o->EndY - o->StartY) * step / o->MoveFrames);
  }
  return 1;
}

int BattScrOpSetMoveFrames() {
  const int slot = B(), n = B();
  // This and the two ops below work on any slot in range, in use or not.
  return SetFields(Object(slot), {{&BattFxObj::MoveFrames, n}});
}

int BattScrOpSetObjectStyle() {
  const int slot = B(), style = B();
  if (BattFxObj* o = Object(slot)) {
    o->Style = style;
    // Styles 2 and 3 start at a random wave phase.
    if (style == 2 || style == 3) o->WavePhase = GameRand();
  }
  return 1;
}

int BattScrOpPaletteCycle() {
  const int slot = B(), first = B(), last = B(), shift = B();
  return SetFields(Object(slot), {{&BattFxObj::CycleFirst, first},
                                  {&BattFxObj::CycleLast, last},
                                  {&BattFxObj::CycleShift, shift},
                                  {&BattFxObj::CycleOn, 1}});
}

int BattScrOpBrightnessRamp() {
  const int slot = B(), from = W(), to = W(), step = W();
  return SetFields(
      Object(slot),
      {{&BattFxObj::Level, from}, {&BattFxObj::LevelTo, to}, {&BattFxObj::LevelStep, step}, {&BattFxObj::RampOn, 1}});
}

int BattScrOpShowResults() {
  struct Side {
    ReceiveStatus* recv;
    BattPopup* popups;
    int count;
    int side;
  };
  const Side sides[2] = {
      {PReceiveStatus, gBattPartyPopups, BATT_PARTY_SLOTS, SIDE_PARTY},
      {EReceiveStatus, gBattEnemyPopups, std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS), SIDE_ENEMY}};
  for (const Side& s : sides) {
    // lastEntry keeps the highest entry index received on this side, and among slots tied on it
    // the later slot wins.
    int lastEntry = -1, lastSlot = -1;
    for (int i = 0; i < s.count; ++i) {
      const ReceiveStatus& r = s.recv[i];
      if (!r.Pending) continue;
      BattPopup& p = s.popups[i];
      const int values[3] = {r.RHP, r.RTP, r.RMP};
      const int rows[3] = {2, 0, 1};
      int first = -1;
      for (int e = 0; e < 3; ++e) {
        if (values[e] == 0) continue;
        // Each number starts 32 pixels above the combatant's current position and lasts 8 frames;
        // the colour rows are 2 for HP, 0 for TP and 1 for MP.
        p.Entries[e] = {0, values[e], PosX(s.side)[i], PosY(s.side)[i] - 32, 8, 0, rows[e]};
        if (first < 0) first = e;
        if (e >= lastEntry) lastEntry = e, lastSlot = i;
      }
      // A pending record with no non-zero change is left untouched.
      if (first < 0) continue;
      // The numbers not received are over already, so the record starts at
      // its first one.
      for (int e = 0; e < 3; ++e)
        if (values[e] == 0) p.Entries[e].Done = 1;
      p.Done = 0;
      p.Current = first;
    }
    // With party slot 0 losing MP and slot 3 losing only HP, slot 0's MP entry gets 16 frames,
    // since entry 2 beats entry 0 whatever the slot order.
    if (lastSlot >= 0) s.popups[lastSlot].Entries[lastEntry].Duration = 16;
  }
  return 1;
}

int BattScrOpZoomFrom() {
  const int mode = B(), x = W(), y = W(), w = W(), h = W();
  BattZoomSetFrom(mode, x, y, w, h);
  return 1;
}

int BattScrOpZoomTo() {
  const int mode = B(), x = W(), y = W(), w = W(), h = W();
  BattZoomSetTo(mode, x, y, w, h);
  return 1;
}

int BattScrOpZoomStart() {
  BattZoomStart();
  return 1;
}

int BattScrOpZoomStop() {
  BattZoomStop();
  return 1;
}

int BattScrOpZoomSteps() {
  BattZoomSetSteps(B());
  return 1;
}

int BattScrOpZoomRewind() {
  BattZoomRewind();
  return 1;
}

int BattScrOpShake() {
  const int dx = W(), dy = W();
  // Stored negated: a script shake of 4, 0 becomes (-4, 0), which PresentView shows pushed 4
  // pixels to the right.
  gBattShake[0] = -dx;
  gBattShake[1] = -dy;
  return 1;
}

int BattScrOpColourEffect() {
  BattColourEffectStart(B());
  return 1;
}

int BattScrOpOverlayPicture() {
  const int picture = B(), level = B(), speed = W();
  // The picture number indexes gBattBackgrounds, and its back picture becomes the overlay;
  // out-of-range numbers change nothing.
  if (picture >= BATT_BACKGROUND_COUNT) return 1;
  // The level and speed are stored even when the load then fails; the overlay is shown only when a
  // picture loaded.
  gBattOverlayLevel = level;
  gBattOverlaySpeed = speed;
  GfxFreeImage(gBattOverlayImage);
  const char* back = gBattBackgrounds[picture].Back;
  gBattOverlayImage = back ? UiLoadCgr(back) : nullptr;
  gBattOverlayShown = gBattOverlayImage ? 1 : 0;
  return 1;
}

int BattScrOpLabelText() {
  const int n = B();
  // Cutting the text to 255 characters and zeroing the buffer first leaves a terminator in the
  // 256-byte Text.
  const std::string text = S().substr(0, kLabelTextMax);
  const int x = W(), y = W();
  if (BattMsgBox* m = Label(n)) {
    std::memset(m->Text, 0, sizeof m->Text);
    std::memcpy(m->Text, text.data(), text.size());
    m->X = x;
    m->Y = y;
  }
  return 1;
}

int BattScrOpLabelShow() {
  const int n = B(), active = B(), boxed = B();
  return SetFields(Label(n), {{&BattMsgBox::Active, active}, {&BattMsgBox::Boxed, boxed}});
}

int BattScrOpLabelColour() {
  const int n = B(), mode = B(), r = B(), g = B(), b = B();
  // The mode operand is stored in Size, and the colour is packed as r + g * 256 + b * 65536.
  return SetFields(Label(n), {{&BattMsgBox::Size, mode}, {&BattMsgBox::Colour, r | g << 8 | b << 16}});
}

int BattScrOpLabelBox() {
  const int n = B(), x = W(), y = W(), w = W(), h = W();
  return SetFields(
      Label(n),
      {{&BattMsgBox::BoxX, x}, {&BattMsgBox::BoxY, y}, {&BattMsgBox::BoxWidth, w}, {&BattMsgBox::BoxHeight, h}});
}

int BattScrOpLabelShade() {
  const int n = B(), mode = B(), r = B(), g = B(), b = B();
  if (BattMsgBox* m = Label(n)) {
    m->ShadeBorder = mode;
    // The shade colour is converted by GfxMakeColour to the 16-bit value the field holds.
    m->ShadeColour = GfxMakeColour(r, g, b);
  }
  return 1;
}

int BattScrOpLabelShowIfPoisoned() {
  const int n = B(), active = B(), boxed = B();
  // The operands are read either way, but the label changes only when the side in turn has a
  // living poisoned member.
  return SetFields(SideInTurnPoisoned() ? Label(n) : nullptr,
                   {{&BattMsgBox::Active, active}, {&BattMsgBox::Boxed, boxed}});
}

int BattScrOpLoadSound() {
  const int channel = B();
  std::string path = kSoundFolder + S();
  // The special name is replaced by the target's own damage voice.
  if (BattStrEqual(path.c_str(), kDamageVoice)) {
    // The single target's damage voice; silence for several targets, one
    // without a voice, or one whose Luck halved the damage.
    path = kSilence;
    const int scope = Scope(), side = TargetSide(), t = TargetSlot(side);
    // A voice is chosen only for the single-target scopes 0 and 1 with a Target that names a slot.
    if ((scope == 0 || scope == 1) && t >= 0) {
      const bool party = side == SIDE_PARTY;
      const BattChar& c = party ? gBattParty[t] : gBattEnemies[t];
      const ReceiveStatus& r = party ? PReceiveStatus[t] : EReceiveStatus[t];
      const char* voice = party ? BattPartyDamageVoice(c.Id) : BattEnemyDamageVoice(c.Id);
      if (voice && r.LuckHalved != 1) path = kSoundFolder + std::string(voice);
    }
  }
  PlatTestTrace("battle sound " + std::to_string(channel) + " " + path);
  SndLoadWave(channel, path.c_str());
  return 1;
}

int BattScrOpPlaySound() {
  const int channel = B(), loop = B();
  SndPlayWave(channel, loop);
  return 1;
}

int BattScrOpStopSound() {
  SndStopWave(B());
  return 1;
}

int BattScrOpLoopBegin() {
  const int n = B();
  // The loop levels are all used, so opening another is a fault.
  if (gBattScrLoopDepth >= BSCR_LOOP_LEVELS) return BattScrFault("the action's script opens a ninth loop inside eight");
  // The return point is the counter after the count operand, so each repeat starts at the body's
  // first instruction.
  gBattScrLoopRet[gBattScrLoopDepth] = gBattScrPc;
  gBattScrLoopCount[gBattScrLoopDepth] = static_cast<uint8_t>(n);
  ++gBattScrLoopDepth;
  return 1;
}

int BattScrOpLoopEnd() {
  if (gBattScrLoopDepth <= 0) return BattScrFault("the action's script closes a loop it never opened");
  const int top = gBattScrLoopDepth - 1;
  // A count of 0 repeats forever. Otherwise the count is decremented and the body repeats while it
  // is non-zero: a count of 3 runs the body 3 times, and 1 runs it once before the level is
  // popped.
  if (gBattScrLoopCount[top] == 0) {
    gBattScrPc = gBattScrLoopRet[top];
  } else if (--gBattScrLoopCount[top] != 0) {
    gBattScrPc = gBattScrLoopRet[top];
  } else {
    --gBattScrLoopDepth;
  }
  return 1;
}
