#pragma once
// What the desktop provides to the engine and the game besides the window: the network poll in
// the frame loop, the mixer, the clipboard, opening web addresses and keyboard text input.
union SDL_Event;

namespace desktop {

// Call once SDL's video is up (or for headless runs, without it; the clipboard then fails).
void installHostServices(bool withAudio);
// Hands keyboard text to a focused text box; true when the event was taken.
bool handleTextInputEvent(const SDL_Event& event);
// Before SDL_Quit.
void shutdownHostServices();

}  // namespace desktop
