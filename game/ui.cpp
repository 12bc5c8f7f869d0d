/*
 * Draws the shared pieces of the game's screens into 16-bit pixel buffers or, given a null buffer,
 * onto the back surface: numbers in the skin's digit fonts, portrait faces, character chips, the
 * field's screen picture and frame, and gradient and gauge fills. Pictures come from loose files
 * under DATA\GRP or from archives. Pictures kept between calls load on first use, each paired with
 * a UiLoadFailure that holds a failed load back until SceneChange has run again. Only one portrait
 * sheet is held at a time, swapped when another sheet is asked for. UiFreeImages releases every
 * held picture and forgets every failure.
 */
#include "game/ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/scene.h"
#include "game/stawnd.h"
#include "game/window.h"
#include "media/blend.h"
#include "media/clip.h"
#include "media/display.h"
#include "media/image.h"
#include "media/text.h"
#include "platform/display.h"

// Six digit fonts; a digit's cell lies at the font's X plus the digit times its Width in the
// window skin, and DrawDigits steps from place to place by its Advance.
const UiDigitFont gDigitFonts[UI_DIGIT_FONTS] = {
    {0, 16, 22, 28, 22}, {0, 44, 22, 28, 22}, {0, 72, 12, 16, 12},
    {0, 88, 12, 16, 12}, {128, 72, 6, 8, 8},  {128, 80, 6, 8, 8},
};

namespace {

constexpr const char* kGrpArchive = "DATA\\GRP.PAK";
constexpr const char* kFaceArchive = "DATA\\FACE.PAK";
constexpr int kPathMax = 260;
constexpr int kMaxDigits = 10;  // every int fits in ten places

constexpr int kFaceSize = 120;
constexpr int kFacesPerRow = 4;
constexpr int kChipW = 32, kChipBigSize = 48, kChipSmallIds = 17;
constexpr int kLogoDarken = -24;

GfxImage* gFaceCgr = nullptr;
// -1 while no sheet is held.
int gFaceSheet = -1;
UiLoadFailure gFaceFailure[FACE_SHEETS];  // by sheet: a draw may ask for two sheets in turn
GfxImage* gChipCgr = nullptr;
UiLoadFailure gChipFailure;

// The digits of a number into a locked image; see UiDrawNumber.
void DrawDigits(uint16_t* dst, int pitch, int height, int x, int y, int value, int digits, int font) {
  // An unknown font or a field of no places draws nothing.
  if (font < 0 || font >= UI_DIGIT_FONTS || digits <= 0) return;
  // Places beyond ten are always blank: no int reaches them.
  const int places = std::min(digits, kMaxDigits), blank = digits - places;
  int64_t power = 1;
  // power becomes the weight of the leftmost place: 1000 for four places.
  for (int i = 1; i < places; ++i) power *= 10;
  // A number wider than its field saturates rather than reading a digit past 9.
  const int64_t v = std::min<int64_t>(value, power * 10 - 1);
  const int advance = gDigitFonts[font].Advance;
  // Leading zeros stay blank and only the ones place draws a zero. For example, 42 in four places
  // draws 4 in the third place and 2 in the fourth, and 12345 shows as 9999. A negative value
  // draws nothing, since no power is at most it.
  for (int p = 0; p < places; ++p, power /= 10)
    if (power <= v || (power == 1 && v == 0))
      UiDrawDigit(dst, pitch, height, x + (blank + p) * advance, y, static_cast<int>(v / power % 10), font);
}

// Face f's cell in a portrait sheet, or false when f is negative.
bool FaceCell(int face, int* sx, int* sy) {
  // Four faces fill each row of 120-pixel cells, so face 5 lies at (120, 120).
  if (face < 0) return false;
  *sx = kFaceSize * (face % kFacesPerRow);
  *sy = kFaceSize * (face / kFacesPerRow);
  return true;
}

// Frees the held sheet; the failures stay remembered.
void ReleaseFaceSheet() {
  GfxFreeImage(gFaceCgr);
  gFaceCgr = nullptr;
  gFaceSheet = -1;
}

// The held sheet when it is the one asked for; otherwise the sheet is loaded,
// unless it failed to load in this scene, and held in place of the old one,
// which stays held when the new one does not load.
const GfxImage* FaceSheet(int sheet) {
  if (sheet < 0 || sheet >= FACE_SHEETS) return nullptr;
  // Asking for the sheet already held costs no load.
  if (sheet == gFaceSheet) return gFaceCgr;
  GfxImage* loaded = nullptr;
  UiLoadOnDemand(loaded, gFaceFailure[sheet], [sheet] {
    char name[16];
    std::snprintf(name, sizeof name, "FACE_%02d.CGR", sheet);
    return CgrLoadFromPak(kFaceArchive, name);
  });
  // A failed or held-back load leaves the old sheet in place, and this draw gets null.
  if (!loaded) return nullptr;
  // The old sheet is freed only once the new one is in hand.
  ReleaseFaceSheet();
  gFaceCgr = loaded;
  gFaceSheet = sheet;
  return gFaceCgr;
}

GfxImage* LoadChips() { return UiLoadCgr("CHRCHIP.CGR"); }

}  // namespace

GfxImage* UiLoadCgr(const char* name) {
  if (!name) return nullptr;
  char path[kPathMax];
  const int n = std::snprintf(path, sizeof path, "DATA\\GRP\\%s", name);
  // A name too long for the 260-byte path, or a formatting failure, loads nothing rather than a
  // cut-off path.
  if (n < 0 || n >= static_cast<int>(sizeof path)) return nullptr;
  // A loose file under DATA\GRP wins over the archive's copy of the same name.
  if (GfxImage* image = CgrLoadFile(path)) return image;
  return CgrLoadFromPak(kGrpArchive, name);
}

// A failure is held only within the scene change it happened in; once SceneChange has counted
// another change, the load may be tried again.
bool UiLoadFailure::Remembered() const { return failed && scene == SceneGetChangeCount(); }

void UiLoadFailure::Note(const GfxImage* loaded) {
  // A success clears the failure; either way the current change count is stamped.
  failed = loaded == nullptr;
  scene = SceneGetChangeCount();
}

bool UiFreeOnDemand(GfxImage*& image, UiLoadFailure& failure) {
  // The failure is forgotten even when nothing was held, so the next use loads afresh; the result
  // says whether a picture was freed.
  failure = {};
  if (!image) return false;
  GfxFreeImage(image);
  image = nullptr;
  return true;
}

GfxImage* UiLoadBmpOrCgr(const char* bmpPath, const char* cgrName) {
  GfxImage* image = GfxLoadBmpImage(bmpPath, true);
  // The BMP path is tried first, and the CGR fallback goes through UiLoadCgr's loose file and then
  // its archive.
  return image ? image : UiLoadCgr(cgrName);
}

void UiDrawDarkenedLogo(uint16_t* buffer) {
  // The buffer is cleared first, so a logo that fails to load leaves it black before the
  // darkening.
  std::memset(buffer, 0, sizeof(uint16_t) * SCREEN_W * SCREEN_H);
  if (GfxImage* logo = UiLoadCgr("LOGO.CGR")) {
    GfxDrawImage(buffer, SCREEN_W, SCREEN_H, 0, 0, logo, 0, 0, SCREEN_W, SCREEN_H, 0);
    // The logo is loaded and freed on every call; nothing is kept.
    GfxFreeImage(logo);
  }
  GfxAddColourRect(buffer, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H, kLogoDarken, kLogoDarken, kLogoDarken);
}

bool UiCellInside(const GfxImage* image, int sx, int sy, int w, int h) {
  // Comparing sx with Width - w, rather than sx + w with Width, keeps large offsets from
  // overflowing; the cell must lie wholly inside the picture.
  return image && sx >= 0 && sy >= 0 && w > 0 && h > 0 && sx <= image->Width - w && sy <= image->Height - h;
}

int UiDrawCell(uint16_t* dst, int pitch, int height, int x, int y, const GfxImage* image, int sx, int sy, int w, int h,
               int transparent) {
  if (!UiCellInside(image, sx, sy, w, h)) return 0;
  // A null buffer sends the cell to the back surface and passes on that call's result; a draw into
  // a buffer always reports 1.
  if (!dst) return GfxDrawImageToSurface(nullptr, x, y, image, sx, sy, w, h, transparent);
  GfxDrawImage(dst, pitch, height, x, y, image, sx, sy, w, h, transparent);
  return 1;
}

int UiDrawDigit(uint16_t* dst, int pitch, int height, int x, int y, int digit, int font) {
  if (!dst || font < 0 || font >= UI_DIGIT_FONTS || digit < 0 || digit > 9) return 0;
  const UiDigitFont& f = gDigitFonts[font];
  // Digit 7 of a font lies seven cell widths right of the font's X.
  return UiDrawCell(dst, pitch, height, x, y, WinGetSkin(), f.X + digit * f.Width, f.Y, f.Width, f.Height, 1);
}

int UiDrawNumber(uint16_t* dst, int pitch, int height, int x, int y, int value, int digits, int font) {
  // A null buffer counts as done and draws nothing.
  if (!dst) return 1;
  // -1 draws the skin's dash instead of digits.
  if (value == -1) {
    UiDrawCell(dst, pitch, height, x, y, WinGetSkin(), SKIN_DASH_X, 0, SKIN_DASH_W, SKIN_TILE, 1);
    return 1;
  }
  DrawDigits(dst, pitch, height, x, y, value, digits, font);
  return 1;
}

int UiDrawNumberOnSurface(PlatSurface* surface, int x, int y, int value, int digits, int font) {
  PlatSurface* target = surface ? surface : gBackSurface;
  PlatLock lock;
  if (!target || !PlatSurfaceLock(target, &lock)) return 0;
  // The lock gives its pitch in bytes; halving it gives the pitch in 16-bit pixels.
  DrawDigits(lock.pixels, lock.pitchBytes / 2, lock.height, x, y, value, digits, font);
  PlatSurfaceUnlock(target);
  return 1;
}

int FaceLoad(int sheet) {
  if (sheet < 0 || sheet >= FACE_SHEETS) return 0;
  // An explicit load clears that sheet's failure, so the sheet is tried again even within the same
  // scene.
  gFaceFailure[sheet] = {};
  return FaceSheet(sheet) ? 1 : 0;
}

int FaceFree() {
  // Every failure is forgotten even when no sheet is held; the result is 1 only when a sheet was
  // freed.
  for (UiLoadFailure& f : gFaceFailure) f = {};
  if (!gFaceCgr) return 0;
  ReleaseFaceSheet();
  return 1;
}

int FaceDraw(int sheet, int face, uint16_t* dst, int pitch, int height, int x, int y) {
  int sx, sy;
  if (!dst || !FaceCell(face, &sx, &sy)) return 0;
  // The face is drawn 4 pixels in from x and y; a sheet that does not load makes UiDrawCell return
  // 0.
  return UiDrawCell(dst, pitch, height, x + 4, y + 4, FaceSheet(sheet), sx, sy, kFaceSize, kFaceSize, 1);
}

int FaceDrawMirrored(int sheet, int face, uint16_t* dst, int pitch, int height, int x, int y) {
  int sx, sy;
  if (!dst || !FaceCell(face, &sx, &sy)) return 0;
  const GfxImage* image = FaceSheet(sheet);
  // The cell is checked here because GfxDrawImageMode is called directly, without UiDrawCell's
  // check.
  if (!UiCellInside(image, sx, sy, kFaceSize, kFaceSize)) return 0;
  GfxDrawImageMode(dst, pitch, height, x + 4, y + 4, image, sx, sy, kFaceSize, kFaceSize, 1, 4);
  return 1;
}

int ChipLoad() {
  // Freeing first also clears any remembered failure, so ChipLoad always tries a fresh load.
  ChipFree();
  return UiLoadOnDemand(gChipCgr, gChipFailure, LoadChips) ? 1 : 0;
}

int ChipFree() { return UiFreeOnDemand(gChipCgr, gChipFailure) ? 1 : 0; }

int ChipDraw(uint16_t* dst, int pitch, int height, int x, int y, int id) {
  // 0xFFFF is taken as no chip.
  if (!dst || id < 0 || id == 0xFFFF) return 0;
  const GfxImage* chips = UiLoadOnDemand(gChipCgr, gChipFailure, LoadChips);
  // Ids 0-16 are 32 x 48 cells along the top row (id 3 at x 96); later ids are 48 x 48 cells in
  // the row below (id 20 at (144, 48)).
  if (id < kChipSmallIds) return UiDrawCell(dst, pitch, height, x, y, chips, kChipW * id, 0, kChipW, kChipBigSize, 1);
  return UiDrawCell(dst, pitch, height, x, y, chips, kChipBigSize * (id - kChipSmallIds), kChipBigSize, kChipBigSize,
                    kChipBigSize, 1);
}

namespace {

// Draws half of "Screen.CGR": its base (rows 0-479, opaque) or its frame.
int DrawScreenHalf(uint16_t* dst, int pitch, int height, const GfxImage* screen, bool frame) {
  // The frame lies SCREEN_H rows below the base in the same picture and is drawn with
  // transparency, so it can lie over a base already drawn.
  return UiDrawCell(dst, pitch, height, 0, 0, screen, 0, frame ? SCREEN_H : 0, SCREEN_W, SCREEN_H, frame ? 1 : 0);
}

// "Screen.CGR", decoded on first use and kept until UiFreeImages: the field
// draws it every frame, so a failure is remembered until the scene changes.
GfxImage* gScreenCgr = nullptr;
UiLoadFailure gScreenFailure;

GfxImage* ScreenImage() {
  return UiLoadOnDemand(gScreenCgr, gScreenFailure, [] { return UiLoadCgr("Screen.CGR"); });
}

int DrawScreenPart(uint16_t* dst, int pitch, int height, bool frame) {
  return DrawScreenHalf(dst, pitch, height, ScreenImage(), frame);
}

}  // namespace

int UiDrawScreenBase(uint16_t* dst, int pitch, int height) { return DrawScreenPart(dst, pitch, height, false); }

int UiDrawScreenFrame(uint16_t* dst, int pitch, int height) { return DrawScreenPart(dst, pitch, height, true); }

int UiDrawFieldFrame(uint16_t* dst, int pitch, int height) {
  // The base, the frame and the status window are drawn in that order, each over the last.
  DrawScreenPart(dst, pitch, height, false);
  DrawScreenPart(dst, pitch, height, true);
  StawndDraw();
  if (!dst) {
    // Through the present both surfaces of a flip chain get the frame.
    GfxReadSurface(gWorkScreenBuf, nullptr);
    GfxPresent();
    // After the flip, the saved picture goes back to the back surface.
    GfxWriteSurfaceRect(nullptr, 0, 0, gWorkScreenBuf, SCREEN_W, SCREEN_H, 0, 0, SCREEN_W, SCREEN_H);
  }
  return 1;
}

int UiFillGradientRows(uint16_t* dst, int pitch, int height, int x, int y, int w, int rows, int red, int green,
                       int blue, int redStep, int greenStep, int blueStep) {
  if (!dst || w <= 0 || rows <= 0) return 0;
  // A row wider than the screen is cut to SCREEN_W pixels.
  w = std::min(w, SCREEN_W);
  auto channel = [](int start, int step, int i) {
    // Channels run on a 0-511 scale and are halved after clamping: red 511 stepping by -2 is 491
    // at pixel 10, drawn as 245.
    const int64_t c = std::clamp<int64_t>(start + static_cast<int64_t>(step) * i, 0, 511);
    return static_cast<int>(c >> 1);
  };
  // One row is built in gWorkScreenBuf and copied to every row, so the gradient runs across the
  // box only, not down it.
  for (int i = 0; i < w; ++i)
    gWorkScreenBuf[i] =
        GfxMakeColour(channel(red, redStep, i), channel(green, greenStep, i), channel(blue, blueStep, i));
  int cx = x, cy = y, cw = w, ch = rows;
  if (!GfxClipFill(pitch, height, cx, cy, cw, ch)) return 0;
  for (int r = 0; r < ch; ++r)
    std::memcpy(dst + static_cast<ptrdiff_t>(cy + r) * pitch + cx, gWorkScreenBuf + (cx - x), cw * sizeof(uint16_t));
  return 1;
}

int UiDrawGaugeBar(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, int value, int max,
                   uint16_t colour, int mode) {
  if (!dst || w <= 0 || h <= 0) return 0;
  int cx = x, cy = y, cw = w, ch = h;
  if (GfxClipFill(pitch, height, cx, cy, cw, ch))
    for (int r = 0; r < ch; ++r) std::fill_n(dst + static_cast<ptrdiff_t>(cy + r) * pitch + cx, cw, uint16_t{0});
  // value x w / max is taken in 64 bits and clamped to the box: 30 of 60 in a 100-pixel box gives
  // 50.
  const int length = max > 0 ? static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(value) * w / max, 0, w)) : 0;
  if (length == 0) return 1;
  if (mode == 1) {
    // Mode 1 keeps red at 511 and raises green by 511 / w per pixel: in a 100-pixel box the step
    // is 5, so pixel 49 gets green 245, drawn as 122.
    UiFillGradientRows(dst, pitch, height, x, y, length, h, 511, 0, 0, 0, 511 / w, 0);
  } else {
    // Any other mode fills the bar's length with the solid colour, clipped again for the shorter
    // width.
    cx = x, cy = y, cw = length, ch = h;
    if (GfxClipFill(pitch, height, cx, cy, cw, ch))
      for (int r = 0; r < ch; ++r) std::fill_n(dst + static_cast<ptrdiff_t>(cy + r) * pitch + cx, cw, colour);
  }
  return 1;
}

namespace {

// One channel of a row of UiFillGradient4: n(i) = start + step x i over a
// fixed divisor, kept as quotient and remainder so that no pixel divides.
struct GradientStep {
  // The value is quotient + remainder / divisor, and the remainder stays between 0 and divisor -
  // 1.
  int64_t quotient, remainder, stepQuotient, stepRemainder, divisor;
  GradientStep(int64_t start, int64_t step, int64_t d) : divisor(d) {
    quotient = start / d;
    remainder = start % d;
    // Floor division, so the remainder's step is never negative.
    stepQuotient = step / d;
    stepRemainder = step % d;
    // For example, step -3 over 4: -3 / 4 is 0 with remainder -3, corrected to -1 with remainder
    // 1, since -1 x 4 + 1 = -3.
    if (stepRemainder < 0) {
      stepRemainder += d;
      --stepQuotient;
    }
  }
  int Next() {
    const int value = static_cast<int>(quotient);
    quotient += stepQuotient;
    remainder += stepRemainder;
    // A carried remainder adds one to the quotient; since both remainders are below the divisor,
    // one carry is always enough.
    if (remainder >= divisor) {
      remainder -= divisor;
      ++quotient;
    }
    return value;
  }
};

}  // namespace

int UiFillGradient4(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, uint32_t topLeft,
                    uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight) {
  if (!dst || w <= 0 || h <= 0) return 0;
  int cx = x, cy = y, cw = w, ch = h;
  if (!GfxClipFill(pitch, height, cx, cy, cw, ch)) return 0;
  // A width or height of 1 takes a span of 1, so the divisor is never 0.
  const int64_t spanX = std::max(w - 1, 1), spanY = std::max(h - 1, 1);
  // Pixel (i, j) has (left_j x (spanX - i) + right_j x i) / (spanX x spanY),
  // left_j and right_j the column ends interpolated down to row j: linear in i.
  auto channel = [&](int shift, int i, int j) {
    auto c = [shift](uint32_t v) { return static_cast<int64_t>((v >> shift) & 0xFF); };
    const int64_t left = c(topLeft) * (spanY - j) + c(bottomLeft) * j;
    const int64_t right = c(topRight) * (spanY - j) + c(bottomRight) * j;
    // Starting at column i lets a clipped row begin part-way into the ramp.
    return GradientStep(left * spanX + (right - left) * i, right - left, spanX * spanY);
  };
  for (int r = 0; r < ch; ++r) {
    // j and i are measured from the unclipped box, so clipping does not move the gradient.
    const int j = cy + r - y, i = cx - x;
    // Bits 0-7 of each corner feed the first channel, bits 8-15 the second and bits 16-23 the
    // third. For example, a one-row, three-pixel box running from 0 to 200 in the first channel
    // has divisor 2 and gives 0, 100, 200.
    GradientStep red = channel(0, i, j), green = channel(8, i, j), blue = channel(16, i, j);
    uint16_t* row = dst + static_cast<ptrdiff_t>(cy + r) * pitch + cx;
    for (int c = 0; c < cw; ++c) {
      const int rv = red.Next(), gv = green.Next(), bv = blue.Next();
      row[c] = GfxMakeColour(rv, gv, bv);
    }
  }
  return 1;
}

void UiFreeImages() {
  // The screen picture, the skin, the status window, the faces and the chips are released in turn,
  // and their failures are forgotten, so the next use of each loads afresh.
  UiFreeOnDemand(gScreenCgr, gScreenFailure);
  WinFreeSkin();
  StawndFree();
  FaceFree();
  ChipFree();
}
