// ACF animations: a palette, palettised frames with hot spots, and sequences
// of commands that say which frame shows for how many ticks.
//
// A file is "ACF0", "ACF1" or "ACF2", a u32 body size, then the body (ACF1:
// run-length coded). The body is a 64-byte header of section sizes and counts,
// then the palette (blue, green, red, x entries), the frame entries, the
// pixels (rows bottom-up in ACF0 and ACF1, top-down in ACF2), the sequence
// entries and the command entries. Loaded data holds every frame top-down.
//
// Loaded data is shared by every instance cloned from the one that loaded it
// and lives until the last of them is freed. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlatSurface;

constexpr int ACF_HEADER_SIZE = 8;     // magic and body size
constexpr int ACF_BODY_HEADER = 64;    // the body's header
constexpr int ACF_FRAME_BYTES = 12;    // a frame entry in the file
constexpr int ACF_SEQUENCE_BYTES = 8;  // a sequence entry in the file
constexpr int ACF_COMMAND_BYTES = 8;   // a command entry in the file
constexpr int ACF_MAX_COLOURS = 256;
constexpr int ACF_LOOP_DEPTH = 8;

// The opcodes of AcfCommand::Frame; 0 and above names a frame.
constexpr int16_t ACF_LOOP_FOREVER = -5;  // loop start, repeats forever
constexpr int16_t ACF_LOOP_COUNT = -4;    // loop start, body runs Ticks times (0: forever)
constexpr int16_t ACF_LOOP_END = -3;
constexpr int16_t ACF_HOLD = -2;  // hold for Ticks ticks; stops the instance when StopOnHold is set

// A frame: Width x Height palette indices, rows top-down, index 0 transparent.
struct AcfFrame {
  uint8_t* Pixels;
  uint16_t Width, Height;
  int16_t HotX, HotY;  // the frame's anchor, drawn at the position given
};

// A command: show Frame offset by (Dx, Dy) for Ticks ticks, or an opcode.
struct AcfCommand {
  int16_t Frame, Dx, Dy, Ticks;
};
static_assert(sizeof(AcfCommand) == ACF_COMMAND_BYTES);

struct AcfSequence {
  AcfCommand* Commands;
  uint32_t CommandCount;
};

struct AcfShared;

// The loaded body: the header's counts and sizes with the sections it names.
struct AcfData {
  uint32_t Unused;
  uint8_t* Palette;  // PaletteBytes bytes: entries of blue, green, red, x
  int32_t PaletteCount, PaletteBytes;
  int32_t Loaded;  // 1 once loaded
  AcfFrame* Frames;
  int32_t FrameCount, FrameBytes;
  uint8_t* Pixels;
  int32_t PixelBytes;
  AcfSequence* Sequences;
  int32_t SequenceCount, SequenceBytes;
  AcfCommand* Commands;  // CommandBytes / 8 entries
  int32_t CommandTotal;  // as the file gives it; not used
  int32_t CommandBytes;
  AcfShared* Shared;  // the sections, counted by the data records that use them
};

// A playing instance.
struct AcfAnim {
  int32_t Active;  // a sequence with at least one command is selected
  AcfData* Data;
  int32_t Playing;     // the interpreter runs; a hold clears it when StopOnHold is set
  int32_t StopOnHold;  // set by the caller, cleared when a hold stops the instance
  AcfCommand* Commands;
  uint16_t Colour[ACF_MAX_COLOURS];  // the palette in screen colours; entry 0 is 0
  int32_t CommandCount;
  int32_t Pos;   // the next command to read
  int32_t Wait;  // ticks the current frame or hold still lasts (negative: for ever)
  int32_t LoopTop;
  int32_t LoopCount[ACF_LOOP_DEPTH];  // remaining repeats of each open loop (-1 for ever)
  int32_t LoopPos[ACF_LOOP_DEPTH];    // the command after each loop start
  // The frame last drawn by the normal or scaled draws.
  uint8_t* LastPixels;
  uint16_t LastSize[2];  // width, height
  int16_t LastHot[2];    // hot spot x, y
  // 1 once the sequence was cut short by a command it cannot honour; it then
  // behaves as at its end.
  int32_t Ended;
};

// Data from a file or a PAK member (any of the three forms); null when it is
// missing, not ACF, or its sections, frames, sequences or runs do not fit its
// bytes, said once on standard error. With archiveFollows (an archive lookup
// follows the loose file) a missing file says nothing.
AcfData* AcfLoadFile(const char* path, bool archiveFollows = false);
AcfData* AcfLoadFromPak(const char* archivePath, const char* memberName);
// The same from bytes in memory.
AcfData* AcfLoadFromMemory(const uint8_t* bytes, size_t size);
// Frees a data record from a load; the sections go with the last record that
// uses them. 0 for null, else 1.
int AcfFreeData(AcfData* data);

// Writes the data as ACF2, pixels top-down; 1, or 0 when the file cannot be
// written. The offsets are written into a copy: the data stays drawable.
int AcfSaveFile(const char* path, const AcfData* data);
// Loads a file and writes it back as ACF2 under the same path; 0 if it cannot be loaded.
int AcfConvertFile(const char* path);
// Writes the ACF1 run-length code of length bytes of in into out and returns
// its length (0 for an empty input). out needs room for 3 x length bytes.
size_t AcfRleEncode(uint8_t* out, const uint8_t* in, size_t length);

// A new instance on a loaded file, colour table built, sequence 0 selected; null on failure.
AcfAnim* AcfAnimLoadFile(const char* path, bool archiveFollows = false);
AcfAnim* AcfAnimLoadFromPak(const char* archivePath, const char* memberName);
// A second instance on the same data, in the same state; null on failure.
AcfAnim* AcfAnimClone(const AcfAnim* anim);
// Frees the instance and its use of the data. 0 for null, else 1.
int AcfAnimFree(AcfAnim* anim);
// Selects sequence n and rewinds; 0 (and inactive) when n is not a sequence, else 1.
int AcfAnimSetSequence(AcfAnim* anim, int n);
// Builds the colour table, shifting the data's palette to 5-bit components in
// place: once per load.
void AcfAnimBuildPalette(AcfAnim* anim);

// Advances one tick: 1 while playing, 0 at the end or when not playing or not active.
int AcfAnimStep(AcfAnim* anim);
// Advances one tick and draws the frame of the tick in mode 0-3 (as AcfAnimDraw).
int AcfAnimStepDraw(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int mode);
// AcfAnimStepDraw into a locked surface (null: the back surface); 0 when the lock fails, else 1.
int AcfAnimStepOnSurface(AcfAnim* anim, PlatSurface* surface, int x, int y, int mode);

// Draws the current frame without advancing, its anchor at (x, y) moved by
// the command's offset: mode 0 normal, 1 half, 2 add, 3 subtract, any other
// nothing. 0 when inactive, before the first step or with no current frame,
// else 1.
int AcfAnimDraw(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int mode);
int AcfAnimDrawNormal(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y);
int AcfAnimDrawHalf(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y);
int AcfAnimDrawAdd(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y);
int AcfAnimDrawSub(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y);
// Scaled by (scale & 0xFF) / 32, the hot spot scaled with it, the offset not.
int AcfAnimDrawScaled(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int scale);
int AcfAnimDrawScaledXY(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int scaleX,
                        int scaleY);
// Alpha-blended at level 0-255.
int AcfAnimDrawAlpha(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int level);

// The current frame; before the first step the frame of the sequence's second
// command. Null when there is none.
const AcfFrame* AcfAnimGetFrame(const AcfAnim* anim);
// The command whose frame shows now (its offset places the frame); null before
// the first step or when it names no frame.
const AcfCommand* AcfAnimGetCommand(const AcfAnim* anim);
