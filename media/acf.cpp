#include "media/acf.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "media/blend.h"
#include "media/blit.h"
#include "media/display.h"
#include "media/pak.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/system.h"

// The loaded sections: the body as decoded (its pixels turned top-down) and
// the native frame, sequence and command records, in one block.
struct AcfShared {
  int32_t Users;
  uint8_t* Body;
  size_t BodySize;
};

namespace {

constexpr uint8_t kRun = 0xFF;

// Offsets of the body's header fields.
enum : size_t {
  kUnused = 0,
  kPaletteCount = 8,
  kPaletteBytes = 12,
  kLoaded = 16,
  kFrameCount = 24,
  kFrameBytes = 28,
  kPixelBytes = 36,
  kSequenceCount = 44,
  kSequenceBytes = 48,
  kCommandTotal = 56,
  kCommandBytes = 60,
};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(Get32(p)); }
void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// Decodes the ACF1 run-length stream into out (null: only counts), stopping at
// limit bytes or where the stream ends; a run cut off by the end is dropped.
// Returns the bytes produced.
size_t RleDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t limit) {
  size_t i = 0, o = 0;
  while (i < inSize && o < limit) {
    const uint8_t b = in[i++];
    if (b != kRun) {
      if (out) out[o] = b;
      ++o;
      continue;
    }
    if (inSize - i < 2) break;
    const uint8_t value = in[i], count = in[i + 1];
    i += 2;
    const size_t n = std::min<size_t>(count ? count : 256, limit - o);
    if (out) std::memset(out + o, value, n);
    o += n;
  }
  return o;
}

size_t AlignUp(size_t n) { return (n + 15) & ~static_cast<size_t>(15); }

// The counts and sizes of a body's header, checked against the body's size.
struct Layout {
  int32_t paletteCount, paletteBytes, frameCount, frameBytes, pixelBytes, sequenceCount, sequenceBytes, commandBytes;
  size_t commands;  // entries of the command section
};

bool ReadLayout(const uint8_t* header, size_t bodySize, Layout* l) {
  l->paletteCount = GetS32(header + kPaletteCount);
  l->paletteBytes = GetS32(header + kPaletteBytes);
  l->frameCount = GetS32(header + kFrameCount);
  l->frameBytes = GetS32(header + kFrameBytes);
  l->pixelBytes = GetS32(header + kPixelBytes);
  l->sequenceCount = GetS32(header + kSequenceCount);
  l->sequenceBytes = GetS32(header + kSequenceBytes);
  l->commandBytes = GetS32(header + kCommandBytes);
  for (int32_t v : {l->paletteCount, l->paletteBytes, l->frameCount, l->frameBytes, l->pixelBytes, l->sequenceCount,
                    l->sequenceBytes, l->commandBytes})
    if (v < 0) return false;
  const uint64_t end = uint64_t{ACF_BODY_HEADER} + static_cast<uint64_t>(l->paletteBytes) + l->frameBytes +
                       l->pixelBytes + l->sequenceBytes + l->commandBytes;
  if (end > bodySize) return false;
  if (l->paletteCount > ACF_MAX_COLOURS || int64_t{l->paletteCount} * 4 > l->paletteBytes) return false;
  if (int64_t{l->frameCount} * ACF_FRAME_BYTES > l->frameBytes) return false;
  if (int64_t{l->sequenceCount} * ACF_SEQUENCE_BYTES > l->sequenceBytes) return false;
  l->commands = static_cast<size_t>(l->commandBytes) / ACF_COMMAND_BYTES;
  return true;
}

// Fills the native records from the body; false when a frame's pixels or a
// sequence's commands lie outside their sections.
bool BuildRecords(AcfData* d, const Layout& l, uint8_t* body, bool bottomUp) {
  d->Palette = body + ACF_BODY_HEADER;
  const uint8_t* frames = d->Palette + l.paletteBytes;
  d->Pixels = const_cast<uint8_t*>(frames) + l.frameBytes;
  const uint8_t* sequences = d->Pixels + l.pixelBytes;
  const uint8_t* commands = sequences + l.sequenceBytes;
  for (int32_t i = 0; i < l.frameCount; ++i) {
    const uint8_t* e = frames + static_cast<size_t>(i) * ACF_FRAME_BYTES;
    const uint32_t offset = Get32(e);
    AcfFrame& f = d->Frames[i];
    f.Width = Get16(e + 4);
    f.Height = Get16(e + 6);
    f.HotX = static_cast<int16_t>(Get16(e + 8));
    f.HotY = static_cast<int16_t>(Get16(e + 10));
    if (uint64_t{offset} + uint64_t{f.Width} * f.Height > static_cast<uint64_t>(l.pixelBytes)) return false;
    f.Pixels = d->Pixels + offset;
  }
  for (size_t i = 0; i < l.commands; ++i) {
    const uint8_t* e = commands + i * ACF_COMMAND_BYTES;
    d->Commands[i] = {static_cast<int16_t>(Get16(e)), static_cast<int16_t>(Get16(e + 2)),
                      static_cast<int16_t>(Get16(e + 4)), static_cast<int16_t>(Get16(e + 6))};
  }
  for (int32_t i = 0; i < l.sequenceCount; ++i) {
    const uint8_t* e = sequences + static_cast<size_t>(i) * ACF_SEQUENCE_BYTES;
    const uint32_t offset = Get32(e), count = Get32(e + 4);
    // Commands are whole entries: an offset inside one names none.
    if (offset % ACF_COMMAND_BYTES != 0) return false;
    const uint64_t first = offset / ACF_COMMAND_BYTES;
    if (first + count > l.commands) return false;
    d->Sequences[i] = {d->Commands + first, count};
  }
  if (bottomUp && l.pixelBytes > 0) {
    // Through a copy, so frames that share pixels are each turned once.
    const std::vector<uint8_t> copy(d->Pixels, d->Pixels + l.pixelBytes);
    for (int32_t i = 0; i < l.frameCount; ++i) {
      const AcfFrame& f = d->Frames[i];
      const size_t offset = static_cast<size_t>(f.Pixels - d->Pixels);
      for (int r = 0; r < f.Height; ++r)
        std::memcpy(f.Pixels + static_cast<size_t>(r) * f.Width,
                    copy.data() + offset + static_cast<size_t>(f.Height - 1 - r) * f.Width, f.Width);
    }
  }
  return true;
}

// The instance's current command when it names a frame of the data, else null.
const AcfCommand* CurrentCommand(const AcfAnim* a) {
  if (!a || !a->Data || !a->Commands || a->Pos <= 0 || a->Pos > a->CommandCount) return nullptr;
  const AcfCommand* c = &a->Commands[a->Pos - 1];
  return c->Frame >= 0 && c->Frame < a->Data->FrameCount ? c : nullptr;
}

// The frame and command a draw uses; false when there is nothing to draw.
bool DrawnFrame(const AcfAnim* a, const AcfFrame** f, const AcfCommand** c) {
  if (!a || !a->Active || a->Pos == 0) return false;
  *c = CurrentCommand(a);
  if (!*c) return false;
  *f = &a->Data->Frames[(*c)->Frame];
  return true;
}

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
  blit(dst, dstPitch, dstHeight, x - c->Dx - f->HotX, y - c->Dy - f->HotY, f->Pixels, f->Width, f->Height, 0, 0,
       f->Width, f->Height, a->Colour);
  if (record) RecordLast(a, f);
  return 1;
}

// Where a tick draws, if it draws.
struct Target {
  uint16_t* dst;
  int pitch, height, x, y, mode;
};

void DrawTarget(AcfAnim* a, const Target* t) {
  if (t) AcfAnimDraw(a, t->dst, t->pitch, t->height, t->x, t->y, t->mode);
}

// One tick of the command interpreter.
int Tick(AcfAnim* a, const Target* t) {
  if (!a || !a->Playing || !a->Active) return 0;
  if (a->Ended) {
    DrawTarget(a, t);
    return 0;
  }
  if (a->Wait != 0) {
    DrawTarget(a, t);
    if (a->Wait > 0) --a->Wait;  // a negative wait lasts for ever
    return 1;
  }
  // A sequence whose every loop holds a frame or a hold reads fewer commands
  // than this in one tick; one that reads more (an empty endless loop) ends.
  int64_t budget = 2 * int64_t{a->CommandCount} + 16;
  while (a->Pos < a->CommandCount) {
    if (budget-- == 0) {
      a->Ended = 1;
      break;
    }
    const AcfCommand& c = a->Commands[a->Pos++];
    if (c.Frame == ACF_LOOP_FOREVER || c.Frame == ACF_LOOP_COUNT) {
      if (a->LoopTop >= ACF_LOOP_DEPTH - 1) {
        a->Ended = 1;
        break;
      }
      ++a->LoopTop;
      a->LoopCount[a->LoopTop] = c.Frame == ACF_LOOP_FOREVER ? -1 : c.Ticks - 1;
      a->LoopPos[a->LoopTop] = a->Pos;
    } else if (c.Frame == ACF_LOOP_END) {
      if (a->LoopTop < 0) {
        a->Ended = 1;
        break;
      }
      int32_t& count = a->LoopCount[a->LoopTop];
      if (count == 0) {
        --a->LoopTop;
      } else {
        if (count > 0) --count;
        a->Pos = a->LoopPos[a->LoopTop];
      }
    } else if (c.Frame == ACF_HOLD) {
      if (a->StopOnHold) {
        a->Playing = 0;
        a->StopOnHold = 0;
      }
      a->Wait = c.Ticks;
      return 1;
    } else if (c.Frame >= 0 && c.Frame < a->Data->FrameCount) {
      DrawTarget(a, t);
      a->Wait = c.Ticks - 1;
      return 1;
    } else {
      a->Ended = 1;  // a frame the data does not hold, or no opcode
      break;
    }
  }
  DrawTarget(a, t);
  return 0;
}

AcfAnim* NewAnim(AcfData* data) {
  if (!data) return nullptr;
  void* block = PlatAlloc(sizeof(AcfAnim), true);
  if (!block) {
    AcfFreeData(data);
    return nullptr;
  }
  AcfAnim* a = new (block) AcfAnim{};
  a->Data = data;
  AcfAnimBuildPalette(a);
  AcfAnimSetSequence(a, 0);
  return a;
}

bool WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  PlatFile* f = PlatFileCreate(path);
  if (!f) return false;
  const bool written = PlatFileWrite(f, bytes.data(), bytes.size()) == bytes.size();
  return PlatFileClose(f) && written;
}

}  // namespace

AcfData* AcfLoadFromMemory(const uint8_t* bytes, size_t size) {
  if (!bytes || size < ACF_HEADER_SIZE) return nullptr;
  if (std::memcmp(bytes, "ACF", 3) != 0 || bytes[3] < '0' || bytes[3] > '2') return nullptr;
  const bool coded = bytes[3] == '1', bottomUp = bytes[3] != '2';
  const size_t bodySize = Get32(bytes + 4);
  const uint8_t* stream = bytes + ACF_HEADER_SIZE;
  const size_t streamSize = size - ACF_HEADER_SIZE;
  if (bodySize < ACF_BODY_HEADER) return nullptr;
  // The whole body must be there before anything is allocated for it.
  if (coded ? RleDecode(stream, streamSize, nullptr, bodySize) < bodySize : streamSize < bodySize) return nullptr;
  uint8_t header[ACF_BODY_HEADER];
  if (coded)
    RleDecode(stream, streamSize, header, sizeof header);
  else
    std::memcpy(header, stream, sizeof header);
  Layout l;
  if (!ReadLayout(header, bodySize, &l)) return nullptr;

  const size_t framesAt = AlignUp(sizeof(AcfShared));
  const size_t sequencesAt = framesAt + AlignUp(sizeof(AcfFrame) * static_cast<size_t>(l.frameCount));
  const size_t commandsAt = sequencesAt + AlignUp(sizeof(AcfSequence) * static_cast<size_t>(l.sequenceCount));
  const size_t bodyAt = commandsAt + AlignUp(sizeof(AcfCommand) * l.commands);
  uint8_t* block = static_cast<uint8_t*>(PlatAlloc(bodyAt + bodySize, false));
  AcfData* d = static_cast<AcfData*>(PlatAlloc(sizeof(AcfData), true));
  if (!block || !d) {
    PlatFree(block);
    PlatFree(d);
    return nullptr;
  }
  AcfShared* shared = new (block) AcfShared{1, block + bodyAt, bodySize};
  if (coded)
    RleDecode(stream, streamSize, shared->Body, bodySize);
  else
    std::memcpy(shared->Body, stream, bodySize);

  d = new (d) AcfData{};
  d->Shared = shared;
  d->Unused = Get32(header + kUnused);
  d->PaletteCount = l.paletteCount;
  d->PaletteBytes = l.paletteBytes;
  d->Loaded = 1;
  d->Frames = reinterpret_cast<AcfFrame*>(block + framesAt);
  d->FrameCount = l.frameCount;
  d->FrameBytes = l.frameBytes;
  d->PixelBytes = l.pixelBytes;
  d->Sequences = reinterpret_cast<AcfSequence*>(block + sequencesAt);
  d->SequenceCount = l.sequenceCount;
  d->SequenceBytes = l.sequenceBytes;
  d->Commands = reinterpret_cast<AcfCommand*>(block + commandsAt);
  d->CommandTotal = GetS32(header + kCommandTotal);
  d->CommandBytes = l.commandBytes;
  if (!BuildRecords(d, l, shared->Body, bottomUp)) {
    AcfFreeData(d);
    return nullptr;
  }
  return d;
}

AcfData* AcfLoadFile(const char* path) {
  std::vector<uint8_t> bytes;
  if (!path || !PlatFileReadAll(path, &bytes)) return nullptr;
  return AcfLoadFromMemory(bytes.data(), bytes.size());
}

AcfData* AcfLoadFromPak(const char* archivePath, const char* memberName) {
  uint8_t* member = PakReadFile(archivePath, memberName);
  if (!member) return nullptr;
  AcfData* d = AcfLoadFromMemory(member, PakGetLastSize());
  PlatFree(member);
  return d;
}

int AcfFreeData(AcfData* data) {
  if (!data) return 0;
  if (data->Shared && --data->Shared->Users == 0) PlatFree(data->Shared);
  PlatFree(data);
  return 1;
}

int AcfSaveFile(const char* path, const AcfData* d) {
  if (!path || !d || !d->Shared) return 0;
  const uint8_t* body = d->Shared->Body;
  const size_t sections =
      static_cast<size_t>(d->PaletteBytes) + d->FrameBytes + d->PixelBytes + d->SequenceBytes + d->CommandBytes;
  std::vector<uint8_t> out(ACF_HEADER_SIZE + ACF_BODY_HEADER + sections, 0);
  std::memcpy(out.data(), "ACF2", 4);
  Put32(&out[4], static_cast<uint32_t>(ACF_BODY_HEADER + sections));
  uint8_t* h = &out[ACF_HEADER_SIZE];
  Put32(h + kUnused, d->Unused);
  Put32(h + kPaletteCount, d->PaletteCount);
  Put32(h + kPaletteBytes, d->PaletteBytes);
  Put32(h + kLoaded, d->Loaded);
  Put32(h + kFrameCount, d->FrameCount);
  Put32(h + kFrameBytes, d->FrameBytes);
  Put32(h + kPixelBytes, d->PixelBytes);
  Put32(h + kSequenceCount, d->SequenceCount);
  Put32(h + kSequenceBytes, d->SequenceBytes);
  Put32(h + kCommandTotal, d->CommandTotal);
  Put32(h + kCommandBytes, d->CommandBytes);
  // The sections as they are in memory (pixels top-down), with the native
  // records written back over their entries as offsets.
  std::memcpy(h + ACF_BODY_HEADER, body + ACF_BODY_HEADER, sections);
  uint8_t* frames = h + ACF_BODY_HEADER + d->PaletteBytes;
  for (int32_t i = 0; i < d->FrameCount; ++i) {
    const AcfFrame& f = d->Frames[i];
    uint8_t* e = frames + static_cast<size_t>(i) * ACF_FRAME_BYTES;
    Put32(e, static_cast<uint32_t>(f.Pixels - d->Pixels));
    Put16(e + 4, f.Width);
    Put16(e + 6, f.Height);
    Put16(e + 8, static_cast<uint16_t>(f.HotX));
    Put16(e + 10, static_cast<uint16_t>(f.HotY));
  }
  uint8_t* sequences = frames + d->FrameBytes + d->PixelBytes;
  for (int32_t i = 0; i < d->SequenceCount; ++i) {
    uint8_t* e = sequences + static_cast<size_t>(i) * ACF_SEQUENCE_BYTES;
    Put32(e, static_cast<uint32_t>((d->Sequences[i].Commands - d->Commands) * ACF_COMMAND_BYTES));
    Put32(e + 4, d->Sequences[i].CommandCount);
  }
  uint8_t* commands = sequences + d->SequenceBytes;
  for (int32_t i = 0; i < d->CommandBytes / ACF_COMMAND_BYTES; ++i) {
    const AcfCommand& c = d->Commands[i];
    uint8_t* e = commands + static_cast<size_t>(i) * ACF_COMMAND_BYTES;
    Put16(e, static_cast<uint16_t>(c.Frame));
    Put16(e + 2, static_cast<uint16_t>(c.Dx));
    Put16(e + 4, static_cast<uint16_t>(c.Dy));
    Put16(e + 6, static_cast<uint16_t>(c.Ticks));
  }
  return WriteAll(path, out) ? 1 : 0;
}

int AcfConvertFile(const char* path) {
  AcfData* d = AcfLoadFile(path);
  if (!d) return 0;
  const int ok = AcfSaveFile(path, d);
  AcfFreeData(d);
  return ok;
}

size_t AcfRleEncode(uint8_t* out, const uint8_t* in, size_t length) {
  size_t o = 0;
  for (size_t i = 0; i < length;) {
    const uint8_t v = in[i];
    size_t run = 1;
    while (run < 256 && i + run < length && in[i + run] == v) ++run;
    if (run >= 2 || v == kRun) {
      out[o++] = kRun;
      out[o++] = v;
      out[o++] = static_cast<uint8_t>(run);  // 256 is written as 0
    } else {
      out[o++] = v;
    }
    i += run;
  }
  return o;
}

AcfAnim* AcfAnimLoadFile(const char* path) { return NewAnim(AcfLoadFile(path)); }

AcfAnim* AcfAnimLoadFromPak(const char* archivePath, const char* memberName) {
  return NewAnim(AcfLoadFromPak(archivePath, memberName));
}

AcfAnim* AcfAnimClone(const AcfAnim* anim) {
  if (!anim || !anim->Data || !anim->Data->Shared) return nullptr;
  void* block = PlatAlloc(sizeof(AcfAnim), true);
  void* header = PlatAlloc(sizeof(AcfData), true);
  if (!block || !header) {
    PlatFree(block);
    PlatFree(header);
    return nullptr;
  }
  AcfAnim* a = new (block) AcfAnim(*anim);
  a->Data = new (header) AcfData(*anim->Data);
  ++a->Data->Shared->Users;
  return a;
}

int AcfAnimFree(AcfAnim* anim) {
  if (!anim) return 0;
  AcfFreeData(anim->Data);
  PlatFree(anim);
  return 1;
}

int AcfAnimSetSequence(AcfAnim* anim, int n) {
  if (!anim || !anim->Data) return 0;
  if (n < 0 || n >= anim->Data->SequenceCount) {
    anim->Active = 0;
    return 0;
  }
  const AcfSequence& s = anim->Data->Sequences[n];
  anim->Playing = 1;
  anim->Commands = s.Commands;
  anim->CommandCount = static_cast<int32_t>(s.CommandCount);
  anim->Pos = 0;
  anim->Wait = 0;
  anim->LoopTop = -1;
  anim->Ended = 0;
  anim->Active = anim->CommandCount > 0 ? 1 : 0;
  return 1;
}

void AcfAnimBuildPalette(AcfAnim* anim) {
  if (!anim || !anim->Data) return;
  AcfData* d = anim->Data;
  std::fill(std::begin(anim->Colour), std::end(anim->Colour), 0);
  for (int i = 1; i < d->PaletteCount; ++i) {
    uint8_t* e = d->Palette + 4 * i;
    const uint16_t b = e[0] >>= 3, g = e[1] >>= 3, r = e[2] >>= 3;
    const uint16_t colour =
        gIs565 ? static_cast<uint16_t>(r << 11 | g << 6 | b) : static_cast<uint16_t>(r << 10 | g << 5 | b);
    anim->Colour[i] = colour ? colour : 1;
  }
}

int AcfAnimStep(AcfAnim* anim) { return Tick(anim, nullptr); }

int AcfAnimStepDraw(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int mode) {
  const Target t{dst, dstPitch, dstHeight, x, y, mode};
  return Tick(anim, &t);
}

int AcfAnimStepOnSurface(AcfAnim* anim, PlatSurface* surface, int x, int y, int mode) {
  if (!surface) surface = gBackSurface;
  PlatLock lock;
  if (!surface || !PlatSurfaceLock(surface, &lock)) return 0;
  AcfAnimStepDraw(anim, lock.pixels, lock.pitchBytes / 2, lock.height, x, y, mode);
  PlatSurfaceUnlock(surface);
  return 1;
}

int AcfAnimDraw(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int mode) {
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
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, true,
                  [](uint16_t* d, int dp, int dh, int dx, int dy, const uint8_t* s, int sp, int sh, int sx, int sy,
                     int w, int h, const uint16_t* c) { GfxBlit8(d, dp, dh, dx, dy, s, sp, sh, sx, sy, w, h, c, 1); });
}

int AcfAnimDrawHalf(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, false, GfxHalfBlit8);
}

int AcfAnimDrawAdd(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, false, GfxAddBlit8);
}

int AcfAnimDrawSub(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y) {
  return DrawWith(anim, dst, dstPitch, dstHeight, x, y, false, GfxSubBlit8);
}

int AcfAnimDrawAlpha(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int level) {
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
  const int s = scaleX & 0xFF, t = scaleY & 0xFF;
  GfxScaleBlit8(dst, dstPitch, dstHeight, x - (s * f->HotX >> 5) - c->Dx, y - (t * f->HotY >> 5) - c->Dy,
                f->Width * s >> 5, f->Height * t >> 5, f->Pixels, f->Width, f->Height, 0, 0, f->Width, f->Height,
                anim->Colour);
  RecordLast(anim, f);
  return 1;
}

int AcfAnimDrawScaled(AcfAnim* anim, uint16_t* dst, int dstPitch, int dstHeight, int x, int y, int scale) {
  return AcfAnimDrawScaledXY(anim, dst, dstPitch, dstHeight, x, y, scale, scale);
}

const AcfFrame* AcfAnimGetFrame(const AcfAnim* anim) {
  if (!anim || !anim->Data || !anim->Commands) return nullptr;
  if (anim->Pos == 0) {
    if (anim->CommandCount < 2) return nullptr;
    const int frame = anim->Commands[1].Frame;
    return frame >= 0 && frame < anim->Data->FrameCount ? &anim->Data->Frames[frame] : nullptr;
  }
  const AcfCommand* c = CurrentCommand(anim);
  return c ? &anim->Data->Frames[c->Frame] : nullptr;
}
