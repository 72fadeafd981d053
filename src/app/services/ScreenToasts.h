#pragma once
// The toasts of the game: on the running controller's toast layer, or to the log when no screen
// runs (the start-up, a scene change).
#include "src/app/utils/Toasts.h"

namespace app {

class ScreenToasts final : public Toasts {
 public:
  using Toasts::showToast;
  using Toasts::showToastById;
  void showToast(std::string_view text, float seconds) override;
  void showToastById(int toastId, const nlohmann::ordered_json& params) override;
};

}  // namespace app
