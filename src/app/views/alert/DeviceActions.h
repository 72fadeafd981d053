#pragma once
// What the dialogs ask of the device through the host: the clipboard, the customer-service
// call, and whether it is an Android host. app_main installs the one on the host bridge; without
// it a copy fails, the call does nothing and the host is not Android.
#include <memory>
#include <string_view>

namespace app::views {

class DeviceActions {
 public:
  virtual ~DeviceActions() = default;
  // False when the copy failed.
  virtual bool copyText(std::string_view text) = 0;
  virtual void callCustomerService() = 0;
  // Whether the dialogs lay out for an Android host.
  virtual bool isAndroid() = 0;
};

DeviceActions& deviceActions();
// app_main's object (not owned); null takes it down.
void installService(DeviceActions* actions);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<DeviceActions> actions);

}  // namespace app::views
