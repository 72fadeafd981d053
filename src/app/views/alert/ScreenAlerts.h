#pragma once
// The running screen's alert stack, on which a dialog opens the next one when it was not put on
// a stack itself. app_main installs the one on the current controller; without it there is none.
#include <memory>

namespace app::views {

class AlertRootLayer;

class ScreenAlerts {
 public:
  virtual ~ScreenAlerts() = default;
  // Null when no screen runs.
  virtual AlertRootLayer* alertRoot() = 0;
};

ScreenAlerts& screenAlerts();
// app_main's object (not owned); null takes it down.
void installService(ScreenAlerts* alerts);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<ScreenAlerts> alerts);

}  // namespace app::views
