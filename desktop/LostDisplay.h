#pragma once
// When the display goes away under the window (the X server ends), the game ends at once and
// cleanly: pending saves are written, a message says why, and the process exits with
// kDisplayLostStatus without running static destructors, since the game's objects are alive
// in the middle of a frame.
#include <cstdint>

namespace desktop {

constexpr int kDisplayLostStatus = 3;

[[noreturn]] void endForLostDisplay();

// Xlib's own answer to a broken display connection is exit() from inside whatever SDL call was
// running. When SDL has loaded Xlib (the X11 driver), its handler is replaced by endForLostDisplay.
void catchLostXDisplay();

// True once the video subsystem or the window is gone.
bool displayIsGone(uint32_t windowId);

}  // namespace desktop
