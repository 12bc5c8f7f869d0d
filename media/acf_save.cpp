// Writing ACF data back as ACF2. The file is built in a buffer of its own, so
// the data stays drawable.
#include <cstring>
#include <vector>

#include "media/acf_internal.h"
#include "platform/bytes.h"
#include "platform/files.h"

namespace {

bool WriteAll(const char* path, const std::vector<uint8_t>& bytes) {
  PlatFile* f = PlatFileCreate(path);
  if (!f) return false;
  // The file is closed even after a short write, and success needs both the full write and the
  // close.
  const bool written = PlatFileWrite(f, bytes.data(), bytes.size()) == bytes.size();
  return PlatFileClose(f) && written;
}

}  // namespace

int AcfSaveFile(const char* path, const AcfData* d) {
  // The section bytes come from the shared body, so a record without sections cannot be written.
  if (!path || !d || !d->Shared) return 0;
  const uint8_t* body = d->Shared->Body.data();
  // Only the sections the header names are written; body bytes past them are dropped. The file is
  // 8 + 64 + sections bytes.
  const size_t sections =
      static_cast<size_t>(d->PaletteBytes) + d->FrameBytes + d->PixelBytes + d->SequenceBytes + d->CommandBytes;
  std::vector<uint8_t> out(ACF_HEADER_SIZE + ACF_BODY_HEADER + sections, 0);
  std::memcpy(out.data(), "ACF2", 4);
  // ACF2 is not run-length coded, so the body size is the bytes that follow.
  PlatPutLe32(&out[4], static_cast<uint32_t>(ACF_BODY_HEADER + sections));
  uint8_t* h = &out[ACF_HEADER_SIZE];
  PlatPutLe32(h + ACF_FIELD_UNUSED, d->Unused);
  PlatPutLe32(h + ACF_FIELD_PALETTE_COUNT, d->PaletteCount);
  PlatPutLe32(h + ACF_FIELD_PALETTE_BYTES, d->PaletteBytes);
  PlatPutLe32(h + ACF_FIELD_LOADED, d->Loaded);
  PlatPutLe32(h + ACF_FIELD_FRAME_COUNT, d->FrameCount);
  PlatPutLe32(h + ACF_FIELD_FRAME_BYTES, d->FrameBytes);
  PlatPutLe32(h + ACF_FIELD_PIXEL_BYTES, d->PixelBytes);
  PlatPutLe32(h + ACF_FIELD_SEQUENCE_COUNT, d->SequenceCount);
  PlatPutLe32(h + ACF_FIELD_SEQUENCE_BYTES, d->SequenceBytes);
  PlatPutLe32(h + ACF_FIELD_COMMAND_TOTAL, d->CommandTotal);
  PlatPutLe32(h + ACF_FIELD_COMMAND_BYTES, d->CommandBytes);
  // The sections as they are in memory (pixels top-down), with the native
  // records written back over their entries as offsets.
  std::memcpy(h + ACF_BODY_HEADER, body + ACF_BODY_HEADER, sections);
  uint8_t* frames = h + ACF_BODY_HEADER + d->PaletteBytes;
  for (int32_t i = 0; i < d->FrameCount; ++i) {
    const AcfFrame& f = d->Frames[i];
    uint8_t* e = frames + static_cast<size_t>(i) * ACF_FRAME_BYTES;
    // Offsets are recomputed from the pointers, relative to the pixel section.
    PlatPutLe32(e, static_cast<uint32_t>(f.Pixels - d->Pixels));
    PlatPutLe16(e + 4, f.Width);
    PlatPutLe16(e + 6, f.Height);
    PlatPutLe16(e + 8, static_cast<uint16_t>(f.HotX));
    PlatPutLe16(e + 10, static_cast<uint16_t>(f.HotY));
  }
  uint8_t* sequences = frames + d->FrameBytes + d->PixelBytes;
  for (int32_t i = 0; i < d->SequenceCount; ++i) {
    uint8_t* e = sequences + static_cast<size_t>(i) * ACF_SEQUENCE_BYTES;
    // The offset is in bytes, as the loader expects: a sequence starting at command 2 is written
    // as 16.
    PlatPutLe32(e, static_cast<uint32_t>((d->Sequences[i].Commands - d->Commands) * ACF_COMMAND_BYTES));
    PlatPutLe32(e + 4, d->Sequences[i].CommandCount);
  }
  uint8_t* commands = sequences + d->SequenceBytes;
  // Bytes of a partial last entry keep the values copied from the body.
  for (int32_t i = 0; i < d->CommandBytes / ACF_COMMAND_BYTES; ++i) {
    const AcfCommand& c = d->Commands[i];
    uint8_t* e = commands + static_cast<size_t>(i) * ACF_COMMAND_BYTES;
    PlatPutLe16(e, static_cast<uint16_t>(c.Frame));
    PlatPutLe16(e + 2, static_cast<uint16_t>(c.Dx));
    PlatPutLe16(e + 4, static_cast<uint16_t>(c.Dy));
    PlatPutLe16(e + 6, static_cast<uint16_t>(c.Ticks));
  }
  return WriteAll(path, out) ? 1 : 0;
}

int AcfConvertFile(const char* path) {
  // Loading turns ACF0 and ACF1 pixels top-down, and the data is held in memory, so the same path
  // can be overwritten as ACF2.
  AcfData* d = AcfLoadFile(path);
  if (!d) return 0;
  const int ok = AcfSaveFile(path, d);
  AcfFreeData(d);
  return ok;
}
