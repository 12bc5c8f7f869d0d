// Shared interface pieces: the picture loader, numbers in the skin's digit
// fonts, portraits and small faces, character chips, the field's screen frame
// and a few colour ramps.
//
// Pieces draw into a 16-bit image given by its pixels, pitch and height, or,
// where a null image is allowed, onto the back surface. Pictures are loaded on
// first use and kept; a missing picture draws nothing.
#pragma once

#include <cstdint>

struct GfxImage;
struct PlatSurface;

// A picture by name: the loose file "DATA\GRP\<name>", else the member of
// "DATA\GRP.PAK". Null when neither loads or the name does not fit a path. The
// caller frees it with GfxFreeImage.
GfxImage* UiLoadCgr(const char* name);
// Remembers that a picture failed to load until the scene changes: a draw that
// needs it looks for it again only in the next scene, not on every frame.
struct UiLoadFailure {
  bool failed = false;
  uint32_t scene = 0;  // SceneGetChangeCount of the failed try
  // True when the picture failed to load in the current scene.
  bool Remembered() const;
  // Notes how a try went.
  void Note(const GfxImage* loaded);
};
// The picture held in image; when none is held, load () is tried unless it
// failed in this scene, and the try is noted in failure.
template <typename Load>
GfxImage* UiLoadOnDemand(GfxImage*& image, UiLoadFailure& failure, Load load) {
  if (!image && !failure.Remembered()) {
    image = load();
    failure.Note(image);
  }
  return image;
}
// Frees the picture held in image and forgets a failed try; true when a
// picture was held.
bool UiFreeOnDemand(GfxImage*& image, UiLoadFailure& failure);

// A picture kept in two forms: the loose 8-bit BMP at bmpPath, else
// UiLoadCgr (cgrName). A broken BMP is said, and the archive then not blamed.
GfxImage* UiLoadBmpOrCgr(const char* bmpPath, const char* cgrName);

// The 640 x 480 buffer cleared, then the title picture "LOGO.CGR" over it
// darkened, as the save and options screens stand on it.
void UiDrawDarkenedLogo(uint16_t* buffer);

// True when the cell (sx, sy, w, h) lies wholly inside the image.
bool UiCellInside(const GfxImage* image, int sx, int sy, int w, int h);
// Draws a cell of a picture at (x, y) (a null dst: onto the back surface);
// nothing, giving 0, when the image is null, the cell is not wholly inside it
// or the back surface cannot be locked.
int UiDrawCell(uint16_t* dst, int pitch, int height, int x, int y, const GfxImage* image, int sx, int sy, int w, int h,
               int transparent);

// A digit font of the skin: digit d is the cell (X + d Width, Y, Width, Height);
// digits are set Advance apart.
struct UiDigitFont {
  int X, Y, Advance, Height, Width;
};
constexpr int UI_DIGIT_FONTS = 6;  // 0/1 large, 2/3 middle, 4/5 small; odd: alarm colour
extern const UiDigitFont gDigitFonts[UI_DIGIT_FONTS];

// The value right-aligned in digits positions of the font: leading zeros are
// blank, 0 shows one "0", a value wider than the field shows all nines, other
// negative values show nothing; -1 draws the "--" sign at (x, y). Always 1.
int UiDrawNumber(uint16_t* dst, int pitch, int height, int x, int y, int value, int digits, int font);
// One digit 0-9 of the font; 0 for anything else.
int UiDrawDigit(uint16_t* dst, int pitch, int height, int x, int y, int digit, int font);
// UiDrawNumber onto a surface (null: the back surface), without the "--"
// sign; 0 when the surface cannot be locked.
int UiDrawNumberOnSurface(PlatSurface* surface, int x, int y, int value, int digits, int font);

// Portraits: sheets "FACE_00.CGR" ... "FACE_17.CGR" of "DATA\FACE.PAK", 120 x
// 120 faces four to a row; one sheet is held at a time.
constexpr int FACE_SHEETS = 18;
// Face f of the sheet (loading it when it is not the one held, unless it
// failed to load in this scene) at (x + 4, y + 4).
int FaceDraw(int sheet, int face, uint16_t* dst, int pitch, int height, int x, int y);
int FaceDrawMirrored(int sheet, int face, uint16_t* dst, int pitch, int height, int x, int y);
// Loads a sheet in place of the one held, which stays held when the new one
// does not load (0 then).
int FaceLoad(int sheet);
// Frees the sheet held and forgets the sheets that failed to load.
int FaceFree();

// Character chips of "CHRCHIP.CGR": ids 0-16 the 32 x 48 chip at (32 id, 0),
// above 16 the 48 x 48 chip at (48 id - 816, 48); nothing for 0xFFFF. A draw
// loads the sheet when it is not held, unless it failed to in this scene.
int ChipDraw(uint16_t* dst, int pitch, int height, int x, int y, int id);
int ChipLoad();
int ChipFree();

// "Screen.CGR" (640 x 960, loaded on first use and kept until UiFreeImages;
// after a failure looked for again only in the next scene): rows 0-479 the
// field's screen base, opaque; rows 480-959 its frame, colour 0 transparent.
// A null image means the back surface.
int UiDrawScreenBase(uint16_t* dst, int pitch, int height);
int UiDrawScreenFrame(uint16_t* dst, int pitch, int height);
// Base, frame, then the status window onto the back surface. With a null
// image the back surface is presented and written back, so that both
// surfaces hold the frame.
int UiDrawFieldFrame(uint16_t* dst, int pitch, int height);

// A colour ramp w pixels wide over rows rows: the start colour in 9-bit
// channels (0-511), each channel stepping per pixel, clamped to 0-511 and
// halved to 8 bits. The row is built in gWorkScreenBuf (w at most 640).
int UiFillGradientRows(uint16_t* dst, int pitch, int height, int x, int y, int w, int rows, int red, int green,
                       int blue, int redStep, int greenStep, int blueStep);
// A gauge: a black field w x h, then value / max of its width filled solid with
// the colour (mode 0) or with a ramp from red towards yellow (mode 1).
int UiDrawGaugeBar(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, int value, int max,
                   uint16_t colour, int mode);
// A rectangle of colours interpolated between its four corners (GDI colour
// values: red in the low byte).
int UiFillGradient4(uint16_t* dst, int pitch, int height, int x, int y, int w, int h, uint32_t topLeft,
                    uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight);

// Frees every picture the interface pieces hold (the screen frame, the skin,
// the status window, the face sheets and the chips).
void UiFreeImages();
