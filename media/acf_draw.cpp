// Drawing an instance's current frame: normal, blended, scaled and alpha.
#include "media/acf_internal.h"
#include "media/blend.h"
#include "media/blit.h"

namespace {

// The frame and command a draw uses; false when there is nothing to draw.
bool DrawnFrame(const AcfAnim* a, const AcfFrame** f, const AcfCommand** c) {
  // Pos counts the commands read since the sequence was selected, so 0 means no tick has run yet
  // and there is nothing to draw.
  if (!a || !a->Active || a->Pos == 0) return false;
  *c = AcfCurrentCommand(a);
  // AcfCurrentCommand gives null while the last command read is an opcode, so during a hold or
  // after a loop marker the draws return 0.
  if (!*c) return false;
  *f = &a->Data->Frames[(*c)->Frame];
  return true;
}

// Only the normal and scaled draws call this; the half, add, subtract and alpha draws leave the
// Last fields as they were.
void RecordLast(AcfAnim* a, const AcfFrame* f) {
  a->LastPixels = f->Pixels;
  a->LastSize[0] = f->Width;
  a->LastSize[1] = f->Height;
  a->LastHot[0] = f->HotX;
  a->LastHot[1] = f->HotY;
}

// A plain rectangle draw of the current frame with one of the 8-bit blitters.
template <typename Blit>
int DrawWith(AcfAnim* a, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, bool record, Blit blit) {
  const AcfFrame* f;
  const AcfCommand* c;
  if (!DrawnFrame(a, &f, &c)) return 0;
  // The anchor lands on (x, y) with the command offset subtracted: x = 100, Dx = 4, HotX = 10 puts
  // the frame's left edge at 86. The whole frame is passed as the source rectangle.
  blit(dst, dstPitch, dstHeight, x - c->Dx - f->HotX, y - c->Dy - f->HotY, f->Pixels, f->Width, f->Height, 0, 0,
       f->Width, f->Height, a->Colour);
  if (record) RecordLast(a, f);
  return 1;
}

}  // namespace

int AcfAnimDraw(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int mode) {
  // A mode outside 0-3 returns 1 here without drawing, even when the last command read is an
  // opcode, because only the inactive and unstepped cases are tested before the switch.
  if (!anim || !anim->Active || anim->Pos == 0) return 0;
  switch (mode) {
    case 0: return AcfAnimDrawNormal(anim, dst, dstPitch, dstHeight, x, y);
    case 1: return AcfAnimDrawHalf(anim, dst, dstPitch, dstHeight, x, y);
    case 2: return AcfAnimDrawAdd(anim, dst, dstPitch, dstHeight, x, y);
    case 3: return AcfAnimDrawSub(anim, dst, dstPitch, dstHeight, x, y);
    default: return 1;
  }
}

int AcfAnimDrawNormal(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  // GfxBlit8 takes one more argument than DrawWith passes, so a lambda supplies it as 1.
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, true,
                  [](uint16_t* d, int dp, int dh, int dx, int dy, const uint8_t* s, int sp, int sh, int sx, int sy,
                     int w, int h, const uint16_t* c) { GfxBlit8(d, dp, dh, dx, dy, s, sp, sh, sx, sy, w, h, c, 1); });
}

int AcfAnimDrawHalf(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  // A blitter passed to DrawWith must take DrawWith's thirteen arguments in the same order.
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, false, GfxHalfBlit8);
}

int AcfAnimDrawAdd(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, false, GfxAddBlit8);
}

int AcfAnimDrawSub(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, false, GfxSubBlit8);
}

int AcfAnimDrawAlpha(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int level) {
  // The lambda carries level so the alpha blitter fits the argument list that DrawWith passes.
  return DrawWith(
      anim, dst, dstPitch, dstHeight, x, y, false,
      [level](uint16_t* d, int dp, int dh, int dx, int dy, const uint8_t* s, int sp, int sh, int sx, int sy, int w,
              int h, const uint16_t* c) { GfxAlphaBlit8(d, dp, dh, dx, dy, s, sp, sh, sx, sy, w, h, c, level); });
}

int AcfAnimDrawScaledXY(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int scaleX,
                        int scaleY) {
  const AcfFrame* f;
  const AcfCommand* c;
  if (!DrawnFrame(anim, &f, &c)) return 0;
  // Only the low byte of each scale counts, and 32 is full size: 0x120 keeps 0x20, which draws
  // unscaled, and 0 draws at zero size.
  const int s = scaleX & 0xFF, t = scaleY & 0xFF;
  // With s = 64 (double), HotX = 10 and Width = 30, the anchor moves 20 pixels left and the frame
  // is drawn 60 wide; Dx is subtracted unscaled.
  GfxScaleBlit8(dst, dstPitch, dstHeight, x - (s * f->HotX >> 5) - c->Dx, y - (t * f->HotY >> 5) - c->Dy,
                f->Width * s >> 5, f->Height * t >> 5, f->Pixels, f->Width, f->Height, 0, 0, f->Width, f->Height,
                anim->Colour);
  // The frame's unscaled size and hot spot are recorded, not the drawn ones.
  RecordLast(anim, f);
  return 1;
}

int AcfAnimDrawScaled(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int scale) {
  return AcfAnimDrawScaledXY(anim, dst, dstPitch, dstHeight, x, y, scale, scale);
}

const AcfFrame* AcfAnimGetFrame(const AcfAnim* anim) {
  if (!anim || !anim->Data || !anim->Commands) return nullptr;
  if (anim->Pos == 0) {
    // A sequence of a single command has no frame here, even when that command names one.
    if (anim->CommandCount < 2) return nullptr;
    const int frame = anim->Commands[1].Frame;
    return frame >= 0 && frame < anim->Data->FrameCount ? &anim->Data->Frames[frame] : nullptr;
  }
  const AcfCommand* c = AcfCurrentCommand(anim);
  return c ? &anim->Data->Frames[c->Frame] : nullptr;
}

const AcfCommand* AcfAnimGetCommand(const AcfAnim* anim) { return AcfCurrentCommand(anim); }
