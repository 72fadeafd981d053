/*
 * Hands out the program's toast service from a single slot that app_main and tests can fill. When
 * the slot has to supply one itself, it makes a logger that turns toasts into Info lines.
 */
#include "src/app/utils/Toasts.h"

#include <string>

#include "engine/base/Log.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

// The using lines keep the base's shorter overloads callable on this type, since an override hides
// the inherited functions of the same name.
class LoggedToasts final : public Toasts {
 public:
  using Toasts::showToast;
  using Toasts::showToastById;
  void showToast(std::string_view text, float) override {
    engine::log(engine::LogLevel::Info, "APP", "toast without a screen: " + std::string(text));
  }
  void showToastById(int toastId, const nlohmann::ordered_json&) override {
    engine::log(engine::LogLevel::Info, "APP", "toast without a screen: id " + std::to_string(toastId));
  }
};

ServiceSlot<Toasts, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<Toasts, WhenMissing::FirstUse> s("toasts", []() -> std::unique_ptr<Toasts> {
    return std::make_unique<LoggedToasts>();
  });
  return s;
}

}  // namespace

Toasts& toasts() { return slot().get(); }
void installService(Toasts* toasts) { slot().install(toasts); }
void replaceService(std::unique_ptr<Toasts> toasts) { slot().replace(std::move(toasts)); }

}  // namespace app
