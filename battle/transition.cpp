#include "battle/transition.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/view.h"
#include "field/battle_transition.h"
#include "game/scene.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/text.h"
#include "platform/system.h"
#include "platform/testmode.h"

namespace {

constexpr int kViewX = BATT_VIEW_X, kViewY = BATT_VIEW_Y, kViewW = BATT_VIEW_W, kViewH = BATT_VIEW_H;
constexpr uint32_t kExitStepMs = 33;
// The exit's steps that bring any colour to black: each takes 2 from channels
// of at most 31.
constexpr int kStepsToBlack = 16;
constexpr int kBandLines = 16, kBandGap = 15, kSweepStep = 16;
constexpr int kRowSweepEnd = 592, kColumnSweepStart = 288, kColumnSweepEnd = 800;

uint16_t HalfMask() { return gIs565 ? 0x7BEF : 0x3DEF; }

uint16_t* ViewRow(uint16_t* buf, int r) { return buf + (kViewY + r) * SCREEN_W + kViewX; }

// The battle's picture: the back opaque, the combatants, the front over them.
void Compose(uint16_t* dst, GfxImage* back, GfxImage* front) {
  if (back) GfxDrawImage(dst, SCREEN_W, SCREEN_H, kViewX, kViewY, back, 0, 0, kViewW, kViewH, 0);
  BattDrawScene(dst, 0);
  if (front) GfxDrawImage(dst, SCREEN_W, SCREEN_H, kViewX, kViewY, front, 0, 0, kViewW, kViewH, 1);
}

void PresentView(const uint16_t* buf) {
  GfxWriteSurfaceRect(nullptr, kViewX, kViewY, buf, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, kViewH);
  GfxPresent();
}

// The whole of gScreenBuf on screen, at least a refresh long.
void PresentScreen(uint32_t start) {
  GfxWriteSurfaceRect(nullptr, 0, 0, gScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  GfxPresent();
  PlatWaitUntil(start + MAP_TRANSITION_REFRESH_MS);
}

// Each channel less 2, not below 0; in 565 green keeps its upper five bits
// only. Every 16-bit value has an entry, so a stray top bit in 555 reads a
// colour of the layout.
void BuildDarkening(uint16_t* table) {
  // Each channel from a small table, the entries written in the order of the
  // colour's bits; the lowest green bit in 565 and the top bit in 555 take no
  // part.
  const int redShift = gIs565 ? 11 : 10, greenShift = gIs565 ? 6 : 5;
  uint16_t less[32];
  for (int v = 0; v < 32; ++v) less[v] = static_cast<uint16_t>(std::max(v - 2, 0));
  uint16_t* out = table;
  for (int top = 0; top < (gIs565 ? 1 : 2); ++top)
    for (int r = 0; r < 32; ++r)
      for (int g = 0; g < 32; ++g)
        for (int low = 0; low < (gIs565 ? 2 : 1); ++low) {
          const uint16_t redGreen = static_cast<uint16_t>(less[r] << redShift | less[g] << greenShift);
          for (int b = 0; b < 32; ++b) *out++ = redGreen | less[b];
        }
}

// The bands of the exit and the subtraction: rows 0 to top and bottom to 335.
void GrowBands(int& top, int& bottom) {
  top = top < 159 ? top + 8 : 167;
  bottom = bottom >= 177 ? bottom - 8 : 168;
}

// The current scene drawn twice and its screen kept in gWorkScreenBuf and
// gScreenBuf; the picture's 576 x 336 in an image of the screen's size.
std::vector<uint16_t> StartVariant(GfxImage* picture) {
  SceneDraw(1);
  SceneDraw(1);
  GfxReadSurface(gWorkScreenBuf, nullptr);
  std::memcpy(gScreenBuf, gWorkScreenBuf, sizeof gScreenBuf);
  std::vector<uint16_t> image(SCREEN_W * SCREEN_H, 0);
  if (picture) GfxDrawImage(image.data(), SCREEN_W, SCREEN_H, kViewX, kViewY, picture, 0, 0, kViewW, kViewH, 0);
  return image;
}

// The row sweep: from view row 0 in steps of 16 up to 592, its band rows
// behind the position. Each band row in the view takes the content of src
// (null: black) and the row just below it (but for the last band's) is
// painted red. One present per step.
void SweepRows(const uint16_t* src) {
  const uint16_t red = GfxMakeColour(255, 0, 0);
  auto put = [&](int r, bool paintRed) {
    if (r < 0 || r >= kViewH) return;
    const int at = (kViewY + r) * SCREEN_W + kViewX;
    if (paintRed)
      std::fill_n(gScreenBuf + at, kViewW, red);
    else if (src)
      std::memcpy(gScreenBuf + at, src + at, kViewW * sizeof(uint16_t));
    else
      std::fill_n(gScreenBuf + at, kViewW, 0);
  };
  for (int pos = 0; pos <= kRowSweepEnd; pos += kSweepStep) {
    const uint32_t t = PlatGetTickCount();
    for (int b = 0; b < kBandLines; ++b) {
      put(pos - kBandGap * b, false);
      if (b < kBandLines - 1) put(pos - kBandGap * b + 1, true);
    }
    PresentScreen(t);
  }
}

// Both halves at once: columns 288 and up move right, 287 and down left.
void SweepColumns(const uint16_t* src) {
  const uint16_t red = GfxMakeColour(255, 0, 0);
  auto put = [&](int col, bool paintRed) {
    if (col < 0 || col >= kViewW) return;
    for (int r = 0; r < kViewH; ++r) {
      const int at = (kViewY + r) * SCREEN_W + kViewX + col;
      gScreenBuf[at] = paintRed ? red : src ? src[at] : 0;
    }
  };
  for (int pos = kColumnSweepStart; pos <= kColumnSweepEnd; pos += kSweepStep) {
    const uint32_t t = PlatGetTickCount();
    const int mirror = kViewW - 1 - pos;  // 287 and on down
    for (int b = 0; b < kBandLines; ++b) {
      const int right = pos - kBandGap * b, left = mirror + kBandGap * b;
      const bool ahead = b < kBandLines - 1;
      if (right >= kColumnSweepStart) {
        put(right, false);
        if (ahead && right + 1 >= kColumnSweepStart) put(right + 1, true);
      }
      if (left < kColumnSweepStart) {
        put(left, false);
        if (ahead && left - 1 < kColumnSweepStart) put(left - 1, true);
      }
    }
    PresentScreen(t);
  }
}

// Whether the step presents its frame (and waits): every one, but for those
// the test mode's stride leaves out.
bool Presents(int step, bool last) { return PlatTestStepPresents(&PlatTestKnobs::transitionStride, step, last); }

}  // namespace

BattTransRect BattTransitionInNext(BattTransRect r) {
  BattTransRect n;
  n.x1 = ((r.y1 - 158) * 288) / 168 + 288;
  n.x0 = kViewW - n.x1;
  n.y0 = kViewH - (r.y1 + 10);
  n.y1 = r.y1 + 10;
  return n;
}

int BattTransitionIn(GfxImage* back, GfxImage* front) {
  // Cleared first, so that a missing back picture blends black.
  for (int r = 0; r < kViewH; ++r) std::fill_n(ViewRow(gWorkScreenBuf, r), kViewW, 0);
  Compose(gWorkScreenBuf, back, front);
  const uint16_t m = HalfMask();
  BattTransRect q = BATT_TRANSITION_IN_FIRST;
  for (int step = 0; q.y0 > 0; ++step) {
    const uint32_t start = PlatGetTickCount();
    // The source column of each pair of columns, the same in every row of the step.
    int columns[kViewW / 2];
    for (int c = 0; c < kViewW; c += 2) columns[c / 2] = q.x0 + ((q.x1 - q.x0) * c) / kViewW;
    for (int r = 0; r < kViewH; r += 2) {
      uint16_t* row = ViewRow(gScreenBuf, r);
      const uint16_t* src = ViewRow(gWorkScreenBuf, q.y0 + ((q.y1 - q.y0) * r) / kViewH);
      for (int c = 0; c < kViewW; c += 2) {
        const uint16_t v = static_cast<uint16_t>(((row[c] >> 1) & m) + ((src[columns[c / 2]] >> 1) & m));
        row[c] = row[c + 1] = v;
      }
      std::memcpy(row + SCREEN_W, row, kViewW * sizeof(uint16_t));
    }
    q = BattTransitionInNext(q);
    if (Presents(step, q.y0 <= 0)) {
      PresentView(gScreenBuf);
      PlatWaitUntil(start + MAP_TRANSITION_REFRESH_MS);
    }
  }
  return 1;
}

int BattTransitionOut(GfxImage* back, GfxImage* front) {
  Compose(gScreenBuf, back, front);
  uint16_t* const table = gWorkScreenBuf;
  BuildDarkening(table);
  int top = 0, bottom = kViewH - 1;
  // A row darkened kStepsToBlack times is black, and stays so: it is passed over.
  int darkened[kViewH] = {};
  for (int step = 0; step < kViewH; step += 8) {
    const uint32_t start = PlatGetTickCount();
    for (int r = 0; r < kViewH; ++r) {
      if ((r > top && r < bottom) || darkened[r] == kStepsToBlack) continue;
      ++darkened[r];
      uint16_t* row = ViewRow(gScreenBuf, r);
      for (int c = 0; c < kViewW; ++c) row[c] = table[row[c]];
    }
    GrowBands(top, bottom);
    if (Presents(step / 8, step + 8 >= kViewH)) {
      PresentView(gScreenBuf);
      PlatWaitUntil(start + kExitStepMs);
    }
  }
  return 1;
}

namespace {

// A sweep to the picture, or to black and then the picture, with a present
// at the change and one at the end.
int SweepTo(GfxImage* picture, void (*sweep)(const uint16_t*), bool viaBlack) {
  const std::vector<uint16_t> image = StartVariant(picture);
  if (viaBlack) {
    sweep(nullptr);
    PresentScreen(PlatGetTickCount());
  }
  sweep(image.data());
  if (viaBlack) PresentScreen(PlatGetTickCount());
  return 1;
}

}  // namespace

int BattTransitionRows(GfxImage* picture) { return SweepTo(picture, SweepRows, false); }
int BattTransitionRowsViaBlack(GfxImage* picture) { return SweepTo(picture, SweepRows, true); }
int BattTransitionColumns(GfxImage* picture) { return SweepTo(picture, SweepColumns, false); }
int BattTransitionColumnsViaBlack(GfxImage* picture) { return SweepTo(picture, SweepColumns, true); }

int BattTransitionSubtract(GfxImage* picture) {
  StartVariant(nullptr);
  if (picture) GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, kViewX, kViewY, picture, 0, 0, kViewW, kViewH, 0);
  BattDrawScene(gScreenBuf, 0);
  // GfxMakeColour (16, 16, 16) is 2 in every channel's upper five bits.
  int top = 0, bottom = kViewH - 1;
  for (int step = 0; step < kViewH; step += 16) {
    const uint32_t start = PlatGetTickCount();
    GfxAddColourRect(gScreenBuf, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, top + 1, -2, -2, -2);
    GfxAddColourRect(gScreenBuf, SCREEN_W, SCREEN_H, kViewX, kViewY + bottom, kViewW, kViewH - bottom, -2, -2, -2);
    GrowBands(top, bottom);
    PresentScreen(start);
  }
  return 1;
}
