#include "platform/input.h"

#include <atomic>

#include "platform/internal.h"

namespace {
std::atomic<bool> gForeground{false};
}

namespace plat {

void InputEvent(const SDL_Event&) {}

void InputFocusChanged(bool focused) { gForeground.store(focused, std::memory_order_relaxed); }

}  // namespace plat

bool PlatWindowIsForeground() { return gForeground.load(std::memory_order_relaxed); }
