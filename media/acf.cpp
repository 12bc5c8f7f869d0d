// The ACF player: instances on loaded data, the command interpreter (one call
// a tick) and the colour table.
#include "media/acf.h"

#include <algorithm>
#include <new>

#include "media/acf_internal.h"
#include "media/display.h"
#include "media/image.h"
#include "platform/display.h"
#include "platform/system.h"

namespace {

// Commands one tick may read before its sequence is taken for one that never
// shows a frame.
constexpr int64_t kTickBackstop = int64_t{1} << 22;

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
  // A loop that repeats for ever and comes back to its end twice in one tick
  // passed its whole body without a frame or a hold: it would never show one,
  // so the sequence ends. Counted loops end by themselves; the backstop only
  // bounds nests of them that would take longer than any picture can wait.
  bool wrapped[ACF_LOOP_DEPTH] = {};
  int64_t budget = kTickBackstop;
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
      wrapped[a->LoopTop] = false;
    } else if (c.Frame == ACF_LOOP_END) {
      if (a->LoopTop < 0) {
        a->Ended = 1;
        break;
      }
      int32_t& count = a->LoopCount[a->LoopTop];
      if (count == 0) {
        --a->LoopTop;
      } else {
        if (count > 0) {
          --count;
        } else if (wrapped[a->LoopTop]) {
          a->Ended = 1;
          break;
        } else {
          wrapped[a->LoopTop] = true;
        }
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

}  // namespace

const AcfCommand* AcfCurrentCommand(const AcfAnim* a) {
  if (!a || !a->Data || !a->Commands || a->Pos <= 0 || a->Pos > a->CommandCount) return nullptr;
  const AcfCommand* c = &a->Commands[a->Pos - 1];
  return c->Frame >= 0 && c->Frame < a->Data->FrameCount ? c : nullptr;
}

AcfAnim* AcfAnimLoadFile(const char* path, bool archiveFollows) { return NewAnim(AcfLoadFile(path, archiveFollows)); }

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
  if (d->PaletteCount > 1) GfxConvertPaletteBgr(anim->Colour + 1, d->Palette + 4, d->PaletteCount - 1);
  // The data keeps 5-bit components, as the palette effects read them.
  for (int i = 1; i < d->PaletteCount; ++i)
    for (int k = 0; k < 3; ++k) d->Palette[4 * i + k] >>= 3;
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
