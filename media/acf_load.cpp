// Loading ACF files: the three forms into a data record with native frame,
// sequence and command records, every size and offset checked.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "media/acf_internal.h"
#include "media/pak.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

// The field is read as signed so that ReadLayout can reject a value of 2^31 or more as negative.
int32_t GetS32(const uint8_t* p) { return static_cast<int32_t>(PlatGetLe32(p)); }

// Why the last load from memory failed.
PlatLoadFault gFault = PLAT_LOAD_MALFORMED;
// Refuse sets both, and AcfLoadFile and AcfLoadFromPak read them straight after a failed load from
// memory to report it; a successful load leaves them as they were.
std::string gWhy;

// Returns null so that a failing path can end with return Refuse(...).
AcfData* Refuse(PlatLoadFault fault, std::string why) {
  gFault = fault;
  gWhy = std::move(why);
  return nullptr;
}

// The counts and sizes of a body's header, checked against the body's size.
struct Layout {
  int32_t paletteCount, paletteBytes, frameCount, frameBytes, pixelBytes, sequenceCount, sequenceBytes, commandBytes;
  size_t commands;  // entries of the command section
};

bool ReadLayout(const uint8_t* header, size_t bodySize, Layout* l) {
  l->paletteCount = GetS32(header + ACF_FIELD_PALETTE_COUNT);
  l->paletteBytes = GetS32(header + ACF_FIELD_PALETTE_BYTES);
  l->frameCount = GetS32(header + ACF_FIELD_FRAME_COUNT);
  l->frameBytes = GetS32(header + ACF_FIELD_FRAME_BYTES);
  l->pixelBytes = GetS32(header + ACF_FIELD_PIXEL_BYTES);
  l->sequenceCount = GetS32(header + ACF_FIELD_SEQUENCE_COUNT);
  l->sequenceBytes = GetS32(header + ACF_FIELD_SEQUENCE_BYTES);
  l->commandBytes = GetS32(header + ACF_FIELD_COMMAND_BYTES);
  // A negative size would wrap when widened to unsigned below, so any negative field rejects the
  // body.
  for (int32_t v : {l->paletteCount, l->paletteBytes, l->frameCount, l->frameBytes, l->pixelBytes, l->sequenceCount,
                    l->sequenceBytes, l->commandBytes})
    if (v < 0) return false;
  // Each term is below 2^31, so the 64-bit sum cannot wrap, whereas a 32-bit sum of two sizes near
  // 2^31 would.
  const uint64_t end = uint64_t{ACF_BODY_HEADER} + static_cast<uint64_t>(l->paletteBytes) + l->frameBytes +
                       l->pixelBytes + l->sequenceBytes + l->commandBytes;
  if (end > bodySize) return false;
  // Palette entries take 4 bytes each, and more than 256 would not fit the instance's colour
  // table; bytes past the entries are allowed.
  if (l->paletteCount > ACF_MAX_COLOURS || int64_t{l->paletteCount} * 4 > l->paletteBytes) return false;
  // Three frames need at least 36 bytes of frame section; extra bytes are ignored, as for
  // sequences.
  if (int64_t{l->frameCount} * ACF_FRAME_BYTES > l->frameBytes) return false;
  if (int64_t{l->sequenceCount} * ACF_SEQUENCE_BYTES > l->sequenceBytes) return false;
  // A partial entry is dropped: 20 command bytes give 2 commands.
  l->commands = static_cast<size_t>(l->commandBytes) / ACF_COMMAND_BYTES;
  return true;
}

// Fills the native records from the body; false when a frame's pixels or a
// sequence's commands lie outside their sections.
bool BuildRecords(AcfData* d, const Layout& l, uint8_t* body, bool bottomUp) {
  // The sections follow the header in a fixed order (palette, frames, pixels, sequences,
  // commands), and every pointer set here points into the body.
  d->Palette = body + ACF_BODY_HEADER;
  const uint8_t* frames = d->Palette + l.paletteBytes;
  d->Pixels = const_cast<uint8_t*>(frames) + l.frameBytes;
  const uint8_t* sequences = d->Pixels + l.pixelBytes;
  const uint8_t* commands = sequences + l.sequenceBytes;
  for (int32_t i = 0; i < l.frameCount; ++i) {
    const uint8_t* e = frames + static_cast<size_t>(i) * ACF_FRAME_BYTES;
    const uint32_t offset = PlatGetLe32(e);
    AcfFrame& f = d->Frames[i];
    f.Width = PlatGetLe16(e + 4);
    f.Height = PlatGetLe16(e + 6);
    f.HotX = static_cast<int16_t>(PlatGetLe16(e + 8));
    f.HotY = static_cast<int16_t>(PlatGetLe16(e + 10));
    // In 64 bits an offset plus up to 65535 x 65535 pixels cannot wrap; offset 100 with an 8 x 4
    // frame needs at least 132 pixel bytes.
    if (uint64_t{offset} + uint64_t{f.Width} * f.Height > static_cast<uint64_t>(l.pixelBytes)) return false;
    f.Pixels = d->Pixels + offset;
  }
  for (size_t i = 0; i < l.commands; ++i) {
    const uint8_t* e = commands + i * ACF_COMMAND_BYTES;
    // Commands are built before sequences, which point into this array.
    d->Commands[i] = {static_cast<int16_t>(PlatGetLe16(e)), static_cast<int16_t>(PlatGetLe16(e + 2)),
                      static_cast<int16_t>(PlatGetLe16(e + 4)), static_cast<int16_t>(PlatGetLe16(e + 6))};
  }
  for (int32_t i = 0; i < l.sequenceCount; ++i) {
    const uint8_t* e = sequences + static_cast<size_t>(i) * ACF_SEQUENCE_BYTES;
    const uint32_t offset = PlatGetLe32(e), count = PlatGetLe32(e + 4);
    // Commands are whole entries: an offset inside one names none.
    if (offset % ACF_COMMAND_BYTES != 0) return false;
    // The sequence offset counts bytes within the command section: 16 names command 2.
    const uint64_t first = offset / ACF_COMMAND_BYTES;
    // A sequence of no commands may start at the end of the section.
    if (first + count > l.commands) return false;
    d->Sequences[i] = {d->Commands + first, count};
  }
  if (bottomUp && l.pixelBytes > 0) {
    // Through a copy, so frames that share pixels are each turned once.
    const std::vector<uint8_t> copy(d->Pixels, d->Pixels + l.pixelBytes);
    for (int32_t i = 0; i < l.frameCount; ++i) {
      const AcfFrame& f = d->Frames[i];
      const size_t offset = static_cast<size_t>(f.Pixels - d->Pixels);
      // Row r is taken from row Height - 1 - r of the copy, so a 3-row frame gets rows 2, 1, 0;
      // pixel bytes that no frame covers keep their order.
      for (int r = 0; r < f.Height; ++r)
        std::memcpy(f.Pixels + static_cast<size_t>(r) * f.Width,
                    copy.data() + offset + static_cast<size_t>(f.Height - 1 - r) * f.Width, f.Width);
    }
  }
  return true;
}

}  // namespace

AcfData* AcfLoadFromMemory(const uint8_t* bytes, size_t size) {
  if (!bytes || size < ACF_HEADER_SIZE) return Refuse(PLAT_LOAD_TRUNCATED, "it is shorter than an ACF header");
  if (std::memcmp(bytes, "ACF", 3) != 0 || bytes[3] < '0' || bytes[3] > '2')
    return Refuse(PLAT_LOAD_MALFORMED, "it does not begin with ACF0, ACF1 or ACF2");
  // ACF0 is plain and bottom-up, ACF1 run-length coded and bottom-up, ACF2 plain and top-down.
  const bool coded = bytes[3] == '1', bottomUp = bytes[3] != '2';
  // The size is that of the decoded body, which for ACF1 differs from the bytes that follow.
  const size_t bodySize = PlatGetLe32(bytes + 4);
  const uint8_t* stream = bytes + ACF_HEADER_SIZE;
  const size_t streamSize = size - ACF_HEADER_SIZE;
  if (bodySize < ACF_BODY_HEADER)
    return Refuse(PLAT_LOAD_MALFORMED, "its body of " + std::to_string(bodySize) + " bytes has no room for its header");
  // The whole body must be there before anything is allocated for it.
  const size_t held = coded ? AcfRleDecode(stream, streamSize, nullptr, bodySize) : std::min(streamSize, bodySize);
  // Stream bytes beyond the body are ignored.
  if (held < bodySize)
    return Refuse(PLAT_LOAD_TRUNCATED,
                  "it holds " + std::to_string(held) + " of its " + std::to_string(bodySize) + " body bytes");
  uint8_t header[ACF_BODY_HEADER];
  // Decoding stops at the limit, so only the first 64 body bytes are produced here.
  if (coded)
    AcfRleDecode(stream, streamSize, header, sizeof header);
  else
    std::memcpy(header, stream, sizeof header);
  Layout l;
  if (!ReadLayout(header, bodySize, &l))
    return Refuse(PLAT_LOAD_MALFORMED, "the sections its header names do not fit its body");

  // Every count is bounded by the body's bytes, so these are bounded too.
  std::unique_ptr<AcfShared> shared(new (std::nothrow) AcfShared);
  auto* d = static_cast<AcfData*>(PlatAlloc(sizeof(AcfData), true));
  if (!shared || !d) {
    PlatFree(d);
    return Refuse(PLAT_LOAD_UNUSABLE, "no memory for it");
  }
  // resize can throw bad_alloc; on that path the unique_ptr deletes the shared sections and only d
  // needs freeing by hand.
  try {
    shared->Body.resize(bodySize);
    shared->Frames.resize(static_cast<size_t>(l.frameCount));
    shared->Sequences.resize(static_cast<size_t>(l.sequenceCount));
    shared->Commands.resize(l.commands);
  } catch (const std::bad_alloc&) {
    PlatFree(d);
    return Refuse(PLAT_LOAD_UNUSABLE, "no memory for it");
  }
  // The counting pass already showed the stream yields bodySize bytes, so this decode fills the
  // whole body.
  if (coded)
    AcfRleDecode(stream, streamSize, shared->Body.data(), bodySize);
  else
    std::memcpy(shared->Body.data(), stream, bodySize);

  // The record is value-initialised in the allocated block before its fields are set from the
  // checked layout.
  d = new (d) AcfData{};
  d->Unused = PlatGetLe32(header + ACF_FIELD_UNUSED);
  d->PaletteCount = l.paletteCount;
  d->PaletteBytes = l.paletteBytes;
  d->Loaded = 1;
  d->Frames = shared->Frames.data();
  d->FrameCount = l.frameCount;
  d->FrameBytes = l.frameBytes;
  d->PixelBytes = l.pixelBytes;
  d->Sequences = shared->Sequences.data();
  d->SequenceCount = l.sequenceCount;
  d->SequenceBytes = l.sequenceBytes;
  d->Commands = shared->Commands.data();
  d->CommandTotal = GetS32(header + ACF_FIELD_COMMAND_TOTAL);
  d->CommandBytes = l.commandBytes;
  // Ownership passes to the record with Users at 1 before BuildRecords, so freeing the record on
  // failure also deletes the sections.
  d->Shared = shared.release();
  if (!BuildRecords(d, l, d->Shared->Body.data(), bottomUp)) {
    AcfFreeData(d);
    return Refuse(PLAT_LOAD_MALFORMED, "a frame or a sequence lies outside its section");
  }
  return d;
}

AcfData* AcfLoadFile(const char* path, bool archiveFollows) {
  std::vector<uint8_t> bytes;
  // A null path fails without any report.
  if (!path) return nullptr;
  if (!PlatFileReadAll(path, &bytes)) {
    PlatLoadFailed(path, nullptr, PLAT_LOAD_UNUSABLE, nullptr, archiveFollows);
    return nullptr;
  }
  AcfData* d = AcfLoadFromMemory(bytes.data(), bytes.size());
  // gFault and gWhy hold the reasons this load from memory just set.
  if (!d) PlatLoadFailed(path, nullptr, gFault, gWhy.c_str(), archiveFollows);
  return d;
}

AcfData* AcfLoadFromPak(const char* archivePath, const char* memberName) {
  std::string cutShort;
  // cutShort is reported only when the member also loads as ACF.
  uint8_t* member = PakReadFile(archivePath, memberName, &cutShort);
  if (!member) return nullptr;
  AcfData* d = AcfLoadFromMemory(member, PakGetLastSize());
  // The loader copied what it needs into the body, so the member's bytes can go straight away.
  PlatFree(member);
  if (d)
    PakSayIfCutShort(archivePath, memberName, cutShort);
  else
    PlatLoadFailed(archivePath, memberName, gFault, gWhy.c_str());
  return d;
}

int AcfFreeData(AcfData* data) {
  if (!data) return 0;
  // Clones raise Users, so the sections outlive every record but the last; the record itself is
  // always freed.
  if (data->Shared && --data->Shared->Users == 0) delete data->Shared;
  PlatFree(data);
  return 1;
}
