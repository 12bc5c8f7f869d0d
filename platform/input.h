// Keyboard, mouse and pad state, kept from the window's events.
#pragma once

// Whether the game window has the input focus; readable from any thread.
bool PlatWindowIsForeground();
