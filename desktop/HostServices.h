#pragma once
// What the desktop provides to the engine and the game besides the window: the network poll in
// the frame loop, the mixer, opening web addresses and keyboard text input.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/app/utils/bridge/HostActions.h"

union SDL_Event;

namespace desktop {

// Addresses go to xdg-open and the exit is the director's. An address the system does not open
// is shown on the screen instead, as a phone's browser would have shown it.
class DesktopHostActions final : public app::HostActions {
 public:
  using Opener = std::function<bool(std::string_view url)>;
  using AddressShower = std::function<void(std::string_view url)>;
  // Empty opener: xdg-open. Empty shower: the address panel on the running scene.
  explicit DesktopHostActions(Opener opener = {}, AddressShower shower = {});
  bool openUrl(std::string_view url) override;
  void exitProcess() override;

 private:
  Opener opener_;
  AddressShower shower_;
};

// Call once SDL's video is up (or for headless runs, without it).
void installHostServices(bool withAudio);
// Hands keyboard text to a focused text box; true when the event was taken.
bool handleTextInputEvent(const SDL_Event& event);
// Before SDL_Quit.
void shutdownHostServices();

}  // namespace desktop
