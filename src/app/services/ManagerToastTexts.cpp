/*
 * Looks up a toast's text by id in the toast manager, passing an empty result through unchanged.
 */
#include "src/app/services/ManagerToastTexts.h"

#include "src/app/models/toast/ToastManager.h"

namespace app {

std::optional<ManagerToastTexts::Value> ManagerToastTexts::getToastData(int toastId, const Value& params) {
  return getToastManager().getToastData(toastId, params);
}

}  // namespace app
