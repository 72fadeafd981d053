/*
 * Keeps the current error alert in one function-local slot, built on first use, whose factory
 * supplies an object that ignores both texts, so callers get a reference and need no null check.
 */
#include "src/app/utils/ErrorAlert.h"

#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class NoErrorAlert final : public ErrorAlert {
 public:
  void showErrorAlert(std::string_view, std::string_view) override {}
};

ServiceSlot<ErrorAlert, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<ErrorAlert, WhenMissing::FirstUse> s("error alert", []() -> std::unique_ptr<ErrorAlert> {
    return std::make_unique<NoErrorAlert>();
  });
  return s;
}

}  // namespace

ErrorAlert& errorAlert() { return slot().get(); }
void replaceService(std::unique_ptr<ErrorAlert> alert) { slot().replace(std::move(alert)); }

}  // namespace app
