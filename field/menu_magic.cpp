/*
 * Runs the field magic screen as a scene. MagicSceneEnter grabs the current picture into
 * gAuxScreenBuf, loads the heal sparkle and switches scene. MagicSceneProcess then walks C.State
 * through caster choice, spell list and target choice, then the cast that spends MP and heals,
 * then the animated MP and HP bars; after that it rebuilds the spell list for the same caster. The
 * build states do their work in a single frame and hand over to an input state. MagicSceneDraw
 * redraws the background, prompt, lists and panels on every frame, and MagicSceneLeave frees the
 * lists and the animation before returning to the scene it came from.
 */
#include "field/menu_magic.h"

#include <cstdio>
#include <cstring>

#include "field/map_view.h"
#include "field/menu_field.h"
#include "game/bgm.h"
#include "game/gamestate.h"
#include "game/scene.h"
#include "game/stawnd.h"
#include "game/ui.h"
#include "game/window.h"
#include "game/winlist.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/input.h"

MagicCtx gMagicCtx = {};

namespace {

constexpr const char* kCasterPrompt = "\xADn\xA5s\xBD\xD6\xA8\xCF\xA5\xCE\xB3N\xAAk\xA9O\xA1H";  // 要叫誰使用術法呢？
constexpr const char* kTargetPrompt =
    "\xADn\xB1N\xB3N\xAAk\xB9\xEF\xBD\xD6\xA8\xCF\xA5\xCE\xA9O\xA1H";  // 要將術法對誰使用呢？
// The .* precision is given sizeof s.Name, so a name that fills its field without a terminator is
// read only within that field.
constexpr const char* kSpellRow = "%-10.*s \xB3N\xA4O%3d";             // %-10s 術力%3d, the name within its field
// The loose file is tried first, and the PAK member only when the loose file fails to load.
constexpr const char* kHealLoose = "DATA\\FIELD\\CHR\\HEAL.ACF";
constexpr const char* kHealPak = "DATA\\FIELD\\MapChr.PAK";
constexpr const char* kHealMember = "HEAL.ACF";

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kGrey = 0x606060;               // RGB (96, 96, 96)
// For example, magic 23 gets icon 147 + 2 = 149 when affordable and 152 + 2 = 154 when not.
constexpr int kIconKnown = 147, kIconShort = 152;  // + the element, magic id / 10
constexpr int kCancelSe = 1;
constexpr int kHealSe = 2;
// MagicIsFieldSpell compares Flags for equality with these values, so only spells whose flags are
// exactly 4 or exactly 8 are left out.
constexpr uint16_t kFlagRevival = 4, kFlagApart = 8;
// Scope 0 asks for a target, and scope 2 skips the target choice; other scopes never reach the
// field list.
constexpr int kScopeOne = 0, kScopeAll = 2;
constexpr int kRepeatAfter = 7;  // held frames before the repeat moves

constexpr int kPromptX = 48, kPromptY = 48, kPromptW = 360, kPromptH = 52;
constexpr int kCasterX = 48, kCasterY = 100, kCasterW = 80, kCasterH = 100;
constexpr int kSpellX = 128, kSpellY = 100, kSpellW = 224, kSpellH = 120;
// The target panels, and the band the mouse picks them in.
constexpr int kPanelX = 370, kPanelY = 100, kPanelW = 224, kPanelH = 60, kPanelStep = 68;
constexpr int kClickLeft = 320, kClickRight = 543;

// Shorthand for gMagicCtx, used by the helpers below.
MagicCtx& C = gMagicCtx;

void FreeList(WinList*& list) {
  WinListFree(list);
  list = nullptr;
}

// The character at party position i (0-3), CHAR_NONE for none.
int Member(int i) { return i >= 0 && i < PARTY_MAIN_SLOTS ? gPartyList[i] : CHAR_NONE; }

// Counts from the front up to the first empty slot.
int MemberCount() {
  int n = 0;
  while (n < PARTY_MAIN_SLOTS && gPartyList[n] != CHAR_NONE) ++n;
  return n;
}

bool Cancelled() { return InpIsKeyPressed(INP_KEY_CANCEL) || InpGetMouseButton(3); }

int Cursor(const WinList* list) { return list ? list->Cursor : 0; }

// State 16.
void StartCaster() {
  C.Prompt = kCasterPrompt;
  FreeList(C.CasterList);
  FreeList(C.SpellList);
  // Names from a save may fill their 32 bytes.
  char names[PARTY_MAIN_SLOTS][32] = {};
  const char* rows[PARTY_MAIN_SLOTS];
  const int n = MemberCount();
  for (int i = 0; i < n; ++i) {
    const CharRecord* r = PartyGetCharRecord(Member(i));
    // A missing record leaves that row as the empty string from the zeroed buffer.
    if (r) std::snprintf(names[i], sizeof names[i], "%.31s", r->Name);
    rows[i] = names[i];
  }
  // One row per member in party order, so the cursor stored in C.Caster is a party position.
  C.CasterList = WinListCreate(n, kCasterW, kCasterH, rows, nullptr, nullptr);
  C.State = MAGIC_STATE_CASTER;
}

// State 0.
void CasterInput() {
  if (Cancelled()) {
    SndPlaySe(kCancelSe);
    MagicSceneLeave();
    return;
  }
  if (!WinListInput(C.CasterList)) return;
  // The chosen caster list gets cursor kind 1 while the spell list takes over.
  WinListSetCursorKind(C.CasterList, 1);
  C.Caster = Cursor(C.CasterList);
  // State 17 builds the spell list on the next frame.
  C.State = MAGIC_STATE_BUILD_SPELLS;
}

// State 17.
void BuildSpellList() {
  FreeList(C.SpellList);
  const int c = Member(C.Caster);
  const int mp = PartyGetMP(c);
  char texts[MAGIC_COUNT][48];
  const char* rows[MAGIC_COUNT];
  uint8_t icons[MAGIC_COUNT];
  uint32_t colours[MAGIC_COUNT];
  int n = 0;
  for (int m = 0; m < MAGIC_COUNT; ++m) {
    // Only field spells the caster knows are listed; SpellOf maps each row back to its magic id.
    if (!MagicIsFieldSpell(c, m)) continue;
    const SkillDef& s = gMagicDefs[m];
    std::snprintf(texts[n], sizeof texts[n], kSpellRow, static_cast<int>(sizeof s.Name), s.Name, s.MPCost);
    rows[n] = texts[n];
    // Spells costing more than the caster's MP are still listed, grey with the short icon, and are
    // refused at confirm.
    const bool payable = mp >= s.MPCost;
    icons[n] = static_cast<uint8_t>((payable ? kIconKnown : kIconShort) + m / 10);
    colours[n] = payable ? kWhite : kGrey;
    C.SpellOf[n] = static_cast<uint8_t>(m);
    ++n;
  }
  // A caster with no field spell goes back to state 16, which rebuilds the caster list from
  // scratch.
  if (n == 0) {
    C.State = MAGIC_STATE_BUILD_CASTERS;
    return;
  }
  C.SpellList = WinListCreate(n, kSpellW, kSpellH, rows, icons, colours);
  C.State = MAGIC_STATE_SPELL;
}

// State 1.
void SpellInput() {
  const int row = Cursor(C.SpellList);
  // The prompt shows the description of the spell under the cursor. It is set before input is
  // read, so it follows every move.
  if (C.SpellList && row >= 0 && row < C.SpellList->Count) C.Prompt = gMagicDefs[C.SpellOf[row]].Description;
  if (Cancelled()) {
    SndPlaySe(kCancelSe);
    C.State = MAGIC_STATE_BUILD_CASTERS;
    return;
  }
  if (!WinListInput(C.SpellList)) return;
  C.Spell = C.SpellOf[Cursor(C.SpellList)];
  const SkillDef& s = gMagicDefs[C.Spell];
  // An unaffordable spell ignores the confirm, and the list stays.
  if (PartyGetMP(Member(C.Caster)) < s.MPCost) return;
  WinListSetCursorKind(C.SpellList, 1);
  // Any scope other than one target skips the target choice and casts on the whole party.
  if (s.Scope != kScopeOne) {
    C.Target = MAGIC_TARGET_ALL;
    C.State = MAGIC_STATE_CAST;
  } else {
    C.State = MAGIC_STATE_START_TARGET;
  }
}

// One arrow of the target choice: a fresh press moves, and a hold repeats on
// every odd count above 7.
bool TargetKey(int key, int& held) {
  // held counts the frames the key is down and resets on release, so a hold moves at counts 9, 11,
  // 13 and so on: every second frame after the seventh.
  const bool pressed = InpIsKeyPressed(key);
  const int state = InpGetKeyState(key);
  if (state == INP_PRESSED || state == INP_HELD)
    ++held;
  else
    held = 0;
  return pressed || (held > kRepeatAfter && held % 2 == 1);
}

// 1 when the keys confirmed.
int TargetKeys() {
  const int members = MemberCount();
  if (TargetKey(INP_KEY_UP, C.UpHeld)) {
    // Up wraps below 0 to the last member; going down past the end is caught by the check below.
    --C.Target;
    if (C.Target < 0) C.Target = members - 1;
  }
  if (TargetKey(INP_KEY_DOWN, C.DownHeld)) ++C.Target;
  // An out-of-range or empty target resets to 0. With 3 members, down from 2 gives 3, whose slot
  // is empty, so the target becomes 0.
  if (C.Target > 3 || Member(C.Target) == CHAR_NONE) C.Target = 0;
  return InpIsKeyPressed(INP_KEY_CONFIRM);
}

int TargetMouse() {
  if (!InpGetMouseButton(2)) return 0;
  const int x = InpGetMouseX(), y = InpGetMouseY();
  // Clicks above the first panel are ignored. The row is (y - 100) / 68, so y = 180 gives 1.
  if (x < kClickLeft || x > kClickRight || y < kPanelY) return 0;
  const int row = (y - kPanelY) / kPanelStep;
  if (row >= PARTY_MAIN_SLOTS || Member(row) == CHAR_NONE) return 0;
  // A click on the current target confirms; a click on another member only moves the target there.
  if (row == C.Target) return 1;
  C.Target = row;
  return 0;
}

// State 2.
void TargetInput() {
  if (Cancelled()) {
    // Goes back to the spell list with its cursor kind reset, so another spell can be picked.
    WinListSetCursorKind(C.SpellList, 0);
    C.State = MAGIC_STATE_SPELL;
    return;
  }
  if (TargetKeys() || TargetMouse()) C.State = MAGIC_STATE_CAST;
}

void HealMember(int i) {
  const int c = Member(i);
  CharRecord* r = PartyGetCharRecord(c);
  if (!r) return;
  const SkillDef& s = gMagicDefs[C.Spell];
  // HP is recorded before and after so the bar can run from the one to the other in state 4.
  C.HpShown[i] = r->HP;
  // Below 0 the table means a cure of status only: no HP changes here.
  if (s.HP > 0) PartyAddHP(c, s.HP);  // 9999 fills: the sum is clamped to the maximum
  C.HpNew[i] = r->HP;
  // Whatever happens to HP, the spell's RemoveStatus bits are cleared from the member.
  r->Status = static_cast<uint16_t>(r->Status & ~s.RemoveStatus);
  SndPlaySe(kHealSe);
}

// State 19.
void SpendAndHeal() {
  // Empty slots get -1 in both arrays so their bars never move; filled slots start with shown
  // equal to new.
  for (int i = 0; i < 4; ++i) C.HpNew[i] = C.HpShown[i] = Member(i) == CHAR_NONE ? -1 : PartyGetHP(Member(i));
  const int c = Member(C.Caster);
  C.MpShown = PartyGetMP(c);
  // MpShown keeps the old MP and MpTarget the new, so state 3 runs the bar down from one to the
  // other.
  PartyAddMP(c, -gMagicDefs[C.Spell].MPCost);
  C.MpTarget = PartyGetMP(c);
  C.MpStart = C.MpShown;
  // HealMember returns early for a slot with no record.
  if (C.Target == MAGIC_TARGET_ALL)
    for (int i = 0; i < 4; ++i) HealMember(i);
  else
    HealMember(C.Target);
  C.State = MAGIC_STATE_MP_BAR;
}

// State 3.
void StepMpBar() {
  if (C.MpShown > C.MpTarget) {
    // Each step removes an eighth of the gap plus one, which never passes the target: 50 down to
    // 20 goes 46, 42, 39, and so on, and a gap of 1 closes in one step.
    C.MpShown -= (C.MpShown - C.MpTarget) / 8 + 1;
    StawndDrawMp(C.Caster, C.MpShown, C.MpStart, C.MpShown);
    return;
  }
  // Once the bar arrives, the final bar is drawn and presented, and the HP stage starts with the
  // sparkle at its first sequence.
  StawndDrawMp(C.Caster, C.MpTarget, C.MpStart, C.MpTarget);
  GfxPresent();
  StawndDraw();
  AcfAnimSetSequence(C.HealAnim, 0);
  C.State = MAGIC_STATE_HP_BARS;
}

// State 4.
void StepHpBars() {
  AcfAnimStep(C.HealAnim);
  bool arrived = true;
  const int n = MemberCount();
  for (int i = 0; i < n; ++i) {
    const int d = C.HpNew[i] - C.HpShown[i];
    // Each step moves a sixteenth of the gap plus one and lands exactly on the target: a gap of
    // 100 closes by 7 and then by 6.
    if (d > 0) C.HpShown[i] += d / 16 + 1;
    if (d < 0) C.HpShown[i] -= -d / 16 + 1;
    arrived = arrived && C.HpShown[i] == C.HpNew[i];
    StawndDrawHp(i, C.HpShown[i], C.HpNew[i], C.HpShown[i]);
  }
  // Waits until every bar has arrived, then redraws the status window and rebuilds the spell list
  // for the same caster, so costs and colours reflect the new MP.
  if (!arrived) return;
  StawndDraw();
  GfxPresent();
  StawndDraw();
  WinListSetCursorKind(C.SpellList, 0);
  BuildSpellList();
}

// The target panels (states 2 and 19) or the bar panels (3 and 4; in 4 the
// sparkle over every member whose HP bar still runs).
void DrawPanels(bool sparkle) {
  const int n = MemberCount();
  for (int i = 0; i < n; ++i) {
    const int y = kPanelY + kPanelStep * i, id = Member(i);
    // MAGIC_TARGET_ALL marks every panel as targeted.
    const bool targeted = i == C.Target || C.Target == MAGIC_TARGET_ALL;
    // A targeted panel gets its frame first, with last argument 1, under the chip and name plate;
    // the others get a frame with 0 drawn over them afterwards.
    if (targeted) WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kPanelX, y, kPanelW, kPanelH, 0, 1);
    ChipDraw(gScreenBuf, SCREEN_W, SCREEN_H, kPanelX + 16, y + 4, id);
    WinDrawNamePlate(id, gScreenBuf, SCREEN_W, SCREEN_H, kPanelX + 60, y + 12);
    if (!targeted) WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, kPanelX, y, kPanelW, kPanelH, 0, 0);
    // The sparkle is added only over members whose bar is still moving.
    if (sparkle && C.HealAnim && C.HpShown[i] != C.HpNew[i])
      AcfAnimDrawAdd(C.HealAnim, gScreenBuf, SCREEN_W, SCREEN_H, kPanelX + 16, y + 4);
  }
}

}  // namespace

int MagicIsFieldSpell(int c, int m) {
  const CharRecord* r = PartyGetCharRecord(c);
  // m is checked against the table's range before any lookup.
  if (!r || m < 0 || m >= MAGIC_COUNT) return 0;
  const SkillDef& s = gMagicDefs[m];
  if (s.Scope != kScopeOne && s.Scope != kScopeAll) return 0;
  if (s.Flags == kFlagRevival || s.Flags == kFlagApart) return 0;
  // Reads bit m % 8 of byte m / 8: magic 13 is bit 5 of byte 1.
  return (r->MagicBits[m / 8] >> (m % 8)) & 1;
}

int MagicSceneEnter() {
  C.ReturnScene = gSceneId;
  C.Background = gAuxScreenBuf;
  MenuGrabBackground(C.Background);
  AcfAnimFree(C.HealAnim);
  C.HealAnim = AcfAnimLoadFile(kHealLoose, true);
  if (!C.HealAnim) C.HealAnim = AcfAnimLoadFromPak(kHealPak, kHealMember);
  AcfAnimSetSequence(C.HealAnim, 0);
  C.UpHeld = C.DownHeld = 0;
  // Starting at state 16 makes the first process frame build the caster list.
  C.State = MAGIC_STATE_BUILD_CASTERS;
  SceneChange(SCENE_FIELD_MAGIC);
  return 1;
}

int MagicSceneProcess() {
  switch (C.State) {
    case MAGIC_STATE_BUILD_CASTERS: StartCaster(); break;
    case MAGIC_STATE_CASTER: CasterInput(); break;
    case MAGIC_STATE_BUILD_SPELLS: BuildSpellList(); break;
    case MAGIC_STATE_SPELL: SpellInput(); break;
    case MAGIC_STATE_START_TARGET:
      C.Prompt = kTargetPrompt;
      C.Target = 0;
      C.State = MAGIC_STATE_TARGET;
      break;
    case MAGIC_STATE_TARGET: TargetInput(); break;
    case MAGIC_STATE_CAST: SpendAndHeal(); break;
    case MAGIC_STATE_MP_BAR: StepMpBar(); break;
    case MAGIC_STATE_HP_BARS: StepHpBars(); break;
    default: break;
  }
  return 1;
}

void MagicSceneDraw(int drawn) {
  if (!drawn || !C.Background) return;
  std::memcpy(gScreenBuf, C.Background, sizeof gScreenBuf);
  WinDrawTextBox(gScreenBuf, SCREEN_W, SCREEN_H, kPromptX, kPromptY, kPromptW, kPromptH, C.Prompt ? C.Prompt : "");
  if (C.CasterList) WinListDraw(C.CasterList, kCasterX, kCasterY);
  if (C.SpellList) WinListDraw(C.SpellList, kSpellX, kSpellY);
  if (C.State == MAGIC_STATE_TARGET || C.State == MAGIC_STATE_CAST) DrawPanels(false);
  // The range 3 to 15 covers the bar states 3 and 4, and the sparkle is drawn only in 4.
  if (C.State >= MAGIC_STATE_MP_BAR && C.State <= 15) DrawPanels(C.State == MAGIC_STATE_HP_BARS);
  GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
}

int MagicSceneLeave() {
  FreeList(C.CasterList);
  FreeList(C.SpellList);
  C.Background = nullptr;
  AcfAnimFree(C.HealAnim);
  // Nulled so the next MagicSceneEnter does not free the same animation again.
  C.HealAnim = nullptr;
  SceneChange(C.ReturnScene);
  return 1;
}

// Releases what leaving releases.
int MagicSceneReturn() { return MagicSceneLeave(); }
