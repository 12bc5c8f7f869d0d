// The special blits of the battle scene: each builds the current frame's
// shape in an 8-bit scratch image of its own and blends it in.
#include <algorithm>
#include <cstring>
#include <vector>

#include "battle/draw.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/math.h"

namespace {

// Index 1 is colour 1: halving through it darkens to about half.
struct MaskColours {
  // After Mask every opaque pixel is index 1 and every other pixel is 0, so only the first two
  // entries are read.
  uint16_t c[256] = {0, 1};
};
const MaskColours kMask;

// One scratch buffer serves every blit. Each Scratch call resizes and zeroes it, so a pointer it
// returned is good only until the next call.
std::vector<uint8_t> gScratch;

// The width times height product is computed in size_t, so large frames do not overflow int.
uint8_t* Scratch(int w, int h) {
  gScratch.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  return gScratch.data();
}

// The frame to draw and its command's offset; null when the animation is
// inactive, has no frame, or the frame is empty. With step, an animation that
// has not shown a command yet is stepped first.
const AcfFrame* Current(AcfAnim* a, bool step, int* dx, int* dy) {
  if (!a || !a->Active) return nullptr;
  // Only an animation still at position 0 is stepped, so that it has a command to show.
  if (step && a->Pos == 0) AcfAnimStep(a);
  const AcfCommand* c = AcfAnimGetCommand(a);
  if (!c) return nullptr;
  const AcfFrame* f = &a->Data->Frames[c->Frame];
  if (!f->Pixels || f->Width == 0 || f->Height == 0) return nullptr;
  *dx = c->Dx;
  *dy = c->Dy;
  return f;
}

void Blend(int blend, uint16_t* dst, int pitch, int height, int x, int y, const uint8_t* src, int w, int h,
           const uint16_t* colours) {
  switch (blend) {
    case 0: GfxBlit8(dst, pitch, height, x, y, src, w, h, 0, 0, w, h, colours, 1); break;
    case 1: GfxHalfBlit8(dst, pitch, height, x, y, src, w, h, 0, 0, w, h, colours); break;
    case 2: GfxAddBlit8(dst, pitch, height, x, y, src, w, h, 0, 0, w, h, colours); break;
    case 3: GfxSubBlit8(dst, pitch, height, x, y, src, w, h, 0, 0, w, h, colours); break;
    default: break;
  }
}

void Mask(uint8_t* p, size_t n) {
  // Turns every non-zero palette index into 1 and leaves 0 as 0.
  for (size_t i = 0; i < n; ++i) p[i] = p[i] != 0;
}

void CopyRow(uint8_t* to, const uint8_t* from, int w, bool mirrored) {
  if (mirrored)
    std::reverse_copy(from, from + w, to);
  else
    std::memcpy(to, from, static_cast<size_t>(w));
}

int Shadow(uint16_t* dst, AcfAnim* a, int x, int y, bool mirrored) {
  int dx, dy;
  const AcfFrame* f = Current(a, true, &dx, &dy);
  if (!f || !dst) return 1;
  // A shadow of h / 3 rows. Example: h = 90 gives h3 = 30 and sw = w + 15. Row 0 is shifted right
  // by 15 and row 29 by 0, which slants the top away. Frames under 3 rows high give nothing.
  const int w = f->Width, h = f->Height, h3 = h / 3, sw = w + h3 / 2;
  if (h3 == 0) return 1;
  uint8_t* s = Scratch(sw, h3);
  // Each shadow row copies every third frame row (3 * r), which flattens the shape to a third of
  // its height.
  for (int r = 0; r < h3; ++r) CopyRow(s + r * sw + (h3 - r) / 2, f->Pixels + 3 * r * w, w, mirrored);
  Mask(s, gScratch.size());
  // In a mirrored frame the hot spot is measured from the right edge, and the command offset dx is
  // added instead of subtracted.
  const int left = mirrored ? x - (w - f->HotX) + dx : x - f->HotX - dx;
  // The shadow's bottom lands (h - HotY) / 3 below the point y, and it moves (h - HotY) / 6 left,
  // following the slant.
  GfxHalfBlit8(dst, SCREEN_W, SCREEN_H, left - (h - f->HotY) / 6, y - h3 + (h - f->HotY) / 3, s, sw, h3, 0, 0, sw, h3,
               kMask.c);
  return 1;
}

int Silhouette(AcfAnim* a, int x, int y, bool mirrored) {
  int dx, dy;
  const AcfFrame* f = Current(a, false, &dx, &dy);
  if (!f) return 1;
  const int w = f->Width, h = f->Height;
  uint8_t* s = Scratch(w, h);
  for (int r = 0; r < h; ++r) CopyRow(s + r * w, f->Pixels + r * w, w, mirrored);
  Mask(s, gScratch.size());
  // The same hot-spot placement as the sprite itself, so the darkening covers exactly its pixels.
  const int left = mirrored ? x - (w - f->HotX) + dx : x - f->HotX - dx;
  GfxHalfBlit8(gScreenBuf, SCREEN_W, SCREEN_H, left, y - f->HotY - dy, s, w, h, 0, 0, w, h, kMask.c);
  return 1;
}

}  // namespace

int BattDrawShadow(uint16_t* dst, AcfAnim* anim, int x, int y) { return Shadow(dst, anim, x, y, false); }
int BattDrawShadowMirrored(uint16_t* dst, AcfAnim* anim, int x, int y) { return Shadow(dst, anim, x, y, true); }
int BattDrawSilhouette(AcfAnim* anim, int x, int y) { return Silhouette(anim, x, y, false); }
int BattDrawSilhouetteMirrored(AcfAnim* anim, int x, int y) { return Silhouette(anim, x, y, true); }

int BattDrawMirrored(AcfAnim* anim, uint16_t* dst, int width, int height, int x, int y, int blend) {
  int dx, dy;
  const AcfFrame* f = Current(anim, true, &dx, &dy);
  if (!f || !dst) return 1;
  const int w = f->Width, h = f->Height;
  uint8_t* s = Scratch(w, h);
  // The frame's own palette (anim->Colour) colours the reversed pixels; Blend does nothing for a
  // blend outside 0 to 3.
  for (int r = 0; r < h; ++r) CopyRow(s + r * w, f->Pixels + r * w, w, true);
  Blend(blend, dst, width, height, x - (w - f->HotX) + dx, y - f->HotY - dy, s, w, h, anim->Colour);
  return 1;
}

int BattDrawWaveX(AcfAnim* anim, uint16_t* dst, int width, int height, int x, int y, int blend, int phase) {
  int dx, dy;
  const AcfFrame* f = Current(anim, false, &dx, &dy);
  if (!f || !dst) return 1;
  // 32 spare columns on each side leave room for each row's shift.
  const int w = f->Width, h = f->Height, sw = w + 64;
  uint8_t* s = Scratch(sw, h);
  for (int r = 0; r < h; ++r)
    CopyRow(s + r * sw + 32 + (MathCos(32 * phase + 8 * r) >> 8), f->Pixels + r * w, w, false);
  // The destination moves left by 32 to cancel the left margin.
  Blend(blend, dst, width, height, x - f->HotX - dx - 32, y - f->HotY - dy, s, sw, h, anim->Colour);
  return 1;
}

int BattDrawWaveY(AcfAnim* anim, uint16_t* dst, int width, int height, int x, int y, int blend, int phase) {
  int dx, dy;
  const AcfFrame* f = Current(anim, false, &dx, &dy);
  if (!f || !dst) return 1;
  const int w = f->Width, h = f->Height, sh = h + 64;
  uint8_t* s = Scratch(w, sh);
  for (int r = 0; r < sh; ++r) {
    // Destination row r takes source row r - 32 plus the wave offset. Rows that map outside the
    // frame stay zero.
    const int from = r - 32 + (MathCos(32 * phase + 8 * r) >> 9);
    if (from >= 0 && from < h) CopyRow(s + r * w, f->Pixels + from * w, w, false);
  }
  // The destination moves up by 32 to cancel the top margin.
  Blend(blend, dst, width, height, x - f->HotX - dx, y - f->HotY - dy - 32, s, w, sh, anim->Colour);
  return 1;
}
