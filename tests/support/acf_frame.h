// An animation instance over one frame of caller-owned pixels, built in
// memory without a file: already stepped onto its only command.
#pragma once

#include <cstdint>

#include "media/acf.h"

struct SingleFrameAnim {
  AcfFrame frame;
  AcfCommand command;
  AcfData data{};
  AcfAnim anim{};
  // Colour table entry i is i x 257.
  SingleFrameAnim(uint8_t* pixels, int w, int h, int hotX, int hotY, int dx = 0, int dy = 0)
      : frame{pixels, static_cast<uint16_t>(w), static_cast<uint16_t>(h), static_cast<int16_t>(hotX),
              static_cast<int16_t>(hotY)},
        command{0, static_cast<int16_t>(dx), static_cast<int16_t>(dy), 1} {
    data.Frames = &frame;
    data.FrameCount = 1;
    anim.Active = 1;
    anim.Data = &data;
    anim.Playing = 1;
    anim.Commands = &command;
    anim.CommandCount = 1;
    anim.Pos = 1;
    for (int i = 1; i < 256; ++i) anim.Colour[i] = static_cast<uint16_t>(i * 257);
  }
  SingleFrameAnim(const SingleFrameAnim&) = delete;
  SingleFrameAnim& operator=(const SingleFrameAnim&) = delete;
};
