#include "platform/display.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/system.h"
#include "platform/testmode.h"

struct PlatSurface {
  int width = 0, height = 0;
  int pitchPixels = 0;
  std::vector<uint16_t> pixels;
  bool primary = false;
  bool lost = false;
  bool systemMemory = false;  // such a surface is never lost
  bool locked = false;
  uint16_t colourKey = 0;
  PlatSurface* attached = nullptr;  // the back surface of a flip chain
};

namespace {

constexpr int kWidth = 640, kHeight = 480;
// What the emulated display reports as free video memory outside test mode:
// room for the flip chain and a few off-screen surfaces.
constexpr uint32_t kVideoMemory = 16u << 20;

bool gOpen = false;
bool gIs565 = true;
bool gFullScreen = false;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
SDL_Texture* gOverlayTexture = nullptr;
SDL_Texture* gSharpTexture = nullptr;  // the picture at a whole factor, filtered to the output
int gSharpFactor = 0;
PlatSurface* gPrimary = nullptr;
std::set<PlatSurface*> gSurfaces;

PlatSurface* NewSurface(int w, int h) {
  auto* s = new PlatSurface;
  s->width = w;
  s->height = h;
  // Off-screen rows are padded (to a multiple of 8 pixels plus 8), as a driver
  // may do, so code that takes the pitch for the width shows itself.
  const bool pad = w != kWidth || (PlatTestMode() && PlatTestFaultsRef().padPitch);
  s->pitchPixels = pad ? ((w + 7) & ~7) + 8 : w;
  s->pixels.assign(static_cast<size_t>(s->pitchPixels) * h, 0);
  gSurfaces.insert(s);
  return s;
}

// Where the picture lands in the renderer's output: the largest 4:3 rectangle
// that fits, centred, with black borders.
struct Layout {
  SDL_Rect dst;
  int factor;  // the whole scale the picture is first enlarged by (nearest pixels)
};

Layout OutputLayout() {
  int ow = kWidth, oh = kHeight;
  if (gRenderer) SDL_GetRendererOutputSize(gRenderer, &ow, &oh);
  Layout l;
  if (static_cast<int64_t>(ow) * kHeight <= static_cast<int64_t>(oh) * kWidth) {
    l.dst.w = ow;
    l.dst.h = static_cast<int>((static_cast<int64_t>(ow) * kHeight + kWidth / 2) / kWidth);
  } else {
    l.dst.h = oh;
    l.dst.w = static_cast<int>((static_cast<int64_t>(oh) * kWidth + kHeight / 2) / kHeight);
  }
  l.dst.w = std::max(l.dst.w, 1);
  l.dst.h = std::max(l.dst.h, 1);
  l.dst.x = (ow - l.dst.w) / 2;
  l.dst.y = (oh - l.dst.h) / 2;
  // The next whole factor at or above the fitted scale.
  l.factor = std::max(1, (l.dst.w + kWidth - 1) / kWidth);
  return l;
}

// Draws the picture (and an overlay over it) into the output, sharp and even
// at any size: nearest pixels up to the next whole factor, then linear
// filtering down to the fitted size. At a whole factor that is plain nearest
// scaling.
void Compose(SDL_Texture* overlay) {
  const Layout l = OutputLayout();
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  const bool whole = l.dst.w == kWidth * l.factor && l.dst.h == kHeight * l.factor;
  if (!whole && SDL_RenderTargetSupported(gRenderer)) {
    if (gSharpTexture && gSharpFactor != l.factor) {
      SDL_DestroyTexture(gSharpTexture);
      gSharpTexture = nullptr;
    }
    if (!gSharpTexture) {
      gSharpTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        kWidth * l.factor, kHeight * l.factor);
      if (gSharpTexture) SDL_SetTextureScaleMode(gSharpTexture, SDL_ScaleModeLinear);
      gSharpFactor = l.factor;
    }
    if (gSharpTexture && SDL_SetRenderTarget(gRenderer, gSharpTexture) == 0) {
      SDL_RenderCopy(gRenderer, gTexture, nullptr, nullptr);
      if (overlay) SDL_RenderCopy(gRenderer, overlay, nullptr, nullptr);
      SDL_SetRenderTarget(gRenderer, nullptr);
      SDL_RenderCopy(gRenderer, gSharpTexture, nullptr, &l.dst);
      SDL_RenderPresent(gRenderer);
      return;
    }
  }
  SDL_RenderCopy(gRenderer, gTexture, nullptr, &l.dst);
  if (overlay) SDL_RenderCopy(gRenderer, overlay, nullptr, &l.dst);
  SDL_RenderPresent(gRenderer);
}

// Uploads the primary picture and shows it; in test mode records it.
void Show() {
  if (!gPrimary) return;
  if (plat::MovieCovers()) {
    // The movie's picture stays in front; a repaint shows it again.
    if (const uint16_t* movie = plat::MoviePicture(); movie && gRenderer && gTexture) {
      SDL_UpdateTexture(gTexture, nullptr, movie, kWidth * 2);
      Compose(nullptr);
    }
    plat::PumpEventsNow();
    return;
  }
  if (PlatTestMode()) plat::RecordFrame(gPrimary->pixels.data(), gPrimary->pitchPixels, gIs565);
  if (gRenderer && gTexture) {
    SDL_UpdateTexture(gTexture, nullptr, gPrimary->pixels.data(), gPrimary->pitchPixels * 2);
    Compose(nullptr);
  }
  plat::PumpEventsNow();
}

bool ClipRect(const PlatSurface* s, const PlatRect* in, PlatRect* out) {
  PlatRect r = in ? *in : PlatRect{0, 0, s->width, s->height};
  int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  int x1 = std::min(r.x + r.w, s->width), y1 = std::min(r.y + r.h, s->height);
  if (x1 <= x0 || y1 <= y0) return false;
  *out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Counts presents and marks every display-memory surface lost when the
// injected fault fires.
bool LoseOnFault() {
  if (!plat::TakeFault(PlatTestFaultsRef().loseSurfacesAtPresent)) return false;
  for (PlatSurface* s : gSurfaces)
    if (!s->systemMemory) s->lost = true;
  PlatTestTrace("display: surfaces lost");
  return true;
}

}  // namespace

namespace plat {

void WindowToPicture(int windowX, int windowY, int* x, int* y) {
  if (!gRenderer) {
    *x = windowX;
    *y = windowY;
    return;
  }
  // Window coordinates to output pixels (they differ on a high-density screen),
  // then the letterbox and the scale undone, rounding toward minus infinity.
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(SDL_RenderGetWindow(gRenderer), &ww, &wh);
  SDL_GetRendererOutputSize(gRenderer, &ow, &oh);
  const int64_t px = ww > 0 ? static_cast<int64_t>(windowX) * ow / ww : windowX;
  const int64_t py = wh > 0 ? static_cast<int64_t>(windowY) * oh / wh : windowY;
  const Layout l = OutputLayout();
  auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  *x = static_cast<int>(floorDiv((px - l.dst.x) * kWidth, l.dst.w));
  *y = static_cast<int>(floorDiv((py - l.dst.y) * kHeight, l.dst.h));
}

bool PictureToWindow(int x, int y, int* windowX, int* windowY) {
  if (!gRenderer) return false;
  // The centre of the picture pixel in output pixels, then in window
  // coordinates: WindowToPicture maps it back to the same pixel.
  const Layout l = OutputLayout();
  const int64_t px = l.dst.x + (static_cast<int64_t>(x) * l.dst.w + l.dst.w / 2) / kWidth;
  const int64_t py = l.dst.y + (static_cast<int64_t>(y) * l.dst.h + l.dst.h / 2) / kHeight;
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(SDL_RenderGetWindow(gRenderer), &ww, &wh);
  SDL_GetRendererOutputSize(gRenderer, &ow, &oh);
  *windowX = static_cast<int>(ow > 0 ? px * ww / ow : px);
  *windowY = static_cast<int>(oh > 0 ? py * wh / oh : py);
  return true;
}

void WarpWindowPointer(int windowX, int windowY) {
  if (gRenderer) SDL_WarpMouseInWindow(SDL_RenderGetWindow(gRenderer), windowX, windowY);
}

void ShowMoviePicture(const uint16_t* pixels, bool is565) {
  if (PlatTestMode()) plat::RecordFrame(pixels, kWidth, is565);
  if (gRenderer && gTexture) {
    SDL_UpdateTexture(gTexture, nullptr, pixels, kWidth * 2);
    Compose(nullptr);
  }
}

void RepaintOutput() {
  if (gPrimary && gRenderer) Show();
}

const uint16_t* ShownPicture(bool* is565) {
  *is565 = gIs565;
  return gPrimary ? gPrimary->pixels.data() : nullptr;
}

void ShowWithOverlay(const uint32_t* argb) {
  if (PlatTestMode() && gPrimary) {
    // The test mode records what the screen would show: the overlay's opaque
    // pixels over the picture.
    std::vector<uint16_t> frame(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint32_t p = argb[static_cast<size_t>(y) * kWidth + x];
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        frame[static_cast<size_t>(y) * kWidth + x] =
            (p >> 24) < 128 ? gPrimary->pixels[static_cast<size_t>(y) * gPrimary->pitchPixels + x]
            : gIs565        ? static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3)
                            : static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
      }
    plat::RecordFrame(frame.data(), kWidth, gIs565);
  }
  if (!gRenderer) return;
  if (!gOverlayTexture) {
    gOverlayTexture =
        SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!gOverlayTexture) return;
    SDL_SetTextureBlendMode(gOverlayTexture, SDL_BLENDMODE_BLEND);
  }
  SDL_UpdateTexture(gOverlayTexture, nullptr, argb, kWidth * 4);
  Compose(gOverlayTexture);
}

}  // namespace plat

bool PlatDisplayOpen(PlatWindow* /*window*/, int width, int height, int bpp, bool fullScreen) {
  if (gOpen) return true;
  if (width != kWidth || height != kHeight || bpp != 16) return false;
  gFullScreen = fullScreen;
  gIs565 = !(PlatTestMode() && PlatTestFaultsRef().layout555);
  if (!PlatTestMode()) {
    if (!plat::gSdlWindow) return false;
    gRenderer = SDL_CreateRenderer(plat::gSdlWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!gRenderer) gRenderer = SDL_CreateRenderer(plat::gSdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!gRenderer) {
      PlatWarnOnce("renderer", (std::string("cannot draw into the window: ") + SDL_GetError()).c_str());
      return false;
    }
    gTexture = SDL_CreateTexture(gRenderer, gIs565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB555,
                                 SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (!gTexture) {
      SDL_DestroyRenderer(gRenderer);
      gRenderer = nullptr;
      return false;
    }
    SDL_SetTextureScaleMode(gTexture, SDL_ScaleModeNearest);
  }
  gOpen = true;
  return true;
}

void PlatDisplayClose() {
  for (PlatSurface* s : gSurfaces) delete s;
  gSurfaces.clear();
  gPrimary = nullptr;
  if (gOverlayTexture) SDL_DestroyTexture(gOverlayTexture);
  if (gSharpTexture) SDL_DestroyTexture(gSharpTexture);
  if (gTexture) SDL_DestroyTexture(gTexture);
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gOverlayTexture = nullptr;
  gSharpTexture = nullptr;
  gSharpFactor = 0;
  gTexture = nullptr;
  gRenderer = nullptr;
  gOpen = false;
}

uint32_t PlatDisplayFreeVideoMemory() {
  if (!gOpen) return 0;
  return PlatTestMode() ? PlatTestFaultsRef().freeVideoMemory : kVideoMemory;
}

PlatSurface* PlatSurfaceCreatePrimary(bool flipChain, PlatSurface** back) {
  if (!gOpen || gPrimary) return nullptr;
  gPrimary = NewSurface(kWidth, kHeight);
  gPrimary->primary = true;
  if (flipChain) {
    gPrimary->attached = NewSurface(kWidth, kHeight);
    if (back) *back = gPrimary->attached;
  }
  return gPrimary;
}

PlatSurface* PlatSurfaceCreate(int width, int height, bool systemMemory) {
  if (!gOpen || width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
  PlatSurface* s = NewSurface(width, height);
  if (s) s->systemMemory = systemMemory;
  return s;
}

void PlatSurfaceRelease(PlatSurface* s) {
  if (!s || !gSurfaces.count(s)) return;
  if (s->attached) PlatSurfaceRelease(s->attached);
  if (s == gPrimary) gPrimary = nullptr;
  gSurfaces.erase(s);
  delete s;
}

void PlatSurfaceSetColourKey(PlatSurface* s, uint16_t key) {
  if (s) s->colourKey = key;
}

int PlatSurfaceWidth(PlatSurface* s) { return s ? s->width : 0; }
int PlatSurfaceHeight(PlatSurface* s) { return s ? s->height : 0; }
uint16_t PlatSurfaceGreenMask(PlatSurface*) { return gIs565 ? 0x07E0 : 0x03E0; }

bool PlatSurfaceLock(PlatSurface* s, PlatLock* out) {
  if (!s || s->lost || s->locked) return false;
  if (plat::TakeFault(PlatTestFaultsRef().failLockAt)) {
    PlatTestTrace("display: lock failed");
    return false;
  }
  s->locked = true;
  *out = {s->pixels.data(), s->pitchPixels * 2, s->width, s->height};
  return true;
}

void PlatSurfaceUnlock(PlatSurface* s) {
  if (s) s->locked = false;
}

PlatDrawResult PlatSurfaceFill(PlatSurface* s, const PlatRect* rect, uint16_t colour) {
  if (!s) return PLAT_DRAW_FAILED;
  if (s->lost) return PLAT_DRAW_LOST;
  PlatRect r;
  // The first row is filled and copied to the others: a copy is one call a row
  // (checked once in the sanitized builds, which check each pixel of a fill).
  if (ClipRect(s, rect, &r)) {
    uint16_t* first = &s->pixels[static_cast<size_t>(r.y) * s->pitchPixels + r.x];
    std::fill_n(first, r.w, colour);
    for (int y = 1; y < r.h; ++y)
      std::memcpy(first + static_cast<size_t>(y) * s->pitchPixels, first, r.w * sizeof *first);
  }
  if (s->primary) Show();
  return PLAT_DRAW_OK;
}

PlatDrawResult PlatSurfaceBlt(PlatSurface* dst, const PlatRect* dstRect, PlatSurface* src, const PlatRect* srcRect,
                              bool keyed) {
  if (!dst || !src) return PLAT_DRAW_FAILED;
  if (dst->lost || src->lost) return PLAT_DRAW_LOST;
  PlatRect d = dstRect ? *dstRect : PlatRect{0, 0, dst->width, dst->height};
  PlatRect sr = srcRect ? *srcRect : PlatRect{0, 0, src->width, src->height};
  PlatRect check;
  if (d.w <= 0 || d.h <= 0 || !ClipRect(src, &sr, &check) || check.w != sr.w || check.h != sr.h)
    return PLAT_DRAW_FAILED;  // the source rectangle must lie inside its surface
  if (d.w == sr.w && d.h == sr.h && src != dst) {
    // Same size: straight rows, cut at the destination's edges; keyed rows
    // leave the destination where the source has the key colour.
    PlatRect cut;
    if (ClipRect(dst, &d, &cut))
      for (int y = cut.y; y < cut.y + cut.h; ++y) {
        uint16_t* to = &dst->pixels[static_cast<size_t>(y) * dst->pitchPixels + cut.x];
        const uint16_t* from =
            &src->pixels[static_cast<size_t>(sr.y + y - d.y) * src->pitchPixels + sr.x + cut.x - d.x];
        if (!keyed) {
          std::memcpy(to, from, static_cast<size_t>(cut.w) * 2);
          continue;
        }
        const uint16_t key = src->colourKey;
        for (int x = 0; x < cut.w; ++x) {
          const uint16_t old = to[x];
          to[x] = from[x] == key ? old : from[x];
        }
      }
  } else {
    // A copy of the source keeps an overlapping copy of a surface onto itself right.
    std::vector<uint16_t> copy(static_cast<size_t>(sr.w) * sr.h);
    for (int y = 0; y < sr.h; ++y)
      std::memcpy(&copy[static_cast<size_t>(y) * sr.w],
                  &src->pixels[static_cast<size_t>(sr.y + y) * src->pitchPixels + sr.x], sr.w * 2);
    for (int y = 0; y < d.h; ++y) {
      int ty = d.y + y;
      if (ty < 0 || ty >= dst->height) continue;
      int sy = static_cast<int>(static_cast<int64_t>(y) * sr.h / d.h);
      for (int x = 0; x < d.w; ++x) {
        int tx = d.x + x;
        if (tx < 0 || tx >= dst->width) continue;
        int sx = static_cast<int>(static_cast<int64_t>(x) * sr.w / d.w);
        uint16_t p = copy[static_cast<size_t>(sy) * sr.w + sx];
        if (keyed && p == src->colourKey) continue;
        dst->pixels[static_cast<size_t>(ty) * dst->pitchPixels + tx] = p;
      }
    }
  }
  if (dst->primary) {
    if (LoseOnFault()) return PLAT_DRAW_LOST;
    Show();
  }
  return PLAT_DRAW_OK;
}

PlatDrawResult PlatPresentFlip(PlatSurface* primary) {
  if (!primary || !primary->primary || !primary->attached) return PLAT_DRAW_FAILED;
  if (LoseOnFault() || primary->lost || primary->attached->lost) return PLAT_DRAW_LOST;
  const std::vector<uint16_t>& back = primary->attached->pixels;
  // memcpy, not the vector's assignment: under the sanitizers the memmove
  // behind the assignment is several times slower.
  if (primary->pixels.size() == back.size())
    std::memcpy(primary->pixels.data(), back.data(), back.size() * sizeof back[0]);
  else
    primary->pixels = back;
  Show();
  return PLAT_DRAW_OK;
}

PlatRect PlatWindowClientRect(PlatWindow*) { return {0, 0, kWidth, kHeight}; }

void PlatDisplaySystemPalette(uint8_t rgb[256][3]) {
  for (int i = 0; i < 256; ++i) {
    if (i < 216) {
      rgb[i][0] = static_cast<uint8_t>(i / 36 * 51);
      rgb[i][1] = static_cast<uint8_t>(i / 6 % 6 * 51);
      rgb[i][2] = static_cast<uint8_t>(i % 6 * 51);
    } else {
      uint8_t v = static_cast<uint8_t>((i - 216) * 255 / 39);
      rgb[i][0] = rgb[i][1] = rgb[i][2] = v;
    }
  }
}

bool PlatSurfaceIsLost(PlatSurface* s) { return s && s->lost; }

bool PlatSurfaceRestore(PlatSurface* s) {
  if (!s) return false;
  if (s->lost) {
    // Restored memory holds nothing of the old picture.
    std::fill(s->pixels.begin(), s->pixels.end(), 0);
    s->lost = false;
  }
  return true;
}
