// The floating result numbers on their layer (gWorkScreenBuf, kept between
// frames so that each frame's figure fades into a trail) and the script
// labels.
#include <algorithm>
#include <cstring>

#include "battle/results.h"
#include "battle/setup.h"
#include "battle/victory.h"
#include "game/window.h"
#include "media/blend.h"
#include "media/colour.h"
#include "media/display.h"
#include "media/text.h"

// Per-slot result popups, enemies indexed 0-5, and the script label boxes.
BattPopup gBattPartyPopups[4];
BattPopup gBattEnemyPopups[6];
BattMsgBox gBattMsgBoxes[BATT_MSG_BOXES];

// One number is drawn into this 96x24 cell, then stretched onto the layer.
uint16_t gBattPopupCell[24][96];
// The bounding box of layer pixels written since the last clear, with its maximums exclusive. It
// starts inverted, so the first write sets it.
int gBattPopupMinX = SCREEN_W, gBattPopupMinY = SCREEN_H, gBattPopupMaxX = 0, gBattPopupMaxY = 0;
// The layer is cleared only on the first idle frame after active ones, not on every idle frame.
int gBattPopupsWereIdle = 1;

namespace {

constexpr int kCellW = 96, kCellH = 24;
constexpr int kClipLeft = 32, kClipRight = 608, kClipTop = 32, kClipBottom = 368;
constexpr int kShownFrames = 8;

// Calls put(c, r, source pixel) for every non-zero cell pixel that the
// stretch by s puts at (c, r) inside the view's clip.
template <typename Put>
void Stretch(int s, int x, int y, Put put) {
  // Half width is 4s+48 and half height a quarter of it. For example, s = 0 gives a 96x24 box
  // mapped 1:1 onto the cell, and s = 8 gives 160x40. A negative size skips the call.
  const int hw = 4 * s + 48, hh = hw / 4;
  if (hw <= 0 || hh <= 0) return;
  const int c0 = std::max(x - hw, kClipLeft), c1 = std::min(x + hw - 1, kClipRight);
  const int r0 = std::max(y - hh, kClipTop), r1 = std::min(y + hh - 1, kClipBottom);
  for (int r = r0; r <= r1; ++r) {
    const int sy = (r - (y - hh)) * kCellH / (2 * hh);
    for (int c = c0; c <= c1; ++c) {
      const uint16_t p = gBattPopupCell[sy][(c - (x - hw)) * kCellW / (2 * hw)];
      if (p) put(c, r, p);
    }
  }
}

const BattPopupEntry* CurrentEntry(const BattPopup& p) {
  // Returns nothing when the popup is done or its index lies outside its three entries.
  if (p.Done || p.Current < 0 || p.Current > 2) return nullptr;
  return &p.Entries[p.Current];
}

}  // namespace

int BattPopupClearLayer() {
  std::memset(gWorkScreenBuf, 0, sizeof gWorkScreenBuf);
  gBattPopupMinX = SCREEN_W, gBattPopupMinY = SCREEN_H, gBattPopupMaxX = 0, gBattPopupMaxY = 0;
  return 1;
}

int BattPopupsUpdate() {
  bool rendered = false;
  const auto render = [&](const BattPopup& p, int slot, int enemy) {
    const BattPopupEntry* e = CurrentEntry(p);
    if (!e) return;
    BattPopupRender(slot, e->Frame, e->Duration, e->X, e->Y, e->Value, e->ColourRow, enemy);
    rendered = true;
  };
  for (int i = 0; i < BATT_PARTY_SLOTS; ++i) render(gBattPartyPopups[i], i, 0);
  // Enemy popups pass slot i+4 and the enemy flag, so enemies drift sideways as they animate.
  for (int i = 0; i < std::min<int>(gBattEnemyCount, BATT_ENEMY_SLOTS); ++i) render(gBattEnemyPopups[i], i + 4, 1);
  if (rendered) {
    // The layer is added onto the screen and then dimmed, so the next frame's figure lands on a
    // fainter trail of the last ones.
    BattPopupBlit();
    BattPopupFade();
  } else if (!gBattPopupsWereIdle) {
    BattPopupClearLayer();
  }
  gBattPopupsWereIdle = rendered ? 0 : 1;
  return 1;
}

int BattPopupRender(int slot, int frame, int duration, int x, int y, int value, int colourRow, int enemy) {
  (void)slot, (void)duration;
  // Frames from 8 on draw nothing and return 0.
  if (frame >= kShownFrames) return 0;
  std::memset(gBattPopupCell, 0, sizeof gBattPopupCell);
  const bool loss = value < 0;
  BattDrawNumber(&gBattPopupCell[0][0], kCellW, kCellH, 0, 0, loss ? -value : value, 4, colourRow);
  // A loss grows with the frame, s going from 0 to 7, and an enemy's loss drifts right 2 px per
  // frame. A gain shrinks, s going from 8 to 1, and drifts left from x+16. For example, a loss at
  // frame 3 is stretched to 120x30.
  if (loss) {
    if (enemy) x += 2 * frame;
    BattPopupCompose(frame, x, y);
  } else {
    if (enemy) x = x + 16 - 2 * frame;
    BattPopupCompose(kShownFrames - frame, x, y);
  }
  return 1;
}

// Overwrites layer pixels and widens the dirty box to cover them.
int BattPopupCompose(int s, int x, int y) {
  Stretch(s, x, y, [](int c, int r, uint16_t p) {
    gWorkScreenBuf[r * SCREEN_W + c] = p;
    gBattPopupMinX = std::min(gBattPopupMinX, c);
    gBattPopupMinY = std::min(gBattPopupMinY, r);
    gBattPopupMaxX = std::max(gBattPopupMaxX, c + 1);
    gBattPopupMaxY = std::max(gBattPopupMaxY, r + 1);
  });
  return 1;
}

// Adds per channel and saturates each channel at its maximum.
int BattPopupComposeAdditive(int s, int x, int y) {
  const GfxLayout l = GfxCurrentLayout();
  Stretch(s, x, y, [&](int c, int r, uint16_t p) {
    uint16_t& d = gWorkScreenBuf[r * SCREEN_W + c];
    d = l.Pack(std::min(l.Red(d) + l.Red(p), 31), std::min(l.Green(d) + l.Green(p), l.greenMax()),
               std::min(GfxLayout::Blue(d) + GfxLayout::Blue(p), 31));
  });
  return 1;
}

int BattPopupBlit() {
  const int w = gBattPopupMaxX - gBattPopupMinX, h = gBattPopupMaxY - gBattPopupMinY;
  if (w <= 0 || h <= 0) return 1;
  GfxAddBlit16(gScreenBuf, SCREEN_W, SCREEN_H, gBattPopupMinX, gBattPopupMinY, gWorkScreenBuf, SCREEN_W, SCREEN_H,
               gBattPopupMinX, gBattPopupMinY, w, h);
  return 1;
}

// Subtracts colour (48,48,48) per channel with a floor of 0, skipping black pixels. The box does
// not shrink, so later fades cover all of it.
int BattPopupFade() {
  const GfxLayout l = GfxCurrentLayout();
  const uint16_t f = GfxMakeColour(48, 48, 48);
  const int fr = l.Red(f), fg = l.Green(f), fb = GfxLayout::Blue(f);
  for (int r = std::max(gBattPopupMinY, 0); r < std::min(gBattPopupMaxY, SCREEN_H); ++r) {
    uint16_t* row = gWorkScreenBuf + r * SCREEN_W;
    for (int c = std::max(gBattPopupMinX, 0); c < std::min(gBattPopupMaxX, SCREEN_W); ++c) {
      const uint16_t d = row[c];
      if (d)
        row[c] = l.Pack(std::max(l.Red(d) - fr, 0), std::max(l.Green(d) - fg, 0), std::max(GfxLayout::Blue(d) - fb, 0));
    }
  }
  return 1;
}

int BattDrawMessageBoxes() {
  for (BattMsgBox& b : gBattMsgBoxes) {
    if (b.Active != 1) continue;
    if (b.Boxed == 1)
      WinDrawFrame(gScreenBuf, SCREEN_W, SCREEN_H, b.BoxX, b.BoxY, b.BoxWidth, b.BoxHeight, b.ShadeColour,
                   b.ShadeBorder == 1 ? 1 : 0);
    char text[BATT_MSG_TEXT];
    // The copy is cut at BATT_MSG_TEXT-1 characters, so the string drawn always ends inside the
    // local buffer.
    std::memcpy(text, b.Text, sizeof text);
    text[BATT_MSG_TEXT - 1] = 0;
    TxtDraw(gScreenBuf, SCREEN_W, SCREEN_H, b.X, b.Y, b.BoxWidth, b.BoxHeight, text, b.Size,
            static_cast<uint32_t>(b.Colour));
  }
  return 1;
}
