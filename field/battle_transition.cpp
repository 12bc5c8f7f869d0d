/*
 * Plays the field's battle-entry effects, each a self-contained blocking loop. A loop starts from
 * a fresh render of the field, captured with Grab. Each frame is then built in the three shared
 * screen buffers, which serve as scratch space, so their earlier contents are lost. Show or
 * ShowCompact writes just the view rectangle and waits out a minimum frame time.
 * MapPlayBattleTransition picks the effect and wipes gScreenBuf afterwards, so the battle starts
 * from black.
 */
#include "field/battle_transition.h"

#include <algorithm>
#include <cstring>

#include "field/map_view.h"
#include "game/random.h"
#include "game/scene.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/math.h"
#include "media/text.h"
#include "platform/system.h"

namespace {

// The view rectangle on screen: (32,32) size 576 x 336, so its centre is at (32 + 288, 32 + 168) =
// (320, 200), the point the spiral and the rotating zoom turn about.
constexpr int kViewX = 32, kViewY = 32, kViewW = 576, kViewH = 336;
constexpr int kCentreX = 320, kCentreY = 200;
constexpr int kHalfW = kViewW / 2, kHalfH = kViewH / 2;
constexpr int kViewPixels = kViewW * kViewH;
constexpr uint32_t kTimedFrameMs = 33;
// Bytes for one int32 per pixel of a 640 x 480 image (640 * 480 * 4); the rotating zoom fills only
// the first 576 * 336 entries.
constexpr size_t kRotZoomTableBytes = 1228800;

// Short aliases for the shared 16-bit screen buffers the effects draw into.
uint16_t* const S = gScreenBuf;
uint16_t* const W = gWorkScreenBuf;
uint16_t* const A = gAuxScreenBuf;

// The field composed afresh and the whole back surface read into buf.
void Grab(uint16_t* buf) {
  MapRender();
  GfxReadSurface(buf, nullptr);
}

// The view of buf on screen; untimed frames last at least a refresh.
void Show(const uint16_t* buf, uint32_t start, uint32_t minMs) {
  // Only the view rectangle is written, so the frame and status window around it keep whatever the
  // surface already shows.
  GfxWriteSurfaceRect(nullptr, kViewX, kViewY, buf, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, kViewH);
  GfxPresent();
  // Waits until minMs after the frame began, so a frame never finishes faster than that.
  PlatWaitUntil(start + minMs);
}

// A compact 576 x 336 image on screen at the view.
void ShowCompact(const uint16_t* buf, uint32_t start, uint32_t minMs) {
  GfxWriteSurfaceRect(nullptr, kViewX, kViewY, buf, kViewW, kViewH, 0, 0, kViewW, kViewH);
  GfxPresent();
  PlatWaitUntil(start + minMs);
}

void Darken(uint16_t* buf, int d) {
  GfxAddColourRect(buf, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, kViewH, d, d, d);
}

void HalfView(uint16_t* dst, const uint16_t* src) {
  GfxHalfBlit16(dst, SCREEN_W, SCREEN_H, kViewX, kViewY, src, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, kViewH);
}

}  // namespace

void MapTransitionBlurRow(uint16_t* image, int row) {
  // The masks drop the bits that shifting moves across colour fields, so each field is quartered
  // or halved on its own; the choice depends on whether the surface is 565 or 555.
  const uint16_t quarter = gIs565 ? 0x38E7 : 0x1C67, half = gIs565 ? 0x7BEF : 0x3DEF;
  uint16_t* p = image + row * SCREEN_W;
  for (int x = kViewX; x < kViewX + kViewW; ++x)
    p[x] = static_cast<uint16_t>(((p[x - 1] >> 2) & quarter) + ((p[x + 1] >> 2) & quarter) + ((p[x] >> 1) & half));
}

int MapRotZoomSource(int k, int j) {
  const int c = MathCos(10), s = MathSin(10);
  // The products are shifted down 12 bits, scaled by 124/128 to shrink by about 3%, then wrapped
  // with % so the offset stays inside the half-view. Example: k = 0, j = 0 gives x = y = 0, index
  // 200 * 640 + 320.
  const int x = (((c * k - s * j) >> 12) * 124 / 128) % kHalfW;
  const int y = (((s * k + c * j) >> 12) * 124 / 128) % kHalfH;
  return (kCentreY + y) * SCREEN_W + kCentreX + x;
}

int MapTransitionSpiral() {
  Grab(A);
  // S starts as the plain field, so the first half-blend mixes the first spun frame with the
  // unchanged view.
  std::memcpy(S, A, sizeof gScreenBuf);
  // k runs 3, 7, ... 127: 32 frames, while the zoom factor z = 128 - k falls from 125 to 1. At z =
  // 1 nearly every block samples a pixel close to the centre.
  for (int k = 3; k <= 127; k += 4) {
    const uint32_t start = PlatGetTickCount();
    const int c = MathCos(2 * k), s = MathSin(2 * k), z = 128 - k;
    for (int v = -kHalfH; v < kHalfH; v += 4)
      for (int u = -kHalfW; u < kHalfW; u += 4) {
        const int sx = (((c * u - s * v) * z) >> 19) % kHalfW;
        const int sy = (((c * v + s * u) * z) >> 19) % kHalfH;
        const uint16_t colour = A[(kCentreY + sy) * SCREEN_W + kCentreX + sx];
        uint16_t* block = W + (kCentreY + v) * SCREEN_W + kCentreX + u;
        // Each sample fills a 4 x 4 block, so only one source lookup is made per 16 pixels.
        for (int r = 0; r < 4; ++r) std::fill_n(block + r * SCREEN_W, 4, colour);
      }
    // Half-blending into the previous frame rather than copying is what leaves the trails.
    HalfView(S, W);
    Show(S, start, MAP_TRANSITION_REFRESH_MS);
  }
  return 1;
}

int MapTransitionSqueeze() {
  Grab(A);
  // k = 0, 8, ... 152: 20 frames.
  for (int k = 0; k <= 152; k += 8) {
    const uint32_t start = PlatGetTickCount();
    // A is blurred in place every frame, so the blur builds up from frame to frame.
    for (int y = kViewY; y < kViewY + kViewH; ++y) MapTransitionBlurRow(A, y);
    // The source is cut in from both sides by w. At k = 152, w = 152 * 288 / 168 = 260, so only
    // the middle 56 columns are stretched over the view.
    const int w = k * kHalfW / kHalfH;
    GfxScaleBlit16(S, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, kViewH, A, SCREEN_W, SCREEN_H, kViewX + w, kViewY,
                   kViewW - 2 * w, kViewH);
    // Brightness drops by k / 8 per component, reaching -19 on the last frame.
    Darken(S, -k / 8);
    Show(S, start, MAP_TRANSITION_REFRESH_MS);
  }
  return 1;
}

int MapTransitionFire() {
  uint16_t colours[256] = {};
  // The palette maps fire heat 0-255 to colours, from black through red and yellow to near white;
  // indices 0-7 stay 0.
  for (int i = 8; i < 16; ++i) colours[i] = GfxMakeColour(1, 0, 0);
  for (int i = 0; i < 16; ++i) colours[16 + i] = GfxMakeColour(8 * i, 4 * i, 4 * i);
  for (int i = 0; i < 64; ++i) colours[32 + i] = GfxMakeColour(128 + 2 * i, 64 - i, 64 - i);
  for (int i = 0; i < 64; ++i) colours[96 + i] = GfxMakeColour(255, 4 * i, 0);
  for (int i = 0; i < 96; ++i) colours[160 + i] = GfxMakeColour(255, 255, 2 * i);
  // The fire field: one byte a view pixel, in the aux image.
  uint8_t* const fire = reinterpret_cast<uint8_t*>(A);
  // The fire field is one byte per view pixel, 576 * 336 bytes, laid over the start of the aux
  // buffer.
  std::memset(fire, 0, kViewPixels);
  Grab(W);
  // r runs 316, 300, ... 12: 20 frames, with the flame front rising 16 rows each frame.
  for (int r = 316; r >= 12; r -= 16) {
    const uint32_t start = PlatGetTickCount();
    // Moves the whole field up 20 rows, so older flames rise.
    std::memmove(fire, fire + 20 * kViewW, static_cast<size_t>(kViewH - 20) * kViewW);
    for (int i = 0; i < 500; ++i) {
      // 500 random 2 x 2 sparks at full heat, placed from row r downward.
      const int at = GameRand() % 10925 + r * kViewW;
      fire[at] = fire[at + 1] = fire[at + kViewW] = fire[at + kViewW + 1] = 255;
    }
    // Each cell becomes the average of itself and the three cells below it. The last p reads p +
    // 577 = 193535, the final byte of the 576 x 336 field.
    for (int p = 1; p <= 192958; ++p)
      fire[p] = static_cast<uint8_t>((fire[p] + fire[p + 575] + fire[p + 576] + fire[p + 577]) >> 2);
    const int band = r + kViewY;
    // Blacks out up to 24 rows of W at the front. W keeps these bands between frames, so the field
    // under the flames goes black from the bottom up.
    GfxFillRect16(W, SCREEN_W, SCREEN_H, kViewX, band, kViewW, std::min(24, kViewY + kViewH - band), 0);
    for (int y = kViewY; y < kViewY + kViewH; ++y)
      std::memcpy(S + y * SCREEN_W + kViewX, W + y * SCREEN_W + kViewX, kViewW * sizeof(uint16_t));
    // Only rows 0 to r + 16 of the fire are half-blended over the field, so the flames show just
    // near and below the front.
    GfxHalfBlit8(S, SCREEN_W, SCREEN_H, kViewX, kViewY, fire, kViewW, kViewH, 0, 0, kViewW, r + 16, colours);
    Show(S, start, MAP_TRANSITION_REFRESH_MS);
  }
  const uint32_t start = PlatGetTickCount();
  // A final black frame closes the effect.
  GfxFillRect16(S, SCREEN_W, SCREEN_H, kViewX, kViewY, kViewW, kViewH, 0);
  Show(S, start, MAP_TRANSITION_REFRESH_MS);
  return 1;
}

int MapTransitionRotZoom() {
  // With no table the effect is skipped and the screen buffers stay untouched.
  int32_t* table = static_cast<int32_t*>(PlatAlloc(kRotZoomTableBytes, false));
  if (!table) return 0;
  Grab(W);
  // S starts as the plain field, so the first half-blend mixes it with the first turned frame.
  std::memcpy(S, W, sizeof gScreenBuf);
  for (int j = -kHalfH, i = 0; j < kHalfH; ++j)
    for (int k = -kHalfW; k < kHalfW; ++k) table[i++] = MapRotZoomSource(k, j);
  // k = 0, 4, ... 220: 56 frames, each at least 33 ms, darkening by up to 27.
  for (int k = 0; k <= 220; k += 4) {
    const uint32_t start = PlatGetTickCount();
    // In place: pixels above and left are read already turned.
    for (int y = 0, i = 0; y < kViewH; ++y) {
      uint16_t* row = W + (kViewY + y) * SCREEN_W + kViewX;
      // W is remapped through the same table every frame. The turn and the shrink therefore
      // compound: frame n has turned n steps.
      for (int x = 0; x < kViewW; ++x) row[x] = W[table[i++]];
    }
    HalfView(S, W);
    Darken(S, -k / 8);
    Show(S, start, kTimedFrameMs);
  }
  PlatFree(table);
  return 1;
}

int MapTransitionNegative() {
  // Here W, A and S are used as compact 576-wide images, not as screen-sized ones.
  GfxReadSurfaceRect(W, kViewW, kViewH, 0, 0, nullptr, kViewX, kViewY, kViewW, kViewH);
  // Inverting every bit would also flip the unused top bit of a 555 pixel, so the mask keeps only
  // the colour bits.
  const uint16_t mask = gIs565 ? 0xFFFF : 0x7FFF;
  for (int i = 0; i < kViewPixels; ++i) A[i] = static_cast<uint16_t>(~W[i] & mask);
  // interval is at least 1. Example: interval 1 gives levels 64, 68, ... 252, which is 48 frames
  // of 33 ms; interval 2 takes steps of 8 with 66 ms frames.
  const int interval = std::max(SceneGetDrawInterval(), 0) + 1;
  for (int level = 64; level < 256; level += 4 * interval) {
    const uint32_t start = PlatGetTickCount();
    std::memcpy(S, W, kViewPixels * sizeof(uint16_t));
    GfxAlphaBlit16(S, kViewW, kViewH, 0, 0, A, kViewW, kViewH, 0, 0, kViewW, kViewH, level);
    ShowCompact(S, start, static_cast<uint32_t>(interval) * kTimedFrameMs);
  }
  // The last blended frame becomes the base for the shake.
  std::memcpy(W, S, kViewPixels * sizeof(uint16_t));
  for (int i = 0; i < 60; ++i) {
    const uint32_t start = PlatGetTickCount();
    std::memcpy(S, W, kViewPixels * sizeof(uint16_t));
    // The offsets grow with i and are kept even. Each frame half-blends the image over a shifted
    // copy of itself, so the blur spreads further as i rises.
    const int dx = ((i * MathSin(16 * i)) >> 11) & ~1, dy = ((i * MathCos(16 * i)) >> 11) & ~1;
    GfxHalfBlit16(W, kViewW, kViewH, dx, dy, S, kViewW, kViewH, 0, 0, kViewW, kViewH);
    ShowCompact(W, start, kTimedFrameMs);
  }
  return 1;
}

int MapTransitionZoom() {
  Grab(A);
  // The compact W starts black, so everything outside the growing rectangle stays black.
  std::memset(W, 0, kViewPixels * sizeof(uint16_t));
  GfxHalfFillRect16(A, SCREEN_W, SCREEN_H, kViewX, kViewY, 384, 144, 0);
  // k = 0, 8, ... 152: 20 frames; the rectangle grows by 8 pixels on every side each frame.
  for (int k = 0; k <= 152; k += 8) {
    const uint32_t start = PlatGetTickCount();
    GfxScaleBlit16(W, kViewW, kViewH, 96 - k, 96 - k, 384 + 2 * k, 144 + 2 * k, A, SCREEN_W, SCREEN_H, 128, 128, 384,
                   144);
    GfxHalfBlit16(S, SCREEN_W, SCREEN_H, 128 - k, 128 - k, W, kViewW, kViewH, 96 - k, 96 - k, 384 + 2 * k, 144 + 2 * k);
    Show(S, start, MAP_TRANSITION_REFRESH_MS);
  }
  return 1;
}

int MapPlayBattleTransition(int n) {
  switch (n) {
    case 0:
    case 2: MapTransitionSpiral(); break;
    case 1: MapTransitionSqueeze(); break;
    case 3: MapTransitionFire(); break;
    case 4: MapTransitionRotZoom(); break;
    case 5: MapTransitionNegative(); break;
    default: break;
  }
  // Clears the whole buffer, not just the view, so whatever comes next starts from black.
  std::memset(gScreenBuf, 0, sizeof gScreenBuf);
  return 1;
}
