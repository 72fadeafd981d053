/*
 * Holds the function-local slot behind screenAlerts(), shared by installService and
 * replaceService. Its fallback object answers alertRoot() with null, so a caller has to test that
 * pointer before opening a dialog on it.
 */
#include "src/app/views/alert/ScreenAlerts.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoScreen final : public ScreenAlerts {
 public:
  AlertRootLayer* alertRoot() override { return nullptr; }
};

ServiceSlot<ScreenAlerts, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<ScreenAlerts, WhenMissing::FirstUse> s("screen alerts", []() -> std::unique_ptr<ScreenAlerts> {
    return std::make_unique<NoScreen>();
  });
  return s;
}

}  // namespace

ScreenAlerts& screenAlerts() { return slot().get(); }
void installService(ScreenAlerts* alerts) { slot().install(alerts); }
void replaceService(std::unique_ptr<ScreenAlerts> alerts) { slot().replace(std::move(alerts)); }

}  // namespace app::views
