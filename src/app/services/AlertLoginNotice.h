#pragma once
// The maintenance notice on the current controller's alert layer.
#include "src/app/models/login/LoginNotice.h"

namespace app {

class AlertLoginNotice final : public LoginNotice {
 public:
  void showLoginBlockNotice(std::string_view content) override;
};

}  // namespace app
