// Composition of the field view: background, ring, footsteps, actors in
// depth order with their shadows and the upper layer over them, weather,
// menu, colour filter and the map-name banner.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "field/map.h"
#include "field/map_actor.h"
#include "field/map_scene.h"
#include "field/map_view.h"
#include "field/map_weather.h"
#include "field/menu_field.h"
#include "game/scene.h"
#include "game/window.h"
#include "media/acf.h"
#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/image.h"
#include "media/math.h"
#include "media/text.h"

namespace {

constexpr int kDepthRows = 600;  // map rows scanned for actors from the view's top
constexpr int kBannerW = 512, kBannerH = 44;
constexpr int kBannerFrames = 90;
constexpr int kObjectColumns = 6;  // cell columns an object may cover
constexpr uint16_t kShadowColour = 1;

// Scratch for the shadow of one frame, as large as a screen image in bytes.
uint8_t gShadowScratch[sizeof gWorkScreenBuf];

// d[i] = colours[s[i]] for i < n, eight pixels a read and a write.
void OpaqueRow(uint16_t* d, const uint8_t* s, int n, const uint16_t* colours) {
  int i = 0;
  for (; n - i >= 8; i += 8) {
    uint8_t from[8];
    uint16_t to[8];
    std::memcpy(from, s + i, sizeof from);
    for (int k = 0; k < 8; ++k) to[k] = colours[from[k]];
    std::memcpy(d + i, to, sizeof to);
  }
  // The tail copies the last n % 8 pixels singly: n = 21 gives two eight-pixel blocks and five
  // singles.
  for (; i < n; ++i) d[i] = colours[s[i]];
}

// Ring rectangle (sx, sy, w, h) onto the screen at (x, y) through the ring's
// colours; with transparent, index 0 leaves the screen as it was.
void CopyRing(int x, int y, int sx, int sy, int w, int h, bool transparent) {
  const uint16_t* colours = gViewImage->Colour;
  for (int r = 0; r < h; ++r) {
    // Ring and screen rows have their own strides, RING_W and SCREEN_W; callers keep sx + w within
    // the ring.
    const uint8_t* s = gViewImage->Pixels + static_cast<size_t>(sy + r) * RING_W + sx;
    uint16_t* d = gScreenBuf + static_cast<size_t>(y + r) * SCREEN_W + x;
    if (transparent) {
      for (int i = 0; i < w; ++i)
        if (s[i]) d[i] = colours[s[i]];
    } else {
      OpaqueRow(d, s, w, colours);
    }
  }
}

// The offset of the frame command an animation read last; 0 before any.
void LastOffset(const AcfAnim* anim, int* ox, int* oy) {
  *ox = *oy = 0;
  // Pos counts the commands read, so the last one is Pos - 1; outside 1 to CommandCount the offset
  // stays 0.
  if (anim->Commands && anim->Pos > 0 && anim->Pos <= anim->CommandCount) {
    *ox = anim->Commands[anim->Pos - 1].Dx;
    *oy = anim->Commands[anim->Pos - 1].Dy;
  }
}

bool HasUpper(int x, int y) { return MapGetUpperTile(x >> 4, y >> 4) != MAP_NO_TILE; }

// Redraws the upper cells over an animation standing at map position (x, y);
// a footstep's base lies 4 pixels higher and its columns are one cell shorter.
int OccludeAt(AcfAnim* anim, int x, int y, bool footstep) {
  if (!anim) return 0;
  // An animation never stepped has no current frame; one step gives it one.
  if (anim->Pos == 0) AcfAnimStep(anim);
  const AcfFrame* f = AcfAnimGetFrame(anim);
  if (!f) return 0;
  int ox, oy;
  LastOffset(anim, &ox, &oy);
  const int w = f->Width, h = f->Height, hx = f->HotX, hy = f->HotY;
  // One column more than the width needs, for a frame straddling cells: w = 16 gives 2, w = 20
  // gives 3.
  const int columns = (w + 31) >> 4;
  int rows, baseY;
  // With the hot spot at or below the frame's bottom the base row is the position itself;
  // otherwise it moves to the frame's last row: h = 32, hy = 28, oy = 0 gives rows = 2 and baseY =
  // y + 3.
  if (hy >= h) {
    rows = (hy + oy + 15) >> 4;
    baseY = y;
  } else {
    rows = (h + oy + 15) >> 4;
    baseY = y - hy - oy + h - 1;
  }
  if (footstep) baseY -= 4;
  const int leftX = x - hx - ox;
  for (int i = 0; i < columns; ++i) {
    const int cx = leftX + 16 * i;
    if (!HasUpper(cx, baseY)) continue;
    int j = 0;
    while (j < rows && HasUpper(cx, baseY - 16 * (j + 1))) ++j;
    MapDrawUpperTile(cx, baseY - 16 * j, 1, rows + (footstep ? 1 : 2));
  }
  return 1;
}

int ScreenOf(int x, int y, int* sx, int* sy) {
  int pair[2] = {x, y};
  MapConvertToScreen(pair);
  *sx = pair[0];
  *sy = pair[1];
  return 1;
}

void DrawObject(MapObject& o) {
  int sx, sy;
  ScreenOf(o.X, o.Y, &sx, &sy);
  AcfAnimDraw(o.Anim, gScreenBuf, SCREEN_W, SCREEN_H, sx, sy, o.Mode);
  const int column = o.X >> 4;
  // Six columns, from three left of the object's column, each climbed up to six cells while upper
  // tiles continue, are redrawn over it.
  for (int c = column - 3; c < column - 3 + kObjectColumns; ++c) {
    if (MapGetUpperTile(c, o.Y >> 4) == MAP_NO_TILE) continue;
    int top = o.Y >> 4, run = 0;
    while (run < 6 && MapGetUpperTile(c, top - 1) != MAP_NO_TILE) --top, ++run;
    MapDrawUpperTile(c * 16, top * 16, 1, 8);
  }
}

void DrawBanner() {
  const int n = MapNameLength(gMapData.Name);
  // The banner shows on the field scene only, when armed, during the first 90 arrival frames, and
  // never for an unnamed map.
  if (gSceneId != SCENE_FIELD || gBannerArmed != 1 || gArrivalFrames >= kBannerFrames || n == 0) return;
  char name[MAP_NAME_SIZE];
  // Only the first n bytes are taken, ended with a zero for TxtDraw.
  std::memcpy(name, gMapData.Name, n);
  name[n] = 0;
  // 12 pixels a character plus a 20-pixel margin, capped at 512: eight characters give 116.
  const int w = std::min(n * 12 + 20, kBannerW);
  GfxFillRect16(gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, kBannerW, kBannerH, 0);
  WinDrawFrameMode(gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, w, kBannerH, 1, 1, 0);
  TxtDraw(gWorkScreenBuf, SCREEN_W, SCREEN_H, 10, 10, kBannerW, 24, name, 24, 0xFFFFFF);
  // Rises to 170 at frame 45 and falls back to 0 at frame 90.
  const int level = (MathSin(2 * gArrivalFrames) >> 3) / 3;
  // Left edge 310 - 6n puts the banner's middle at 310 - 6n + (12n + 20) / 2 = 320 for any length
  // under the cap.
  GfxAlphaBlit16(gScreenBuf, SCREEN_W, SCREEN_H, 310 - 6 * n, 170, gWorkScreenBuf, SCREEN_W, kBannerH, 0, 0, w,
                 kBannerH, level);
}

}  // namespace

int MapRender() {
  // a and b are the view columns and rows left before the ring wraps; the four CopyRing calls take
  // the rest from the ring's start, so a view 100 pixels short of the ring's right edge takes 100
  // columns from gScrollX and the others from column 0.
  const int a = std::min(RING_W - gScrollX, VIEW_W), b = std::min(RING_H - gScrollY, VIEW_H);
  MapStepPalette();
  // Colour mode 3 blanks the view; background and ring are skipped, but actors, weather and the
  // banner still draw.
  if (gFieldColourMode == 3) {
    GfxFillRect16(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H, 0);
  } else {
    if (gMapBackground && gMapBackground != MAP_BACKGROUND_MARKER) {
      const GfxImage* bg = gMapBackground;
      const uint32_t spanX = static_cast<uint32_t>(gMapData.Width * 16 - VIEW_W);
      const uint32_t spanY = static_cast<uint32_t>(gMapData.Height * 16 - VIEW_H);
      // The background moves with the origin scaled by 1024 over the map's scrollable pixels; a
      // span of 0 gives 0. The clamps keep the source rectangle inside the image.
      int sx = spanX ? static_cast<int>(static_cast<uint32_t>(gOriginCol * 1024) / spanX) : 0;
      int sy = spanY ? static_cast<int>(static_cast<uint32_t>(gOriginRow * 1024) / spanY) : 0;
      if (sx + VIEW_W > bg->Width) sx = bg->Width - VIEW_W;
      if (sy + VIEW_H > bg->Height) sy = bg->Height - VIEW_H;
      GfxDrawImage(gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, bg, std::max(sx, 0), std::max(sy, 0), VIEW_W, VIEW_H,
                   0);
    }
    if (gViewImage) {
      // Any background, the marker included, makes ring index 0 see-through.
      const bool transparent = gMapBackground != nullptr;
      CopyRing(VIEW_X, VIEW_Y, gScrollX, gScrollY, a, b, transparent);
      CopyRing(VIEW_X + a, VIEW_Y, 0, gScrollY, VIEW_W - a, b, transparent);
      CopyRing(VIEW_X, VIEW_Y + b, gScrollX, 0, a, VIEW_H - b, transparent);
      CopyRing(VIEW_X + a, VIEW_Y + b, 0, 0, VIEW_W - a, VIEW_H - b, transparent);
    }
  }
  MapDrawFootstepsBack();
  const int facing = gActorSequence[0] % 8;
  // For facings 3 to 5 the sorted footsteps are drawn over the actors, for the others under them.
  if (facing >= 3 && facing <= 5) {
    MapDrawActors();
    MapDrawFootstepsSorted();
  } else {
    MapDrawFootstepsSorted();
    MapDrawActors();
  }
  MapDrawWeather(1);
  if (gFieldState == FIELD_STATE_MENU) MenuFieldDrawPanels();
  // Mode 1 maps each view pixel through gColourFilter after the menu, so the banner drawn next
  // stays unfiltered.
  if (gFieldColourMode == 1)
    for (int y = VIEW_Y; y < VIEW_Y + VIEW_H; ++y)
      for (uint16_t* p = gScreenBuf + y * SCREEN_W + VIEW_X; p < gScreenBuf + y * SCREEN_W + VIEW_X + VIEW_W; ++p)
        *p = gColourFilter[*p];
  DrawBanner();
  GfxWriteSurfaceRect(nullptr, VIEW_X, VIEW_Y, gScreenBuf, SCREEN_W, SCREEN_H, VIEW_X, VIEW_Y, VIEW_W, VIEW_H);
  return 1;
}

int MapDrawActors() {
  const int top = gOriginRow * 16;
  // Rows are drawn from the view's top downwards, so a lower actor covers a higher one; actors on
  // one row draw in slot order, then that row's objects. Actors outside these 600 rows are not
  // drawn.
  for (int y = top; y < top + kDepthRows; ++y) {
    for (int n = 0; n < ACTOR_SPRITES; ++n) {
      if (!gActorSprite[n] || !gActorVisible[n] || gActorPos[n].y != y) continue;
      // A sprite loaded since the actors last moved on has no frame yet: it is
      // stepped once, as its occlusion does, so that a picture composed in the
      // middle of a pass (the arrival's fade-in) shows it.
      if (gActorSprite[n]->Pos == 0) AcfAnimStep(gActorSprite[n]);
      int sx, sy;
      ScreenOf(gActorPos[n].x, y, &sx, &sy);
      const int16_t mode = gActorMode[n];
      // Only the first ACTOR_SHADOW_SLOTS slots get a shadow, and only in modes below 256.
      if (n < ACTOR_SHADOW_SLOTS && mode < 256) MapDrawActorShadow(gActorSprite[n], sx, sy);
      MapDrawActorByMode(gActorSprite[n], sx, sy, mode);
      // ACTOR_MODE_ABOVE skips the occlusion, leaving the actor over the upper layer.
      if (!(mode & ACTOR_MODE_ABOVE)) MapOccludeActor(n);
    }
    for (MapObject& o : gMapObjects)
      if (o.Anim && o.Y == y) DrawObject(o);
  }
  return 1;
}

int MapDrawActorByMode(AcfAnim* anim, int x, int y, int mode) {
  if (!anim) return 0;
  // Without the ABOVE bit the mode is read as signed 16-bit: 0-3 plain draw modes, 128-255 alpha
  // (192 gives 128), negative a scale of (-d) & 255, 256-319 the whitened stretch; other values
  // draw nothing and return 0.
  const int d = static_cast<int16_t>(mode & ~ACTOR_MODE_ABOVE);
  if (d >= 0 && d <= 3) return AcfAnimDraw(anim, gScreenBuf, SCREEN_W, SCREEN_H, x, y, d);
  if (d >= 128 && d <= 255) return AcfAnimDrawAlpha(anim, gScreenBuf, SCREEN_W, SCREEN_H, x, y, 2 * (d - 128));
  if (d < 0) return AcfAnimDrawScaled(anim, gScreenBuf, SCREEN_W, SCREEN_H, x, y, (-d) & 255);
  if (d >= 256 && d <= 319) {
    // Narrower, taller and whiter as k grows.
    const int k = d - 256, factor = k * 256 + 1024;
    if (anim->Data && anim->Data->Palette) {
      // Entries are limited by the palette's count, its bytes at four a colour, and
      // ACF_MAX_COLOURS.
      const int count = std::min({anim->Data->PaletteCount, anim->Data->PaletteBytes / 4, ACF_MAX_COLOURS});
      if (count > 0) GfxConvertPaletteBgrScaled(anim->Colour, anim->Data->Palette, count, factor, factor, factor);
      // Entry 0 is set back to 0 whatever the scaling made of it.
      anim->Colour[0] = 0;
    }
    return AcfAnimDrawScaledXY(anim, gScreenBuf, SCREEN_W, SCREEN_H, x, y, (64 - k) >> 1, (k >> 1) + 32);
  }
  return 0;
}

int MapDrawActorShadow(AcfAnim* anim, int x, int y) {
  const AcfFrame* f = AcfAnimGetFrame(anim);
  if (!f || !f->Pixels) return 0;
  // The shadow takes every third frame row and shears it: row r moves (rows - r) / 2 right, so h =
  // 48, w = 32 gives 16 rows 40 wide, the top row shifted 8.
  const int w = f->Width, h = f->Height, rows = h / 3, width = rows / 2 + w;
  // Frames under three rows high, or shadows larger than the scratch, draw nothing.
  if (rows == 0 || static_cast<size_t>(rows) * width > sizeof gShadowScratch) return 0;
  int ox, oy;
  LastOffset(anim, &ox, &oy);
  std::memset(gShadowScratch, 0, static_cast<size_t>(rows) * width);
  for (int r = 0; r < rows; ++r) {
    const uint8_t* src = f->Pixels + static_cast<size_t>(3 * r) * w;
    uint8_t* dst = gShadowScratch + static_cast<size_t>(r) * width + (rows - r) / 2;
    for (int i = 0; i < w; ++i) dst[i] = src[i] ? 1 : 0;
  }
  static uint16_t colours[256] = {0, kShadowColour};
  return GfxHalfBlit8(gScreenBuf, SCREEN_W, SCREEN_H, x - f->HotX - ox + (h - f->HotY) / 6,
                      y - rows + (h - f->HotY) / 3, gShadowScratch, width, rows, 0, 0, width, rows, colours);
}

int MapOccludeActor(int n) {
  if (n < 0 || n >= ACTOR_SPRITES) return 0;
  return OccludeAt(gActorSprite[n], gActorPos[n].x, gActorPos[n].y, false);
}

int MapOccludeFootstep(int n) {
  if (n < 0 || n >= FOOTSTEP_SLOTS) return 0;
  return OccludeAt(gFootstepSprite[n], gFootstepPos[n].x, gFootstepPos[n].y, true);
}

int MapDrawFootstepsBack() {
  for (int n = 0; n < FOOTSTEP_SLOTS; ++n) {
    // Kinds 2 and up draw here, those above 3 in draw mode 3; kind 1 waits for the sorted pass.
    if (gFootstepKind[n] < 2 || !gFootstepSprite[n]) continue;
    int sx, sy;
    ScreenOf(gFootstepPos[n].x, gFootstepPos[n].y, &sx, &sy);
    AcfAnimDraw(gFootstepSprite[n], gScreenBuf, SCREEN_W, SCREEN_H, sx, sy, gFootstepKind[n] > 3 ? 3 : 1);
    MapOccludeFootstep(n);
  }
  return 1;
}

int MapDrawFootstepsSorted() {
  int order[FOOTSTEP_SLOTS];
  int distance[FOOTSTEP_SLOTS];
  for (int n = 0; n < FOOTSTEP_SLOTS; ++n) {
    order[n] = n;
    // Manhattan distance to actor slot 0, the player.
    distance[n] = std::abs(gFootstepPos[n].x - gActorPos[0].x) + std::abs(gFootstepPos[n].y - gActorPos[0].y);
  }
  // Farthest first; equal distances keep slot order.
  for (int pass = 0; pass < FOOTSTEP_SLOTS - 1; ++pass)
    for (int i = 0; i < FOOTSTEP_SLOTS - 1 - pass; ++i)
      if (distance[order[i]] < distance[order[i + 1]]) std::swap(order[i], order[i + 1]);
  for (int n : order) {
    if (gFootstepKind[n] != 1 || !gFootstepSprite[n]) continue;
    int sx, sy;
    ScreenOf(gFootstepPos[n].x, gFootstepPos[n].y, &sx, &sy);
    AcfAnimDraw(gFootstepSprite[n], gScreenBuf, SCREEN_W, SCREEN_H, sx, sy, 1);
    MapOccludeFootstep(n);
  }
  return 1;
}
