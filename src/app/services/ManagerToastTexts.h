#pragma once
// The toast-text table of the toast manager.
#include "src/app/views/root/ToastTexts.h"

namespace app {

class ManagerToastTexts final : public views::ToastTexts {
 public:
  std::optional<Value> getToastData(int toastId, const Value& params) override;
};

}  // namespace app
