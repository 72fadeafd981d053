/*
 * Holds the slot through which the dialogs reach the device, with a fallback that logs requests
 * and reports failure when no host object is present. Lookup, install and replace all go through
 * slot(), so they act on the same state.
 */
#include "src/app/views/alert/DeviceActions.h"

#include "engine/base/Log.h"
#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoDevice final : public DeviceActions {
 public:
  bool copyText(std::string_view) override {
    engine::log(engine::LogLevel::Info, "APP", "copy without a host");
    return false;
  }
  void callCustomerService() override {
    engine::log(engine::LogLevel::Info, "APP", "customer service without a host");
  }
  bool isAndroid() override { return false; }
};

// The local static is built on the first call, so the slot does not depend on the initialisation
// order of other globals.
ServiceSlot<DeviceActions, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<DeviceActions, WhenMissing::FirstUse> s("device actions", []() -> std::unique_ptr<DeviceActions> {
    return std::make_unique<NoDevice>();
  });
  return s;
}

}  // namespace

DeviceActions& deviceActions() { return slot().get(); }
void installService(DeviceActions* actions) { slot().install(actions); }
void replaceService(std::unique_ptr<DeviceActions> actions) { slot().replace(std::move(actions)); }

}  // namespace app::views
