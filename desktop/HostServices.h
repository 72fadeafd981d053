#pragma once
// What the desktop provides to the engine and the game besides the window: the network poll in
// the frame loop, the mixer, opening web addresses and keyboard text input.
#include <string>
#include <string_view>

#include "src/app/utils/bridge/HostActions.h"

union SDL_Event;

namespace desktop {

// Addresses go to xdg-open and the exit is the director's.
class DesktopHostActions final : public app::HostActions {
 public:
  bool openUrl(std::string_view url) override;
  void exitProcess() override;
};

// Call once SDL's video is up (or for headless runs, without it).
void installHostServices(bool withAudio);
// Hands keyboard text to a focused text box; true when the event was taken.
bool handleTextInputEvent(const SDL_Event& event);
// Before SDL_Quit.
void shutdownHostServices();

}  // namespace desktop
