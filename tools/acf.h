// The data tool's ACF writer, also used by the tests to make fixtures: an
// animation described by its palette, frames and sequences, written in any of
// the three forms.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "media/acf.h"

struct ToolAcfColour {
  uint8_t red, green, blue;
};

struct ToolAcfFrame {
  int width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint8_t> pixels;  // width x height indices, rows top-down
};

struct ToolAcf {
  std::vector<ToolAcfColour> palette;  // entry 0 is the transparent index
  std::vector<ToolAcfFrame> frames;
  std::vector<std::vector<AcfCommand>> sequences;
};

// The body: the 64-byte header, then palette, frames, pixels (bottom-up rows
// when asked), sequences and commands. Every sequence's commands follow the
// previous one's.
inline std::vector<uint8_t> ToolAcfBody(const ToolAcf& a, bool bottomUp) {
  auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  size_t pixelBytes = 0, commandCount = 0;
  for (const ToolAcfFrame& f : a.frames) pixelBytes += static_cast<size_t>(f.width) * f.height;
  for (const auto& s : a.sequences) commandCount += s.size();
  const size_t paletteBytes = 4 * a.palette.size(), frameBytes = ACF_FRAME_BYTES * a.frames.size(),
               sequenceBytes = ACF_SEQUENCE_BYTES * a.sequences.size(), commandBytes = ACF_COMMAND_BYTES * commandCount;
  std::vector<uint8_t> b(ACF_BODY_HEADER + paletteBytes + frameBytes + pixelBytes + sequenceBytes + commandBytes, 0);
  put(b, 8, static_cast<uint32_t>(a.palette.size()), 4);
  put(b, 12, static_cast<uint32_t>(paletteBytes), 4);
  put(b, 24, static_cast<uint32_t>(a.frames.size()), 4);
  put(b, 28, static_cast<uint32_t>(frameBytes), 4);
  put(b, 36, static_cast<uint32_t>(pixelBytes), 4);
  put(b, 44, static_cast<uint32_t>(a.sequences.size()), 4);
  put(b, 48, static_cast<uint32_t>(sequenceBytes), 4);
  put(b, 56, static_cast<uint32_t>(commandCount), 4);
  put(b, 60, static_cast<uint32_t>(commandBytes), 4);
  size_t at = ACF_BODY_HEADER;
  for (const ToolAcfColour& c : a.palette) {
    b[at++] = c.blue;
    b[at++] = c.green;
    b[at++] = c.red;
    b[at++] = 0;
  }
  size_t pixels = at + frameBytes, offset = 0;
  for (const ToolAcfFrame& f : a.frames) {
    put(b, at, static_cast<uint32_t>(offset), 4);
    put(b, at + 4, static_cast<uint32_t>(f.width), 2);
    put(b, at + 6, static_cast<uint32_t>(f.height), 2);
    put(b, at + 8, static_cast<uint32_t>(f.hotX), 2);
    put(b, at + 10, static_cast<uint32_t>(f.hotY), 2);
    at += ACF_FRAME_BYTES;
    for (int r = 0; r < f.height; ++r) {
      const int from = bottomUp ? f.height - 1 - r : r;
      std::memcpy(&b[pixels + offset + static_cast<size_t>(r) * f.width],
                  &f.pixels[static_cast<size_t>(from) * f.width], f.width);
    }
    offset += static_cast<size_t>(f.width) * f.height;
  }
  at = pixels + pixelBytes;
  size_t first = 0;
  for (const auto& s : a.sequences) {
    put(b, at, static_cast<uint32_t>(first * ACF_COMMAND_BYTES), 4);
    put(b, at + 4, static_cast<uint32_t>(s.size()), 4);
    at += ACF_SEQUENCE_BYTES;
    first += s.size();
  }
  for (const auto& s : a.sequences)
    for (const AcfCommand& c : s) {
      put(b, at, static_cast<uint16_t>(c.Frame), 2);
      put(b, at + 2, static_cast<uint16_t>(c.Dx), 2);
      put(b, at + 4, static_cast<uint16_t>(c.Dy), 2);
      put(b, at + 6, static_cast<uint16_t>(c.Ticks), 2);
      at += ACF_COMMAND_BYTES;
    }
  return b;
}

// A whole file of a body: form 0 (plain, rows bottom-up), 1 (run-length coded,
// rows bottom-up) or 2 (plain, rows top-down).
inline std::vector<uint8_t> ToolAcfFileOfBody(const std::vector<uint8_t>& body, int form) {
  std::vector<uint8_t> out = {'A', 'C', 'F', static_cast<uint8_t>('0' + form)};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(body.size() >> (8 * i)));
  if (form == 1) {
    std::vector<uint8_t> coded(3 * body.size());
    coded.resize(AcfRleEncode(coded.data(), body.data(), body.size()));
    out.insert(out.end(), coded.begin(), coded.end());
  } else {
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

inline std::vector<uint8_t> ToolAcfFile(const ToolAcf& a, int form) {
  return ToolAcfFileOfBody(ToolAcfBody(a, form != 2), form);
}

// Frames the data tool draws for the sample tree, by the name an "acf build"
// list gives as a frame source.
using ToolDrawnFrames = std::map<std::string, ToolAcfFrame>;
// The battle's frames: combatant parts, enemies and status marks (tools/sample_battle.cpp).
void ToolDrawBattleFrames(ToolDrawnFrames* out);
// The shooting gallery's target figure, "gmato0"-"gmato8" (tools/sample_mini.cpp).
void ToolDrawGalleryFrames(ToolDrawnFrames* out);
// A drawn frame of the sample tree with the palette of the animation list
// <dir>/<list> that shows it: false when the list cannot be read or no frame
// has that name.
bool ToolSampleFrame(const std::string& dir, const std::string& list, const std::string& frame, ToolAcfFrame* out,
                     std::vector<ToolAcfColour>* palette);
