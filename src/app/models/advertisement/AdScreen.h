#pragma once
// What the ad manager needs of the screens: the current controller's network check, which shows
// the network-error alert itself, and the in-house ad screen. app_main installs the screens';
// before that (and in a test that installs none) the check is the polled network type and the
// in-house screen is only logged.
#include <memory>

#include <nlohmann/json.hpp>

namespace app {

class AdScreen {
 public:
  virtual ~AdScreen() = default;
  virtual bool checkNetwork() = 0;
  // Opens the in-house ad screen with the request.
  virtual void showSelfAd(const nlohmann::ordered_json& request) = 0;
};

AdScreen& adScreen();
// app_main's object (not owned); null takes it down.
void installService(AdScreen* screen);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<AdScreen> screen);

}  // namespace app
