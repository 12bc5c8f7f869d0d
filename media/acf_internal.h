// What the ACF modules (loading, saving, run-length code, player, draws)
// share among themselves; nothing outside media/acf*.cpp includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/acf.h"

// The loaded sections, shared by a data record and its clones: the body as
// decoded (pixels turned top-down) and the native records built from it.
struct AcfShared {
  int32_t Users = 1;
  std::vector<uint8_t> Body;
  std::vector<AcfFrame> Frames;
  std::vector<AcfSequence> Sequences;
  std::vector<AcfCommand> Commands;
};

// Offsets of the body's header fields.
enum : size_t {
  ACF_FIELD_UNUSED = 0,
  ACF_FIELD_PALETTE_COUNT = 8,
  ACF_FIELD_PALETTE_BYTES = 12,
  ACF_FIELD_LOADED = 16,
  ACF_FIELD_FRAME_COUNT = 24,
  ACF_FIELD_FRAME_BYTES = 28,
  ACF_FIELD_PIXEL_BYTES = 36,
  ACF_FIELD_SEQUENCE_COUNT = 44,
  ACF_FIELD_SEQUENCE_BYTES = 48,
  ACF_FIELD_COMMAND_TOTAL = 56,
  ACF_FIELD_COMMAND_BYTES = 60,
};

// Decodes the ACF1 run-length stream into out (null: only counts), stopping at
// limit bytes or where the stream ends; a run cut off by the end is dropped.
// Returns the bytes produced.
size_t AcfRleDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t limit);

// The instance's current command when it names a frame of the data, else null.
const AcfCommand* AcfCurrentCommand(const AcfAnim* anim);
