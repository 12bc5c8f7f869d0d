/*
 * Runs the formation screen. Entry copies the party order into a reserve row with every line-up
 * member blanked, grabs the current screen as the background, loads the position mark and switches
 * scene. Each frame the keys are read, then the mouse unless the keys left the screen. Both drive
 * one pick state: a first pick records a slot and a second applies a move-in, a swap or a take-out
 * to gBattleLineup and gFormReserve. Drawing copies the grabbed background, lays the reserve row,
 * the four positions, the panel and the hands over it, and presents the whole buffer.
 */
#include "field/formation.h"

#include <cstring>

#include "field/status.h"
#include "game/scene.h"
#include "game/ui.h"
#include "game/ui_grab.h"
#include "game/window.h"
#include "media/display.h"
#include "media/image.h"
#include "media/input.h"
#include "media/text.h"
#include "platform/system.h"

uint16_t gFormReserve[PARTY_SLOTS];
int gFormPicking = 0;
int gFormRow = 0;
int gFormClosing = 0;
FormSel gFormSel;
// Reserve slots sit 32 pixels apart on one row, the same as FORM_SLOT_W, so their hit boxes touch
// without overlapping; the four positions lie below that row, so no click can hit both kinds.
const FormLayout gFormLayout = {
    {{140, 140}, {172, 140}, {204, 140}, {236, 140}, {268, 140}, {300, 140}, {332, 140}, {364, 140}},
    {{140, 248}, {178, 276}, {202, 220}, {240, 248}},
};

namespace {

FormSel& F = gFormSel;
uint16_t* const kScreen = gScreenBuf;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kTextSize = 16;
constexpr int kMarkW = 32, kMarkH = 50;
// The values of gFormRow, PickRow, SecondRow and PanelRow.
enum { ROW_RESERVE, ROW_LINEUP };

// "請選擇人物角色" (choose a character), "請選擇隊形位置" (choose a position),
// "請選擇想換入的場所\n（要讓角色直接脫離隊形時請多按一下）" (choose where to
// put them; pick again to take them out), "隊形" (formation).
const char* const kPromptChoose = "\xBD\xD0\xBF\xEF\xBE\xDC\xA4H\xAA\xAB\xA8\xA4\xA6\xE2";
const char* const kPromptPosition = "\xBD\xD0\xBF\xEF\xBE\xDC\xB6\xA4\xA7\xCE\xA6\xEC\xB8m";
const char* const kPromptSwap =
    "\xBD\xD0\xBF\xEF\xBE\xDC\xB7Q\xB4\xAB\xA4J\xAA\xBA\xB3\xF5\xA9\xD2\n\xA1]\xADn\xC5\xFD\xA8\xA4\xA6\xE2\xAA\xBD"
    "\xB1\xB5\xB2\xE6\xC2\xF7\xB6\xA4\xA7\xCE\xAE\xC9\xBD\xD0\xA6h\xAB\xF6\xA4@\xA4U\xA1^";
const char* const kTitle = "\xB6\xA4\xA7\xCE";

bool Filled(uint16_t id) { return id != CHAR_NONE; }

bool ReservePicked() { return gFormPicking && F.PickRow == ROW_RESERVE; }

// True when every reserve slot is blank, e.g. when every party member stands in the line-up; the
// key handler then keeps the cursor on the line-up row.
bool ReserveEmpty() {
  for (uint16_t id : gFormReserve)
    if (Filled(id)) return false;
  return true;
}

int LineupCount() {
  int n = 0;
  for (uint16_t id : gBattleLineup) n += Filled(id);
  return n;
}

// A member leaving the line-up goes back to its party-order slot; one the
// party order does not hold simply leaves.
void ReturnToReserve(uint16_t id) {
  if (!Filled(id)) return;
  // Writes into the first party slot that holds the id.
  for (int j = 0; j < PARTY_SLOTS; ++j)
    if (gPartyList[j] == id) {
      gFormReserve[j] = id;
      return;
    }
}

// The reserve member of slot r into battle position p, the one standing there
// back to the reserve. 0 when the reserve slot is empty.
int MoveIn(int r, int p) {
  // E.g. reserve slot 2 holds id 5 and position 1 holds id 3: id 5 goes to position 1 and id 3
  // returns to the reserve slot its party order gives it.
  const uint16_t m = gFormReserve[r];
  if (!Filled(m)) return 0;
  gFormReserve[r] = CHAR_NONE;
  ReturnToReserve(gBattleLineup[p]);
  gBattleLineup[p] = m;
  return 1;
}

// Takes the member of position p out: never character 0, never the last one.
int TakeOut(int p) {
  const uint16_t id = gBattleLineup[p];
  // Refused for an empty position, for id 0, and when fewer than two positions are filled, so a
  // take-out never empties the line-up.
  if (!Filled(id) || id == 0 || LineupCount() < 2) return 0;
  gBattleLineup[p] = CHAR_NONE;
  ReturnToReserve(id);
  return 1;
}

// Applies the second pick; 1 when it changed something.
int ApplySecond() {
  // Reserve then position and position then reserve both move the reserve member in; reserve then
  // reserve matches no case and returns 0.
  if (F.PickRow == ROW_RESERVE && F.SecondRow == ROW_LINEUP) return MoveIn(F.PickIndex, F.SecondIndex);
  if (F.PickRow == ROW_LINEUP && F.SecondRow == ROW_RESERVE) return MoveIn(F.SecondIndex, F.PickIndex);
  if (F.PickRow == ROW_LINEUP && F.SecondRow == ROW_LINEUP) {
    // Picking the same position twice is the take-out.
    if (F.PickIndex == F.SecondIndex) return TakeOut(F.PickIndex);
    // A swap with an empty position moves the blank, so a member can be shifted into a free
    // position.
    const uint16_t a = gBattleLineup[F.PickIndex];
    gBattleLineup[F.PickIndex] = gBattleLineup[F.SecondIndex];
    gBattleLineup[F.SecondIndex] = a;
    return 1;
  }
  return 0;
}

void FirstPick(int row, int index) {
  F.PickRow = row;
  F.PickIndex = index;
  gFormPicking = 1;
}

// A second pick; the pick ends when it did something, or always when asked.
void SecondPick(int row, int index, bool alwaysEnd) {
  F.SecondRow = row;
  F.SecondIndex = index;
  // The keys pass false, so a refused second pick keeps waiting; a mouse click on a position
  // passes true.
  if (ApplySecond() || alwaysEnd) gFormPicking = 0;
}

void SetPanel(int row, int index) {
  F.PanelRow = row;
  F.PanelIndex = index;
}

// Half-open box: the right and bottom edges belong to the next slot.
bool Hit(const FormPoint& p, int x, int y) {
  return x >= p.x && x < p.x + FORM_SLOT_W && y >= p.y && y < p.y + FORM_SLOT_H;
}

int HitReserve(int x, int y) {
  for (int i = 0; i < PARTY_SLOTS; ++i)
    if (Hit(gFormLayout.Reserve[i], x, y)) return i;
  return -1;
}

int HitLineup(int x, int y) {
  for (int j = 0; j < LINEUP_SLOTS; ++j)
    if (Hit(gFormLayout.Lineup[j], x, y)) return j;
  return -1;
}

const FormPoint& SlotAt(int row, int index) {
  // The masks keep the index inside the arrays, e.g. a reserve index of 9 reads slot 1.
  return row == ROW_RESERVE ? gFormLayout.Reserve[index & 7] : gFormLayout.Lineup[index & 3];
}

uint16_t MemberAt(int row, int index) {
  return row == ROW_RESERVE ? gFormReserve[index & 7] : gBattleLineup[index & 3];
}

// Both pointers are nulled so a later call sees them as released.
void FreeScreen() {
  GfxFreeImage(F.Mark);
  F.Mark = nullptr;
  PlatFree(F.Background);
  F.Background = nullptr;
}

}  // namespace

int FormSceneEnter() {
  // Called before the memset, which would otherwise lose the pointers of a previous run.
  FreeScreen();
  gFormClosing = gFormPicking = gFormRow = 0;
  // Zeroes cursors, picks and panel, so the panel starts on reserve slot 0.
  std::memset(&F, 0, sizeof F);
  for (int i = 0; i < PARTY_SLOTS; ++i) {
    gFormReserve[i] = gPartyList[i];
    for (uint16_t id : gBattleLineup)
      if (gFormReserve[i] == id) gFormReserve[i] = CHAR_NONE;
  }
  // Current and last positions start equal, so the first mouse frame sees no movement and leaves
  // the cursor alone.
  F.MouseX = F.LastMouseX = InpGetMouseX();
  F.MouseY = F.LastMouseY = InpGetMouseY();
  F.Background = static_cast<uint16_t*>(PlatAlloc(sizeof(uint16_t) * SCREEN_W * SCREEN_H, true));
  UiGrabBackground(F.Background);
  F.Mark = UiLoadCgr("TMark.cgr");
  SceneChange(SCENE_FORMATION);
  return 1;
}

// Freed before the switch, whose field process may open this screen again.
int FormSceneLeave() {
  FreeScreen();
  SceneChange(SCENE_FIELD);
  return 1;
}

int FormSceneProcess() {
  if (gFormClosing) return 1;
  // 0 from the keys means the screen was left and its buffers freed; the mouse is then not read.
  if (FormKeysInput()) FormMouseInput();
  return 1;
}

void FormSceneDraw(int drawn) {
  if (!drawn) return;
  // The copy is skipped while the background buffer is null.
  if (F.Background) std::memcpy(kScreen, F.Background, sizeof(uint16_t) * SCREEN_W * SCREEN_H);
  if (!gFormClosing) FormDraw();
  GfxWriteSurfaceRect(nullptr, 0, 0, kScreen, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
}

int FormKeysInput() {
  // Cancel with a pick pending only drops the pick; without one it leaves the screen.
  if (InpIsKeyPressed(INP_KEY_CANCEL)) {
    if (!gFormPicking) {
      FormSceneLeave();
      return 0;
    }
    gFormPicking = 0;
  }
  if (InpIsKeyPressed(INP_KEY_CONFIRM)) {
    const int index = gFormRow == ROW_RESERVE ? F.ReserveCursor : F.LineupCursor;
    if (gFormPicking)
      SecondPick(gFormRow, index, false);
    else if (gFormRow == ROW_LINEUP || Filled(gFormReserve[index]))
      FirstPick(gFormRow, index);
  }
  if (InpIsKeyPressed(INP_KEY_UP) && gFormRow == ROW_LINEUP) {
    gFormRow = ROW_RESERVE;
    SetPanel(ROW_RESERVE, F.ReserveCursor);
    // The panel takes the old reserve cursor, then the reserve cursor and panel follow a line-up
    // cursor of 0-3, e.g. position 2 goes up to reserve slot 2.
    if (F.LineupCursor >= 0 && F.LineupCursor < LINEUP_SLOTS) F.ReserveCursor = F.PanelIndex = F.LineupCursor;
  }
  if (InpIsKeyPressed(INP_KEY_DOWN) && gFormRow == ROW_RESERVE) {
    gFormRow = ROW_LINEUP;
    // Reserve slots 0-3 go down to the same position, 4-7 to position 3, e.g. reserve slot 6 gives
    // position 3.
    F.LineupCursor = F.ReserveCursor >= 0 && F.ReserveCursor < LINEUP_SLOTS ? F.ReserveCursor : LINEUP_SLOTS - 1;
    SetPanel(ROW_LINEUP, F.LineupCursor);
  }
  // Checked after Up each frame: while a reserve member is picked or no reserve is left, the
  // cursor is put back on the line-up row.
  if (ReservePicked() || ReserveEmpty()) {
    gFormRow = ROW_LINEUP;
    SetPanel(ROW_LINEUP, F.LineupCursor);
  }
  // -1, 0 or 1; pressing both sides gives 0.
  const int step = InpIsKeyPressed(INP_KEY_RIGHT) - InpIsKeyPressed(INP_KEY_LEFT);
  if (step) {
    if (gFormRow == ROW_LINEUP) {
      // Adding the slot count keeps the sum non-negative before the wrap: 0 - 1 gives 3, 3 + 1
      // gives 0.
      F.LineupCursor = (F.LineupCursor + step + LINEUP_SLOTS) % LINEUP_SLOTS;
      SetPanel(ROW_LINEUP, F.LineupCursor);
    } else {
      F.ReserveCursor = (F.ReserveCursor + step + PARTY_SLOTS) % PARTY_SLOTS;
      SetPanel(ROW_RESERVE, F.ReserveCursor);
    }
  }
  return 1;
}

int FormMouseInput() {
  F.LastMouseX = F.MouseX;
  F.LastMouseY = F.MouseY;
  F.MouseX = InpGetMouseX();
  F.MouseY = InpGetMouseY();
  // Button 3 acts as cancel, the same way as the cancel key.
  if (InpGetMouseButton(3)) {
    if (!gFormPicking) {
      FormSceneLeave();
      return 0;
    }
    gFormPicking = 0;
  }
  const int r = HitReserve(F.MouseX, F.MouseY), p = HitLineup(F.MouseX, F.MouseY);
  // Hovering moves the cursor only when the pointer moved, so a still pointer leaves the keys in
  // control.
  if (F.MouseX != F.LastMouseX || F.MouseY != F.LastMouseY) {
    const bool reservePicked = ReservePicked();
    // With a reserve member picked, hovering the reserve row is ignored and only positions are
    // followed.
    if (!reservePicked && r >= 0) {
      gFormRow = ROW_RESERVE;
      F.ReserveCursor = r;
      SetPanel(ROW_RESERVE, r);
    } else if (p >= 0) {
      gFormRow = ROW_LINEUP;
      F.LineupCursor = p;
      SetPanel(ROW_LINEUP, p);
    }
  }
  // A click on a filled reserve slot is a first pick, or the second when a position was picked;
  // after a reserve pick it is ignored. A click on a position always ends a pending pick.
  if (InpGetMouseButton(2)) {
    if (r >= 0 && Filled(gFormReserve[r])) {
      if (!gFormPicking)
        FirstPick(ROW_RESERVE, r);
      else if (F.PickRow == ROW_LINEUP)
        SecondPick(ROW_RESERVE, r, false);
    } else if (p >= 0) {
      if (!gFormPicking)
        FirstPick(ROW_LINEUP, p);
      else
        SecondPick(ROW_LINEUP, p, true);
    }
  }
  return 1;
}

int FormDrawReserveChip(int i) {
  // Out-of-range and empty slots draw nothing and return 0.
  if (i < 0 || i >= PARTY_SLOTS || !Filled(gFormReserve[i])) return 0;
  return ChipDraw(kScreen, SCREEN_W, SCREEN_H, gFormLayout.Reserve[i].x, gFormLayout.Reserve[i].y, gFormReserve[i]);
}

int FormDrawReserveChips() {
  for (int i = 0; i < PARTY_SLOTS; ++i) FormDrawReserveChip(i);
  return 1;
}

int FormDraw() {
  // The reserve row marks the picked slot only while the pick is on the reserve.
  StatusDrawPartyRow(gFormReserve, 128, 128, ReservePicked() ? F.PickIndex : -1);
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, 128, 204, 160, 132, GfxMakeColour(64, 64, 255), 1);
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, 128, 76, 320, 48, 0, 1);
  for (int k = 0; k < LINEUP_SLOTS; ++k) {
    const FormPoint& at = gFormLayout.Lineup[k];
    UiDrawNumber(kScreen, SCREEN_W, SCREEN_H, at.x + 14, at.y - 8, k + 1, 1, 4);
    // The mark is drawn 2 pixels above the position, then the chip over it.
    if (F.Mark) GfxDrawImage(kScreen, SCREEN_W, SCREEN_H, at.x, at.y - 2, F.Mark, 0, 0, kMarkW, kMarkH, 1);
    if (Filled(gBattleLineup[k])) ChipDraw(kScreen, SCREEN_W, SCREEN_H, at.x, at.y, gBattleLineup[k]);
  }
  // An empty slot passes CHAR_NONE to the panel.
  StatusDrawPanel(MemberAt(F.PanelRow, F.PanelIndex), 292, 204, 0);
  // The pick hand (style 1) stays on the picked slot; the cursor hand (style 0) is drawn 4 pixels
  // higher on the highlighted one.
  if (gFormPicking) {
    const FormPoint& at = SlotAt(F.PickRow, F.PickIndex);
    WinDrawHand(kScreen, SCREEN_W, SCREEN_H, at.x, at.y, 1);
  }
  const FormPoint& at = SlotAt(F.PanelRow, F.PanelIndex);
  WinDrawHand(kScreen, SCREEN_W, SCREEN_H, at.x, at.y - 4, 0);
  // The prompt follows the pick state: none, a reserve pick, or a position pick.
  const char* prompt = !gFormPicking ? kPromptChoose : F.PickRow == ROW_RESERVE ? kPromptPosition : kPromptSwap;
  TxtDraw(kScreen, SCREEN_W, SCREEN_H, 136, 84, 320, 48, prompt, kTextSize, kWhite);
  WinDrawFrame(kScreen, SCREEN_W, SCREEN_H, 128, 50, 80, 32, 0, 1);
  TxtDraw(kScreen, SCREEN_W, SCREEN_H, 152, 58, 80, 32, kTitle, kTextSize, kWhite);
  return 1;
}
