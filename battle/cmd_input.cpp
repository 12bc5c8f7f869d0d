// Command input by keyboard and mouse: the window's highlight, its lists and
// help, the slide-in, and the target cursor. The keyboard handler runs first
// in every frame; the mouse handler only when the keyboard acted on nothing.
#include <algorithm>
#include <cstring>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/debug.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "game/items.h"
#include "media/input.h"

// Runs the battle's command choice for one member at a time, from the first able one to slot 3,
// after which the phase goes back to the turn start. BattPhaseCommand refreshes whether hiding and
// cheering are allowed, then hands the frame to the target handlers while gBattCmdTargeting is set
// and to the window handlers otherwise. It also runs the slide-in while gBattMenuSliding is set.
// The window state (kind, per-kind cursor, first row and row count) lives in globals that
// cmd_window draws from. A confirmed command sets targeting; a confirmed target or an instant
// command moves on through BattCmdNextMember. Each handler returns 0 once it has committed or gone
// back, so the mouse handler is skipped for that frame.
const BattMenuRect gBattMenuRect = {196, 42, 248, {48, 48, 48, 48, 48, 48}};
const int gBattMenuIconX[BATT_MENU_KINDS] = {8, 48, 88, 128, 168, 208};
const int gBattMenuIconY[BATT_MENU_KINDS] = {8, 8, 8, 8, 8, 8};

int gBattMenuKind = 0;
int gBattMenuCursor[BATT_MENU_KINDS];
int gBattMenuTop[BATT_MENU_KINDS];
int gBattMenuRows[BATT_MENU_KINDS];
int gBattCmdTargeting = 0;
int gBattMenuSliding = 0;
int gBattMenuSlideStep = 0;
int gBattSlideBox[4];
int gBattMenuHoldUp = 0, gBattMenuHoldDown = 0;
char gBattHelpText[BATT_HELP_TEXT];
int gBattHelpShown = 0;
int gBattHelpX = 0, gBattHelpY = 0;
int gBattHelpRow = BATT_HELP_NONE;
int gBattHideAllowed = 1, gBattCheerAllowed = 1;
int gBattMenuMouseX = -1, gBattMenuMouseY = -1, gBattTargetMouseX = -1, gBattTargetMouseY = -1;

namespace {

// Rows each kind's list starts with: technique and magic start at the maximum until
// BattCmdFixListView sets them from the member's counts, items have 4 rows and guard has 3.
constexpr int kInitialRows[BATT_MENU_KINDS] = {0, BATT_MENU_MAX_ROWS, BATT_MENU_MAX_ROWS, 4, 3, 0};
constexpr uint16_t kEmpty = 0xFFFF;
constexpr int kMpAll = 9999;

// The active member is clamped to 0-3, so a value of 4 (every member done) reads slot 3's command
// rather than past the array.
BattAction& ActiveCmd() { return gBattPartyCmd[std::clamp(gBattActiveMember, 0, 3)]; }
const BattChar& ActiveChar() { return gBattParty[std::clamp(gBattActiveMember, 0, 3)]; }

bool IsGuest(int slot) { return slot >= 0 && slot < 4 && gBattPartyGuest[slot]; }
// A party slot whose AiType is 0 holds nobody and is never a target.
bool IsEmptySlot(int slot) { return gBattParty[slot].AiType == 0; }
bool NoEscape() { return gEnemyVanishEffect == VANISH_BOSS; }
bool ListKind(int k) { return k >= ACT_TECHNIQUE && k <= ACT_ITEM; }
bool IsEncourage(const BattAction& a) { return a.Kind == ACT_GUARD && a.Param == GUARD_ENCOURAGE; }
int EnemySlots() { return std::clamp<int>(gBattEnemyCount, 0, BATT_ENEMY_SLOTS); }

// The technique and the item of a slot; null for an empty slot or a number
// past the tables (a save file may hold one).
const SkillDef* TechOfSlot(const BattChar& c, int slot) {
  if (slot < 0 || slot >= 16 || c.Techniques[slot] == kEmpty) return nullptr;
  return BattTechDef(c.Techniques[slot]);
}
const ItemDef* ItemOfSlot(const BattChar& c, int slot) {
  if (slot < 0 || slot >= 4 || c.BattleItems[slot] == kEmpty) return nullptr;
  return BattItemDef(c.BattleItems[slot]);
}

// Commands left and right and the hover pass over.
bool Skipped(int k) {
  const BattChar& c = ActiveChar();
  return (k == ACT_TECHNIQUE && BattTechCount(&c) == 0) || (k == ACT_MAGIC && BattMagicCount(&c) == 0) ||
         (k == ACT_FLEE && NoEscape());
}

void SetHelpShown() { gBattHelpShown = ListKind(gBattMenuKind) ? 1 : 0; }

// The list's cursor and first row kept inside the list.
void ClampList() {
  const int k = gBattMenuKind;
  if (k == ACT_TECHNIQUE || k == ACT_MAGIC) {
    BattCmdFixListView();
  } else if (k == ACT_ITEM) {
    gBattMenuTop[k] = 0;
    gBattMenuCursor[k] = std::clamp(gBattMenuCursor[k], 0, 3);
  } else {
    gBattMenuTop[k] = 0;
    gBattMenuCursor[k] = std::clamp(gBattMenuCursor[k], 0, 2);
  }
}

// The window on slot's stored command.
void RestoreFrom(int slot) {
  const BattAction& a = gBattPartyCmd[slot];
  gBattMenuKind = std::clamp<int>(a.Kind, 0, BATT_MENU_KINDS - 1);
  gBattMenuCursor[gBattMenuKind] = a.Param;
  BattCmdFixListView();
  ClampList();
}

// The last able non-guest member before the active one; -1 for none.
int PreviousMember() {
  // Starting from min(active, 4) - 1 means that with every member done (4), the search begins at
  // slot 3.
  for (int s = std::min(gBattActiveMember, 4) - 1; s >= 0; --s)
    if (BattPartyState(s) == BATT_ABLE && !IsGuest(s)) return s;
  return -1;
}

// Back to the previous member's window, with her command's help.
bool BackToPrevious() {
  const int s = PreviousMember();
  if (s < 0) return false;
  gBattActiveMember = s;
  RestoreFrom(s);
  gBattCmdTargeting = 0;
  gBattMenuSliding = 1;
  gBattMenuSlideStep = 0;
  SetHelpShown();
  BattCmdUpdateHelp();
  return true;
}

// Cursor candidates. Each search steps at most once round its side and
// leaves the cursor where it was when no slot qualifies.
bool AllySkipped(int s, bool encourage) {
  // For an encouragement, the active member cannot pick herself.
  return IsEmptySlot(s) || IsGuest(s) || (encourage && s == gBattActiveMember);
}
bool EnemySkipped(int s) { return BattEnemyState(s) == BATT_FALLEN; }

template <typename Skip>
void StepCursor(int count, int dir, bool includeStart, Skip skip) {
  if (count <= 0) return;
  int c = gBattTargetCursor;
  for (int n = 0; n <= count; ++n) {
    // The double modulo wraps backward steps: with 4 slots, 0 - 1 gives 3. Without includeStart
    // the start slot is tested last, after every other slot, so a lone candidate keeps the cursor.
    if (n > 0 || !includeStart) c = ((c + dir) % count + count) % count;
    if (c >= 0 && c < count && !skip(c)) {
      gBattTargetCursor = c;
      return;
    }
  }
}

// Scope 4's positions: party 0-3, then enemy slot + 4.
bool EverybodySkipped(int p) { return p < 4 ? IsEmptySlot(p) : EnemySkipped(p - 4); }

void PlaceFirstTarget(const BattAction& a) {
  gBattTargetCursor = 0;
  const bool encourage = IsEncourage(a);
  switch (a.Scope) {
    case 0:
    // Scopes 0 and 2 start on the first ally from slot 0, and scopes 1 and 3 on the first standing
    // enemy. Other scopes keep the cursor at 0.
    case 2: StepCursor(4, 1, true, [&](int s) { return AllySkipped(s, encourage); }); break;
    case 1:
    case 3: StepCursor(EnemySlots(), 1, true, EnemySkipped); break;
    default: break;
  }
}

// Defend, hide and flee take the member's own slot without a cursor.
bool CommitsAtOnce(const BattAction& a) {
  return a.Kind == ACT_FLEE || (a.Kind == ACT_GUARD && (a.Param == GUARD_DEFEND || a.Param == GUARD_HIDE));
}

bool InBox(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
bool OnUpArrow(int x, int y) {
  const BattMenuRect& w = gBattMenuRect;
  const int cx = w.x + w.width / 2;
  return InBox(x, y, cx - 8, w.y + 38, cx + 8, w.y + 54);
}
bool OnDownArrow(int x, int y) {
  const BattMenuRect& w = gBattMenuRect;
  const int cx = w.x + w.width / 2, rows = gBattMenuRows[gBattMenuKind];
  return InBox(x, y, cx - 8, w.y + BATT_MENU_ROW_H * rows + 46, cx + 8, w.y + BATT_MENU_ROW_H * rows + 62);
}
bool OnIcon(int k, int x, int y) {
  const int ix = gBattMenuRect.x + gBattMenuIconX[k], iy = gBattMenuRect.y + gBattMenuIconY[k];
  return InBox(x, y, ix, iy, ix + 32, iy + 32);
}
int ListCount(int k) {
  if (k == ACT_TECHNIQUE) return BattTechCount(&ActiveChar());
  if (k == ACT_MAGIC) return BattMagicCount(&ActiveChar());
  return gBattMenuRows[k];
}

void CopyHelp(const char* text) {
  std::memset(gBattHelpText, 0, sizeof gBattHelpText);
  if (text) std::strncpy(gBattHelpText, text, sizeof gBattHelpText - 1);
}

}  // namespace

int BattCmdResetState() {
  gBattMenuKind = 0;
  for (int k = 0; k < BATT_MENU_KINDS; ++k) {
    gBattMenuCursor[k] = gBattMenuTop[k] = 0;
    gBattMenuRows[k] = kInitialRows[k];
  }
  gBattCmdTargeting = gBattMenuSliding = gBattMenuSlideStep = 0;
  // The slide box is zeroed, so BattDrawSelectBox draws nothing until a slide computes it.
  std::fill_n(gBattSlideBox, 4, 0);
  gBattMenuHoldUp = gBattMenuHoldDown = 0;
  std::memset(gBattHelpText, 0, sizeof gBattHelpText);
  gBattHelpShown = 0;
  gBattHelpX = gBattHelpY = 0;
  gBattHelpRow = BATT_HELP_NONE;
  gBattHideAllowed = gBattCheerAllowed = 1;
  // A pointer resting where the command window opens picks nothing until it
  // moves. The target choices start from the same place and each goes on from
  // where the last one saw the pointer, so one moved since brings the cursor.
  gBattMenuMouseX = gBattTargetMouseX = InpGetMouseX();
  gBattMenuMouseY = gBattTargetMouseY = InpGetMouseY();
  return 1;
}

int BattCmdHideAllowed() {
  int hiding = 0;
  // Only members before the active one have chosen this round, so only their hide commands count.
  for (int s = 0; s < std::min(gBattActiveMember, 4); ++s) {
    const BattAction& a = gBattPartyCmd[s];
    if (gBattParty[s].HP > 0 && !IsGuest(s) && a.Kind == ACT_GUARD && a.Param == GUARD_HIDE) ++hiding;
  }
  // Hiding stays allowed while fewer members hide than BattCountPartyAlive() - 1. With 3 alive,
  // one earlier hider still allows it (1 < 2) and two forbid it.
  return hiding < BattCountPartyAlive() - 1 ? 1 : 0;
}

int BattCmdFixListView() {
  const BattChar& c = ActiveChar();
  for (int k : {ACT_TECHNIQUE, ACT_MAGIC}) {
    const int count = k == ACT_TECHNIQUE ? BattTechCount(&c) : BattMagicCount(&c);
    int &cursor = gBattMenuCursor[k], &top = gBattMenuTop[k], &rows = gBattMenuRows[k];
    if (count <= 0) {
      cursor = rows = top = 0;
      continue;
    }
    cursor = std::clamp(cursor, 0, count - 1);
    rows = std::min(count, BATT_MENU_MAX_ROWS);
    if (top > cursor) top = cursor;
    if (top < cursor - (rows - 1)) top = cursor - (rows - 1);
    if (top > (count - 1) - (rows - 1)) top = count - rows;
  }
  return 1;
}

int BattCmdPrepareRound() {
  // With no member being chosen, nothing is restored and the window keeps its state.
  if (gBattActiveMember < 0 || gBattActiveMember > 3) return 1;
  RestoreFrom(gBattActiveMember);
  gBattCmdTargeting = 0;
  gBattMenuSliding = 1;
  gBattMenuSlideStep = 0;
  SetHelpShown();
  if (gBattHelpShown) BattCmdUpdateHelp();
  return 1;
}

int BattPhaseCommand() {
  if (gBattActiveMember < 0 || gBattActiveMember > 3) {
    gBattPhase = BATT_PHASE_TURN_START;
    return 1;
  }
  // A guest gets guard with Param 0 and is passed over without showing the window.
  if (IsGuest(gBattActiveMember)) {
    BattAction& a = ActiveCmd();
    a.Kind = ACT_GUARD;
    a.Param = 0;
    BattCmdNextMember();
    return 1;
  }
  // The value is worked out again each frame, but the label changes only when it flips, one way or
  // the other.
  if (gBattHideAllowed == 1) {
    gBattHideAllowed = BattCmdHideAllowed();
    if (!gBattHideAllowed) BattLabelHideOff();
  } else {
    gBattHideAllowed = BattCmdHideAllowed();
    if (gBattHideAllowed) BattLabelHideOn();
  }
  const int alive = BattCountPartyAlive();
  if (gBattCheerAllowed == 1 && alive <= 1) {
    gBattCheerAllowed = 0;
    BattLabelCheerOff();
  } else if (gBattCheerAllowed == 0 && alive > 1) {
    gBattCheerAllowed = 1;
    BattLabelCheerOn();
  }
  if (gBattCmdTargeting) {
    // The keyboard handlers return 1 when they did not commit or go back; only then does the mouse
    // get the frame.
    if (BattCmdKeyTarget() == 1) BattCmdMouseTarget();
  } else if (!gBattMenuSliding) {
    if (BattCmdKeyMenu() == 1) BattCmdMouseMenu();
  }
  if (gBattMenuSliding) BattCmdMenuSlide();
  return 1;
}

int BattCmdKeyMenu() {
  // A refused commit (cost too high, command forbidden) returns 1, so the window stays and the
  // mouse still runs.
  if (InpIsKeyPressed(INP_KEY_CONFIRM)) return BattCmdCommit() ? 0 : 1;
  // Cancel with no earlier able member falls through to the arrow keys.
  if (InpIsKeyPressed(INP_KEY_CANCEL) && BackToPrevious()) return 0;
  const int before = gBattMenuKind;
  for (int dir : {-1, 1}) {
    if (!InpIsKeyPressed(dir < 0 ? INP_KEY_LEFT : INP_KEY_RIGHT)) continue;
    // Six steps at most: attack is never skipped.
    for (int n = 0; n < BATT_MENU_KINDS; ++n) {
      // Adding BATT_MENU_KINDS before the modulo wraps left from kind 0 to kind 5.
      gBattMenuKind = (gBattMenuKind + dir + BATT_MENU_KINDS) % BATT_MENU_KINDS;
      if (!Skipped(gBattMenuKind)) break;
    }
    SetHelpShown();
    gBattHelpRow = BATT_HELP_NONE;
  }
  bool moved = gBattMenuKind != before;
  const int k = gBattMenuKind, cursor = gBattMenuCursor[k], top = gBattMenuTop[k];
  for (int dir : {-1, 1}) {
    const int key = dir < 0 ? INP_KEY_UP : INP_KEY_DOWN;
    int& hold = dir < 0 ? gBattMenuHoldUp : gBattMenuHoldDown;
    // The hold counter climbs to 8 and stays there while the key is held. The press moves the
    // cursor once, and from the 8th held frame on it moves every frame.
    hold = InpGetKeyState(key) == INP_HELD ? std::min(hold + 1, 8) : 0;
    if (InpIsKeyPressed(key) || hold == 8) gBattMenuCursor[k] += dir;
  }
  // Clamping after the step is what stops the cursor at the list's ends.
  ClampList();
  moved = moved || gBattMenuCursor[k] != cursor || gBattMenuTop[k] != top;
  // Help is rebuilt only when the kind, cursor or first row changed, so a key press that hits an
  // end does not redo it.
  if (moved) BattCmdUpdateHelp();
  return 1;
}

int BattCmdCommit() {
  BattAction& a = ActiveCmd();
  const BattChar& c = ActiveChar();
  a.Kind = gBattMenuKind;
  // The cursor of the chosen kind is the slot or list position stored as the command's Param.
  a.Param = gBattMenuCursor[gBattMenuKind];
  switch (a.Kind) {
    case ACT_ATTACK: a.Scope = 1; break;
    case ACT_TECHNIQUE: {
      const SkillDef* t = TechOfSlot(c, a.Param);
      if (!t || t->TPCost > c.TP) return 0;
      a.Scope = static_cast<int16_t>(t->Scope);
      a.Flags = static_cast<int16_t>(t->Flags);
      break;
    }
    case ACT_MAGIC: {
      const uint16_t id = BattMagicNth(&c, a.Param);
      const SkillDef* m = id == kEmpty ? nullptr : BattMagicDef(id);
      if (!m) return 0;
      // A cost of 9999 means the spell needs full MP; any other cost needs at least that much MP.
      if (m->MPCost == kMpAll ? c.MP < c.MPMax : m->MPCost > c.MP) return 0;
      a.Scope = static_cast<int16_t>(m->Scope);
      a.Flags = static_cast<int16_t>(m->Flags);
      break;
    }
    case ACT_ITEM: {
      const ItemDef* it = ItemOfSlot(c, a.Param);
      if (!it) return 0;
      a.Scope = static_cast<int16_t>(it->Scope);
      a.Flags = static_cast<int16_t>(it->Flags);
      break;
    }
    case ACT_GUARD:
      // Hide and encourage are refused while the labels show them as off.
      if ((a.Param == GUARD_HIDE && !gBattHideAllowed) || (a.Param == GUARD_ENCOURAGE && !gBattCheerAllowed)) return 0;
      a.Scope = 0;
      break;
    default:  // flee
      if (NoEscape()) return 0;
      a.Scope = 0;
      BattDebugFleeAccepted();  // with the debug switch on, the battle ends
      break;
  }
  // The window is reset to the attack icon with every cursor at 0. Going back later rebuilds it
  // from the stored command through RestoreFrom.
  gBattCmdTargeting = 1;
  gBattMenuKind = 0;
  std::fill_n(gBattMenuCursor, BATT_MENU_KINDS, 0);
  PlaceFirstTarget(a);
  return 1;
}

int BattCmdKeyTarget() {
  BattAction& a = ActiveCmd();
  // Defend, hide and flee commit in the first targeting frame, with no key needed, and target the
  // member herself.
  if (CommitsAtOnce(a) || InpIsKeyPressed(INP_KEY_CONFIRM)) {
    a.Target = CommitsAtOnce(a) ? gBattActiveMember : gBattTargetCursor;
    BattCmdNextMember();
    return 0;
  }
  if (InpIsKeyPressed(INP_KEY_CANCEL)) {
    // Cancel puts the window back on the command just chosen, since the commit reset it.
    RestoreFrom(gBattActiveMember);
    SetHelpShown();
    BattCmdUpdateHelp();
    gBattCmdTargeting = 0;
    return 0;
  }
  const bool up = InpIsKeyPressed(INP_KEY_UP), down = InpIsKeyPressed(INP_KEY_DOWN);
  const bool left = InpIsKeyPressed(INP_KEY_LEFT), right = InpIsKeyPressed(INP_KEY_RIGHT);
  const bool encourage = IsEncourage(a);
  const auto ally = [&](int s) { return AllySkipped(s, encourage); };
  switch (a.Scope) {
    case 1:
      // For enemies, up and right step backward and down and left step forward. Allies use up and
      // left for backward instead.
      if (up || right) StepCursor(EnemySlots(), -1, false, EnemySkipped);
      if (down || left) StepCursor(EnemySlots(), 1, false, EnemySkipped);
      break;
    case 0:
      if (up || left) StepCursor(4, -1, false, ally);
      if (down || right) StepCursor(4, 1, false, ally);
      break;
    case 3: StepCursor(EnemySlots(), 1, false, EnemySkipped); break;
    case 2: StepCursor(4, 1, false, IsEmptySlot); break;
    case 4: StepCursor(4 + EnemySlots(), 1, false, EverybodySkipped); break;
    default: break;
  }
  return 1;
}

int BattCmdNextMember() {
  int s = gBattActiveMember + 1;
  while (s < 4 && BattPartyState(s) != BATT_ABLE) ++s;
  gBattActiveMember = std::min(s, 4);
  if (gBattActiveMember >= 4) {
    gBattPhase = BATT_PHASE_TURN_START;
    return 1;
  }
  RestoreFrom(gBattActiveMember);
  SetHelpShown();
  if (gBattHelpShown) BattCmdUpdateHelp();
  gBattCmdTargeting = 0;
  gBattMenuSliding = 1;
  gBattMenuSlideStep = 0;
  return 1;
}

int BattCmdMouseMenu() {
  const int x = InpGetMouseX(), y = InpGetMouseY();
  // Button 3 goes back to the previous member, as cancel does.
  if (InpGetMouseButton(3) && BackToPrevious()) return 0;
  const int k = gBattMenuKind;
  const int count = ListCount(k), rows = gBattMenuRows[k];
  // Button 0 on a list's arrow scrolls one row, unless the first row is already 0 (up) or count -
  // rows (down).
  if (InpGetMouseButton(0) && (k == ACT_TECHNIQUE || k == ACT_MAGIC) && count > 0) {
    int step = 0, limit = 0;
    if (OnUpArrow(x, y)) {
      step = -1;
      limit = 0;
    } else if (OnDownArrow(x, y)) {
      step = 1;
      limit = count - rows;
    }
    int& top = gBattMenuTop[k];
    int& cursor = gBattMenuCursor[k];
    const int before = top;
    if (step != 0 && top != limit) {
      top += step;
      BattCmdUpdateHelp();
    }
    // After the scroll, the first row stays in 0 to count - rows, and the cursor is pulled into
    // the rows now shown. For example, with top moved to 3 and 5 rows shown, a cursor of 2 becomes
    // 3.
    top = std::clamp(top, 0, std::max(count - rows, 0));
    if (cursor < top || cursor > top + rows - 1) {
      cursor = std::clamp(cursor, top, top + rows - 1);
      BattCmdUpdateHelp();
    }
    // A scroll uses up the frame, so the hover below cannot move the cursor again.
    if (top != before) return 1;
  }
  if (InpGetMouseButton(2)) {
    // The hover runs first so that a click picks the row or icon under the pointer before
    // committing it.
    BattCmdMouseHover(x, y);
    const int kind = gBattMenuKind;
    const BattMenuRect& w = gBattMenuRect;
    const int r = gBattMenuRows[kind];
    if (ListKind(kind) || kind == ACT_GUARD) {
      // A click outside the list's rows, or on an arrow that can still scroll, does not commit.
      if (!InBox(x, y, w.x, w.y + 48, w.x + w.width, w.y + BATT_MENU_ROW_H * r + 56)) return 1;
      if (kind == ACT_TECHNIQUE || kind == ACT_MAGIC) {
        const int top = gBattMenuTop[kind];
        if (OnUpArrow(x, y) && top > 0) return 1;
        if (OnDownArrow(x, y) && top == 0 && ListCount(kind) > r) return 1;
      }
    } else if (!OnIcon(kind, x, y)) {
      // For attack and flee, a click commits only on the kind's own icon.
      return 0;
    }
    return BattCmdCommit() ? 0 : 1;
  }
  // A pointer that has not moved leaves the window alone, so it does not undo keyboard choices.
  if (x == gBattMenuMouseX && y == gBattMenuMouseY) return 0;
  gBattMenuMouseX = x;
  gBattMenuMouseY = y;
  BattCmdMouseHover(x, y);
  return 1;
}

int BattCmdMouseTarget() {
  const int x = InpGetMouseX(), y = InpGetMouseY();
  BattAction& a = ActiveCmd();
  if (InpGetMouseButton(2)) {
    BattCmdMousePickTarget(x, y);
    a.Target = gBattTargetCursor;
    BattCmdNextMember();
    return 0;
  }
  if (InpGetMouseButton(3)) {
    RestoreFrom(gBattActiveMember);
    SetHelpShown();
    BattCmdUpdateHelp();
    gBattCmdTargeting = 0;
    return 0;
  }
  // Only single-target scopes follow the pointer, and only when it has moved since the last
  // choice.
  if ((a.Scope == 0 || a.Scope == 1) && (x != gBattTargetMouseX || y != gBattTargetMouseY)) {
    gBattTargetMouseX = x;
    gBattTargetMouseY = y;
    BattCmdMousePickTarget(x, y);
  }
  return 1;
}

int BattCmdMouseHover(int x, int y) {
  const int before = gBattMenuKind;
  for (int k = 0; k < BATT_MENU_KINDS; ++k) {
    // Hovering over a command the arrows would skip does not select it.
    if (Skipped(k) || !OnIcon(k, x, y)) continue;
    gBattMenuKind = k;
    SetHelpShown();
    gBattHelpRow = BATT_HELP_NONE;
  }
  const int k = gBattMenuKind;
  if (k == ACT_TECHNIQUE || k == ACT_MAGIC)
    BattCmdFixListView();
  else
    gBattMenuTop[k] = 0;
  // A new command shows its own row's description at once, as the keys do.
  if (k != before && gBattHelpShown) BattCmdUpdateHelp();
  const BattMenuRect& w = gBattMenuRect;
  // Each row is a box from 48 + BATT_MENU_ROW_H * r to 68 + BATT_MENU_ROW_H * r below the window's
  // top. The pointer's row sets the cursor to the first row plus r.
  for (int r = 0; r < gBattMenuRows[k]; ++r) {
    if (!InBox(x, y, w.x, w.y + 48 + BATT_MENU_ROW_H * r, w.x + w.width, w.y + 68 + BATT_MENU_ROW_H * r)) continue;
    gBattMenuCursor[k] = gBattMenuTop[k] + r;
    if (gBattMenuCursor[k] != gBattHelpRow) BattCmdUpdateHelp();
  }
  return 1;
}

int BattCmdMousePickTarget(int x, int y) {
  const BattAction& a = ActiveCmd();
  // The cursor moves only when a combatant is closer than BATT_PICK_FAR; otherwise it stays where
  // it was.
  int best = BATT_PICK_FAR;
  const auto consider = [&](int slot, int px, int py) {
    // Distance is squared and measured to a point 16 pixels above each combatant's position.
    // Strictly closer wins, so for equal distances the lower slot wins.
    const int dx = px - x, dy = py - 16 - y, d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      gBattTargetCursor = slot;
    }
  };
  if (a.Scope == 1) {
    for (int s = 0; s < EnemySlots(); ++s)
      if (!EnemySkipped(s)) consider(s, gBattEnemyX[s], gBattEnemyY[s]);
  } else if (a.Scope == 0) {
    const bool encourage = IsEncourage(a);
    for (int s = 0; s < 4; ++s)
      if (!AllySkipped(s, encourage)) consider(s, gBattPartyX[s], gBattPartyY[s]);
  }
  return 1;
}

int BattCmdUpdateHelp() {
  const BattChar& c = ActiveChar();
  // Attack and guard copy no text. For them gBattHelpShown is 0, so the old text is not drawn.
  const int k = gBattMenuKind, cursor = gBattMenuCursor[k];
  if (k == ACT_TECHNIQUE && BattTechCount(&c) > 0) {
    const SkillDef* t = TechOfSlot(c, cursor);
    CopyHelp(t ? t->Description : nullptr);
  } else if (k == ACT_MAGIC && BattMagicCount(&c) > 0) {
    const uint16_t id = BattMagicNth(&c, cursor);
    const SkillDef* m = id == kEmpty ? nullptr : BattMagicDef(id);
    CopyHelp(m ? m->Description : nullptr);
  } else if (k == ACT_ITEM) {
    const ItemDef* it = ItemOfSlot(c, cursor);
    CopyHelp(it ? it->Description : nullptr);
  }
  // The help box sits 3 pixels right of the window, level with the list's top.
  gBattHelpX = gBattMenuRect.x + gBattMenuRect.width + 3;
  gBattHelpY = gBattMenuRect.y + 48;
  gBattHelpRow = cursor;
  return 1;
}

int BattCmdMenuSlide() {
  // Steps run 1 to 4. The frame after step 4 ends the slide with step 0, which makes the box 0
  // wide, so nothing is drawn.
  if (++gBattMenuSlideStep > 4) {
    gBattMenuSliding = 0;
    gBattMenuSlideStep = 0;
  }
  const int s = gBattMenuSlideStep, slot = std::clamp(gBattActiveMember, 0, 3);
  const int px = gBattPartyX[slot], py = gBattPartyY[slot];
  const BattMenuRect& w = gBattMenuRect;
  // Each step moves the box a quarter of the way from the member to the window. With px 100 and
  // w.x 196, step 2 gives 100 + (96 * 2 >> 2) = 148.
  gBattSlideBox[0] = px + ((w.x - px) * s >> 2);
  gBattSlideBox[1] = py + ((w.y - py) * s >> 2);
  // Sizes grow in quarters and are rounded down to a multiple of 4: a width of 248 at step 1 gives
  // 62, drawn as 60.
  gBattSlideBox[2] = (w.width * s >> 2) & ~3;
  gBattSlideBox[3] = (w.height[gBattMenuKind] * s >> 2) & ~3;
  return 1;
}
