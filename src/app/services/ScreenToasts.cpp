/*
 * Sends each toast to the current controller's toast layer, looked up at the moment of the call.
 */
#include "src/app/services/ScreenToasts.h"

#include <string>

#include "src/app/controllers/ControllerBase.h"
#include "src/app/utils/AppLog.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace app {
namespace {

views::ToastRootLayer* toastLayer() {
  ControllerBase* controller = ControllerBase::current();
  return controller ? controller->getToastRootLayer() : nullptr;
}

}  // namespace

// A toast that finds no layer is written to the log and not kept, so it does not appear once a
// screen starts.
void ScreenToasts::showToast(std::string_view text, float seconds) {
  if (auto* layer = toastLayer()) layer->addToast(text, seconds);
  else printInfo("toast without a screen: {}", std::string(text));
}

void ScreenToasts::showToastById(int toastId, const nlohmann::ordered_json& params) {
  if (auto* layer = toastLayer()) layer->addToastByConfigId(toastId, params);
  else printInfo("toast without a screen: id {}", toastId);
}

}  // namespace app
