#pragma once
// The launcher's side of the game's facade AppToLaunch: the game's calls reach the launcher's
// store, parameter holder and bus through it.
#include <memory>

#include "src/app/AppToLaunch.h"

namespace launch {

class LaunchAppToLaunch final : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override;
  app::LaunchValue getSdkConfig() override;
  void setValueForKey(std::string_view key, app::LaunchValue value) override;
  app::LaunchValue getValueForKey(std::string_view key) override;
  void checkUpdate(bool flag) override;
  // The game calls it at the end of a controller's enter transition (so there is a current
  // controller, and none offers seat data): "e_app_auto_show_alert" on the launcher bus.
  void autoShowUpdateAlert() override;
};

// Installs the facade (app::setAppToLaunch), through which the host bridge also reads the
// launcher store. The launcher's start calls it.
void installLaunchServices();

}  // namespace launch
