// The command window and the target views, drawn every frame from the state
// of command input into gScreenBuf.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/draw.h"
#include "battle/effects.h"
#include "battle/plan.h"
#include "battle/query.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/view.h"
#include "game/items.h"
#include "game/window.h"
#include "media/acf.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/text.h"

namespace {

// Draws the command phase each frame from the state that command input keeps. BattDrawPhaseCommand
// draws the scene and front picture, then either the command window or a target view chosen by the
// command's scope. BattMenuDraw lays out the icons, the window and list frames, the member's name,
// the list rows with the cursor's frame, the scroll arrows and the help box. The target views
// darken the view and draw the chosen combatants' sprite parts and names again above the
// darkening. During the slide-in only the growing box is drawn, not the window.
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080, kHelpColour = 0xA0FFFF;
constexpr int kIconElement = 147, kIconGreyed = 5;
constexpr int kCostColumn = 23;  // the cost starts at this byte of a row's line
constexpr int kMpAll = 9999;
constexpr int kMirroredEnemy = 154;
constexpr uint16_t kEmpty = 0xFFFF;
// These are the x positions, in the interface sheet, of the target marker and the two scroll
// arrows.
constexpr int kPlateMarkerX = 192, kPlateArrowX = 224;
// The help box: text of size 12 in a box 160 wide (lines of about 26 bytes)
// over a borderless dark fill of 156 wide and a line of 12 per 26 bytes.
constexpr int kHelpSize = 12, kHelpTextW = 160, kHelpBoxW = 156, kHelpLineBytes = 26;

// A cell of the interface sheet, colour 0 transparent.
void Plate(int x, int y, int sx, int sy, int w, int h) {
  // With no interface sheet loaded, cells are skipped.
  if (gBattPlateImage) GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, x, y, gBattPlateImage, sx, sy, w, h, 1);
}

void Front() { BattDrawFront(); }

// Fills the whole view with colour 0, with flag 1. The target views draw their combatants again
// after this.
void Darken() { GfxFillRect(gScreenBuf, SCREEN_W, SCREEN_H, BATT_VIEW_X, BATT_VIEW_Y, BATT_VIEW_W, BATT_VIEW_H, 0, 1); }

void Scene(int mode) { BattDrawScene(gScreenBuf, mode); }

// A name of at most 32 bytes, centred on x at size 12.
void NameAbove(const char* name, int x, int y) {
  // strnlen stops at 32 bytes, so a name without a terminator is cut. The text moves left by 3
  // pixels per byte, so a 10-byte name starts 30 pixels left of x.
  const int len = static_cast<int>(strnlen(name, 32));
  char text[33] = {};
  std::memcpy(text, name, len);
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, x - 3 * len, y, 108, 14, text, 12, kWhite);
}

// A row's line: the name (at most 23 bytes) padded with spaces, then the cost
// from byte 23; no cost for 9999.
void CostLine(char (&line)[80], const char* name, int cost) {
  // The space fill pads short names up to the cost column. snprintf writes the cost's terminator,
  // and for 9999 the name is cut off at byte 23.
  std::memset(line, ' ', sizeof line);
  const size_t len = strnlen(name, kCostColumn);
  std::memcpy(line, name, len);
  if (cost == kMpAll)
    line[kCostColumn] = 0;
  else
    std::snprintf(line + kCostColumn, sizeof line - kCostColumn, "%3d", cost);
}

// The element whose value is largest, the first of equal values winning.
int MainElement(const SkillDef& s) {
  int e = 0;
  for (int i = 1; i < ELEMENT_COUNT; ++i)
    if (s.Elem[i] > s.Elem[e]) e = i;
  return e;
}

void SkillRow(const SkillDef& s, int cost, bool affordable, int icon, int y) {
  char line[80];
  CostLine(line, s.Name, cost);
  // A row the member cannot afford gets the icon kIconGreyed further on and grey text.
  WinDrawIcon(affordable ? icon : icon + kIconGreyed, gScreenBuf, SCREEN_W, SCREEN_H, 204, y);
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, 220, y, 320, 20, line, 16, affordable ? kWhite : kGrey);
}

void PlainRow(const char* text, int y) {
  char line[33] = {};
  std::memcpy(line, text, strnlen(text, 32));
  TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, 204, y, 248, 20, line, 16, kWhite);
}

// One sprite part of a combatant again, mirrored as the scene draws it.
void DrawPartForTarget(AcfAnim* anim, int x, int y, int mode, bool mirrored) {
  if (mirrored)
    BattDrawMirrored(anim, gScreenBuf, SCREEN_W, SCREEN_H, x, y, mode);
  else
    AcfAnimDraw(anim, gScreenBuf, SCREEN_W, SCREEN_H, x, y, mode);
}

void DrawParts(const BattChar& c, AcfAnim* const* anims, int x, int y, bool mirrored) {
  for (int p = 0; p < std::clamp(c.PartCount, 0, BATT_PARTS); ++p)
    if (anims[p]) DrawPartForTarget(anims[p], x, y, c.Parts[p].DrawMode, mirrored);
}

void Marker(int x, int y) { Plate(x, y - 16, kPlateMarkerX, 0, 32, 32); }

}  // namespace

void BattHelpBoxSize(int n, int* width, int* height) {
  *width = (n >= kHelpLineBytes ? kHelpBoxW : n * kHelpBoxW / kHelpLineBytes + 1) & ~1;
  *height = ((n - 1) / kHelpLineBytes) * kHelpSize + kHelpSize;
}

int BattDrawPhaseCommand() {
  const int slot = gBattActiveMember;
  // With no member choosing, or a guest, only the scene and the front picture are drawn.
  if (slot < 0 || slot > 3 || gBattPartyGuest[slot]) {
    Scene(0);
    Front();
    return 1;
  }
  if (!gBattCmdTargeting) {
    Scene(0);
    Front();
    if (!gBattMenuSliding) BattMenuDraw();
  } else {
    const BattAction& a = gBattPartyCmd[slot];
    const bool noCursor =
        a.Kind == ACT_FLEE || (a.Kind == ACT_GUARD && (a.Param == GUARD_DEFEND || a.Param == GUARD_HIDE));
    if (noCursor) {
      Scene(0);
      Front();
    } else {
      switch (a.Scope) {
        case 1:
          // For scopes 0 and 1, the single target is drawn again over the darkened view. An
          // enemy's name is shown only if she is still standing.
          Scene(0), Front(), Darken();
          BattDrawTargetEnemy(gBattTargetCursor);
          if (BattEnemyState(gBattTargetCursor) != BATT_FALLEN) BattDrawEnemyName(gBattTargetCursor);
          break;
        case 3:
          Scene(1), Front(), Darken(), Scene(2);
          BattDrawEnemyNames();
          break;
        case 0:
          Scene(0), Front(), Darken();
          BattDrawTargetMember(gBattTargetCursor);
          BattDrawMemberName(gBattTargetCursor);
          break;
        case 2:
          Scene(2), Scene(5), Front(), Darken(), Scene(4);
          BattDrawMemberNames();
          break;
        case 4:
          Front(), Darken(), Scene(0);
          BattDrawMemberNames();
          BattDrawEnemyNames();
          break;
        default: Scene(0), Front(); break;
      }
    }
  }
  if (gBattMenuSliding) BattDrawSelectBox();
  return 1;
}

int BattMenuDraw() {
  const BattMenuRect& w = gBattMenuRect;
  const int k = std::clamp(gBattMenuKind, 0, BATT_MENU_KINDS - 1);
  const auto icon = [&](int i) { Plate(w.x + gBattMenuIconX[i], w.y + gBattMenuIconY[i], 32 * i, 0, 32, 32); };
  // The unselected icons are drawn before the frame and the selected one after it, so only the
  // selected icon lies over the frame.
  for (int i = 0; i < BATT_MENU_KINDS; ++i)
    if (i != k) icon(i);
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, w.x, w.y, w.width, w.height[k], 0, 1);
  icon(k);
  const int slot = std::clamp(gBattActiveMember, 0, 3);
  const BattChar& c = gBattParty[slot];
  NameAbove(c.Name, gBattPartyX[slot], gBattPartyY[slot] - 88);
  const int rows = gBattMenuRows[k], top = gBattMenuTop[k];
  if (rows <= 0) return 1;
  const int listY = w.y + w.height[k] - 2;  // 88: the list frame under the window
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, w.x, listY, w.width, BATT_MENU_ROW_H * rows + 8, 0, 1);
  for (int r = 0; r < rows; ++r) {
    // Each row asks for its highlight, and only the cursor's row draws one.
    BattMenuDrawRowHighlight(w.x, w.y, 0, 46, w.width, BATT_MENU_ROW_H * rows, r);
    const int y = w.y + 52 + BATT_MENU_ROW_H * r;
    const int n = top + r;
    if (k == ACT_TECHNIQUE) {
      // Technique rows index the 16 slots directly, so an empty slot leaves its row blank.
      if (n >= 16 || c.Techniques[n] == kEmpty) continue;
      const SkillDef* s = BattTechDef(c.Techniques[n]);
      if (!s) continue;
      SkillRow(*s, s->TPCost, s->TPCost <= c.TP, kIconElement + MainElement(*s), y);
    } else if (k == ACT_MAGIC) {
      const uint16_t id = BattMagicNth(&c, n);
      const SkillDef* s = id == kEmpty ? nullptr : BattMagicDef(id);
      if (!s) continue;
      // As in the commit, a 9999 cost counts as affordable only with full MP.
      const bool affordable = s->MPCost == kMpAll ? c.MP >= c.MPMax : s->MPCost <= c.MP;
      SkillRow(*s, s->MPCost, affordable, kIconElement + id / 10, y);
    } else if (k == ACT_ITEM) {
      // Item rows use r itself, since the item list never scrolls.
      const ItemDef* it = r < 4 && c.BattleItems[r] != kEmpty ? BattItemDef(c.BattleItems[r]) : nullptr;
      if (it) PlainRow(it->Name, y);
    } else if (k == ACT_GUARD && r < 3) {
      PlainRow(gBattCmdLabels[r], y);
    }
  }
  if (k == ACT_TECHNIQUE || k == ACT_MAGIC) {
    const int count = k == ACT_TECHNIQUE ? BattTechCount(&c) : BattMagicCount(&c);
    const int ax = w.x + w.width / 2 - 8;
    // The up arrow shows while rows lie above, and the down arrow while the first row is not count
    // - rows.
    if (top > 0) Plate(ax, w.y + 38, kPlateArrowX, 0, 16, 16);
    if (top != count - rows) Plate(ax, w.y + 46 + BATT_MENU_ROW_H * rows, kPlateArrowX, 16, 16, 16);
  }
  if (gBattHelpShown) {
    const int n = static_cast<int>(strnlen(gBattHelpText, BATT_HELP_TEXT - 1));
    int hw, hh;
    BattHelpBoxSize(n, &hw, &hh);
    // A text that wraps into more lines than the size allows (half-width
    // characters, a line break) gets the box's height of its lines.
    hh = std::max(hh, TxtLayoutHeight(gBattHelpText, kHelpTextW, kHelpSize));
    if (hw > 0) {
      WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, gBattHelpX, gBattHelpY, hw, hh, 0, 0);
      TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, gBattHelpX, gBattHelpY, kHelpTextW, hh, gBattHelpText, kHelpSize,
              kHelpColour);
    }
  }
  return 1;
}

int BattMenuDrawRowHighlight(int wx, int wy, int listX, int listY, int listW, int listH, int r) {
  (void)listX, (void)listH;
  const int k = std::clamp(gBattMenuKind, 0, BATT_MENU_KINDS - 1);
  if (gBattMenuTop[k] + r != gBattMenuCursor[k]) return 1;
  // The cursor's frame is red, 16 high, and inset 8 pixels on each side of the list.
  WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, wx + 8, wy + listY + BATT_MENU_ROW_H * r + 6, listW - 16, 16,
               GfxMakeColour(255, 0, 0), 0);
  return 1;
}

int BattDrawSelectBox() {
  // The box is 0 wide or high at the slide's end, and then nothing is drawn.
  if (gBattSlideBox[2] == 0 || gBattSlideBox[3] == 0) return 0;
  GfxFillRect(gScreenBuf, SCREEN_W, SCREEN_H, gBattSlideBox[0], gBattSlideBox[1], gBattSlideBox[2], gBattSlideBox[3], 0,
              1);
  return 1;
}

int BattDrawEnemyName(int slot) {
  if (slot < 0 || slot >= BATT_ENEMY_SLOTS) return 0;
  NameAbove(gBattEnemies[slot].Name, gBattEnemyX[slot], gBattEnemyY[slot] - 30);
  return 1;
}

int BattDrawMemberName(int slot) {
  if (slot < 0 || slot >= BATT_PARTY_SLOTS) return 0;
  NameAbove(gBattParty[slot].Name, gBattPartyX[slot], gBattPartyY[slot] - 30);
  return 1;
}

int BattDrawEnemyNames() {
  for (int s = 0; s < std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); ++s)
    if (BattEnemyState(s) != BATT_FALLEN) BattDrawEnemyName(s);
  return 1;
}

int BattDrawMemberNames() {
  for (int s = 0; s < BATT_PARTY_SLOTS; ++s)
    if (BattPartyState(s) != BATT_FALLEN && !gBattPartyGuest[s]) BattDrawMemberName(s);
  return 1;
}

int BattDrawTargetEnemy(int slot) {
  if (slot < 0 || slot >= BATT_ENEMY_SLOTS || BattEnemyState(slot) == BATT_FALLEN) return 0;
  const BattChar& e = gBattEnemies[slot];
  // Enemy id 154 is the only one drawn mirrored here.
  DrawParts(e, gBattEnemyAnims[slot], gBattEnemyX[slot], gBattEnemyY[slot], e.Id == kMirroredEnemy);
  return 1;
}

int BattDrawTargetMember(int slot) {
  if (slot < 0 || slot >= BATT_PARTY_SLOTS || BattPartyState(slot) == BATT_FALLEN) return 0;
  DrawParts(gBattParty[slot], gBattPartyAnims[slot], gBattPartyX[slot], gBattPartyY[slot], false);
  return 1;
}

int BattDrawEnemyMarkers() {
  for (int s = 0; s < std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); ++s)
    if (BattEnemyState(s) != BATT_FALLEN) Marker(gBattEnemyX[s], gBattEnemyY[s]);
  return 1;
}

int BattDrawMemberMarkers() {
  for (int s = 0; s < BATT_PARTY_SLOTS; ++s)
    if (gBattParty[s].AiType != 0 && !gBattPartyGuest[s]) Marker(gBattPartyX[s], gBattPartyY[s]);
  return 1;
}
