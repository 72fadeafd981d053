/*
 * Gives the toast layer its text source through one slot, whose fallback has no row for any id, so
 * addToastByConfigId then returns null.
 */
#include "src/app/views/root/ToastTexts.h"

#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

class NoToastTexts final : public ToastTexts {
 public:
  std::optional<Value> getToastData(int, const Value&) override { return std::nullopt; }
};

ServiceSlot<ToastTexts, WhenMissing::FirstUse>& slot() {
  // Built on the first call, so it is ready even during another file's static initialisation.
  static ServiceSlot<ToastTexts, WhenMissing::FirstUse> s("toast texts", []() -> std::unique_ptr<ToastTexts> {
    return std::make_unique<NoToastTexts>();
  });
  return s;
}

}  // namespace

ToastTexts& toastTexts() { return slot().get(); }
void installService(ToastTexts* texts) { slot().install(texts); }
void replaceService(std::unique_ptr<ToastTexts> texts) { slot().replace(std::move(texts)); }

}  // namespace app::views
