// What a blocking sequence (a transition, a fade, a cut-in) leaves on the
// screen: the screen image, the back surface and the frame last presented,
// and how many frames it presented.
#pragma once

#include <cstdint>
#include <vector>

#include "media/display.h"
#include "platform/testmode.h"

struct ScreenPictures {
  std::vector<uint16_t> screen, surface, shown;
  int presents = 0;
  bool SamePictures(const ScreenPictures& o) const {
    return screen == o.screen && surface == o.surface && shown == o.shown;
  }
};

// Runs the sequence over a screen image of a fixed pattern; what it left.
template <typename Sequence>
ScreenPictures PicturesAfter(Sequence sequence) {
  for (int i = 0; i < SCREEN_W * SCREEN_H; ++i) gScreenBuf[i] = static_cast<uint16_t>(i * 37 + 1);
  const int before = PlatTestFrameCount();
  sequence();
  ScreenPictures p{{gScreenBuf, gScreenBuf + SCREEN_W * SCREEN_H},
                   std::vector<uint16_t>(SCREEN_W * SCREEN_H),
                   PlatTestLastFrame(),
                   PlatTestFrameCount() - before};
  GfxReadSurface(p.surface.data(), nullptr);
  return p;
}
