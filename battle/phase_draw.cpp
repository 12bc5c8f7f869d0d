// The draws of phases 1-5 over the battle view: the scene and the front
// picture; in phase 4 the result numbers, the script labels, the zoom's
// trailing picture and the falling status labels; in phase 5 the combatants
// while dying enemies vanish.
#include <algorithm>

#include "battle/action_script.h"
#include "battle/command.h"
#include "battle/debug.h"
#include "battle/draw.h"
#include "battle/plan.h"
#include "battle/results.h"
#include "battle/scene.h"
#include "battle/setup.h"
#include "battle/vanish.h"
#include "battle/view.h"
#include "game/gamestate.h"
#include "media/acf.h"
#include "media/display.h"
#include "media/image.h"
#include "media/text.h"

namespace {

constexpr int kDepthTop = -128, kDepthBottom = 511;

struct StatusLabel {
  const char* text;  // Big5
  int dx;
};
constexpr StatusLabel kLabels[BATT_FLASH_COLUMNS] = {
    {"\xA4\xA4\xAC\x72", -12},  // poison
    {"\xA8\x49\xC0\x71", -24},  // silence
    {"\xA9\xFC\xBA\xCE", -18},  // sleep
    {"\xB3\xC2\xB7\xF4", -12},  // paralysis
    {"\xB2\x56\xB6\xC3", -24},  // confusion
    {"\xA5\xDB\xA4\xC6", -18},  // petrification
};

void Front() { BattDrawFront(); }

int SceneAndFront() {
  BattDrawScene(gScreenBuf, 0);
  Front();
  return 1;
}

// The exact average of two pixels: each channel halved, the halves summed.
uint16_t HalfAverage(uint16_t a, uint16_t b) {
  const uint16_t m = gIs565 ? 0x7BEF : 0x3DEF;
  return static_cast<uint16_t>(((a >> 1) & m) + ((b >> 1) & m));
}

}  // namespace

int BattDrawPhaseTurnStart() { return SceneAndFront(); }
int BattDrawPhaseNextAction() { return SceneAndFront(); }

int BattDrawPhaseActionStart() {
  SceneAndFront();
  if (gBattDebugDetail) BattDebugDrawActionDetail(gBattActionCur);
  return 1;
}

int BattDrawPhaseAction() {
  SceneAndFront();
  BattPopupsUpdate();
  BattDrawMessageBoxes();
  BattDrawGhostBlur(gBattZoomOn, gBattZoomRect.x, gBattZoomRect.y, gBattZoomRect.width, gBattZoomRect.height);
  BattDrawStatusLabels();
  return 1;
}

int BattStatusLabelDrop(int t) {
  const int v = std::clamp(t - 16, 0, 16);
  return 1 << (v / 2);
}

int BattDrawStatusLabels() {
  if (gBattScrRunning || gBattStatusFlashTimer < 0) return 1;
  const int d = BattStatusLabelDrop(gBattStatusFlashTimer);
  const auto labels = [&](const int* flags, int x, int y) {
    for (int f = 0; f < BATT_FLASH_COLUMNS; ++f)
      if (flags[f])
        TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, x + kLabels[f].dx, y - 52 - d, 52, 16, kLabels[f].text, 12, 0xFFFFFF);
  };
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i) labels(gBattPartyStatusFlash[i], gBattPartyX[i], gBattPartyY[i]);
  for (int i = 0; i < BATT_ENEMY_SLOTS; ++i) labels(gBattEnemyStatusFlash[i], gBattEnemyX[i], gBattEnemyY[i]);
  return 1;
}

int BattDrawGhostBlur(int on, int x, int y, int width, int height) {
  if (!on) return 1;
  const int64_t sx = static_cast<int64_t>(width) * 2 * 65536 / BATT_VIEW_W;
  const int64_t sy = static_cast<int64_t>(height) * 2 * 65536 / BATT_VIEW_H;
  int64_t py = static_cast<int64_t>(y) * 65536;
  for (int i = 0; i < BATT_VIEW_H / 2; ++i, py += sy) {
    // Each sample is kept on the screen: the zoom rectangle may reach past it.
    const int row = static_cast<int>(std::clamp<int64_t>(py >> 16, 0, SCREEN_H - 1));
    const uint16_t* src = gScreenBuf + row * SCREEN_W;
    uint16_t* d0 = gBattZoomImage + (2 * i) * BATT_VIEW_W;
    uint16_t* d1 = d0 + BATT_VIEW_W;
    int64_t px = static_cast<int64_t>(x) * 65536;
    for (int j = 0; j < BATT_VIEW_W / 2; ++j, px += sx) {
      const int col = static_cast<int>(std::clamp<int64_t>(px >> 16, 0, SCREEN_W - 1));
      const uint16_t v = HalfAverage(d0[2 * j], src[col]);
      d0[2 * j] = d0[2 * j + 1] = d1[2 * j] = d1[2 * j + 1] = v;
    }
  }
  return 1;
}

int BattDrawPhaseVanish() {
  const int enemies = std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS);
  for (int row = kDepthTop; row <= kDepthBottom; ++row) {
    for (int i = 0; i < BATT_PARTY_SLOTS; ++i)
      if (gBattPartyY[i] == row && gBattPartyPresent[i] && !(gBattParty[i].Status & STATUS_HIDDEN))
        BattDrawCombatant(gScreenBuf, SIDE_PARTY, i);
    for (int s = 0; s < enemies; ++s) {
      const BattChar& e = gBattEnemies[s];
      if (gBattEnemyY[s] != row || !gBattEnemyPresent[s] || (e.Status & STATUS_HIDDEN)) continue;
      // A dying enemy is drawn by its vanish effect alone.
      if (BattVanishDrawEnemy(s, gScreenBuf, SCREEN_W, SCREEN_H, gBattEnemyX[s], gBattEnemyY[s])) continue;
      if (e.HP != 0) BattDrawCombatant(gScreenBuf, SIDE_ENEMY, s);
    }
  }
  Front();
  return 1;
}
