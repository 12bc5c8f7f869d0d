/*
 * Opens the platform display and builds the front and back surfaces, presenting by flip in full
 * screen when video memory allows and by a blit into the window otherwise. It sets gIs565 from the
 * back surface's green mask, so GfxPack5 and GfxCurrentLayout depend on GfxInitDirectDraw having
 * run first. Most drawing wrappers lock a surface through Locked, with null meaning the back
 * surface. They then run the CPU pixel routines (GfxBlit16, GfxFillRect, GfxBlendBlit16) on the
 * locked pixels, and Locked's destructor unlocks on every return path. GfxReleaseDirectDraw undoes
 * start-up in reverse and leaves the globals null.
 */
#include "media/display.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "media/blend.h"
#include "media/blit.h"
#include "media/clip.h"
#include "media/colour.h"
#include "media/image.h"
#include "media/media.h"
#include "platform/display.h"

uint16_t gScreenBuf[SCREEN_W * SCREEN_H];
uint16_t gAuxScreenBuf[SCREEN_W * SCREEN_H];
uint16_t gWorkScreenBuf[SCREEN_W * SCREEN_H];

int gScreenWidth = 0, gScreenHeight = 0, gScreenBpp = 0;
int gFullScreen = 0;
uint16_t gIs565 = 0;
PlatSurface* gFrontSurface = nullptr;
PlatSurface* gBackSurface = nullptr;
int gFlipMode = 0;
GfxPaletteEntry gPaletteEntries[256];
GfxPaletteEntry* gPalette = nullptr;

namespace {

// Set only after PlatDisplayOpen succeeds, so release closes the display only if it was opened.
bool gDisplayOpen = false;

// If the back surface is also null the result is null, which every caller checks before use.
PlatSurface* OrBack(PlatSurface* s) { return s ? s : gBackSurface; }

void DebugFreeMemory(uint32_t free) {
  char line[64];
  std::snprintf(line, sizeof line, "  Free video memory = %d\n", static_cast<int>(free));
  MediaDebugPrint(line);
}

// Locks a surface for a wrapper: null surfaces mean the back surface.
struct Locked {
  PlatSurface* surface;
  PlatLock lock{};
  // False when the surface resolves to null or the lock fails. The destructor unlocks only when
  // true, so each successful lock gets exactly one unlock.
  bool ok;
  explicit Locked(PlatSurface* s) : surface(OrBack(s)), ok(surface && PlatSurfaceLock(surface, &lock)) {}
  ~Locked() {
    if (ok) PlatSurfaceUnlock(surface);
  }
  int pitch() const { return lock.pitchBytes / 2; }
};

// Green is taken at the layout's own width, 0..63 in 565 and 0..31 in 555, unlike GfxPack5's 5-bit
// green.
uint16_t Pack(int r5, int g, int b5) { return GfxCurrentLayout().Pack(r5, g, b5); }

}  // namespace

int GfxInitDirectDraw(int width, int height, int bpp, int fullScreen) {
  // On failure nothing is recorded and no surfaces are created.
  if (!PlatDisplayOpen(gMediaWnd, width, height, bpp, fullScreen != 0)) return 0;
  gDisplayOpen = true;
  gScreenWidth = width;
  gScreenHeight = height;
  gScreenBpp = bpp;
  gFullScreen = fullScreen;
  return GfxCreateScreenSurfaces();
}

int GfxCreateScreenSurfaces() {
  const uint32_t free = GfxFreeVideoMemory(0);
  DebugFreeMemory(free);
  // Flip is wanted only in full screen. It falls back to blit when free video memory is below one
  // buffer, for example 640 * 480 * 16 / 8 = 614400 bytes.
  gFlipMode = gFullScreen;
  const uint32_t oneBuffer = static_cast<uint32_t>(gScreenWidth) * gScreenHeight * gScreenBpp / 8;
  if (gFullScreen && free < oneBuffer) {
    gFlipMode = 0;
    MediaDebugPrint("  !! VRAM is not enough. can not flip. !!\n");
  }
  if (gFlipMode) {
    gFrontSurface = PlatSurfaceCreatePrimary(true, &gBackSurface);
    if (!gFrontSurface || !gBackSurface) return 0;
  } else {
    gFrontSurface = PlatSurfaceCreatePrimary(false, nullptr);
    if (!gFrontSurface) return 0;
    // Windowed mode draws into a separate screen-sized back surface. The true argument asks for
    // system memory, as GfxCreateSurface's mapping of inVideo 0 shows.
    gBackSurface = PlatSurfaceCreate(gScreenWidth, gScreenHeight, true);
    if (!gBackSurface) return 0;
    gFlipMode = 0;
  }
  gPalette = new GfxPaletteEntry[256];
  std::memcpy(gPalette, gPaletteEntries, sizeof gPaletteEntries);
  PlatLock lock;
  // gIs565 is 1 only for a green mask of exactly 0x07E0; any other mask counts as 555, and the
  // mask is read even if the lock failed.
  const bool locked = PlatSurfaceLock(gBackSurface, &lock);
  gIs565 = PlatSurfaceGreenMask(gBackSurface) == 0x07E0 ? 1 : 0;
  if (locked) PlatSurfaceUnlock(gBackSurface);
  return 1;
}

int GfxReleaseDirectDraw() {
  // Pointers are nulled and gDisplayOpen cleared, so a second call releases nothing again.
  delete[] gPalette;
  gPalette = nullptr;
  // In flip mode the back surface belongs to the primary's chain.
  if (gBackSurface && !gFlipMode) PlatSurfaceRelease(gBackSurface);
  gBackSurface = nullptr;
  if (gFrontSurface) PlatSurfaceRelease(gFrontSurface);
  gFrontSurface = nullptr;
  if (gDisplayOpen) PlatDisplayClose();
  gDisplayOpen = false;
  return 1;
}

// The caps argument is ignored.
uint32_t GfxFreeVideoMemory(uint32_t) { return PlatDisplayFreeVideoMemory(); }

void GfxReadSystemPalette() {
  uint8_t rgb[256][3];
  PlatDisplaySystemPalette(rgb);
  for (int i = 0; i < 256; ++i)
    gPaletteEntries[i] = {rgb[i][0], rgb[i][1], rgb[i][2],
                          static_cast<uint8_t>(GFX_PALETTE_RESERVED | GFX_PALETTE_NOCOLLAPSE)};
}

namespace {
// Unsigned, so the count wraps to 0 after 2^32 presents instead of overflowing.
uint32_t gPresents = 0;
}

uint32_t GfxPresentCount() { return gPresents; }

int GfxPresent() {
  // Counted even when no surfaces exist and nothing is shown.
  ++gPresents;
  if (!gFrontSurface || !gBackSurface) return 1;
  PlatDrawResult r;
  if (gFlipMode) {
    r = PlatPresentFlip(gFrontSurface);
  } else {
    PlatRect client = PlatWindowClientRect(gMediaWnd);
    // The whole back surface is copied to the window's client rectangle as the platform reports it
    // on each present.
    r = PlatSurfaceBlt(gFrontSurface, &client, gBackSurface, nullptr, false);
  }
  // Both surfaces are restored so later draws and presents can succeed; this frame is not
  // presented again.
  if (r == PLAT_DRAW_LOST) {
    PlatSurfaceRestore(gFrontSurface);
    PlatSurfaceRestore(gBackSurface);
  }
  return 1;
}

PlatSurface* GfxCreateSurface(int width, int height, int inVideo) {
  MediaDebugPrint("*** Create DirectDraw Surface ***\n");
  PlatSurface* s = PlatSurfaceCreate(width, height, inVideo == 0);
  if (!s) return nullptr;
  PlatSurfaceSetColourKey(s, 0);
  // Free memory is reported only when inVideo is exactly 1.
  if (inVideo == 1) DebugFreeMemory(GfxFreeVideoMemory(0));
  return s;
}

int GfxFillSurface(PlatSurface* surface, uint16_t colour) {
  PlatSurface* s = OrBack(surface);
  return s && PlatSurfaceFill(s, nullptr, colour) == PLAT_DRAW_OK ? 1 : 0;
}

int GfxFillBackBuffer(uint16_t colour) { return GfxFillSurface(nullptr, colour); }

int GfxBlitSurface(PlatSurface* dst, PlatSurface* src) {
  PlatSurface* d = OrBack(dst);
  PlatSurface* s = OrBack(src);
  return d && s && PlatSurfaceBlt(d, nullptr, s, nullptr, false) == PLAT_DRAW_OK ? 1 : 0;
}

int GfxBlitSurfaceRect(PlatSurface* dst, int dx, int dy, PlatSurface* src, int sx, int sy, int w, int h, int keyed) {
  PlatSurface* d = OrBack(dst);
  PlatSurface* s = OrBack(src);
  if (!d || !s) return 0;
  // Both rectangles share w and h, so the copy is one to one.
  PlatRect to{dx, dy, w, h}, from{sx, sy, w, h};
  return PlatSurfaceBlt(d, &to, s, &from, keyed != 0) == PLAT_DRAW_OK ? 1 : 0;
}

int GfxWriteSurfaceRect(PlatSurface* surface, int dx, int dy, const uint16_t* src, int srcPitch, int srcHeight, int sx,
                        int sy, int w, int h) {
  Locked l(surface);
  if (!l.ok || !src) return 0;
  const int pitch = l.pitch();
  // Fast path for a full-surface write from a source of the same pitch with at least h rows: a
  // single memcpy of pitch * h * 2 bytes.
  if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && srcPitch == pitch && w == pitch && h == l.lock.height &&
      srcHeight >= h) {
    std::memcpy(l.lock.pixels, src, static_cast<size_t>(pitch) * h * 2);
    return 1;
  }
  // Every other case is clipped by GfxBlit16, and 1 is returned even when nothing is left after
  // clipping.
  GfxBlit16(l.lock.pixels, pitch, l.lock.height, dx, dy, src, srcPitch, srcHeight, sx, sy, w, h, 0);
  return 1;
}

int GfxReadSurfaceRect(uint16_t* dst, int dstPitch, int dstHeight, int dx, int dy, PlatSurface* surface, int sx, int sy,
                       int w, int h) {
  Locked l(surface);
  if (!l.ok || !dst) return 0;
  GfxBlit16(dst, dstPitch, dstHeight, dx, dy, l.lock.pixels, l.pitch(), l.lock.height, sx, sy, w, h, 0);
  return 1;
}

int GfxReadSurface(uint16_t* dst, PlatSurface* surface) {
  Locked l(surface);
  if (!l.ok || !dst) return 0;
  const int pitch = l.pitch(), width = l.lock.width, height = l.lock.height;
  // dst must hold width * height pixels. When the pitch is wider, the row padding is dropped row
  // by row.
  if (pitch == width) {
    std::memcpy(dst, l.lock.pixels, static_cast<size_t>(width) * height * 2);
  } else {
    for (int y = 0; y < height; ++y)
      std::memcpy(dst + static_cast<size_t>(y) * width, l.lock.pixels + static_cast<size_t>(y) * pitch, width * 2);
  }
  return 1;
}

int GfxFillSurfaceRect(PlatSurface* surface, int x, int y, int w, int h, uint16_t colour, int half) {
  Locked l(surface);
  if (!l.ok) return 0;
  GfxFillRect(l.lock.pixels, l.pitch(), l.lock.height, x, y, w, h, colour, half ? 1 : 0);
  return 1;
}

int GfxBlendSurface(PlatSurface* dst, int dx, int dy, PlatSurface* src, int sx, int sy, int w, int h, int mode,
                    int level) {
  Locked to(dst);
  if (!to.ok) return 0;
  // The same surface is locked once and is both source and destination.
  if (OrBack(src) == to.surface) {
    GfxBlendBlit16(to.lock.pixels, to.pitch(), to.lock.height, dx, dy, to.lock.pixels, to.pitch(), to.lock.height, sx,
                   sy, w, h, mode, level);
    return 1;
  }
  Locked from(src);
  if (!from.ok) return 0;
  GfxBlendBlit16(to.lock.pixels, to.pitch(), to.lock.height, dx, dy, from.lock.pixels, from.pitch(), from.lock.height,
                 sx, sy, w, h, mode, level);
  return 1;
}

int GfxAddColourSurfaceRect(PlatSurface* surface, int x, int y, int w, int h, int red, int green, int blue) {
  Locked l(surface);
  if (!l.ok) return 0;
  GfxAddColourRect(l.lock.pixels, l.pitch(), l.lock.height, x, y, w, h, red, green, blue);
  return 1;
}

int GfxTintSurfaceRect(PlatSurface* surface, int x, int y, int w, int h, int red, int green, int blue) {
  Locked l(surface);
  if (!l.ok) return 0;
  // The colour table: every 16-bit value with its channels scaled. Kept for
  // the last factors and layout asked for.
  static std::vector<uint16_t> table(65536);
  static int key[4] = {0, 0, 0, -1};
  // key[3] starts at -1, which no gIs565 value matches, so the first call always builds the table.
  // These statics are shared by all surfaces and calls.
  if (key[0] != red || key[1] != green || key[2] != blue || key[3] != gIs565) {
    const int gBits = gIs565 ? 6 : 5, gMax = (1 << gBits) - 1;
    const int rShift = gIs565 ? 11 : 10;
    auto scale = [](int v, int f, int max) {
      // A factor of 128 keeps a channel: r 20 with factor 64 gives 10, and with 256 gives 40,
      // clamped to 31. Negative results clamp to 0.
      int s = v * f / 128;
      return s > max ? max : (s < 0 ? 0 : s);
    };
    for (int c = 0; c < 65536; ++c) {
      int r = (c >> rShift) & 31, g = (c >> 5) & gMax, b = c & 31;
      table[c] = Pack(scale(r, red, 31), scale(g, green, gMax), scale(b, blue, 31));
    }
    key[0] = red, key[1] = green, key[2] = blue, key[3] = gIs565;
  }
  // A rectangle clipped to nothing still counts as success.
  if (!GfxClipFill(l.pitch(), l.lock.height, x, y, w, h)) return 1;
  for (int row = 0; row < h; ++row) {
    uint16_t* p = l.lock.pixels + static_cast<size_t>(y + row) * l.pitch() + x;
    for (int i = 0; i < w; ++i) p[i] = table[p[i]];
  }
  return 1;
}

PlatSurface* GfxLoadBmpSurface(PlatSurface* surface, const char* fileName, int inVideo) {
  // The picture is read as every 8-bit BMP is (its palette turned into screen
  // colours, 0 kept only for index 0), then written row by row at the pitch.
  GfxImage* image = GfxLoadBmpImage(fileName);
  if (!image) return nullptr;
  // A surface given keeps its own size, and the copy below is limited to the part both share.
  PlatSurface* target = surface ? surface : GfxCreateSurface(image->Width, image->Height, inVideo);
  PlatLock lock;
  PlatSurface* result = nullptr;
  if (target && PlatSurfaceLock(target, &lock)) {
    const int pitch = lock.pitchBytes / 2;
    for (int y = 0; y < image->Height && y < lock.height; ++y) {
      const uint8_t* src = image->Pixels + static_cast<size_t>(y) * image->Width;
      uint16_t* dst = lock.pixels + static_cast<size_t>(y) * pitch;
      for (int x = 0; x < image->Width && x < lock.width; ++x) dst[x] = src[x] ? image->Colour[src[x]] : 0;
    }
    PlatSurfaceUnlock(target);
    result = target;
  } else if (target && !surface) {
    PlatSurfaceRelease(target);
  }
  GfxFreeImage(image);
  return result;
}
