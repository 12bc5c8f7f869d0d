/*
 * Captures the scene beneath a newly opened screen as its background.
 */
#include "game/ui_grab.h"

#include "game/scene.h"
#include "media/display.h"

int UiGrabBackground(uint16_t* dst) {
  if (!dst) return 0;
  SceneDraw(1);
  SceneDraw(1);
  return GfxReadSurface(dst, nullptr);
}
