/*
 * Passes the login-block text to the current controller's alert layer; with no controller or no
 * layer the text is dropped silently.
 */
#include "src/app/services/AlertLoginNotice.h"

#include "src/app/controllers/ControllerBase.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app {

void AlertLoginNotice::showLoginBlockNotice(std::string_view content) {
  ControllerBase* controller = ControllerBase::current();
  if (auto* alerts = controller ? controller->getAlertRootLayer() : nullptr) alerts->showLoginBlockNotice(content);
}

}  // namespace app
