/*
 * Draws a dying enemy through one of ten vanish effects. BattVanishDrawEnemy reads the slot's
 * record, switches each part animation to sequence 1 and calls the routine at the record's effect
 * number in gBattVanishFx; each routine is a wrapper that fixes that number. Begin finds the
 * frame's pixels and screen corner, and Effect turns the effect number, frame and phase into a
 * falling blend level and a colour table. The fade blits the frame directly, while the waves first
 * copy displaced rows or columns into a shared scratch buffer and blit that once.
 */
#include "battle/vanish.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/setup.h"
#include "game/ui.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/image.h"
#include "media/math.h"

// One record per enemy slot, in the slot order of gBattEnemies: Effect picks the routine, Frame
// and Phase feed it.
BattEnemyFx gBattEnemyFx[6];
// Ramp 0 serves effect 1 only, and ramp 1 serves effects 3, 5, 7 and 9; both hold zeros until
// BattLoadPalAnim fills them.
uint16_t gPalAnim[2][256];

// Index e holds the wrapper that passes e as its effect number, so this order must follow the
// effect numbers.
const BattVanishRoutine gBattVanishFx[BATT_VANISH_EFFECTS] = {
    BattFxFade,     BattFxFadePal,    BattFxWaveH,         BattFxWaveHPal, BattFxWaveV,
    BattFxWaveVPal, BattFxWave2DFine, BattFxWave2DFinePal, BattFxWave2D,   BattFxWave2DPal,
};

namespace {

constexpr int kMargin = 32;              // pixels a wave may move a row or column by, each side
constexpr int32_t kMirroredEnemy = 154;  // drawn mirrored, as in its normal drawing
constexpr int kDyingSequence = 1;

// The distorted frame is built here, never in a screen image: the result
// number layer must stay clear, and a large frame would not fit.
std::vector<uint8_t> gScratch;

// Cleared to 0 on every call and shared, so a returned pointer holds only until the next call;
// cells that no sample reaches stay 0.
uint8_t* Scratch(int w, int h) {
  gScratch.assign(static_cast<size_t>(w) * h, 0);
  return gScratch.data();
}

// The animation's current frame and its top-left corner on screen.
struct Frame {
  const uint8_t* px;
  int w, h, x0, y0;
  // Frames are stored row after row with no padding, w bytes per row.
  const uint8_t* Row(int r) const { return px + static_cast<size_t>(r) * w; }
};

// Fails, so that the caller draws nothing, for a missing or inactive animation, for a position
// before the first command, or for a frame without pixels.
bool Begin(AcfAnim* a, int x, int y, Frame* f) {
  if (!a || !a->Active) return false;
  // An animation not yet stepped has no current command, so it is stepped once here.
  if (a->Pos == 0) AcfAnimStep(a);
  const AcfFrame* frame = AcfAnimGetFrame(a);
  if (!frame || a->Pos <= 0 || !frame->Pixels) return false;
  // The corner is the place less the command's offset and the frame's hot spot.
  const AcfCommand& c = a->Commands[a->Pos - 1];
  *f = {frame->Pixels, frame->Width, frame->Height, x - c.Dx - frame->HotX, y - c.Dy - frame->HotY};
  return true;
}

// How one effect number draws.
struct Effect {
  int number;
  AcfAnim* anim;
  // n is the clamped frame; k is the phase of both the wave and the ramp, the frame plus the low 5
  // bits of p.
  int n, k;
  uint16_t ramp[256];
  const uint16_t* colours;
  int level;

  Effect(int e, AcfAnim* a, int frame, int p) : number(e), anim(a) {
    // Past its length a wave's divisor would reach 0: the last frame holds.
    n = std::clamp(frame, 0, BattVanishLength(e) - 1);
    k = n + (p & 31);
    colours = anim->Colour;
    if (e & 1) {
      const uint16_t* from = gPalAnim[e == 1 ? 0 : 1];
      // Rotates the ramp by k: with k = 3, index 3 takes the ramp's colour 0 and index 0 takes
      // colour 253.
      for (int i = 0; i < 256; ++i) ramp[i] = from[(i - k) & 255];
      colours = ramp;
    }
    level = e == 0 ? 255 - 32 * n : e == 2 || e == 3 ? 255 - 16 * n : 255 - 8 * n;
  }
  void Draw(uint16_t* dst, int pitch, int height, int x, int y, const uint8_t* src, int w, int h) const {
    GfxAlphaBlit8(dst, pitch, height, x, y, src, w, h, 0, 0, w, h, colours, level);
  }
};

// Effects 0 and 1 only fade the frame, without moving any pixel.
int Fade(int e, AcfAnim* a, uint16_t* dst, int pitch, int height, int x, int y, int n, int p) {
  Frame f;
  if (!Begin(a, x, y, &f)) return 1;
  const Effect fx(e, a, n, p);
  fx.Draw(dst, pitch, height, f.x0, f.y0, f.px, f.w, f.h);
  return 1;
}

int WaveH(int e, AcfAnim* a, uint16_t* dst, int pitch, int height, int x, int y, int n, int p) {
  Frame f;
  if (!Begin(a, x, y, &f)) return 1;
  const Effect fx(e, a, n, p);
  const int sw = f.w + 2 * kMargin;
  uint8_t* s = Scratch(sw, f.h);
  for (int i = 0; i < f.h; ++i) {
    // The divisor shrinks from 1152 at frame 0 to 192 at frame 15, so the same cosine moves a row
    // six times as far at the end.
    const int at = kMargin + MathCos(32 * fx.k + 8 * i) / (1152 - 64 * fx.n);
    std::memcpy(s + static_cast<size_t>(i) * sw + at, f.Row(i), f.w);
  }
  // The scratch starts kMargin left of the frame, so an unshifted row lands at the frame's own
  // place.
  fx.Draw(dst, pitch, height, f.x0 - kMargin, f.y0, s, sw, f.h);
  return 1;
}

int WaveV(int e, AcfAnim* a, uint16_t* dst, int pitch, int height, int x, int y, int n, int p, int mirrored) {
  Frame f;
  if (!Begin(a, x, y, &f)) return 1;
  const Effect fx(e, a, n, p);
  const int sh = f.h + 2 * kMargin;
  uint8_t* s = Scratch(f.w, sh);
  for (int i = 0; i < sh; ++i) {
    // Each output row pulls a source row displaced by the wave; the divisor falls from 640 at
    // frame 0 to 144 at frame 31.
    const int r = i - kMargin + MathCos(32 * fx.k + 8 * i) / (640 - 16 * fx.n);
    // Output rows that pull from outside the frame stay 0.
    if (r < 0 || r >= f.h) continue;
    uint8_t* out = s + static_cast<size_t>(i) * f.w;
    if (mirrored)
      std::reverse_copy(f.Row(r), f.Row(r) + f.w, out);
    else
      std::memcpy(out, f.Row(r), f.w);
  }
  fx.Draw(dst, pitch, height, f.x0, f.y0 - kMargin, s, f.w, sh);
  return 1;
}

// Both axes: fine samples every pixel, coarse every second one in each
// direction and fills 2 x 2 blocks.
int Wave2D(int e, AcfAnim* a, uint16_t* dst, int pitch, int height, int x, int y, int n, int p, int mirrored,
           bool coarse) {
  Frame f;
  if (!Begin(a, x, y, &f)) return 1;
  const Effect fx(e, a, n, p);
  const int sw = f.w + 2 * kMargin, sh = f.h + 2 * kMargin, step = coarse ? 2 : 1;
  uint8_t* s = Scratch(sw, sh);
  for (int i = 0; i < sh; i += step) {
    // Unlike the one-axis waves, the displacement does not grow with the frame: rows use phase 8
    // per row, columns use phase 4 per column with the sign flipped, both shifted right 9 bits.
    const int r = i - kMargin + (MathCos(32 * fx.k + 8 * i) >> 9);
    if (r < 0 || r >= f.h) continue;
    uint8_t* out = s + static_cast<size_t>(i) * sw;
    for (int j = 0; j < sw; j += step) {
      const int c = j - kMargin + ((-MathCos(32 * fx.k + 4 * j)) >> 9);
      if (c < 0 || c >= f.w) continue;
      out[j] = f.Row(r)[c];
      // The guards keep an odd last column or row inside the buffer when the frame's size is odd.
      if (coarse && j + 1 < sw) out[j + 1] = out[j];
    }
    // The whole scratch row is flipped, margins included, before the coarse copy, so both rows of
    // a block match.
    if (mirrored) std::reverse(out, out + sw);
    if (coarse && i + 1 < sh) std::memcpy(out + sw, out, sw);
  }
  fx.Draw(dst, pitch, height, f.x0 - kMargin, f.y0 - kMargin, s, sw, sh);
  return 1;
}

}  // namespace

// Frames times level step give 256 for every effect: 8 frames of 32, 16 of 16, or 32 of 8, so the
// last frame blends at level 31, 15 or 7.
int BattVanishLength(int effect) {
  switch (effect) {
    case 0: return 8;
    case 2:
    case 3: return 16;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: return 32;
    default: return 0;
  }
}

int BattFxFade(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int) {
  return Fade(0, a, d, pitch, h, x, y, n, p);
}
int BattFxFadePal(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int) {
  return Fade(1, a, d, pitch, h, x, y, n, p);
}
int BattFxWaveH(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int) {
  return WaveH(2, a, d, pitch, h, x, y, n, p);
}
int BattFxWaveHPal(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int) {
  return WaveH(3, a, d, pitch, h, x, y, n, p);
}
int BattFxWaveV(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int mirrored) {
  return WaveV(4, a, d, pitch, h, x, y, n, p, mirrored);
}
int BattFxWaveVPal(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int mirrored) {
  return WaveV(5, a, d, pitch, h, x, y, n, p, mirrored);
}
int BattFxWave2DFine(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int mirrored) {
  return Wave2D(6, a, d, pitch, h, x, y, n, p, mirrored, false);
}
int BattFxWave2DFinePal(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int mirrored) {
  return Wave2D(7, a, d, pitch, h, x, y, n, p, mirrored, false);
}
int BattFxWave2D(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int) {
  return Wave2D(8, a, d, pitch, h, x, y, n, p, 0, true);
}
int BattFxWave2DPal(AcfAnim* a, uint16_t* d, int pitch, int h, int x, int y, int n, int p, int) {
  return Wave2D(9, a, d, pitch, h, x, y, n, p, 0, true);
}

// Each ramp is the 256-entry colour table of its picture, and the picture is freed at once.
int BattLoadPalAnim() {
  static const char* const kFiles[2][2] = {{"data\\grp\\PalAnim1.BMP", "PalAnim1.cgr"},
                                           {"data\\grp\\PalAnim2.BMP", "PalAnim2.cgr"}};
  for (int k = 0; k < 2; ++k) {
    GfxImage* image = UiLoadBmpOrCgr(kFiles[k][0], kFiles[k][1]);
    if (!image) continue;
    std::memcpy(gPalAnim[k], image->Colour, sizeof gPalAnim[k]);
    GfxFreeImage(image);
  }
  return 1;
}

int BattVanishDrawEnemy(int slot, uint16_t* dst, int pitch, int height, int x, int y) {
  if (slot < 0 || slot >= BATT_ENEMY_SLOTS || !gBattEnemyFx[slot].Active) return 0;
  const BattEnemyFx& fx = gBattEnemyFx[slot];
  if (fx.Effect < 0 || fx.Effect >= BATT_VANISH_EFFECTS) return 1;
  const BattChar& enemy = gBattEnemies[slot];
  const int mirrored = enemy.Id == kMirroredEnemy;
  // PartCount is clamped to 0-4, so a bad count can neither read past the handles nor run
  // negative.
  for (int part = 0; part < std::clamp<int>(enemy.PartCount, 0, BATT_PARTS); ++part) {
    AcfAnim* anim = gBattEnemyAnims[slot][part];
    if (!anim) continue;
    // Every part is drawn with the same place and effect frame; each part's offsets come from its
    // own animation's commands.
    AcfAnimSetSequence(anim, kDyingSequence);
    gBattVanishFx[fx.Effect](anim, dst, pitch, height, x, y, fx.Frame, fx.Phase, mirrored);
  }
  return 1;
}
