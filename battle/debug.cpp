/*
 * Debug aids for battles. Both dialog procedures go through NumberDialog: it fills the edit box
 * with the last number entered and, on OK, stores the number's low 16 bits and passes them to a
 * setter (enemy group or vanish effect). The flee switch lets BattDebugFleeAccepted end a battle
 * that is not a boss battle. BattDebugDrawActionDetail writes one queue row over the screen in
 * coloured text: its actor, target and kind, a counter mark, the queue position, and the target's
 * received values.
 */
#include "battle/debug.h"

#include <cstdio>
#include <cstring>

#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/tables.h"
#include "media/display.h"
#include "media/text.h"
#include "platform/window.h"

int gBattDebugDetail = 0;
int gBattDebugFleeEnds = 0;
// The last numbers entered in the two dialogs. Each dialog shows its number again when it reopens.
uint16_t gBattDebugLastGroup = 0;
uint16_t gBattDebugLastVanish = 0;

namespace {

// Control ids of the edit box and of the type list. The list gets kTypeRows entries, "Type 1" to
// "Type 8".
constexpr int kEditId = 1000, kTypeListId = 1006, kTypeRows = 8;
constexpr int kTextSize = 16;
// GDI colour values (blue in the high byte).
constexpr uint32_t kGreen = 0x00FF00, kRed = 0x0000FF, kYellow = 0x00FFFF, kBlue = 0xFF3030;

const char* const kKindNames[8] = {
    "\xB3q\xB1`\xA7\xF0\xC0\xBB",        // 通常攻擊
    "\xA8\xCF\xA5\xCE\xA9\xDB\xA6\xA1",  // 使用招式
    "\xA8\xCF\xA5\xCE\xB3N\xAAk",        // 使用術法
    "\xA8\xCF\xA5\xCE\xB9\x44\xA8\xE3",  // 使用道具
    "\xA8\xBE\xBFm",                     // 防禦
    "\xB0k\xB6]",                        // 逃跑
    "\xA8\xBE\xBFm\xB8\xD1\xB0\xA3",     // 防禦解除
    "\xA4\xCF\xC0\xBB",                  // 反擊
};
const char* const kFieldNames[16] = {"RHP",        "RHPMax",     "RTP",     "RTPMax",   "RMP",    "RMPMax",
                                     "RAddStatus", "RSubStatus", "RAttack", "RDefence", "RPower", "RAgility",
                                     "RMind",      "RSpirit",    "RLuck",   "RClass"};

// Shared by both dialogs: the edit box shows last; OK stores a number's low
// 16 bits through store and closes.
intptr_t NumberDialog(PlatDialog* dialog, uint32_t message, uintptr_t wParam, uint16_t* last, int (*store)(uint16_t)) {
  // On open, the box already holds the previous value, so a repeat needs only OK.
  if (message == PLAT_MSG_INITDIALOG) {
    PlatDlgSetItemInt(dialog, kEditId, *last);
    return 1;
  }
  // Only a command with wParam 1 reaches the store. Every other message returns 0, meaning
  // unhandled.
  if (message != PLAT_MSG_COMMAND || wParam != 1) return 0;
  uint32_t value;
  if (!PlatDlgGetItemInt(dialog, kEditId, &value)) return 1;  // no number: the dialog stays open
  *last = static_cast<uint16_t>(value);
  store(*last);
  PlatEndDialog(dialog, 1);
  return 1;
}

void Draw(int x, int y, int w, const char* text, uint32_t colour) {
  // Every debug line is a 20-pixel-high box in text size 16, drawn straight into gScreenBuf.
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, x, y, w, 20, text, kTextSize, colour);
}

// A combatant's name, bounded to its 32 bytes; empty for a slot outside the side.
void NameOf(int side, int slot, char out[33]) {
  // The buffer is emptied first, so a slot outside the side gives an empty name.
  out[0] = 0;
  const bool party = side == SIDE_PARTY;
  if (slot < 0 || slot >= (party ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS)) return;
  const char* name = party ? gBattParty[slot].Name : gBattEnemies[slot].Name;
  // strnlen stops the copy at 32 bytes even when the name has no terminator within them. The 33rd
  // byte of out then holds the terminator.
  const size_t n = strnlen(name, 32);
  std::memcpy(out, name, n);
  out[n] = 0;
}

}  // namespace

int BattDebugSetFleeEnds(int on) {
  gBattDebugFleeEnds = on;
  return 1;
}

int BattDebugSetDetail(int on) {
  gBattDebugDetail = on;
  return 1;
}

intptr_t BattDebugEnemyGroupDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == PLAT_MSG_INITDIALOG) {
    char row[24];
    for (int i = 1; i <= kTypeRows; ++i) {
      std::snprintf(row, sizeof row, "Type %d", i);
      PlatDlgListAdd(dialog, kTypeListId, row);
    }
    // Only numbers inside the template table are read.
    int type = -1;
    // The template's AiType is read only when the group number lies inside the table. It is
    // selected in the list only when it is 0 to 7; otherwise -1 leaves the list unselected.
    if (gBattDebugLastGroup < ENEMY_TEMPLATE_ROWS) type = gEnemyTemplates[gBattDebugLastGroup].AiType;
    PlatDlgListSelect(dialog, kTypeListId, type >= 0 && type < kTypeRows ? type : -1);
  }
  // The init message also falls through to NumberDialog, so the edit box is filled after the list.
  return NumberDialog(dialog, message, wParam, &gBattDebugLastGroup, BattSetEnemyGroup);
}

intptr_t BattDebugVanishEffectDlgProc(PlatDialog* dialog, uint32_t message, uintptr_t wParam, intptr_t) {
  return NumberDialog(dialog, message, wParam, &gBattDebugLastVanish, BattSetVanishEffect);
}

int BattDebugFleeAccepted() {
  // When the switch is off or the vanish effect marks a boss, nothing changes and 0 is returned.
  // Otherwise clearing gBattInProgress ends the battle.
  if (!gBattDebugFleeEnds || gEnemyVanishEffect == VANISH_BOSS) return 0;
  gBattInProgress = 0;
  return 1;
}

int BattDebugDrawActionDetail(int r) {
  // A row outside the queue draws nothing but still returns 1.
  if (r < 0 || r >= BATT_QUEUE_ROWS) return 1;
  const BattAction& a = gBattActions[r];
  const int side = gBattActorSide[r];
  // The target of a one-combatant scope: on the actor's own side for scope 0,
  // on the other for scope 1; its received values, zeros without one.
  const ReceiveStatus* recv = nullptr;
  char line[128];
  if (a.Scope == 0 || a.Scope == 1) {
    // Example: a party actor with scope 1 names an enemy slot, and an enemy actor with scope 1
    // names a party slot.
    const int targetSide = a.Scope == 0 ? side : (side == SIDE_PARTY ? SIDE_ENEMY : SIDE_PARTY);
    char actor[33], target[33];
    NameOf(side, gBattActorIndex[r], actor);
    NameOf(targetSide, a.Target, target);
    const int slots = targetSide == SIDE_PARTY ? BATT_PARTY_SLOTS : BATT_ENEMY_SLOTS;
    // recv stays null for a Target outside the side, so the value rows show kNone's zeros.
    if (a.Target >= 0 && a.Target < slots)
      recv = targetSide == SIDE_PARTY ? &PReceiveStatus[a.Target] : &EReceiveStatus[a.Target];
    char kind[16];
    // Kinds 0 to 7 print their name. Any other kind prints as "#" plus its number.
    if (a.Kind >= 0 && a.Kind < 8)
      std::snprintf(kind, sizeof kind, "%s", kKindNames[a.Kind]);
    else
      std::snprintf(kind, sizeof kind, "#%d", static_cast<int>(a.Kind));  // kinds the name table lacks
    std::snprintf(line, sizeof line,
                  "\xB1q%s\xA1"
                  "B\xA8\xEC%s\xA1"
                  "B%s",
                  actor, target, kind);  // 從%s、到%s、%s
    Draw(64, 32, 640, line, kGreen);
  } else {
    // Whole-side and everybody scopes show a single red marker instead of names.
    Draw(64, 32, 640, "TARGET_ALL", kRed);
  }
  // A counter row shows the eighth kind name on the same line, at x 424.
  if (gBattActionIsCounter[r] == 1) Draw(424, 32, 100, kKindNames[7], kGreen);
  // Prints the current row over the row count, for example "3/7".
  std::snprintf(line, sizeof line, "%d/%d", gBattActionCur, gBattActionCount);
  Draw(524, 32, 100, line, kYellow);
  static const ReceiveStatus kNone{};
  const ReceiveStatus& s = recv ? *recv : kNone;
  // The sixteenth value is only RClass[0]. RClass[1] to RClass[4] follow on the same row below.
  const int values[16] = {s.RHP,     s.RHPMax,   s.RTP,    s.RTPMax,   s.RMP,   s.RMPMax,  s.RAddStatus, s.RSubStatus,
                          s.RAttack, s.RDefence, s.RPower, s.RAgility, s.RMind, s.RSpirit, s.RLuck,      s.RClass[0]};
  for (int q = 0; q < 16; ++q) {
    // Sixteen rows, each 20 pixels apart, from y 52 down to y 352.
    const int y = 52 + 20 * q;
    std::snprintf(line, sizeof line, "%14s : ", kFieldNames[q]);
    Draw(64, y, 160, line, kBlue);
    std::snprintf(line, sizeof line, "%d", values[q]);
    Draw(224, y, 64, line, kYellow);
  }
  // RClass[k] goes 64 pixels right per k on the last row: k = 1 at x 288, k = 4 at x 480.
  for (int k = 1; k < 5; ++k) {
    std::snprintf(line, sizeof line, "%d", s.RClass[k]);
    Draw(224 + 64 * k, 52 + 20 * 15, 64, line, kYellow);
  }
  return 1;
}
