// Animations for the camera and drawing suites: solid frames with known hot
// spots written by the data tool's ACF writer and loaded back.
#pragma once

#include <string>
#include <vector>

#include "media/acf.h"
#include "tools/acf.h"
#include "tools/image.h"

// A solid frame of index i.
inline ToolAcfFrame SolidFrame(int w, int h, int hotX, int hotY, uint8_t i = 1) {
  return {w, h, hotX, hotY, std::vector<uint8_t>(static_cast<size_t>(w) * h, i)};
}

// Every sequence (count of them, alike) shows the frames in turn, the first at
// offset (dx, dy), each for one tick, the last for good.
inline AcfAnim* LoadTestAnim(const std::vector<ToolAcfFrame>& frames, int dx = 0, int dy = 0, int count = 32,
                             std::vector<ToolAcfColour> palette = {{0, 0, 0}, {248, 0, 0}, {0, 248, 0}}) {
  static int serial = 0;
  ToolAcf a;
  a.palette = std::move(palette);
  a.frames = frames;
  std::vector<AcfCommand> seq;
  for (size_t f = 0; f < frames.size(); ++f)
    seq.push_back({static_cast<int16_t>(f), static_cast<int16_t>(f == 0 ? dx : 0),
                   static_cast<int16_t>(f == 0 ? dy : 0), static_cast<int16_t>(f + 1 == frames.size() ? 30000 : 1)});
  for (int s = 0; s < count; ++s) a.sequences.push_back(seq);
  const std::string name = "anim" + std::to_string(serial++) + ".acf";
  if (!ToolWriteBytes(name.c_str(), ToolAcfFile(a, 2))) return nullptr;
  return AcfAnimLoadFile(name.c_str());
}
