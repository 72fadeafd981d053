#pragma once
// What the launcher may ask of the game once it has handed over. The launcher of this build calls
// none of it; the game installs its own at initialisation, and the defaults answer as a game
// without an application object.
#include <memory>
#include <string_view>

namespace app {

class LaunchToApp {
 public:
  virtual ~LaunchToApp() = default;
  // False only while the current scene's seat is playing.
  virtual bool shouldAutoShowUpdateAlert() { return true; }
  virtual bool shouldExit() { return true; }
  // A toast on the current scene; nothing without one.
  virtual void showToast(std::string_view /*text*/) {}
};

LaunchToApp& launchToApp();
// Null puts back the default.
void setLaunchToApp(std::unique_ptr<LaunchToApp> game);

}  // namespace app
